/*
 * Builds the plug-in window, connects its areas and takes them down again; the areas do the
 * detailed work in controllers of their own. Construction goes from shared services to the context
 * that lends them, then to the areas, the processor's callbacks and the first refreshes, and only
 * then starts the poll. From there each timer tick enters the session poll, whose events reach the
 * window and its areas through subscriptions. Layout requests meet in layoutContent and scale
 * changes in applyScale. Closing starts with a shared flag that late callbacks test, and stops the
 * background work before the members are destroyed.
 */
#include "ui/editor/BrowseEditor.h"

#include "app/language/QuilloLocalisation.h"
#include "app/log/QuilloLog.h"
#include "app/log/ScopedTiming.h"
#include "app/paths/PathProvider.h"
#include "master/playback/TransportFollow.h"
#include "ui/about/UpdateNotice.h"
#include "ui/midistack/MidiStackGridComponent.h"
#include "ui/notes/NotePatternCache.h"
#include "ui/overlays/OverlayHost.h"
#include "ui/session/AuditionPort.h"
#include "ui/session/LibraryPort.h"
#include "ui/session/OutputPort.h"
#include "ui/session/SessionPoll.h"
#include "ui/session/CardCommands.h"
#include "ui/session/WindowCommands.h"
#include "ui/session/WindowContext.h"
#include "ui/session/WindowModel.h"
#include "ui/session/WindowSession.h"
#include "ui/setup/LegacyImportFlow.h"
#include "ui/shell/audition/LibraryAudition.h"
#include "ui/shell/browse/BrowseController.h"
#include "ui/shell/browse/SearchRowController.h"
#include "ui/shell/drawer/ToolDrawer.h"
#include "ui/shell/files/DragCache.h"
#include "ui/shell/files/FilesInOut.h"
#include "ui/shell/footer/StatusFooter.h"
#include "ui/shell/galaxy/GalaxyCentre.h"
#include "ui/shell/galaxy/GalaxyController.h"
#include "ui/shell/header/HeaderController.h"
#include "ui/shell/header/ScaleMenu.h"
#include "ui/shell/frame/UiScale.h"
#include "ui/shell/inspector/InspectorArea.h"
#include "ui/shell/sidebar/SidebarController.h"
#include "ui/shell/window/FileEditCards.h"
#include "ui/shell/window/ProcessorCallbacks.h"
#include "ui/shell/window/SettingsHost.h"
#include "ui/shell/window/StartupSetup.h"
#include "ui/shell/frame/VResizer.h"
#include "ui/shell/window/WindowContent.h"
#include "ui/shell/window/WindowGeometry.h"
#include "ui/shell/window/WindowKeys.h"
#include "ui/sidebar/FolderTreeRefresh.h"
#include "ui/toolkit/ClickFocusTraverser.h"
#include "ui/toolkit/QuilloFonts.h"

namespace Ui = quillo::ui::Ui;

// The raw pointer hands the window to the caller, which must delete it.
juce::AudioProcessorEditor* quillo::ui::createBrowseEditor (QuilloMasterProcessor& processor)
{
    return new QuilloBrowseEditor (processor);
}

