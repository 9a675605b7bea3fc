#pragma once

#include "core/galaxy/EarthGridSnapper.h"
#include "ui/shell/galaxy/GalaxyLayoutLoad.h"
#include "ui/session/WindowWorkers.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <functional>
#include <memory>
#include <unordered_map>

class GalaxyRenderer;
class GalaxyStackChooser;
struct GenreDefinition;

// The browse editor's side of the galaxy view: the layout load with its state, the
// row texts of the loaded files, the genre colours and the stack chooser over the
// renderer. Message thread; the load job runs on the editor's galaxy load pool.
class GalaxyCentre
{
public:
    // Reads the newest layout on the lane and hands it to build there (the library port's read).
    using LayoutReader = std::function<void (quillo::ui::WindowWorkers::Lane&, std::function<void (const quillo::master::GalaxyLayoutRows&)> build)>;

    GalaxyCentre (quillo::ui::WindowWorkers& workers, GalaxyRenderer& renderer, quillo::ui::WindowWorkers::Lane& loadPool,
                  LayoutReader readLayout, std::shared_ptr<std::atomic<bool>> editorClosing);
    ~GalaxyCentre();

    void loadGalaxyLayout();
    // Builds the Grid view's cell positions of the shown points off the message thread and
    // stores them; visibly (overlay, then the Grid view) or silently in the background.
    void computeEarthCoordsAsync (bool switchToGrid);
    // "Building Grid view (n files, ~estimate)..." at about 20000 files a second.
    static juce::String gridBuildOverlayText (int pointCount);
    void pushGenreColorsToGalaxy (const std::vector<GenreDefinition>& enabledGenres);
    GalaxyStackMemberMeta galaxyMemberMetaFor (juce::int64 fileId) const;
    void showGalaxyStackChooser (const std::vector<juce::int64>& fileIds, juce::Point<int> anchor);
    void hideStackChooser();

    // Hands a completion to the message thread (dropped once the window is closing, unless replaced).
    std::function<void (std::function<void()>)> post;
    // The saved view mode ("grid" or "galaxy"), whether the galaxy tab is shown, and the
    // genre colours pushed after every load; set by the editor.
    std::function<juce::String()> savedViewMode;
    std::function<bool()> galaxyTabShown;
    std::function<void()> pushGenreColours;
    // Brings the galaxy's scope up to date after a load ended (failed, empty or loaded).
    std::function<void()> syncScope;
    // Hands the built grid positions to the library to store on the lane (unless closing is
    // raised first).
    std::function<void (quillo::ui::WindowWorkers::Lane&, juce::int64 layoutVersion, std::vector<LibraryBrowse::EarthCoord>,
                        int gridSize, std::shared_ptr<std::atomic<bool>> closing)>
        storeEarthCoordsOn;
    // A file the loaded layout does not hold: name, detail and path from its library record.
    std::function<GalaxyStackMemberMeta (juce::int64)> recordMeta;

    std::shared_ptr<std::atomic<juce::int64>> galaxyLoadGeneration = std::make_shared<std::atomic<juce::int64>> (0);
    juce::int64 galaxyLayoutVersion = 0;
    bool galaxyLoaded = false;
    std::shared_ptr<std::atomic<bool>> libraryImportRunning = std::make_shared<std::atomic<bool>> (false);
    std::unordered_map<juce::int64, GalaxyStackMemberMeta> galaxyMemberMeta;
    std::unique_ptr<GalaxyStackChooser> stackChooser;
    // Where the built grid positions are written, one store at a time; the destructor
    // waits for a running store, so none outlives the window.
    quillo::ui::WindowWorkers::Lane earthStorePool;

private:
    void installLoaded (GalaxyLayoutLoad::Result& result);
    bool hasGridCoordinates() const;
    void applyEarthCoords (const std::vector<juce::int64>& ids, const EarthGridSnapper::Result& snapped, bool switchToGrid);
    void storeEarthCoords (juce::int64 layoutVersion, const std::vector<juce::int64>& ids, const EarthGridSnapper::Result& snapped,
                           std::shared_ptr<std::atomic<bool>> closing);

    juce::Component::SafePointer<GalaxyRenderer> renderer;
    quillo::ui::WindowWorkers::Lane& loadPool;
    LayoutReader readLayout;
    std::shared_ptr<std::atomic<bool>> editorClosing;
};
