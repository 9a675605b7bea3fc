#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <functional>

// The product's own temporary files, known in this one place by the writers that
// make them and by the folder walk that must pass over them. A staged file lies
// hidden beside the file it stands in for (a rename within one folder puts it in
// place) and ends in ".quillo-tmp", an extension no scan takes for a MIDI file.
// Its name carries the writing process (id and start time), so a leftover of a
// process that died can be told from a file another process is still writing:
// the next writer in that folder removes such leftovers. Any thread.
namespace quillo::TemporaryFiles
{
// What every staged file's name ends in.
extern const char* const stagedExtension;

// A fresh name beside target, created by nobody yet: "." + the target's name (its
// first 40 characters) + "." + process id + "-" + process start (hex) + "." + 16
// random hexadecimal digits + stagedExtension.
juce::File besideTarget (const juce::File& target);

// The batch rename's temporary name of a file in its own folder: the file's name,
// ".quillo-rename-", the block number, "-" and the item's position.
juce::String renameName (const juce::String& fileName, int block, std::int64_t position);

// Whether a file name is one the product gives its temporary files: a staged file,
// a batch rename's temporary name, or the export stage of an earlier release
// ("." + dashed UUID + ".qlwtmp.mid").
bool isTemporaryName (const juce::String& fileName);

// Removes the folder's staged files whose writing process has ended. The first call
// for a folder in this process does the work; later ones return at once.
void removeLeftovers (const juce::File& folder);

// One staged file for a target: the leftovers of the target's folder are removed
// first, and the staged file is removed when this goes, unless it became the target.
// One writer thread per object.
class Staged
{
public:
    explicit Staged (const juce::File& target);
    ~Staged();
    Staged (const Staged&) = delete;
    Staged& operator= (const Staged&) = delete;

    const juce::File& getFile() const noexcept { return file; }

    // Renames the staged file over the target in one step; false leaves the target as it was.
    bool replaceTarget();
    // Puts the staged file in place with the caller's move (a rename that never
    // replaces, say); whatever the move leaves at the staged name is removed later.
    bool place (const std::function<bool (const juce::File& staged)>& move);

    // Test seam: called with the staged file, complete, just before it is moved into
    // place. Set only while no writer runs; empty in production.
    using PlaceHook = void (*) (const juce::File& staged);
    static void setPlaceHook (PlaceHook hook);

private:
    juce::File target, file;
};
} // namespace quillo::TemporaryFiles
