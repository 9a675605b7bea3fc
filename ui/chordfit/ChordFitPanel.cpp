/*
 * Runs a tool panel that reads chords from a reference MIDI file, fits the selected library file
 * to them and lets both be seen and heard. A chosen file passes through loadReference and
 * readReference into model; commit then stores the configuration and refreshPreview refits the
 * melody. The widgets are refreshed from model, which holds the state the methods share.
 * Reference, preview and the two together play through one audition port, so starting one ends the
 * others, and updatePlayhead has to be called repeatedly to move the playheads and notice an
 * audition that has ended.
 */
#include "ui/chordfit/ChordFitPanel.h"

#include "app/activity/QuilloActivity.h"
#include "app/paths/PathProvider.h"
#include "app/platform/FileTimes.h"
#include "core/audition/AuditionEngine.h"
#include "core/audition/TransformChain.h"
#include "core/midi/MidiFileTimeSignature.h"
#include "core/midi/NotePatternExtractor.h"
#include "ui/chordfit/ChordFitPreview.h"
#include "ui/notes/BrowserLaunchMode.h"
#include "ui/toolkit/QuilloFonts.h"
#include "ui/toolkit/QuilloMessageDialog.h"
#include "ui/toolkit/SharedPainters.h"
#include "ui/toolkit/TextWrap.h"
#include "ui/toolkit/ToolHelpText.h"
#include "ui/variations/ThumbnailLoopWiring.h"

#include <QuilloBinaryData.h>

#include <cmath>
#include <optional>

namespace
{
using quillo::ui::uiFont;

// The strings are stored untranslated and go through TRANS where they are shown, so the static
// table does not depend on the language being loaded first.
struct ModeCard
{
    const char* title;
    const char* subtitle;
    const char* tooltip;
};

// The position is the mode number: 0, 1 and 2 match nearestCard, scaleCard and rootCard, the icon
// order in paint and the index given to model.chooseMode. Reordering the table alone would put the
// wrong text on a card.
const ModeCard modeCards[] = {
    { NEEDS_TRANS ("Nearest"), NEEDS_TRANS ("Closest tone"),
      NEEDS_TRANS ("Maps every note to the closest chord tone. Creates tight harmonies but may alter melodic character.") },
    { NEEDS_TRANS ("Scale Aware"), NEEDS_TRANS ("Prefer scale"),
      NEEDS_TRANS ("Keeps notes that fit the chord's scale, only corrects wrong notes. Best for melodies and lead lines.") },
    { NEEDS_TRANS ("Root Only"), NEEDS_TRANS ("Chord root"), NEEDS_TRANS ("Maps all notes to the chord root note. Creates a monophonic bassline effect.") },
};

// Judges by the extension alone and does not touch the disk, which keeps it cheap enough to run
// while a drag hovers.
bool isMidiFileName (const juce::String& path)
{
    const auto ext = juce::File::createFileWithoutCheckingPath (path).getFileExtension();
    return ext.equalsIgnoreCase (".mid") || ext.equalsIgnoreCase (".midi");
}

// The absolute-path test comes before the File is built, because juce::File asserts on a relative
// path in debug builds.
bool namesExistingFile (const juce::String& path)
{
    return path.isNotEmpty() && juce::File::isAbsolutePath (path) && juce::File (path).existsAsFile();
}

bool hasDropPaths (const juce::var& description)
{
    const auto* paths = description.isObject() ? description.getProperty ("paths", {}).getArray() : nullptr;
    return paths != nullptr && ! paths->isEmpty();
}

void styleLabel (juce::Label& label, const juce::String& text, juce::uint32 colour, juce::Font font)
{
    label.setText (text, juce::dontSendNotification);
    label.setColour (juce::Label::textColourId, juce::Colour (colour));
    label.setFont (font);
    label.setBorderSize ({});
}
} // namespace

void ChordFitPanel::dispatchEnableEvent (bool on)
{
    ActivityEvent event;
    event.category = ActivityCategory::Transform;
    event.name = "transform.chordfit.enable";
    event.message = on ? "Enabled ChordFit" : "Disabled ChordFit";
    event.details.set ("enabled", on ? "1" : "0");
    QuilloActivity::dispatch (event);
}

