#include "ui/editor/BrowseEditor.h"

#include "app/language/QuilloLocalisation.h"
#include "app/log/QuilloLog.h"
#include "app/log/ScopedTiming.h"
#include "core/audition/AuditionEngine.h"
#include "core/collections/FlexibleCollectionManager.h"
#include "library/browse/BrowseQueryEngine.h"
#include "library/browse/BrowseQueryService.h"
#include "library/browse/QuilloDatabaseBrowseReader.h"
#include "master/libraryops/LibraryOperations.h"
#include "master/processor/MasterProcessor.h"
#include "registry/SessionRegistry.h"
#include "ui/drummap/DrumMapPanel.h"
#include "ui/editor/DragCache.h"
#include "ui/editor/DrawerTabStrip.h"
#include "ui/editor/EditorLayout.h"
#include "ui/editor/IconPlateButton.h"
#include "ui/editor/ShellWidgets.h"
#include "ui/editor/SidebarWidgets.h"
#include "ui/editor/UiScale.h"
#include "ui/fileops/FeedbackOverlays.h"
#include "ui/fileops/FileTextInputOverlay.h"
#include "ui/fileops/FileTypeOverlay.h"
#include "ui/fileops/McpActivityIndicator.h"
#include "ui/fileops/ModalOverlay.h"
#include "ui/toolkit/QuilloFonts.h"
#include "ui/toolkit/SharedPainters.h"
#include "ui/toolkit/ToolHelpText.h"

namespace Ui = quillo::ui::Ui;
using quillo::ui::uiFont;

namespace
{
constexpr int headerHeight = 50;
constexpr int pinnedChipsHeight = 28;


// An item of a fixed size centred in its slot.
juce::Rectangle<int> centredIn (juce::Rectangle<int> slot, int w, int h)
{
    return { slot.getX() + (slot.getWidth() - w) / 2, slot.getY() + (slot.getHeight() - h) / 2, w, h };
}
} // namespace

juce::AudioProcessorEditor* quillo::ui::createBrowseEditor (QuilloMasterProcessor& processor)
{
    return new QuilloBrowseEditor (processor);
}

//==============================================================================
QuilloBrowseEditor::QuilloBrowseEditor (QuilloMasterProcessor& p) : juce::AudioProcessorEditor (p), processorRef (p)
{
    cleanDragCache();

    const QuilloLog::ScopedTiming total ("editor-ctor total");
    setWantsKeyboardFocus (true);

    queryService = std::make_unique<BrowseQueryService>();
    restoreBrowseTabs();
    QuilloLocalisation::installForWindow();

    setLookAndFeel (&lookAndFeel);
    startSettings = quillo::ui::EditorSettings::read (settings.loadObject());
    tooltipsEnabled = startSettings.tooltipsEnabled;
    if (tooltipsEnabled)
        tooltipWindow = std::make_unique<juce::TooltipWindow> (this, 700);

    setResizable (true, true);
    readWindowSettings();

    liveTyping = startSettings.searchLiveTyping;
    centerTab = startSettings.centerTab;
    galaxyViewMode = startSettings.galaxyViewMode;
    processorRef.getAuditionEngine().setLooping (startSettings.loopPlaybackEnabled);

    content = std::make_unique<ContentComp> (*this);
    addAndMakeVisible (*content);

    processorRef.onUpdateAvailable = [safe = juce::Component::SafePointer<QuilloBrowseEditor> (this), closed = closedFlag]
    {
        if (closed->load() || safe == nullptr)
            return;
        QuilloLog::write ("Update available: " + safe->processorRef.getAvailableUpdateVersion());
    };
    processorRef.startStartupUpdateCheckOnce();

    buildHeader();
    buildSidebar();
    buildCentre();
    buildInspector();
    buildDrawer();

    // In the content, so the footer is scaled with everything else.
    footer = std::make_unique<Panel>();
    content->addAndMakeVisible (*footer);
    scanCancelButton.setButtonText (TRANS ("Cancel"));
    content->addChildComponent (scanCancelButton);

    processorRef.setAutoFollowTarget (settings.getAutoFollowSource() == "midistack" ? QuilloMasterProcessor::AutoFollowTarget::MidiStack
                                                                                     : QuilloMasterProcessor::AutoFollowTarget::Browser);

    startTimer (20);
    const auto savedScale = settings.getValue ("uiScaleFactor", 1.0);
    applyScale ((float) juce::jlimit (0.5, 2.0, savedScale.isDouble() || savedScale.isInt() || savedScale.isInt64() ? (double) savedScale : 1.0));

    // The start-up continuation runs on a later turn of the message loop.
    juce::MessageManager::callAsync ([safe = juce::Component::SafePointer<QuilloBrowseEditor> (this), closed = closedFlag]
    {
        if (closed->load() || safe == nullptr)
            return;
    });
}

void QuilloBrowseEditor::cleanDragCache()
{
    quillo::ui::DragCache::removeStale (quillo::ui::DragCache::folder(), juce::Time::currentTimeMillis());
}

void QuilloBrowseEditor::restoreBrowseTabs()
{
    const auto activeValue = settings.getValue ("activeBrowseTab", 0);
    const int savedActive = activeValue.isInt() || activeValue.isInt64() || activeValue.isDouble() ? (int) juce::jlimit (-1.0e6, 1.0e6, (double) activeValue) : 0;
    // The smart collections as stored: what the processor loaded from the same settings.
    FlexibleCollectionManager smartCollections;
    smartCollections.loadFromConfiguration (settings.getFlexibleCollections());
    auto restored = quillo::ui::BrowseTabs::restore (settings.getBrowseTabs(), savedActive, &smartCollections);
    tabs = std::move (restored.tabs);
    activeTab = restored.activeIndex;
    tabsFromSaved = restored.fromSaved;
}

