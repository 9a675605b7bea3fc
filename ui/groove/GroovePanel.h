#pragma once

#include "core/audition/TransformChain.h"
#include "core/grooves/GrooveEntry.h"
#include "core/grooves/GrooveLibrary.h"
#include "core/midi/NotePattern.h"
#include "library/records/FileRecord.h"
#include "ui/groove/GroovePanelModel.h"
#include "ui/session/AuditionPort.h"
#include "ui/session/LibraryPort.h"
#include "ui/session/ToolSettingsPort.h"
#include "ui/notes/NoteThumbnailComponent.h"
#include "ui/session/ThumbLoopAccessor.h"
#include "ui/sidebar/SectionHeader.h"
#include "ui/toolkit/HelpCardOverlay.h"
#include "ui/toolkit/PillToggle.h"
#include "ui/toolkit/RotaryValueKnob.h"
#include "ui/toolkit/StyledButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <memory>
#include <optional>

namespace quillo::ui { class LoopRegionStore; }

// The groove tool of the drawer: an editor of the processor's groove configuration.
// GroovePanelModel holds the working copy, which every change writes back whole
// (commit) and which is read back whole (pullFromProcessor) when the window sees an
// outside change; the controls show it.
// Hosts the lane list, the preview, the preset library and the donor drop zone.
// Message thread only; no threads of its own.
class QuilloGroovePanel : public juce::Component, public juce::TooltipClient
{
public:
    class GrooveDropZone;
    class GrooveLaneList;
    class GrooveLibraryList;
    class GrooveRow;
    class ScrollContent;
    class GreedyViewport;

    enum GrooveDonorSource { Dropped = 0, Chosen = 1 };

    QuilloGroovePanel (quillo::ui::ToolSettingsPort& toolSettings, quillo::ui::AuditionPort& audition,
                       quillo::ui::LibraryPort& library);
    ~QuilloGroovePanel() override;

    void pullFromProcessor();
    // After a change from outside the panel: pull, reload the user grooves and mark the
    // preset the processor names.
    void pullAfterOutsideChange();
    void commit();
    void applyKnobActiveStates();
    void dispatchGrooveAdjust (const juce::String& control);
    void setFile (const LibraryBrowse::FileRecord& record);
    void applyLoopRegion();
    void layoutScrollContent();

    void mouseDown (const juce::MouseEvent&) override;
    void visibilityChanged() override;
    void paint (juce::Graphics&) override;
    void paintOverChildren (juce::Graphics&) override;
    void resized() override;
    juce::String getTooltip() override;

    // Lanes.
    bool refreshLaneSource (bool refreshPreview);
    void updateLaneTransformWarning();
    void applyLanePalette();
    std::vector<int> previewPitchesForLane (int note) const;
    void highlightLaneInPreview (int note);

    // Preview.
    void renderPreview (juce::MidiMessageSequence sequence, int ticksPerQuarter);
    void clearPreview();
    void maybeRefreshPreview (bool force);
    void updateGutter();
    void updateDonorOverlay();
    void openPreviewDetail();
    // Writes the grooved drag file and hands it to the external drag; false when nothing was written.
    bool dragPreviewOut();

    // Presets and donors.
    void applyPreset (const GrooveEntry& entry);
    void loadPresetFromList (const GrooveEntry& entry);
    void promptRename (const GrooveEntry& entry);
    void promptDelete (const GrooveEntry& entry);
    void browseForGrooveDonor();
    void importGroove (const juce::String& path, juce::int64 libraryId, GrooveDonorSource source);
    void clearDonor();
    // Replaces the panel's own chooser (a JUCE chooser in the XDG Music folder) when set; tests set it.
    std::function<void (std::function<void (const juce::File&)>)> chooseDonorFile;

    // The preset menu's two steps on the panel: a preset just saved under a new name
    // becomes the shown one; a new preset empties the donor and the selection.
    void showSavedPreset (const GrooveEntry& entry);
    void resetForNewPreset();
    void rebuildLibraryList();

    // The drawer's enable switch: the look of on or off, and the preview renders again.
    void showEnabled (bool on);
    // The audition as it stands for the inspected file: the gutter's play state and the playhead.
    void followAudition (bool playing, double progress, double lengthBeats);

    // Callbacks the window assigns.
    std::function<void()> onChanged;
    std::function<void (double, double)> onLoopChanged;
    std::function<void()> onLoopReset;
    quillo::ui::LoopRegionStore* loopRegions = nullptr;
    std::function<void()> onPresetsClicked;
    std::function<void (bool)> onEnableToggled;
    std::function<void (const NotePattern&, const juce::File&, const juce::String&, const ThumbLoopAccessor&)> onOpenDetail;
    std::function<TransformChain()> getTransformChain;
    std::function<int()> getTransformRevision;
    std::function<void()> onPlayToggle;