// Wires the widgets first, then loads the stored configuration, then starts parsing the saved
// reference if model has no chord data for it yet. The refresh calls at the end show what is known
// at that moment; the parse answers later through its callback, which refreshes the same widgets
// again.
ChordFitPanel::ChordFitPanel (quillo::ui::ToolSettingsPort& t, quillo::ui::AuditionPort& a, quillo::ui::LibraryPort& l,
                              QuilloSettings& s, NotePatternCache& cache)
    : toolSettings (t), audition (a), library (l), settings (s), patternCache (cache), enableToggle (TRANS ("Enable ChordFit"), quillo::ui::PillToggle::LabelledSwitch)
{
    styleLabel (titleLabel, TRANS ("Chord Reference File"), 0xffe8e8e8, uiFont (13.0f, juce::Font::bold));
    styleLabel (referenceNameLabel, TRANS ("No file loaded"), 0xff8a8a8a, uiFont (11.0f));
    styleLabel (dropHintLabel, TRANS ("Drag a MIDI file onto the thumbnail to replace"), 0xff8a8a8a, uiFont (11.0f));
    styleLabel (modeCaptionLabel, TRANS ("Note mapping method"), 0xffe8e8e8, uiFont (13.0f, juce::Font::bold));
    styleLabel (previewCaptionLabel, TRANS ("Preview: ChordFit-adapted melody"), 0xffe8e8e8, uiFont (13.0f, juce::Font::bold));
    for (auto* label : { &titleLabel, &referenceNameLabel, &dropHintLabel, &modeCaptionLabel, &previewCaptionLabel })
        addAndMakeVisible (*label);

    for (auto* thumb : { &referenceThumb, &previewThumb })
    {
        thumb->getModel().setLooks ({ .showKeyboard = true, .showBars = true });
        addAndMakeVisible (*thumb);
    }
    // Both thumbnails are given functions rather than values, because the playing state and the
    // axis length change with each new reference or preview and have to be read at the time of
    // use.
    wireThumbnailLoop (referenceThumb, audition, referenceLoop, [this] { return model.isReferencePlaying(); },
                       [this] { return juce::jmax (0.0, model.getReferenceAxisBeats()); });
    wireThumbnailLoop (previewThumb, audition, previewLoop, [this] { return model.isPreviewPlaying(); },
                       [this] { return model.previewAxisBeats(); });
    // The first file decides, both here and on the drop; further files in the same drag are
    // ignored.
    referenceThumb.dropHandlers().acceptsFiles = [] (const juce::StringArray& files) { return ! files.isEmpty() && isMidiFileName (files[0]); };
    referenceThumb.dropHandlers().onFilesDropped = [this] (const juce::StringArray& files)
    {
        if (! files.isEmpty())
            loadReference (files[0], true);
    };
    referenceThumb.dropHandlers().acceptsDragSource = [] (const SourceDetails& details) { return hasDropPaths (details.description); };
    referenceThumb.dropHandlers().onItemDropped = [this] (const SourceDetails& details) { loadReferenceFromDropDescription (details.description); };

    helpButton.setTooltip (TRANS ("Help"));
    helpButton.onClick = [this]
    {
        const auto content = quillo::ui::ToolHelpText::forTool (quillo::ui::ToolHelpText::Tool::ChordFit);
        helpOverlay.setContent (content.title, content.intro, content.items);
        helpOverlay.show();
    };
    addAndMakeVisible (helpButton);
    // Added without being made visible: the overlay waits for the help button, as recentDropdown
    // below waits for its toggle.
    addChildComponent (helpOverlay);

    enableToggle.setTooltip (TRANS ("Turn chord adaptation on or off"));
    // A click is passed on to the owner and leaves model as it is; setEnabledFromEditor is the way
    // the owner's answer gets back into the panel.
    enableToggle.onChange = [this] (bool on)
    {
        if (onEnabledChanged)
            onEnabledChanged (on);
    };
    addAndMakeVisible (enableToggle);

    browseButton.setButtonText (TRANS ("Browse..."));
    browseButton.setTooltip (TRANS ("Browse for a chord reference MIDI file"));
    browseButton.onClick = [this] { browseForReferenceFile(); };
    useSelectedButton.setButtonText (TRANS ("Use selected"));
    useSelectedButton.setTooltip (TRANS ("Use the currently selected library file as the chord reference"));
    // Stays disabled until setFile receives a record that was found and has a path.
    useSelectedButton.setEnabled (false);
    useSelectedButton.onClick = [this]
    {
        if (model.hasSelectedFile())
            loadReference (model.getSelectedFile().filePath, true);
    };
    playTogetherButton.setButtonText (TRANS ("Play Together"));
    playTogetherButton.onClick = [this] { clickPlayTogether(); };
    recentToggle.setButtonText (TRANS ("Recent reference files") + " v");
    recentToggle.compactText = "v";
    recentToggle.onClick = [this] { recentDropdown.setVisible (! recentDropdown.isVisible()); };
    for (auto* b : { &browseButton, &useSelectedButton, &playTogetherButton, &recentToggle })
        addAndMakeVisible (*b);

    // A remembered file may have been moved or deleted since; picking such an entry does nothing.
    recentDropdown.onPick = [this] (const juce::String& path)
    {
        if (namesExistingFile (path))
            loadReference (path, true);
    };
    addChildComponent (recentDropdown);

    nearestIcon = juce::ImageCache::getFromMemory (QuilloBinaryData::chord_mode_nearest_png, QuilloBinaryData::chord_mode_nearest_pngSize);
    scaleIcon = juce::ImageCache::getFromMemory (QuilloBinaryData::chord_mode_scale_png, QuilloBinaryData::chord_mode_scale_pngSize);
    rootIcon = juce::ImageCache::getFromMemory (QuilloBinaryData::chord_mode_root_png, QuilloBinaryData::chord_mode_root_pngSize);

    model.load (copiedConfig());
    enableToggle.setOn (model.isEnabled(), false);
    model.setRecentRefs (settings.getBrowseChordFitRecentRefs());

    // Unlike loadReference, this stores the data without asking whether it holds chords, and
    // leaves the recent list and onChanged alone: the reference is the saved one, not a new
    // choice. If no chords were found, refreshPreview shows an empty preview.
    if (const auto path = model.getReferencePath(); path.isNotEmpty() && model.getReferenceData() == nullptr && namesExistingFile (path))
        readReference (juce::File (path), [this, path] (std::shared_ptr<const MidiAlgorithms::ChordFitData> data)
        {
            model.setReference (path, std::move (data));
            toolSettings.setChordFitConfig (model.configFrom (copiedConfig()));
            refreshReferenceUi();
            refreshPreview();
            updateBothButton();
            repaint();
        });

    refreshReferenceUi();
    showRecentList();
    updateBothButton();
    repaint();
}

// Playback is stopped before the working files are deleted, as the audition may be reading one of
// them. Raising destroyedFlag last tells a file dialog still open, or a parse still running, that
// the panel is gone.
ChordFitPanel::~ChordFitPanel()
{
    stopBothAudition();
    stopReferenceAudition();
    // Tested here because stopPreviewAudition stops the port unconditionally and would otherwise
    // end an audition this panel did not start.
    if (model.isPreviewPlaying())
        stopPreviewAudition();
    for (const auto& file : { model.getPreviewTempFile(), model.getBothTempFile() })
        if (file.existsAsFile())
            file.deleteFile();
    *destroyedFlag = true;
}

quillo::ui::ToolSettingsPort::ChordFitConfig ChordFitPanel::copiedConfig() const
{
    return toolSettings.getChordFitConfig();
}

// An empty list hides the toggle and closes the dropdown. The layout has to run again in either
// case: the toggle's visibility decides how much of its row the title gets, and the number of
// paths sets the dropdown's height.
void ChordFitPanel::showRecentList()
{
    recentDropdown.setPaths (model.getRecentRefs());
    const bool any = ! model.getRecentRefs().isEmpty();
    recentToggle.setEnabled (any);
    recentToggle.setVisible (any);
    if (! any)
        recentDropdown.setVisible (false);
    resized();
}

// The port plays one audition for whoever asked, so it is stopped only when model says the
// reference is what this panel started.
void ChordFitPanel::stopReferenceAudition()
{
    if (! model.isReferencePlaying())
        return;
    audition.stopAudition();
    endReferenceAudition();
}

// Resets the panel's side without touching the port, so updatePlayhead can use it when the
// audition is already over. model is told first, because the gutter and button updates at the end
// ask it what is playing.
void ChordFitPanel::endReferenceAudition()
{
    model.referenceEnds();
    referenceThumb.getGutter().setPlaying (false);
    referenceThumb.getModel().setPlayheadFraction (-1.0f);
    referenceThumb.getModel().setPlaybackAxisBeats (juce::jmax (0.0, model.getReferenceAxisBeats()));
    referenceThumb.repaint();
    updateRefGutter();
    updateBothButton();
}

// The stored region is forgotten in any case, but the thumbnail keeps its own while a loop gesture
// is active, so the drag is not pulled out from under the user.
void ChordFitPanel::resetLoop (NoteThumbnailComponent& thumb, quillo::ui::AuditionPort::LoopRegion& loop)
{
    loop = {};
    if (! thumb.getModel().isLoopGestureActive())
        thumb.setLoopRegion (0.0, 1.0, false);
}