void QuilloBrowseEditor::readWindowSettings()
{
    const auto& s = startSettings;
    logicalW = savedLogicalW = s.windowW;
    logicalH = savedLogicalH = s.windowH;
    leftPanelWidth = s.leftPanelWidth;
    inspectorWidth = s.inspectorWidth;
    leftCollapsed = s.leftCollapsed;
    collectionsSplitPermille = s.collectionsSplitPermille;
    collectionsCollapsed = s.collectionsCollapsed;
    foldersCollapsed = s.foldersCollapsed;
    inspectorCollapsed = s.inspectorCollapsed;
    toolHeaderCollapsed = s.toolHeaderCollapsed;
    drawerCollapsed = s.drawerCollapsed;
    drawerTabOrder = s.drawerTabOrder;
    activeDrawerTab = s.drawerActiveTab;
    inspectorToggle.collapsed = inspectorCollapsed;
    inspectorToggle.chevron.setFlipped (inspectorCollapsed, false);
    toolHeaderToggle.collapsed = toolHeaderCollapsed;
    toolHeaderToggle.chevron.setFlipped (toolHeaderCollapsed, false);
}

void QuilloBrowseEditor::buildHeader()
{
    aboutButton = std::make_unique<IconPlateButton>();
    aboutButton->setTooltip (TRANS ("About Quillo"));
    content->addAndMakeVisible (*aboutButton);

    // The plate shows the tool program's face while it works with the library.
    mcpActivity = std::make_unique<quillo::ui::McpActivityIndicator>();
    mcpActivity->onFrame = [this] (quillo::ui::McpActivityState::State state, int frame) {
        aboutButton->activityState = (int) state;
        aboutButton->frame = frame;
        aboutButton->repaint();
    };
    mcpActivity->onActiveChanged = [this] (bool active) {
        aboutButton->setTooltip (active ? TRANS ("An AI is working with Quillo via MCP.") : TRANS ("About Quillo"));
    };
    mcpActivity->startTimer (250);

    scaleLabel.setText (TRANS ("UI Scale"), juce::dontSendNotification);
    scaleLabel.setFont (uiFont (11.0f));
    scaleLabel.setColour (juce::Label::textColourId, juce::Colour (0xff8a8a8a));
    scaleLabel.setJustificationType (juce::Justification::centredRight);
    content->addAndMakeVisible (scaleLabel);
    scaleBox.setName ("UI Scale");
    content->addAndMakeVisible (scaleBox);
    refreshScaleBox();
}

void QuilloBrowseEditor::buildSidebar()
{
    pinnedChips = std::make_unique<PlaceholderPanel> ("Pinned");
    pinnedChips->background = juce::Colour (0xff1a1a1a);
    content->addAndMakeVisible (*pinnedChips);

    foldersHeader = std::make_unique<SectionHeader>();
    foldersHeader->title = TRANS ("Folders");
    content->addAndMakeVisible (*foldersHeader);
    collectionsHeader = std::make_unique<SectionHeader>();
    collectionsHeader->title = TRANS ("Collections");
    content->addAndMakeVisible (*collectionsHeader);

    folderTree = std::make_unique<PlaceholderPanel> ("Folders");
    content->addAndMakeVisible (*folderTree);
    fileCountLabel = std::make_unique<CountUpLabel>();
    content->addAndMakeVisible (*fileCountLabel);
    collectionsList = std::make_unique<PlaceholderPanel> ("Collections");
    content->addAndMakeVisible (*collectionsList);

    folderHighlight = std::make_unique<SlidingSelectionHighlight>();
    content->addChildComponent (*folderHighlight);
    collectionHighlight = std::make_unique<SlidingSelectionHighlight>();
    content->addChildComponent (*collectionHighlight);

    sectionResizer = std::make_unique<SectionResizer>();
    content->addAndMakeVisible (*sectionResizer);
    sectionResizer->onDragStart = [this] { dragStartValue = collectionsSplitPermille; };
    sectionResizer->onDrag = [this] (int dy)
    {
        const auto flex = juce::jmax (1, folderTree->getHeight() + fileCountLabel->getHeight() + collectionsList->getHeight() - 24);
        const int logicalDy = Ui::roundHalfAway (dy / (double) uiScale);
        // Dragging down gives the folders more: the Collections share shrinks.
        collectionsSplitPermille = juce::jlimit (100, 900, dragStartValue - Ui::roundHalfAway (logicalDy * 1000.0 / flex));
        layoutContent();
    };
    sectionResizer->onDragEnd = [this] { settings.setValue ("browseCollectionsSplitPermille", collectionsSplitPermille); };

    leftResizer = makeWidthHandle (leftPanelWidth, 120, 2000, [this] { settings.setValue ("browseLeftPanelWidth", leftPanelWidth); });

    leftRail = std::make_unique<LeftCollapsedRail>();
    content->addChildComponent (*leftRail);
    leftRail->onClick = [this] { leftToggle.triggerClick(); };
    content->addAndMakeVisible (leftToggle);
    leftToggle.onClick = [this]
    {
        leftCollapsed = ! leftCollapsed;
        settings.setBrowseLeftCollapsed (leftCollapsed);
        layoutContent();
    };
}

void QuilloBrowseEditor::buildCentre()
{
    searchRow = std::make_unique<PlaceholderPanel> ("Search");
    content->addAndMakeVisible (*searchRow);
    for (auto& tab : tabs)
        createTabResources (*tab);
    fileTable = std::make_unique<PlaceholderPanel> ("Files");
    content->addAndMakeVisible (*fileTable);
    galaxyView = std::make_unique<PlaceholderPanel> ("Galaxy");
    content->addChildComponent (*galaxyView);
}

void QuilloBrowseEditor::buildInspector()
{
    inspector = std::make_unique<PlaceholderPanel> ("Inspector");
    content->addAndMakeVisible (*inspector);
    content->addAndMakeVisible (inspectorToggle);
    inspectorToggle.onClick = [this]
    {
        inspectorCollapsed = ! inspectorCollapsed;
        settings.setValue ("browseInspectorCollapsed", inspectorCollapsed);
        layoutContent();
    };
}

