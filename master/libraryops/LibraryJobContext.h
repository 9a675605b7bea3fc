#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

class QuilloDatabase;
class SessionRegistry;

namespace quillo::master
{
// The editor's callbacks of the library jobs; empty while no editor is open. Set and
// called on the message thread only, each only when set.
struct LibraryCallbacks
{
    std::function<void (std::int64_t fileId, int rating)> onFileRatingSaved;
    std::function<void (std::int64_t fileId, int rating)> onFileRatingWriteFailed;
    std::function<void (std::int64_t fileId, juce::String text)> onFileDescriptionSaved;
    std::function<void (std::int64_t fileId, juce::String text)> onFileDescriptionWriteFailed;
    std::function<void (std::int64_t fileId)> onFileOctaveSaved;
    std::function<void (std::int64_t fileId)> onFileSemitoneSaved;
    std::function<void (std::int64_t fileId)> onFileOctaveWriteFailed;
    std::function<void (std::int64_t fileId)> onFileSemitoneWriteFailed;
    std::function<void()> onRecentChanged;
    std::function<void()> onLibraryChanged;
    std::function<void()> onGalaxyDataChanged;
    std::function<void (std::int64_t folderId, bool success, bool changed)> onFolderScanFinished;
    // The stored (file id, type text) pairs of a type edit that changed a row.
    std::function<void (const std::vector<std::pair<std::int64_t, juce::String>>&)> onFileTypesChanged;
};

// The disk calls of the file edits, copied into each worker. Tests replace them to
// make a deletion or a move fail, which root never sees on a real disk.
struct LibraryFileLayer
{
    std::function<bool (const juce::File&)> deleteFile;
    std::function<bool (const juce::File& from, const juce::File& to)> moveWithoutReplacing;

    static LibraryFileLayer system();
};

// The state the library jobs share with the processor: the library shutdown flag
// (copied into every worker and completion, so it outlives the processor), the
// processor's own connection, the cached content sequence, the last-activity time and
// the callbacks. Message thread, except the flag and the activity time (atomics).
class LibraryJobContext
{
public:
    using Flag = std::shared_ptr<std::atomic<bool>>;

    struct Owner
    {
        std::unique_ptr<SessionRegistry>& registry;
        // The library id of the file the browser audition plays; -1 when none.
        std::function<std::int64_t()> auditedFileId;
        std::function<void()> stopAudition;
    };

    explicit LibraryJobContext (Owner owner);
    ~LibraryJobContext();

    // Bumps the content sequence on the processor's connection, refreshes the cached
    // copy, raises the registry's library change counter and calls onLibraryChanged.
    void announceLibraryChange();
    // The announcement with the content sequence bump, or without it: the registry
    // counter and onLibraryChanged alone.
    void signalLibraryChange (bool bumpContentSeq);
    // The registry's library change counter alone, when the registry file is mapped.
    void raiseRegistryLibraryChange();
    void stampActivity();
    // The cached copy of the connection's content sequence, read again (none without a connection).
    void rereadContentSeq();
    bool connectionReady() const noexcept;

    Owner owner;
    const Flag shutdownFlag = std::make_shared<std::atomic<bool>> (false);
    std::unique_ptr<QuilloDatabase> connection;
    std::atomic<std::int64_t> cachedContentSeq { 0 };
    std::atomic<std::int64_t> lastActivityMs { 0 };
    LibraryCallbacks callbacks;
    LibraryFileLayer fileLayer = LibraryFileLayer::system();
    // Wall-clock milliseconds for the activity time and the maintenance timings (tests
    // move it); copied into workers, so any thread may call it.
    std::function<std::int64_t()> wallClockMs = [] { return (std::int64_t) juce::Time::currentTimeMillis(); };
};

// The shape every library job shares (its guard, worker and completion).
namespace LibraryJob
{
    using Flag = LibraryJobContext::Flag;

    // True on the message thread; otherwise logs "<member> skipped: not on message thread".
    bool guard (const juce::String& member);
    // The library file, resolved anew for every job.
    juce::File databaseFile();
    // Posts the completion, which runs only while the flag stays clear; false when no
    // message loop takes it.
    bool post (const Flag& flag, std::function<void()> completion);
    void dispatchEvent (const char* name, const char* message,
                        std::initializer_list<std::pair<const char*, juce::String>> details);
    // A System-category event without details.
    void dispatchSystemEvent (const juce::String& name, const char* message);
    void logOpenFailure (const juce::String& words, const juce::File& databaseFile);

    // The worker of a write job: nothing once the flag is set; otherwise the work on a
    // connection of its own (null when it did not open, after the "<words> worker DB open
    // failed: " line), then the completion with its outcome unless the flag was set
    // meanwhile ("<words> completion scheduling failed" when it cannot be posted). The
    // work hands back its completion.
    void runWorker (const Flag& flag, const juce::String& words, std::function<std::function<void()> (QuilloDatabase*)> work);
    // The same worker on the module's ordered lane: such jobs run one at a time, in order.
    void runWorkerInOrder (const Flag& flag, const juce::String& words,
                           std::function<std::function<void()> (QuilloDatabase*)> work);

    // The outcome of an edit: whether a row changed, and the message (empty unless it failed).
    struct EditOutcome
    {
        bool changed = false;
        juce::String message;
    };
    using EditDone = std::function<void (bool ok, juce::String message)>;
    // The plain edit: the work, then on the message thread the change announcement when
    // a row changed, then `done` (when set) with (message is empty, message).
    void runEdit (LibraryJobContext& context, const juce::String& words, std::function<EditOutcome (QuilloDatabase*)> work,
                  EditDone done);

    // The same with a plain outcome, given to the completion.
    template <typename Outcome>
    void start (const Flag& flag, const juce::String& words, std::function<Outcome (QuilloDatabase*)> work,
                std::function<void (const Outcome&)> complete)
    {
        runWorker (flag, words, [work = std::move (work), complete = std::move (complete)] (QuilloDatabase* db) {
            return std::function<void()> ([outcome = work (db), complete] { complete (outcome); });
        });
    }
} // namespace LibraryJob
} // namespace quillo::master
