// The sidebar built from its parts and wired to them: the section headers, the collections
// list and its passes, the folder tree and its refresh, the reveal of copied folders once
// their scan ended, and the verbs the other areas ask of it.
#include "ui/shell/sidebar/SidebarController.h"

#include "app/activity/QuilloActivity.h"
#include "app/log/QuilloLog.h"
#include "app/log/ScopedTiming.h"
#include "app/platform/VolumeClassifier.h"
#include "app/settings/QuilloSettings.h"
#include "core/collections/FlexibleCollectionManager.h"
#include "library/browse/CollectionMembershipTokens.h"
#include "ui/session/LibraryPort.h"
#include "ui/shell/sidebar/CollectionEditing.h"
#include "ui/shell/sidebar/FolderMenu.h"
#include "ui/shell/sidebar/SectionButtons.h"
#include "ui/shell/sidebar/SidebarLayout.h"
#include "ui/shell/sidebar/SelectionHighlights.h"
#include "ui/shell/sidebar/SidebarPins.h"
#include "ui/shell/sidebar/WatchedFolderEdits.h"
#include "ui/shell/frame/EditorLayout.h"
#include "ui/shell/galaxy/GalaxyScope.h"
#include "ui/shell/frame/VResizer.h"
#include "ui/session/BrowseCommands.h"
#include "ui/session/FileTransferCommands.h"
#include "ui/session/SidebarCommands.h"
#include "ui/session/WindowCommands.h"
#include "ui/session/WindowContext.h"
#include "ui/session/WindowEvents.h"
#include "ui/session/BrowseSource.h"
#include "ui/sidebar/CollectionCounts.h"
#include "ui/sidebar/CollectionsListBox.h"
#include "ui/sidebar/CollectionsListModel.h"
#include "ui/sidebar/FolderCounts.h"
#include "ui/sidebar/FolderQuestions.h"
#include "ui/sidebar/FolderReveal.h"
#include "ui/sidebar/FolderTree.h"
#include "ui/sidebar/FolderTreeLnF.h"
#include "ui/sidebar/FolderTreeNode.h"
#include "ui/sidebar/FolderTreeRefresh.h"
#include "ui/sidebar/MembershipBuilds.h"
#include "ui/sidebar/SourceTitles.h"
#include "ui/sidebar/RootPresence.h"
#include "ui/sidebar/SectionHeader.h"
#include "ui/sidebar/SidebarWidgets.h"
#include "ui/sidebar/SidebarState.h"
#include "ui/toolkit/QuilloMessageDialog.h"
#include "ui/session/WindowModel.h"