//==============================================================================
QuilloBrowseEditor::QuilloBrowseEditor (QuilloMasterProcessor& p)
    : juce::AudioProcessorEditor (quillo::ui::WindowSession::audioProcessorOf (p)), session (std::make_unique<quillo::ui::WindowSession> (p))
{
    // resized() uses geometry, overlays and startupSetup, so all three must exist before anything
    // below gives the window a size.
    geometry = std::make_unique<quillo::ui::WindowGeometry> (*this, settings);
    quillo::ui::DragCache::removeStale (quillo::ui::DragCache::folder(), juce::Time::currentTimeMillis());

    const QuilloLog::ScopedTiming total ("editor-ctor total");
    setWantsKeyboardFocus (true);
    overlays = std::make_unique<quillo::ui::OverlayHost> (*this, closedFlag);
    windowEvents = std::make_unique<quillo::ui::WindowEvents>();
    commands = std::make_unique<quillo::ui::WindowCommands>();
    patternCache = std::make_unique<NotePatternCache> (session->workers());
    // The context is built from references to the overlays, events, commands and pattern cache, so
    // those four are created above it. The clock goes in as a lambda that calls pollClock each
    // time, so a clock replaced later takes effect here too.
    context.reset (new quillo::ui::WindowContext { *this, lookAndFeel, settings, session->audition(), session->library(), session->grid(),
                                                   session->toolSettings(), session->output(), session->controllerInput(), *overlays, *windowEvents, session->model(),
                                                   *commands, session->workers(), closedFlag, *patternCache, [this] { return pollClock(); } });
    // Before any area: a verb asked while the window is built reaches an area already built.
    handleWindowCommands();
    fileEditCards = std::make_unique<quillo::ui::FileEditCards> (*context);
    // The setup is made first, as the import it holds is; its pagers and update card come later.
    startupSetup = std::make_unique<quillo::ui::StartupSetup> (*this, *context);
    sessionPoll = session->makePoll (*windowEvents, quillo::ui::SessionPoll::Window { [this] { return pollClock(); },
                                                                                   [this] { return isDragAndDropActive(); } });
    // The folder drag's slice opens each tick (its 8 ms budget is the tick's), then the window's own handlers.
    buildFilesInOut();
    followPoll();

    buildBrowseController();
    QuilloLocalisation::installForWindow();
    // The framework's default face (combo boxes, menus, plain labels) has no Japanese letters.
    juce::LookAndFeel::getDefaultLookAndFeel().setDefaultSansSerifTypeface (QuilloLocalisation::activeUiLanguage() == "ja" ? quillo::ui::uiFont (13.0f).getTypefacePtr() : nullptr);

    setLookAndFeel (&lookAndFeel);
    // Read once, before the settings host, the panels and the areas, which all take their starting
    // values from it.
    startSettings = quillo::ui::EditorSettings::read (settings.loadObject());
    buildSettingsHost();

    setResizable (true, true);
    // The content does not exist yet, so a resize caused here passes a null content to the
    // geometry.
    geometry->openAt ({ startSettings.windowW, startSettings.windowH });
    panels = startSettings.panels;

    browse->restoreCenterTab (startSettings.centerTab);
    session->audition().setEngineLooping (startSettings.loopPlaybackEnabled);

    content = std::make_unique<ContentComp> ([this] { layoutContent(); }, [this] (juce::Graphics& g) { browse->paintOverContent (g); });
    addAndMakeVisible (*content);

    startupSetup->watchForUpdates (*session, *windowEvents);
    session->showMasterConflictWarningOver (*this);

    // The order from here on carries dependencies: the drawer syncs the library audition, the
    // footer takes the header and the audition by reference, and wireSelectedFile needs the
    // inspector, drawer, galaxy and header.
    buildLibraryAudition();
    buildHeaderControls();
    buildSidebar();
    buildCentre();
    inspectorArea->build (*context, *content, startSettings.inspectorCollapsed);
    buildDrawer();
    filesInOut->attachDrop (*content);
    wireSelectedFile();
    buildStatusFooter();
    startupSetup->getUpdateNotice().showUpdateNotification (session->getAvailableUpdateVersion());
    finishStartup();
    // This check belongs at the very end, when each area has had its chance to register handlers.
    // An area built after it would be missed.
    commands->expectEveryVerbHandled();
}

