/*
 * Loads a MIDI file, rescales its tempos in memory and replaces the file on disk only after a
 * staged copy has been written, flushed and read back. The steps must run in that order; the first
 * failure ends the call with its text in error, before the target is replaced.
 */
#include "core/midi/MidiFileTempoWriter.h"

#include "app/paths/TemporaryFiles.h"
#include "core/midi/MidiFileLoader.h"
#include "core/midi/MidiTempoMap.h"

#include <cmath>

namespace
{
bool fail (juce::String& error, const char* text)
{
    error = text;
    return false;
}

bool verifies (const juce::File& written, int fileType, double bpm)
{
    juce::MidiFile reread;
    const auto loaded = MidiFileLoader::load (written, reread, true);
    if (! loaded.ok || loaded.fileType != fileType)
        return false;

    const auto tempo = MidiTempoMap::firstTempoBpm (reread);
    // Whole bpm are compared because the file stores whole microseconds: 130 bpm is written as
    // 461538, which reads back as about 130.0001.
    return tempo.has_value() && std::lround (*tempo) == std::lround (bpm);
}
} // namespace

bool MidiFileTempoWriter::writeTempo (const juce::File& file, double bpm, juce::String& error)
{
    error = {};
    // A negated range also refuses NaN, for which both comparisons are false.
    if (! (bpm >= 20.0 && bpm <= 1000.0))
        return fail (error, "Invalid BPM");

    juce::MidiFile midi;
    const auto loaded = MidiFileLoader::load (file, midi, true);
    if (! loaded.ok)
        return fail (error, "Could not read MIDI file");
    if (midi.getTimeFormat() <= 0)
        return fail (error, "SMPTE time format is not supported");

    MidiTempoMap::scaleTempoMap (midi, bpm);

    // Removed when this goes out of scope unless it replaced the target; a scan never
    // takes it for a MIDI file, and one left by a killed writer goes at the next write here.
    quillo::TemporaryFiles::Staged temporary (file);
    {
        // The stream has a block of its own so that it is closed before the file is reread and
        // moved over the target.
        juce::FileOutputStream out (temporary.getFile(), 16384);
        if (! out.openedOk())
            return fail (error, "Could not create temporary MIDI file");
        if (! midi.writeTo (out, loaded.fileType))
            return fail (error, "Could not write temporary MIDI file");
        // Buffered bytes can fail as late as the flush, so the status is asked after it.
        out.flush();
        if (out.getStatus().failed())
            return fail (error, "Could not flush temporary MIDI file");
    }

    if (! verifies (temporary.getFile(), loaded.fileType, bpm))
        return fail (error, "Temporary MIDI file verification failed");

    if (! temporary.replaceTarget())
        return fail (error, "Could not replace MIDI file");

    return true;
}
