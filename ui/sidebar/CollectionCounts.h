#pragma once

#include "library/browse/CollectionCountPass.h"
#include "ui/session/WindowContext.h"
#include "ui/session/WindowWorkers.h"
#include "ui/sidebar/BackgroundActivity.h"
#include "ui/sidebar/SidebarState.h"

#include <atomic>
#include <functional>
#include <map>
#include <memory>

namespace quillo::ui
{
class LibraryPort;
struct WindowContext;

// The collection rows' counts: the count cache with the stamps of its three domains,
// what invalidates them, and the count pass that refills them, one at a time on a
// one-thread pool, never while the library or the file list in view is busy.
// Message thread except the pass itself.
class CollectionCounts
{
public:
    // What only the sidebar's other parts answer.
    struct Hooks
    {
        BackgroundActivity activity;
        // The large-library tip: the folder counts' switch, the question (answered with
        // true for "Turn off") and what turning off does to the folder counts.
        struct LargeLibraryTip
        {
            std::function<bool()> subfolderCountsOn;
            std::function<void (std::function<void (bool turnOff)>)> askLargeLibraryTip;
            // Stops the folder counts and the membership build and repaints the tree.
            std::function<void()> disableFolderCountsAndBuilds;
        };
        LargeLibraryTip tip;
        std::function<void (const PendingMembershipBuild&)> scheduleMembershipBuild;
    };

    // The library's stamps, definitions and file come from the context's library port,
    // the tip's marks from its settings; answers are dropped once the window closes.
    CollectionCounts (WindowContext& context, SidebarState& state, Hooks hooks);
    ~CollectionCounts();

    CountRefreshNeeds computeCountNeeds() const;
    void invalidateCountDomains (const CountRefreshNeeds& needs);
    void startCountRefresh (const CountRefreshNeeds& needs);
    void requestCountRefresh();
    void applyKeyRootCountsForMode();
    void remapGenreCollectionCountsFromCache();
    void applyFileCountsDisabledLive();
    // Switching collection counts back on: every domain is recounted.
    void enableCollectionCounts();

    // A rating or file types saved; files played.
    void onUserDataChanged();
    void onRecentChanged();
    void onFlexibleGroupToggled (bool expanded);
    // The file list in view read slowly: it wins over a running pass.
    void yieldToForeground();
    // A legacy import starts: stop the pass; a fresh flag once it ends.
    void cancelForImport();
    void importEnded();
    // The window's 20 ms tick: resumes a deferred refresh; true when the list needs a repaint.
    bool tick();

    // The pass's records, applied on the message thread; stale ones change nothing.
    void applySmartCount (const CollectionCountPass::SmartCount& record);
    void applyStaticKeyGenre (const CollectionCountPass::StaticKeyGenreResult& record);
    void applySmartResult (const CollectionCountPass::SmartResult& record);
    void applyBuilds (const CollectionCountPass::BuildsRecord& record);
    void passDone();

    // Stops a running pass at its next check; its records are then dropped.
    void cancelRunningPass() noexcept { countCancelFlag->store (true); }

    //==== What the counts stand on, as tests and the log read it ================
    const std::map<juce::String, LibraryBrowse::KeyRootModeCounts>& getKeyRootCounts() const noexcept { return keyRootCounts; }
    bool areStaticCountsValid() const noexcept { return staticCounts.valid; }
    bool areKeyGenreCountsValid() const noexcept { return keyGenreCounts.valid; }
    bool areFlexibleCountsValid() const noexcept { return flexibleCounts.valid; }
    // The rating and file-type saves the static counts were taken after.
    int staticCountsUserDataGeneration() const noexcept { return staticCountsUserData; }
    bool isPassRunning() const noexcept { return countPassRunning.load(); }
    // A request a running pass did not cover: it runs once the pass ends.
    bool isPassPending() const noexcept { return countPassPending.load(); }
    const CountRefreshNeeds& getInFlightNeeds() const noexcept { return inFlightCountNeeds; }
    bool isRefreshDeferred() const noexcept { return countRefreshDeferred; }
    // The current pass's number; a record of another is stale.
    int getGeneration() const noexcept { return countGeneration.load(); }
    // The pass's one thread.
    quillo::ui::WindowWorkers::Lane& getPassLane() noexcept { return countPool; }

private:
    using Pass = CollectionCountPass::Input;
    int counterNow() const;
    std::int64_t seqNow() const;
    // The record was counted on the library as it is now.
    template <typename Record>
    bool sameLibrary (const Record& r) const { return r.libraryCounter == counterNow() && r.librarySeq == seqNow(); }
    std::vector<FlexibleCollection> enabledCollections() const;
    void refreshWithCurrentNeeds();
    void offerLargeLibraryTip();
    // Posts a record's handler, dropped once the window is closing or this object is gone.
    void deliver (std::function<void (CollectionCounts&)> apply);

    // The library as a domain's counts were taken on it; invalid until counted.
    struct DomainStamp
    {
        bool valid = false;
        int libraryCounter = 0;
        std::int64_t librarySeq = 0;

        bool matches (const CountRefreshNeeds& needs) const noexcept
        {
            return valid && needs.libraryCounter == libraryCounter && needs.librarySeq == librarySeq;
        }
    };
    void stamp (DomainStamp& domain, int libraryCounter, std::int64_t librarySeq) noexcept;

    WindowContext& context;
    LibraryPort& library;
    SidebarState& state;
    Hooks hooks;
    // Raised as this object goes: a record posted before then is dropped.
    std::shared_ptr<std::atomic<bool>> destroyed = std::make_shared<std::atomic<bool>> (false);

    // The cache the pass fills, with the stamps of its three domains.
    std::vector<std::pair<juce::String, int>> genreTagCounts;
    std::map<juce::String, LibraryBrowse::KeyRootModeCounts> keyRootCounts;
    int userDataGeneration = 0;
    int recentGeneration = 0;
    DomainStamp staticCounts;
    int staticCountsUserData = 0, staticCountsRecent = 0;
    DomainStamp keyGenreCounts;
    DomainStamp flexibleCounts;
    juce::String flexibleCountsSignature;

    // The pass: one at a time, a request it does not cover runs after it.
    CountRefreshNeeds inFlightCountNeeds;
    std::atomic<int> countGeneration { 0 };
    std::atomic<bool> countPassRunning { false };
    std::atomic<bool> countPassPending { false };
    bool countRefreshDeferred = false;
    bool collectionsRepaintPending = false;
    double flexibleExpandClickMs = 0.0;
    std::shared_ptr<std::atomic<bool>> countCancelFlag = std::make_shared<std::atomic<bool>> (false);
    quillo::ui::WindowWorkers::Lane countPool { context.workers, 1 };
};
} // namespace quillo::ui