std::unique_ptr<QuilloBrowseEditor::VResizer> QuilloBrowseEditor::makeWidthHandle (int& width, int lo, int hi, std::function<void()> persist)
{
    // The drag is in window pixels: divided by the scale it moves the logical width.
    auto handle = std::make_unique<VResizer>();
    content->addAndMakeVisible (*handle);
    handle->onDragStart = [this, &width] { dragStartValue = width; };
    handle->onDrag = [this, &width, lo, hi] (int dx)
    {
        width = juce::jlimit (lo, hi, dragStartValue + Ui::roundHalfAway (dx / (double) uiScale));
        layoutContent();
    };
    handle->onDragEnd = std::move (persist);
    return handle;
}

void QuilloBrowseEditor::buildDrawer()
{
    rightResizer = makeWidthHandle (inspectorWidth, 160, 1200, [this] { settings.setBrowseInspectorWidth (inspectorWidth); });

    drawerTabs = std::make_unique<DrawerTabStrip>();
    content->addAndMakeVisible (*drawerTabs);
    drawerTabs->activeTab = [this] { return activeDrawerTab; };
    drawerTabs->tabOrder = [this] { return drawerTabOrder; };
    drawerTabs->selectTab = [this] (int tool)
    {
        activeDrawerTab = juce::jlimit (0, 9, tool);
        settings.setDrawerActiveTab (activeDrawerTab);
        layoutContent();
        drawerTabs->repaint();
    };
    drawerTabs->moveTab = [this] (int from, int to)
    {
        if (! juce::isPositiveAndBelow (from, 10) || ! juce::isPositiveAndBelow (to, 10) || from == to)
            return;
        const int moved = drawerTabOrder[(size_t) from];
        if (from < to)
            std::move (drawerTabOrder.begin() + from + 1, drawerTabOrder.begin() + to + 1, drawerTabOrder.begin() + from);
        else
            std::move_backward (drawerTabOrder.begin() + to, drawerTabOrder.begin() + from, drawerTabOrder.begin() + from + 1);
        drawerTabOrder[(size_t) to] = moved;
        juce::StringArray pieces;
        for (const int tool : drawerTabOrder)
            pieces.add (juce::String (tool));
        settings.setValue ("drawerTabOrder", pieces.joinIntoString (","));
        drawerTabs->repaint();
    };
    drawerTabs->toggleCollapsed = [this]
    {
        drawerCollapsed = ! drawerCollapsed;
        settings.setDrawerCollapsed (drawerCollapsed);
        layoutContent();
    };

    for (int tool = 0; tool < 10; ++tool)
    {
        if (tool == (int) quillo::ui::ToolHelpText::Tool::DrumMap)
        {
            auto panel = std::make_unique<DrumMapPanel> (processorRef, settings);
            drumMapPanel = panel.get();
            panel->onMappingCommitted = [this]
            {
                if (drawerTabs != nullptr)
                    drawerTabs->repaint();
            };
            panel->onEnableToggled = [this] (bool on) { applyDrumMapEnabled (on); };
            panel->onRequestSaveAs = [this] (juce::String initial, std::function<void (juce::String)> completion)
            { showDrumMapSaveAsInput (std::move (initial), std::move (completion)); };
            toolPanels[(size_t) tool] = std::move (panel);
        }
        else
            toolPanels[(size_t) tool] = std::make_unique<PlaceholderPanel> (DrawerTabStrip::toolName (tool));
        content->addChildComponent (*toolPanels[(size_t) tool]);
    }

    content->addAndMakeVisible (drawerToggle);
    drawerToggle.onClick = [this]
    {
        if (drawerTabs->toggleCollapsed)
            drawerTabs->toggleCollapsed();
    };
    content->addAndMakeVisible (toolHeaderToggle);
    toolHeaderToggle.onClick = [this]
    {
        toolHeaderCollapsed = ! toolHeaderCollapsed;
        settings.setValue ("browseToolHeaderCollapsed", toolHeaderCollapsed);
        layoutContent();
    };
}

void QuilloBrowseEditor::createTabResources (TabState& tab)
{
    BrowseQueryHost host;
    host.getDatabaseFile = [&p = processorRef] { return p.getDatabaseFile(); };
    host.libraryChangeCounter = [&p = processorRef]() -> std::uint32_t
    {
        auto* registry = p.getSessionRegistry();
        return registry != nullptr && registry->isMapped() ? (std::uint32_t) registry->libraryChangeCounter() : 0u;
    };
    tab.queryEngine = std::make_unique<BrowseQueryEngine> (queryService.get(), std::move (host), std::make_shared<QuilloDatabaseBrowseReader>(),
                                                           tab.cancel, std::make_shared<std::atomic<bool>> (false));
}

void QuilloBrowseEditor::persistBrowseTabs()
{
    std::vector<QuilloSettings::BrowseTabPersisted> saved;
    for (const auto& tab : tabs)
        saved.push_back (quillo::ui::BrowseTabs::toPersisted (*tab));
    settings.setBrowseTabs (saved);
    settings.setValue ("activeBrowseTab", activeTab);
}

juce::Component& QuilloBrowseEditor::getContent() const noexcept
{
    return *content;
}

juce::Component* QuilloBrowseEditor::findArea (const juce::String& name) const
{
    for (auto* c : { (juce::Component*) folderTree.get(), (juce::Component*) collectionsList.get(), (juce::Component*) inspector.get(),
                     (juce::Component*) fileTable.get(), (juce::Component*) galaxyView.get(), (juce::Component*) searchRow.get(),
                     (juce::Component*) pinnedChips.get() })
        if (c != nullptr && c->getName() == name)
            return c;
    for (const auto& panel : toolPanels)
        if (panel != nullptr && panel->getName() == name)
            return panel.get();
    return nullptr;
}

//==============================================================================
void QuilloBrowseEditor::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff1a1a1a));
}

bool QuilloBrowseEditor::keyPressed (const juce::KeyPress&)
{
    return false;
}

bool QuilloBrowseEditor::keyPressed (const juce::KeyPress&, juce::Component*)
{
    return false;
}

