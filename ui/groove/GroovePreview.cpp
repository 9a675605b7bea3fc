/*
 * Turns the inspected file into the notes, buttons and donor overlay of the preview thumbnail.
 * maybeRefreshPreview compares the model's key, reads the file when the key is new and hands the
 * sequence to renderPreview, which runs the transform chain and extracts the pattern. Opening the
 * detail view and dragging out both ask for a refresh first, so they also work from a collapsed
 * preview. The drag then reads the file again and writes the transformed sequence to a temporary
 * MIDI file. Buttons and overlay are snapshots of the model and must be rebuilt after it changes.
 */
#include "ui/groove/GroovePanel.h"

#include "app/activity/QuilloActivity.h"
#include "app/platform/FileSystem.h"
#include "core/midi/MidiFileTimeSignature.h"
#include "core/midi/NotePatternExtractor.h"
#include "ui/groove/GrooveFileRead.h"
#include "ui/notes/GrooveProfileStrip.h"
#include "ui/notes/ExternalFileDrag.h"
#include "ui/notes/MidiDragExport.h"

#include <cmath>

void QuilloGroovePanel::renderPreview (juce::MidiMessageSequence sequence, int ticksPerQuarter)
{
    model.notePreviewRender();
    model.setPreviewPattern (std::nullopt);
    previewThumbnail.setPattern (std::nullopt);
    previewThumbnail.getModel().setBeatsPerBar (4.0);
    previewThumbnail.repaint();

    // The chain is optional here; without it the file is shown as it was read.
    if (getTransformChain)
        applyChain (sequence, getTransformChain(), ticksPerQuarter);
    // The chain works on the events directly, so time order and the links between note-on and
    // note-off are rebuilt before notes are extracted.
    sequence.sort();
    sequence.updateMatchedPairs();
    auto pattern = NotePatternExtractor::fromSequence (sequence, ticksPerQuarter);

    const double beatsPerBar = beatsPerBarOf (midiFileTimeSignature (juce::File (model.path())));
    pattern.beatsPerBar = beatsPerBar;
    // The model keeps even a pattern without notes, while the thumbnail gets none in that case.
    // previewHasNotes therefore checks both for a pattern and for notes in it.
    model.setPreviewPattern (pattern);
    previewThumbnail.getModel().setBeatsPerBar (beatsPerBar);
    previewThumbnail.setPattern (pattern.notes.empty() ? std::nullopt : std::optional<NotePattern> (pattern));

    applyLanePalette();
    // The highlight is applied again because the pattern has just been replaced; -1 means that no
    // lane is highlighted.
    if (model.highlightedLaneNote() >= 0)
        highlightLaneInPreview (model.highlightedLaneNote());
    updateGutter();
}

void QuilloGroovePanel::clearPreview()
{
    // The preview key is left as noted, so an unreadable file is not read again on every refresh.
    model.setPreviewPattern (std::nullopt);
    previewThumbnail.setPattern (std::nullopt);
    previewThumbnail.getModel().setBeatsPerBar (4.0);
    previewThumbnail.repaint();
    updateGutter();
}

void QuilloGroovePanel::maybeRefreshPreview (bool force)
{
    // force overrides only the collapsed state. A file and a revision source are still needed, and
    // the key check below still skips a preview that is up to date.
    if (! ((force || ! model.isPreviewCollapsed()) && model.hasFile() && getTransformRevision))
        return;
    // Runs before the key check, so the warning is brought up to date even when the preview needs
    // no new render.
    updateLaneTransformWarning();
    if (! model.takePreviewKey (getTransformRevision()))
        return;
    short ticksPerQuarter = 480;
    auto sequence = grooveReadFileAsCell (model.path(), ticksPerQuarter);
    // A MIDI file may state its timing in SMPTE frames as a negative value, which gives no ticks
    // per quarter note. Such a file clears the preview, as one without events does.
    if (sequence.getNumEvents() > 0 && ticksPerQuarter >= 1)
        renderPreview (std::move (sequence), ticksPerQuarter);
    else
        clearPreview();
}

void QuilloGroovePanel::updateGutter()
{
    // The whole set is built anew each time, with enabled and active states fixed at that moment.
    // Whoever changes the file, the pattern, the playing flag or the donor has to call this again.
    std::vector<ThumbnailGutter::ButtonConfig> buttons;
    ThumbnailGutter::ButtonConfig play;
    const bool previewPlaying = model.isPreviewPlaying();
    play.id = previewPlaying ? "stop" : "play";
    play.tooltip = previewPlaying ? "Stop" : "Play";
    play.label = previewPlaying ? TRANS ("Stop") : TRANS ("Play");
    play.enabled = model.hasFile();
    play.onClick = [this]
    {
        if (onPlayToggle)
            onPlayToggle();
    };
    buttons.push_back (play);

    ThumbnailGutter::ButtonConfig expand;
    expand.id = "expand";
    expand.tooltip = TRANS ("Open detailed piano roll");
    expand.label = TRANS ("View detailed piano roll");
    // The detail view needs extracted notes, while play and drag need only a file.
    expand.enabled = model.hasFile() && model.previewHasNotes();
    expand.onClick = [this] { openPreviewDetail(); };
    buttons.push_back (expand);

    ThumbnailGutter::ButtonConfig drag;
    drag.id = "drag";
    drag.tooltip = TRANS ("Drag MIDI file to DAW or desktop");
    drag.label = TRANS ("Drag to DAW");
    drag.enabled = model.hasFile();
    drag.onDrag = [this] { dragPreviewOut(); };
    buttons.push_back (drag);

    if (model.donorTemplate().has_value())
    {
        ThumbnailGutter::ButtonConfig donor;
        donor.id = "donor";
        donor.label = TRANS ("Show donor");
        donor.active = model.isDonorShown();
        // Flips the flag first, since both the overlay and the button's active state are read from
        // it.
        donor.onClick = [this]
        {
            model.setDonorShown (! model.isDonorShown());
            updateDonorOverlay();
            updateGutter();
        };
        buttons.push_back (donor);
    }
    previewThumbnail.setGutterButtons (std::move (buttons));
}

