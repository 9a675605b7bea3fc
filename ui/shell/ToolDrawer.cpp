// The tool drawer: its tab strip wired to the drawer's state (selection, order, collapse,
// the transforms' on/off states and status texts), its panels, the reveal of a
// switched-on tool and the drawer's column of the layout.
#include "ui/shell/ToolDrawer.h"

#include "app/settings/QuilloSettings.h"
#include "core/grooves/GrooveBase.h"
#include "ui/analysis/AnalysisPanel.h"
#include "ui/chordfit/ChordFitPanel.h"
#include "ui/drummap/DrumMapPanel.h"
#include "ui/groove/GroovePanel.h"
#include "ui/hooks/HooksPanel.h"
#include "ui/keyshift/KeyShiftBadge.h"
#include "ui/keyshift/KeyShiftPanel.h"
#include "ui/rhythm/RhythmTransformPanel.h"
#include "ui/session/GridPort.h"
#include "ui/session/ToolSettingsPort.h"
#include "ui/shell/DrawerTabStrip.h"
#include "ui/shell/GroovePresetMenu.h"
#include "ui/sidebar/SectionHeader.h"
#include "ui/split/SplitPanel.h"
#include "ui/toolkit/ToolHelpText.h"
#include "ui/toolkit/ToolText.h"
#include "ui/variations/VariationsPanel.h"

