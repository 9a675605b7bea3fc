#pragma once

#include "core/midi/NotePattern.h"
#include "ui/notes/ThumbLoopAccessor.h"
#include "ui/shell/DrawerTabOrder.h"
#include "ui/toolkit/HeaderButtons.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <atomic>
#include <functional>
#include <memory>

class ChordFitPanel;
class KeyShiftPanel;
class NotePatternCache;
class QuilloGroovePanel;
class QuilloRhythmTransformPanel;
class QuilloSettings;
class SplitPanel;
class VariationsPanel;

namespace quillo::ui
{
class AuditionPort;
class DrawerTabStrip;
class DrumMapPanel;
class GroovePresetMenu;
class GridPort;
class LibraryPort;
class OutputPort;
class QuilloAnalysisPanel;
class QuilloHooksPanel;
class ToolSettingsPort;
struct WindowEvents;

// The window's tool drawer: the tab strip, the ten tool panels (the grid's is the grid
// controller's), which tab is active, their order, the collapsed drawer and tool header
// with their two toggles, and the drawer's part of the layout.
//
// Threads: message thread.
class ToolDrawer
{
public:
    // What the window answers the drawer; all called on the message thread.
    struct Window
    {
        std::function<void()> layoutContent;
        std::function<void()> chordFitChanged;
        std::function<void (bool)> setChordFitEnabled;
        std::function<void()> keyShiftChanged;
        std::function<void (bool)> setKeyShiftEnabled;
        // A panel's pattern in the detail roll as a plain file.
        std::function<void (const NotePattern&, const juce::File&, const juce::String&, const ThumbLoopAccessor&)> openDetail;
        std::function<void (VariationsPanel&)> wireVariations;
        std::function<void()> wireDrumMap;
    };

    struct Ports
    {
        AuditionPort& audition;
        GridPort& grid;
        LibraryPort& library;
        OutputPort& output;
        ToolSettingsPort& tools;
    };

    // The states the window opens with, as stored.
    struct Stored
    {
        int activeTab;
        DrawerTabOrder order;
        bool collapsed;
        bool toolHeaderCollapsed;
    };

    // Nothing is built yet (build).
    // `dialogParent` parents the groove preset menu's dialogs.
    ToolDrawer (juce::Component& content, juce::Component& dialogParent, std::shared_ptr<std::atomic<bool>> closedFlag, Ports ports, QuilloSettings& settings, NotePatternCache& patternCache,
                WindowEvents& events, Stored stored, Window window);
    ~ToolDrawer();

    // The strip and the panels (the grid's as tool 0) join content, then the two toggles.
    void build (juce::Component& gridPanel);
    void buildToggles();

    DrawerTabStrip& getTabs() const noexcept { return *tabs; }
    // Null until built; the grid's for tool 0.
    juce::Component* panelFor (int tool) const;
    int getActiveTab() const noexcept { return activeTab; }
    const DrawerTabOrder& getOrder() const noexcept { return order; }
    bool isCollapsed() const noexcept { return collapsed; }
    bool isBuilt() const noexcept { return tabs != nullptr; }
    SidebarToggleButton& getDrawerToggle() noexcept { return drawerToggle; }
    ChevronToggleButton& getToolHeaderToggle() noexcept { return toolHeaderToggle; }

    ChordFitPanel* chordFit() const noexcept { return chordFitPanel; }
    SplitPanel* split() const noexcept { return splitPanel; }
    QuilloRhythmTransformPanel* rhythm() const noexcept { return rhythmPanel; }
    VariationsPanel* variations() const noexcept { return variationsPanel; }
    KeyShiftPanel* keyShift() const noexcept { return keyShiftPanel; }
    QuilloGroovePanel* groove() const noexcept { return groovePanel; }
    DrumMapPanel* drumMap() const noexcept { return drumMapPanel; }
    QuilloAnalysisPanel* analysis() const noexcept { return analysisPanel; }
    QuilloHooksPanel* hooks() const noexcept { return hooksPanel; }
    GroovePresetMenu& getGroovePresetMenu() const noexcept { return *presetMenu; }

    // The tool's tab becomes the active one and the drawer opens, both stored; the
    // caller lays the window out.
    void openTool (int tool);
    // Brings a tool's tab forward (the grid stays while a row is muted or soloed).
    void revealToolTab (int tool);
    // The analysis, hooks and rhythm panels learn whether their tab is the active one.
    void tellPanelsActiveTab();
    void repaintTabs();
    // The Chord Fit tab's status: the mode word while switched on, and the reference's name.
    juce::String chordFitStatus() const;

    // The strip, toggles and panels in the right column.
    void layout (int x, int right, int headerH, int bodyH);
    // The toggles' tooltips and chevrons after a layout.
    void updateToggles();

private:
    void buildPanel (int tool);
    void wireTabs();

    juce::Component& content;
    juce::Component& dialogParent;
    std::shared_ptr<std::atomic<bool>> closedFlag;
    Ports ports;
    QuilloSettings& settings;
    NotePatternCache& patternCache;
    WindowEvents& events;
    Window window;

    int activeTab = 0;
    DrawerTabOrder order = defaultDrawerTabOrder;
    bool collapsed = false;
    bool toolHeaderCollapsed = false;

    std::unique_ptr<DrawerTabStrip> tabs;
    juce::Component* gridPanel = nullptr;
    std::array<std::unique_ptr<juce::Component>, 10> panels; // tools 1-9
    ChordFitPanel* chordFitPanel = nullptr;
    SplitPanel* splitPanel = nullptr;
    QuilloRhythmTransformPanel* rhythmPanel = nullptr;
    VariationsPanel* variationsPanel = nullptr;
    KeyShiftPanel* keyShiftPanel = nullptr;
    QuilloGroovePanel* groovePanel = nullptr;
    DrumMapPanel* drumMapPanel = nullptr;
    QuilloAnalysisPanel* analysisPanel = nullptr;
    QuilloHooksPanel* hooksPanel = nullptr;
    std::unique_ptr<GroovePresetMenu> presetMenu;
    SidebarToggleButton drawerToggle { "Tools collapse", SidebarToggleButton::Right };
    ChevronToggleButton toolHeaderToggle { "Tool header collapse", AnimatedChevron::Up };

    JUCE_DECLARE_NON_COPYABLE (ToolDrawer)
};
} // namespace quillo::ui
