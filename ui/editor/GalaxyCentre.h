#pragma once

#include "ui/editor/GalaxyLayoutLoad.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <functional>
#include <memory>
#include <unordered_map>

class GalaxyRenderer;
class GalaxyStackChooser;
class GenreManager;

// The browse editor's side of the galaxy view: the layout load with its state, the
// row texts of the loaded files, the genre colours and the stack chooser over the
// renderer. Message thread; the load job runs on the editor's galaxy load pool.
class GalaxyCentre
{
public:
    GalaxyCentre (GalaxyRenderer& renderer, juce::ThreadPool& loadPool, std::function<juce::File()> databaseFile,
                  std::shared_ptr<std::atomic<bool>> editorClosing);
    ~GalaxyCentre();

    void loadGalaxyLayout();
    void pushGenreColorsToGalaxy (const GenreManager& genres);
    GalaxyStackMemberMeta galaxyMemberMetaFor (juce::int64 fileId) const;
    void showGalaxyStackChooser (const std::vector<juce::int64>& fileIds, juce::Point<int> anchor);
    void hideStackChooser();

    // Hands a completion to the message thread (juce::MessageManager::callAsync unless replaced).
    std::function<void (std::function<void()>)> post;

    std::shared_ptr<std::atomic<juce::int64>> galaxyLoadGeneration = std::make_shared<std::atomic<juce::int64>> (0);
    juce::int64 galaxyLayoutVersion = 0;
    bool galaxyLoaded = false;
    std::shared_ptr<std::atomic<bool>> libraryImportRunning = std::make_shared<std::atomic<bool>> (false);
    std::unordered_map<juce::int64, GalaxyStackMemberMeta> galaxyMemberMeta;
    std::unique_ptr<GalaxyStackChooser> stackChooser;

private:
    void installLoaded (GalaxyLayoutLoad::Result& result);

    juce::Component::SafePointer<GalaxyRenderer> renderer;
    juce::ThreadPool& loadPool;
    std::function<juce::File()> databaseFile;
    std::shared_ptr<std::atomic<bool>> editorClosing;
};
