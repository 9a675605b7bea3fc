/*
 * Stores single-field edits of file rows and plays in background jobs, then tells the editor
 * through the context's callbacks. Ratings, descriptions and offsets take a number from the shared
 * WriteOrder when called; the worker compares it with the latest one under the same lock and skips
 * an outdated write. Single-file edits go through inOrder and runFileWrite, while the rating batch
 * does the same check for each of its ids. Plays use no numbers.
 */
#include "master/libraryops/FileMetadataWrites.h"

#include "app/log/QuilloLog.h"
#include "library/db/QuilloDatabase.h"
#include "library/db/RowWrites.h"
#include "master/libraryops/LibraryJobContext.h"

#include <algorithm>
#include <set>

namespace quillo::master
{
namespace
{
// The first half of a WriteOrder key. Single and batch ratings share ratingField so that they
// supersede one another; octave and semitone have their own values so that neither cancels the
// other.
enum Field
{
    ratingField,
    descriptionField,
    octaveField,
    semitoneField
};

// The write, unless a newer one of the same field and file replaced it (then it counts as done).
std::function<bool (QuilloDatabase&)> inOrder (std::shared_ptr<FileMetadataWrites::WriteOrder> order, int field, std::int64_t fileId,
                                                std::function<bool (QuilloDatabase&)> write)
{
    // Issued during the call and not when the worker runs, so numbers follow the order of the
    // edits. Rating 3 gets 1 and rating 5 gets 2; if the second worker runs first, the first one
    // finds 2 instead of 1 and leaves the 5 in place.
    const auto number = order->issue ({ field, fileId });
    return [order, field, fileId, number, write = std::move (write)] (QuilloDatabase& db)
    {
        // Held through the write as well as the check. If it were released in between, a newer
        // value could be stored there and then overwritten by this older one.
        const std::lock_guard<std::mutex> held (order->lock);
        if (order->latest[{ field, fileId }] != number)
            return true;
        // A failed write leaves the number as it is, so running the same write again still passes
        // the check unless a newer edit came in.
        return write (db);
    };
}

// An empty std::function throws when called, and the editor's callbacks may be unset.
template <typename Callback, typename... Args>
void callIfSet (const Callback& callback, Args&&... args)
{
    if (callback)
        callback (std::forward<Args> (args)...);
}
} // namespace

// A new key starts at zero in the map, so its first number is 1. The lock is needed because
// workers read the same map.
std::uint64_t FileMetadataWrites::WriteOrder::issue (Key key)
{
    const std::lock_guard<std::mutex> held (lock);
    return ++latest[key];
}

// onSaved is called without a check and must not be empty; onFailed may be. A missing connection
// counts as a failed write.
void FileMetadataWrites::runFileWrite (const char* member, const char* words, std::int64_t fileId,
                                       std::function<bool (QuilloDatabase&)> write, std::function<void()> onSaved,
                                       std::function<void()> onFailed)
{
    // The completion keeps only the pointer member, so it has to outlive the job; the callers here
    // pass string literals.
    LibraryJob::start<bool> (
        context.shutdownFlag, words, [write = std::move (write)] (QuilloDatabase* db) { return db != nullptr && write (*db); },
        [member, fileId, onSaved = std::move (onSaved), onFailed = std::move (onFailed)] (const bool& saved) {
            if (saved)
            {
                onSaved();
                return;
            }
            QuilloLog::write (juce::String (member) + " worker write failed id=" + juce::String (fileId));
            if (onFailed)
                onFailed();
        });
}

// Ratings outside 0 to 5 are refused, not clamped. True means that the job was started, not that
// the rating is stored.
bool FileMetadataWrites::setFileRating (std::int64_t fileId, int rating)
{
    if (! LibraryJob::guard ("setFileRating") || fileId <= 0 || rating < 0 || rating > 5)
        return false;
    LibraryJob::dispatchEvent ("rating.set", "Set file rating", { { "dbId", juce::String (fileId) }, { "stars", juce::String (rating) } });
    // The completions refer to the context's callbacks themselves and not to a copy, so they use
    // what is set when they run, and the callbacks must still exist then.
    auto& callbacks = context.callbacks;
    runFileWrite (
        "setFileRating", "set file rating", fileId,
        inOrder (order, ratingField, fileId, [fileId, rating] (QuilloDatabase& db) { return RowWrites::setFileRating (db, fileId, rating); }),
        [&callbacks, fileId, rating] { callIfSet (callbacks.onFileRatingSaved, fileId, rating); },
        [&callbacks, fileId, rating] { callIfSet (callbacks.onFileRatingWriteFailed, fileId, rating); });
    return true;
}

bool FileMetadataWrites::setFilesRating (const std::vector<std::int64_t>& fileIds, int rating)
{
    if (! LibraryJob::guard ("setFilesRating") || rating < 0 || rating > 5 || fileIds.empty())
        return false;
    LibraryJob::dispatchEvent ("rating.set", "Set file rating",
                               { { "count", juce::String ((int) fileIds.size()) }, { "stars", juce::String (rating) } });
    auto& callbacks = context.callbacks;
    // One number per position, parallel to fileIds. An id listed twice gets, say, 1 and 2; only
    // the second is still the latest in the worker, so the id is written once.
    std::vector<std::uint64_t> numbers;
    for (const auto id : fileIds)
        numbers.push_back (order->issue ({ ratingField, id }));
    LibraryJob::start<bool> (
        context.shutdownFlag, "set files rating",
        [order = order, fileIds, numbers, rating] (QuilloDatabase* db)
        {
            if (db == nullptr)
                return false;
            // One hold covers both the filtering and the batch write, for the same reason as in
            // inOrder.
            const std::lock_guard<std::mutex> held (order->lock);
            std::vector<std::int64_t> current;
            for (size_t i = 0; i < fileIds.size(); ++i)
                if (order->latest[{ ratingField, fileIds[i] }] == numbers[i])
                    current.push_back (fileIds[i]);
            // When newer edits replaced every rating in the batch there is nothing to write, and
            // that counts as saved.
            return current.empty() || RowWrites::setFilesRating (*db, current, rating);
        },
        [&callbacks, fileIds, rating] (const bool& saved) {
            if (! saved)
                QuilloLog::write ("setFilesRating worker write failed count=" + juce::String ((int) fileIds.size()));
            // The batch has one result, so each id is reported with the same outcome, including
            // ids whose write was skipped.
            for (const auto id : fileIds)
                callIfSet (saved ? callbacks.onFileRatingSaved : callbacks.onFileRatingWriteFailed, id, rating);
        });
    return true;
}

void FileMetadataWrites::updateFileDescription (std::int64_t fileId, const juce::String& text)
{
    if (! LibraryJob::guard ("updateFileDescription") || fileId <= 0)
        return;
    // Cut once, before the write, so the database and the callbacks get the same text: 600
    // characters are stored and reported as the first 500.
    const auto stored = text.substring (0, maxDescriptionLength);
    LibraryJob::dispatchEvent ("file.notes.set", "Set file notes", { { "dbId", juce::String (fileId) } });
    auto& callbacks = context.callbacks;
    runFileWrite (
        "updateFileDescription", "update file description", fileId,
        inOrder (order, descriptionField, fileId, [fileId, stored] (QuilloDatabase& db) { return RowWrites::updateDescription (db, fileId, stored); }),
        [&callbacks, fileId, stored] { callIfSet (callbacks.onFileDescriptionSaved, fileId, stored); },
        [&callbacks, fileId, stored] { callIfSet (callbacks.onFileDescriptionWriteFailed, fileId, stored); });
}

void FileMetadataWrites::updateFileOctave (std::int64_t fileId, int octave)
{
    updateFileOffset (true, fileId, octave);
}

void FileMetadataWrites::updateFileSemitone (std::int64_t fileId, int semitone)
{
    updateFileOffset (false, fileId, semitone);
}

// Shared by both offset setters; the flag picks the limit, the order key, the column write and the
// callbacks, which must stay matched.
void FileMetadataWrites::updateFileOffset (bool octave, std::int64_t fileId, int offset)
{
    const char* member = octave ? "updateFileOctave" : "updateFileSemitone";
    if (! LibraryJob::guard (member) || fileId <= 0)
        return;
    // Out-of-range offsets are clamped, unlike ratings: octave 6 is stored as 4 and semitone -15
    // as -11. The callbacks carry only the file id, not the clamped value.
    const int limit = octave ? 4 : 11;
    const int stored = juce::jlimit (-limit, limit, offset);
    auto& callbacks = context.callbacks;
    runFileWrite (
        member, octave ? "update file octave" : "update file semitone", fileId,
        inOrder (order, octave ? octaveField : semitoneField, fileId,
                 [octave, fileId, stored] (QuilloDatabase& db) {
                     return octave ? RowWrites::updateOctaveOffset (db, fileId, stored) : RowWrites::updateSemitoneOffset (db, fileId, stored);
                 }),
        [&callbacks, octave, fileId] { callIfSet (octave ? callbacks.onFileOctaveSaved : callbacks.onFileSemitoneSaved, fileId); },
        [&callbacks, octave, fileId] {
            callIfSet (octave ? callbacks.onFileOctaveWriteFailed : callbacks.onFileSemitoneWriteFailed, fileId);
        });
}

void FileMetadataWrites::trackPlayback (std::vector<std::int64_t> fileIds)
{
    if (! LibraryJob::guard ("trackPlayback") || fileIds.empty())
        return;
    // The first occurrence of each positive id stays, in its place.
    std::set<std::int64_t> seen;
    // {5, 0, 7, 5} becomes {5, 7}. The set is captured by reference because remove_if may copy its
    // predicate, and a copied set would forget earlier ids.
    fileIds.erase (std::remove_if (fileIds.begin(), fileIds.end(),
                                   [&seen] (std::int64_t id) { return id <= 0 || ! seen.insert (id).second; }),
                   fileIds.end());
    // The list can become empty here when it held no positive id.
    if (fileIds.empty())
        return;

    auto& callbacks = context.callbacks;
    LibraryJob::start<bool> (
        context.shutdownFlag, "track playback",
        [fileIds] (QuilloDatabase* db) {
            // The update stands before the || so that it runs for each id; the other way round,
            // the first success would skip the rest. One recorded play is enough for true.
            bool recorded = false;
            if (db != nullptr)
                for (const auto id : fileIds)
                    recorded = RowWrites::updatePlaybackTracking (*db, id) || recorded;
            return recorded;
        },
        [&callbacks] (const bool& recorded) {
            if (recorded)
                callIfSet (callbacks.onRecentChanged);
            else
                QuilloLog::write ("trackPlayback worker write failed");
        });
}

// The vector is spelled out because a bare { fileId } would select this same overload and recurse
// without end.
void FileMetadataWrites::trackPlayback (std::int64_t fileId)
{
    if (fileId > 0)
        trackPlayback (std::vector<std::int64_t> { fileId });
}
} // namespace quillo::master
