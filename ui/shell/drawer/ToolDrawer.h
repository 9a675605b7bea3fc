#pragma once

#include "core/audition/TransformChain.h"
#include "core/midi/NotePattern.h"
#include "core/stack/MidiStackCell.h"
#include "library/records/FileRecord.h"
#include "master/audition/AuditionStateReport.h"
#include "ui/session/ThumbLoopAccessor.h"
#include "ui/session/WindowEvents.h"
#include "ui/shell/drawer/AutoSplitActions.h"
#include "ui/shell/drawer/BatchRenameHost.h"
#include "ui/shell/drawer/DrawerSelection.h"
#include "ui/shell/drawer/DrawerTabOrder.h"
#include "ui/shell/drawer/GridController.h"
#include "ui/toolkit/CoalescedRequest.h"
#include "ui/toolkit/HeaderButtons.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class ChordFitPanel;
class KeyShiftPanel;
class MidiStackGridComponent;
class NotePatternCache;
class QuilloGroovePanel;
class QuilloRhythmTransformPanel;
class QuilloSettings;
class SplitPanel;
class VariationsPanel;

namespace quillo::master
{
struct AutoSplitProposal;
}

namespace quillo::ui
{
class DrawerTabStrip;
class DrumMapPanel;
class FileSelection;
class FileTextInputOverlay;
class GroovePresetMenu;
class LoopRegionStore;
class QuilloAnalysisPanel;
class QuilloHooksPanel;
class SelectedFileModel;
struct AuditionViewChange;
struct WindowContext;

// The window's tool drawer: the tab strip, the ten tool panels (the grid's is the grid
// controller's) and what their callbacks do, which tab is active, their order, the
// collapsed drawer and tool header with their two toggles, the drawer's part of the
// layout, the panels' playheads, the groove's coalesced re-audition and the tool
// settings other programs change; the grid, a file's tracks sent to it and the
// batch-rename dialog. It does the window's verbs for them (chord-fit reference, tool
// switches and their showing, batch rename, random set, auto split, a cell opened in a
// tool, the MidiStack tab, the tools' loops, finished patterns), follows the window's
// view of the audition and asks the other areas through the window's commands.
//
// Threads: message thread.
class ToolDrawer
{
public:
    // What only the window has; all called on the message thread.
    struct Window
    {
        // The groove panel read the settings as it was built: that change is not an outside one.
        std::function<void()> grooveChangeSeen;
    };

    // The states the window opens with, as stored.
    struct Stored
    {
        int activeTab;
        DrawerTabOrder order;
        bool collapsed;
        bool toolHeaderCollapsed;
    };

    // Nothing is built yet (build); the drawer's verbs are handled from here on.
    // The editor parents the groove preset menu's dialogs.
    ToolDrawer (WindowContext& context, FileSelection& selection, juce::Component& content, Stored stored, Window window);
    ~ToolDrawer();

    // The grid (tool 0), the strip and the panels join content, then the two toggles,
    // a file's tracks sent to the grid and the batch-rename dialog.
    void build();
    // The panels take the selected file's model and the stored loop regions, as the
    // window's selection holds them once the inspector published them, and follow the
    // file the selection shows from here on.
    void joinSelectedFile();
    // The panels' share of the selection, with Split's and Variations' holds.
    const DrawerSelection& getPanelSelection() const noexcept { return panelSelection; }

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
    GridController& getMidiStack() const noexcept { return *midiStack; }
    // Null until the grid is built.
    MidiStackGridComponent* getMidiStackGrid() const noexcept;
    AutoSplitActions& getAutoSplit() const noexcept { return *autoSplit; }
    BatchRenameHost& getBatchRename() const noexcept { return *batchRename; }