void QuilloBrowseEditor::timerCallback()
{
    if (receipt.expireIfDue() && footer != nullptr)
    {
        footer->rightText.clear();
        footer->rightTextFullWidth = false;
        footer->repaint();
    }

    // The first tick on screen takes the size the host gave the window.
    if (! firstShowChecked && isShowing() && getPeer() != nullptr)
    {
        firstShowChecked = true;
        reconcileLogicalSizeFromCurrentBounds ("first-show");
        if (! shownOnce)
            shownOnce = true;
    }

    if (drumMapPanel != nullptr)
    {
        if (drumMapPanel->previewPending && drumMapPanel->isShowing())
            drumMapPanel->refreshPreview();
        const auto changes = processorRef.drumMapChangeCounter.load();
        const bool held = juce::Desktop::getInstance().getMainMouseSource().isDragging()
                          && drumMapPanel->isParentOf (juce::Desktop::getInstance().getMainMouseSource().getComponentUnderMouse());
        if (changes != seenDrumMapChanges && ! held)
        {
            drumMapPanel->refreshFileList();
            drumMapPanel->pullFromProcessor();
            drumMapPanel->enabled = processorRef.getDrumMapConfig().enabled;
            drumMapPanel->enableToggle.setOn (drumMapPanel->enabled, false);
            drumMapPanel->repaint();
            if (drawerTabs != nullptr)
                drawerTabs->repaint();
            seenDrumMapChanges = changes;
        }
    }
}

void QuilloBrowseEditor::showDrumMapSaveAsInput (juce::String initialName, std::function<void (juce::String)> completion)
{
    auto overlay = std::make_unique<FileTextInputOverlay> (
        juce::translate ("Save Mapping As"), juce::translate ("Enter a name for the drum mapping."), initialName,
        juce::translate ("Save"),
        [] (const juce::String& text) { return text.trim().isEmpty() ? juce::translate ("Please enter a name.") : juce::String(); },
        false, juce::String());
    openFileTextInput (std::move (overlay), [completion = std::move (completion)] (FileTextInputOverlay& card, const juce::String& text)
    {
        card.exitModalState (1);
        if (completion)
            completion (text);
    });
}

void QuilloBrowseEditor::applyDrumMapEnabled (bool on)
{
    auto config = processorRef.getDrumMapConfig();
    config.enabled = on;
    processorRef.setDrumMapConfig (config);
    if (drumMapPanel != nullptr)
    {
        drumMapPanel->enabled = on;
        drumMapPanel->enableToggle.setOn (on, false);
        drumMapPanel->repaint();
    }
    if (drawerTabs != nullptr)
        drawerTabs->repaint();
    DrumMapPanel::dispatchEnableEvent (on);
}

juce::Component* QuilloBrowseEditor::topLevelForKeys() const
{
    auto* c = const_cast<QuilloBrowseEditor*> (this)->getTopLevelComponent();
    return c;
}

void QuilloBrowseEditor::parentHierarchyChanged()
{
    auto* top = topLevelForKeys();
    if (keyListenerTarget.get() != top)
    {
        if (auto* old = keyListenerTarget.get())
            old->removeKeyListener (this);
        keyListenerTarget = nullptr;
        if (top != this)
        {
            top->addKeyListener (this);
            keyListenerTarget = top;
        }
    }

    if (getPeer() != nullptr)
        refreshScaleBox();

    if (hostAttachHandled || getPeer() == nullptr)
        return;
    juce::MessageManager::callAsync ([safe = juce::Component::SafePointer<QuilloBrowseEditor> (this), closed = closedFlag]
    {
        if (closed->load() || safe == nullptr || safe->hostAttachHandled || safe->getPeer() == nullptr)
            return;
        safe->hostAttachHandled = true;
        for (const auto& display : juce::Desktop::getInstance().getDisplays().displays)
            QuilloLog::write ("Screen (logical pixels): " + quillo::ui::QuilloScreenInfo::formatDisplayLine (display));
        QuilloLog::write ("Browse window restore (hosted): keeping host bounds=" + safe->getBounds().toString() + " persisted="
                          + juce::String (safe->settings.getBrowseWindowW()) + "x" + juce::String (safe->settings.getBrowseWindowH()));
        safe->reconcileLogicalSizeFromCurrentBounds ("host-attach");
    });
}

//==============================================================================
void QuilloBrowseEditor::applyScale (float scale)
{
    const int index = Ui::scaleStepIndex (scale);
    const float step = Ui::kUiScaleSteps[(size_t) index];
    uiScale = step;
    content->setTransform (juce::AffineTransform::scale (step));

    // The window never sets a constrainer of its own: the framework's default one takes
    // the limits, installs itself and re-applies the bounds.
    setResizeLimits (Ui::scaledCeil (Ui::kMinLogicalW, step), Ui::scaledCeil (Ui::kMinLogicalH, step), Ui::kMaxWindowSize, Ui::kMaxWindowSize);
    setResizable (true, true);

    setSize (Ui::scaledCeil (logicalW, step), Ui::scaledCeil (logicalH, step));
    scaleBox.setSelectedId (index + 1, juce::dontSendNotification);

    const juce::Point<int> expected (Ui::scaledCeil (logicalW, step), Ui::scaledCeil (logicalH, step));
    juce::MessageManager::callAsync ([safe = juce::Component::SafePointer<QuilloBrowseEditor> (this), closed = closedFlag, expected]
    {
        if (closed->load() || safe == nullptr)
            return;
        if (safe->getWidth() < expected.x || safe->getHeight() < expected.y)
            QuilloLog::write ("UI scale: host kept the editor at " + juce::String (safe->getWidth()) + "x" + juce::String (safe->getHeight())
                              + " instead of " + juce::String (expected.x) + "x" + juce::String (expected.y)
                              + " -- content is clipped at this scale");
    });
}