// Takes the library's newly selected file as the melody to fit. Only a playing reference is
// stopped here; refreshPreview at the end stops the other two kinds of playback. The selection
// must be in model before that call, since the fit reads it from there.
void ChordFitPanel::setFile (const LibraryBrowse::FileRecord& record)
{
    stopReferenceAudition();
    model.setSelectedFile (record);
    resetLoop (previewThumb, previewLoop);

    const auto base = TRANS ("Use selected");
    juce::String caption = base;
    // For a file song.mid the button reads: Use selected 'song.mid'. A record that was not found
    // leaves the plain caption and a disabled button.
    if (record.found && record.filePath.isNotEmpty())
        caption << " '" << juce::File::createFileWithoutCheckingPath (record.filePath).getFileName() << "'";
    useSelectedButton.setEnabled (record.found && record.filePath.isNotEmpty());
    if (useSelectedButton.getButtonText() != caption)
    {
        useSelectedButton.setButtonText (caption);
        useSelectedButton.repaint();
    }
    refreshPreview();
}

// model updates its list first; the settings and the dropdown then receive the resulting list
// rather than the bare path, so the three agree.
void ChordFitPanel::rememberReference (const juce::String& path)
{
    model.rememberReference (path);
    settings.setBrowseChordFitRecentRefs (model.getRecentRefs());
    showRecentList();
}

void ChordFitPanel::readReference (const juce::File& file, std::function<void (std::shared_ptr<const MidiAlgorithms::ChordFitData>)> then)
{
    // Parsed off the message thread; the answer of a reference chosen before is dropped.
    referenceAsked->store (true);
    // The old flag is raised and then replaced, not reused. A parse still running holds its own
    // pointer to the old flag and sees the cancellation, while the new parse starts with a fresh
    // one; clearing a shared flag instead would let the old answer through again.
    referenceAsked = std::make_shared<std::atomic<bool>> (false);
    library.buildChordDataForFile (file, { destroyedFlag, referenceAsked }, std::move (then));
}

// Loads a reference in two stages: the file is parsed first, and the panel changes only when the
// answer holds chords. A path that is not an existing absolute file is ignored without a message,
// even when showErrors is true.
void ChordFitPanel::loadReference (const juce::String& path, bool showErrors)
{
    if (! namesExistingFile (path))
        return;
    const juce::File file (path);
    readReference (file, [this, file, showErrors] (std::shared_ptr<const MidiAlgorithms::ChordFitData> data)
    {
        // Returning here leaves the reference chosen before in place with its picture and
        // playback, as nothing has been changed yet.
        if (data == nullptr || data->chords.empty())
        {
            if (showErrors)
                quillo::ui::QuilloMessageDialog::show (this, TRANS ("Chord Detection"),
                                                       TRANS ("No chords could be detected in this file.\nPlease try a file with clear harmonic content."),
                                                       nullptr);
            return;
        }

        // The old reference must fall silent and both loop regions go before the switch, because
        // they belong to the length of the old file. commit comes last, since it writes and draws
        // what setReference has just put into model.
        stopReferenceAudition();
        resetLoop (referenceThumb, referenceLoop);
        resetLoop (previewThumb, previewLoop);
        model.setReference (file.getFullPathName(), std::move (data));
        if (model.getReferencePath().isNotEmpty())
            rememberReference (model.getReferencePath());
        commit();
    });
}

// Reads a drag from inside the application, which may carry library ids, paths or both. The first
// id wins, because the library knows the file's current path; the first path serves when there is
// no usable id. With dbIds holding -1 and paths holding x.mid, x.mid is loaded.
void ChordFitPanel::loadReferenceFromDropDescription (const juce::var& description)
{
    if (! description.isObject())
        return;
    juce::String candidate;
    if (const auto* paths = description.getProperty ("paths", {}).getArray(); paths != nullptr && ! paths->isEmpty())
        candidate = paths->getFirst().toString();

    if (const auto* ids = description.getProperty ("dbIds", {}).getArray(); ids != nullptr && ! ids->isEmpty())
    {
        // Signed, so an id of -1 ("not a library file") falls through to the path.
        const auto id = ids->getFirst().toString().trim().getLargeIntValue();
        if (id >= 0)
        {
            // A valid id that the library cannot resolve falls back to the dragged path. Either
            // way the drop is finished here, so the path below is not loaded a second time.
            const auto record = library.getLibraryFileById (id);
            if (record.found && record.filePath.isNotEmpty())
                loadReference (record.filePath, true);
            else if (candidate.isNotEmpty())
                loadReference (candidate, true);
            return;
        }
    }
    if (candidate.isNotEmpty())
        loadReference (candidate, true);
}

void ChordFitPanel::browseForReferenceFile()
{
    // The dialog answers later, perhaps after the panel is gone. The lambda therefore holds its
    // own copy of the flag pointer and checks it before using this.
    auto deliver = [this, destroyed = destroyedFlag] (const juce::File& result)
    {
        if (*destroyed)
            return;
        // A cancelled dialog returns an empty File, which does not exist, so the present reference
        // stays.
        if (result.existsAsFile())
            loadReference (result.getFullPathName(), true);
    };
    // When chooseReferenceFile is set it stands in for the native dialog and gets the same deliver
    // function, so both ways end in loadReference.
    if (chooseReferenceFile)
    {
        chooseReferenceFile (deliver);
        return;
    }
    auto chooser = std::make_shared<juce::FileChooser> (TRANS ("Select MIDI Chord Reference"),
                                                        juce::File::getSpecialLocation (juce::File::userMusicDirectory), "*.mid;*.midi");
    // The callback captures chooser to keep it alive; without that it would be destroyed when this
    // method returns and take the open dialog with it.
    chooser->launchAsync (juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles,
                          [chooser, deliver] (const juce::FileChooser& fc) { deliver (fc.getResult()); });
}

// The common end of a new reference and of a click on a mode card. The configuration is written
// before anything is drawn, and onChanged runs last, so a listener finds the stored settings and
// the preview already up to date.
void ChordFitPanel::commit()
{
    enableToggle.setOn (model.isEnabled(), false);
    // The stored configuration is fetched anew and handed to configFrom, so the write starts from
    // what is stored now and not from what was read when the panel was built.
    toolSettings.setChordFitConfig (model.configFrom (copiedConfig()));

    refreshReferenceUi();
    refreshPreview();
    repaint();
    if (onChanged)
        onChanged();
}

void ChordFitPanel::refreshReferenceUi()
{
    const auto& referencePath = model.getReferencePath();
    referenceNameLabel.setText (referencePath.isEmpty() ? TRANS ("No file loaded")
                                                        : juce::File::createFileWithoutCheckingPath (referencePath).getFileName(),
                                juce::dontSendNotification);
    // The picture drawn below is the plain, unlooped one. refreshPreview sets the mark again if
    // the melody turns out to need a looped reference.
    model.setReferenceLoopedShown (false);
    referenceThumb.getModel().setFile (referencePath.isEmpty() ? juce::File() : juce::File::createFileWithoutCheckingPath (referencePath));
    referenceThumb.getModel().setDisplayName ({});
    referenceThumb.repaint();
    refreshReferenceThumbnail();
    updateRefGutter();
}

