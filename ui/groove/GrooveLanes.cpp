/*
 * Turns the selected MIDI file into coloured lanes and keeps the preview's colours and highlights
 * in step with them. refreshLaneSource reads the file, collects its notes, names and colours them,
 * and passes the result to the lane list. The model keeps the source key, octave shift and
 * highlighted note between calls. previewPitchesForLane translates a lane's source note into the
 * pitches it has in the preview, and both the palette and the highlight depend on it, so the
 * octave shift has to be stored before either is worked out.
 */
#include "ui/groove/GroovePanel.h"

#include "app/log/QuilloLog.h"
#include "app/paths/PathProvider.h"
#include "app/platform/FileSystem.h"
#include "app/platform/FileTimes.h"
#include "core/drummaps/DrumMapProcessor.h"
#include "core/drummaps/DrumNameLookup.h"
#include "core/midi/MidiFileTimeSignature.h"
#include "core/stack/MidiStackBuilder.h"
#include "ui/groove/GrooveFileRead.h"
#include "ui/groove/GrooveLaneList.h"

#include <set>

// Wraps the path in a filled cell so the stack builder's own reader can load it. 480 is the value
// in place when that reader is called.
juce::MidiMessageSequence grooveReadFileAsCell (const juce::String& path, short& ticksPerQuarter)
{
    MidiStack::Cell cell;
    cell.state = MidiStack::Cell::Filled;
    cell.filePath = path;
    ticksPerQuarter = 480;
    return MidiStackBuilder::readCellPreservingProgramsForAudition (cell, ticksPerQuarter);
}

// Returns true only when the lanes were reread and the preview was also redrawn or cleared; a
// reread without refreshPreview still returns false.
bool QuilloGroovePanel::refreshLaneSource (bool refreshPreview)
{
    if (! isShowing())
    {
        // Clearing the key while hidden makes the next call on a visible panel read the file
        // again.
        model.setLaneSourceKey ({});
        return false;
    }

    const auto drumMap = toolSettings.getDrumMapConfig();
    const auto& currentPath = model.path();
    juce::String key;
    // A new path, a changed modification time or another active drum map alters the key and so
    // forces a reread. Without a file the key stays empty, which the test below never takes as up
    // to date.
    if (model.hasFile())
        key = currentPath + "|" + juce::String (quillo::platform::modificationTimeMs (juce::File (currentPath))) + "|" + drumMap.activeFile;
    if (key == model.laneSourceKey() && key.isNotEmpty())
        return false;

    const auto noLanes = [this]
    {
        model.forgetLaneSource();
        laneList->setLanes ({}, false);
        resized();
        return false;
    };
    if (! model.hasFile())
        return noLanes();
    const juce::File file (currentPath);
    if (! file.existsAsFile())
        return noLanes();

    // Stored before the read, so a file that yields no notes is not read again until its key
    // changes.
    model.setLaneSourceKey (key);
    short ticksPerQuarter = 480;
    const auto sequence = grooveReadFileAsCell (currentPath, ticksPerQuarter);

    std::set<int> notes;
    bool drumFile = false;
    double lastTick = 0.0;
    for (const auto* holder : sequence)
    {
        const auto& m = holder->message;
        lastTick = juce::jmax (lastTick, m.getTimeStamp());
        if (m.isNoteOn() && m.getVelocity() > 0)
        {
            notes.insert (m.getNoteNumber());
            drumFile = drumFile || m.getChannel() == 10;
        }
    }
    // Ticks become quarter notes: a last event at tick 1920 with 480 per quarter gives 4.0. The
    // test guards the division against zero.
    model.setLaneSourceMeasures (ticksPerQuarter >= 1 ? lastTick / ticksPerQuarter : 0.0, beatsPerBarOf (midiFileTimeSignature (file)));

    DrumNameFunction lookup = [] (int note) { return DrumMapProcessor::getGMInstrumentName (note); };
    std::set<int> mapped;
    if (drumMap.activeFile.isNotEmpty())
    {
        // The General MIDI lookup is passed in and stays in use when no lookup can be built from
        // the file.
        if (auto fromFile = buildDrumNameLookup (quillo::platform::plainChildFile (PathProvider::forUser().getDrumMappingsFolder(), drumMap.activeFile), lookup))
            lookup = std::move (fromFile);
        if (drumMap.data != nullptr)
            for (const auto& row : drumMap.data->rows)
                if (row.sourceInst.isNotEmpty())
                    mapped.insert (row.sourceNote);
    }

    int octaveShift = 0;
    if (getTransformChain)
    {
        const auto chain = getTransformChain();
        if (chain.drumMapEnabled && chain.drumMapOctaveEquiv)
            octaveShift = DrumMapProcessor::detectOctaveShift (sequence);
    }
    // Has to be set before applyLanePalette below, which reads it back through
    // previewPitchesForLane.
    model.setOctaveShift (octaveShift);

    std::vector<GrooveLaneList::Lane> lanes;
    const int n = (int) notes.size();
    int i = 0;
    for (const int note : notes)
    {
        GrooveLaneList::Lane lane;
        lane.note = note;
        // Spreads the hues evenly and wraps them into 0 to 1. Four lanes get 0.06, 0.31, 0.56 and
        // 0.81; the last of twenty reaches 1.01 and becomes 0.01. With no notes the loop never
        // runs, so n is not zero here.
        float hue = (float) i / (float) n + 0.06f;
        hue -= std::floor (hue);
        lane.colour = juce::Colour::fromHSV (hue, 0.62f, 0.95f, 1.0f);
        // Names appear only if some note is on channel 10. Without a map entry, note 38 gets its
        // General MIDI name, note 62 gets one marked " ?" and note 90 stays unnamed.
        if (drumFile)
        {
            if (mapped.count (note) > 0)
                lane.name = lookup (note);
            else if (note >= 35 && note <= 81)
            {
                lane.name = DrumMapProcessor::getGMInstrumentName (note);
                if (note >= 60 && lane.name.isNotEmpty())
                    lane.name << " ?";
            }
        }
        lanes.push_back (lane);
        ++i;
    }

    QuilloLog::write ("[GrooveLanes] " + file.getFileName() + " lanes=" + juce::String (n) + " range="
                      + juce::String (n > 0 ? *notes.begin() : -1) + ".." + juce::String (n > 0 ? *notes.rbegin() : -1)
                      + " names=" + (drumFile ? "1" : "0") + " drumMap=" + (drumMap.activeFile.isNotEmpty() ? "1" : "0")
                      + " octShift=" + juce::String (octaveShift));

    laneList->setLanes (std::move (lanes), drumFile);
    applyLanePalette();
    resized();

    if (! refreshPreview)
        return false;
    if (ticksPerQuarter < 1 || sequence.getNumEvents() == 0)
        clearPreview();
    else
        renderPreview (sequence, ticksPerQuarter);
    if (getTransformRevision)
        model.notePreviewKey (getTransformRevision());
    return true;
}

