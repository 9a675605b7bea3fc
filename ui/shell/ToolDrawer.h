#pragma once

#include "core/audition/TransformChain.h"
#include "core/midi/NotePattern.h"
#include "core/stack/MidiStackCell.h"
#include "library/records/FileRecord.h"
#include "master/audition/AuditionStateReport.h"
#include "ui/notes/ThumbLoopAccessor.h"
#include "ui/session/WindowEvents.h"
#include "ui/shell/AutoSplitActions.h"
#include "ui/shell/BatchRenameHost.h"
#include "ui/shell/DrawerTabOrder.h"
#include "ui/shell/GridController.h"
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
class AuditionPort;
class DrawerTabStrip;
class DrumMapPanel;
class FileTextInputOverlay;
class GroovePresetMenu;
class GridPort;
class LibraryPort;
class LoopRegionStore;
class OutputPort;
class OverlayHost;
class QuilloAnalysisPanel;
class QuilloHooksPanel;
class SelectedFileModel;
class ToolSettingsPort;

// The window's tool drawer: the tab strip, the ten tool panels (the grid's is the grid
// controller's) and what their callbacks do, which tab is active, their order, the
// collapsed drawer and tool header with their two toggles, the drawer's part of the
// layout, the panels' playheads, the groove's coalesced re-audition and the tool
// settings other programs change; the grid, a file's tracks sent to it and the
// batch-rename dialog.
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
        // A panel's pattern in the detail roll: whether it is the selected library file,
        // whether the pattern already holds its stored shift, and the chain it was drawn with.
        std::function<void (const NotePattern&, const juce::File&, const juce::String&, bool isLibraryFile, ThumbLoopAccessor,
                            bool patternIncludesStoredShift, std::optional<TransformChain>)>
            openDetail;
        std::function<void()> closeDetail;
        // The browser's selected file (0 for none) and its audition.
        std::function<juce::int64()> selectedFileId;
        std::function<void (juce::int64)> startOrStopAudition;
        std::function<void (juce::int64)> revealFileInList;
        // The running audition restarts through the new drum map or groove; the inspector's pills follow.
        std::function<void()> reAuditionAfterDrumMapChange;
        std::function<void()> reAuditionAfterGrooveChange;
        std::function<void()> syncInspectorTransforms;
        // The window's transform generation: raised by a tool change, read by the previews.
        std::function<void()> transformChanged;
        std::function<int()> transformGeneration;
        std::function<TransformChain()> activeTransform;
        std::function<TransformChain()> mappedPreviewTransform;
        // Loops of a file other than the selected one (a grid cell's, an earlier selection's).
        std::function<void (juce::int64, const juce::String&, double, double)> loopChangedForFile;
        std::function<void (juce::int64, const juce::String&)> loopResetForFile;
        std::function<void()> refreshGrid;
        std::function<LibraryBrowse::FileRecord (const MidiStack::Cell&)> recordForStackCell;
        std::function<void (const LibraryBrowse::FileRecord&, quillo::master::AutoSplitProposal)> showAutoSplitOverlay;
        // The drum map's two auditions of the selected file.
        std::function<void (bool mapped)> playOrStopDrumMapAudition;
        std::function<void (double, bool mapped)> seekDrumMapAudition;
        std::function<bool()> drumMapPreviewPlays;
        // The window's text card (false: dropped while one is open).
        std::function<bool (std::unique_ptr<FileTextInputOverlay>, std::function<void (FileTextInputOverlay&, const juce::String&)>)>
            openFileTextInput;
        // The groove panel read the settings as it was built: that change is not an outside one.
        std::function<void()> grooveChangeSeen;
        // The poll's clock in ms.
        std::function<double()> clock;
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

    // Nothing is built yet (buildMidiStack, build).
    // `dialogParent` parents the groove preset menu's dialogs.
    ToolDrawer (juce::Component& content, juce::Component& dialogParent, std::shared_ptr<std::atomic<bool>> closedFlag, Ports ports, QuilloSettings& settings, NotePatternCache& patternCache,
                WindowEvents& events, Stored stored, Window window);
    ~ToolDrawer();

    // The grid, following the poll; its view is tool 0.
    void buildMidiStack (GridController::Window callbacks);
    // The strip and the panels (the grid's as tool 0) join content, then the two toggles.
    void build (juce::Component& gridPanel);
    void buildToggles();
    // A file's tracks sent to the grid and the batch-rename dialog, over the window's cards.
    void buildFileTools (OverlayHost& overlays, AutoSplitActions::Window split, BatchRenameHost::Window rename);
    // The panels take the selected file, its loops and the stored loop regions.
    void joinSelectedFile (SelectedFileModel& model, LoopRegionStore* loopRegions);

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
    // The Chord Fit tab's status: the mode word while switched on, and the reference's name.
    juce::String chordFitStatus() const;
    // Opens a grid cell's file in the Variations or Split tab, kept there while the
    // browser selection stays.
    void openCellInTool (const MidiStack::Cell& cell, int tool);

    // The groove and drum-map stages on or off, with their panels, tabs and pills.
    void setGrooveEnabled (bool on);
    void applyDrumMapEnabled (bool on);
    // The drum map's Save As name over the window (dropped while a text input is open).
    void showDrumMapSaveAsInput (juce::String initialName, std::function<void (juce::String)> completion);
    // The pattern cache finished patterns: the chord fit's reference and the analysis's similar files show them.
    void patternsReady();
    // The groove preview follows a new chain; the panels' playheads follow the audition.
    void refreshGroovePreview();
    void followPlayhead (const quillo::master::AuditionStateReport::AuditionState& state);
    // A groove edit re-auditions once the edits pause (the poll's every tick).
    void pollGrooveReaudition (double nowMs);
    bool isGrooveReauditionPending() const noexcept { return grooveReaudition.isPending(); }

    // The strip, toggles and panels in the right column.
    void layout (int x, int right, int headerH, int bodyH);
    // The toggles' tooltips and chevrons after a layout.
    void updateToggles();

private:
    void buildPanel (int tool);
    void wireTabs();
    void wireSplit();
    void wireVariations();
    void wireDrumMap();
    void wireGroove();
    void wireAnalysis();
    void wireHooks();
    void followToolSettingChanges();
    void updateGroovePlayhead (const quillo::master::AuditionStateReport::AuditionState& state);
    juce::int64 selectedId() const { return window.selectedFileId(); }
    void selectedLoopChanged (double start, double end);
    void selectedLoopReset();

    juce::Component& content;
    juce::Component& dialogParent;
    std::shared_ptr<std::atomic<bool>> closedFlag;
    Ports ports;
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

    JUCE_DECLARE_NON_COPYABLE (ToolDrawer)
};
} // namespace quillo::ui