// An empty answer from claimRestore means there is nothing to load. Errors are kept quiet, so
// opening the tool raises no dialog over a saved file without chords.
void ChordFitPanel::restoreOnFirstActivation()
{
    if (const auto path = model.claimRestore (copiedConfig().referenceFile); path.isNotEmpty())
        loadReference (path, false);
}

// The preview side: fitted preview, thumbnails, gutters and Play Together.
void ChordFitPanel::stopPreviewAudition()
{
    // No guard here, unlike stopReferenceAudition: callers must first ask model.isPreviewPlaying,
    // or they would stop someone else's audition.
    audition.stopAudition();
    endPreviewAudition();
}

void ChordFitPanel::endPreviewAudition()
{
    model.previewEnds();
    previewThumb.getGutter().setPlaying (false);
    previewThumb.getModel().setPlayheadFraction (-1.0f);
    previewThumb.getModel().setPlaybackAxisBeats (0.0);
    previewThumb.repaint();
    updatePreviewGutter();
    updateBothButton();
}

void ChordFitPanel::stopBothAudition()
{
    if (model.isBothPlaying())
    {
        audition.stopAudition();
        // Must come before the gutter updates below, because those ask model which thumbnail shows
        // as playing.
        model.bothEnd();
        for (auto* thumb : { &referenceThumb, &previewThumb })
        {
            thumb->getGutter().setPlaying (false);
            thumb->getModel().setPlayheadFraction (-1.0f);
            thumb->repaint();
        }
        referenceThumb.getModel().setPlaybackAxisBeats (juce::jmax (0.0, model.getReferenceAxisBeats()));
        previewThumb.getModel().setPlaybackAxisBeats (0.0);
        updateRefGutter();
        updatePreviewGutter();
    }
    // Runs even when nothing was playing, so a caller can rely on the button matching model
    // afterwards.
    updateBothButton();
}

// Used by refreshPreview when there is nothing to fit or the fit came back empty. model is cleared
// first, so the gutter and Play Together find no preview and switch themselves off.
void ChordFitPanel::clearPreview()
{
    model.clearPreview();
    previewThumb.getModel().setFile (juce::File());
    previewThumb.getModel().setDisplayName ({});
    updatePreviewGutter();
    updateBothButton();
}

// Rebuilds the fitted melody from the selected file, the reference chords and the mode. Playback
// that includes the preview ends first, since the notes it plays are about to be replaced. While
// the panel is off screen the work is put off: a pending mark is left, and refreshPendingPreview
// does it once the panel shows.
void ChordFitPanel::refreshPreview()
{
    if (model.isBothPlaying())
        stopBothAudition();
    if (model.isPreviewPlaying())
        stopPreviewAudition();
    if (! isShowing())
    {
        model.setPreviewPending (true);
        return;
    }
    model.setPreviewPending (false);

    // The lower thumbnail is blanked before any input is checked, so the early returns below leave
    // an empty picture and not the previous melody.
    resetLoop (previewThumb, previewLoop);
    previewThumb.getModel().setAxisBeatsOverride (0.0);
    model.setPreviewPattern (std::nullopt);
    previewThumb.setPattern (std::nullopt);
    previewThumb.getModel().setBeatsPerBar (4.0);

    const auto& referenceData = model.getReferenceData();
    if (! model.hasSelectedFile() || referenceData == nullptr || referenceData->chords.empty())
    {
        clearPreview();
        return;
    }
    if (const auto& referencePath = model.getReferencePath(); referencePath.isNotEmpty())
    {
        referenceNameLabel.setText (juce::File::createFileWithoutCheckingPath (referencePath).getFileName(), juce::dontSendNotification);
        // The reference may still be drawn repeated to the length of the previous melody. It goes
        // back to its plain form here, and the new fit decides below whether to repeat it again.
        if (model.isReferenceLoopedShown())
        {
            model.setReferenceLoopedShown (false);
            refreshReferenceThumbnail();
        }
    }

    auto fitted = ChordFitPreview::fit (juce::File::createFileWithoutCheckingPath (model.getSelectedFile().filePath), *referenceData,
                                        model.getMappingMode(), model.isEnabled());
    // Without a positive ppq ticks cannot be turned into beats, and without events there is
    // nothing to draw or play, so both cases count as no preview.
    if (fitted.ppq <= 0 || fitted.sequence.getNumEvents() == 0)
    {
        clearPreview();
        return;
    }
    // A positive value is the tick length up to which the reference picture is repeated; 0 leaves
    // it plain.
    if (fitted.loopReferenceTo > 0)
        refreshReferenceThumbnailLoopedToLength (fitted.loopReferenceTo);

    // The sequence is moved into model here; from this line on it has to be read through
    // getPreviewSequence, not from fitted.
    model.setPreview (std::move (fitted.sequence), fitted.ppq, fitted.beatsPerBar);
    // The preview exists in memory alone for now. ensurePreviewTempFile writes a file when
    // playing, expanding or dragging needs one.
    previewThumb.getModel().setFile (juce::File());
    previewThumb.getModel().setDisplayName ({});

    const auto& previewSequence = model.getPreviewSequence();
    model.setPreviewPattern (ChordFitPreview::buildPattern (previewSequence, model.getPreviewPpq()));
    const auto& previewPattern = model.getPreviewPattern();
    previewThumb.setPattern (previewPattern->notes.empty() ? std::nullopt : previewPattern);
    previewThumb.getModel().setBeatsPerBar (model.previewBeatsPerBar());
    previewThumb.getModel().setAxisBeatsOverride (model.previewAxisBeats());
    previewThumb.repaint();
    updatePreviewGutter();
    updateBothButton();
}

