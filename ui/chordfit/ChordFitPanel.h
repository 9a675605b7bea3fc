#pragma once

#include "ui/session/AuditionPort.h"
#include "ui/session/LibraryPort.h"
#include "ui/session/ToolSettingsPort.h"
#include "ui/session/WindowEvents.h"
#include "ui/chordfit/ChordFitPanelModel.h"
#include "ui/chordfit/ChordFitRecentDropdown.h"
#include "ui/notes/NotePatternCache.h"
#include "ui/notes/NoteThumbnailComponent.h"
#include "ui/toolkit/HelpCardOverlay.h"
#include "ui/toolkit/PillToggle.h"
#include "ui/toolkit/StyledButton.h"

#include "app/settings/QuilloSettings.h"
#include "library/records/FileRecord.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

struct ThumbLoopAccessor;

// The Chord Fit tool: a chord reference file, a mapping mode and the on/off
// switch, all committed whole to the processor's chord-fit configuration, which
// stays the state of record. The working copy, the auditions and the preview live
// in ChordFitPanelModel; the panel draws them and forwards input. A reference's chords
// are read on a worker and come back on the message thread, where fitting runs; nothing
// here is touched by another thread.
class ChordFitPanel : public juce::Component,
                      public juce::TooltipClient,
                      public juce::FileDragAndDropTarget,
                      public juce::DragAndDropTarget
{
public:
    ChordFitPanel (quillo::ui::ToolSettingsPort& toolSettings, quillo::ui::AuditionPort& audition, quillo::ui::LibraryPort& library,
                   QuilloSettings& settings, NotePatternCache& cache);
    ~ChordFitPanel() override;

    void mouseDown (const juce::MouseEvent&) override;
    void visibilityChanged() override;
    void paint (juce::Graphics&) override;
    void paintOverChildren (juce::Graphics&) override;
    void resized() override;
    juce::String getTooltip() override;
    bool isInterestedInFileDrag (const juce::StringArray& files) override;
    void fileDragEnter (const juce::StringArray&, int, int) override { repaint(); }
    void fileDragExit (const juce::StringArray&) override { repaint(); }
    void filesDropped (const juce::StringArray& files, int x, int y) override;
    bool isInterestedInDragSource (const SourceDetails& details) override;
    void itemDragEnter (const SourceDetails&) override { repaint(); }
    void itemDragExit (const SourceDetails&) override { repaint(); }
    void itemDropped (const SourceDetails& details) override;

    void setFile (const LibraryBrowse::FileRecord& record);
    void loadReference (const juce::String& path, bool showErrors);
    void loadReferenceFromDropDescription (const juce::var& description);
    void browseForReferenceFile();
    void commit();
    void refreshReferenceUi();
    void drawModeCard (juce::Graphics&, juce::Rectangle<int> r, const juce::String& title, const juce::String& subtitle,
                       const juce::Image& icon, bool selected);

    // Where a mode card puts its icon, title and subtitle (empty areas are not drawn). The
    // icon gives way when the title would not show whole beside it, and the card shows
    // the icon alone when the title does not fit even then.
    struct ModeCardLayout
    {
        juce::Rectangle<int> icon, title, subtitle;
    };
    static ModeCardLayout modeCardLayout (juce::Rectangle<int> r, const juce::String& title, bool hasIcon);
    // The card's title, subtitle and area, 0 nearest, 1 scale, 2 root, as painted.
    juce::StringArray modeCardTexts (int index) const;
    juce::Rectangle<int> modeCardArea (int index) const;

    // "transform.chordfit.enable", the same from the editor's switch and a card click.
    static void dispatchEnableEvent (bool on);

    // The editor's switch flipped: shown, not committed (the editor did that).
    void setEnabledFromEditor (bool on);

    // The tool drawer's first showing of the Chord Fit tab: brings back the last
    // reference when the configured one is gone. Runs once.
    void restoreOnFirstActivation();

    // The preview side's operations.
    void refreshPreview();
    void refreshReferenceThumbnail();
    void updateRefGutter();
    void updatePreviewGutter();
    void updateBothButton();
    void stopBothAudition();
    void refreshReferenceThumbnailLoopedToLength (int targetTicks);
    void refreshReferenceThumbnailForPattern (const NotePattern* pattern);
    bool ensurePreviewTempFile();
    bool ensureBothTempFile();
    void clickReferencePlay();
    void clickPreviewPlay();
    void clickPlayTogether();
    // The expand buttons: the picture in the detail piano roll, its loop edited there too.
    void clickReferenceExpand();
    void clickPreviewExpand();
    // The window's 20 ms follow: the playing thumbnails show the audition's position,
    // and an audition that ended elsewhere resets them.
    void updatePlayhead();
    // The window's poll makes a preview that waited while the panel was hidden, once it
    // shows: the panel may come into view without its own visibility changing.
    void followPoll (quillo::ui::WindowEvents& events);

    // Where the chooser opens; a test replaces it (the real one is asynchronous).
    std::function<void (std::function<void (const juce::File&)>)> chooseReferenceFile;

    std::function<void()> onChanged;
    std::function<void (bool)> onEnabledChanged;
    std::function<void (const NotePattern&, const juce::File&, const juce::String&, const ThumbLoopAccessor&)> onOpenDetail;

    ChordFitPanelModel& getModel() noexcept { return model; }
    const ChordFitPanelModel& getModel() const noexcept { return model; }

    // The controls a person reaches, as shown now.
    quillo::ui::StyledButton& getPlayTogetherButton() noexcept { return playTogetherButton; }
    quillo::ui::StyledButton& getUseSelectedButton() noexcept { return useSelectedButton; }
    quillo::ui::StyledButton& getRecentToggle() noexcept { return recentToggle; }
    ChordFitRecentDropdown& getRecentDropdown() noexcept { return recentDropdown; }
    const juce::Label& getReferenceNameLabel() const noexcept { return referenceNameLabel; }
    const juce::Label& getDropHintLabel() const noexcept { return dropHintLabel; }
    NoteThumbnailComponent& getReferenceThumb() noexcept { return referenceThumb; }
    NoteThumbnailComponent& getPreviewThumb() noexcept { return previewThumb; }
    // The mode card icons, 0 nearest, 1 scale, 2 root.
    const juce::Image& modeCardIcon (int index) const noexcept;

private:
    quillo::ui::ToolSettingsPort& toolSettings;
    quillo::ui::AuditionPort& audition;
    quillo::ui::LibraryPort& library;
    QuilloSettings& settings;
    NotePatternCache& patternCache;
    ChordFitPanelModel model;

    juce::Label titleLabel, referenceNameLabel, dropHintLabel, modeCaptionLabel, previewCaptionLabel;
    NoteThumbnailComponent referenceThumb, previewThumb;
    quillo::ui::StyledButton helpButton { "?", quillo::ui::StyledButton::Quiet };
    quillo::ui::HelpCardOverlay helpOverlay;
    quillo::ui::StyledButton browseButton { "", quillo::ui::StyledButton::Secondary };
    quillo::ui::StyledButton useSelectedButton { "", quillo::ui::StyledButton::Quiet };
    quillo::ui::StyledButton playTogetherButton { "", quillo::ui::StyledButton::Primary };
    quillo::ui::StyledButton recentToggle { "", quillo::ui::StyledButton::Secondary };
    ChordFitRecentDropdown recentDropdown;
    quillo::ui::PillToggle enableToggle;

    quillo::ui::WindowWorkers::Flag destroyedFlag = std::make_shared<std::atomic<bool>> (false);
    // The newest read of a reference; raised when another is asked.
    quillo::ui::WindowWorkers::Flag referenceAsked = std::make_shared<std::atomic<bool>> (false);
    quillo::ui::WindowEventSubscription pollTick;
    quillo::ui::AuditionPort::LoopRegion referenceLoop, previewLoop;
    juce::Rectangle<int> nearestCard, scaleCard, rootCard;
    juce::Image nearestIcon, scaleIcon, rootIcon;

    quillo::ui::ToolSettingsPort::ChordFitConfig copiedConfig() const;
    // Reads the file's chords on a worker and hands them to then on the message thread,
    // unless another reference is asked first or the panel is gone.
    void readReference (const juce::File& file, std::function<void (std::shared_ptr<const MidiAlgorithms::ChordFitData>)> then);
    void stopReferenceAudition();
    void stopPreviewAudition();
    // A panel audition is over (stopped here or ended in the processor): the views rest.
    void endReferenceAudition();
    void endPreviewAudition();
    void clearPreview();
    // The working file of a stem in the preview folder, with old files purged and
    // the previous file of another name removed; none when the folder cannot be made.
    juce::File prepareWorkingFile (const juce::String& stem, const juce::File& previous);
    void playFile (const juce::File& file, const quillo::ui::AuditionPort::LoopRegion& loop);
    void resetLoop (NoteThumbnailComponent& thumb, quillo::ui::AuditionPort::LoopRegion& loop);
    void rememberReference (const juce::String& path);
    void showRecentList();
    void refreshPendingPreview();
};
