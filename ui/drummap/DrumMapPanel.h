#pragma once

#include "core/drummaps/DrumMapProcessor.h"
#include "library/records/FileRecord.h"
#include "ui/drummap/DrumMapCellWidgets.h"
#include "ui/drummap/DrumMapModel.h"
#include "ui/notes/NoteThumbnailComponent.h"
#include "ui/session/WindowEvents.h"
#include "ui/session/WindowWorkers.h"
#include "ui/toolkit/HelpCardOverlay.h"
#include "ui/toolkit/PillToggle.h"
#include "ui/toolkit/QuilloLookAndFeel.h"
#include "ui/toolkit/StyledButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <atomic>
#include <map>
#include <optional>
#include <set>
#include <functional>
#include <memory>
#include <vector>

class QuilloSettings;

namespace quillo::ui
{
class AuditionPort;
class LoopRegionStore;
class OutputPort;
class ToolSettingsPort;

// The mapping box's look: the ticked (current) item sits on a darker plate.
class DrumMapComboLookAndFeel : public QuilloLookAndFeel
{
public:
    void drawPopupMenuItem (juce::Graphics&, const juce::Rectangle<int>& area, bool isSeparator, bool isActive,
                            bool isHighlighted, bool isTicked, bool hasSubMenu, const juce::String& text,
                            const juce::String& shortcutKeyText, const juce::Drawable* icon,
                            const juce::Colour* textColour) override;
};

// A combo box that re-reads its list each time the user opens it.
class RescanComboBox : public juce::ComboBox
{
public:
    std::function<void()> onBeforePopup;
    void showPopup() override;
};

// The drum-map tool panel: the mapping files, their table, and the commit of the
// chosen mapping to the processor's drum-map stage. It draws a DrumMapModel and hands
// input to it. Everything, file reads and writes included, runs on the message thread.
class DrumMapPanel : public juce::Component,
                     public juce::TableListBoxModel,
                     public juce::TableHeaderComponent::Listener,
                     public juce::ScrollBar::Listener,
                     public juce::Timer
{
public:
    using Row = DrumMapProcessor::DrumMapRow;
    using StatusIndicatorComponent = DrumMapStatusIndicator;
    using DragIconButton = DrumMapDragIconButton;

    // The step markers over the Sequencer View column, in the header's lower band.
    class SequencerStrip : public juce::Component
    {
    public:
        SequencerStrip();
        void paint (juce::Graphics&) override;
        int gridX = 0, gridWidth = 0;
        int playStep = -1;
    };

    // Deferred steps are dropped once the window starts closing (its lifetime token) or the panel goes.
    DrumMapPanel (quillo::ui::ToolSettingsPort& toolSettings, quillo::ui::OutputPort& output, quillo::ui::AuditionPort& audition,
                  QuilloSettings& settings, WindowWorkers::Flag windowLifetime);
    ~DrumMapPanel() override;

    void visibilityChanged() override;
    void paint (juce::Graphics&) override;
    void paintOverChildren (juce::Graphics&) override;
    void resized() override;

    int getNumRows() override;
    void paintRowBackground (juce::Graphics&, int rowNumber, int width, int height, bool rowIsSelected) override;
    void paintCell (juce::Graphics&, int rowNumber, int columnId, int width, int height, bool rowIsSelected) override;
    juce::Component* refreshComponentForCell (int rowNumber, int columnId, bool isRowSelected,
                                              juce::Component* existing) override;
    void cellClicked (int rowNumber, int columnId, const juce::MouseEvent&) override;
    void sortOrderChanged (int newSortColumnId, bool isForwards) override;

    void tableColumnsChanged (juce::TableHeaderComponent*) override;
    void tableColumnsResized (juce::TableHeaderComponent*) override;
    void tableSortOrderChanged (juce::TableHeaderComponent*) override;
    void tableColumnDraggingChanged (juce::TableHeaderComponent*, int) override;
    void scrollBarMoved (juce::ScrollBar*, double) override;

    void timerCallback() override;

    //==== What the panel shows ===================================================
    DrumMapModel& model() noexcept { return state; }
    const DrumMapModel& model() const noexcept { return state; }
    juce::TableListBox& getTable() noexcept { return table; }
    RescanComboBox& getMappingBox() noexcept { return mappingBox; }
    juce::Label& getStatusLabel() noexcept { return statusLabel; }
    NoteThumbnailComponent& getSourceThumbnail() noexcept { return sourceThumbnail; }
    NoteThumbnailComponent& getMappedThumbnail() noexcept { return mappedThumbnail; }
    SequencerStrip& getSequencerStrip() noexcept { return sequencerStrip; }
    PillToggle& getEnableToggle() noexcept { return enableToggle; }
    PillToggle& getHideUnusedToggle() noexcept { return hideUnusedToggle; }
    StyledButton& getCreateButton() noexcept { return createButton; }
    StyledButton& getAddRowButton() noexcept { return addRowButton; }
    StyledButton& getSaveButton() noexcept { return saveButton; }
    StyledButton& getHelpButton() noexcept { return helpButton; }
    // The create dialog while it shows, else null.
    juce::Component* getCreateOverlay() const noexcept { return createOverlay.get(); }
    // The arrow between the thumbnails.
    juce::Rectangle<int> getArrowArea() const noexcept { return arrowArea; }
    // Whether a preview asked for while hidden waits for the panel to show.
    bool isPreviewPending() const noexcept { return previewPending; }
    // The window's per-file loop regions; not owned, may be null.
    void setLoopRegions (LoopRegionStore* regions) noexcept { loopRegions = regions; }

    //==== Input and the editor's calls ===========================================
    void refreshFileList();
    void pullFromProcessor();
    // Another program changed the drum map: the panel takes it over and the window's
    // part of a commit follows.
    void takeOverRemoteChange();
    // The stage was switched elsewhere: the switch and the veil follow.
    void showEnabled (bool on);
    // A preview asked for while the panel was hidden is drawn on the poll's first tick it shows.
    void followPoll (quillo::ui::WindowEvents& events);
    // Makes a mapping file current and commits it; false (nothing changed) for a
    // missing, folder or unreadable file.
    bool loadFile (const juce::File& file, bool reaudition);
    void commit (bool reaudition);
    void syncSortFromHeader();
    void updateDimFlags();
    void applyCellEdit (juce::TextEditor& editor, int displayRow, int columnId);
    void alignSequencerStrip();
    void playOneShot (int note);
    // A one-shot's note-on now and its note-off 500 ms later.
    void soundPreviewNote (int note);
    void queueNoteOff (int note);
    void openNotePicker (int displayRow, bool editSource, juce::Rectangle<int> buttonScreenBounds);
    // Drags a file of the inspected source's hits of one row out of the plug-in.
    void dragNote (int modelRow);
    void refreshPreview();
    // The editor's audition poll: which version plays, where, and the clip's length.
    void updateAudition (bool playing, bool mapped, float position, double clipBeats);
    void updateSourceGutter();
    void updateTargetGutter();
    void applyLoopRegion();
    // The mapping thumbnail's drag: the mapped version written once per recompute.
    void dragMappedVersion();
    // Writes rows under the name into the mapping folder, makes it current and
    // commits; a failure is reported and changes neither name nor rows.
    bool writeMappingToFile (juce::String fileName);
    void showMappingMenu();
    void askRenameMapping();
    void askDeleteMapping();
    void showSaveAsDialog();
    // The menu's items: ids 1 rename, 2 delete (both only with a file), 3 show the folder.
    juce::PopupMenu buildMappingMenu() const;
    void mappingMenuChosen (int result);
    // The reactions to a rename's result and a delete's outcome, for the name captured at asking.
    void applyRename (const juce::String& oldName, const juce::String& typed);
    void applyDelete (const juce::String& name);
    // Opens the create dialog over the window; its choice arrives through applyCreateResult.
    void showCreateMappingDialog();
    // The create dialog's outcome: 0 nothing, 2 from the MIDI file, else from the two
    // presets (indices into the list, 0 for none).
    void applyCreateResult (int result, const juce::Array<juce::File>& presets, const juce::String& midiPath,
                            int sourceIndex, int targetIndex);
    // Writes new rows under a free name and makes them the current mapping; false
    // (nothing changed) when the file cannot be written.
    bool applyCreatedRows (std::vector<Row> newRows, const juce::String& fileName);

    // "transform.drummap.enable" for the stage switched on or off.
    static void dispatchEnableEvent (bool on);

    // The editor's callbacks.
    std::function<void()> onMappingCommitted;
    std::function<void (bool)> onEnableToggled;
    std::function<void()> onPlayOriginal, onPlayMapping;
    std::function<void (double)> onSeekOriginal, onSeekMapping;
    std::function<void (double, double)> onLoopChanged;
    std::function<void()> onLoopReset;
    std::function<void (const NotePattern&, const juce::File&, const juce::String&, bool mapped)> onOpenDetail;
    std::function<void (juce::String, std::function<void (juce::String)>)> onRequestSaveAs;

private:
    void refreshPendingPreview();
    void seedPresets();
    void selectCurrentInBox();
    void mappingSelected();
    // The file's text; nothing (logged, and shown when report is set) when unreadable.
    std::optional<juce::String> readMapping (const juce::File& file, bool report);
    void takeOverMapping (const juce::File& file, const juce::String& text, bool reaudition);
    void showFailure (const juce::String& title, const juce::String& message);
    std::vector<ThumbnailGutter::ButtonConfig> gutterButtons (bool mapped);

    // Not owned; both outlive the panel.
    quillo::ui::ToolSettingsPort& toolSettings;
    quillo::ui::OutputPort& output;
    quillo::ui::AuditionPort& audition;
    QuilloSettings& settings;
    const WindowWorkers::Flag windowLifetime;
    DrumMapModel state;
    // The mapping box's look, and the key picker while it is open.
    DrumMapComboLookAndFeel comboLookAndFeel;
    juce::Component::SafePointer<juce::CallOutBox> pickerCallOut;
    // The panel's controls.
    StyledButton createButton { juce::translate ("+ Create New Mapping"), StyledButton::Primary };
    StyledButton helpButton { "?", StyledButton::Quiet };
    HelpCardOverlay helpCard;
    std::unique_ptr<juce::Component> createOverlay;
    RescanComboBox mappingBox;
    PillToggle enableToggle { juce::translate ("Enable DrumMap"), PillToggle::LabelledSwitch };
    StyledButton addRowButton { juce::translate ("Add row"), StyledButton::Secondary };
    StyledButton saveButton { juce::translate ("Save"), StyledButton::Secondary };
    StyledButton saveAsButton { juce::translate ("Save As"), StyledButton::Secondary };
    StyledButton mappingMenuButton { "...", StyledButton::Secondary };
    PillToggle hideUnusedToggle { juce::translate ("Hide unused notes"), PillToggle::LabelledSwitch };
    QuilloLookAndFeel headerLookAndFeel;
    juce::TableListBox table;
    juce::Label originalLabel, mappingLabel;
    SequencerStrip sequencerStrip;
    NoteThumbnailComponent sourceThumbnail, mappedThumbnail;
    juce::Label statusLabel;
    // The window's per-file loop regions; not owned, may be null.
    LoopRegionStore* loopRegions = nullptr;
    // A preview asked for while hidden, the sort the header reports while the panel is
    // built (it commits nothing), the arrow between the thumbnails, and the flag posted
    // calls check once the panel is gone.
    bool previewPending = false;
    quillo::ui::WindowEventSubscription pollTick;
    bool constructing = true;
    juce::Rectangle<int> arrowArea;
    std::shared_ptr<std::atomic<bool>> destroyedFlag = std::make_shared<std::atomic<bool>> (false);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DrumMapPanel)
};
} // namespace quillo::ui
