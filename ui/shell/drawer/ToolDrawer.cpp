// The tool drawer: its tab strip wired to the drawer's state (selection, order, collapse,
// the transforms' on/off states and status texts), its panels and what their callbacks
// ask of the window, the reveal of a switched-on tool and the drawer's column of the layout.
#include "ui/shell/drawer/ToolDrawer.h"

#include "app/activity/QuilloActivity.h"
#include "app/settings/QuilloSettings.h"
#include "app/text/TypedName.h"
#include "core/grooves/GrooveBase.h"
#include "ui/analysis/AnalysisPanel.h"
#include "ui/chordfit/ChordFitPanel.h"
#include "ui/drummap/DrumMapPanel.h"
#include "ui/fileops/FileTextInputOverlay.h"
#include "ui/groove/GroovePanel.h"
#include "ui/hooks/HooksPanel.h"
#include "ui/inspector/SelectedFileModel.h"
#include "ui/keyshift/KeyShiftBadge.h"
#include "ui/keyshift/KeyShiftPanel.h"
#include "ui/midistack/MidiStackGridComponent.h"
#include "ui/notes/LoopRegionStore.h"
#include "ui/rhythm/RhythmTransformPanel.h"
#include "ui/session/AuditionPort.h"
#include "ui/session/FileSelection.h"
#include "ui/session/GridPort.h"
#include "ui/session/ToolSettingsPort.h"
#include "ui/shell/drawer/DrawerTabStrip.h"
#include "ui/shell/drawer/GroovePresetMenu.h"
#include "ui/shell/drawer/MidiStackEditorActions.h"
#include "ui/shell/audition/WindowTransform.h"
#include "ui/session/AuditionCommands.h"
#include "ui/session/BrowseCommands.h"
#include "ui/session/CardCommands.h"
#include "ui/session/DetailRollCommands.h"
#include "ui/session/DrawerCommands.h"
#include "ui/session/SidebarCommands.h"
#include "ui/session/WindowCommands.h"
#include "ui/session/WindowContext.h"
#include "ui/session/WindowEvents.h"
#include "ui/session/WindowModel.h"
#include "ui/sidebar/SectionHeader.h"
#include "ui/split/SplitPanel.h"
#include "ui/toolkit/ToolHelpText.h"
#include "ui/toolkit/ToolText.h"
#include "ui/variations/VariationsPanel.h"
#include "core/rename/RenameSettingsJson.h"
#include "library/rename/RenameInputs.h"

