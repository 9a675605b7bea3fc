#pragma once

#include "ui/session/WindowWorkers.h"
#include "ui/sidebar/BackgroundActivity.h"
#include "ui/sidebar/CollectionCountPass.h"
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

    std::vector<std::pair<juce::String, int>> genreTagCounts;
    std::map<juce::String, QuilloDatabase::KeyRootModeCounts> keyRootCounts;
    int userDataGeneration = 0;
    int recentGeneration = 0;
    bool staticCountsValid = false;
    int staticCountsLibraryCounter = 0, staticCountsUserDataGeneration = 0, staticCountsRecentGeneration = 0;
    std::int64_t staticCountsLibrarySeq = 0;
    bool keyGenreCountsValid = false;
    int keyGenreCountsLibraryCounter = 0;
    std::int64_t keyGenreCountsLibrarySeq = 0;
    bool flexibleCountsValid = false;
    int flexibleCountsLibraryCounter = 0;
    std::int64_t flexibleCountsLibrarySeq = 0;
    juce::String flexibleCountsSignature;
    CountRefreshNeeds inFlightCountNeeds;
    std::atomic<int> countGeneration { 0 };
    std::atomic<bool> countPassRunning { false };
    std::atomic<bool> countPassPending { false };
    bool countRefreshDeferred = false;
    bool collectionsRepaintPending = false;
    double flexibleExpandClickMs = 0.0;
    std::shared_ptr<std::atomic<bool>> countCancelFlag = std::make_shared<std::atomic<bool>> (false);
    quillo::ui::WindowWorkers::Lane countPool { 1 };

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

    WindowContext& context;
    LibraryPort& library;
    SidebarState& state;
    Hooks hooks;
    // Raised as this object goes: a record posted before then is dropped.
    std::shared_ptr<std::atomic<bool>> destroyed = std::make_shared<std::atomic<bool>> (false);
};
} // namespace quillo::ui