// The last construction phases, in their binding order: the processor's callbacks,
// the first refreshes (they need every widget and callback), the timer, the saved
// scale last (the first layout sees the final size), then the continuation.
void QuilloBrowseEditor::finishStartup()
{
    // The last-click tracker, the callbacks with the footer between them.
    buildKeys();
    // The installs are split in two so that the footer's panel is built between them.
    processorCallbacks = std::make_unique<quillo::ui::ProcessorCallbacks> (*context);
    processorCallbacks->installRemoteAndController();
    statusFooter->buildPanel (*content);
    processorCallbacks->installTransportAndLibrary();
    session->library().setFolderScanFinishedHandler ([this] (std::int64_t id, bool ok, bool changed)
                                                     { onFolderScanFinished (id, ok, changed); });
    sidebar->buildSectionButtons();
    updateLeftButtons();

    runFirstRefreshes();

    // The first poll sees no change: the first refreshes already read this library.
    sessionPoll->start();
    const float scale = header->storedScale();
    // With a stored size the window keeps what openAt gave it. Without one, it is fitted to the
    // screen for the scale that is applied just below.
    if (! startSettings.windowSizeStored)
        geometry->openFittedToScreen (quillo::ui::Ui::snapScale (scale));
    applyScale (scale);
    // The setting is written only when the pulse starts. A window closed before its first showing
    // therefore leaves the pulse to the next one.
    attentionPulsePending = ! (bool) settings.getValue ("chevronAttentionPulseSeen", false);
    statusFooter->update(); // composed before the first paint, so the first poll repaints nothing

    // The start-up continuation runs on a later turn of the message loop.
    startupSetup->beginLater();
}

// The folders come first because that refresh settles lastFileRestored, which showFirstTabs takes
// as its argument. The file list is refreshed after the tabs are shown.
void QuilloBrowseEditor::runFirstRefreshes()
{
    sidebar->firstRefreshFolders();
    browse->showFirstTabs (sidebar->getFolderRefresh().lastFileRestored);
    sidebar->firstRefreshCollections();
    {
        const QuilloLog::ScopedTiming timing ("editor-ctor refreshFiles");
        browse->refreshFiles();
    }
    drawer->refreshGrid();
    {
        const QuilloLog::ScopedTiming timing ("editor-ctor refreshOutputChoices");
        header->refreshOutputChoices();
    }
    // The galaxy layout is loaded here only when the centre tab is 1. With another tab the
    // start-up does not pay for it.
    if (browse->getCenterTab() == 1 && galaxy != nullptr)
        galaxy->getGalaxyCentre().loadGalaxyLayout();
    header->applyStoredFollowSide();
    session->output().refreshTransportStartArm();
}

void QuilloBrowseEditor::buildHeaderControls()
{
    header = std::make_unique<quillo::ui::HeaderController> (*content, *context,
                                                             quillo::ui::HeaderController::Window { [this] (float scale) { applyScale (scale); } });
    header->followPoll (*windowEvents);
}

void QuilloBrowseEditor::buildLibraryAudition()
{
    auto& model = session->model();
    libraryAudition = std::make_unique<quillo::ui::LibraryAudition> (*context, model.selection(), model.audition());
    libraryAudition->followPoll (*windowEvents);
}

void QuilloBrowseEditor::buildSidebar()
{
    quillo::ui::SidebarController::Window window;
    window.logicalSize = [this] { return geometry->getLogicalSize(); };
    // The width arrives by reference, so the handle changes the caller's own value, between 120
    // and 2000. The empty last argument means that no function for saving the width is passed.
    window.makeWidthHandle = [this] (int& width) { return makeWidthHandle (width, 120, 2000, {}); };
    sidebar = std::make_unique<quillo::ui::SidebarController> (*context, session->model().browseSource(), *content, std::move (window));
    sidebar->followPoll (*windowEvents);
    sidebar->build (panels, startSettings.sidebar, browse->tabsRestoredFromSaved());
}

