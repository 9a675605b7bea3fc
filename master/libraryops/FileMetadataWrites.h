#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <utility>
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

    // Every write of a field of a file gets a number; a worker whose write a newer one
    // of the same field and file has replaced meanwhile skips it, and writes run one at
    // a time, so the last edit is the one stored whichever worker runs first.
    struct WriteOrder
    {
        using Key = std::pair<int, std::int64_t>; // field, file id
        std::mutex lock;
        std::map<Key, std::uint64_t> latest;
        std::uint64_t issue (Key key);
    };

private:
    void updateFileOffset (bool octave, std::int64_t fileId, int offset);
    // One file's write with the three-attempt retry; the member's "worker write failed"
    // line before onFailed.
    void runFileWrite (const char* member, const char* words, std::int64_t fileId,
                       std::function<bool (QuilloDatabase&)> write, std::function<void()> onSaved,
                       std::function<void()> onFailed);

    LibraryJobContext& context;
    const std::shared_ptr<WriteOrder> order = std::make_shared<WriteOrder>();
};
} // namespace quillo::master