namespace quillo::ui
{
namespace
{
using Tool = ToolHelpText::Tool;

// Turns the order into the text stored under "drawerTabOrder": tool numbers in tab position order,
// joined by commas, so an order starting 2, 0, 1 begins "2,0,1".
juce::String drawerOrderText (const DrawerTabOrder& order)
{
    juce::StringArray pieces;
    for (const int tool : order)
        pieces.add (juce::String (tool));
    return pieces.joinIntoString (",");
}
} // namespace

ToolDrawer::ToolDrawer (juce::Component& c, juce::Component& parent, std::shared_ptr<std::atomic<bool>> closed, Ports p, QuilloSettings& s, NotePatternCache& cache, WindowEvents& e,
                        Stored stored, Window w)
    : content (c),
      dialogParent (parent),
      closedFlag (std::move (closed)),
      ports (p),
      settings (s),
      patternCache (cache),
      events (e),
      window (std::move (w)),
      activeTab (stored.activeTab),
      order (stored.order),
      collapsed (stored.collapsed),
      toolHeaderCollapsed (stored.toolHeaderCollapsed)
{
    // The toggle starts in the stored state. updateToggles() flips the chevron only when this flag
    // differs from toolHeaderCollapsed, so setting both here keeps the first layout from flipping
    // it again.
    toolHeaderToggle.collapsed = toolHeaderCollapsed;
    toolHeaderToggle.chevron.setFlipped (toolHeaderCollapsed, false);
}

// Defined here because the header only forward-declares types held by unique_ptr, such as
// DrawerTabStrip and GroovePresetMenu, and destroying them needs the complete types.
ToolDrawer::~ToolDrawer() = default;

juce::Component* ToolDrawer::panelFor (int tool) const
{
    // The tool must be 0 to 9, as the index is not checked. Tool 0 is the grid, which the drawer
    // does not own, so its slot in the array stays null.
    return tool == (int) Tool::MidiStack ? gridPanel : panels[(size_t) tool].get();
}

void ToolDrawer::build (juce::Component& grid)
{
    // The strip has to exist before wireTabs(), which dereferences it to set the callbacks.
    tabs = std::make_unique<DrawerTabStrip>();
    content.addAndMakeVisible (*tabs);
    wireTabs();

    // Set before the loop, since panelFor() returns this pointer for tool 0 and the loop
    // dereferences the result.
    gridPanel = &grid;
    for (int tool = 0; tool < 10; ++tool)
    {
        if (tool != (int) Tool::MidiStack)
            buildPanel (tool);
        panelFor (tool)->setName (ToolText::name (tool));
        // Added hidden; layout() later shows the active tool's panel.
        content.addChildComponent (*panelFor (tool));
    }
    // Runs after the loop because tellPanelsActiveTab() skips panels whose pointers are still
    // null, and they would then miss the tab the drawer opens with.
    tellPanelsActiveTab();
}

void ToolDrawer::buildPanel (int tool)
{
    // The slot owns the panel as a plain Component. Each case therefore keeps a typed raw pointer
    // first; it stays valid after the move, which transfers ownership without relocating the
    // panel.
    auto& slot = panels[(size_t) tool];
    switch ((Tool) tool)
    {
        case Tool::Split:
        {
            auto panel = std::make_unique<SplitPanel> (ports.audition, ports.grid, ports.tools, ports.output, settings);
            splitPanel = panel.get();
            panel->followPoll (events);
            auto header = std::make_unique<SectionHeader>();
            header->title = TRANS ("Original MIDI File");
            // The raw header pointer is captured because the unique_ptr is moved into the panel
            // below. On a click the panel toggles first, so the header is given the new state.
            header->onClick = [this, h = header.get()]
            {
                splitPanel->toggleOriginalCollapsed();
                h->setCollapsed (splitPanel->originalCollapsed, true);
            };
            panel->setOriginalHeader (std::move (header));
            slot = std::move (panel);
            return;
        }
        case Tool::Variations:
        {
            auto panel = std::make_unique<VariationsPanel> (ports.audition, ports.grid, ports.library, settings);
            variationsPanel = panel.get();
            panel->followPoll (events);
            window.wireVariations (*panel);
            slot = std::move (panel);
            return;
        }
        case Tool::ChordFit:
        {
            auto panel = std::make_unique<ChordFitPanel> (ports.tools, ports.audition, ports.library, settings, patternCache);
            chordFitPanel = panel.get();
            panel->onChanged = [this] { window.chordFitChanged(); };
            panel->onEnabledChanged = [this] (bool on) { window.setChordFitEnabled (on); };
            panel->onOpenDetail = [this] (const NotePattern& pattern, const juce::File& file, const juce::String& name,
                                          const ThumbLoopAccessor& loop) { window.openDetail (pattern, file, name, loop); };
            slot = std::move (panel);
            return;
        }
        case Tool::KeyShift:
        {
            auto panel = std::make_unique<KeyShiftPanel> (ports.tools);
            keyShiftPanel = panel.get();
            panel->onChanged = [this] { window.keyShiftChanged(); };
            panel->onEnabledChanged = [this] (bool on) { window.setKeyShiftEnabled (on); };
            slot = std::move (panel);
            return;
        }
        case Tool::DrumMap:
        {
            auto panel = std::make_unique<DrumMapPanel> (ports.tools, ports.output, ports.audition, settings);
            drumMapPanel = panel.get();
            panel->followPoll (events);
            slot = std::move (panel);
            window.wireDrumMap();
            return;
        }
        case Tool::RhythmTransform:
        {
            auto panel = std::make_unique<QuilloRhythmTransformPanel> (ports.audition, ports.output, ports.grid, ports.library);
            rhythmPanel = panel.get();
            panel->onOpenPianoRoll = [this] (const NotePattern& pattern, const juce::File& file, const juce::String& title)
            { window.openDetail (pattern, file, title, {}); };
            slot = std::move (panel);
            return;
        }
        case Tool::Groove:
        {
            auto panel = std::make_unique<QuilloGroovePanel> (ports.tools, ports.audition, ports.library);
            groovePanel = panel.get();
            // The menu reaches the panel through a lambda that reads groovePanel when called. It
            // also shares closedFlag rather than borrowing it.
            presetMenu = std::make_unique<GroovePresetMenu> (
                GroovePresetMenu::Owner { ports.tools, dialogParent, [this] { return groovePanel; }, closedFlag });
            panel->onPresetsClicked = [this] { presetMenu->show(); };
            slot = std::move (panel);
            return;
        }
        case Tool::Analysis:
        {
            auto panel = std::make_unique<QuilloAnalysisPanel> (ports.audition, ports.library, settings, patternCache);
            analysisPanel = panel.get();
            slot = std::move (panel);
            return;
        }
        case Tool::Hooks:
        {
            auto panel = std::make_unique<QuilloHooksPanel> (ports.audition, settings);
            hooksPanel = panel.get();
            slot = std::move (panel);
            return;
        }
        // build() never passes the grid here; the case keeps the switch complete.
        case Tool::MidiStack:
            return;
    }
}

void ToolDrawer::buildToggles()
{
    // The toggles lie within the strip's bounds, so they must be added after it: later siblings
    // are drawn in front and receive the clicks.
    content.addAndMakeVisible (drawerToggle);
    drawerToggle.onClick = [this]
    {
        // Goes through the strip's own callback, so both ways of collapsing the drawer store the
        // state and lay out alike.
        if (tabs->onToggleCollapsed)
            tabs->onToggleCollapsed();
    };
    content.addAndMakeVisible (toolHeaderToggle);
    toolHeaderToggle.onClick = [this]
    {
        // Unlike collapsing the drawer, this only shortens the strip; the active panel stays
        // visible and gains the height in layout().
        toolHeaderCollapsed = ! toolHeaderCollapsed;
        settings.setValue ("browseToolHeaderCollapsed", toolHeaderCollapsed);
        window.layoutContent();
    };
}

void ToolDrawer::wireTabs()
{
    auto& strip = *tabs;
    strip.setCollapsed (collapsed);
    // The getters read the drawer's members at each call, so the strip holds no copy of the tab or
    // order that could go stale.
    strip.getActiveTool = [this] { return activeTab; };
    strip.getOrder = [this] { return order; };
    strip.onSelect = [this] (int tool)
    {
        // The state changes before anything is told of it: tellPanelsActiveTab() and the layout
        // both read activeTab. revealToolTab() also runs this callback, so its steps apply there
        // too.
        activeTab = juce::jlimit (0, 9, tool);
        settings.setDrawerActiveTab (activeTab);
        tellPanelsActiveTab();
        if (activeTab == (int) Tool::ChordFit && chordFitPanel != nullptr)
            chordFitPanel->restoreOnFirstActivation();
        window.layoutContent();
        tabs->repaint();
    };
    strip.onReorder = [this] (int from, int to)
    {
        // Both values are positions in the strip, not tool numbers. Out-of-range ones are clamped,
        // so a drop past the end lands on the last tab.
        from = juce::jlimit (0, 9, from);
        to = juce::jlimit (0, 9, to);
        if (from == to)
            return;
        const int moved = order[(size_t) from];
        // Closes the gap the moved tab leaves, shifting the tabs between by one. With 0,1,2,3,
        // moving 1 to 3 gives 0,2,3,1 and moving 3 to 1 gives 0,3,1,2. The rightward shift needs
        // move_backward, because a forward copy would overwrite tabs not yet moved.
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
        collapsed = ! collapsed;
        settings.setDrawerCollapsed (collapsed);
        tabs->setCollapsed (collapsed);
        window.layoutContent();
    };

    // The on/off states come from the tool settings at each call, so they do not depend on the
    // panels having been built.
    strip.keyShiftEnabled = [this] { return ports.tools.getKeyShiftConfig().enabled; };
    strip.chordFitEnabled = [this] { return ports.tools.getChordFitConfig().enabled; };
    strip.drumMapEnabled = [this] { return ports.tools.getDrumMapConfig().enabled; };
    strip.grooveEnabled = [this] { return ports.tools.getGrooveConfig().enabled; };
    strip.keyShiftStatus = [this] { return keyShiftBadgeText (ports.tools.getKeyShiftConfig(), false); };
    strip.chordFitStatus = [this] { return chordFitStatus(); };
    strip.drumMapStatus = [this]
    {
        if (drumMapPanel == nullptr || ! drumMapPanel->enabled || drumMapPanel->currentMappingName.isEmpty())
            return juce::String();
        // Shows the mapping's name without folder or extension. The unchecked File factory is used
        // because the name need not be a full path.
        return juce::File::createFileWithoutCheckingPath (drumMapPanel->currentMappingName).getFileNameWithoutExtension();
    };
    strip.grooveStatus = [this]
    {
        const auto groove = ports.tools.getGrooveConfig();
        if (! groove.enabled)
            return juce::String();
        // Swing takes precedence over the base groove; the base's label appears only when swing is
        // below 1.
        if (groove.swing >= 1)
            return TRANS ("Swing") + " " + juce::String (groove.swing) + "%";
        return GrooveBaseInfo::label (groove.base);
    };
}

juce::String ToolDrawer::chordFitStatus() const
{
    juce::String mode;
    // The mode word needs the panel to be built and switched on. Any mapping mode other than
    // "scale" or "root" reads "Near".
    if (chordFitPanel != nullptr && chordFitPanel->enabled)
        mode = TRANS (chordFitPanel->mappingMode == "scale" ? "Scale" : chordFitPanel->mappingMode == "root" ? "Root" : "Near");
    // The reference comes from the settings and shows even while the tool is off. With mode "root"
    // and a reference Verse.mid the status is "Root - Verse"; switched off, it is "Verse"; with
    // neither, it is empty.
    const auto reference = ports.tools.getChordFitConfig().referenceFile;
    const auto name = reference.isNotEmpty() ? juce::File::createFileWithoutCheckingPath (reference).getFileNameWithoutExtension()
                                             : juce::String();
    if (mode.isNotEmpty() && name.isNotEmpty())
        return mode + " - " + name;
    return name.isNotEmpty() ? name : mode;
}

void ToolDrawer::openTool (int tool)
{
    // Changes and stores state only, so it also works before the strip exists. The tool number is
    // not clamped here, and the panels are not told of the change.
    activeTab = tool;
    settings.setDrawerActiveTab (tool);
    collapsed = false;
    settings.setDrawerCollapsed (false);
}

void ToolDrawer::revealToolTab (int tool)
{
    // Does nothing until the strip is built and wired.
    if (tabs == nullptr || ! tabs->onSelect)
        return;
    // Only an open drawer showing the grid is held back. A collapsed one opens on the requested
    // tool even if a grid row is muted or soloed.
    if (! collapsed && activeTab == (int) Tool::MidiStack)
    {
        const auto grid = ports.grid.getMidiStackGridSnapshot();
        for (const auto& row : grid.rows)
            if (row.muted || row.soloed)
                return; // the grid stays in view
    }
    // Opened before onSelect, whose layout would otherwise still hide every panel.
    if (collapsed)
    {
        collapsed = false;
        settings.setDrawerCollapsed (false);
        tabs->setCollapsed (false);
    }
    tabs->onSelect (tool);
}

void ToolDrawer::tellPanelsActiveTab()
{
    if (analysisPanel != nullptr)
        analysisPanel->setActiveTab (activeTab == (int) Tool::Analysis);
    if (hooksPanel != nullptr)
        hooksPanel->setActiveTool (activeTab == (int) Tool::Hooks);
    if (rhythmPanel != nullptr)
    {
        const bool nowActive = activeTab == (int) Tool::RhythmTransform;
        // Only the change from inactive to active dispatches; repeated calls while the tab stays
        // active do not. The flag is updated first, so maybeDispatch() already sees the panel as
        // active.
        const bool became = nowActive && ! rhythmPanel->active;
        rhythmPanel->active = nowActive;
        if (became && rhythmPanel->hasFile)
            rhythmPanel->maybeDispatch();
    }
}

void ToolDrawer::repaintTabs()
{
    // May be called before build(), when there is no strip yet.
    if (tabs != nullptr)
        tabs->repaint();
}

void ToolDrawer::layout (int x, int right, int headerH, int bodyH)
{
    // Passing the state on at each layout lets openTool() change it without touching the strip.
    tabs->setCollapsed (collapsed);
    // A collapsed drawer's strip fills the column; otherwise it is 30 or 186 high, capped at the
    // body. `right` serves as a width here, not an edge. With headerH 40 and bodyH 700, the
    // expanded strip spans 40 to 226 and the panel gets the remaining 514.
    const int stripH = collapsed ? bodyH : (toolHeaderCollapsed ? 30 : 186);
    tabs->setBounds (x, headerH, right, juce::jmin (stripH, bodyH));

    const auto strip = tabs->getBounds();
    // Centred near the top of a collapsed strip, else near its right edge. In a strip 40 wide the
    // centred toggle sits 11 from the left.
    if (collapsed)
        drawerToggle.setBounds (strip.getX() + (strip.getWidth() - 18) / 2, strip.getY() + 2, 18, 18);
    else
        drawerToggle.setBounds (strip.getRight() - 26, strip.getY() + 6, 18, 18);
    drawerToggle.collapsed = collapsed;
    toolHeaderToggle.setVisible (! collapsed);
    toolHeaderToggle.setBounds (strip.getX() + 8, strip.getY() + 6, 18, 18);

    for (int tool = 0; tool < 10; ++tool)
    {
        // Needs build() to have run, since every tool's panel is dereferenced.
        auto& panel = *panelFor (tool);
        if (collapsed)
        {
            panel.setBounds ({});
            panel.setVisible (false);
            continue;
        }
        // Hidden panels get the same bounds as the active one. The height stops at 0 when the
        // strip takes the whole body.
        panel.setBounds (x, headerH + strip.getHeight(), right, juce::jmax (0, bodyH - strip.getHeight()));
        panel.setVisible (tool == activeTab);
    }
}

void ToolDrawer::updateToggles()
{
    const auto tip = [] (bool on, const char* expand, const char* collapse) { return TRANS (on ? expand : collapse); };
    toolHeaderToggle.setTooltip (tip (toolHeaderCollapsed, "Expand tool tabs", "Collapse tool tabs"));
    drawerToggle.setTooltip (tip (collapsed, "Expand tools", "Collapse tools"));
    // Flips the chevron only on a real change, so repeated layouts leave it alone.
    if (toolHeaderToggle.collapsed != toolHeaderCollapsed)
    {
        toolHeaderToggle.collapsed = toolHeaderCollapsed;
        toolHeaderToggle.chevron.setFlipped (toolHeaderCollapsed, true);
    }
}
} // namespace quillo::ui