// Reached from the poll's libraryChanged event, and public so that others can call it directly. It
// marks the change as seen, drops stale results and patterns, and then refreshes what draws from
// them.
void QuilloBrowseEditor::onLibraryChanged()
{
    // A write announced by the callback is not reloaded again by the poll.
    sessionPoll->libraryChangeSeen();
    // True means the list needs no refresh from here, so refreshFiles is skipped below. The call
    // comes before the sidebar follows the change.
    const bool skipFiles = browse->dropResultsForLibraryChange();
    // The patterns are dropped before the refreshes, so that views drawn again do not pick up
    // notes from before the change.
    patternCache->clear();

    sidebar->followLibraryChange();
    if (! skipFiles)
        browse->refreshFiles();

    // The busy state is read after the sidebar has followed the change, so the galaxy gets the
    // sidebar's present answer.
    if (galaxy != nullptr)
        galaxy->libraryChanged (sidebar->getActivity().libraryBusy());
    updateLeftButtons();
}

// The null test lets this be called before buildSidebar has run.
void QuilloBrowseEditor::updateLeftButtons() { if (sidebar != nullptr) sidebar->updateSectionButtons(); }
// The sidebar hears of each finished scan. The folder drop is told only if the window has one.
void QuilloBrowseEditor::onFolderScanFinished (juce::int64 folderId, bool completed, bool libraryChanged)
{
    sidebar->onFolderScanFinished (folderId, completed, libraryChanged);
    if (filesInOut->hasWindowFolderDrop())
        filesInOut->getWindowFolderDrop().onFolderScanFinished (folderId, completed);
}

void QuilloBrowseEditor::buildGalaxy()
{
    // No similarity search while the legacy import's card is up.
    quillo::ui::GalaxyController::Window window { [this] { return startupSetup->getLegacyImport().getOverlay() != nullptr; } };
    galaxy = std::make_unique<quillo::ui::GalaxyController> (*context, *content, startSettings.galaxyViewMode, std::move (window));
    galaxy->followPoll (*windowEvents);
}

void QuilloBrowseEditor::buildBrowseController()
{
    // The lambda reads startSettings when it is called, so it returns the values held at that
    // moment rather than a copy made here.
    quillo::ui::BrowseController::Window window { [this] { return std::pair (startSettings.sidebar.keyShowMajor, startSettings.sidebar.keyShowMinor); } };
    browse = std::make_unique<quillo::ui::BrowseController> (*context, session->model().browseSource(), std::move (window));
    browse->restoreBrowseTabs();
}

bool QuilloBrowseEditor::shouldDropFilesWhenDraggedExternally (const juce::DragAndDropTarget::SourceDetails& details, juce::StringArray& files,
                                                               bool& canMoveFiles)
{
    return browse->filesForExternalDrop (details.description, files, canMoveFiles);
}
// The inspector area is put together in steps: created here, built by the constructor once this
// returns, and given its width handle in buildDrawer. The centre switch comes last because it
// brings the saved tab to life, which needs the inspector area and the galaxy.
void QuilloBrowseEditor::buildCentre()
{
    browse->buildListArea (*content, lookAndFeel, startSettings.searchLiveTyping);
    // Both are borrowed by every tab's table model, made as the saved tab goes live below.
    inspectorArea = std::make_unique<quillo::ui::InspectorArea> (settings, PathProvider::forUser().getLoopRegionsFile());
    // Finished patterns: every view that draws them repaints, and a waiting roll step completes.
    browse->showPatternsWhenReady (*patternCache);
    buildGalaxy();
    browse->buildCentreSwitch (*content);
}

// The handle works on the caller's width through the reference, so that variable must live as long
// as the handle. All handles made here share panels.dragStartValue, which is enough because one
// drag runs at a time. Each change is followed by a layout pass through the lambda.
std::unique_ptr<QuilloBrowseEditor::VResizer> QuilloBrowseEditor::makeWidthHandle (int& width, int lo, int hi, std::function<void()> persist)
{
    return VResizer::forWidth (*content, width, panels.dragStartValue, lo, hi, session->model().scale(), [this] { layoutContent(); }, std::move (persist));
}

