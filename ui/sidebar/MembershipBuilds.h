#pragma once

#include "core/collections/FlexibleCollection.h"
#include "library/browse/CollectionMembershipTokens.h"
#include "ui/session/WindowWorkers.h"
#include "ui/sidebar/BackgroundActivity.h"

#include <juce_events/juce_events.h>

#include <atomic>
#include <deque>
#include <functional>
#include <memory>
#include <optional>

namespace quillo::ui
{
class LibraryPort;

// The seven smart collections made by default, ignoring case.
bool isBuiltInSmartCollectionId (const juce::String& id);

// Queue of stored-membership builds: one at a time through the library port on a
// one-thread pool with a connection of its own, never while the library scans or the
// file list in view is busy, stale requests dropped. Message thread except the pool's job.
class MembershipBuilds
{
public:
    struct Hooks
    {
        std::function<bool()> legacyImportRunning;
        BackgroundActivity activity;
        std::function<std::int64_t()> libraryContentSeq;
        std::function<std::optional<FlexibleCollection> (const juce::String& id)> getCollection;
        // Reload the file list when the built collection is the one in view.
        std::function<void (const juce::String& collectionId, const juce::String& token)> built;
    };

    MembershipBuilds (LibraryPort& library, WindowWorkers& workers, Hooks hooks, std::shared_ptr<std::atomic<bool>> editorGoneFlag);
    ~MembershipBuilds();

    void scheduleMembershipBuild (std::int64_t ref, FlexibleCollection collection, juce::String token, bool front);
    void maybeStartMembershipBuild();
    // The window's timer: resumes a deferred build once the foreground has been quiet.
    void resumeIfIdle();
    // Legacy import start: cancel the running build and forget the queue.
    void cancelAll();

    std::deque<PendingMembershipBuild> membershipQueue;
    std::atomic<bool> membershipBuildRunning { false };
    bool membershipBuildDeferred = false;
    std::int64_t runningMembershipRef = 0;
    juce::String runningMembershipToken;
    std::shared_ptr<std::atomic<bool>> membershipCancelFlag = std::make_shared<std::atomic<bool>> (false);
    quillo::ui::WindowWorkers::Lane membershipPool;

private:
    void finished (bool ok, std::int64_t ref, const juce::String& token, const juce::String& collectionId);

    LibraryPort& library;
    Hooks hooks;
    std::shared_ptr<std::atomic<bool>> gone;
    WindowWorkers::Flag destroyed = std::make_shared<std::atomic<bool>> (false);
};
} // namespace quillo::ui