void ChordFitPanel::refreshReferenceThumbnail()
{
    model.setReferencePattern (std::nullopt);
    const auto& referencePath = model.getReferencePath();
    // Without a path there is no file to read, so the picture, chords, axis and playhead are reset
    // together and the method ends here.
    if (referencePath.isEmpty())
    {
        referenceThumb.setPattern (std::nullopt);
        referenceThumb.getModel().setChordSegments ({});
        referenceThumb.getModel().setBeatsPerBar (4.0);
        model.setReferenceAxisBeats (0.0);
        referenceThumb.getModel().setPlayheadFraction (-1.0f);
        referenceThumb.getModel().setPlaybackAxisBeats (0.0);
        referenceThumb.repaint();
        return;
    }
    const juce::File file (referencePath);
    const auto& selectedFile = model.getSelectedFile();
    // A reference other than the selected file is read and parsed right here, on the calling
    // thread. When the two are the same file, the pattern comes from the shared cache under the
    // library id.
    if (! selectedFile.found || selectedFile.filePath != referencePath)
    {
        model.setReferencePattern (NotePatternExtractor::extract (file));
        const auto& pattern = model.getReferencePattern();
        model.setReferenceBeatsPerBar (pattern->beatsPerBar);
        refreshReferenceThumbnailForPattern (pattern->notes.empty() ? nullptr : &*pattern);
        return;
    }
    // The library's own reading of the time, as every other view of the file asks with.
    const auto stamp = quillo::platform::modificationTimeMs (file);
    patternCache.request (selectedFile.id, referencePath, stamp);
    // Null while the cache is still reading the file; the thumbnail is then drawn without notes
    // but keeps its chords and ruler.
    const auto* cached = patternCache.getReady (selectedFile.id);
    // The ruler counts the reference's own bars also while its picture is on its way.
    model.setReferenceBeatsPerBar (cached != nullptr ? cached->beatsPerBar : beatsPerBarOf (midiFileTimeSignature (file)));
    refreshReferenceThumbnailForPattern (cached);
}

void ChordFitPanel::refreshReferenceThumbnailForPattern (const NotePattern* pattern)
{
    const double end = pattern != nullptr ? pattern->lastNoteEndBeats : 0.0;
    double axis = juce::jmax (0.0, end);
    const auto& referenceData = model.getReferenceData();
    // The axis is the longer of the loop length and the end of the last note. 7680 ticks at 480
    // per beat are 16 beats; a last note ending at 15.5 leaves 16, one ending at 17 stretches the
    // axis to 17. The ppq test guards the division.
    if (referenceData != nullptr && referenceData->ppq > 0)
        axis = juce::jmax ((double) referenceData->loopLengthTicks / referenceData->ppq, end);
    referenceThumb.setPattern (pattern != nullptr ? std::optional<NotePattern> (*pattern) : std::nullopt);
    // Numbered in the reference's own bars, also when it is shown looped.
    referenceThumb.getModel().setBeatsPerBar (model.referenceBeatsPerBar());
    referenceThumb.getModel().setChordSegments (referenceData != nullptr ? MidiAlgorithms::ChordFitData::buildChordSegments (*referenceData, axis)
                                                            : std::vector<ChordSegment>());
    model.setReferenceAxisBeats (axis);
    referenceThumb.getModel().setPlayheadFraction (-1.0f);
    referenceThumb.getModel().setPlaybackAxisBeats (juce::jmax (axis, 0.0));
    referenceThumb.repaint();
}

// Redraws the reference repeated to targetTicks so that it spans the fitted melody. If the looping
// fails, the plain picture and name stay as they were.
void ChordFitPanel::refreshReferenceThumbnailLoopedToLength (int targetTicks)
{
    const auto& referenceData = model.getReferenceData();
    if (model.getReferencePath().isEmpty() || referenceData == nullptr)
        return;
    const juce::File file (model.getReferencePath());
    const auto looped = ChordFitPreview::loopReference (file, *referenceData, targetTicks);
    if (! looped)
        return;
    model.setReferencePattern (NotePatternExtractor::extract (*looped));
    const auto& pattern = model.getReferencePattern();
    refreshReferenceThumbnailForPattern (pattern->notes.empty() ? nullptr : &*pattern);
    // Marks the picture as repeated, so that the next refreshPreview knows it has to restore the
    // plain one.
    model.setReferenceLoopedShown (true);
    referenceNameLabel.setText (ChordFitPreview::loopedLabel (file.getFileName(), *referenceData, targetTicks, model.referenceBeatsPerBar()), juce::dontSendNotification);
}

// Clears the way for a new working file and returns its path, or an empty File when the folder
// cannot be created. The name depends on the selected file, so after a change of selection the
// previous file has another name and is deleted here; nothing else would remove it until the purge
// or the destructor.
juce::File ChordFitPanel::prepareWorkingFile (const juce::String& stem, const juce::File& previous)
{
    const auto folder = PathProvider::getChordFitPreviewFolder();
    if (! folder.isDirectory() && ! folder.createDirectory())
        return {};
    ChordFitPreview::purgeOldFiles (folder);
    const auto target = folder.getChildFile (ChordFitPreview::workingFileName (stem, model.getSelectedFile().found, model.getSelectedFile().id));
    if (previous.existsAsFile() && ! previous.getFullPathName().equalsIgnoreCase (target.getFullPathName()))
        previous.deleteFile();
    if (target.existsAsFile())
        target.deleteFile();
    return target;
}

// Writes the preview to disk on demand and ties it to the thumbnail, which exports that file on a
// drag. A written file is reused while model calls it fresh and it is still on disk; checking the
// disk matters, because prepareWorkingFile purges old files from the same folder.
bool ChordFitPanel::ensurePreviewTempFile()
{
    if (! model.previewReady())
        return false;
    if (! model.isPreviewFileStale() && model.getPreviewTempFile().existsAsFile())
    {
        previewThumb.getModel().setFile (model.getPreviewTempFile());
        previewThumb.getModel().setDisplayName ({});
        return true;
    }
    const auto target = prepareWorkingFile ("chordfit_preview", model.getPreviewTempFile());
    if (target != juce::File() && ChordFitPreview::writeSingleTrack (target, model.getPreviewSequence(), model.getPreviewPpq()))
    {
        // Reached only after a successful write, so model does not learn of a file that could not
        // be written.
        model.previewFileWritten (target);
        previewThumb.getModel().setFile (target);
        previewThumb.getModel().setDisplayName ({});
        return true;
    }
    previewThumb.getModel().setFile (juce::File());
    previewThumb.getModel().setDisplayName ({});
    return false;
}

// Writes one track holding the reference and the fitted melody. It rewrites without asking whether
// the old file would do; clickPlayTogether makes that check.
bool ChordFitPanel::ensureBothTempFile()
{
    const auto target = prepareWorkingFile ("chordfit_both", model.getBothTempFile());
    if (target == juce::File())
        return false;
    const auto track = ChordFitPreview::playTogetherTrack (juce::File (model.getReferencePath()), juce::File (model.getSelectedFile().filePath),
                                                           model.getReferenceData().get(), model.getMappingMode(), model.isEnabled());
    if (! track || ! ChordFitPreview::writeSingleTrack (target, *track, 480))
    {
        // A partly written file is removed, so that a later existsAsFile test cannot take it for a
        // good one.
        target.deleteFile();
        return false;
    }
    model.bothFileWritten (target);
    return true;
}

// The region is passed on by address. clickPlayTogether hands in a temporary, so that address is
// good for the length of this call and no longer.
void ChordFitPanel::playFile (const juce::File& file, const quillo::ui::AuditionPort::LoopRegion& loop)
{
    audition.auditionFile (file, {}, 0.0, nullptr, &loop, false, browserAuditionLaunchMode (audition), -1.0, false, 0, nullptr);
}

