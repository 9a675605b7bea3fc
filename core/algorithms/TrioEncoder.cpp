/*
 * Converts between MIDI files and the grid the trio model works on, four steps to a quarter note.
 * Encoding sorts notes into melody, bass and drums and writes one feature row per step; decoding
 * turns three token rows back into tracks. Melody and bass share one code: 0 for no event, 1 for a
 * note end, 2 and up for a key.
 */
#include "core/algorithms/TrioEncoder.h"

#include "core/algorithms/DrumsEncoder.h"
#include "core/algorithms/VariantFile.h"

#include <algorithm>

namespace
{
constexpr int steps = TrioVae::steps;

// Sorting by start lets a new note overwrite the end mark of the one before it: with notes on
// steps 0-4 and 4-8, step 4 first gets 1 and then the second key. Of notes starting together, the
// last in the list wins.
std::array<int, steps> notesToMelodyEvents (const std::vector<TrioEncoder::Note>& notes)
{
    std::array<int, steps> events {};
    auto sorted = notes;
    std::stable_sort (sorted.begin(), sorted.end(), [] (const auto& a, const auto& b) { return a.startStep < b.startStep; });
    for (const auto& note : sorted)
    {
        if (note.pitch < TrioEncoder::lowestKey || note.pitch > TrioEncoder::highestKey)
            continue;
        if (note.startStep >= 0 && note.startStep <= steps - 1)
            events[(size_t) note.startStep] = note.pitch - TrioEncoder::keyOffset;
        // An end beyond the last step leaves no mark; writeLine() closes such a note at the end of
        // the grid.
        if (note.endStep >= 0 && note.endStep <= steps - 1)
            events[(size_t) note.endStep] = 1;
    }
    return events;
}

// Melody or bass tokens as notes on one track and channel; the notes written.
int writeLine (smf::MidiFile& file, int track, int channel, const std::array<int32_t, steps>& tokens, int ticksPerStep)
{
    int written = 0, openKey = -1, openStart = 0;
    const auto close = [&] (int step)
    {
        // An end token with no open note is ignored.
        if (openKey < 0)
            return;
        file.addNoteOn (track, openStart * ticksPerStep, channel, openKey, 80);
        file.addNoteOff (track, step * ticksPerStep, channel, openKey);
        ++written;
        openKey = -1;
    };
    for (int i = 0; i < steps; ++i)
    {
        const auto token = tokens[(size_t) i];
        if (token >= 2)
        {
            // One key sounds at a time, so a new key ends the previous note on the same step, even
            // when the key repeats.
            close (i);
            openKey = token + TrioEncoder::keyOffset;
            openStart = i;
        }
        else if (token == 1)
        {
            close (i);
        }
    }
    // Ends a note still open after the last step.
    close (steps);
    return written;
}
} // namespace

std::vector<float> TrioEncoder::encode (const std::string& path)
{
    const auto file = VariantFile::readMidi (path);
    // Kept as a double so that a resolution not divisible by four is not rounded; 480 gives 120.
    const auto ticksPerStep = file.getTicksPerQuarterNote() * 0.25;
    std::vector<Note> notes;
    for (const auto& paired : file.pairNotes (true))
    {
        const auto span = smf::stepSpan (paired.startTick, paired.endTick, ticksPerStep);
        notes.push_back ({ paired.key, span.start, span.end, paired.program, paired.channel == drumChannel });
    }
    return encodeNotes (notes);
}

std::vector<float> TrioEncoder::encodeNotes (const std::vector<Note>& notes)
{
    std::vector<Note> melody, bass;
    std::array<std::vector<int>, steps> drumKeys;
    for (const auto& note : notes)
    {
        // Tested before the program, so a drum note's program is ignored. Only its start step
        // counts, and other notes with programs from 40 up are dropped.
        if (note.isDrum)
        {
            if (note.startStep >= 0 && note.startStep <= steps - 1)
                drumKeys[(size_t) note.startStep].push_back (note.pitch);
        }
        else if (note.program >= 0 && note.program <= 31)
            melody.push_back (note);
        else if (note.program >= 32 && note.program <= 39)
            bass.push_back (note);
    }

    const auto melodyEvents = notesToMelodyEvents (melody);
    const auto bassEvents = notesToMelodyEvents (bass);
    std::vector<float> features ((size_t) steps * TrioVae::featureWidth, 0.0f);
    for (size_t i = 0; i < (size_t) steps; ++i)
    {
        auto* row = features.data() + i * TrioVae::featureWidth;
        // A row is three blocks side by side, each with a single 1. A step without an event still
        // sets its block's entry 0 for melody or bass.
        row[melodyEvents[i]] = 1.0f;
        row[eventCount + bassEvents[i]] = 1.0f;
        row[2 * eventCount + DrumsEncoder::hitSetToIndex (drumKeys[i])] = 1.0f;
    }
    return features;
}

int TrioEncoder::decode (const TrioVae::Tokens& tokens, const std::string& path, int ticksPerQuarter)
{
    const auto ticksPerStep = ticksPerQuarter / 4;
    smf::MidiFile file;
    file.setTicksPerQuarterNote (ticksPerQuarter);
    file.addTempo (0, 0, 120.0);
    file.addTrackName (0, 0, "Meta");
    file.addTrackName (1, 0, "Piano");
    // Programs 0 and 32 fall in the ranges encodeNotes() reads as melody and bass, so a decoded
    // file splits into the same parts again.
    file.addTimbre (1, 0, 0, 0);
    file.addTrackName (2, 0, "Bass");
    file.addTimbre (2, 0, 1, 32);
    file.addTrackName (3, 0, "Drums");

    auto written = writeLine (file, 1, 0, tokens[0], ticksPerStep) + writeLine (file, 2, 1, tokens[1], ticksPerStep);
    for (int i = 0; i < steps; ++i)
        for (const auto key : DrumsEncoder::indexToPitches (tokens[2][(size_t) i]))
        {
            // Every hit lasts exactly one step, as the tokens carry no drum lengths.
            file.addNoteOn (3, i * ticksPerStep, drumChannel, key, 80);
            file.addNoteOff (3, (i + 1) * ticksPerStep, drumChannel, key);
            ++written;
        }
    // Needed because the drum loop adds each hit's end before the next hit's start, so two hits on
    // one step are out of time order.
    file.sortTracks();
    VariantFile::writeMidi (file, path);
    return written;
}
