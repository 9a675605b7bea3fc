#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <functional>
#include <vector>

namespace quillo::master
{
class LibraryJobContext;

// The edits that touch the files themselves: permanent deletion and renaming. Each file
// is checked against its library row (same path, byte for byte) before the disk is
// touched; moves never replace anything. One report to the caller, after the library
// change announcement when something changed. Message thread.
class FileDiskEdits
{
public:
    using Done = std::function<void (bool ok, juce::String message)>;

    explicit FileDiskEdits (LibraryJobContext& context) : context (context) {}

    void deleteFiles (const std::vector<std::int64_t>& fileIds, const juce::StringArray& paths, Done done);
    void renameFile (std::int64_t fileId, const juce::String& oldPath, const juce::String& newName, Done done);

    // The typed name trimmed, with each character a file name cannot hold made "_".
    static juce::String cleanedFileName (const juce::String& typed);

private:
    // Both outcomes' completion: the announcement when changed, then the report.
    void finish (bool changed, const juce::String& message, const Done& done);

    LibraryJobContext& context;
};
} // namespace quillo::master