void QuilloBrowseEditor::buildDrawer()
{
    // Unlike the sidebar's handle, this one saves its width. The lambda reads
    // panels.inspectorWidth when it runs, so the value stored is the one after the drag.
    inspectorArea->setWidthHandle (makeWidthHandle (panels.inspectorWidth, 160, 1200, [this] { settings.setBrowseInspectorWidth (panels.inspectorWidth); }));
    // The drag starts from the width on screen, which can differ from the stored one. With 400
    // stored and 300 laid out, it starts at 300, so the edge does not jump under the pointer.
    inspectorArea->getWidthHandle().onDragStart = [this] { panels.dragStartValue = panels.inspectorLaidOutWidth; };

    // The drawer reports its own groove changes through the last lambda, so the poll does not take
    // them for changes from elsewhere.
    drawer = std::make_unique<quillo::ui::ToolDrawer> (
        *context, session->model().selection(), *content,
        quillo::ui::ToolDrawer::Stored { startSettings.drawerActiveTab, startSettings.drawerTabOrder, startSettings.drawerCollapsed,
                                         startSettings.toolHeaderCollapsed },
        quillo::ui::ToolDrawer::Window { [this] { sessionPoll->grooveChangeSeen(); } });
    drawer->build();
    // This waits until the drawer is built; the library audition itself was made earlier in the
    // constructor.
    libraryAudition->syncInspectorTransforms();
}

void QuilloBrowseEditor::buildKeys()
{
    // The keys are given the search field and the MIDI stack grid, so the browse controller and
    // the drawer must both be built first.
    keys = std::make_unique<quillo::ui::WindowKeys> (*context, browse->getSearchRow().getSearchField(), drawer->getMidiStackGrid());
}
void QuilloBrowseEditor::buildSettingsHost()
{
    // Both lambdas look up startupSetup only when the user asks, not while the settings host is
    // made.
    quillo::ui::SettingsHost::Window window { [this] { startupSetup->getLegacyImport().flow().startLegacyReimport(); },
                                              [this] { startupSetup->showV1NoticeFromSettings(); } };
    settingsHost = std::make_unique<quillo::ui::SettingsHost> (*context, startSettings.tooltipsEnabled, std::move (window));
}
bool QuilloBrowseEditor::keyPressed (const juce::KeyPress& key) { return keys->keyPressed (key); }

std::unique_ptr<juce::ComponentTraverser> QuilloBrowseEditor::createKeyboardFocusTraverser()
{
    return std::make_unique<quillo::ui::ClickFocusTraverser>();
}

quillo::ui::ToolDrawer& QuilloBrowseEditor::getToolDrawer() const noexcept { return *drawer; }

juce::Component& QuilloBrowseEditor::getContent() const noexcept { return *content; }

juce::Component* QuilloBrowseEditor::findArea (const juce::String& name) const { return quillo::ui::findArea (areas(), name); }

//==============================================================================
void QuilloBrowseEditor::paint (juce::Graphics& g) { g.fillAll (juce::Colour (0xff1a1a1a)); }

// JUCE calls this whenever the window gains or loses a parent. That can happen before buildKeys or
// after the destructor has reset the keys, hence the null test.
void QuilloBrowseEditor::parentHierarchyChanged()
{
    if (keys != nullptr)
        keys->followTopLevel();

    // Without a peer the window is not on the desktop, as after a detach, and the scale box is
    // left alone.
    if (getPeer() != nullptr)
        refreshScaleBox();
    geometry->followHostAttach (closedFlag, [this] { reconcileLogicalSizeFromCurrentBounds ("host-attach"); });
}

//==============================================================================
void QuilloBrowseEditor::refreshScaleBox()
{
    if (header != nullptr)
        header->refreshScaleBox();
}
bool QuilloBrowseEditor::scaleStepFits (float step) const { return quillo::ui::ScaleMenu::scaleStepFits (*this, step); }