namespace quillo::ui
{
namespace
{
// The collection's group opens; its row, -1 when it has none.
int openCollectionRow (CollectionsListModel& collections, const ActiveCollection& collection)
{
    using Group = CollectionsListModel::Group;
    // Any kind other than Genre lands in the Flexible group here, so that is the group that opens
    // for it.
    const auto group = collection.kind == ActiveCollection::Kind::Genre ? Group::Genre : Group::Flexible;
    // toggleGroup flips the group, so it is called just when the group is closed; without the test
    // an open group would shut and take the wanted row with it.
    if (! collections.isGroupExpanded (group))
        collections.toggleGroup (group);
    // The row is looked up after the toggle, because opening a group changes which rows the list
    // holds. A row number taken before it could be out of date.
    return collections.rowForCollection (collection);
}
} // namespace

// The constructor makes the shared state and registers the verbs, but no component: those come
// with build. One SidebarState is handed to the list model, the editing, the counts, the pins and
// the section buttons, so a flag set by one of them is seen by the others.
SidebarController::SidebarController (WindowContext& contextToUse, BrowseSource& sourceToUse, juce::Component& contentToUse, Window windowToUse)
    : context (contextToUse),
      library (context.library),
      settings (context.settings),
      commands (context.commands),
      content (contentToUse),
      ownedState (std::make_unique<SidebarState> (sourceToUse.get().activeCollections, sourceToUse.get().folderSelection)),
      state (*ownedState),
      source (sourceToUse),
      activeCollections (sourceToUse.get().activeCollections),
      folderSelection (sourceToUse.get().folderSelection),
      window (std::move (windowToUse))
{
    // These four functions capture the library port and the commands, not this. They have to be
    // filled before build, since wireMembershipBuilds and wireCollectionCounts take activity over
    // into their own hooks as it stands then.
    activity.isLibraryScanning = [&port = library] { return port.isLibraryScanning(); };
    activity.lastScanActivityMs = [&port = library] { return port.lastScanActivityMs(); };
    activity.queryEngineBusy = [&verbs = commands] { return verbs.perform (command::ListQueryRunning {}); };
    activity.lastForegroundListActivityMs = [&verbs = commands] { return verbs.perform (command::LastFileListActivityMs {}); };
    // The handlers are kept in two sets. Those of handleWindowVerbs end in windowClosing, which
    // clears windowVerbs; those of handleCommands stay in commandHandlers beyond that.
    handleCommands();
    handleWindowVerbs();
}

SidebarController::~SidebarController() = default;

//==== Sections ===================================================================
void SidebarController::build (EditorLayout::PanelSizes& panelsToUse, const StartValues& start, bool tabsRestored)
{
    // The sizes belong to the caller. They are kept by pointer here and by reference in the
    // resizers' callbacks below, so they must live as long as those callbacks can run.
    // toggleSection and treeSectionShown read the pointer unchecked and therefore need build
    // first.
    panels = &panelsToUse;
    auto& p = panelsToUse;
    // The parts are made in the order in which they take references to each other: the chips come
    // before buildPins, which passes *pinnedChips on.
    buildPinnedChips();

    // The start values go into the state before buildCollections, which makes the list model over
    // this state and builds its entries at once. Set later, the first rows would come from the
    // state's defaults.
    state.collectionCountsOn = start.collectionCountsOn;
    state.keyExpanded = start.keyExpanded;
    state.tempoExpanded = start.tempoExpanded;
    state.genreExpanded = start.genreExpanded;
    state.flexibleExpanded = start.flexibleExpanded;
    state.keyShowMajor = start.keyShowMajor;
    state.keyShowMinor = start.keyShowMinor;
    // Collections come before folders, because buildFolderTree passes *collectionsList on to
    // WatchedFolderEdits.
    buildCollections (p.collectionsCollapsed);
    buildFolders (p.foldersCollapsed, start.showEmptyFolders, start.subfolderCountsOn);
    buildPins();
    // The menu takes the tree, its refresh, the folder edits and the pins by reference, so all
    // four must exist by now. The tree's rowClicked hook, set earlier in buildFolderTree, reads
    // folderMenu at the click and not when it is set.
    folderMenu = std::make_unique<FolderMenu> (context, folderSelection, *folderTree, *folderRefresh, *folderEdits, *pins);
    // This makes the object alone; the four buttons join content later, when the owner calls
    // buildSectionButtons.
    sectionButtons = std::make_unique<SectionButtons> (content, library, state, *folderEdits, *collectionEditing, *foldersHeader, *collectionsHeader);
    // The bands join content after the tree and the list, which puts them in front of both. The
    // section resizer wired just below is made in here too.
    buildHighlights();

    // The split at the start of the drag is remembered, and each step is worked out from it rather
    // than from the previous step, so rounding does not add up. The width handle below uses the
    // same dragStartValue field, which holds for one drag at a time.
    sectionResizer->onDragStart = [&p] { p.dragStartValue = p.collectionsSplitPermille; };
    sectionResizer->onDrag = [this, &p] (int dy)
    {
        // The split is kept in thousandths, so 500 means one half, and stays meaningful when the
        // window's height changes. The new value takes effect through the layoutChanged event, not
        // by moving a component here.
        p.collectionsSplitPermille = EditorLayout::splitPermilleAfterDrag (p.dragStartValue, dy, context.model.scale().factor(), window.logicalSize().y);
        context.events.layoutChanged.raise (LayoutChange {});
    };
    // The setting is written once, at the end of the drag, and held to 100..900, that is 10 to 90
    // percent: 950 would be stored as 900. The value in use is left as it is.
    sectionResizer->onDragEnd = [this, &p] { settings.setValue ("browseCollectionsSplitPermille", juce::jlimit (100, 900, p.collectionsSplitPermille)); };

    // The handle stays a local until buildEdge takes it over as leftResizer. The callbacks are
    // attached to the object itself, so the move does not disturb them.
    auto widthHandle = window.makeWidthHandle (p.leftPanelWidth);
    widthHandle->onDragEnd = [this, &p]
    {
        // The stored width is held to 120..2000; a width of 90 would be saved as 120. The
        // inspector's width is saved with it, because this one drag sets both.
        settings.setValue ("browseLeftPanelWidth", juce::jlimit (120, 2000, p.leftPanelWidth));
        settings.setBrowseInspectorWidth (p.inspectorWidth);
    };
    widthHandle->onDragStart = [&p]
    {
        // The drag starts from the laid-out widths, not from the wanted ones. If 400 is wanted but
        // 300 was laid out, a drag of 10 counts from 300; starting from 400 would make the edge
        // jump away from the mouse.
        p.dragStartValue = p.leftPanelLaidOutWidth;
        p.dragStartInspectorWidth = p.inspectorLaidOutWidth;
    };
    widthHandle->onDrag = [this, &p] (int dx)
    {
        // Both widths come from the two start values and the distance dragged, so the sidebar and
        // the inspector change together before the one layout event.
        const auto widths = EditorLayout::sidebarWidthsAfterDrag (p.dragStartValue, p.dragStartInspectorWidth, dx, context.model.scale().factor(), window.logicalSize().x);
        p.leftPanelWidth = widths.left;
        p.inspectorWidth = widths.inspector;
        context.events.layoutChanged.raise (LayoutChange {});
    };
    // The callback ends up as leftToggle's click handler, and the collapsed rail goes through the
    // same button, so there is one place that flips, stores and lays out.
    buildEdge (std::move (widthHandle), [this, &p]
    {
        p.leftCollapsed = ! p.leftCollapsed;
        settings.setBrowseLeftCollapsed (p.leftCollapsed);
        context.events.layoutChanged.raise (LayoutChange {});
    });
    // The layout takes the parts by reference, so it is made once each of them exists, including
    // the rail and the resizer from buildEdge and the bands from buildHighlights. Moving this up
    // would dereference a null pointer.
    sidebarLayout = std::make_unique<SidebarLayout> (SidebarLayout::Parts { *pinnedChips, *foldersHeader, *folderTree, *fileCountLabel, *sectionResizer,
                                                                            *collectionsHeader, *collectionsList, *collectionsModel, *leftRail, leftToggle,
                                                                            *leftResizer, *sectionButtons, *highlights });

    // The watcher attaches to the viewports of the list and the tree and to what they show, so
    // both must be complete by now.
    watchScrolling();
    getFolderRefresh().tabsRestored = tabsRestored;
}

// Collapsing one section can bear on the other, so EditorLayout gets both flags, the toggled one
// first. That is why both headers are updated and both settings written whichever header was
// clicked. The layout event comes last, when flags and headers agree.
void SidebarController::toggleSection (bool collections)
{
    auto& p = *panels;
    if (collections)
        EditorLayout::toggleSection (p.collectionsCollapsed, p.foldersCollapsed);
    else
        EditorLayout::toggleSection (p.foldersCollapsed, p.collectionsCollapsed);
    setSectionsCollapsed (p.collectionsCollapsed, p.foldersCollapsed);
    settings.setBrowseCollectionsCollapsed (p.collectionsCollapsed);
    settings.setBrowseFoldersCollapsed (p.foldersCollapsed);
    context.events.layoutChanged.raise (LayoutChange {});
}

// The tree counts as shown when its own section is open and the whole sidebar is not collapsed.
// The folder reveal asks this before it acts. Needs the panels from build.
bool SidebarController::treeSectionShown() const { return ! panels->foldersCollapsed && ! panels->leftCollapsed; }

void SidebarController::buildCollections (bool collapsed)
{
    collectionsHeader = std::make_unique<SectionHeader>();
    collectionsHeader->title = TRANS ("Collections");
    collectionsHeader->summaryEnabled = false;
    collectionsHeader->button->setButtonText (TRANS ("Genres"));
    collectionsHeader->button->setTooltip (TRANS ("Open Genre Editor"));
    collectionsHeader->button->setVisible (true);
    // collectionEditing is made at the end of this method, so the callback reads the member at the
    // click. The empty name opens the editor without a given genre.
    collectionsHeader->button->onClick = [this] { collectionEditing->showGenreEditor ({}); };
    collectionsHeader->onClick = [this] { toggleSection (true); };
    collectionsHeader->setCollapsed (collapsed, false);
    content.addAndMakeVisible (*collectionsHeader);
    // The list comes first: CollectionEditing takes the model and the list by reference.
    wireCollectionsList();
    wireCollectionEditing();
}

void SidebarController::buildFolders (bool collapsed, bool showEmptyFolders, bool subfolderCountsOn)
{
    foldersHeader = std::make_unique<SectionHeader>();
    foldersHeader->title = TRANS ("Folders");
    foldersHeader->onClick = [this] { toggleSection (false); };
    foldersHeader->setCollapsed (collapsed, false);
    content.addAndMakeVisible (*foldersHeader);
    // The tree comes before the membership builds and the counts, whose hooks reach into
    // folderRefresh, folderCounts and folderTree. While it is being built collectionCounts and
    // fileCountLabel are still null, which is why code that can run that early tests them.
    buildFolderTree (showEmptyFolders, subfolderCountsOn);
    wireMembershipBuilds();
    wireCollectionCounts();
    fileCountLabel = std::make_unique<CountUpLabel>();
    content.addAndMakeVisible (*fileCountLabel);
}

void SidebarController::buildHighlights()
{
    highlights = std::make_unique<SelectionHighlights> (content, *folderTree, *collectionsList);
    // The resizer joins content after the bands and so lies in front of them and of both lists,
    // where the mouse can reach it.
    sectionResizer = std::make_unique<SectionResizer>();
    content.addAndMakeVisible (*sectionResizer);
}

void SidebarController::watchScrolling()
{
    // Scrolling moves the component inside a viewport, and a new layout moves or resizes the
    // viewport itself. Listening to both kinds keeps the bands on their rows in either case.
    scrollWatcher = std::make_unique<LeftScrollWatcher> ([this] { updateSelectionHighlights(); });
    // The casts give the four pointers one common type, which the braced list needs. A viewport
    // can be without content, so null entries are skipped.
    for (auto* c : { (juce::Component*) collectionsList->getViewport(), collectionsList->getViewport()->getViewedComponent(),
                     (juce::Component*) folderTree->getViewport(), folderTree->getViewport()->getViewedComponent() })
        if (c != nullptr)
            c->addComponentListener (scrollWatcher.get());
}

void SidebarController::setSectionsCollapsed (bool collectionsCollapsed, bool foldersCollapsed)
{
    // This changes the look of the headers and nothing else: it stores no setting and asks for no
    // layout, both of which toggleSection does.
    collectionsHeader->setCollapsed (collectionsCollapsed, true);
    foldersHeader->setCollapsed (foldersCollapsed, true);
}

void SidebarController::buildEdge (std::unique_ptr<VResizer> widthHandle, std::function<void()> toggleCollapsed)
{
    // From here the controller owns the handle.
    leftResizer = std::move (widthHandle);
    leftRail = std::make_unique<LeftCollapsedRail>();
    // The rail joins hidden; whether it shows is left to the layout.
    content.addChildComponent (*leftRail);
    // A click on the rail is passed to the toggle button instead of calling the handler directly.
    // triggerClick posts the click as a message, so the toggle runs after the rail's own mouse
    // handling has returned.
    leftRail->onClick = [this] { leftToggle.triggerClick(); };
    content.addAndMakeVisible (leftToggle);
    leftToggle.onClick = std::move (toggleCollapsed);
}

void SidebarController::layout (int left, int headerH, int bodyH, bool leftCollapsed, bool collectionsCollapsed, bool foldersCollapsed,
                                int splitPermille)
{
    sidebarLayout->layout (left, headerH, bodyH, leftCollapsed, collectionsCollapsed, foldersCollapsed, splitPermille);
}

void SidebarController::updateSelectionHighlights()
{
    // The bands are the last of the list parts to be made, and hooks of the list and the tree may
    // ask for an update before that.
    if (highlights != nullptr)
        highlights->update();
}

//==== Collections ================================================================
void SidebarController::wireCollectionsList()
{
    CollectionsListModel::Hooks hooks;
    hooks.library.enabledGenreNames = [this] { return library.enabledGenreNames(); };
    hooks.library.enabledSmartCollections = [this] { return library.smartCollections().getEnabledCollections(); };
    hooks.toggleKeyMode = [this] (bool major) { toggleKeyMode (major); };
    hooks.groupToggled = [this] (CollectionsListModel::Group g, bool expanded)
    {
        // The keys are indexed by the value of Group, so their order must match the enum. A new
        // group needs its key at the same position, or the open state is stored under another
        // group's name.
        static const char* const keys[] = { "browseCollKeyExpanded", "browseCollTempoExpanded", "browseCollGenreExpanded", "browseCollFlexibleExpanded" };
        settings.setValue (keys[(int) g], expanded);
        // The counts are told of this one group alone. They are made after the list, hence the
        // null test.
        if (g == CollectionsListModel::Group::Flexible && collectionCounts != nullptr)
            collectionCounts->onFlexibleGroupToggled (expanded);
    };
    // Without a value the header keeps its count; with one the new number is shown, animated as
    // the caller asks. The bands follow in both cases, as rows may have moved.
    hooks.rowsShown = [this] (std::optional<int> rows, bool animate)
    {
        if (rows.has_value())
            collectionsHeader->setSummaryCount (*rows, animate);
        // As the verbs other areas ask of the sidebar, its own steps stop as the window closes.
        if (! context.isClosing())
            updateSelectionHighlights();
    };
    // These three forward to collectionEditing, which does not exist yet. They hold this and read
    // the member when called, so the list can be wired first.
    hooks.editing.showSmartCollectionEditor = [this] (const juce::String& id) { collectionEditing->showSmartCollectionEditor (id); };
    hooks.editing.showGenreEditor = [this] (const juce::String& name) { collectionEditing->showGenreEditor (name); };
    hooks.editing.showContextMenu = [this] (int row, const juce::MouseEvent&) { collectionEditing->showCollectionContextMenu (row); };
    collectionsModel = std::make_unique<CollectionsListModel> (state, commands, std::move (hooks));
    // The stored order is set before rebuildEntries below, so the first rows already stand in the
    // user's order.
    collectionsModel->groupOrder = CollectionsListModel::parseGroupOrder (settings.getValue ("browseCollGroupOrder", {}).toString());
    // This runs for a clicked row and also for a pinned chip, since buildPins calls the same
    // function. Both thus get the suppression test, the activity stamp and a plain, non-additive
    // activation.
    collectionsModel->onActivate = [this] (const ActiveCollection& c)
    {
        // The flag is raised by a ScopedRaise while the sidebar changes a selection itself.
        // Without this test, showing an existing source would activate a collection and replace
        // that very source.
        if (state.suppressSelectionCallbacks)
            return;
        library.stampActivity();
        applyCollectionActivation (c, false);
    };
    collectionsModel->rebuildEntries();
    // The first count is set without animation; later changes through refreshCollectionBuckets
    // animate.
    collectionsHeader->setSummaryCount (collectionsModel->nonHeaderRowCount(), false);

    collectionsList = std::make_unique<CollectionsListBox>();
    collectionsList->setName ("Collections");
    collectionsList->attach (*collectionsModel);
    collectionsList->onHoverRowChanged = [this] (int row)
    {
        // Mouse moves within the same row end here, so the list is repainted just when the hovered
        // row changes.
        if (row == state.hoveredCollectionRow)
            return;
        state.hoveredCollectionRow = row;
        collectionsList->repaint();
    };
    collectionsList->onGroupDropped = [this] (const juce::String& description, int index)
    {
        // moveGroup returns false when the drop changes nothing it can use, and then neither the
        // setting nor the rows are touched.
        if (! collectionsModel->moveGroup (description, index))
            return;
        // The order is saved after the move, from the model itself, so what is stored is what the
        // rebuilt rows show.
        settings.setValue ("browseCollGroupOrder", CollectionsListModel::groupOrderText (collectionsModel->groupOrder));
        collectionsModel->rebuildEntries();
        collectionsModel->afterRowsChanged (true);
    };
    content.addAndMakeVisible (*collectionsList);
}

void SidebarController::wireCollectionEditing()
{
    CollectionEditing::Sidebar editing;
    editing.refreshCollectionBuckets = [this] { refreshCollectionBuckets(); };
    editing.updateLeftButtons = [this] { updateSectionButtons(); };
    // Sets and stores the flag but rebuilds no rows. They change when the entries are next
    // rebuilt, as refreshCollectionBuckets does.
    editing.expandSmartCollections = [this]
    {
        state.flexibleExpanded = true;
        settings.setValue ("browseCollFlexibleExpanded", true);
    };
    editing.dropFolderSource = [this]
    {
        // Clearing the tree's rows would otherwise count as the user changing the folder
        // selection. The flag is raised until the end of this scope, which covers the call below.
        const ScopedRaise quiet (state.suppressSelectionCallbacks);
        folderTree->clearSelectedItems();
    };
    editing.pinCollectionToTop = [this] (const ActiveCollection& c) { pinCollectionToTop (c); };
    collectionEditing = std::make_unique<CollectionEditing> (context, state, source, *collectionsModel, *collectionsList, std::move (editing));
}

void SidebarController::wireMembershipBuilds()
{
    MembershipBuilds::Hooks hooks;
    hooks.legacyImportRunning = [this] { return state.legacyImportRunning; };
    hooks.activity = activity;
    hooks.libraryContentSeq = [this] { return library.getCachedContentSeq(); };
    hooks.getCollection = [this] (const juce::String& id) { return library.findSmartCollection (id); };
    // A build can end after the user has moved on or the library has changed. The file list is
    // refreshed only if the collection is still the primary one, still exists, and gives the same
    // token now as when the build was asked for. If a scan moved the content sequence from 41 to
    // 42 and the token changed with it, the result is ignored.
    hooks.built = [this] (const juce::String& id, const juce::String& token)
    {
        const auto& primary = state.primaryActiveCollection();
        const auto current = library.findSmartCollection (id);
        if (primary.kind == ActiveCollection::Kind::Flexible && primary.param == id && current.has_value()
            && computeMembershipToken (library.getCachedContentSeq(), *current) == token)
            context.events.sourcesChanged.raise (SourcesChange { SourcesChange::What::content });
    };
    membershipBuilds = std::make_unique<MembershipBuilds> (library, context.workers, std::move (hooks), context.lifetime);
}

void SidebarController::wireCollectionCounts()
{
    CollectionCounts::Hooks hooks;
    hooks.activity = activity;
    // Builds that come out of counting pass false as the last argument, where those asked for
    // through the ScheduleMembershipBuild command pass true.
    hooks.scheduleMembershipBuild = [this] (const PendingMembershipBuild& build)
    {
        membershipBuilds->scheduleMembershipBuild (build.ref, build.collection, build.token, false);
    };
    // The folder setting is read from the tree's context, which holds the value in use, not from
    // the stored settings.
    hooks.tip.subfolderCountsOn = [this] { return folderRefresh->context.subfolderCountsOn; };
    hooks.tip.askLargeLibraryTip = [this] (std::function<void (bool)> answer)
    {
        QuilloMessageDialog::showOkCancel (&context.editor, TRANS ("Large library"),
                                           TRANS ("Counting files for collections and folders can take a while on large libraries. Turn it off for a faster start?"),
                                           TRANS ("Turn off"), TRANS ("Keep on"), std::move (answer));
    };
    // Switches folder counts off for the running window: the flag first, then the running build is
    // told to stop, the counts are reset, and the repaint draws the rows without them. No setting
    // is written here.
    hooks.tip.disableFolderCountsAndBuilds = [this]
    {
        folderRefresh->context.subfolderCountsOn = false;
        membershipBuilds->membershipCancelFlag->store (true);
        folderCounts->reset (false);
        folderTree->repaint();
    };
    collectionCounts = std::make_unique<CollectionCounts> (context, state, std::move (hooks));
}

void SidebarController::refreshCollectionBuckets()
{
    // The model and the counts are tested separately, because this can be asked for while build
    // has made one and not yet the other.
    if (collectionsModel != nullptr)
    {
        // The order matters: the entries are rebuilt, the list takes over the new number of rows,
        // and the selected row is looked up again. Rows shift when a collection is added: one that
        // stood at row 7 is at 8 after an insertion above it, and keeping 7 would mark its
        // neighbour.
        collectionsModel->rebuildEntries();
        collectionsList->updateContent();
        selectCollectionsRow (primaryCollectionRow());
        collectionsList->repaint();
        collectionsHeader->setSummaryCount (collectionsModel->nonHeaderRowCount(), true);
    }
    if (collectionCounts != nullptr)
    {
        // The counts already known are first mapped onto the rebuilt genres, so the rows have
        // numbers at once; the fresh count asked for next replaces them when it is done.
        collectionCounts->remapGenreCollectionCountsFromCache();
        collectionCounts->requestCountRefresh();
    }
    refreshPinnedBrowseChips();
    updateSelectionHighlights();
}

void SidebarController::toggleKeyMode (bool major)
{
    // A reference, so the flip below lands in the shared state that the model reads, and not in a
    // copy.
    auto& flag = major ? state.keyShowMajor : state.keyShowMinor;
    flag = ! flag;
    settings.setValue (major ? "browseKeyShowMajor" : "browseKeyShowMinor", flag);
    // The entries are rebuilt with the new mode before the counts are fitted to it, and the list
    // reads its rows after both. The content event at the end makes the file list follow, as the
    // mode bears on which keys a row covers.
    collectionsModel->rebuildEntries();
    if (collectionCounts != nullptr)
        collectionCounts->applyKeyRootCountsForMode();
    collectionsList->updateContent();
    collectionsList->repaint();
    context.events.sourcesChanged.raise (SourcesChange { SourcesChange::What::content });
}

int SidebarController::primaryCollectionRow() const
{
    // -1 stands for no active collection, which is the case for a source of folders alone and also
    // for one with nothing chosen. The row of all files is not returned here;
    // showAllFilesInSidebar passes 0 for it.
    return activeCollections.empty() ? -1 : collectionsModel->rowForCollection (state.primaryActiveCollection());
}

void SidebarController::selectCollectionsRow (int row)
{
    // The model keeps its own selectedRow beside the list's selection. Both are set, so that a
    // later restoreSelectedRow does not bring back an older row.
    collectionsModel->selectedRow = row;
    collectionsModel->selectSilently (row);
}

bool SidebarController::canDeleteSelectedSmartCollection() const
{
    return collectionEditing != nullptr && collectionEditing->canDeleteSelectedSmartCollection();
}

const std::map<juce::String, int>& SidebarController::getSidebarCountCache() const noexcept { return state.collectionCountCache; }
const juce::String& SidebarController::getActivePinKey() const noexcept { return state.activePinKey; }

// Asks the three kinds of background work to stop and returns without waiting; stopPools does the
// waiting for folder counts. The null tests let it be called when some parts have not been made.
void SidebarController::cancelPasses()
{
    if (collectionCounts != nullptr)
        collectionCounts->cancelRunningPass();
    if (membershipBuilds != nullptr)
        membershipBuilds->membershipCancelFlag->store (true);
    if (folderCounts != nullptr)
        folderCounts->folderCountCancelFlag->store (true);
}

void SidebarController::followSettings()
{
    // The settings are read once at the top and compared with the values in use, so calling this
    // after an unrelated setting has changed does no work.
    const bool subfolderCounts = settings.getShowSubfolderCounts();
    const bool collectionCountsWanted = settings.getBrowseShowCollectionCounts();
    const bool showEmpty = settings.getShowEmptyFolders();
    // From here on, context means the folder tree's context and hides the window's member of the
    // same name.
    auto& context = folderRefresh->context;
    if (showEmpty != context.showEmptyFolders)
    {
        // Both flags are set before the one forced refresh, so a change of both settings at once
        // rebuilds the tree a single time. That is why the subfolder test below is an else branch.
        context.showEmptyFolders = showEmpty;
        context.subfolderCountsOn = subfolderCounts;
        refreshFolders (true);
        // The trimming works on a copy; the real selection changes through source alone.
        auto shown = folderSelection;
        auto& paths = shown.folderPathPrefixes;
        // Folders that have no node in the refreshed tree leave the selection, as there is no row
        // left to show them. With A and A/empty selected, hiding empty folders leaves A.
        paths.erase (std::remove_if (paths.begin(), paths.end(),
                                     [this] (const juce::String& path) {
                                         return findRealizedFolderNodeByPath (folderTree->getRootItem(), path) == nullptr;
                                     }),
                     paths.end());
        // Compared before shown is moved into amendSource, after which its contents can no longer
        // be relied on.
        const bool trimmed = paths != folderSelection.folderPathPrefixes;
        if (shown.isEmpty())
        {
            // Nothing is left of the folder selection, or there was none. The selected file is
            // dropped before the source is amended, and the active collections stay as they are.
            source.setSelectedFile (0, source.get().selectionFromGalaxy);
            source.amendSource (activeCollections, std::move (shown));
            if (activeCollections.empty())
            {
                // Row 0, the row of all files, is marked to match a source without folders or
                // collections. The raised flag keeps this from running as an activation.
                const ScopedRaise guard (state.suppressSelectionCallbacks);
                collectionsList->selectRow (0);
            }
        }
        else if (trimmed)
            source.amendSource (activeCollections, std::move (shown));
    }
    else if (subfolderCounts != context.subfolderCountsOn)
    {
        // Switching on needs a forced refresh to get the numbers. Switching off needs a repaint
        // alone, since the rows just stop drawing them.
        context.subfolderCountsOn = subfolderCounts;
        if (subfolderCounts)
            refreshFolders (true);
        else
            folderTree->repaint();
    }

    if (collectionCountsWanted == state.collectionCountsOn)
        return;
    if (collectionCountsWanted)
    {
        // The flag is set before the count is asked for, so the request already finds counting
        // switched on.
        state.collectionCountsOn = true;
        collectionsList->repaint();
        collectionCounts->requestCountRefresh();
    }
    else
    {
        collectionCounts->applyFileCountsDisabledLive();
    }
}

// The slow part of the window's poll: membership builds go on if the library is idle, the list is
// repainted only when tick reports a change, and the watched roots get their regular check.
// followPoll updates the section buttons right after it.
void SidebarController::pollSlowTick()
{
    membershipBuilds->resumeIfIdle();
    if (collectionCounts->tick())
        collectionsList->repaint();
    rootPresence->periodicStart();
}

void SidebarController::buildFolderTree (bool showEmptyFolders, bool subfolderCountsOn)
{
    folderTreeLnF = std::make_unique<FolderTreeLnF>();
    folderTree = std::make_unique<QuilloFolderTree>();
    // The tree keeps a plain pointer to the look and feel, so folderTreeLnF has to outlive the
    // tree or be taken off it first.
    folderTree->setLookAndFeel (folderTreeLnF.get());
    folderTree->setColour (juce::TreeView::linesColourId, juce::Colour (0xff3a3a3a));
    // The tree's own selection colour is made invisible, because the band of SelectionHighlights
    // marks the row instead. A visible colour here would show together with the band.
    folderTree->setColour (juce::TreeView::selectedItemBackgroundColourId, juce::Colours::transparentBlack);
    folderTree->getWatchedRoots = [this] { return currentWatchedRoots(); };
    // Mouse actions can open or close folders and so move rows without any scrolling, which the
    // scroll watcher would not notice.
    folderTree->onMouseActivity = [this] { updateSelectionHighlights(); };
    folderTree->onImportMidiFiles = [this] (const juce::StringArray& p, const juce::Array<juce::int64>& ids, const juce::File& f, bool move)
    { commands.perform (command::ImportMidiFilesToFolder { p, ids, f, move }); };
    folderTree->onCopyFolderIntoFolder = [this] (const juce::File& s, const juce::File& t) { commands.perform (command::CopyFolderIntoFolder { s, t }); };
    // The root item is just a holder: the watched folders are its direct children, and
    // showRootsSelected relies on that.
    folderTree->setRootItemVisible (false);
    // With several folders selected no band is drawn: SelectionHighlights places it only for
    // exactly one selected item.
    folderTree->setMultiSelectEnabled (true);
    folderTree->setColour (juce::TreeView::backgroundColourId, juce::Colour (0xff242424));
    folderTree->setDefaultOpenness (false);
    content.addAndMakeVisible (*folderTree);

    FolderTreeRefresh::Hooks hooks;
    hooks.collections.rowForCollection = [this] (const ActiveCollection& c) { return collectionsModel->rowForCollection (c); };
    hooks.collections.selectCollectionsRow = [this] (int row) { selectCollectionsRow (row); };
    hooks.collections.repaintCollections = [this] { collectionsList->repaint(); };
    hooks.sidebar.clearActivePinKey = [this] { state.activePinKey = {}; };
    // folderCounts and rootPresence are made further down, after the refresh that owns these
    // hooks, so the hooks test for them.
    hooks.sidebar.recountOpenSubfolders = [this] (juce::int64 id)
    {
        if (folderCounts != nullptr)
            folderCounts->recountOpenSubfolders (id);
    };
    hooks.sidebar.startWatchedRootPresenceCheck = [this] (const std::vector<std::pair<juce::int64, juce::String>>& roots)
    {
        if (rootPresence != nullptr)
            rootPresence->startWatchedRootPresenceCheck (roots);
    };
    hooks.sidebar.resetFolderCounts = [this]
    {
        if (folderCounts != nullptr)
            folderCounts->reset (true);
    };
    // One hook carries several wishes, each with its own flag. The counts are updated even while
    // the window closes; the buttons, chips and bands are not.
    hooks.sidebar.follow = [this] (const FolderTreeRefresh::Hooks::Follow& what)
    {
        // A negative number means the number of watched folders is not part of this call. Zero is
        // a real count and is shown as such.
        if (const int folders = what.watchedFolders; folders >= 0)
        {
            foldersHeader->setSummaryCount (folders, true);
            // The wording is picked by the number: 1 takes the singular text, while 0 and 3 take
            // the plural. The label is made after the tree, hence the null test.
            if (fileCountLabel != nullptr)
                fileCountLabel->setCountText (folders, folders == 1 ? TRANS ("{count} folder") : TRANS ("{count} folders"), true);
        }
        // As the verbs other areas ask of the sidebar, its own steps stop as the window closes.
        if (context.isClosing())
            return;
        if (what.sectionButtons)
            updateSectionButtons();
        if (what.pinnedChips)
            refreshPinnedBrowseChips();
        if (what.selectionHighlights)
            updateSelectionHighlights();
    };
    folderRefresh = std::make_unique<FolderTreeRefresh> (*folderTree, context, source, state.suppressSelectionCallbacks, std::move (hooks));
    // The folder rows selected when the window last closed, restored by the first refresh.
    folderRefresh->pendingSelectedFolderPaths = settings.getBrowseFolderSelectedPaths();
    // Below this line context is the tree's context and this->context the window's. The hooks
    // above were written before the local existed and so use the window's.
    auto& context = folderRefresh->context;
    context.editorGoneFlag = this->context.lifetime;
    context.showEmptyFolders = showEmptyFolders;
    context.subfolderCountsOn = subfolderCountsOn;
    // The one test for network and external paths. RootPresence asks it through this same
    // function, so the tree and the presence check agree on each path.
    context.folders.isNetworkPath = [] (const juce::String& p) { return quillo::platform::VolumeClassifier::isExternalOrNetwork (p); };
    context.refreshFolders = [this] (bool force) { refreshFolders (force); };
    context.startNetworkFolderProbe = [this] (const juce::String& p, juce::int64 id, bool reconnect)
    {
        if (rootPresence != nullptr)
            rootPresence->startNetworkFolderProbe (p, id, reconnect);
    };

    FolderCounts::Hooks countHooks;
    countHooks.legacyImportRunning = [this] { return state.legacyImportRunning; };
    countHooks.rootNode = [this] { return folderRefresh->rootNode(); };
    countHooks.repaintTree = [this] { folderTree->repaint(); };
    // Made after the context's flags are set, since it works on that same context. The hook in the
    // next line needs no null test, because it is set once folderCounts exists.
    folderCounts = std::make_unique<FolderCounts> (context, library, this->context.workers, std::move (countHooks));
    context.enqueueFolderCounts = [this] (const juce::StringArray& paths) { folderCounts->enqueueCurrent (paths); };
    // Has to come before WatchedFolderEdits, which takes *rootPresence by reference.
    wireRootPresence();
    WatchedFolderEdits::Sidebar edits;
    edits.updateSectionButtons = [this] { updateSectionButtons(); };
    edits.refreshCollectionBuckets = [this] { refreshCollectionBuckets(); };
    folderEdits = std::make_unique<WatchedFolderEdits> (this->context, source, *folderTree, *collectionsList, *folderRefresh, *rootPresence, std::move (edits));
    // The menu is made later in build; the hook reads the member at the click.
    context.rowClicked = [this] (FolderTreeNode& node, const juce::MouseEvent& e) { folderMenu->rowClicked (node, e); };
    wireFolderReveal();
}

void SidebarController::wireRootPresence()
{
    RootPresence::Hooks hooks;
    hooks.rootNode = [this] { return folderRefresh->rootNode(); };
    hooks.setWatchedFolderOnline = [this] (juce::int64 id, bool online) { library.setWatchedFolderOnline (id, online); };
    hooks.repaintTree = [this] { folderTree->repaint(); };
    hooks.hasFilesUnderPath = [this] (const juce::String& p) { return library.hasFilesUnderPath (p); };
    hooks.isExternalOrNetwork = [this] (const juce::String& p) { return folderRefresh->context.folders.isNetworkPath (p); };
    rootPresence = std::make_unique<RootPresence> (commands, context.workers, std::move (hooks), context.lifetime);
}

void SidebarController::wireFolderReveal()
{
    FolderReveal::Hooks hooks;
    // Besides the two collapse flags, the tree component itself must be visible. The flags change
    // at once, while the component follows with the layout.
    hooks.treeShown = [this] { return treeSectionShown() && folderTree != nullptr && folderTree->isVisible(); };
    hooks.rootItem = [this] { return folderTree->getRootItem(); };
    hooks.expandTo = [this] (const juce::String& path) { return folderRefresh->expandToFolderNode (folderTree->getRootItem(), path); };
    hooks.scrollIntoView = [this] (FolderTreeNode& node) { folderTree->scrollToKeepItemVisible (&node); };
    // The time comes from the window's context, so the reveal runs on the same clock as the code
    // that shares it.
    hooks.now = context.now;
    folderReveal = std::make_unique<FolderReveal> (folderRefresh->context, std::move (hooks));
}

//==== Section buttons ============================================================
void SidebarController::buildSectionButtons() { sectionButtons->build(); }

void SidebarController::layoutSectionButtons (int left, bool expanded)
{
    // Layouts may arrive before build has made the buttons; they then leave nothing to place.
    if (sectionButtons != nullptr)
        sectionButtons->layout (left, expanded);
}

void SidebarController::updateSectionButtons()
{
    if (sectionButtons != nullptr)
        sectionButtons->update();
}

// These four references reach into sectionButtons without a test, so they are valid once the
// buttons have been built, and for as long as this controller keeps them.
StyledButton& SidebarController::getFolderAddButton() const noexcept { return sectionButtons->getFolderAddButton(); }
StyledButton& SidebarController::getFolderRemoveButton() const noexcept { return sectionButtons->getFolderRemoveButton(); }
StyledButton& SidebarController::getCollectionAddButton() const noexcept { return sectionButtons->getCollectionAddButton(); }
StyledButton& SidebarController::getCollectionDeleteButton() const noexcept { return sectionButtons->getCollectionDeleteButton(); }

//==== Pinned chips ===============================================================
void SidebarController::buildPinnedChips()
{
    pinnedChips = std::make_unique<PinnedBrowseChipsBar>();
    pinnedChips->setMouseCursor (juce::MouseCursor::PointingHandCursor);
    content.addAndMakeVisible (*pinnedChips);
}

void SidebarController::buildPins()
{
    SidebarPins::Lists lists;
    // A chip goes through the model's onActivate and not straight to applyCollectionActivation, so
    // it is held back by the same suppression flag as a clicked row.
    lists.activate = [this] (const ActiveCollection& c)
    {
        if (collectionsModel->onActivate)
            collectionsModel->onActivate (c);
    };
    // -1 clears the row in the collections list; the folder rows are cleared in the same silent
    // step.
    lists.dropSelections = [this] { selectOnlyCollectionsRow (-1); };
    lists.selectionMoved = [this] { updateSelectionHighlights(); };
    lists.displayName = [this] (const ActiveCollection& c) { return displayNameForActiveCollection (c); };
    pins = std::make_unique<SidebarPins> (context, state, *pinnedChips, *folderRefresh, std::move (lists));
}

void SidebarController::refreshPinnedBrowseChips()
{
    // The refresh hook of the folder tree can ask for the chips before buildPins has run.
    if (pins != nullptr)
        pins->refresh();
}

void SidebarController::pinCollectionToTop (const ActiveCollection& collection) { pins->pinCollectionToTop (collection); }
void SidebarController::showPinMenu() { pins->showPinMenu(); }
const std::vector<QuilloSettings::BrowsePinnedItem>& SidebarController::getBrowsePinnedItems() const noexcept { return pins->items(); }
const juce::PopupMenu& SidebarController::getLastPinMenu() const noexcept { return pins->lastPinMenu(); }

//==== Folder tree ================================================================
void SidebarController::refreshFolders (bool force) { folderRefresh->refreshFolders (force); }

// Returns null when the path has no node in the tree. followSettings uses that to find selected
// folders that have disappeared.
FolderTreeNode* SidebarController::findRealizedFolderNodeByPath (juce::TreeViewItem* item, const juce::String& path) const
{
    return FolderTreeRefresh::findRealizedFolderNodeByPath (item, path);
}

FolderTreeNode* SidebarController::expandToFolderNode (juce::TreeViewItem* root, const juce::String& path)
{
    return folderRefresh->expandToFolderNode (root, path);
}

//==== The folder menu ============================================================
FolderMenuSnapshot SidebarController::folderMenuSnapshotFor (const FolderTreeNode& node) const { return folderMenu->snapshotFor (node); }
void SidebarController::folderMenuChosen (int id, const FolderMenuSnapshot& snapshot) { folderMenu->chosen (id, snapshot); }
const juce::PopupMenu& SidebarController::getLastFolderMenu() const noexcept { return folderMenu->lastMenu(); }

void SidebarController::showPinFolderToGenreOverlay (const juce::File& folder, const juce::String& genreName)
{
    folderMenu->showPinFolderToGenreOverlay (folder, genreName);
}

//==== Watched folders added, removed and relocated ==============================
FolderRelocator& SidebarController::getFolderRelocator() { return folderEdits->getFolderRelocator(); }
void SidebarController::showAddFolderDialog() { folderEdits->showAddFolderDialog(); }
void SidebarController::addFolderFromPath (const juce::File& folder) { folderEdits->addFolderFromPath (folder); }
bool SidebarController::isAddFolderChooserOpen() const noexcept { return folderEdits->isAddFolderChooserOpen(); }
void SidebarController::setFolderQuestions (std::unique_ptr<FolderQuestions> questions) { folderEdits->setFolderQuestions (std::move (questions)); }

//==== Copied folders revealed after their scan ==================================
void SidebarController::addPendingFolderReveal (juce::int64 folderId, const juce::String& path)
{
    if (folderReveal != nullptr)
        folderReveal->add (folderId, path);
}

void SidebarController::removePendingFolderReveal (juce::int64 folderId, const juce::String& path)
{
    if (folderReveal != nullptr)
        folderReveal->remove (folderId, path);
}

void SidebarController::cancelLibraryScan()
{
    // The event is logged only if the port reports that it cancelled a scan, so pressing cancel
    // with nothing running leaves no entry.
    if (library.cancelRunningScan())
    {
        ActivityEvent event;
        event.category = ActivityCategory::Library;
        event.name = "scan.cancel";
        event.message = "User cancelled library scan";
        QuilloActivity::dispatch (event);
    }
}

// Called for each watched folder whose scan has ended. The recount is left out when it has been
// done already: with folder 7 in rootsToRecount a change in 7 is not counted again here, while a
// change in 9 is. The reveal is told of unfinished scans too and decides by the completed flag.
void SidebarController::onFolderScanFinished (juce::int64 folderId, bool completed, bool libraryChanged)
{
    // The folder refresh of the library change already recounted the roots it found changed.
    if (libraryChanged && folderRefresh->rootsToRecount.count (folderId) == 0 && folderCounts != nullptr)
        folderCounts->recountOpenSubfolders (folderId);
    if (folderReveal != nullptr)
        folderReveal->onFolderScanFinished (folderId, completed);
}

void SidebarController::followPoll (WindowEvents& events)
{
    // The subscriptions are kept in their own list, apart from windowVerbs, so windowClosing does
    // not end them. Both callbacks use parts without a null test, so this belongs after build.
    pollSubscriptions.push_back (events.tick.subscribe ([this] (const PollTick&) { folderReveal->expireHighlight(); }));
    pollSubscriptions.push_back (events.slowTick.subscribe ([this] (const PollTick&)
    {
        pollSlowTick();
        updateSectionButtons();
    }));
}
// The one way to choose a collection, for rows, chips and the ActivateCollection command. It works
// out the new set, hands it to source in one step, and then brings rows, buttons, chips and the
// log in line with what source holds. Additive means combining with the current choice instead of
// replacing it.
void SidebarController::applyCollectionActivation (const ActiveCollection& collection, bool additive)
{
    // The new set is built in a copy, so no one sees a half-changed source.
    auto active = activeCollections;
    using Kind = ActiveCollection::Kind;
    // Choosing everything empties the set, additive or not, because it cannot be combined with a
    // narrower choice.
    if (collection.kind == Kind::All)
        active.clear();
    else if (! additive)
        active = { collection };
    else
    {
        // Favorites and unrated share one dimension; every other kind has its own.
        const auto dimension = [] (Kind kind) { return kind == Kind::Unrated ? Kind::Favorites : kind; };
        // Adding follows three rules. With genre A and key K active, adding A again removes it and
        // leaves K; adding genre B takes A's place and leaves B and K; adding a tempo appends it.
        // Two collections are the same when their cache keys match.
        const auto same = std::find_if (active.begin(), active.end(), [&] (const ActiveCollection& c) { return collectionCacheKey (c) == collectionCacheKey (collection); });
        const auto sameDimension = std::find_if (active.begin(), active.end(), [&] (const ActiveCollection& c) { return dimension (c.kind) == dimension (collection.kind); });
        // The exact match has to be tested first. An active collection also matches its own
        // dimension, so with the tests swapped it would be replaced by itself and could not be
        // switched off.
        if (same != active.end())
            active.erase (same);
        else if (sameDimension != active.end())
            *sameDimension = collection;
        else
            active.push_back (collection);
    }
    // A plain choice replaces the folders as well: their rows are cleared silently here, and
    // setSource below gets an empty folder selection. An additive one keeps both.
    if (! additive)
    {
        const ScopedRaise quiet (state.suppressSelectionCallbacks);
        folderTree->clearSelectedItems();
    }
    // The browse area stores the source, forgets the selected file and a local list, and lists the files.
    source.setSource (std::move (active), additive ? folderSelection : FolderSelection {});
    // The row is taken from the new source, not from the collection just clicked: an additive
    // click may have removed that one, and then the first of the rest, or no row, is marked.
    collectionsModel->selectedRow = primaryCollectionRow();
    collectionsModel->restoreSelectedRow(); // also re-aims the highlights
    updateSectionButtons();
    collectionsList->repaint();
    refreshPinnedBrowseChips();
    ActivityEvent event;
    event.category = ActivityCategory::Collection;
    event.name = "collection.select";
    event.message = "Selected collection";
    // With an empty set there is no front element to read, so the kind is logged as 0.
    event.details.set ("kind", juce::String (activeCollections.empty() ? 0 : ActiveCollection::storedKind (activeCollections.front().kind)));
    event.details.set ("name", GalaxyScope::displayNameForActiveSet (activeCollections, [this] (const ActiveCollection& c) { return displayNameForActiveCollection (c); }));
    QuilloActivity::dispatch (event);
}

// Gives back a function that reads the watched folders, not the list itself. Callers that need the
// list run it at once; the title functions pass it on, so that the read is up to SourceTitles. It
// refers to the library port, which must outlive it.
SourceTitles::WatchedFolderRead SidebarController::watchedFolderRead (LibraryPort& library)
{
    return [&library] { return library.getWatchedFolders(); };
}

juce::StringArray SidebarController::selectedFolderPaths() const
{
    return SourceTitles::selectedFolderPaths (folderSelection, watchedFolderRead (library)());
}

juce::Array<juce::File> SidebarController::currentWatchedRoots() const
{
    return SourceTitles::currentWatchedRoots (watchedFolderRead (library)());
}

juce::String SidebarController::folderSelectionTitle (const FolderSelection& selection, bool preferCount) const
{
    return SourceTitles::folderSelectionTitle (selection, preferCount, watchedFolderRead (library));
}

juce::String SidebarController::sourceTitleFor (const std::vector<ActiveCollection>& collections, const FolderSelection& selection,
                                                bool preferCount) const
{
    // Held in a local because the title function gets a pointer to it, which must stay valid until
    // the call returns.
    const auto smartCollections = library.smartCollections();
    return SourceTitles::sourceTitleFor (collections, selection, preferCount, watchedFolderRead (library), &smartCollections);
}

juce::String SidebarController::liveSourceTitle() const { return sourceTitleFor (activeCollections, folderSelection, false); }

juce::String SidebarController::displayNameForActiveCollection (const ActiveCollection& collection) const
{
    const auto smartCollections = library.smartCollections();
    return SourceTitles::displayNameForActiveCollection (collection, &smartCollections);
}

// The identity of a collection: applyCollectionActivation compares these keys to tell whether a
// collection is already active.
juce::String SidebarController::collectionCacheKey (const ActiveCollection& c) { return SourceTitles::collectionCacheKey (c); }

//==== What the browse area asks of the sidebar ====================================
void SidebarController::handleCommands()
{
    commandHandlers.push_back (commands.handle<command::ShowTabSourceInSidebar> ([this] (const auto&) { showTabSourceInSidebar(); }));
    commandHandlers.push_back (commands.handle<command::ShowAllFilesInSidebar> ([this] (const auto&) { showAllFilesInSidebar(); }));
    commandHandlers.push_back (commands.handle<command::ShowFolderInSidebar> ([this] (const auto& c) { showFolderInSidebar (c.folder); }));
    commandHandlers.push_back (commands.handle<command::ShowRootsSelected> ([this] (const auto& c) { showRootsSelected (c.rootIds); }));
}

// The verbs the other areas ask of the sidebar. Asked before the sidebar is made they do
// nothing, as they did with no sidebar; from the window's closing on, the same.
void SidebarController::handleWindowVerbs()
{
    // Each returned handle keeps its handler registered while it is in this list; clearing the
    // list in windowClosing ends them all together.
    auto& h = windowVerbs;
    // Besides answering, this opens the collection's group, so the caller can scroll to the row it
    // gets. The row may be -1.
    h.push_back (commands.handle<command::FindCollectionRow> ([this] (const auto& v)
    { return std::optional<int> (openCollectionRow (*collectionsModel, v.collection)); }));
    h.push_back (commands.handle<command::ActivateCollection> ([this] (const auto& v) { applyCollectionActivation (v.collection, v.additive); }));
    h.push_back (commands.handle<command::ScrollToCollectionRow> ([this] (const auto& v) { collectionsList->scrollToEnsureRowIsOnscreen (v.row); }));
    h.push_back (context.events.sourcesChanged.subscribe ([this] (const SourcesChange& change)
    {
        // A content change rebuilds nothing here. This class raises that event itself, in
        // toggleKeyMode and after a membership build, and reacting to it would set off needless
        // refreshes.
        if (change.what == SourcesChange::What::definitions)
            refreshCollectionBuckets();
        else if (change.what == SourcesChange::What::watchedFolders)
            refreshFolders (false);
        // Changed definitions or watched folders can enable or disable the buttons, so they are
        // updated after the lists have been.
        if (change.what != SourcesChange::What::content)
            updateSectionButtons();
    }));
    h.push_back (context.events.controllerChanged.subscribe ([this] (const ControllerChange& change)
    {
        if (change.what == ControllerChange::What::learnEnded)
            updateSectionButtons();
    }));
    h.push_back (commands.handle<command::RecountRecent> ([this] (const auto&) { collectionCounts->onRecentChanged(); }));
    h.push_back (commands.handle<command::WatchedRoots> ([this] (const auto&) { return currentWatchedRoots(); }));
    h.push_back (commands.handle<command::SectionDividerCentre> ([this] (const auto&) { return sectionDividerCentre(); }));
    h.push_back (commands.handle<command::SidebarFollowSettings> ([this] (const auto&) { followSettings(); }));
    h.push_back (commands.handle<command::CancelLibraryScan> ([this] (const auto&) { cancelLibraryScan(); }));
    // The flag is only stored here; the membership builds, the folder counts and the
    // LegacyImportRunning command read it from the state. Stopping and resuming the jobs are
    // commands of their own.
    h.push_back (commands.handle<command::SidebarImportRunning> ([this] (const auto& v) { state.legacyImportRunning = v.running; }));
    h.push_back (commands.handle<command::CancelSidebarPasses> ([this] (const auto&) { cancelPasses(); }));
    h.push_back (commands.handle<command::StopSidebarJobsForImport> ([this] (const auto&) { stopJobsForImport(); }));
    h.push_back (commands.handle<command::ResumeSidebarJobsAfterImport> ([this] (const auto&) { resumeJobsAfterImport(); }));
    h.push_back (commands.handle<command::CollectionUserDataChanged> ([this] (const auto&) { userDataChanged(); }));
    h.push_back (commands.handle<command::YieldCollectionCounts> ([this] (const auto&) { yieldCollectionCounts(); }));
    h.push_back (commands.handle<command::ScheduleMembershipBuild> ([this] (const auto& v)
    { scheduleMembershipBuild (v.reference, v.collection, v.token); }));
    h.push_back (commands.handle<command::SourceTitle> ([this] (const auto& v) { return sourceTitleFor (v.collections, v.folders, false); }));
    h.push_back (commands.handle<command::CollectionName> ([this] (const auto& v) { return displayNameForActiveCollection (v.collection); }));
    h.push_back (commands.handle<command::FolderTitle> ([this] (const auto& v) { return folderSelectionTitle (v.folders, false); }));
    h.push_back (commands.handle<command::LibraryBusy> ([this] (const auto&) { return activity.libraryBusy(); }));
    h.push_back (commands.handle<command::NoWatchedFolders> ([this] (const auto&) { return noWatchedFolders(); }));
    h.push_back (commands.handle<command::LegacyImportRunning> ([this] (const auto&) { return legacyImportRunning(); }));
    // isShowing also asks the parents, so a tree in a hidden sidebar gives false even if the tree
    // itself is set visible.
    h.push_back (commands.handle<command::TreeRevealsNewFolders> ([this] (const auto&) { return folderTree->isShowing(); }));
    h.push_back (commands.handle<command::AddPendingFolderReveal> ([this] (const auto& v) { addPendingFolderReveal (v.folderId, v.path); }));
    h.push_back (commands.handle<command::RemovePendingFolderReveal> ([this] (const auto& v) { removePendingFolderReveal (v.folderId, v.path); }));
}

void SidebarController::windowClosing() { windowVerbs.clear(); }
void SidebarController::beginDragFeedback (const juce::var& description) { getFolderTree().beginInternalDragFeedback (description); }
void SidebarController::endDragFeedback()
{
    // A drag can end while the window is closing, and then the tree is left alone.
    if (! context.isClosing())
        getFolderTree().endMidiDragFeedback();
}

void SidebarController::stopPools()
{
    // The stop flags are raised first, so a running count can end early instead of being waited
    // for in full by stop below. The timing starts after this and covers the wait alone.
    cancelPasses();
    const QuilloLog::ScopedTiming timing ("editor-dtor folderCountPool join");
    folderCounts->folderCountPool.stop (2000);
}

void SidebarController::followLibraryChange()
{
    // Folders first, then the collections, whose refresh ends by placing chips and bands; by then
    // the folder rows have settled.
    refreshFolders (false);
    refreshCollectionBuckets();
}

void SidebarController::firstRefreshFolders()
{
    const QuilloLog::ScopedTiming timing ("editor-ctor refreshFolders");
    // Runs after build, which has set tabsRestored and the saved folder paths that this first
    // refresh works with.
    refreshFolders (false);
}

void SidebarController::firstRefreshCollections()
{
    refreshCollectionBuckets();
    refreshPinnedBrowseChips();
}


std::optional<int> SidebarController::sectionDividerCentre() const
{
    const auto& divider = *sectionResizer;
    // A hidden or not yet laid out divider has no useful position, so the caller gets no value
    // rather than a 0 that looks like one.
    if (! divider.isVisible() || divider.getWidth() <= 0 || divider.getHeight() <= 0)
        return std::nullopt;
    // Measured within content, the divider's parent: a top of 300 and a height of 8 give 304.
    return divider.getBounds().getCentreY();
}

void SidebarController::stopJobsForImport()
{
    // The folder counts are stopped with a wait, so they are dealt with before the import goes on;
    // the other two are cancelled next. resumeJobsAfterImport is the counterpart.
    folderCounts->folderCountPool.stop (2000);
    collectionCounts->cancelForImport();
    membershipBuilds->cancelAll();
}

void SidebarController::resumeJobsAfterImport()
{
    collectionCounts->importEnded();
    // New flags are made rather than the old ones set back to false. A job that still holds the
    // old flag keeps seeing it raised and ends; resetting it could let a cancelled job run on
    // beside the new ones.
    membershipBuilds->membershipCancelFlag = std::make_shared<std::atomic<bool>> (false);
    folderCounts->folderCountCancelFlag = std::make_shared<std::atomic<bool>> (false);
}

void SidebarController::selectOnlyCollectionsRow (int row)
{
    // Covers both steps below: neither the row nor the cleared folders may count as the user's
    // choice. A row of -1 leaves no collection marked.
    const ScopedRaise quiet (state.suppressSelectionCallbacks);
    selectCollectionsRow (row);
    folderTree->clearSelectedItems();
}

void SidebarController::showSourceInSidebar (int collectionsRow)
{
    // Shows the source that is already set and does not change it. The old marks are cleared
    // first, the tree is refreshed, and the folder rows are marked again from the live selection.
    // Marking before the refresh could hit nodes that it replaces. The bands and buttons come
    // last, as they read the finished rows.
    selectOnlyCollectionsRow (collectionsRow);
    refreshFolders (false);
    folderRefresh->selectLiveSelectionRows();
    refreshPinnedBrowseChips();
    updateSelectionHighlights();
    updateSectionButtons();
}

void SidebarController::showTabSourceInSidebar() { showSourceInSidebar (primaryCollectionRow()); }
// Row 0 is the row of all files.
void SidebarController::showAllFilesInSidebar() { showSourceInSidebar (0); }

void SidebarController::showFolderInSidebar (const juce::String& folder)
{
    selectOnlyCollectionsRow (-1);
    {
        // The sidebar shows the new source; its own selection callbacks stay out of it.
        const ScopedRaise quiet (state.suppressSelectionCallbacks);
        // Null when the folder is not in the tree; then nothing is marked and the earlier marks
        // stay cleared.
        if (auto* node = expandToFolderNode (folderTree->getRootItem(), folder))
        {
            // Deselects the other items, and sends no notification, so the source stays as the
            // caller has set it.
            node->setSelected (true, true, juce::dontSendNotification);
            folderTree->scrollToKeepItemVisible (node);
        }
    }
    updateSelectionHighlights();
}

void SidebarController::showRootsSelected (const std::vector<juce::int64>& rootIds)
{
    // Raised for the whole method, because opening and selecting several roots would otherwise
    // reach the source one step at a time.
    const ScopedRaise quiet (state.suppressSelectionCallbacks);
    bool first = true;
    if (auto* root = folderTree->getRootItem())
        for (int i = 0; i < root->getNumSubItems(); ++i)
            if (auto* node = dynamic_cast<FolderTreeNode*> (root->getSubItem (i));
                node != nullptr && std::find (rootIds.begin(), rootIds.end(), node->folderId) != rootIds.end())
            {
                // The second argument clears the other items, and it is true for the first match
                // alone. For roots 3 and 5, node 3 replaces the old selection and node 5 joins it;
                // passing true each time would leave just 5. If no id matches, the old selection
                // remains.
                node->setSelected (true, first, juce::dontSendNotification);
                node->setOpen (true);
                first = false;
            }
    // With one root selected the band moves to it; with several it hides.
    updateSelectionHighlights();
}

void SidebarController::yieldCollectionCounts()
{
    if (collectionCounts != nullptr)
        collectionCounts->yieldToForeground();
}

void SidebarController::scheduleMembershipBuild (std::int64_t ref, FlexibleCollection collection, juce::String token)
{
    // The collection and the token are taken by value and moved on, so the build does not depend
    // on the caller's objects.
    if (membershipBuilds != nullptr)
        membershipBuilds->scheduleMembershipBuild (ref, std::move (collection), std::move (token), true);
}

void SidebarController::userDataChanged()
{
    if (collectionCounts != nullptr)
        collectionCounts->onUserDataChanged();
}

// False as well while the tree does not exist, so an early question is not answered as if the
// library had no folders.
bool SidebarController::noWatchedFolders() const { return folderRefresh != nullptr && folderRefresh->noWatchedFolders; }
bool SidebarController::legacyImportRunning() const { return state.legacyImportRunning; }
} // namespace quillo::ui
