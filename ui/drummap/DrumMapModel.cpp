/*
 * Holds the mapping table's rows and everything the panel derives from them and the inspected MIDI
 * file. refreshPreview reads the source, applies the rows, and fills the patterns, step grid, used
 * keys and playback map that the other methods read. Edits to the rows do not run it, so a caller
 * must do so before relying on those results. The model also owns two temporary MIDI files, the
 * mapped version and the last single-note drag, and keeps the audition state that drives the
 * playhead.
 */
#include "ui/drummap/DrumMapModel.h"

#include "app/log/QuilloLog.h"
#include "app/paths/PathProvider.h"
#include "app/text/TypedName.h"
#include "core/audition/AuditionEngine.h"
#include "core/midi/MidiFileLoader.h"
#include "ui/drummap/DrumMapPreview.h"
#include "ui/drummap/DrumMapRows.h"

#include <cmath>

namespace quillo::ui
{
// Each writer removes its previous file as it goes, so only the latest of each kind is left to
// delete here.
DrumMapModel::~DrumMapModel()
{
    if (lastNoteDragFile.existsAsFile())
        lastNoteDragFile.deleteFile();
    if (previewFile.existsAsFile())
        previewFile.deleteFile();
}

//==============================================================================
void DrumMapModel::setRows (std::vector<Row> newRows)
{
    // visibleRows still holds indexes into the old rows until it is rebuilt; until then the range
    // check in modelRowFor keeps them in bounds.
    rows = std::move (newRows);
}

quillo::master::DrumMapConfig DrumMapModel::config() const
{
    quillo::master::DrumMapConfig config;
    config.enabled = enabled;
    config.octaveEquivalence = true;
    config.activeFile = mappingName;
    // Built from the rows in memory, so edits not yet saved take part.
    config.data = DrumMapProcessor::Parser::buildData (rows);
    return config;
}

juce::String DrumMapModel::statusText() const
{
    // A table without rows maps nothing: there is nothing to call valid.
    return rows.empty() ? juce::String() : DrumMapProcessor::Parser::validateRows (rows).summary;
}

juce::Colour DrumMapModel::statusColour() const
{
    const auto summary = DrumMapProcessor::Parser::validateRows (rows);
    // Errors outrank warnings, so a table with both shows the error colour.
    return juce::Colour (summary.hasErrors ? 0xffe04040 : summary.warningCount > 0 ? 0xffd9b94a : 0xff4caf50);
}

int DrumMapModel::indexOfCurrentFile() const
{
    for (int i = 0; i < mappingFiles.size(); ++i)
        if (mappingFiles[i].getFileName() == mappingName)
            return i;
    return -1;
}

//==============================================================================
int DrumMapModel::getNumShownRows() const noexcept
{
    return hideUnused ? (int) visibleRows.size() : (int) rows.size();
}

// Turns a table row into an index into rows, or -1. With unused rows hidden and visibleRows
// holding 0, 3 and 7, display row 1 gives 3 and display row 3 gives -1. The last check also
// catches an index that no longer fits the rows.
int DrumMapModel::modelRowFor (int displayRow) const
{
    int index = displayRow;
    if (hideUnused)
        index = juce::isPositiveAndBelow (displayRow, (int) visibleRows.size()) ? visibleRows[(size_t) displayRow] : -1;
    return juce::isPositiveAndBelow (index, (int) rows.size()) ? index : -1;
}

void DrumMapModel::rebuildVisibleRows()
{
    visibleRows = DrumMapRows::rowsInUse (rows, usedSourceKeys);
}

void DrumMapModel::sort (int columnId, bool ascending)
{
    DrumMapRows::sort (rows, columnId, ascending);
    // Sorting moves the rows, so the stored indexes would point at the wrong ones without this.
    rebuildVisibleRows();
}

bool DrumMapModel::removeShownRow (int displayRow)
{
    const int index = modelRowFor (displayRow);
    if (index < 0)
        return false;
    rows.erase (rows.begin() + index);
    // Removing a row moves all later ones down by one, so the indexes have to be computed again.
    rebuildVisibleRows();
    return true;
}

// Returns the text as stored after cleaning, which may differ from what was typed, or nothing when
// the row does not exist or the column is not a text column.
std::optional<juce::String> DrumMapModel::setCellText (int displayRow, int columnId, const juce::String& typed)
{
    const int index = modelRowFor (displayRow);
    if (index < 0)
        return std::nullopt;
    auto& row = rows[(size_t) index];
    const auto text = DrumMapRows::cleanCellText (typed);
    switch (columnId)
    {
        case 2: row.sourceInst = text; break;
        case 5: row.targetInst = text; break;
        case 11: row.comment = text; break;
        default: return std::nullopt;
    }
    return text;
}

// Takes an index into rows, not a display row, and stores the note as given. The preview keeps its
// old mapping until refreshPreview runs.
bool DrumMapModel::setRowNote (int modelRow, bool source, int note)
{
    if (! juce::isPositiveAndBelow (modelRow, (int) rows.size()))
        return false;
    auto& row = rows[(size_t) modelRow];
    (source ? row.sourceNote : row.targetNote) = note;
    return true;
}

//==============================================================================
void DrumMapModel::clearAnalysis()
{
    sequencerSteps.clear();
    usedSourceKeys.clear();
    previewPlaybackMap.clear();
    sequencerAxisBeats = 0.0;
    previewOctaveShift = 0;
}

// Recomputes the derived state in dependency order and reports which parts changed. The mapped
// results are dropped first, so an early return cannot leave a mapping from older rows behind.
DrumMapModel::PreviewChange DrumMapModel::refreshPreview()
{
    mappedPattern.reset();
    mappedSequence.clear();
    previewFileStale = true;
    if (! hasInspectedFile())
    {
        // Forgetting the path makes the next inspected file be read again, even if it is the same
        // one.
        loadedSourcePath.clear();
        sourceSequence.clear();
        clearAnalysis();
        rebuildVisibleRows();
        sourcePattern.reset();
        return {};
    }

    PreviewChange change;
    // The source is read only when the path changes; after a row edit the loaded sequence is
    // mapped again without touching the disk.
    if (inspectedFile.filePath != loadedSourcePath)
    {
        auto source = DrumMapPreview::readSource (inspectedFile.filePath);
        sourceSequence = std::move (source.sequence);
        sourcePpq = source.ppq;
        sourceBeatsPerBar = source.beatsPerBar;
        loadedSourcePath = inspectedFile.filePath;
        sourcePattern = DrumMapPreview::patternOf (sourceSequence, sourcePpq, sourceBeatsPerBar);
        change.sourceRead = true;
    }

    // With no events or no usable tick resolution there is nothing to map. The change can still
    // report that a source was read.
    if (sourceSequence.getNumEvents() == 0 || sourcePpq <= 0)
    {
        clearAnalysis();
        rebuildVisibleRows();
        return change;
    }

    auto mapped = DrumMapPreview::applyRows (sourceSequence, rows);
    mappedSequence = std::move (mapped.sequence);
    mappedPattern = DrumMapPreview::patternOf (mappedSequence, sourcePpq, sourceBeatsPerBar);
    previewPlaybackMap = std::move (mapped.map);
    previewOctaveShift = mapped.octaveShift;

    // The axis must be known before analyse runs, and setAudition uses the same value, so the
    // steps and the playhead share one scale.
    sequencerAxisBeats = sourcePattern.has_value()
                             ? AuditionEngine::displayAxisBeats (sourcePattern->lastEventBeats, sourcePattern->lastNoteEndBeats,
                                                                 sourcePattern->beatsPerBar)
                             : 0.0;
    sequencerBeatsPerBar = sourcePattern.has_value() ? sourcePattern->beatsPerBar : 4.0;
    auto steps = DrumMapPreview::analyse (sourceSequence, sourcePpq, previewPlaybackMap, previewOctaveShift, sequencerAxisBeats);
    usedSourceKeys = std::move (steps.usedKeys);
    sequencerSteps = std::move (steps.steps);
    // Has to follow the analysis, because the visible rows depend on the used keys it has just
    // found.
    rebuildVisibleRows();
    change.mapped = true;
    return change;
}

// The pointer refers into sequencerSteps and is valid only until the next refresh or clear; null
// means the note has no steps.
const DrumMapModel::Steps* DrumMapModel::stepsOf (int sourceNote) const
{
    const auto found = sequencerSteps.find (sourceNote);
    return found != sequencerSteps.end() ? &found->second : nullptr;
}

std::vector<uint8_t> DrumMapModel::dimFlags() const
{
    if (! sourcePattern.has_value())
        return {};
    return DrumMapRows::dimFlags (*sourcePattern, previewPlaybackMap, previewOctaveShift);
}

juce::File DrumMapModel::mappedVersionFile()
{
    if (! hasMappedVersion())
        return {};
    // The file is reused until refreshPreview marks it stale or it disappears from the disk.
    if (! previewFileStale && previewFile.existsAsFile())
        return previewFile;
    const auto folder = PathProvider::getDrumMapPreviewFolder();
    folder.createDirectory();
    const auto file = folder.getChildFile (DrumMapPreview::previewFileName (inspectedFile.found, inspectedFile.id));
    // When the inspected file changes, so can the name, and the old preview would be left behind.
    // Letter case is ignored because both spellings may mean one file.
    if (previewFile.existsAsFile() && ! previewFile.getFullPathName().equalsIgnoreCase (file.getFullPathName()))
        previewFile.deleteFile();
    // Removed before writing, so a failed write does not leave an earlier mapping under this name.
    if (file.existsAsFile())
        file.deleteFile();
    if (! DrumMapPreview::writePreviewFile (file, mappedSequence, sourcePpq))
    {
        QuilloLog::write ("[DrumMapPreview] could not write " + file.getFullPathName());
        // The stale flag stays set, so the next call tries again.
        return {};
    }
    previewFile = file;
    previewFileStale = false;
    return file;
}

// Writes a copy of the source file that keeps only the notes belonging to one row, moved to its
// target note. The file is loaded again so that its tracks and other events survive.
juce::File DrumMapModel::writeNoteDragFile (int modelRow)
{
    if (! juce::isPositiveAndBelow (modelRow, (int) rows.size()) || loadedSourcePath.isEmpty())
        return {};
    const auto row = rows[(size_t) modelRow];
    const juce::File source (loadedSourcePath);
    if (! source.existsAsFile())
        return {};
    juce::MidiFile in;
    if (! MidiFileLoader::load (source, in, true).ok)
        return {};

    const int n = row.targetNote >= 0 ? row.targetNote : row.sourceNote;
    const auto trackText = source.getFileNameWithoutExtension() + "_Note" + juce::String (n);
    juce::MidiFile out;
    out.setTicksPerQuarterNote (in.getTimeFormat());
    for (int t = 0; t < in.getNumTracks(); ++t)
    {
        juce::MidiMessageSequence track;
        // The first two tracks get a new track name (0x03) and instrument name (0x04). The
        // originals are skipped in every track below, so no track ends up with two names, and
        // tracks from the third on have none.
        if (t < 2)
        {
            track.addEvent (juce::MidiMessage::textMetaEvent (0x03, trackText), 0.0);
            track.addEvent (juce::MidiMessage::textMetaEvent (0x04, trackText), 0.0);
        }
        for (const auto* holder : *in.getTrack (t))
        {
            const auto& m = holder->message;
            if (m.isTrackNameEvent() || (m.isMetaEvent() && m.getMetaEventType() == 0x04))
                continue;
            const int status = m.getRawDataSize() > 0 ? m.getRawData()[0] : 0;
            // 0x80 to 0x9f are note-off and note-on for all 16 channels. A note-on on channel 10
            // (0x99) goes on to the filter, while a controller on it (0xb9), tempo and the like
            // are copied as they are.
            if (status < 0x80 || status > 0x9f)
            {
                track.addEvent (m);
                continue;
            }
            const int note = m.getNoteNumber();
            // Besides exact matches, notes that the playback map resolves to this row's source
            // note are kept. The map is the one from the last refreshPreview.
            if (note != row.sourceNote
                && DrumMapProcessor::resolveMappedSourceKey (note, previewPlaybackMap, previewOctaveShift, true) != row.sourceNote)
                continue;
            // Without a target the event is kept unchanged. Otherwise it is rebuilt, and the time
            // stamp must be set again because a new message starts at 0. A note-on with velocity 0
            // fails isNoteOn and so becomes a real note-off.
            if (row.targetNote < 0)
                track.addEvent (m);
            else if (m.isNoteOn())
                track.addEvent (juce::MidiMessage::noteOn (m.getChannel(), row.targetNote, m.getVelocity()).withTimeStamp (m.getTimeStamp()));
            else
                track.addEvent (juce::MidiMessage::noteOff (m.getChannel(), row.targetNote, (juce::uint8) 0).withTimeStamp (m.getTimeStamp()));
        }
        out.addTrack (track);
    }

    const auto folder = PathProvider::getDragCacheFolder();
    folder.createDirectory();
    // The previous drag file goes only now, when the new content is ready, so an earlier failure
    // leaves it in place.
    if (lastNoteDragFile.existsAsFile())
        lastNoteDragFile.deleteFile();
    const auto file = folder.getChildFile ("Quillo_Note" + juce::String (n) + "_" + source.getFileNameWithoutExtension() + "_"
                                           + juce::String (juce::Time::currentTimeMillis()) + ".mid");
    {
        // The inner scope closes the stream before the path is returned, so whoever receives the
        // file does not find part of it still in the buffer.
        juce::FileOutputStream stream (file, 16384);
        if (! stream.openedOk())
            return {};
        out.writeTo (stream, 1);
        QuilloLog::write ("DrumMap: filtered MIDI for note " + juce::String (row.sourceNote));
    }
    lastNoteDragFile = file;
    return file;
}

//==============================================================================
DrumMapModel::AuditionChange DrumMapModel::setAudition (bool playing, bool mapped, float position)
{
    AuditionChange change;
    const bool wasOriginal = originalPlaying, wasMapping = mappingPlaying;
    // At most one of the two flags is set: playing with mapped set turns the original off, and not
    // playing clears both.
    originalPlaying = playing && ! mapped;
    mappingPlaying = playing && mapped;
    change.originalChanged = originalPlaying != wasOriginal;
    change.mappingChanged = mappingPlaying != wasMapping;

    const int step = DrumMapPreview::playStep (originalPlaying || mappingPlaying, position, sequencerAxisBeats);
    if (step != sequencerPlayStep)
    {
        // Logged only when the playhead appears or disappears, not at every step.
        if ((step < 0) != (sequencerPlayStep < 0))
            QuilloLog::write ("DrumMap sequencer: playhead " + juce::String (step >= 0 ? "on" : "off")
                              + " axisBeats=" + juce::String (sequencerAxisBeats, 2));
        sequencerPlayStep = step;
        change.stepChanged = true;
    }
    return change;
}

double DrumMapModel::seekSnap (double p, bool mapped, double playingLengthBeats) const
{
    double beats = isPlaying (mapped) ? playingLengthBeats : 0.0;
    const auto& pattern = mapped ? mappedPattern : sourcePattern;
    // While that version plays, the player's length counts. When stopped, or when that length is
    // not above 0, the pattern's own snapped loop length stands in; if that is missing too, the
    // position stays unsnapped.
    if (! (beats > 0.0) && pattern.has_value() && pattern->lastNoteEndBeats > 0.0)
        beats = AuditionEngine::snappedLoopBeats (pattern->lastNoteEndBeats, pattern->beatsPerBar);
    return snapToBeats (p, beats);
}

// Rounds a 0 to 1 position to the nearest whole beat: 0.40 of 16 beats is 6.4, so it becomes 6 /
// 16 = 0.375. The clamp matters for fractional lengths: 1.0 of 16.5 beats rounds to 17, which
// would lie past the end.
double DrumMapModel::snapToBeats (double p, double beats)
{
    if (! (beats > 0.0))
        return p;
    return juce::jlimit (0.0, 1.0, std::round (p * beats) / beats);
}

// "kit" becomes "kit.csv" and "kit.CSV" stays as it is. Blank input leaves only ".csv".
juce::String DrumMapModel::saveFileNameFor (const juce::String& typed)
{
    auto name = juce::File::createLegalFileName (typed.trim());
    if (! name.endsWithIgnoreCase (".csv"))
        name << ".csv";
    return name;
}

bool DrumMapModel::savesHiddenFile (const juce::String& typed)
{
    // Tests the final file name rather than the typed text, since the added extension can be what
    // makes it a hidden name.
    return quillo::text::fileNameProblem (saveFileNameFor (typed)) == quillo::text::FileNameProblem::hidden;
}

juce::String DrumMapModel::defaultSaveName (juce::Time now)
{
    // With the year first and fixed-width fields, sorting these names also sorts them by time.
    return "DrumMap_" + now.formatted ("%Y%m%d_%H%M%S") + ".csv";
}

void DrumMapModel::noteEnded (int note)
{
    // Erases through the iterator, so one entry goes per call; a note that is not sounding is
    // ignored.
    if (const auto it = soundingNotes.find (note); it != soundingNotes.end())
        soundingNotes.erase (it);
}
} // namespace quillo::ui