bool QuilloBrowseEditor::scaleStepFits (float step) const
{
    const juce::Component* onDesktop = this;
    while (onDesktop != nullptr && ! onDesktop->isOnDesktop())
        onDesktop = onDesktop->getParentComponent();
    if (onDesktop == nullptr)
        return true;
    auto* peer = onDesktop->getPeer();
    if (peer == nullptr)
        return true;

    const auto& displays = juce::Desktop::getInstance().getDisplays().displays;
    if (displays.isEmpty())
        return true;
    const auto centre = peer->getBounds().getCentre();
    const juce::Displays::Display* chosen = nullptr;
    for (const auto& d : displays)
        if (d.totalArea.contains (centre))
        {
            chosen = &d;
            break;
        }
    if (chosen == nullptr)
    {
        auto best = std::numeric_limits<double>::max();
        for (const auto& d : displays)
            if (const auto distance = d.totalArea.getCentre().getDistanceFrom (centre); distance <= best)
            {
                best = distance;
                chosen = &d;
            }
    }

    juce::Point<int> frame;
    if (const auto border = peer->getFrameSizeIfPresent())
        frame = { border->getLeftAndRight(), border->getTopAndBottom() };
    const auto* top = getTopLevelComponent();
    const juce::Point<int> chrome (top->getWidth() - getWidth(), top->getHeight() - getHeight());
    return Ui::scaleStepFitsArea (step, chosen->userArea, frame, chrome);
}

void QuilloBrowseEditor::refreshScaleBox()
{
    scaleBox.clear (juce::dontSendNotification);
    const int current = Ui::scaleStepIndex (uiScale);
    for (int i = 0; i < (int) Ui::kUiScaleSteps.size(); ++i)
        if (i == current || scaleStepFits (Ui::kUiScaleSteps[(size_t) i]))
            scaleBox.addItem (juce::String (juce::roundToInt (Ui::kUiScaleSteps[(size_t) i] * 100.0f)) + "%", i + 1);
    scaleBox.setSelectedId (current + 1, juce::dontSendNotification);
}

juce::DocumentWindow* QuilloBrowseEditor::hostDocumentWindow() const
{
    return findParentComponentOfClass<juce::DocumentWindow>();
}

bool QuilloBrowseEditor::hostIsFullScreen() const
{
    auto* window = hostDocumentWindow();
    return window != nullptr && window->isFullScreen();
}

void QuilloBrowseEditor::resized()
{
    if (getPeer() != nullptr && getWidth() > 0 && getHeight() > 0)
    {
        const auto logical = Ui::logicalSizeFor (getWidth(), getHeight(), uiScale);
        logicalW = logical.x;
        logicalH = logical.y;
        if (! hostIsFullScreen())
        {
            savedLogicalW = logicalW;
            savedLogicalH = logicalH;
        }
    }

    if (! shownOnce)
    {
        QuilloLog::write ("Browse resized pre-show: bounds=" + getBounds().toString() + " logical=" + juce::String (logicalW) + "x"
                          + juce::String (logicalH) + " scale=" + juce::String (uiScale) + " peer=" + (getPeer() != nullptr ? "yes" : "no")
                          + " showing=" + (isShowing() ? "yes" : "no"));
        if (isShowing() && getPeer() != nullptr)
            shownOnce = true;
    }

    if (content != nullptr)
        content->setBounds (0, 0, logicalW, logicalH);
    // The host's resize corner stays above the content.
    if (resizableCorner != nullptr)
        resizableCorner->toFront (false);
    if (legacyImportOverlay != nullptr)
        legacyImportOverlay->setBounds (getLocalBounds());
    for (auto* overlay : { static_cast<juce::Component*> (messageOverlay.get()), static_cast<juce::Component*> (confirmOverlay.get()),
                           static_cast<juce::Component*> (fileTextInputOverlay.get()), static_cast<juce::Component*> (fileTypeOverlay.get()) })
        if (overlay != nullptr)
            overlay->setBounds (getLocalBounds());
}

void QuilloBrowseEditor::reconcileLogicalSizeFromCurrentBounds (const juce::String& reason)
{
    if (getPeer() == nullptr || getWidth() <= 0 || getHeight() <= 0)
        return;
    const auto logical = Ui::logicalSizeFor (getWidth(), getHeight(), uiScale);
    if (logical.x == logicalW && logical.y == logicalH && content != nullptr && content->getWidth() == logicalW
        && content->getHeight() == logicalH)
        return;
    QuilloLog::write ("Browse size reconcile (" + reason + "): bounds=" + getBounds().toString() + " logical " + juce::String (logicalW)
                      + "x" + juce::String (logicalH) + " -> " + juce::String (logical.x) + "x" + juce::String (logical.y));
    logicalW = logical.x;
    logicalH = logical.y;
    resized();
}

//==============================================================================
void QuilloBrowseEditor::layoutContent()
{
    if (content == nullptr || footer == nullptr || drawerTabs == nullptr)
        return; // still being built
    const int W = content->getWidth(), H = content->getHeight();

    const int headerH = juce::jmin (headerHeight, H);
    layoutHeader (W, headerH);

    const int footerH = juce::jmin (22, H - headerH);
    footer->setBounds (0, H - footerH, W, footerH);
    const int cancelW = juce::jmin (92, W - 16);
    scanCancelButton.setBounds (W - 8 - cancelW, H - footerH + 1, cancelW, juce::jmax (0, footerH - 2));
    const int reserved = scanCancelButton.isVisible() ? 100 : 0;
    if (footer->reservedRightWidth != reserved)
    {
        footer->reservedRightWidth = reserved;
        footer->repaint();
    }
    const int bodyH = juce::jmax (0, H - headerH - footerH);

    const auto columns = quillo::ui::EditorLayout::columns (W, leftPanelWidth, leftCollapsed, inspectorWidth, drawerCollapsed);
    const int left = juce::jmin (columns.left, W);

    layoutSidebar (left, headerH, bodyH);
    layoutMiddle (left, columns.mid, headerH, bodyH);
    layoutDrawer (left + columns.mid, columns.right, headerH, bodyH);
    layoutToggles (headerH);

    for (auto* c : { (juce::Component*) &leftToggle, (juce::Component*) &inspectorToggle, (juce::Component*) &toolHeaderToggle,
                     (juce::Component*) &drawerToggle, (juce::Component*) leftResizer.get(), (juce::Component*) sectionResizer.get(),
                     (juce::Component*) rightResizer.get() })
        c->toFront (false);
    if (legacyImportOverlay != nullptr)
    {
        legacyImportOverlay->setBounds (getLocalBounds());
        legacyImportOverlay->toFront (false);
    }
}

