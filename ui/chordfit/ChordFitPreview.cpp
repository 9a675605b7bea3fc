/*
 * Turns MIDI files into what the panel draws and plays. Both fit and playTogetherTrack read
 * through readMerged, bring lengths to a common tick scale, repeat the shorter side where the
 * chord data allows it, and only then apply the chord fit. The resulting sequence goes to
 * buildPattern for the picture and to writeSingleTrack for playback. Source, reference and chord
 * data can each have their own ppq, so a tick count has to be converted before it is compared with
 * one from another side.
 */
#include "ui/chordfit/ChordFitPreview.h"

#include "core/chords/ChordFitProcessor.h"
#include "core/midi/MidiFileTimeSignature.h"
#include "core/stack/MidiStackBuilder.h"
#include "core/stack/MidiStackCell.h"

#include <algorithm>
#include <array>
#include <deque>

namespace ChordFitPreview
{
namespace
{
// The time stamps are taken over as they are, so they must already be ticks of the given ppq.
juce::MidiFile asFile (const juce::MidiMessageSequence& track, int ppq)
{
    juce::MidiFile file;
    file.setTicksPerQuarterNote (ppq);
    file.addTrack (track);
    return file;
}

// Every event of the tracks in track order, sorted stably by time, then paired again.
void appendStable (std::vector<juce::MidiMessage>& events, juce::MidiMessageSequence& out)
{
    // Stability matters for events on the same tick: they keep the order in which they were
    // collected, such as a note-off ahead of the note-on that restarts the pitch.
    std::stable_sort (events.begin(), events.end(),
                      [] (const juce::MidiMessage& a, const juce::MidiMessage& b) { return a.getTimeStamp() < b.getTimeStamp(); });
    for (const auto& e : events)
        out.addEvent (e);
    out.sort();
    // Copying bare messages loses the links between note-ons and note-offs, so they are made anew.
    out.updateMatchedPairs();
}

void collect (const juce::MidiFile& file, std::vector<juce::MidiMessage>& events)
{
    for (int t = 0; t < file.getNumTracks(); ++t)
        for (const auto* holder : *file.getTrack (t))
            events.push_back (holder->message);
}

// An open note while the preview pattern is built.
struct PendingNote
{
    double start; // beats
    int pitch;
    int velocity;
    int channel; // 0-15
};

int roundUpTo (int value, int unit)
{
    // With a unit of 1920, 1921 becomes 3840 and 1920 stays; a unit of 0 or less returns the value
    // unchanged instead of dividing by it.
    return unit > 0 ? (value + unit - 1) / unit * unit : value;
}
} // namespace

juce::MidiMessageSequence readMerged (const juce::File& file, int& ppq)
{
    MidiStack::Cell cell;
    cell.state = MidiStack::Cell::Filled;
    cell.filePath = file.getFullPathName();
    short timeFormat = 480;
    auto sequence = MidiStackBuilder::readCellPreservingProgramsForAudition (cell, timeFormat);
    ppq = timeFormat;
    return sequence;
}

Fitted fit (const juce::File& source, const MidiAlgorithms::ChordFitData& reference, const juce::String& mode, bool enabled)
{
    Fitted result;
    int ppq = 480;
    auto sequence = readMerged (source, ppq);
    // The untouched result has no events and ppq 0, which the caller can tell from a finished
    // preview.
    if (sequence.getNumEvents() == 0 || ppq <= 0)
        return result;

    if (enabled)
    {
        auto file = asFile (sequence, ppq);
        const int len = MidiAlgorithms::ChordFitProcessor::getMidiFileLengthTicks (file);
        const int refPpq = reference.ppq;
        const int loopLen = reference.loopLengthTicks;
        if (loopLen > 0 && refPpq > 0)
        {
            // Example with a loop of 7680 ticks at 960 ppq and a source at 480: the target is 3840
            // source ticks. A source of 1920 is extended to 3840, while one of 5760 equals 11520
            // reference ticks, which exceeds 7680 and becomes loopReferenceTo. The products are
            // formed in 64 bits because two tick-sized ints can overflow.
            const int target = (int) ((int64_t) loopLen * ppq / refPpq);
            if (len < target)
                file = MidiAlgorithms::ChordFitProcessor::extendMidiFileToLength (file, target, 0);
            else if (const int srcLen = (int) ((int64_t) refPpq * len / ppq); loopLen < srcLen)
                result.loopReferenceTo = srcLen;
        }
        file = MidiAlgorithms::ChordFitProcessor::applyChordFitToFile (
            file, reference, MidiAlgorithms::ChordFitProcessor::stringToMode (mode), true, true);
        // The fitted file already holds the whole source, so keeping the old events would double
        // each note.
        sequence.clear();
        std::vector<juce::MidiMessage> events;
        collect (file, events);
        appendStable (events, sequence);
    }
    sequence.sort();
    sequence.updateMatchedPairs();
    result.sequence = std::move (sequence);
    result.ppq = ppq;
    result.beatsPerBar = beatsPerBarOf (midiFileTimeSignature (source));
    return result;
}

NotePattern buildPattern (const juce::MidiMessageSequence& sequence, int ppq)
{
    NotePattern pattern;
    if (ppq <= 0)
        return pattern;
    // One first-in, first-out queue per channel and pitch, indexed channel * 128 + pitch: channel
    // 9, pitch 60 uses slot 1212.
    std::vector<std::deque<PendingNote>> queues (16 * 128);
    auto add = [&pattern] (const PendingNote& p, double length)
    {
        pattern.notes.push_back ({ p.start, length, p.pitch, p.velocity, p.channel });
        pattern.lowestPitch = std::min (pattern.lowestPitch, p.pitch);
        pattern.highestPitch = std::max (pattern.highestPitch, p.pitch);
        pattern.lastNoteEndBeats = std::max (pattern.lastNoteEndBeats, p.start + length);
    };
    for (const auto* holder : sequence)
    {
        const auto& m = holder->message;
        const auto* raw = m.getRawData();
        if (m.getRawDataSize() < 3 || ((raw[0] & 0xf0) != 0x80 && (raw[0] & 0xf0) != 0x90))
            continue;
        const int channel = raw[0] & 0x0f;
        const int pitch = raw[1] & 0x7f;
        const double t = m.getTimeStamp() / ppq;
        auto& queue = queues[(size_t) (channel * 128 + pitch)];
        // A note-on with velocity 0 is a note-off in MIDI, so it falls through to the closing
        // branch.
        if ((raw[0] & 0xf0) == 0x90 && raw[2] > 0)
        {
            queue.push_back ({ t, pitch, raw[2], channel });
            continue;
        }
        // A note-off with no open note is dropped.
        if (queue.empty())
            continue;
        const auto p = queue.front();
        queue.pop_front();
        // The oldest open note closes first: note-ons at beats 0 and 1 with note-offs at 2 and 3
        // give two notes of 2 beats each.
        add (p, t - p.start > 0.0 ? t - p.start : 0.25);
    }
    // Notes are added when they close and the unterminated ones last, so pattern.notes is not
    // ordered by start time.
    for (const auto& queue : queues)
        for (const auto& p : queue)
            add (p, 0.25);
    return pattern;
}

std::optional<juce::MidiFile> loopReference (const juce::File& reference, const MidiAlgorithms::ChordFitData& data, int targetTicks)
{
    if (data.ppq <= 0 || data.loopLengthTicks <= 0 || data.ticksPerBar <= 0)
        return std::nullopt;
    int ppq = 480;
    const auto sequence = readMerged (reference, ppq);
    if (sequence.getNumEvents() == 0 || ppq <= 0)
        return std::nullopt;
    // Both lengths go from the chord data's ticks to the file's own: at 960 and 480 ppq, a target
    // of 11520 becomes 5760 and a loop of 7680 becomes 3840. Either can truncate to 0, hence the
    // check that follows.
    const int length = (int) ((int64_t) targetTicks * ppq / data.ppq);
    const int repeat = (int) ((int64_t) ppq * data.loopLengthTicks / data.ppq);
    if (length <= 0 || repeat <= 0)
        return std::nullopt;
    return MidiAlgorithms::ChordFitProcessor::extendMidiFileToLength (asFile (sequence, ppq), length, repeat);
}

juce::String loopedLabel (const juce::String& fileName, const MidiAlgorithms::ChordFitData& data, int targetTicks, double beatsPerBar)
{
    const double barTicks = (beatsPerBar > 0.0 ? beatsPerBar : 4.0) * data.ppq;
    // Rounds to the nearest whole bar: at 960 ppq and 4 beats a bar is 3840 ticks, so 7680 and
    // 11520 read as 2 and 3.
    const auto bars = [&] (int ticks) { return juce::String ((int) std::nearbyint ((double) ticks / barTicks)); };
    return fileName + " | " + bars (data.loopLengthTicks) + " -> " + bars (targetTicks) + " " + TRANS ("bars (looped)");
}

juce::String workingFileName (const juce::String& stem, bool found, int64_t id)
{
    // Id 0 counts as a real id. Files without one share the plain name for their stem.
    return found && id >= 0 ? stem + "_" + juce::String (id) + ".mid" : stem + ".mid";
}

void purgeOldFiles (const juce::File& folder)
{
    const auto cutoff = juce::Time::getCurrentTime() - juce::RelativeTime::hours (1.0);
    for (const auto& file : folder.findChildFiles (juce::File::findFiles, false, "*.mid"))
        if (file.getLastModificationTime() < cutoff)
            file.deleteFile();
}

bool writeSingleTrack (const juce::File& target, const juce::MidiMessageSequence& track, int ppq)
{
    const auto file = asFile (track, ppq);
    bool written = false;
    {
        // The inner scope closes the stream before the delete below, since Windows can refuse to
        // delete an open file.
        juce::FileOutputStream out (target, 16384);
        if (out.openedOk())
        {
            written = file.writeTo (out, 1);
            out.flush();
            // Buffered data may fail only when flushed, so the status is read after the flush.
            written = written && ! out.getStatus().failed();
        }
    }
    if (! written)
        target.deleteFile();
    return written;
}

std::optional<juce::MidiMessageSequence> playTogetherTrack (const juce::File& reference, const juce::File& source,
                                                            const MidiAlgorithms::ChordFitData* data, const juce::String& mode,
                                                            bool enabled)
{
    using MidiAlgorithms::ChordFitProcessor;
    int refPpq = 480, srcPpq = 480;
    const auto refSeq = readMerged (reference, refPpq);
    const auto srcSeq = readMerged (source, srcPpq);
    if (refSeq.getNumEvents() == 0 || refPpq <= 0 || srcSeq.getNumEvents() == 0 || srcPpq <= 0)
        return std::nullopt;
    auto refFile = asFile (refSeq, refPpq);
    auto srcFile = asFile (srcSeq, srcPpq);

    // Without chords both files are still merged, but neither is repeated nor fitted.
    const bool hasChords = data != nullptr && ! data->chords.empty();
    if (hasChords && data->ppq > 0 && data->ticksPerBar > 0 && data->loopLengthTicks > 0)
    {
        const int64_t P = data->ppq, B = data->ticksPerBar, L = data->loopLengthTicks;
        // Example with P 960, B 3840, L 7680, a reference at 480 ppq and a source of 2000 ticks at
        // 960: refLen is 3840, srcLen rounds up to one bar of 3840, and srcInRef is 1920. The
        // source is the shorter, so it is extended to 7680 ticks in steps of 3840 and plays twice.
        const int refLen = roundUpTo ((int) (L * refPpq / P), (int) (B * refPpq / P));
        const int srcLen = roundUpTo (ChordFitProcessor::getMidiFileLengthTicks (srcFile), (int) (B * srcPpq / P));
        const int srcInRef = (int) ((int64_t) srcLen * refPpq / srcPpq);
        if (srcInRef < refLen)
            srcFile = ChordFitProcessor::extendMidiFileToLength (srcFile, (int) ((int64_t) srcPpq * refLen / refPpq), srcLen);
        else if (refLen < srcInRef)
            refFile = ChordFitProcessor::extendMidiFileToLength (refFile, srcInRef, refLen);
    }
    // Fitting comes after the repeating, so the added bars are fitted as well.
    if (enabled && hasChords)
        srcFile = ChordFitProcessor::applyChordFitToFile (srcFile, *data, ChordFitProcessor::stringToMode (mode), true, false);

    std::vector<juce::MidiMessage> events;
    const juce::uint8 tempo[] = { 0xff, 0x51, 0x03, 0x07, 0xa1, 0x20 };
    // Added first, so the stable sort keeps the tempo ahead of the other events at time 0.
    events.emplace_back (tempo, (int) sizeof (tempo), 0.0);
    auto add = [&events] (const juce::MidiFile& file, int ppq, int channel)
    {
        for (int t = 0; t < file.getNumTracks(); ++t)
            for (const auto* holder : *file.getTrack (t))
            {
                auto m = holder->message;
                // The files' own tempo changes are left out, as they would otherwise act on both
                // parts at once.
                if (m.isTempoMetaEvent())
                    continue;
                // Only status bytes below 0xf0 carry a channel; sysex and meta events keep their
                // bytes.
                if (m.getRawDataSize() > 0 && m.getRawData()[0] < 0xf0)
                    m.setChannel (channel);
                // Rescales to 480 ppq: tick 960 of a 960 ppq file lands on 480.
                m.setTimeStamp (m.getTimeStamp() * 480.0 / ppq);
                events.push_back (m);
            }
    };
    add (refFile, refPpq, 1);
    add (srcFile, srcPpq, 2);
    juce::MidiMessageSequence out;
    appendStable (events, out);
    return out;
}
} // namespace ChordFitPreview