void QuilloGroovePanel::updateLaneTransformWarning()
{
    bool warning = false;
    if (getTransformChain)
    {
        const auto chain = getTransformChain();
        // An enabled ChordFit counts only if it has chords to work with.
        warning = chain.semitones != 0 || chain.keyShift.enabled
                  || (chain.chordFit.enabled && chain.chordFit.data != nullptr && ! chain.chordFit.data->chords.empty());
    }
    if (warning != laneList->transformWarning)
    {
        laneList->transformWarning = warning;
        laneList->repaint();
    }
}

// Without an active drum map the note stands for itself. With one, a single lane can give several
// pitches, because a map entry holds a list.
std::vector<int> QuilloGroovePanel::previewPitchesForLane (int note) const
{
    if (! getTransformChain)
        return { note };
    const auto chain = getTransformChain();
    if (! chain.drumMapEnabled || chain.drumMap.empty())
        return { note };
    const int octaveShift = model.octaveShift();
    const int key = DrumMapProcessor::resolveMappedSourceKey (note, chain.drumMap, octaveShift, chain.drumMapOctaveEquiv);
    // An unmapped note is still moved by a positive octave shift: note 62 with a shift of 12 gives
    // 50, held within 0 to 127.
    if (key < 0)
        return { octaveShift < 1 ? note : juce::jlimit (0, 127, note - octaveShift) };
    if (const auto found = chain.drumMap.find (key); found != chain.drumMap.end() && ! found->second.empty())
        return found->second;
    return { note };
}

// When two lanes lead to the same pitch, the later one sets the colour. A collapsed list yields an
// empty palette, which removes the lane colours from the preview.
void QuilloGroovePanel::applyLanePalette()
{
    std::map<int, juce::Colour> palette;
    if (! laneList->collapsed)
        for (const auto& lane : laneList->lanes)
            for (const int pitch : previewPitchesForLane (lane.note))
                palette[pitch] = lane.colour;
    previewThumbnail.getModel().setPitchColours (std::move (palette));
    previewThumbnail.repaint();
}

// A negative note, which the lane list sends on release, clears the highlight, as does a missing
// preview pattern. The note is stored in the model either way.
void QuilloGroovePanel::highlightLaneInPreview (int note)
{
    model.setHighlightedLaneNote (note);
    const auto& previewPattern = model.previewPattern();
    if (note >= 0 && previewPattern.has_value())
    {
        const auto pitches = previewPitchesForLane (note);
        // One mark per pattern note in the same order, so index i in both refers to the same note.
        std::vector<uint8_t> marks (previewPattern->notes.size(), 0);
        for (size_t i = 0; i < marks.size(); ++i)
            marks[i] = std::find (pitches.begin(), pitches.end(), previewPattern->notes[i].pitch) != pitches.end() ? 1 : 0;
        juce::Colour colour (0xffff8c00);
        for (const auto& lane : laneList->lanes)
            if (lane.note == note)
                colour = lane.colour;
        previewThumbnail.getModel().setFlaggedNotes (std::move (marks));
        previewThumbnail.getModel().setFlaggedNoteColour (colour);
        previewThumbnail.repaint();
        return;
    }
    if (! previewThumbnail.getModel().getMarks().flaggedNotes.empty())
    {
        previewThumbnail.getModel().setFlaggedNotes ({});
        previewThumbnail.repaint();
    }
}