void QuilloBrowseEditor::layoutHeader (int W, int headerH)
{
    const juce::Rectangle<int> band (8, 16, juce::jmax (0, W - 16), juce::jmax (0, headerH - 18));
    int right = band.getRight();
    const auto slotRight = [&] (int slotW, int itemW, int itemH) -> juce::Rectangle<int>
    {
        const juce::Rectangle<int> slot (right - slotW, band.getY(), slotW, band.getHeight());
        right -= slotW;
        return centredIn (slot, itemW, itemH);
    };
    slotRight (30, 26, 26); // the settings button's slot
    right -= 8;
    scaleBox.setBounds (slotRight (80, 80, 24));
    right -= 4;
    const auto border = scaleLabel.getBorderSize();
    const int labelW = juce::jmax (54, (int) std::ceil (uiFont (11.0f).getStringWidthFloat (scaleLabel.getText())) + border.getLeftAndRight()) + 4;
    scaleLabel.setBounds (slotRight (labelW, labelW, 22));

    aboutButton->setBounds (centredIn ({ 8, 0, 36, headerH }, 36, 36));
}

void QuilloBrowseEditor::layoutSidebar (int left, int headerH, int bodyH)
{
    if (leftCollapsed)
    {
        leftRail->setBounds (0, headerH, 30, bodyH);
        leftRail->setVisible (true);
        leftToggle.setBounds (6, headerH, 18, 18);
        for (auto* c : { (juce::Component*) foldersHeader.get(), (juce::Component*) collectionsHeader.get(), (juce::Component*) pinnedChips.get(),
                         (juce::Component*) collectionsList.get(), (juce::Component*) sectionResizer.get(), (juce::Component*) folderTree.get(),
                         (juce::Component*) fileCountLabel.get(), (juce::Component*) leftResizer.get() })
            c->setVisible (false);
        updateLeftSelectionHighlights();
        return;
    }

    leftRail->setBounds ({});
    leftRail->setVisible (false);
    for (auto* c : { (juce::Component*) foldersHeader.get(), (juce::Component*) collectionsHeader.get(), (juce::Component*) pinnedChips.get() })
        c->setVisible (true);
    collectionsList->setVisible (! collectionsCollapsed);
    folderTree->setVisible (! foldersCollapsed);
    fileCountLabel->setVisible (! foldersCollapsed);

    const int chipsH = juce::jmin (pinnedChipsHeight, bodyH);
    const int chipsX = juce::jmin (24, left);
    pinnedChips->setBounds (chipsX, headerH, juce::jmax (0, left - chipsX), chipsH);
    leftToggle.setBounds ((chipsX - 18) / 2, headerH + (juce::jmin (38, chipsH) - 18) / 2, 18, 18);

    int top = headerH + chipsH;
    const int avail = bodyH - chipsH;
    const int bottom = top + avail;
    foldersHeader->reservedRightWidth = collectionsHeader->reservedRightWidth = 70;

    const auto placeFoldersBody = [&] (int y, int h)
    {
        const int strip = juce::jmin (24, juce::jmax (0, h));
        folderTree->setBounds (0, y, left, juce::jmax (0, h - strip));
        fileCountLabel->setBounds (8, y + juce::jmax (0, h - strip), juce::jmax (0, left - 16), strip);
    };

    if (collectionsCollapsed)
    {
        collectionsList->setBounds ({});
        sectionResizer->setBounds ({});
        sectionResizer->setVisible (false);
        foldersHeader->setBounds (0, top, left, 28);
        collectionsHeader->setBounds (0, juce::jmax (top + 28, bottom - 28), left, 28);
        placeFoldersBody (top + 28, juce::jmax (0, collectionsHeader->getY() - (top + 28)));
    }
    else if (foldersCollapsed)
    {
        sectionResizer->setBounds ({});
        sectionResizer->setVisible (false);
        folderTree->setBounds ({});
        fileCountLabel->setBounds ({});
        foldersHeader->setBounds (0, top, left, 28);
        collectionsHeader->setBounds (0, top + 28, left, 28);
        collectionsList->setBounds (0, top + 56, left, juce::jmax (0, bottom - (top + 56)));
    }
    else
    {
        const auto sections = quillo::ui::EditorLayout::openSections (avail, collectionsSplitPermille);
        foldersHeader->setBounds (0, top, left, 28);
        top += 28;
        placeFoldersBody (top, sections.foldersBody);
        top += sections.foldersBody;
        sectionResizer->setBounds (0, top, left, 6);
        sectionResizer->setVisible (true);
        top += 6;
        collectionsHeader->setBounds (0, top, left, 28);
        top += 28;
        collectionsList->setBounds (0, top, left, juce::jmax (0, bottom - top));
    }

    leftResizer->setVisible (true);
    leftResizer->setBounds (left - 3, headerH, 6, bodyH);
    updateLeftSelectionHighlights();
}

void QuilloBrowseEditor::layoutMiddle (int left, int mid, int headerH, int bodyH)
{
    const int inspectorH = inspectorCollapsed ? 30 : 186;
    inspector->setBounds (left, headerH, mid, juce::jmin (inspectorH, bodyH));
    inspector->setVisible (true);

    const int space = juce::jmax (0, bodyH - inspectorH);
    const bool galaxy = centerTab == 1;
    const int searchH = juce::jmin (space, galaxy ? 58 : 34);
    int y = headerH + inspectorH;
    searchRow->setBounds (left + 8, y + juce::jmin (4, searchH), juce::jmax (0, mid - 16), juce::jmax (0, juce::jmin (26, searchH - 8)));
    y += searchH;
    if (! galaxy)
        y += juce::jmin (26 + 26, juce::jmax (0, headerH + bodyH - y)); // browse tabs and the status row

    const juce::Rectangle<int> listArea (left, y, mid, juce::jmax (0, headerH + bodyH - y));
    fileTable->setBounds (listArea);
    fileTable->setVisible (! galaxy);
    galaxyView->setBounds (listArea);
    galaxyView->setVisible (galaxy);
}