// Any scale passed in is turned into an index of the step table first, so the model holds one of
// the listed steps and not the raw argument.
void QuilloBrowseEditor::applyScale (float scale)
{
    const int index = Ui::scaleStepIndex (scale);
    // The model is set before the geometry is called, because getUiScale() reads it. In the other
    // order the window would be sized for the old scale.
    session->model().scale().set (Ui::kUiScaleSteps[(size_t) index]);
    geometry->applyScale (*content, getUiScale(), closedFlag);
    if (header != nullptr)
        header->showScaleStep (index);
}

// The geometry goes first, so that the overlays and the setup lay themselves out for the new size.
// The content may still be null while the window is being built.
void QuilloBrowseEditor::resized()
{
    geometry->windowResized (getUiScale(), content.get());
    // The galaxy's stack list sits at the point it was opened on, which a resize moves.
    if (galaxy != nullptr)
        galaxy->getGalaxyCentre().hideStackChooser();
    // The host's resize corner stays above the content.
    if (resizableCorner != nullptr)
        resizableCorner->toFront (false);
    // The import's overlay takes the window's own bounds, not the logical size of the content.
    if (auto* importOverlay = startupSetup->getLegacyImport().getOverlay())
        importOverlay->setBounds (getLocalBounds());
    overlays->layout();
    if (startupSetup != nullptr)
        startupSetup->layout();
}

float QuilloBrowseEditor::getUiScale() const noexcept { return session->model().scale().factor(); }
juce::Point<int> QuilloBrowseEditor::getLogicalSize() const noexcept { return geometry->getLogicalSize(); }
bool QuilloBrowseEditor::wasShownOnce() const noexcept { return geometry->shownOnce; }

void QuilloBrowseEditor::reconcileLogicalSizeFromCurrentBounds (const juce::String& reason)
{
    // True means the logical size was changed. Taking over the present bounds does not alter the
    // component's size, so JUCE would not call resized() and it is called by hand.
    if (geometry->reconcileWithBounds (reason, getUiScale(), content.get()))
        resized();
}

//==============================================================================
quillo::ui::WindowAreas QuilloBrowseEditor::areas() const
{
    // The values are matched by position, so their order must stay that of the fields in
    // WindowAreas. Areas not built yet go in as null, which lets a layout pass run during
    // construction.
    return { content.get(), header.get(), statusFooter.get(), sidebar.get(), browse.get(), galaxy.get(), inspectorArea.get(), drawer.get(),
             startupSetup.get() };
}

void QuilloBrowseEditor::layoutContent()
{
    // The framework's resize corner, 18 window pixels square, sits over the footer's right end.
    constexpr float resizeCornerSize = 18.0f;
    // The content is laid out in logical pixels and magnified afterwards, so the corner's size is
    // divided by the scale. It is rounded up so that the corner stays fully covered: at 1.25, 18 /
    // 1.25 = 14.4 becomes 15; at 2 it is 9. Without a corner nothing is kept free.
    const int corner = resizableCorner != nullptr ? (int) std::ceil (resizeCornerSize / getUiScale()) : 0;
    quillo::ui::layoutWindow (areas(), panels, getLocalBounds(), corner);
}

void QuilloBrowseEditor::buildFilesInOut()
{
    // Opens the left side when files in and out need it. If it is already open, neither the
    // settings nor the layout is touched. The flag must change before layoutContent, which reads
    // it from panels.
    filesInOut = std::make_unique<quillo::ui::FilesInOut> (*context, [this]
    {
        if (! panels.leftCollapsed)
            return;
        panels.leftCollapsed = false;
        settings.setBrowseLeftCollapsed (false);
        layoutContent();
    });
}

