#pragma once

#include "app/settings/FolderSelection.h"
#include "core/collections/FlexibleCollectionManager.h"
#include "library/records/ColumnFilterState.h"
#include "ui/session/ActiveCollection.h"
#include "master/libraryops/GalaxyScopePass.h"
#include "ui/session/WindowWorkers.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <functional>
#include <memory>
#include <set>
#include <vector>

class GalaxyRenderer;

// The galaxy kept to the browser's scope: the folder selection, active collections and
// column filters become the renderer's scope set (with the scope chip), the search text
// its dimming set.
//
// Threads: everything here runs on the message thread except the pass body, which the
// library port runs on the editor's one-thread scope pool with its own connection; it
// touches only its own copies. Between them: the pass's cancel flag (set here, read by the worker and by
// SQLite's progress handler), the shared closing flags, and the completions, which carry
// their results by value through `post`. One pass runs at a time; a request made while
// one runs cancels it and runs once it has finished, newest state only.
class GalaxyScope
{
public:
    using ActiveCollection = quillo::ui::ActiveCollection;
    using PendingGalaxyScope = quillo::master::GalaxyScopePass::Request;
    using PassResult = quillo::master::GalaxyScopePass::Result;
    using PassJob = quillo::master::GalaxyScopePass::Job;

    // The browser's narrowing at the moment of a request.
    struct Inputs
    {
        FolderSelection folders;
        std::vector<ActiveCollection> collections;
        juce::String search;
        ColumnFilterState columnFilters;
        // The library's, which the scope query points into until the pass takes its copy.
        FlexibleCollectionManager smartCollections;
    };

    // What the editor answers; all called on the message thread.
    struct Sources
    {
        std::function<bool()> galaxyTabShown;
        std::function<Inputs()> inputs;
        std::function<void (const ActiveCollection&, const FlexibleCollectionManager&, LibraryBrowse::BrowseQuery&)> applyCollection;
        std::function<juce::String (const FolderSelection&)> folderTitle;
        std::function<juce::String (const ActiveCollection&)> collectionName;
        // Runs the pass on the lane (the library port's readGalaxyScope).
        std::function<void (quillo::ui::WindowWorkers::Lane&, PassJob)> runPass;
    };

    // cancelSlot is the editor's current cancel flag, replaced by every dispatch.
    GalaxyScope (GalaxyRenderer& renderer, quillo::ui::WindowWorkers::Lane& scopePool, std::shared_ptr<std::atomic<bool>>& cancelSlot,
                 std::shared_ptr<std::atomic<bool>> editorClosing, std::shared_ptr<std::atomic<bool>> libraryImportRunning,
                 Sources sources);
    ~GalaxyScope();

    void syncGalaxyScope();
    void dispatchPendingGalaxyScope();
    void applyGalaxyScopeChip (int fileCount);
    // Stops the pass that is running, if any (it ends as cancelled and applies nothing).
    void cancelRunningPass();

    // The active collections' names joined with " AND ", or the all-files collection's.
    static juce::String displayNameForActiveSet (const std::vector<ActiveCollection>& collections,
                                                 const std::function<juce::String (const ActiveCollection&)>& nameOf);

    // Hands a completion to the message thread (dropped once the window is closing, unless replaced).
    std::function<void (std::function<void()>)> post;

    std::atomic<int> galaxyScopeGeneration { 0 };
    PendingGalaxyScope pendingGalaxyScope;
    std::atomic<bool> galaxyScopePassRunning { false };
    std::atomic<bool> galaxyScopeRerunRequested { false };

private:
    void applyResult (const PassResult& result);
    void finishPass();
    bool gone() const;

    juce::Component::SafePointer<GalaxyRenderer> renderer;
    quillo::ui::WindowWorkers::Lane& scopePool;
    std::shared_ptr<std::atomic<bool>>& galaxyScopeCancel;
    std::shared_ptr<std::atomic<bool>> editorClosing;
    std::shared_ptr<std::atomic<bool>> libraryImportRunning;
    // Set by the destructor: completions still queued then leave this object alone.
    std::shared_ptr<std::atomic<bool>> destroyed = std::make_shared<std::atomic<bool>> (false);
    Sources sources;
};