namespace quillo::ui
{
namespace
{
using Tool = ToolHelpText::Tool;

// Tool numbers from left to right, the text kept under "drawerTabOrder": an order that begins 2,
// 0, 1 gives "2,0,1,...".
juce::String drawerOrderText (const DrawerTabOrder& order)
{
    juce::StringArray pieces;
    for (const int tool : order)
        pieces.add (juce::String (tool));
    return pieces.joinIntoString (",");
}

// An outside change waits while the user drags inside the panel.
bool isMouseDownOn (const juce::Component* panel)
{
    // isDragging is true as long as a button is held, even before the mouse moves, so a plain
    // press on the panel counts too. No panel, or no component under the mouse, gives false.
    const auto mouse = juce::Desktop::getInstance().getMainMouseSource();
    const auto* under = mouse.getComponentUnderMouse();
    return panel != nullptr && under != nullptr && mouse.isDragging() && (under == panel || panel->isParentOf (under));
}
} // namespace

// Takes over references and the stored state; the strip, the panels and the grid come with build.
// Several command handlers registered here use midiStack, autoSplit or batchRename without a test,
// so build has to run before such a command is performed.
ToolDrawer::ToolDrawer (WindowContext& c, FileSelection& selected, juce::Component& shown, Stored stored, Window w)
    : context (c),
      selection (selected),
      content (shown),
      settings (c.settings),
      patternCache (c.patterns),
      events (c.events),
      window (std::move (w)),
      activeTab (stored.activeTab),
      order (stored.order),
      collapsed (stored.collapsed),
      toolHeaderCollapsed (stored.toolHeaderCollapsed)
{
    // updateToggles compares against this copy, so setting it now keeps its first call from
    // flipping the chevron a second time.
    toolHeaderToggle.collapsed = toolHeaderCollapsed;
    toolHeaderToggle.chevron.setFlipped (toolHeaderCollapsed, false);
    handleCommands();
}

ToolDrawer::~ToolDrawer() = default;

// The handlers capture this, so what handle returns is kept in a member of the drawer. Most of
// them forward to the same methods the panels' callbacks use, so a command and a click have the
// same effect.
void ToolDrawer::handleCommands()
{
    auto& c = context.commands;
    commandHandlers.push_back (c.handle<command::UseAsChordFitReference> ([this] (const auto& v)
    {
        if (chordFitPanel != nullptr)
            chordFitPanel->loadReference (v.path, true);
    }));
    commandHandlers.push_back (c.handle<command::OpenBatchRename> ([this] (const auto& v) { batchRename->showBatchRenameDialog (v.items); }));
    commandHandlers.push_back (c.handle<command::OpenBatchRenameWithInputs> ([this] (const auto& v)
    {
        // Refused before the inputs are touched: on false the sender still holds them, on true
        // they have been moved out of the command.
        if (! batchRename->canOpenBatchRenameDialog())
            return false;
        const auto state = QuilloRename::withFileInfoWithoutOldName (settings.getBatchRename());
        // Two calls in one: openBatchRenameDialog returns a function, and the inputs go to that
        // function.
        batchRename->openBatchRenameDialog (v.count, state) (std::move (*v.inputs));
        return true;
    }));
    commandHandlers.push_back (c.handle<command::OpenBatchRenameForFolder> ([this] (const auto& v)
    { batchRename->showBatchRenameDialogForFolder (v.path); }));
    commandHandlers.push_back (c.handle<command::SendRandomSet> ([this] (const auto&) { midiStack->getActions().sendRandomSetToStack(); }));
    commandHandlers.push_back (c.handle<command::AutoSplit> ([this] (const auto& v) { autoSplit->autoSplitToStack (v.fileId); }));
    commandHandlers.push_back (c.handle<command::SetKeyShiftEnabled> ([this] (const auto& v) { setKeyShiftEnabled (v.on); }));
    commandHandlers.push_back (c.handle<command::SetChordFitEnabled> ([this] (const auto& v) { setChordFitEnabled (v.on); }));
    commandHandlers.push_back (c.handle<command::OpenCellInTool> ([this] (const auto& v) { openCellInTool (v.cell, v.tool); }));
    commandHandlers.push_back (c.handle<command::SetGrooveEnabled> ([this] (const auto& v) { setGrooveEnabled (v.on); }));
    commandHandlers.push_back (c.handle<command::SetDrumMapEnabled> ([this] (const auto& v) { applyDrumMapEnabled (v.on); }));
    commandHandlers.push_back (c.handle<command::RevealToolTab> ([this] (const auto& v) { revealToolTab (v.tool); }));
    commandHandlers.push_back (c.handle<command::OpenMidiStack> ([this] (const auto&)
    {
        // openTool changes the state alone, so the new layout and the strip's repaint are asked
        // for here.
        openTool ((int) Tool::MidiStack);
        layoutContent();
        repaintTabs();
    }));
    commandHandlers.push_back (c.handle<command::ReapplyToolLoops> ([this] (const auto&) { reapplyToolLoops(); }));
    commandHandlers.push_back (c.handle<command::DrawerPatternsReady> ([this] (const auto&) { patternsReady(); }));
}

// The order matters. The grid controller comes first because its view is one of the panels. The
// toggles come after the strip because JUCE puts later children on top and they lie within the
// strip's bounds; added earlier, they would be covered by it.
void ToolDrawer::build()
{
    buildMidiStack();
    buildGridPanels();
    midiStack->wire();
    buildToggles();
    buildFileTools();
}

void ToolDrawer::buildMidiStack()
{
    midiStack = std::make_unique<GridController> (context, selection, patternCache);
    midiStack->followPoll (events);
}

// Null until build has made the controller, which keeps ownership of the view.
MidiStackGridComponent* ToolDrawer::getMidiStackGrid() const noexcept
{
    return midiStack != nullptr ? &midiStack->getView() : nullptr;
}

// The callbacks look up the grid and the split panel when they run, not here, so a null one is met
// by a test at that moment.
void ToolDrawer::buildFileTools()
{
    AutoSplitActions::Window split;
    split.refreshGridAfterSetChange = [this] { midiStack->getActions().refreshMidiStackAfterSetChange(); };
    split.grid = [this] { return getMidiStackGrid(); };
    split.stopSplitAudition = [this]
    {
        if (splitPanel != nullptr)
            splitPanel->stopAudition();
    };
    autoSplit = std::make_unique<AutoSplitActions> (context, std::move (split));
    batchRename = std::make_unique<BatchRenameHost> (context);
}

juce::int64 ToolDrawer::selectedId() const { return selection.fileId(); }

// Compares full paths because a panel may still show an earlier selection or a grid cell's file.
// The drum map, groove and analysis panels pass the result on as the piano roll's isLibraryFile.
bool ToolDrawer::isSelectedFile (const juce::File& file) const
{
    return selectedFile != nullptr && selectedId() != 0 && selectedFile->selectedFilePath.isNotEmpty()
           && selectedFile->selectedFilePath == file.getFullPathName();
}

// Asks for a new layout through the event instead of calling layout, whose position and sizes are
// arguments the drawer does not keep.
void ToolDrawer::layoutContent() { context.events.layoutChanged.raise (LayoutChange {}); }

void ToolDrawer::refreshGrid()
{
    if (midiStack != nullptr)
        midiStack->getView().refresh();
}

// Common way from the panels to the piano roll. No chain and an empty chain are different things:
// the drum map passes an empty TransformChain for its original side, while several other panels
// pass nullopt.
void ToolDrawer::openDetail (const NotePattern& pattern, const juce::File& file, const juce::String& name, bool isLibraryFile, ThumbLoopAccessor loop,
                             bool patternIncludesStoredShift, std::optional<TransformChain> chain)
{
    context.commands.perform (command::OpenDetailRoll { pattern, file, name, isLibraryFile, std::move (loop), std::nullopt,
                                                        patternIncludesStoredShift, std::move (chain) });
}

// The MidiStack view belongs to the grid controller, so it is reached through gridPanel and its
// slot in panels stays empty. The index is not checked: tool has to be 0 to 9.
juce::Component* ToolDrawer::panelFor (int tool) const
{
    return tool == (int) Tool::MidiStack ? gridPanel : panels[(size_t) tool].get();
}

void ToolDrawer::buildGridPanels()
{
    // The strip is wired before the panels exist, which works because its callbacks read the
    // panels when they are called.
    tabs = std::make_unique<DrawerTabStrip>();
    content.addAndMakeVisible (*tabs);
    wireTabs();

    gridPanel = &midiStack->getView();
    // All panels are built before the first wire call below, since those methods dereference the
    // typed pointers that buildPanel fills.
    for (int tool = 0; tool < 10; ++tool)
    {
        if (tool != (int) Tool::MidiStack)
            buildPanel (tool);
        panelFor (tool)->setName (ToolText::panelName (tool));
        // Added hidden; layout shows the active panel and no other.
        content.addChildComponent (*panelFor (tool));
    }
    wireSplit();
    wireVariations();
    wireDrumMap();
    wireGroove();
    wireAnalysis();
    wireHooks();
    // Subscribed after the panels are built, because the handlers use them without a null test.
    followToolSettingChanges();
    tellPanelsActiveTab();
}

void ToolDrawer::buildPanel (int tool)
{
    // The slot owns the panel, and a typed raw pointer to the same object is taken before the move
    // for the calls made from this class. Replacing a panel in its slot would need its typed
    // pointer replaced as well.
    auto& slot = panels[(size_t) tool];
    switch ((Tool) tool)
    {
        case Tool::Split:
        {
            auto panel = std::make_unique<SplitPanel> (context.audition, context.grid, context.tools, context.output, settings, context.workers, context.lifetime);
            splitPanel = panel.get();
            panel->followPoll (events);
            auto header = std::make_unique<SectionHeader>();
            header->title = TRANS ("Original MIDI File");
            // h is a plain pointer because the unique_ptr is moved into the panel right after. The
            // header owns this callback, so h is alive whenever it runs.
            header->onClick = [this, h = header.get()]
            {
                // The panel's model flips first and the header then reads the state back from it,
                // so the two cannot drift apart.
                splitPanel->toggleOriginalCollapsed();
                h->setCollapsed (splitPanel->getModel().isOriginalCollapsed(), true);
            };
            panel->setOriginalHeader (std::move (header));
            slot = std::move (panel);
            return;
        }
        case Tool::Variations:
        {
            auto panel = std::make_unique<VariationsPanel> (context.audition, context.grid, context.library, settings, context.workers, context.lifetime);
            variationsPanel = panel.get();
            panel->followPoll (events);
            slot = std::move (panel);
            return;
        }
        case Tool::ChordFit:
        {
            auto panel = std::make_unique<ChordFitPanel> (context.tools, context.audition, context.library, settings, patternCache);
            chordFitPanel = panel.get();
            panel->followPoll (events);
            // Chord fit has a re-audition command of its own; the other tools use
            // ReAuditionAfterToolChange. The strip is repainted because its status text is read
            // from the settings that just changed.
            panel->onChanged = [this] { context.commands.perform (command::ReAuditionAfterChordFitChange {});
                repaintTabs();
                context.events.toolSwitchesChanged.raise (ToolSwitchChange {});
            };
            // The panel's switch takes the same way as the command and the split panel's pill, so
            // settings, panel, strip and listeners are brought in line by one method.
            panel->onEnabledChanged = [this] (bool on) { setChordFitEnabled (on); };
            panel->onOpenDetail = [this] (const NotePattern& pattern, const juce::File& file, const juce::String& name,
                                          const ThumbLoopAccessor& loop) { openDetail (pattern, file, name, false, loop, false, std::nullopt); };
            slot = std::move (panel);
            return;
        }
        case Tool::KeyShift:
        {
            auto panel = std::make_unique<KeyShiftPanel> (context.tools);
            keyShiftPanel = panel.get();
            panel->onChanged = [this] { context.commands.perform (command::ReAuditionAfterToolChange {});
                repaintTabs();
                context.events.toolSwitchesChanged.raise (ToolSwitchChange {});
            };
            panel->onEnabledChanged = [this] (bool on) { setKeyShiftEnabled (on); };
            slot = std::move (panel);
            return;
        }
        case Tool::DrumMap:
        {
            auto panel = std::make_unique<DrumMapPanel> (context.tools, context.output, context.audition, settings, context.lifetime);
            drumMapPanel = panel.get();
            panel->followPoll (events);
            slot = std::move (panel);
            return;
        }
        case Tool::RhythmTransform:
        {
            auto panel = std::make_unique<QuilloRhythmTransformPanel> (context.audition, context.output, context.grid, context.library,
                                                                        context.workers, context.lifetime);
            rhythmPanel = panel.get();
            panel->setPianoRollOpener ([this] (const NotePattern& pattern, const juce::File& file, const juce::String& title)
            { openDetail (pattern, file, title, false, {}, false, std::nullopt); });
            slot = std::move (panel);
            return;
        }
        case Tool::Groove:
        {
            auto panel = std::make_unique<QuilloGroovePanel> (context.tools, context.audition, context.library);
            groovePanel = panel.get();
            // The menu asks for the panel through a function and gets the lifetime flag, so that
            // an answer that comes late can test both.
            presetMenu = std::make_unique<GroovePresetMenu> (
                GroovePresetMenu::Owner { context.tools, context.editor, [this] { return groovePanel; }, context.lifetime });
            panel->onPresetsClicked = [this] { presetMenu->show(); };
            slot = std::move (panel);
            return;
        }
        case Tool::Analysis:
        {
            auto panel = std::make_unique<QuilloAnalysisPanel> (context.audition, context.library, settings, patternCache, context.workers, context.lifetime);
            analysisPanel = panel.get();
            slot = std::move (panel);
            return;
        }
        case Tool::Hooks:
        {
            auto panel = std::make_unique<QuilloHooksPanel> (context.audition, settings, context.workers, context.lifetime);
            hooksPanel = panel.get();
            slot = std::move (panel);
            return;
        }
        // buildGridPanels skips this tool; the case completes the switch over the enum.
        case Tool::MidiStack:
            return;
    }
}

void ToolDrawer::buildToggles()
{
    content.addAndMakeVisible (drawerToggle);
    // Runs the strip's own handler, so the button and the strip share one way of collapsing,
    // including the saved setting.
    drawerToggle.onClick = [this]
    {
        if (tabs->onToggleCollapsed)
            tabs->onToggleCollapsed();
    };
    content.addAndMakeVisible (toolHeaderToggle);
    // Flips and saves the state but leaves the button's chevron alone; updateToggles notices the
    // difference and turns it.
    toolHeaderToggle.onClick = [this]
    {
        toolHeaderCollapsed = ! toolHeaderCollapsed;
        settings.setValue ("browseToolHeaderCollapsed", toolHeaderCollapsed);
        layoutContent();
    };
}

void ToolDrawer::wireTabs()
{
    auto& strip = *tabs;
    strip.setCollapsed (collapsed);
    // The strip keeps no copy of the selection or the order: it asks the drawer for them, and a
    // repaint is enough to show a change.
    strip.getActiveTool = [this] { return activeTab; };
    strip.getOrder = [this] { return order; };
    strip.onSelect = [this] (int tool)
    {
        // Clamped because the number later indexes panels: 12 would select tool 9. The value is
        // stored before the panels are told and the layout is requested, as both read activeTab.
        activeTab = juce::jlimit (0, 9, tool);
        settings.setDrawerActiveTab (activeTab);
        tellPanelsActiveTab();
        // Called whenever the ChordFit tab is selected through the strip; whether this is the
        // first activation is left to the panel.
        if (activeTab == (int) Tool::ChordFit && chordFitPanel != nullptr)
            chordFitPanel->restoreOnFirstActivation();
        layoutContent();
        tabs->repaint();
    };
    strip.onReorder = [this] (int from, int to)
    {
        // Positions in the strip, not tool numbers. Both are clamped so that the moves below stay
        // inside the array.
        from = juce::jlimit (0, 9, from);
        to = juce::jlimit (0, 9, to);
        if (from == to)
            return;
        const int moved = order[(size_t) from];
        // Moves the entries between the two positions by one and drops the saved one into the gap.
        // In 0,1,2,3,4 a move from 1 to 3 shifts 2 and 3 left and gives 0,2,3,1,4; from 3 to 1 it
        // shifts 1 and 2 right and gives 0,3,1,2,4. The second direction needs move_backward
        // because the ranges overlap, and a forward move would overwrite entries before they were
        // read.
        if (from < to)
            std::move (order.begin() + from + 1, order.begin() + to + 1, order.begin() + from);
        else
            std::move_backward (order.begin() + to, order.begin() + from, order.begin() + from + 1);
        order[(size_t) to] = moved;
        settings.setValue ("drawerTabOrder", drawerOrderText (order));
        tabs->repaint();
    };
    strip.onToggleCollapsed = [this]
    {
        // The strip gets the new state before the layout is requested; layout sets it again, which
        // also covers changes made by openTool.
        collapsed = ! collapsed;
        settings.setDrawerCollapsed (collapsed);
        tabs->setCollapsed (collapsed);
        layoutContent();
    };

    // Read from the tool settings each time the strip asks, so a switch changed elsewhere shows
    // after repaintTabs without a copy to update.
    strip.keyShiftEnabled = [this] { return context.tools.getKeyShiftConfig().enabled; };
    strip.chordFitEnabled = [this] { return context.tools.getChordFitConfig().enabled; };
    strip.drumMapEnabled = [this] { return context.tools.getDrumMapConfig().enabled; };
    strip.grooveEnabled = [this] { return context.tools.getGrooveConfig().enabled; };
    strip.keyShiftStatus = [this] { return keyShiftBadgeText (context.tools.getKeyShiftConfig(), false); };
    strip.chordFitStatus = [this] { return chordFitStatus(); };
    strip.drumMapStatus = [this]
    {
        // No text while the mapping is off or has no name.
        if (drumMapPanel == nullptr || ! drumMapPanel->model().isEnabled() || drumMapPanel->model().getMappingName().isEmpty())
            return juce::String();
        // A mapping name need not be an absolute path, which the plain File constructor expects.
        // "kit.json" shows as "kit".
        return juce::File::createFileWithoutCheckingPath (drumMapPanel->model().getMappingName()).getFileNameWithoutExtension();
    };
    strip.grooveStatus = [this]
    {
        const auto groove = context.tools.getGrooveConfig();
        if (! groove.enabled)
            return juce::String();
        // Swing wins over the base: a swing of 12 shows "Swing 12%", while 0 falls through to the
        // base's label.
        if (groove.swing >= 1)
            return TRANS ("Swing {amount}%").replace ("{amount}", juce::String (groove.swing));
        return GrooveBaseInfo::label (groove.base);
    };
}

// Joins two independent parts, the mapping mode and the reference's name. With "Near" and
// "chords.mid" the text is "Near - chords"; switched off it is "chords", without a reference it is
// "Near", and with neither it is empty.
juce::String ToolDrawer::chordFitStatus() const
{
    juce::String mode;
    if (chordFitPanel != nullptr && chordFitPanel->getModel().isEnabled())
    {
        const auto& mapping = chordFitPanel->getModel().getMappingMode();
        // A mode other than "scale" and "root" shows as Near.
        mode = TRANS (mapping == "scale" ? "Scale" : mapping == "root" ? "Root" : "Near");
    }
    const auto reference = context.tools.getChordFitConfig().referenceFile;
    const auto name = reference.isNotEmpty() ? juce::File::createFileWithoutCheckingPath (reference).getFileNameWithoutExtension()
                                             : juce::String();
    if (mode.isNotEmpty() && name.isNotEmpty())
        return mode + " - " + name;
    return name.isNotEmpty() ? name : mode;
}

// Sets and saves the state without clamping, so tool has to be 0 to 9. Both callers follow with
// layoutContent and repaintTabs.
void ToolDrawer::openTool (int tool)
{
    activeTab = tool;
    settings.setDrawerActiveTab (tool);
    collapsed = false;
    settings.setDrawerCollapsed (false);
}

void ToolDrawer::revealToolTab (int tool)
{
    if (tabs == nullptr || ! tabs->onSelect)
        return;
    // Applies to an open drawer that shows the grid: one muted or soloed row is enough to keep it
    // there. A collapsed drawer hides the grid anyway, so the tool is revealed without this test.
    if (! collapsed && activeTab == (int) Tool::MidiStack)
    {
        const auto grid = context.grid.getMidiStackGridSnapshot();
        for (const auto& row : grid.rows)
            if (row.muted || row.soloed)
                return; // the grid stays in view
    }
    // Opened before onSelect, because that handler requests the layout, and the layout has to find
    // the drawer open.
    if (collapsed)
    {
        collapsed = false;
        settings.setDrawerCollapsed (false);
        tabs->setCollapsed (false);
    }
    // Through the strip's handler, which also clamps and saves the tab and tells the panels.
    tabs->onSelect (tool);
}

// At most one of the three gets true. It has to run after each change made through the strip, so
// that the panel being left hears about it too.
void ToolDrawer::tellPanelsActiveTab()
{
    if (analysisPanel != nullptr)
        analysisPanel->setActiveTab (activeTab == (int) Tool::Analysis);
    if (hooksPanel != nullptr)
        hooksPanel->setActiveTool (activeTab == (int) Tool::Hooks);
    if (rhythmPanel != nullptr)
        rhythmPanel->setActive (activeTab == (int) Tool::RhythmTransform);
}

void ToolDrawer::repaintTabs()
{
    if (tabs != nullptr)
        tabs->repaint();
}

// right is passed on as a width, for the strip as well as for the panels; x and headerH give the
// top left corner. Needs the strip and the panels from build.
void ToolDrawer::layout (int x, int right, int headerH, int bodyH)
{
    tabs->setCollapsed (collapsed);
    // Collapsed, the strip takes the whole column. Open, it is 30 or 186 high, cut to the body:
    // with a body of 600 and the full strip 414 remain for the panel, with a body of 100 the strip
    // gets 100 and the panel 0.
    const int stripH = collapsed ? bodyH : (toolHeaderCollapsed ? 30 : 186);
    tabs->setBounds (x, headerH, right, juce::jmin (stripH, bodyH));

    const auto strip = tabs->getBounds();
    // Collapsed, the 18 pixel button is centred: a strip 28 wide leaves 5 on either side. Open, it
    // ends 8 pixels before the right edge, mirroring the header toggle's 8 pixels on the left.
    if (collapsed)
        drawerToggle.setBounds (strip.getX() + (strip.getWidth() - 18) / 2, strip.getY() + 2, 18, 18);
    else
        drawerToggle.setBounds (strip.getRight() - 26, strip.getY() + 6, 18, 18);
    drawerToggle.collapsed = collapsed;
    // A collapsed drawer has no tool header to fold, so its toggle is hidden.
    toolHeaderToggle.setVisible (! collapsed);
    toolHeaderToggle.setBounds (strip.getX() + 8, strip.getY() + 6, 18, 18);

    // Collapsed, every panel is hidden and gets empty bounds. Open, all ten get the same area
    // below the strip and the active one alone is visible.
    for (int tool = 0; tool < 10; ++tool)
    {
        auto& panel = *panelFor (tool);
        if (collapsed)
        {
            panel.setBounds ({});
            panel.setVisible (false);
            continue;
        }
        panel.setBounds (x, headerH + strip.getHeight(), right, juce::jmax (0, bodyH - strip.getHeight()));
        panel.setVisible (tool == activeTab);
    }
}

void ToolDrawer::updateToggles()
{
    // NEEDS_TRANS marks the literals for the translation tools and leaves them unchanged; the
    // lookup happens in TRANS, here with a variable, where such tools would not find the text.
    const auto tip = [] (bool on, const char* expand, const char* collapse) { return TRANS (on ? expand : collapse); };
    toolHeaderToggle.setTooltip (tip (toolHeaderCollapsed, NEEDS_TRANS ("Expand tool tabs"), NEEDS_TRANS ("Collapse tool tabs")));
    drawerToggle.setTooltip (tip (collapsed, NEEDS_TRANS ("Expand tools"), NEEDS_TRANS ("Collapse tools")));
    // The chevron is turned when the state differs from the button's copy, so repeated calls do
    // not flip it again.
    if (toolHeaderToggle.collapsed != toolHeaderCollapsed)
    {
        toolHeaderToggle.collapsed = toolHeaderCollapsed;
        toolHeaderToggle.chevron.setFlipped (toolHeaderCollapsed, true);
    }
}

//==== The panels' callbacks =======================================================
void ToolDrawer::selectedLoopChanged (double start, double end) { selectedFile->loopChanged (selectedId(), start, end); }
// Like selectedLoopChanged it uses selectedFile without a test, so joinSelectedFile must have run
// before a panel reports a loop.
void ToolDrawer::selectedLoopReset() { selectedFile->loopReset (selectedId()); }

void ToolDrawer::wireSplit()
{
    auto& hooks = splitPanel->callbacks();
    hooks.onStackChanged = [this] { refreshGrid(); };
    // A loop edit belongs to the file the panel shows, which may still be an earlier selection.
    const auto shownOtherFile = [this]() -> juce::String
    {
        // Gives the shown file's path if it is not the selected one, else an empty string. A panel
        // without a found record also gives the empty string, so its edit goes to the selection.
        const auto& record = splitPanel->getModel().file();
        const auto path = record.found ? record.filePath : juce::String();
        return path.isNotEmpty() && path != selectedFile->selectedFilePath ? path : juce::String();
    };
    hooks.onLoopChanged = [this, shownOtherFile] (double start, double end)
    {
        // Asked at the time of the edit, not when wiring, because both the shown file and the
        // selection change in between. For another file the path identifies it and the id stays 0.
        const auto other = shownOtherFile();
        if (other.isNotEmpty())
            context.commands.perform (command::LoopChangedForFile { 0, other, start, end });
        else
            selectedLoopChanged (start, end);
    };
    hooks.onLoopReset = [this, shownOtherFile]
    {
        const auto other = shownOtherFile();
        if (other.isNotEmpty())
            context.commands.perform (command::LoopResetForFile { 0, other });
        else
            selectedLoopReset();
    };
    hooks.onOpenPianoRoll = [this] (const NotePattern& pattern, const juce::File& file, const juce::String& name, ThumbLoopAccessor loop,
                                    std::optional<TransformChain> chain)
    { openDetail (pattern, file, name, false, std::move (loop), false, std::move (chain)); };
    hooks.onTransformToggled = [this] (SplitTransformPill::Transform transform, bool on)
    {
        // The three transforms go through the same setters as the commands and the panels' own
        // switches, so the pill does not need to update anything else. Other values are ignored.
        switch (transform)
        {
            case SplitTransformPill::Transform::Key: setKeyShiftEnabled (on); break;
            case SplitTransformPill::Transform::Groove: setGrooveEnabled (on); break;
            case SplitTransformPill::Transform::ChordFit: setChordFitEnabled (on); break;
            default: break;
        }
    };
    hooks.onSendPartsToStack = [this] (const LibraryBrowse::FileRecord& record, quillo::master::AutoSplitProposal proposal)
    { autoSplit->showOverlay (record, std::move (proposal), true); };
    // Looks up loopRegions on each call because joinSelectedFile sets it later than this wiring.
    // No store or no region for the path gives nullopt, otherwise start and end are repacked as a
    // juce::Range.
    hooks.loopStore = [this] (const juce::String& path) -> std::optional<juce::Range<float>>
    {
        const auto region = loopRegions != nullptr ? loopRegions->findRegion (path) : std::nullopt;
        return region ? std::optional<juce::Range<float>> ({ region->start, region->end }) : std::nullopt;
    };
}

void ToolDrawer::wireVariations()
{
    // The lambdas below capture this reference, which is bound to the panel object held in panels,
    // so they stay valid after this method returns.
    auto& panel = *variationsPanel;
    auto& hooks = panel.callbacks();
    hooks.onStackChanged = [this] { refreshGrid(); };
    // A source other than the selected file (a grid cell's) keeps its own region.
    const auto otherSource = [this, &panel]
    {
        const auto path = panel.getModel().sourceRecord().filePath;
        return path.isNotEmpty() && path != selectedFile->selectedFilePath ? path : juce::String();
    };
    hooks.onLoopChanged = [this, &panel, otherSource] (double start, double end)
    {
        // The record's id goes along with the path here, whereas the split panel sends 0. An empty
        // path means the source is the selected file, whose loop is handled by
        // selectedLoopChanged.
        if (const auto path = otherSource(); path.isNotEmpty())
            return context.commands.perform (command::LoopChangedForFile { panel.getModel().sourceRecord().id, path, start, end });
        selectedLoopChanged (start, end);
    };
    hooks.onLoopReset = [this, &panel, otherSource]
    {
        if (const auto path = otherSource(); path.isNotEmpty())
            return context.commands.perform (command::LoopResetForFile { panel.getModel().sourceRecord().id, path });
        selectedLoopReset();
    };
    hooks.onOpenDetail = [this] (const NotePattern& pattern, const juce::File& file, const juce::String& name, ThumbLoopAccessor loop)
    { openDetail (pattern, file, name, false, std::move (loop), false, std::nullopt); };
    // Its modal completion tidies up.
    hooks.onCloseDetail = [this] { context.commands.perform (command::CloseDetailRoll {}); };
}

void ToolDrawer::wireDrumMap()
{
    auto& panel = *drumMapPanel;
    // Runs after a mapping is committed: the running audition is brought up to date first, then
    // the strip's status text and the listeners.
    panel.onMappingCommitted = [this]
    {
        context.commands.perform (command::ReAuditionAfterToolChange {});
        repaintTabs();
        context.events.toolSwitchesChanged.raise (ToolSwitchChange {});
    };
    panel.onEnableToggled = [this] (bool on) { applyDrumMapEnabled (on); };
    // The flag picks the side in both the play and the seek commands: false is the original, true
    // the mapping.
    panel.onPlayOriginal = [this] { context.commands.perform (command::PlayOrStopDrumMapAudition { false }); };
    panel.onPlayMapping = [this] { context.commands.perform (command::PlayOrStopDrumMapAudition { true }); };
    panel.onSeekOriginal = [this] (double position) { context.commands.perform (command::SeekDrumMapAudition { selectedId(), position, false }); };
    panel.onSeekMapping = [this] (double position) { context.commands.perform (command::SeekDrumMapAudition { selectedId(), position, true }); };
    panel.onLoopChanged = [this] (double start, double end) { selectedLoopChanged (start, end); };
    panel.onLoopReset = [this] { selectedLoopReset(); };
    panel.onOpenDetail = [this] (const NotePattern& pattern, const juce::File& file, const juce::String& name, bool mapped)
    {
        const bool selected = isSelectedFile (file);
        // The mapped side is opened with the drum mapping alone and the original side with an
        // empty chain, so the other tools' transforms are left out of both.
        openDetail (pattern, file, name, selected, {}, false, mapped ? WindowTransform::drumMapOnly (context.tools) : TransformChain {});
    };
    panel.onRequestSaveAs = [this] (juce::String initial, std::function<void (juce::String)> completion)
    { showDrumMapSaveAsInput (std::move (initial), std::move (completion)); };
}

void ToolDrawer::showDrumMapSaveAsInput (juce::String initialName, std::function<void (juce::String)> completion)
{
    // A factory, not a card: the command gets a function that makes a fresh overlay, and the
    // initial name is copied into it because the argument is gone once this method returns.
    const auto card = [initialName]
    {
        return std::make_unique<FileTextInputOverlay> (
            juce::translate ("Save Mapping As"), juce::translate ("Enter a name for the drum mapping."), initialName,
            juce::translate ("Save"),
            [] (const juce::String& text)
            {
                // The returned text is the message for the user, and an empty string accepts the
                // name. Names of spaces and names that would save a hidden file are turned down.
                if (text.trim().isEmpty())
                    return juce::translate ("Please enter a name.");
                return DrumMapModel::savesHiddenFile (text) ? juce::translate (quillo::text::hiddenNameSentence) : juce::String();
            },
            false, juce::String());
    };
    const auto submitted = [completion = std::move (completion)] (FileTextInputOverlay& shown, const juce::String& text)
    {
        // The card's modal state ends before the completion runs, so that whatever the completion
        // opens is not blocked by it. The completion may be empty, and calling an empty function
        // would throw.
        shown.exitModalState (1);
        if (completion)
            completion (text);
    };
    context.commands.perform (command::OpenTextInput { card, submitted });
}

void ToolDrawer::wireGroove()
{
    auto& panel = *groovePanel;
    panel.onChanged = [this]
    {
        // An edit announces the new transform at once but does not restart the audition. It notes
        // the time, and pollGrooveReaudition restarts once the edits pause, so dragging a knob
        // does not restart it at every step.
        context.commands.perform (command::TransformChanged {});
        grooveReaudition.request (context.now());
        // Remembered so that an edit made on one file does not restart another that was selected
        // in the meantime.
        grooveReauditionFileId = selectedId();
        repaintTabs();
    };
    panel.onEnableToggled = [this] (bool on) { setGrooveEnabled (on); };
    panel.onLoopChanged = [this] (double start, double end) { selectedLoopChanged (start, end); };
    panel.onLoopReset = [this] { selectedLoopReset(); };
    panel.getTransformChain = [this] { return context.commands.perform (command::MappedPreviewTransform {}); };
    // The sum changes when either number moves up by one: 4 and 7 give 11, and after a change of
    // the transform or of the selection's preview 12. The panel therefore has a single number to
    // compare.
    panel.getTransformRevision = [this] { return context.commands.perform (command::TransformGeneration {}) + selection.previewRevision(); };
    panel.onPlayToggle = [this]
    {
        // An id of 0 is no library file, so there is nothing to audition.
        if (selectedId() > 0)
            context.commands.perform (command::StartOrStopAudition { selectedId() });
    };
    panel.onOpenDetail = [this] (const NotePattern& pattern, const juce::File& file, const juce::String& name, const ThumbLoopAccessor&)
    {
        // The preview was drawn through the panel's chain: it holds the file's stored shift
        // unless the drum mapping alone plays.
        const auto& commands = context.commands;
        // With 3 semitones in both chains the pattern already holds the shift and true is passed.
        // With 0 in the preview and 3 in the active chain it does not, and false says so.
        const bool shifted = commands.perform (command::MappedPreviewTransform {}).semitones == commands.perform (command::ActiveTransform {}).semitones;
        openDetail (pattern, file, name, isSelectedFile (file), {}, shifted, std::nullopt);
    };
}

void ToolDrawer::wireAnalysis()
{
    auto& panel = *analysisPanel;
    panel.onPlayToggle = [this]
    {
        // Plays the file the panel has analysed, taken from its own model, and not whatever is
        // selected. A file without a library id is not auditioned.
        if (analysisPanel->getModel().hasFile() && analysisPanel->getModel().getFile().id > 0)
            context.commands.perform (command::StartOrStopAudition { analysisPanel->getModel().getFile().id });
    };
    panel.onLoopChanged = [this] (double start, double end) { selectedLoopChanged (start, end); };
    panel.onLoopReset = [this] { selectedLoopReset(); };
    panel.onOpenDetail = [this] (const NotePattern& pattern, const juce::File& file, const juce::String& name, ThumbLoopAccessor)
    { openDetail (pattern, file, name, isSelectedFile (file), {}, false, std::nullopt); };
    panel.onShowInBrowser = [this] (juce::int64 id) { context.commands.perform (command::RevealInLibrary { id }); };
}

void ToolDrawer::wireHooks()
{
    auto& panel = *hooksPanel;
    panel.onToggleFileAudition = [this]
    {
        // As in the analysis panel, the file comes from the panel's model and needs a library id
        // above 0.
        if (hooksPanel->getModel().hasFile() && hooksPanel->getModel().getRecord().id > 0)
            context.commands.perform (command::StartOrStopAudition { hooksPanel->getModel().getRecord().id });
    };
    // A hook card's own file is a plain file, not the library row.
    panel.onOpenPianoRoll = [this] (const NotePattern& pattern, const juce::File& file, const juce::String& name, ThumbLoopAccessor loop, double)
    {
        // Compared with the panel's own record instead of the selection, so a card's extracted
        // file opens as a plain file.
        const bool selected = file.getFullPathName() == hooksPanel->getModel().getRecord().filePath;
        openDetail (pattern, file, name, selected, std::move (loop), false, std::nullopt);
    };
    panel.onLoopRegionChanged = [this] (double start, double end) { selectedLoopChanged (start, end); };
    panel.onLoopRegionCleared = [this] { selectedLoopReset(); };
    // A card's audition loop goes the same way as a dragged region and so becomes the selected
    // file's loop.
    panel.onSetAuditionLoop = [this] (double start, double end) { selectedLoopChanged (start, end); };
}

void ToolDrawer::joinSelectedFile()
{
    using Panels = DrawerSelection;
    // Connects the built panels to the selection, so it has to run after build. The panels with
    // loop regions share this one store.
    auto* regions = selection.loopRegions();
    selectedFile = selection.details();
    loopRegions = regions;
    midiStack->joinLoopRegions (regions);
    // Each follower has three functions: take a file, give up the file, and apply the loop region.
    // The entries are placed by the DrawerSelection index, so the order of the statements is free.
    // KeyShift, ChordFit and RhythmTransform leave the third empty, and the grid has no entry.
    std::array<Panels::Follower, Panels::panelCount> followers;
    followers[Panels::KeyShift] = { [this] (const Panels::FileRecord& r, const juce::String&) { keyShiftPanel->setFile (r); },
                                    [this] { keyShiftPanel->setFile ({}); }, {} };
    // Chord fit does not get an empty record when the file goes; its model is told that the
    // preview file changed. The drum map likewise marks its file stale.
    followers[Panels::ChordFit] = { [this] (const Panels::FileRecord& r, const juce::String&) { chordFitPanel->setFile (r); },
                                    [this] { chordFitPanel->getModel().previewFileChanged(); }, {} };
    followers[Panels::Split] = { [this] (const Panels::FileRecord& r, const juce::String&) { splitPanel->setFile (r); },
                                 [this] { splitPanel->setFile ({}); },
                                 [this] { splitPanel->applyLoopRegion(); } };
    followers[Panels::RhythmTransform] = { [this] (const Panels::FileRecord& r, const juce::String&) { rhythmPanel->setFile (r); },
                                           [this] { rhythmPanel->setFile ({}); }, {} };
    variationsPanel->setLoopRegionStore (regions);
    // The one follower that uses the classification; the others ignore their second argument.
    followers[Panels::Variations] = { [this] (const Panels::FileRecord& r, const juce::String& classification)
                                      {
                                          variationsPanel->setFile (r, classification);
                                          variationsPanel->updateHeaderSummaries();
                                          variationsPanel->updateControlState();
                                      },
                                      [this] { variationsPanel->setFile ({}, {}); },
                                      [this] { variationsPanel->applyLoopRegion(); } };
    groovePanel->loopRegions = regions;
    window.grooveChangeSeen();
    followers[Panels::Groove] = { [this] (const Panels::FileRecord& r, const juce::String&) { groovePanel->setFile (r); },
                                  [this] { groovePanel->setFile ({}); },
                                  [this] { groovePanel->applyLoopRegion(); } };
    analysisPanel->loopRegions = regions;
    followers[Panels::Analysis] = { [this] (const Panels::FileRecord& r, const juce::String&) { analysisPanel->setFile (r); },
                                    [this] { analysisPanel->setFile ({}); },
                                    [this] { analysisPanel->applyLoopRegion(); } };
    hooksPanel->loopRegionStore = regions;
    followers[Panels::Hooks] = { [this] (const Panels::FileRecord& r, const juce::String&) { hooksPanel->setFile (r); },
                                 [this] { hooksPanel->setFile ({}); },
                                 [this] { hooksPanel->applyLoopRegion(); } };
    drumMapPanel->setLoopRegions (regions);
    followers[Panels::DrumMap] = { [this] (const Panels::FileRecord& r, const juce::String&)
                                   {
                                       drumMapPanel->model().setInspectedFile (r);
                                       drumMapPanel->refreshPreview();
                                   },
                                   [this] { drumMapPanel->model().markPreviewFileStale(); },
                                   [this] { drumMapPanel->applyLoopRegion(); } };
    // Comes last because it takes the filled array away. From here on openCellInTool gets past its
    // isFollowing test.
    panelSelection.follow (std::move (followers));
    tellPanelsActiveTab();
}

void ToolDrawer::openCellInTool (const MidiStack::Cell& cell, int tool)
{
    // Before joinSelectedFile there are no followers that could show the cell's record, so the tab
    // is left as it is.
    if (! panelSelection.isFollowing())
        return;
    // Resolved before anything changes: when the cell's file is missing, found is false and the
    // open tool stays.
    const auto record = midiStack->getActions().recordForStackCell (cell);
    if (! record.found)
        return;
    openTool (tool);
    // Any tool other than Variations ends up with the Split follower. The selected id goes along
    // with the record because the cell's file need not be the selected one, and the selection
    // itself is not changed.
    panelSelection.hold (tool == (int) Tool::Variations ? DrawerSelection::Variations : DrawerSelection::Split, selectedId(), record);
    layoutContent();
    repaintTabs();
}

//==== The stages' switches ==========================================================
void ToolDrawer::setKeyShiftEnabled (bool on)
{
    // Works on a copy of the settings and changes the switch alone, so the chosen keys survive
    // turning the tool off and on.
    auto config = context.tools.getKeyShiftConfig();
    config.enabled = on;
    context.tools.setKeyShiftConfig (config);

    // A target that only followed the file goes back to the file's own key.
    const bool snapBack = ! on && ! config.targetRootChosen && config.sourceRootKnown && config.sourceRoot != config.targetRoot;
    // Example: file root 9, target 2 and no target chosen by the user; switching off puts the
    // target back to 9. With a chosen target, an unknown source root or equal roots nothing moves.
    // It has to happen before the re-audition, which then plays the final settings.
    if (snapBack)
        context.tools.setKeyShiftTargetRootInPlace (juce::jlimit (0, 11, (int) config.sourceRoot));

    context.commands.perform (command::ReAuditionAfterToolChange {});
    if (keyShiftPanel != nullptr)
    {
        keyShiftPanel->setEnabledFromEditor (on);
        // The panel reads the settings again just in this case, since otherwise nothing but the
        // switch has changed.
        if (snapBack)
        {
            keyShiftPanel->pullFromProcessor();
            keyShiftPanel->repaint();
        }
    }
    repaintTabs();
    context.events.toolSwitchesChanged.raise (ToolSwitchChange {});

    juce::StringPairArray details;
    details.set ("enabled", on ? "1" : "0");
    // Recorded after the change has been applied and passed on.
    QuilloActivity::dispatchTransform ("transform.keyshift.enable", on ? "Enabled key shift" : "Disabled key shift", details);
}

void ToolDrawer::setChordFitEnabled (bool on)
{
    auto config = context.tools.getChordFitConfig();
    config.enabled = on;
    // Stored before the re-audition, because the restarted audition has to find the new state.
    // Panel, strip and listeners follow, in the same sequence as in the other three switches.
    context.tools.setChordFitConfig (config);
    context.commands.perform (command::ReAuditionAfterChordFitChange {});
    if (chordFitPanel != nullptr)
    {
        chordFitPanel->setEnabledFromEditor (on);
    }
    repaintTabs();
    context.events.toolSwitchesChanged.raise (ToolSwitchChange {});
    ChordFitPanel::dispatchEnableEvent (on);
}

void ToolDrawer::setGrooveEnabled (bool on)
{
    // Changes the switch alone and keeps the groove's base and swing. The new state is written
    // before the audition is restarted below.
    auto config = context.tools.getGrooveConfig();
    config.enabled = on;
    context.tools.setGrooveConfig (config);
    // The switch restarts the audition itself; a knob change still waiting would restart it again.
    grooveReaudition.cancel();
    context.commands.perform (command::ReAuditionAfterToolChange {});
    if (groovePanel != nullptr)
        groovePanel->showEnabled (on);
    repaintTabs();
    context.events.toolSwitchesChanged.raise (ToolSwitchChange {});
    juce::StringPairArray details;
    details.set ("enabled", on ? "1" : "0");
    QuilloActivity::dispatchTransform ("transform.groove.enable", on ? "Enabled Groove" : "Disabled Groove", details);
}

void ToolDrawer::applyDrumMapEnabled (bool on)
{
    // Serves both the command and the panel's own switch. The settings are stored first, then
    // heard, and then shown in the panel and the strip.
    auto config = context.tools.getDrumMapConfig();
    config.enabled = on;
    context.tools.setDrumMapConfig (config);
    context.commands.perform (command::ReAuditionAfterToolChange {});
    if (drumMapPanel != nullptr)
        drumMapPanel->showEnabled (on);
    repaintTabs();
    context.events.toolSwitchesChanged.raise (ToolSwitchChange {});
    DrumMapPanel::dispatchEnableEvent (on);
}

//==== Outside changes, playheads and the groove's re-audition ==========================
void ToolDrawer::followToolSettingChanges()
{
    // taken tells the sender that the change was dealt with. It is left unset while a button is
    // held on the panel, so the change is not marked as handled and the user's drag is not
    // overwritten.
    toolSettingSubscriptions.push_back (events.grooveChanged.subscribe ([this] (ToolSettingChange& change)
    {
        if (isMouseDownOn (groovePanel))
            return;
        change.taken = true;
        groovePanel->pullAfterOutsideChange();
        repaintTabs();
    }));
    // The panel takes the new state over and the running audition follows it.
    toolSettingSubscriptions.push_back (events.drumMapChanged.subscribe ([this] (ToolSettingChange& change)
    {
        if (isMouseDownOn (drumMapPanel))
            return;
        change.taken = true;
        // No repaint of the strip and no command here, unlike the groove and key shift handlers:
        // the rest is left to the panel.
        drumMapPanel->takeOverRemoteChange();
    }));
    toolSettingSubscriptions.push_back (events.keyShiftChanged.subscribe ([this] (ToolSettingChange& change)
    {
        if (isMouseDownOn (keyShiftPanel))
            return;
        change.taken = true;
        keyShiftPanel->pullFromProcessor();
        keyShiftPanel->repaint();
        // The key shift panel just shows the new values, so the changed transform is announced
        // from here.
        context.commands.perform (command::TransformChanged {});
    }));
    // A groove edit re-auditions once the edits pause.
    toolSettingSubscriptions.push_back (events.tick.subscribe ([this] (const PollTick& tick) { pollGrooveReaudition (tick.nowMs); }));
}

// Runs when patterns the cache was asked for have arrived. The grid needs a repaint, while the
// chord fit's reference thumbnail and the analysis panel's similar files first have to be
// refreshed.
void ToolDrawer::patternsReady()
{
    if (auto* grid = getMidiStackGrid())
        grid->repaint();
    if (chordFitPanel != nullptr)
    {
        chordFitPanel->refreshReferenceThumbnail();
        chordFitPanel->repaint();
    }
    if (analysisPanel != nullptr)
        analysisPanel->refreshSimilarPreviews();
}

void ToolDrawer::reapplyToolLoops()
{
    // Variations and Split are the two panels that openCellInTool can make show a file other than
    // the selected one.
    if (variationsPanel != nullptr)
        variationsPanel->applyLoopRegion();
    if (splitPanel != nullptr)
        splitPanel->applyLoopRegion();
}

void ToolDrawer::followAuditionView()
{
    // The subscription is held in a member because its callback captures this.
    auditionViewSubscription = context.model.audition().changed.subscribe ([this] (const AuditionViewChange& change) { followAuditionChange (change); });
}

void ToolDrawer::followAuditionChange (const AuditionViewChange& change)
{
    using What = AuditionViewChange::What;
    const auto& view = context.model.audition();
    const auto& state = view.state();
    const auto selected = selectedId();
    // When another audition is shown, the groove preview and the drum map are brought up to date;
    // the remaining panels follow with the playhead changes.
    if (change.what == What::shown)
    {
        refreshGroovePreview();
        // A selected id of 0 means no file, so it is ruled out before asking whether that file
        // plays.
        if (drumMapPanel != nullptr)
            drumMapPanel->updateAudition (selected != 0 && view.playsFile (selected), view.isDrumMapPreview(), state.progress, state.lengthBeats);
    }
    else if (change.what == What::playhead)
    {
        // Called for every playhead move, so the groove, hooks and analysis panels are handled
        // together in followPlayhead and the rest are asked one by one, each behind a null test.
        followPlayhead (state);
        if (rhythmPanel != nullptr)
            rhythmPanel->updatePlayStates();
        if (variationsPanel != nullptr)
            variationsPanel->updatePlayhead();
        if (chordFitPanel != nullptr)
            chordFitPanel->updatePlayhead();
        if (splitPanel != nullptr)
            splitPanel->followAudition();
        if (drumMapPanel != nullptr)
            drumMapPanel->updateAudition (view.playsFile (selected), view.isDrumMapPreview(), state.progress, state.lengthBeats);
    }
    else if (change.what == What::transforms && splitPanel != nullptr)
        splitPanel->refreshTransformPill();
}

void ToolDrawer::refreshGroovePreview()
{
    if (groovePanel != nullptr)
        groovePanel->maybeRefreshPreview (false);
}

void ToolDrawer::pollGrooveReaudition (double nowMs)
{
    // Asked on every tick; until a request is due nothing further is read.
    if (! grooveReaudition.takeIfDue (nowMs))
        return;
    const auto state = context.audition.getAuditionState();
    // The playing file, the file that was edited and the selected file all have to be the same. If
    // file 5 was edited and file 8 has been selected since, nothing restarts, and a stopped
    // audition is not started by an edit.
    if (state.playing && state.dbId > 0 && state.dbId == grooveReauditionFileId && state.dbId == selectedId())
        context.commands.perform (command::ReAuditionAfterToolChange {});
}

void ToolDrawer::followPlayhead (const quillo::master::AuditionStateReport::AuditionState& state)
{
    // The groove, hooks and analysis panels are used below without null tests, so this test has to
    // come first.
    if (! isBuilt())
        return;
    const auto& view = context.model.audition();
    groovePanel->followAudition (view.playsFile (selectedId()), state.progress, state.lengthBeats);
    hooksPanel->updateAudition (state);
    // The thumbnail shows the analysed file, which the selection hands the panel.
    auto& analysis = *analysisPanel;
    // Goes by the analysed file's own id; 0 means no library file and counts as not playing.
    const auto id = analysis.getModel().getFile().id;
    const bool playing = id > 0 && view.playsFile (id);
    analysis.setPlaying (playing);
    auto& thumbnail = analysis.getThumbnail();
    thumbnail.getGutter().setPlaying (playing);
    // A progress of -1 stands for no playhead. The result tells whether the picture changed, so an
    // unchanged thumbnail is not repainted at every step.
    if (thumbnail.getModel().showPlayhead (playing ? state.progress : -1.0, playing ? state.lengthBeats : 0.0))
        thumbnail.repaint();
    // The similar files are other files than the analysed one, so they get the id of whatever
    // sounds now, and -1 as progress when nothing does.
    analysis.updateSimilarPlayback (view.soundingFileId(), view.sounds() ? state.progress : -1.0f, state.lengthBeats);
}
} // namespace quillo::ui