    GroovePanelModel& getModel() noexcept { return model; }
    const GroovePanelModel& getModel() const noexcept { return model; }
    GrooveLibrary& getGrooveLibrary() noexcept { return grooveLibrary; }

    // The controls as laid out now.
    quillo::ui::RotaryValueKnob& getKnob (GroovePanelModel::Amount amount) noexcept { return *knobs()[(size_t) amount]; }
    quillo::ui::RotaryValueKnob& getSwingKnob() noexcept { return swingKnob; }
    quillo::ui::RotaryValueKnob& getTimingKnob() noexcept { return timingKnob; }
    quillo::ui::RotaryValueKnob& getVelocityKnob() noexcept { return velocityKnob; }
    quillo::ui::RotaryValueKnob& getHumanizeKnob() noexcept { return humanizeKnob; }
    quillo::ui::RotaryValueKnob& getQuantizeKnob() noexcept { return quantizeKnob; }
    quillo::ui::SectionHeader& getPreviewHeader() noexcept { return previewHeader; }
    NoteThumbnailComponent& getPreviewThumbnail() noexcept { return previewThumbnail; }
    quillo::ui::StyledButton& getRerollButton() noexcept { return rerollButton; }
    quillo::ui::StyledButton& getResetButton() noexcept { return resetButton; }
    quillo::ui::StyledButton& getPresetsButton() noexcept { return presetsButton; }
    quillo::ui::PillToggle& getEnableToggle() noexcept { return enableToggle; }
    GrooveDropZone& getDropZone() noexcept { return *dropZone; }
    quillo::ui::StyledButton& getHelpButton() noexcept { return helpButton; }
    quillo::ui::HelpCardOverlay& getHelpCard() noexcept { return helpCard; }
    GrooveLibraryList& getLibraryList() noexcept { return *libraryList; }
    GrooveLaneList& getLaneList() noexcept { return *laneList; }
    juce::Viewport& getMainViewport() noexcept { return mainViewport; }
    juce::Component& getScrollContent() noexcept;
    const std::array<juce::Rectangle<int>, 5>& getBaseSegmentAreas() const noexcept { return baseSegmentAreas; }

private:
    quillo::ui::ToolSettingsPort& toolSettings;
    quillo::ui::AuditionPort& audition;
    quillo::ui::LibraryPort& library;
    GrooveLibrary grooveLibrary;
    GroovePanelModel model;
    std::shared_ptr<bool> aliveFlag = std::make_shared<bool> (false);

    quillo::ui::RotaryValueKnob swingKnob, timingKnob, velocityKnob, humanizeKnob, quantizeKnob;
    quillo::ui::SectionHeader previewHeader;
    NoteThumbnailComponent previewThumbnail;
    quillo::ui::StyledButton helpButton { "?", quillo::ui::StyledButton::Quiet };
    quillo::ui::HelpCardOverlay helpCard;
    quillo::ui::StyledButton rerollButton, resetButton, presetsButton;
    quillo::ui::PillToggle enableToggle;
    std::unique_ptr<GrooveDropZone> dropZone;
    std::unique_ptr<ScrollContent> scrollContent;
    juce::Viewport mainViewport;
    std::unique_ptr<GreedyViewport> libraryViewport;
    std::unique_ptr<GrooveLibraryList> libraryList;
    std::unique_ptr<GrooveLaneList> laneList;

    juce::Rectangle<int> baseLabelArea;
    std::array<juce::Rectangle<int>, 5> baseSegmentAreas;
    juce::Rectangle<int> libraryHeaderArea, seedArea;

    static constexpr juce::uint32 kBlue = 0xff3d85c6;
    static constexpr juce::uint32 kGreen = 0xff4caf50;

    std::array<quillo::ui::RotaryValueKnob*, 5> knobs();
    std::array<const quillo::ui::RotaryValueKnob*, 5> knobs() const;
    // The knob shows the model's amount.
    void showAmount (GroovePanelModel::Amount amount);
    void showAmounts();
    void syncStripPercents();
    void setEnabledLook (bool on);
    void togglePreviewCollapsed();
    double snapLoopFraction (double x) const;
    void showDonorTemplate (const GrooveTemplate& grooveTemplate, const juce::String& name, const juce::String& info);
    void clearDonorDisplay();
    void expandDropZone();
    bool isCurrentPreset (const juce::File& file) const;
    int laneBlockHeight (bool withinScroll) const;
    int dropZoneHeight() const;
};