void QuilloBrowseEditor::layoutDrawer (int x, int right, int headerH, int bodyH)
{
    if (drawerTabs->collapsed != drawerCollapsed)
    {
        drawerTabs->collapsed = drawerTabs->vertical = drawerCollapsed;
        drawerTabs->refreshHoverFromMouse();
        drawerTabs->repaint();
    }
    const int stripH = drawerCollapsed ? bodyH : (toolHeaderCollapsed ? 30 : 186);
    drawerTabs->setBounds (x, headerH, right, juce::jmin (stripH, bodyH));

    const auto strip = drawerTabs->getBounds();
    if (drawerCollapsed)
        drawerToggle.setBounds (strip.getX() + (strip.getWidth() - 18) / 2, strip.getY() + 2, 18, 18);
    else
        drawerToggle.setBounds (strip.getRight() - 26, strip.getY() + 6, 18, 18);
    drawerToggle.collapsed = drawerCollapsed;
    toolHeaderToggle.setVisible (! drawerCollapsed);
    toolHeaderToggle.setBounds (strip.getX() + 8, strip.getY() + 6, 18, 18);
    rightResizer->setVisible (! drawerCollapsed);
    rightResizer->setBounds (x - 3, headerH, 6, bodyH);

    for (int tool = 0; tool < 10; ++tool)
    {
        auto& panel = *toolPanels[(size_t) tool];
        if (drawerCollapsed)
        {
            panel.setBounds ({});
            panel.setVisible (false);
            continue;
        }
        panel.setBounds (x, headerH + strip.getHeight(), right, juce::jmax (0, bodyH - strip.getHeight()));
        panel.setVisible (tool == activeDrawerTab);
    }
}

void QuilloBrowseEditor::layoutToggles (int headerH)
{
    inspectorToggle.setBounds (inspector->getX() + 8, inspector->getY() + 6, 18, 18);
    if (leftCollapsed)
    {
        leftToggle.setTopLeftPosition (leftToggle.getX(), inspectorToggle.getY());
        const int start = leftToggle.getY() - headerH + leftToggle.getHeight() + 6;
        if (leftRail->contentStartY != start)
        {
            leftRail->contentStartY = start;
            leftRail->repaint();
        }
    }
    const auto tip = [] (bool collapsed, const char* expand, const char* collapse) { return TRANS (collapsed ? expand : collapse); };
    leftToggle.collapsed = leftCollapsed;
    leftToggle.setTooltip (tip (leftCollapsed, "Expand folders", "Collapse folders"));
    leftRail->setTooltip (leftToggle.getTooltip());
    inspectorToggle.setTooltip (tip (inspectorCollapsed, "Expand inspector", "Collapse inspector"));
    toolHeaderToggle.setTooltip (tip (toolHeaderCollapsed, "Expand tool tabs", "Collapse tool tabs"));
    drawerToggle.setTooltip (tip (drawerCollapsed, "Expand tools", "Collapse tools"));
    if (inspectorToggle.collapsed != inspectorCollapsed)
    {
        inspectorToggle.collapsed = inspectorCollapsed;
        inspectorToggle.chevron.setFlipped (inspectorCollapsed, true);
    }
    if (toolHeaderToggle.collapsed != toolHeaderCollapsed)
    {
        toolHeaderToggle.collapsed = toolHeaderCollapsed;
        toolHeaderToggle.chevron.setFlipped (toolHeaderCollapsed, true);
    }
}

void QuilloBrowseEditor::updateLeftButtons() {}

void QuilloBrowseEditor::updateLeftSelectionHighlights()
{
    // The lists are not built yet: nothing can be selected in them.
    folderHighlight->moveTo ({}, false);
    collectionHighlight->moveTo ({}, false);
}

//==============================================================================
QuilloBrowseEditor::~QuilloBrowseEditor()
{
    closedFlag->store (true);
    processorRef.onLoopRegionKeysMoved = nullptr;
    // Their modal callbacks arrive after this and find the flag set.
    messageOverlay.reset();
    confirmOverlay.reset();
    fileTextInputOverlay.reset();
    fileTypeOverlay.reset();
    const QuilloLog::ScopedTiming total ("editor-dtor total");

    processorRef.onCommitArmedAudition = nullptr;
    processorRef.setAutoFollowTarget (QuilloMasterProcessor::AutoFollowTarget::None);
    processorRef.onHostTransportStart = nullptr;
    if (auto* top = keyListenerTarget.get())
        top->removeKeyListener (this);
    keyListenerTarget = nullptr;

    persistBrowseTabs();

    legacyImportCancel->store (true);
    legacyImportPool.removeAllJobs (true, -1);
    const bool importOverlayExisted = legacyImportOverlay != nullptr;
    legacyImportOverlay.reset();
    if (importOverlayExisted && ! processorRef.reopenDatabaseAfterSwap (true))
        releaseMaintenanceIfStillHeld();
    processorRef.onUpdateAvailable = nullptr;

    QuilloLog::write ("S4a: cancelling " + juce::String ((int) tabs.size()) + " tab engines");
    for (auto& tab : tabs)
    {
        tab->cancel->store (true);
        if (tab->queryEngine != nullptr)
            tab->queryEngine->closeTab();
    }
    liveCancel->store (true);
    galaxyScopeCancel->store (true);
    stopPools();

    clearProcessorCallbacks();
    saveWindowGeometry();
    stopTimer();

    setLookAndFeel (nullptr);
}

void QuilloBrowseEditor::stopPools()
{
    if (queryService != nullptr)
    {
        const QuilloLog::ScopedTiming timing ("editor-dtor queryService shutdown");
        queryService->getQueryPool().removeAllJobs (true, 2000);
        queryService->getPagePool().removeAllJobs (true, -1);
    }
    {
        const QuilloLog::ScopedTiming timing ("editor-dtor galaxyScopePool join");
        galaxyScopePool.removeAllJobs (true, 2000);
    }
    countCancel->store (true);
    membershipCancel->store (true);
    folderCountCancel->store (true);
    {
        const QuilloLog::ScopedTiming timing ("editor-dtor folderCountPool join");
        folderCountPool.removeAllJobs (true, 2000);
    }
    {
        const QuilloLog::ScopedTiming timing ("editor-dtor galaxyLoadPool join");
        galaxyLoadPool.removeAllJobs (true, 2000);
    }
}