    // The tool's tab becomes the active one and the drawer opens, both stored; the
    // caller lays the window out.
    void openTool (int tool);
    // Brings a tool's tab forward (the grid stays while a row is muted or soloed).
    void revealToolTab (int tool);
    // The analysis, hooks and rhythm panels learn whether their tab is the active one.
    void tellPanelsActiveTab();
    void repaintTabs();
    // The grid shows the processor's cells again (nothing before the grid is built).
    void refreshGrid();
    // The groove preview, the panels' playheads, the drum map's audition and the split's
    // transform pill follow the window's view of the audition from here on; called at
    // this area's place among the view's subscribers.
    void followAuditionView();
    // The Chord Fit tab's status: the mode word while switched on, and the reference's name.
    juce::String chordFitStatus() const;
    // Opens a grid cell's file in the Variations or Split tab, kept there while the
    // browser selection stays.
    void openCellInTool (const MidiStack::Cell& cell, int tool);

    // The four stages on or off, with their panels, tabs and pills; the running audition follows.
    void setKeyShiftEnabled (bool on);
    void setChordFitEnabled (bool on);
    void setGrooveEnabled (bool on);
    void applyDrumMapEnabled (bool on);
    // The drum map's Save As name over the window (dropped while a text input is open).
    void showDrumMapSaveAsInput (juce::String initialName, std::function<void (juce::String)> completion);
    // A groove edit re-auditions once the edits pause (the poll's every tick).
    void pollGrooveReaudition (double nowMs);
    bool isGrooveReauditionPending() const noexcept { return grooveReaudition.isPending(); }

    // The strip, toggles and panels in the right column.
    void layout (int x, int right, int headerH, int bodyH);
    // The toggles' tooltips and chevrons after a layout.
    void updateToggles();

private:
    void handleCommands();
    // The pattern cache finished patterns: the grid, the chord fit's reference and the analysis's similar files show them.
    void patternsReady();
    // The groove preview follows a new chain; the panels' playheads follow the audition.
    void refreshGroovePreview();
    void followPlayhead (const quillo::master::AuditionStateReport::AuditionState& state);
    void followAuditionChange (const AuditionViewChange& change);
    // The key-shift and chord-fit panels and the tabs show a switch made outside them.
    // The Variations and Split tools take their file's stored loop region again.
    void reapplyToolLoops();
    void buildMidiStack();
    void buildGridPanels();
    void buildToggles();
    void buildFileTools();
    void buildPanel (int tool);
    void wireTabs();
    void wireSplit();
    void wireVariations();
    void wireDrumMap();
    void wireGroove();
    void wireAnalysis();
    void wireHooks();
    void followToolSettingChanges();
    // A panel's pattern in the detail roll.
    void openDetail (const NotePattern& pattern, const juce::File& file, const juce::String& name, bool isLibraryFile, ThumbLoopAccessor loop,
                     bool patternIncludesStoredShift, std::optional<TransformChain> chain);
    void layoutContent();
    juce::int64 selectedId() const;
    // A file is selected and this is its file.
    bool isSelectedFile (const juce::File& file) const;
    void selectedLoopChanged (double start, double end);
    void selectedLoopReset();

    WindowContext& context;
    FileSelection& selection;
    juce::Component& content;
    QuilloSettings& settings;
    NotePatternCache& patternCache;
    WindowEvents& events;
    Window window;
    // Set once the selected file joins (joinSelectedFile); not owned.
    SelectedFileModel* selectedFile = nullptr;
    LoopRegionStore* loopRegions = nullptr;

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
    // The groove edits' re-audition of the file selected at the edit.
    CoalescedRequest grooveReaudition { 120.0, 250.0 };
    juce::int64 grooveReauditionFileId = 0;
    std::vector<WindowEventSubscription> toolSettingSubscriptions;
    // Declared last: they go before the panels.
    std::unique_ptr<GridController> midiStack;
    std::unique_ptr<AutoSplitActions> autoSplit;
    std::unique_ptr<BatchRenameHost> batchRename;
    DrawerSelection panelSelection { selection };
    // Declared after all they use.
    std::vector<WindowEventSubscription> commandHandlers;
    WindowEventSubscription auditionViewSubscription;

    JUCE_DECLARE_NON_COPYABLE (ToolDrawer)
};
} // namespace quillo::ui