bool QuilloBrowseEditor::isInterestedInFileDrag (const juce::StringArray& paths) { return filesInOut->getWindowFolderDrop().isInterestedInFileDrag (paths); }
void QuilloBrowseEditor::fileDragEnter (const juce::StringArray& paths, int, int) { filesInOut->getWindowFolderDrop().fileDragEnter (paths); }
void QuilloBrowseEditor::fileDragMove (const juce::StringArray&, int, int) { filesInOut->getWindowFolderDrop().fileDragMove(); }
void QuilloBrowseEditor::fileDragExit (const juce::StringArray&) { filesInOut->getWindowFolderDrop().fileDragExit(); }
void QuilloBrowseEditor::filesDropped (const juce::StringArray& paths, int, int) { filesInOut->getWindowFolderDrop().filesDropped (paths); }
void QuilloBrowseEditor::dragOperationStarted (const juce::DragAndDropTarget::SourceDetails& details)
{
    const auto mouse = juce::Desktop::getInstance().getMainMouseSource().getScreenPosition();
    QuilloLog::write ("drag started: source=" + (details.sourceComponent != nullptr ? details.sourceComponent->getName() : juce::String ("?"))
                      + " mouse=" + mouse.toString());
    // The sidebar may be missing while the window is being built, but filesInOut is made before
    // the areas. dragOperationEnded undoes both calls in the same order.
    if (sidebar != nullptr) sidebar->beginDragFeedback (details.description);
    filesInOut->dragStarted (details.description);
}

void QuilloBrowseEditor::dragOperationEnded (const juce::DragAndDropTarget::SourceDetails&)
{
    QuilloLog::write ("drag ended");
    if (sidebar != nullptr) sidebar->endDragFeedback();
    filesInOut->dragEnded();
}

// The order matters throughout: first nothing new may reach the window, then unsaved state is
// written, then background work is cancelled and joined, and the poll and the look go last. The
// members are destroyed only after this body has finished.
QuilloBrowseEditor::~QuilloBrowseEditor()
{
    // Set before anything else, since callbacks already on their way test it before they touch the
    // window.
    closedFlag->store (true);
    browse->commitPendingTransposes();
    // The handlers capture this window. Dropping their subscriptions early keeps a verb or a
    // layout request from running on areas that are being closed.
    commandHandlers.clear();
    if (sidebar != nullptr) sidebar->windowClosing();
    session->audition().setBrowsedCollectionId ({});
    if (filesInOut != nullptr) filesInOut->closeForWindow();
    session->output().clearStackFeedbackHandlers();
    // Their modal callbacks arrive after this and find the flag set.
    if (processorCallbacks != nullptr) processorCallbacks->dropLearnConflictPrompt();
    overlays->closeAll();
    // A menu shown at a screen point is tied to no component of the window: it would stay open.
    juce::PopupMenu::dismissAllActiveMenus();
    startupSetup->close();
    // The box deletes itself later; its callbacks find the flag set.
    if (header != nullptr) header->dismissDawSetupCallout();
    const QuilloLog::ScopedTiming total ("editor-dtor total");

    // The processor outlives the window, so handlers left with it would later call into a
    // destroyed object.
    session->audition().setTransportStartHandlers (nullptr, nullptr);
    session->output().setAutoFollowTarget (quillo::master::AutoFollowTarget::None);
    // The keys were made from the search field and the grid, so they are released while both still
    // exist.
    keys.reset();

    // The tabs are saved before closeTabEngines below, while their engines are still there to be
    // read.
    browse->persistBrowseTabs();
    startupSetup->getLegacyImport().flow().shutdown();
    browse->closeTabEngines();
    // The scope pass is cancelled before its lane is joined, so that the join does not have to
    // wait for a full pass.
    galaxy->cancelScopePass();
    browse->stopQueryService();
    galaxy->joinScopeLaneForClose();
    if (sidebar != nullptr) sidebar->stopPools();
    galaxy->joinLoadLaneForClose();
    if (processorCallbacks != nullptr) processorCallbacks->clear();
    geometry->save();
    sessionPoll->stop();

    // lookAndFeel is a member and is destroyed before the component base, which must not keep a
    // pointer to it.
    setLookAndFeel (nullptr);
}

//==== The window's share of its poll ===========================================
void QuilloBrowseEditor::timerCallback() { sessionPoll->tick(); }

