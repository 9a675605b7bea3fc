#pragma once

#include "core/stack/MidiStackModel.h"
#include "ui/midistack/GridGeometry.h"
#include "ui/midistack/GridPadLights.h"
#include "ui/midistack/GridParts.h"
#include "ui/midistack/MidiStackGridModel.h"
#include "ui/toolkit/HelpCardOverlay.h"
#include "ui/toolkit/StyledButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <memory>
#include <optional>

class NotePatternCache;
struct NotePattern;

namespace quillo::ui
{
class ControllerInputPort;
}

class GridToolbar;
class GridViewPainter;
class GridSync;
class GridTransforms;
class GridSuggestions;
class GridRowVariations;
class GridPointer;
class GridCommands;
class GridPopupMenus;
class GridCellMenu;
class GridRowLabelEditor;
class GridDropTarget;
class GridTooltips;

// The key of a cell's file in the pattern cache: its library id when above 0,
// else minus the absolute 64-bit hash of its path (-1 for an empty path or a
// zero hash), so files outside the library never collide with library ids.
int64_t cellPatternKey (const MidiStack::Cell& cell);

// The 4 x 4 MidiStack grid in the browse window. It owns no grid data: its model
// holds a copy of the processor's grid (refresh) and what the view shows over it,
// and the grid changes only through the grid's port. The view draws the model and
// hands input to its helpers, which work on the model. Message thread only;
// background jobs hold copies and a share of the destroyed flag.
class MidiStackGridComponent : public juce::Component,
                               public juce::DragAndDropTarget,
                               public juce::FileDragAndDropTarget,
                               public juce::TooltipClient,
                               public juce::Timer
{
public:
    class StackToolButtonLAF : public juce::LookAndFeel_V4
    {
    public:
        ~StackToolButtonLAF() override = default;
        void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& background, bool highlighted,
                                   bool pressed) override;
        void drawButtonText (juce::Graphics&, juce::TextButton&, bool highlighted, bool pressed) override;

        std::function<juce::Path (juce::Rectangle<float>)> iconFunction;
        std::function<juce::String()> labelFunction;
        bool active = false;
    };

    // The clock of every animation, in high-resolution milliseconds; tests replace it.
    using Clock = std::function<double()>;

    // Answers are dropped once the window starts closing (its lifetime token) or the grid goes.
    MidiStackGridComponent (quillo::ui::GridPort& grid, quillo::ui::ToolSettingsPort& toolSettings,
                            quillo::ui::LibraryPort& library, quillo::ui::OutputPort& output,
                            quillo::ui::ControllerInputPort& controllerInput, NotePatternCache& cache,
                            quillo::ui::WindowWorkers& workers, std::shared_ptr<std::atomic<bool>> windowLifetime, GridControllerLink* controller = nullptr,
                            Clock clock = {});
    ~MidiStackGridComponent() override;

    //==== Set by the editor ===================================================
    std::function<int64_t()> getSelectedLibraryFileId;
    std::function<void (int64_t)> onRevealInLibrary;
    std::function<std::pair<double, double> (int64_t)> getLoopRegionBeats;
    std::function<void (int64_t, int)> onRateLibraryFile;
    std::function<void (const NotePattern&, juce::File, juce::String, int, int, double)> onOpenLargePreview;
    std::function<void (const MidiStack::Cell&)> onSendToSplit;
    std::function<void (const MidiStack::Cell&)> onSendToVariations;
    std::function<void()> onShowSetMenu;
    std::function<void (bool)> onKeyShiftToggled;
    std::function<void()> onShowMidiController;
    std::function<void()> onCellDisplayPatternsChanged;

    //==== Refresh ============================================================
    void refresh();
    void refreshAfterMutation();
    void pruneSelectedCells();
    juce::String computeSignature() const;
    // The pattern a cell shows, or null; valid until the next refresh or cache change.
    const NotePattern* getCellDisplayPattern (int row, int column, NotePattern& scratch) const;
    // Suggestions, similar-file entries, column fills and re-roll records of every cell.
    void clearCellOverlays();
    void clearTransientState();

    //==== Transform thumbnails ===============================================
    juce::String computeTransformInputSignature() const;
    void regenerateTransformThumbnails();
    const std::shared_ptr<NotePattern>& getTransformThumbnail (int row, int column) const
    {
        return model.transformThumbnail (row, column);
    }
    int getResolvedAnchorRow() const noexcept { return model.anchor().row; }
    bool isAnchorStateKnown() const noexcept { return model.anchor().known; }
    bool doesAnchorHaveChords() const noexcept { return model.anchor().hasChords; }
    // A worker was started by the last regeneration.
    bool transformWorkerStarted() const noexcept { return model.transformWorkerStarted(); }

    //==== Geometry ===========================================================
    GridGeometry geometry() const { return { getWidth(), getHeight() }; }
    std::pair<int, int> getCellAt (juce::Point<int> p) const { return geometry().cellAt (p); }
    juce::Rectangle<int> getSetMenuButtonBounds() const;
    juce::Rectangle<int> getExitLearnPillBounds() const;
    juce::Rectangle<int> getGridTrashButtonBounds() const { return geometry().gridTrashButtonBounds(); }
    juce::Rectangle<int> getRowMuteBounds (int r) const { return geometry().rowMuteBounds (r); }
    juce::Rectangle<int> getRowVariationsTileBounds (int r) const { return geometry().rowVariationsTileBounds (r); }
    juce::Rectangle<int> getChordFitPillBounds (int r) const;
    juce::Rectangle<int> getRowTargetBounds (int r) const { return geometry().rowTargetBounds (r); }
    std::vector<GridGeometry::OutSeg> getRowOutputSegments (int r) const;
    juce::Rectangle<int> getRowTargetDetailBounds (int r) const { return geometry().rowTargetDetailBounds (r); }
    juce::Rectangle<int> getRowChannelReadoutBounds (int r) const;
    juce::Rectangle<int> getRowReceiverDetailBounds (int r) const;
    juce::Rectangle<int> getRowTrashButtonBounds (int r) const;
    juce::Rectangle<int> getCellKeyShiftToggleBounds (int r, int c) const;
    bool rowEffectiveGmTarget (int row) const;
    void layoutToolbar();
    static juce::String fittedStackRows (int anchorRow);
    static juce::String followPeriodText (int bars);

    //==== Tool buttons and the undo point ====================================
    juce::String keyShiftButtonLabel() const;
    void refreshKeyShiftButton();
    void pushStackUndoWithOverlays();
    // The grid's single undo step of the stack model (one level, no redo).
    std::optional<MidiStackModel::Snapshot> getStackUndoSnapshot() const { return parts.grid.getStackUndoSnapshot(); }

    // One cell; the drag image of a cell uses it too.
    void paintCell (juce::Graphics&, juce::Rectangle<int> area, int row, int column, const quillo::master::RowPlayhead& rowInfo,
                    double transportPpq);

    //==== Flash of a cell launched from outside =============================
    void flashCell (int row, int column);

    //==== One loaded cell ====================================================
    // Launches the cell, or stops its row once the cell's launch has happened.
    void toggleCellPlayback (int row, int column);
    // Hands the cell's shown pattern to the editor, or asks the cache for it.
    void openCellInLargePreview (int row, int column);

    //==== Pointer and keys ===================================================
    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    bool keyPressed (const juce::KeyPress&) override;
    void recomputeOutputHover (juce::Point<int> p);

    //==== Row routing ========================================================
    void showReceiverPickMenu (int row);
    void showChannelMenu (int row);
    void showInstrumentMenu (int row);
    void autoAssignAllRows();
    juce::String autoRouteRow (int row);
    juce::String getRowTargetLabel (int row) const;
    static juce::String receiverChoiceLabel (const quillo::ui::GridPort::ReceiverChoice& choice);
    juce::Rectangle<int> getRowChannelPillBounds (int row, juce::String* text = nullptr) const;
    // The menus' contents and their answers (0: dismissed), as the shown menus use them.
    juce::PopupMenu buildReceiverPickMenu (int row, juce::Array<quillo::ui::GridPort::ReceiverChoice>& choicesOut) const;
    void receiverPickChosen (int row, const juce::Array<quillo::ui::GridPort::ReceiverChoice>& choices, int result);
    juce::PopupMenu buildChannelMenu (int row) const;
    void channelChosen (int row, int result);
    juce::PopupMenu buildInstrumentMenu (int row) const;
    void instrumentChosen (int row, int result);

    //==== Follow menu, row labels and the learn menu ==========================
    void showFollowMenu();
    juce::PopupMenu buildFollowMenu() const;
    void followChosen (int result);
    void commitRowLabelEdit();
    void cancelRowLabelEdit();
    void teardownRowLabelEditor();
    juce::TextEditor* getRowLabelEditor() const noexcept;
    void showLearnContextMenu (int actionType, int row, int column, juce::Point<int> screenPosition);
    juce::PopupMenu buildLearnContextMenu (int actionType, int row, int column) const;
    void learnMenuChosen (int actionType, int row, int column, int result);

    //==== juce::Component and the targets ===================================
    void visibilityChanged() override;
    void paint (juce::Graphics&) override;
    void paintOverChildren (juce::Graphics&) override;
    void resized() override;
    juce::String getTooltip() override;
    // The tooltip for a point in the grid's coordinates.
    juce::String tooltipAt (juce::Point<int> p) const;
    bool isInterestedInDragSource (const SourceDetails&) override;
    void itemDragEnter (const SourceDetails&) override;
    void itemDragMove (const SourceDetails&) override;
    void itemDragExit (const SourceDetails&) override;
    void itemDropped (const SourceDetails&) override;
    bool isInterestedInFileDrag (const juce::StringArray&) override;
    void fileDragEnter (const juce::StringArray&, int x, int y) override;
    void fileDragMove (const juce::StringArray&, int x, int y) override;
    void fileDragExit (const juce::StringArray&) override;
    void filesDropped (const juce::StringArray&, int x, int y) override;
    static bool isMidiFilePath (const juce::String& path);
    static bool descriptionHasPaths (const juce::var& description);
    // One file into one cell; a filled cell asks "Replace cell?" unless that was dismissed.
    void performLoad (int row, int column, const juce::File& file, int64_t dbId, double loopStartBeats, double loopLenBeats);

    //==== Dragging cells out =================================================
    void mouseDrag (const juce::MouseEvent&) override;
    // The file a drag by the handle hands out; empty when the cell cannot be dragged.
    juce::File renderCellDragFile (int row, int column) const;
    // The external drag itself; tests replace it (default: JUCE's file drag).
    std::function<void (const juce::File&)> startExternalFileDrag;

    //==== Cell context menu ==================================================
    struct CellMenuContext
    {
        int row = -1;
        int column = -1;
        int64_t selectedId = 0;
        MidiStack::Cell cell;
        juce::File file;
    };
    // The menu and its captured values as they are when it opens.
    juce::PopupMenu buildCellMenu (int row, int column, CellMenuContext& context) const;
    void showCellMenu (int row, int column, juce::Point<int> screenPosition);
    void cellMenuChosen (const CellMenuContext& context, int result);
    void timerCallback() override;

    // Read by tests and by the painters.
    const quillo::ui::GridPort::Snapshot& getSnapshot() const noexcept { return model.snapshot(); }
    // What the view shows and what is pending in it.
    MidiStackGridModel& getModel() noexcept { return model; }
    const MidiStackGridModel& getModel() const noexcept { return model; }
    juce::TextButton& getChordFitButton() noexcept;
    juce::TextButton& getKeyShiftButton() noexcept;
    quillo::ui::StyledButton& getSetMenuButton() noexcept;
    quillo::ui::StyledButton& getMidiControllerButton() noexcept;
    quillo::ui::StyledButton& getHelpButton() noexcept;
    quillo::ui::HelpCardOverlay& getHelpCard() noexcept;
    const quillo::ui::HelpCardOverlay& getHelpCard() const noexcept;
    StackToolButtonLAF* getKeyShiftLaf() const noexcept;
    StackToolButtonLAF* getChordFitLaf() const noexcept;

    bool isGridClearHovered() const noexcept { return model.hover().gridClear; }
    bool isAutoAssignHovered() const noexcept { return model.hover().autoAssign; }
    int getFollowButtonHover() const noexcept { return model.hover().followButton; }
    int getHoverChannelPillRow() const noexcept { return model.hover().channelPillRow; }
    std::pair<int, int> getHoverOutput() const noexcept { return { model.hover().outputRow, model.hover().outputSegment }; }
    bool isRowClearHovered (int row) const noexcept { return row >= 0 && row < 4 && model.hover().rowClear[(size_t) row]; }
    bool isOverwriteRowConfirmSkipped() const noexcept { return model.isOverwriteRowConfirmSkipped(); }
    // The processor's state the geometry and the painters ask for.
    bool learnModeOn() const { return parts.learnModeOn(); }
    bool stackChordFitOn() const { return parts.stackChordFitOn(); }
    bool keyShiftOn() const { return parts.keyShiftOn(); }
    GridGeometry::RowOutput rowOutput (int row) const;
    void paintRowHeader (juce::Graphics&, juce::Rectangle<int> header, int row);
    //==== Column suggestions and similar files ==============================
    void autoFillColumn (int column);
    void clearColumnSuggestions (int column);
    void acceptSuggestion (int row, int column);
    void cycleSuggestion (int row, int column);
    void rejectSuggestion (int row, int column);
    void advanceSimilarCell (int row, int column);
    // The fill's rotation of unseeded lists; tests make it fixed.
    std::function<int (int bound)> suggestionRotationPick;

    //==== Row variations and re-roll =========================================
    void startRowVariations (int row);
    void rerollCell (int row, int column);
    // Registration only before the first job: the jobs read it from their threads.
    AlgorithmManager& getAlgorithmManager() noexcept { return *parts.algorithmManager; }
    GridControllerLink* getControllerLink() const noexcept { return parts.controller; }

    // The set title as the toolbar draws it: whole, shortened after at least its first
    // word, or nothing where not even that fits.
    struct ShownTitle
    {
        juce::String text;
        juce::Rectangle<int> area;
        bool modified = false;
    };
    ShownTitle shownSetTitle() const;
    static juce::String titleThatFits (const juce::String& title, const juce::Font& font, int room);
    // A set's name as the window shows it: a new set's default in the shown language.
    static juce::String shownSetName (const juce::String& setName);

private:
    void learnModeChanged();

    // The controller link made here when the editor hands none; declared before the parts that point at it.
    std::unique_ptr<GridControllerLink> ownedController;
    GridParts parts;
    MidiStackGridModel model;
    std::unique_ptr<GridToolbar> toolbar;
    std::unique_ptr<GridViewPainter> painter;
    std::unique_ptr<GridSync> sync;
    std::unique_ptr<GridTransforms> transforms;
    std::unique_ptr<GridSuggestions> suggestions;
    std::unique_ptr<GridRowVariations> rowVariations;
    std::unique_ptr<GridCommands> commands;
    std::unique_ptr<GridRowLabelEditor> rowLabels;
    std::unique_ptr<GridPointer> pointer;
    std::unique_ptr<GridPopupMenus> popupMenus;
    std::unique_ptr<GridCellMenu> cellMenu;
    std::unique_ptr<GridDropTarget> drops;
    std::unique_ptr<GridTooltips> tooltips;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MidiStackGridComponent)
};
