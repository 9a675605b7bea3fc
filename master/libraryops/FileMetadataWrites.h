#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <functional>
#include <vector>

class QuilloDatabase;

namespace quillo::master
{
class LibraryJobContext;

// The file table's metadata writes: ratings, descriptions, octave and semitone offsets
// and plays. Each call starts a worker with its own connection and reports once
// through the editor's callbacks; none announces a library change (the editor updates
// its own rows). Message thread.
class FileMetadataWrites
{
public:
    explicit FileMetadataWrites (LibraryJobContext& context) : context (context) {}

    // Each false when refused at once (no completion follows).
    bool setFileRating (std::int64_t fileId, int rating);
    bool setFilesRating (const std::vector<std::int64_t>& fileIds, int rating);
    void updateFileDescription (std::int64_t fileId, const juce::String& text);
    void updateFileOctave (std::int64_t fileId, int octave);
    void updateFileSemitone (std::int64_t fileId, int semitone);
    void trackPlayback (std::vector<std::int64_t> fileIds);
    void trackPlayback (std::int64_t fileId);

    static constexpr int maxDescriptionLength = 500;

private:
    void updateFileOffset (bool octave, std::int64_t fileId, int offset);
    // One file's write with the three-attempt retry; the member's "worker write failed"
    // line before onFailed.
    void runFileWrite (const char* member, const char* words, std::int64_t fileId,
                       std::function<bool (QuilloDatabase&)> write, std::function<void()> onSaved,
                       std::function<void()> onFailed);

    LibraryJobContext& context;
};
} // namespace quillo::master