// What of the poll is the window's own: every tick its first showing; the library's
// changes and work.
void QuilloBrowseEditor::followPoll()
{
    using namespace quillo::ui;
    // These subscriptions are made before the areas they name exist. The lambdas reach them
    // through members when an event fires, and the poll starts only after all of them are built.
    auto& events = *windowEvents;
    // Each area's share of a tick is its own subscription, in the order the tick runs them.
    // The first tick on screen takes the size the host gave the window; the first showing pulses the toggles once.
    pollSubscriptions.push_back (events.tick.subscribe ([this] (const PollTick&)
    {
        // takeFirstShow() decides whether this tick has first-show work; on the other ticks the
        // handler ends here.
        if (! geometry->takeFirstShow())
            return;
        reconcileLogicalSizeFromCurrentBounds ("first-show");
        // The exchange clears the pending flag as it reads it, so the pulse cannot start twice. If
        // markShown() returns false, the exchange is not evaluated and the pulse stays pending.
        if (geometry->markShown() && std::exchange (attentionPulsePending, false))
            startAttentionPulse();
    }));
    pollSubscriptions.push_back (events.libraryChanged.subscribe ([this] (const LibraryChange&) { onLibraryChanged(); }));
    pollSubscriptions.push_back (events.libraryWorkChanged.subscribe ([this] (const LibraryWork& work) { statusFooter->showBusy (work.busy); }));
}

void QuilloBrowseEditor::startAttentionPulse()
{
    // Stored before the animations start, so later windows using these settings do not pulse
    // again.
    settings.setValue ("chevronAttentionPulseSeen", true);
    sidebar->getLeftToggle().startAttention();
    inspectorArea->getToggle().chevron.startAttention();
    drawer->getDrawerToggle().startAttention();
}

// Subscribes after every other part of the window, so it reads what their slow ticks changed.
void QuilloBrowseEditor::buildStatusFooter() { statusFooter = std::make_unique<quillo::ui::StatusFooter> (*context, *header, receipt, *libraryAudition); }

// The panel is dereferenced, so this may be called only after finishStartup has built the footer's
// panel.
QuilloBrowseEditor::Panel& QuilloBrowseEditor::getFooter() const noexcept { return *statusFooter->getPanel(); }
juce::TextButton& QuilloBrowseEditor::getScanCancelButton() noexcept { return statusFooter->getCancelButton(); }

//==============================================================================
void QuilloBrowseEditor::showReceipt (const juce::String& text, bool wide)
{
    // ShowReceipt is handled before the footer exists, so a receipt asked for during construction
    // is stored without being shown there. Once there is a footer, it is told at once.
    receipt.show (text, wide);
    if (statusFooter != nullptr)
        statusFooter->showNotice (text, wide);
}


// The selected file's model joins the inspector, then the drawer; after the inspector and
// the roll, the galaxy, the drawer and the header follow the audition view, in this order.
void QuilloBrowseEditor::wireSelectedFile()
{
    inspectorArea->joinSelectedFile();
    drawer->joinSelectedFile();
    galaxy->followAuditionView();
    drawer->followAuditionView();
    header->followAuditionView();
}

// The verbs whose areas do not yet register their own handlers.
void QuilloBrowseEditor::handleWindowCommands()
{
    namespace command = quillo::ui::command;
    auto& c = *commands;
    // Each handler lives as long as its subscription in commandHandlers, so the returned value
    // must be kept.
    commandHandlers.push_back (c.handle<command::ShowReceipt> ([this] (const auto& v) { showReceipt (v.text, v.wide); }));
    // This is a window event, not a verb, but it is kept with the verbs so that the destructor
    // ends it in the same early step.
    commandHandlers.push_back (windowEvents->layoutChanged.subscribe ([this] (const quillo::ui::LayoutChange&) { layoutContent(); }));
    commandHandlers.push_back (c.handle<command::ClearNotePatternCache> ([this] (const auto&) { patternCache->clear(); }));
}