void QuilloGroovePanel::openPreviewDetail()
{
    if (! onOpenDetail)
        return;
    maybeRefreshPreview (true);
    // This check also guards the dereference of the optional pattern below.
    if (model.previewHasNotes())
    {
        const juce::File file (model.path());
        onOpenDetail (*model.previewPattern(), file, file.getFileNameWithoutExtension(), ThumbLoopAccessor {});
    }
}

bool QuilloGroovePanel::dragPreviewOut()
{
    // Unlike the preview, dragging out requires a transform chain.
    if (! model.hasFile() || ! getTransformChain)
        return false;
    // Brings the thumbnail up to date before loopFilteredDragFile is asked for the file to drag.
    maybeRefreshPreview (true);
    const auto& currentPath = model.path();
    short ticksPerQuarter = 480;
    // Read again because the preview keeps only the extracted pattern, not the sequence it came
    // from.
    auto sequence = grooveReadFileAsCell (currentPath, ticksPerQuarter);
    if (sequence.getNumEvents() == 0 || ticksPerQuarter < 1)
        return false;
    applyChain (sequence, getTransformChain(), ticksPerQuarter);
    sequence.sort();
    sequence.updateMatchedPairs();

    const auto folder = MidiDragExport::temporaryDragFolder();
    if (! folder.isDirectory() && ! folder.createDirectory())
        return false;
    // The fresh Uuid gives each drag its own file, so a later drag doesn't overwrite one a target
    // may still be reading.
    const auto target = quillo::platform::fileBelow (folder, juce::File (currentPath).getFileNameWithoutExtension() + "_"
                                                             + juce::Uuid().toDashedString() + ".mid");
    juce::MidiFile midi;
    midi.setTicksPerQuarterNote (ticksPerQuarter);
    midi.addTrack (sequence);
    {
        // The stream is buffered, so a write error may appear only at the flush, and the status is
        // checked after it. The enclosing block closes the file before the drag starts.
        juce::FileOutputStream stream (target, 16384);
        if (! stream.openedOk() || ! midi.writeTo (stream, 0))
            return false;
        stream.flush();
        if (stream.getStatus().failed())
            return false;
    }
    const auto dragged = previewThumbnail.loopFilteredDragFile (target);
    ExternalFileDrag::start (juce::StringArray (dragged.getFullPathName()), false, &previewThumbnail);
    QuilloActivity::logExportDrag ("groove", 1);
    return true;
}

void QuilloGroovePanel::updateDonorOverlay()
{
    if (model.isDonorShown() && model.donorTemplate().has_value())
    {
        // The template and the timing amount are captured by value. A later change to either is
        // not drawn until this method runs again.
        previewThumbnail.getModel().setUnderlay ([t = *model.donorTemplate(), timing = model.amount (GroovePanelModel::Amount::timing)] (juce::Graphics& g, juce::Rectangle<int> area,
                                                                                              double axis)
        {
            if (area.isEmpty() || ! (axis > 0.0))
                return;
            const double stepLength = GrooveProfileStrip::stepTicksAt480 ((int) t.base);
            // Takes the smaller of the two lengths, so a template with fewer steps than it states
            // is not read past its end.
            const int count = juce::jmin ((int) t.steps.size(), t.lengthSteps);
            for (int i = 0; i < count; ++i)
            {
                const double offset = t.steps[(size_t) i].offset * juce::jlimit (0, 130, timing) / 100.0;
                // With a step length of 120, step 3, an offset of 10 and timing at 50, this is
                // (360 + 5) / 480, about 0.76 beats. On an axis of 4 beats and 400 pixels the line
                // falls at pixel 76.
                const double beats = (i * stepLength + offset) / 480.0;
                // A step pulled ahead of the start is left out, not wrapped round to the end.
                if (beats < 0.0 || beats >= axis)
                    continue;
                const int x = area.getX() + juce::jlimit (0, area.getWidth() - 1, (int) std::floor (beats / axis * area.getWidth()));
                g.setColour (GrooveProfileStrip::shiftColour (offset / stepLength).withAlpha ((juce::uint8) 0x2e));
                g.fillRect (x, area.getY(), 1, area.getHeight());
            }
        });
    }
    else
        previewThumbnail.getModel().setUnderlay (nullptr);
    previewThumbnail.repaint();
}