void QuilloBrowseEditor::clearProcessorCallbacks()
{
    processorRef.onControllerAction = nullptr;
    processorRef.onRemoteDefinitionChange = nullptr;
    processorRef.onRemoteShowBrowse = nullptr;
    processorRef.onStackColumnFill = nullptr;
    processorRef.onStackCellFlash = nullptr;
}

void QuilloBrowseEditor::releaseMaintenanceIfStillHeld()
{
    auto* registry = processorRef.getSessionRegistry();
    const auto& token = processorRef.getOwnerToken();
    if (registry == nullptr || ! registry->isMapped() || token.isEmpty())
        return;
    juce::String holder;
    {
        const SessionRegistry::ScopedRegistryLock lock (*registry);
        if (! lock.isEntered())
            return; // not known to be ours: nothing is released
        holder = SessionRegistry::readStr (registry->layout()->tail.maintenanceHolderToken).trim();
    }
    if (holder == token)
        registry->releaseMaintenance (token);
}

void QuilloBrowseEditor::saveWindowGeometry()
{
    if (! shownOnce)
    {
        QuilloLog::write ("Browse editor closed before ever showing; keeping persisted window layout");
        return;
    }
    int w = logicalW, h = logicalH;
    auto* peer = getPeer();
    auto position = peer != nullptr ? peer->getBounds().getTopLeft() : juce::Point<int> (-1, -1);
    if (hostIsFullScreen())
    {
        w = savedLogicalW;
        h = savedLogicalH;
        if (peer != nullptr)
            if (const auto normal = peer->getNonFullScreenBounds(); normal.getWidth() > 0 && normal.getHeight() > 0)
                position = normal.getTopLeft();
        QuilloLog::write ("Browse window persist: maximised at quit -> keeping last normal " + juce::String (w) + "x" + juce::String (h)
                          + " at " + juce::String (position.x) + ", " + juce::String (position.y));
    }
    settings.updateObject ([&] (juce::DynamicObject& object)
    {
        object.setProperty ("browseWindowW", juce::jlimit (Ui::kMinLogicalW, Ui::kMaxWindowSize, w));
        object.setProperty ("browseWindowH", juce::jlimit (Ui::kMinLogicalH, Ui::kMaxWindowSize, h));
        object.setProperty ("browseWindowX", position.x);
        object.setProperty ("browseWindowY", position.y);
    });
}

//==============================================================================
void QuilloBrowseEditor::showMessageOverlay (juce::String title, juce::String text)
{
    messageOverlay.reset();
    quillo::ui::presentModalOverlay (*this, messageOverlay, std::make_unique<MessageOverlay> (std::move (title), std::move (text)), closedFlag);
}

bool QuilloBrowseEditor::showConfirmation (const juce::String& name, const juce::String& title, const juce::String& message,
                                           const juce::String& confirmText, std::function<void()> action)
{
    if (confirmOverlay != nullptr)
        return false;
    auto& shown = quillo::ui::presentModalOverlay (*this, confirmOverlay,
                                                   std::make_unique<SmartCollectionDeleteOverlay> (name, title, message, confirmText), closedFlag);
    shown.onConfirm = [safe = juce::Component::SafePointer<QuilloBrowseEditor> (this), closed = closedFlag, action = std::move (action)] {
        if (closed->load() || safe == nullptr || ! action)
            return;
        action();
    };
    return true;
}

void QuilloBrowseEditor::showReceipt (const juce::String& text, bool wide)
{
    receipt.show (text, wide);
    if (footer == nullptr)
        return;
    footer->rightText = text;
    footer->rightTextFullWidth = wide;
    footer->repaint();
}

bool QuilloBrowseEditor::openFileTextInput (std::unique_ptr<FileTextInputOverlay> overlay,
                                            std::function<void (FileTextInputOverlay&, const juce::String&)> onSubmit)
{
    if (fileTextInputOverlay != nullptr || overlay == nullptr)
        return false;
    auto& shown = quillo::ui::presentModalOverlay (*this, fileTextInputOverlay, std::move (overlay), closedFlag);
    // Entering the modal state focused the card itself: typing belongs in the field.
    shown.textEditor.grabKeyboardFocus();
    shown.textEditor.selectAll();
    shown.onSubmit = [safe = juce::Component::SafePointer<QuilloBrowseEditor> (this),
                      card = juce::Component::SafePointer<FileTextInputOverlay> (&shown), closed = closedFlag,
                      handler = std::move (onSubmit)] (juce::String text) {
        if (closed->load() || safe == nullptr || card == nullptr || ! handler)
            return;
        handler (*card, text);
    };
    return true;
}

void QuilloBrowseEditor::showFileTypeOverlay (std::vector<FileContextItem> items, bool patchInPlace)
{
    if (fileTypeOverlay != nullptr || items.empty())
        return;
    FileTypeOverlay::TypeList files;
    for (const auto& item : items)
        files.emplace_back (item.dbId, item.classification);
    auto& shown = quillo::ui::presentModalOverlay (*this, fileTypeOverlay, std::make_unique<FileTypeOverlay> (std::move (files)), closedFlag);
    shown.onApply = [safe = juce::Component::SafePointer<QuilloBrowseEditor> (this),
                     card = juce::Component::SafePointer<FileTypeOverlay> (&shown), closed = closedFlag,
                     patchInPlace] (const FileTypeOverlay::TypeList& result) {
        if (closed->load() || safe == nullptr || card == nullptr || result.empty())
            return;
        safe->patchTypesInPlace = patchInPlace;
        safe->processorRef.getLibraryOperations().classification().updateFileTypes (
            result, [safe, closed, patchInPlace] (bool ok, juce::String error) {
                if (closed->load() || safe == nullptr)
                    return;
                if (patchInPlace)
                    safe->patchTypesInPlace = false;
                if (! ok && error.isNotEmpty())
                    safe->showMessageOverlay (juce::translate ("Set Type Failed"), error);
            });
    };
}