// Follows the audition by polling. auditionSeenPlayingNow records that the port has been active at
// least once since the start. Without that record, an audition waiting for its launch would look
// finished on the first poll and its playing state would be cleared before a note sounded.
void ChordFitPanel::updatePlayhead()
{
    if (! model.anyPlaying())
        return;
    const auto state = audition.getAuditionState();
    if (state.active)
    {
        model.auditionSeenPlayingNow();
        for (auto* thumb : { &referenceThumb, &previewThumb })
        {
            const bool plays = thumb == &referenceThumb ? model.referenceShowsPlaying() : model.previewShowsPlaying();
            if (! plays)
                continue;
            thumb->getGutter().setPlaying (true);
            // Repaints only when showPlayhead answers true, which spares the frames where nothing
            // would change.
            if (thumb->getModel().showPlayhead (state.progress, state.lengthBeats))
                thumb->repaint();
        }
        return;
    }
    if (! model.hasSeenAuditionPlaying())
        return; // still waiting for its launch
    // The processor ended it (stopped elsewhere or replaced): nothing to stop there.
    if (model.isBothPlaying())
        stopBothAudition();
    else if (model.isReferencePlaying())
        endReferenceAudition();
    else
        endPreviewAudition();
}

// A toggle: a second click stops. Otherwise the other playback ends first, and it stays ended even
// if the reference file has vanished in the meantime and nothing starts.
void ChordFitPanel::clickReferencePlay()
{
    if (model.isReferencePlaying())
    {
        stopReferenceAudition();
        return;
    }
    if (model.isBothPlaying())
        stopBothAudition();
    if (model.isPreviewPlaying())
        stopPreviewAudition();
    if (model.referenceExists())
    {
        playFile (juce::File (model.getReferencePath()), referenceLoop);
        // model is told about the start before the gutter and button are rebuilt below, as they
        // take their state from it.
        model.referenceStarts();
        referenceThumb.getGutter().setPlaying (true);
    }
    updateRefGutter();
    updateBothButton();
}

void ChordFitPanel::clickPreviewPlay()
{
    if (model.isPreviewPlaying())
    {
        stopPreviewAudition();
        return;
    }
    if (model.isBothPlaying())
        stopBothAudition();
    if (ensurePreviewTempFile())
    {
        // The reference is stopped only once the preview file is ready, so a failed write leaves
        // it playing.
        if (model.isReferencePlaying())
            stopReferenceAudition();
        playFile (model.getPreviewTempFile(), previewLoop);
        model.previewStarts();
        previewThumb.getGutter().setPlaying (true);
    }
    updatePreviewGutter();
    updateBothButton();
}

void ChordFitPanel::clickPlayTogether()
{
    if (model.isBothPlaying())
    {
        stopBothAudition();
        return;
    }
    if (model.isReferencePlaying())
        stopReferenceAudition();
    if (model.isPreviewPlaying())
        stopPreviewAudition();
    // The button may still look enabled after the reference file was deleted, so the conditions
    // are checked again at the click and the button is brought up to date.
    if (! model.referenceExists() || ! model.hasSelectedFile() || ! model.previewReady())
    {
        updateBothButton();
        return;
    }
    // Written again when the inputs have changed or the file is gone from disk. The order matters:
    // ensureBothTempFile runs only if the existing file cannot be used.
    if ((model.isBothFileStale() || ! model.getBothTempFile().existsAsFile()) && ! ensureBothTempFile())
    {
        updateBothButton();
        return;
    }
    // An empty loop region: loops set in the two thumbnails apply to their own play buttons, not
    // to the combined file.
    playFile (model.getBothTempFile(), {});
    model.bothStart();
    referenceThumb.getGutter().setPlaying (true);
    previewThumb.getGutter().setPlaying (true);
    updateRefGutter();
    updatePreviewGutter();
    updateBothButton();
}

void ChordFitPanel::clickReferenceExpand()
{
    // A reference without notes, or one whose pattern is still being read, has nothing to open.
    if (! onOpenDetail || ! referenceThumb.getModel().hasPattern())
        return;
    const juce::File file (model.getReferencePath());
    onOpenDetail (referenceThumb.getModel().getPattern(), file, file.getFileNameWithoutExtension(),
                  thumbnailLoopAccessor (*this, referenceThumb, referenceLoop, model.getReferenceAxisBeats()));
}

void ChordFitPanel::clickPreviewExpand()
{
    // The listener is tested first, so no file is written when nobody can open the detail view.
    // The file must exist before the call below, which passes its path along.
    if (! onOpenDetail || ! ensurePreviewTempFile() || ! previewThumb.getModel().hasPattern())
        return;
    const auto title = model.hasSelectedFile()
                           ? juce::File::createFileWithoutCheckingPath (model.getSelectedFile().filePath).getFileNameWithoutExtension()
                                 + TRANS (" (ChordFit Preview)")
                           : TRANS ("ChordFit Preview");
    onOpenDetail (previewThumb.getModel().getPattern(), model.getPreviewTempFile(), title,
                  thumbnailLoopAccessor (*this, previewThumb, previewLoop, model.previewAxisBeats()));
}

// The buttons are built anew with the present state baked in, so this has to run after each change
// to the playing state or to the reference file; the gutter does not look into model by itself.
void ChordFitPanel::updateRefGutter()
{
    referenceThumb.setGutterButtons (ThumbnailGutter::playExpandDragButtons (
        model.referenceShowsPlaying(), model.referenceExists(), [this] { clickReferencePlay(); }, [this] { clickReferenceExpand(); },
        [this] { referenceThumb.exportSourceFile(); }));
}

void ChordFitPanel::updatePreviewGutter()
{
    previewThumb.setGutterButtons (ThumbnailGutter::playExpandDragButtons (model.previewShowsPlaying(), model.previewReady(),
                                                                        [this] { clickPreviewPlay(); }, [this] { clickPreviewExpand(); },
                                                  [this]
                                                  {
                                                      // The file is written at the moment of dragging,
                                                      // since until then the preview may exist in memory
                                                      // alone.
                                                      if (ensurePreviewTempFile())
                                                          previewThumb.exportSourceFile();
                                                  }));
}

// Needs both a reference file on disk and a finished preview. The caption follows the playing
// state, but the tooltip names the unmet condition first, even during playback.
void ChordFitPanel::updateBothButton()
{
    const bool ready = model.referenceExists() && model.previewReady();
    playTogetherButton.setEnabled (ready);
    const bool bothPlaying = model.isBothPlaying();
    const auto caption = bothPlaying ? TRANS ("Stop Together") : TRANS ("Play Together");
    if (playTogetherButton.getButtonText() != caption)
    {
        playTogetherButton.setButtonText (caption);
        playTogetherButton.repaint();
    }
    playTogetherButton.setTooltip (! ready ? TRANS ("Load reference and preview first")
                                           : (bothPlaying ? TRANS ("Stop reference + preview audition")
                                                          : TRANS ("Play reference + preview together")));
}

