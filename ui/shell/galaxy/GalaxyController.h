#pragma once

#include "core/galaxy/GalaxySimilaritySearch.h"
#include "ui/session/FileContextItem.h"
#include "ui/session/WindowContext.h"
#include "ui/session/WindowEvents.h"
#include "ui/session/WindowWorkers.h"
#include "ui/shell/galaxy/GalaxyScope.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

class GalaxyCentre;
class GalaxyRenderer;
class NotePatternCache;
class QuilloSettings;
struct GalaxyTooltipData;

namespace quillo::ui
{
class FileTableModel;
class LibraryPort;
struct WindowContext;

// The window's galaxy area: the view, its layout load, the scope passes that dim it to
// the browser's narrowing, the nearest-neighbour highlight and the saved view mode, with
// the two lanes their jobs run on.
//
// Threads: message thread. The layout load, the read of the vectors and the similarity
// search run on the load lane, the scope passes on the scope lane; their answers come
// back through the message loop and are dropped once the window is closing, the view is
// gone or (the vectors) the library changed.
class GalaxyController
{
public:
    using GalaxySimilarityIndex = std::shared_ptr<const GalaxySimilaritySearch::Candidates>;
    using GalaxyVectors = GalaxySimilaritySearch::Candidates;

    // What only the window's frame answers; called on the message thread.
    struct Window
    {
        // The legacy import's card is up: no similarity search then.
        std::function<bool()> importShowing;
    };

    // The view joins content hidden; its patterns come from the window's cache. The
    // galaxy's verbs (show in galaxy, genre colours, a new layout, its playable selection)
    // are its own handlers from here on.
    GalaxyController (WindowContext& context, juce::Component& content, juce::String savedViewMode, Window window);
    ~GalaxyController();

    GalaxyRenderer& getView() const noexcept { return *galaxyView; }
    GalaxyCentre& getGalaxyCentre() const noexcept { return *galaxyCentre; }
    GalaxyScope& getGalaxyScope() const noexcept { return *galaxyScope; }
    const GalaxySimilarityIndex& getGalaxySimilarityIndex() const noexcept { return galaxySimilarityIndex; }

    // The centre switched to the galaxy (loaded when not yet) or away from it (a load
    // still running is dropped when it ends); the stack chooser closes either way.
    void centreShown (bool galaxy, bool changed);
    void syncGalaxyScope();
    // The scope pass in flight, if any, ends as cancelled.
    void cancelScopePass();
    // The 20 nearest files by galaxy vector, highlighted; again for the same file clears it.
    void findSimilarInGalaxy (juce::int64 dbId);
    // The library changed: the similarity index, the loaded layout and a load in flight
    // are stale. A busy library reloads once it has settled (reloadAfterScan).
    void libraryChanged (bool libraryBusy);
    // A new layout was built: the load in flight is dropped as well.
    void layoutChanged (bool libraryBusy);
    bool isReloadPending() const noexcept { return galaxyReloadPending; }
    // The library has settled since a reload was held back: the shown galaxy loads.
    void reloadAfterScan();
    void pushGenreColours();
    void applyRating (juce::int64 fileId, int rating);
    void showPlayingFile (juce::int64 fileId);
    // The shown galaxy's selected file when it has a point there; 0 otherwise.
    juce::int64 playableSelection() const;
    // The centre shows the galaxy rather than the list.
    bool tabShown() const;
    // Selects the file on the map once it has points.
    void selectFile (juce::int64 fileId);
    // While the library swap runs, scope passes and loads leave the library alone.
    void setImportRunning (bool running);
    // Waits for the lane's running job (up to 2 s); the window's close and the library swap.
    void stopScopeLane();
    void stopLoadLane();
    // The window's close joins each lane, timed in the log.
    void joinScopeLaneForClose();
    void joinLoadLaneForClose();

    GalaxyTooltipData galaxyTooltipDataFor (juce::int64 fileId) const;
    void showGalaxyFileContextMenu (juce::int64 fileId, juce::Point<int> screenPos);

    // On the poll's slow tick a layout that waited out a busy library reloads.
    void followPoll (WindowEvents& events);
    // The playing file's mark follows the audition as the window shows it.
    void followAuditionView();

private:
    void handleCommands();
    // The map follows the files a person picks in the list or on it.
    void followPicks();
    void wireGalaxyHooks();
    void buildGalaxyScope();
    void onViewChanged();
    // The similarity index's vectors read for the sources waiting, then each one searched.
    void readSimilarityIndex();
    void similarityIndexRead (GalaxyVectors vectors);
    void searchNearest (juce::int64 dbId);

    WindowContext& context;
    LibraryPort& library;
    QuilloSettings& settings;
    Window window;
    juce::String galaxyViewMode;
    // A galaxy reload waits for the scan to settle.
    bool galaxyReloadPending = false;
    GalaxySimilarityIndex galaxySimilarityIndex; // null until first use and after a library change
    // The files asked for while the index's vectors are read, in order; the read's flag is
    // raised when the library changes under it.
    std::vector<juce::int64> similarSourcesWaiting;
    WindowWorkers::Flag similarityRead = std::make_shared<std::atomic<bool>> (false);

    // One job at a time each; declared before what posts to them.
    WindowWorkers::Lane galaxyLoadPool { context.workers, 1 };
    WindowWorkers::Lane galaxyScopePool { context.workers, 1 };
    std::unique_ptr<GalaxyRenderer> galaxyView;
    std::unique_ptr<GalaxyCentre> galaxyCentre; // after the view it wires
    std::shared_ptr<std::atomic<bool>> galaxyScopeCancel = std::make_shared<std::atomic<bool>> (false);
    std::unique_ptr<GalaxyScope> galaxyScope; // after the cancel flag it replaces for every pass
    std::vector<WindowEventSubscription> pollSubscriptions;
    std::vector<WindowEventSubscription> commandHandlers; // last: gone before what the handlers use

    JUCE_DECLARE_NON_COPYABLE (GalaxyController)
};
} // namespace quillo::ui