// The cards are painted, not child components, so clicks are matched against the rectangles set in
// resized. A click on any card commits, also on the one already selected.
void ChordFitPanel::mouseDown (const juce::MouseEvent& e)
{
    const juce::Rectangle<int>* cards[] = { &nearestCard, &scaleCard, &rootCard };
    for (int i = 0; i < 3; ++i)
    {
        if (! cards[i]->contains (e.getPosition()))
            continue;
        // A true answer means that choosing the mode also switched the tool on, so the toggle and
        // the activity log have to follow.
        if (model.chooseMode (i))
        {
            enableToggle.setOn (true, false);
            dispatchEnableEvent (true);
        }
        commit();
        return;
    }
}

juce::String ChordFitPanel::getTooltip()
{
    // One component has to serve three tooltips, so the text is picked by where the pointer is
    // when the tooltip is asked for. Outside the cards it is empty and no tooltip shows.
    const auto pos = getMouseXYRelative();
    const juce::Rectangle<int>* cards[] = { &nearestCard, &scaleCard, &rootCard };
    for (int i = 0; i < 3; ++i)
        if (cards[i]->contains (pos))
            return TRANS (modeCards[i].tooltip);
    return {};
}

void ChordFitPanel::visibilityChanged()
{
    if (! isShowing())
        helpOverlay.close();
    refreshPendingPreview();
}

void ChordFitPanel::refreshPendingPreview()
{
    if (model.isPreviewPending() && isShowing())
        refreshPreview();
}

// JUCE calls visibilityChanged for the panel's own flag, not when a parent is shown. The tick
// covers that case and picks up a preview that was put off meanwhile.
void ChordFitPanel::followPoll (quillo::ui::WindowEvents& events)
{
    pollTick = events.tick.subscribe ([this] (const quillo::ui::PollTick&) { refreshPendingPreview(); });
}

void ChordFitPanel::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff242424));
    g.setColour (juce::Colour (0xff3a3a3a));
    g.drawRect (getLocalBounds(), 1);
    const juce::Image* icons[] = { &nearestIcon, &scaleIcon, &rootIcon };
    const juce::Rectangle<int> cards[] = { nearestCard, scaleCard, rootCard };
    for (int i = 0; i < 3; ++i)
        drawModeCard (g, cards[i], TRANS (modeCards[i].title), TRANS (modeCards[i].subtitle), *icons[i],
                      model.selectedMode() == i);
}

// Tries three layouts in turn: text beside the icon, text alone, icon alone. A card of 120 by 44
// leaves 108 by 36 inside; the icon takes 26 and a gap of 6, which leaves 76 for the text and
// enough height for two lines.
ChordFitPanel::ModeCardLayout ChordFitPanel::modeCardLayout (juce::Rectangle<int> r, const juce::String& title, bool hasIcon)
{
    const auto content = r.reduced (6, 4);
    const int cw = juce::jmax (0, content.getWidth());
    const int ch = juce::jmax (0, content.getHeight());
    const int middle = content.getY() + ch / 2;
    // Texts are shrunk to fit down to this horizontal scale.
    constexpr float squeeze = 0.7f;
    const float titleWidth = uiFont (11.0f, juce::Font::bold).getStringWidthFloat (title) * squeeze;

    const auto withText = [&] (int iconSize) -> std::optional<ModeCardLayout>
    {
        ModeCardLayout layout;
        int textWidth = cw;
        if (iconSize > 0)
        {
            layout.icon = { content.getRight() - iconSize, content.getCentreY() - iconSize / 2, iconSize, iconSize };
            textWidth = cw - iconSize - juce::jmin (cw - iconSize, 6);
        }
        // The test uses the title's width at its tightest squeeze: a title 100 wide needs 70. If
        // even that does not fit, the layout is refused and the next one is tried.
        if (titleWidth > (float) textWidth)
            return std::nullopt;
        // Too low or too narrow for two lines, the card drops the subtitle and gives the title the
        // full height.
        if (ch > 33 && textWidth > 55)
        {
            layout.title = { content.getX(), middle - 16, textWidth, 16 };
            layout.subtitle = { content.getX(), middle + 2, textWidth, 14 };
        }
        else
        {
            layout.title = { content.getX(), content.getY(), textWidth, ch };
        }
        return layout;
    };

    int s = hasIcon ? juce::jmin (cw - 50, ch - 8) : 0;
    // An icon of 15 pixels or less is left out and a larger one is capped at 26. An inner width of
    // 60 gives 60 - 50 = 10, so the text gets the whole card.
    s = s > 15 ? juce::jmin (s, 26) : 0;
    if (const auto beside = withText (s))
        return *beside;
    if (const auto alone = withText (0))
        return *alone;
    ModeCardLayout iconOnly;
    const int size = juce::jmax (0, juce::jmin (cw, ch - 8, 26));
    if (hasIcon)
        iconOnly.icon = juce::Rectangle<int> (size, size).withCentre (content.getCentre());
    return iconOnly;
}

juce::StringArray ChordFitPanel::modeCardTexts (int index) const
{
    // The index is held within 0 to 2, here and in the two accessors below, so 5 gives the last
    // card instead of reading past the array.
    const auto& card = modeCards[juce::jlimit (0, 2, index)];
    return { TRANS (card.title), TRANS (card.subtitle) };
}

const juce::Image& ChordFitPanel::modeCardIcon (int index) const noexcept
{
    const juce::Image* icons[] = { &nearestIcon, &scaleIcon, &rootIcon };
    return *icons[juce::jlimit (0, 2, index)];
}

// Takes over the owner's switch state. It neither writes the configuration nor rebuilds the
// preview; the repaint brings the veil in paintOverChildren in line.
void ChordFitPanel::setEnabledFromEditor (bool on)
{
    model.setEnabled (on);
    enableToggle.setOn (on, false);
    repaint();
}

juce::Rectangle<int> ChordFitPanel::modeCardArea (int index) const
{
    const juce::Rectangle<int> cards[] = { nearestCard, scaleCard, rootCard };
    return cards[juce::jlimit (0, 2, index)];
}

void ChordFitPanel::drawModeCard (juce::Graphics& g, juce::Rectangle<int> r, const juce::String& title,
                                  const juce::String& subtitle, const juce::Image& icon, bool selected)
{
    const auto rf = r.toFloat();
    g.setColour (juce::Colour (selected ? 0x2eff8c00 : 0xff141414));
    g.fillRoundedRectangle (rf, 5.0f);
    g.setColour (juce::Colour (selected ? 0xffff8c00 : 0xff3a3a3a));
    g.drawRoundedRectangle (rf.reduced (0.5f), 5.0f, selected ? 1.6f : 1.0f);

    // An icon that failed to load counts as no icon, so its room goes to the text.
    const auto layout = modeCardLayout (r, title, icon.isValid());
    if (! layout.icon.isEmpty())
    {
        g.setOpacity (selected ? 1.0f : 0.82f);
        g.drawImage (icon, layout.icon.toFloat(), juce::RectanglePlacement::centred);
        g.setOpacity (1.0f);
    }
    g.setColour (juce::Colour (selected ? 0xffe8e8e8 : 0xff8a8a8a));
    if (! layout.title.isEmpty())
    {
        g.setFont (uiFont (11.0f, juce::Font::bold));
        // The 0.7 must equal squeeze in modeCardLayout; a larger value here would cut off titles
        // that the layout had judged to fit.
        g.drawFittedText (title, layout.title, juce::Justification::centredLeft, 1, 0.7f);
    }
    if (! layout.subtitle.isEmpty())
    {
        g.setFont (uiFont (11.0f));
        g.drawFittedText (subtitle, layout.subtitle, juce::Justification::centredLeft, 1, 0.7f);
    }
}

void ChordFitPanel::paintOverChildren (juce::Graphics& g)
{
    // The veil is drawn above the children, so it is left out while the help or the recent list is
    // open; both would otherwise look disabled too.
    if (! helpOverlay.isVisible() && ! recentDropdown.isVisible())
        quillo::ui::ToolEnableToggle::paintDisabledVeil (g, *this, model.isEnabled());
}

void ChordFitPanel::resized()
{
    const int w = getWidth(), h = getHeight();
    const int cw = juce::jmax (w - 20, 0);
    int y = 10;
    const int bottom = 10 + juce::jmax (0, h - 20);
    // Hands out rows from top to bottom and clips them at the lower margin. At a height of 300,
    // bottom is 290 and the rows above use it up, so the preview thumbnail and the play button end
    // with height 0 instead of sticking out.
    auto take = [&] (int height)
    {
        const int got = juce::jlimit (0, height, bottom - y);
        const int top = y;
        y += got;
        return std::pair<int, int> (top, got);
    };

    helpOverlay.setBounds (getLocalBounds());
    enableToggle.setBounds (10, 8, quillo::ui::ToolEnableToggle::widthIn (*this), 28);
    helpButton.setBounds (juce::jmax (0, w - 28), 6, 22, 22);

    take (32);
    {
        const auto [top, got] = take (16);
        // The title stays whole: a hidden recent toggle leaves it the row, a shown one
        // gives way down to its chevron.
        int rw = recentToggle.isVisible() ? juce::jmin (juce::jmax (cw - 70, 0), cw, 220) : 0;
        const int titleWidth = quillo::ui::textWidth (titleLabel.getFont(), titleLabel.getText());
        // With cw at 300 the toggle first gets 220, leaving 74 for the title. A title 150 wide
        // needs more, so the toggle shrinks to 300 - 150 - 6 = 144.
        if (rw > 0 && cw - rw - juce::jmin (cw - rw, 6) < titleWidth)
            rw = juce::jmax (0, cw - titleWidth - 6);
        recentToggle.setBounds (10 + cw - rw, top, rw, got);
        titleLabel.setBounds (10, top, cw - rw - juce::jmin (cw - rw, 6), got);
    }
    take (4);
    {
        const int dw = juce::jmin (cw, 340);
        // Placed without calling take, so the open list lies over the rows below instead of
        // pushing them down. Three paths give 3 * 42 + 12 = 138 pixels, cut off 10 above the
        // panel's lower edge.
        recentDropdown.setBounds (w - dw - 10, y, dw, juce::jmin (recentDropdown.getPaths().size() * 42 + 12, juce::jmax (h - y - 10, 0)));
    }
    {
        const auto [top, got] = take (120);
        referenceThumb.setBounds (10, top, cw, got);
    }
    take (5);
    {
        // The drop hint shows whole, on as many lines as it needs beside the name.
        const int hw = juce::jmin (cw / 2, 260);
        const auto hintFont = dropHintLabel.getFont();
        const int lines = juce::jmax (1, quillo::ui::wrapWhole (dropHintLabel.getText(), hintFont, hw, 3).size());
        // The row grows with the hint: two lines of a font 13 high take 26 pixels, a single one
        // the minimum of 16. The file name beside it keeps to 16.
        const auto [top, got] = take (juce::jmax (16, lines * juce::roundToInt (std::ceil (hintFont.getHeight()))));
        dropHintLabel.setBounds (10 + cw - hw, top, hw, got);
        referenceNameLabel.setBounds (10, top, cw - hw - juce::jmin (cw - hw, 8), juce::jmin (got, 16));
    }
    take (8);
    {
        const auto [top, got] = take (28);
        const int bw = juce::jmin (cw, 86);
        browseButton.setBounds (10, top, bw, got);
        const int x = 10 + bw + juce::jmin (cw - bw, 6);
        useSelectedButton.setBounds (x, top, juce::jmax (0, 10 + cw - x), got);
    }
    take (14);
    {
        const auto [top, got] = take (16);
        modeCaptionLabel.setBounds (10, top, cw, got);
    }
    take (4);
    {
        const int top = y;
        take (44);
        // The last card takes the rounding remainder. With cw at 300, g is 94; the cards start at
        // 10, 112 and 214, and the third is 96 wide, so it ends flush with the other rows at 310.
        const int g = (cw - 16) / 3;
        nearestCard = { 10, top, g, 44 };
        scaleCard = { g + 18, top, g, 44 };
        rootCard = { 2 * g + 26, top, cw - 2 * g - 16, 44 };
    }
    take (14);
    {
        const auto [top, got] = take (16);
        previewCaptionLabel.setBounds (10, top, cw, got);
    }
    take (4);
    {
        const auto [top, got] = take (120);
        previewThumb.setBounds (10, top, cw, got);
    }
    take (6);
    {
        const auto [top, got] = take (28);
        playTogetherButton.setBounds (10, top, juce::jmin (cw, 220), got);
    }
}

// The whole panel accepts the same drops as the reference thumbnail, by the same tests, so a drop
// that misses the thumbnail still loads.
bool ChordFitPanel::isInterestedInFileDrag (const juce::StringArray& files)
{
    return ! files.isEmpty() && isMidiFileName (files[0]);
}

void ChordFitPanel::filesDropped (const juce::StringArray& files, int, int)
{
    if (! files.isEmpty())
        loadReference (files[0], true);
}

bool ChordFitPanel::isInterestedInDragSource (const SourceDetails& details)
{
    return hasDropPaths (details.description);
}

void ChordFitPanel::itemDropped (const SourceDetails& details)
{
    loadReferenceFromDropDescription (details.description);
    repaint();
}
