/*
 * Turns a melody into the numbers the model reads and its answers back into notes.
 * midiToMelodyEvents reduces a MIDI file to one event per sixteenth step, encodeInput describes
 * one position of such a history as 74 floats, and decodeLabel turns a model class into the event
 * to append next. melodyEventsToMidi writes the events out, using melodyEventsToMidiEvents to work
 * out the note-ons and note-offs. The slot numbers in encodeInput and the class numbers in
 * decodeLabel must stay as the model expects them.
 */
#include "core/algorithms/AttentionEncoder.h"

#include "core/algorithms/VariantFile.h"
#include "core/smf/MidiFile.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace
{
// For each pitch class, the tonics of the 7 major keys whose scale holds it.
const std::array<std::array<int, 7>, 12> kNoteKeys = []
{
    std::array<std::array<int, 7>, 12> rows {};
    for (int pitchClass = 0; pitchClass < 12; ++pitchClass)
    {
        int n = 0;
        for (int key = 0; key < 12; ++key)
        {
            // The second +12 and % 12 bring negative differences into 0..11, since % keeps the
            // sign in C++. Pitch class 0 in key 5 gives -5, then 7, which is a scale degree. Each
            // pitch class matches 7 keys, so n fits the row.
            const auto degree = ((pitchClass - key) % 12 + 12) % 12;
            if (degree == 0 || degree == 2 || degree == 4 || degree == 5 || degree == 7 || degree == 9 || degree == 11)
                rows[(size_t) pitchClass][(size_t) n++] = key;
        }
    }
    return rows;
}();

// Sets slot offset + k for every key k of the highest score above 0.
template <typename Pitches>
void writeKeyEstimate (const Pitches& pitches, float* slots)
{
    std::array<int, 12> scores {};
    for (const auto pitch : pitches)
        for (const auto key : kNoteKeys[(size_t) (pitch % 12)])
            ++scores[(size_t) key];
    const auto best = *std::max_element (scores.begin(), scores.end());
    if (best <= 0)
        return;
    // All tied keys are marked. A lone pitch 60 scores 1 in seven keys, so slots 0, 1, 3, 5, 7, 8
    // and 10 are set. Without pitches the slots stay 0.
    for (int key = 0; key < 12; ++key)
        if (scores[(size_t) key] == best)
            slots[key] = 1.0f;
}

void writeCounter (int n, float* input)
{
    // The low bit comes first, as 1 or -1: n = 5 gives 1, -1, 1 and then four times -1. Seven bits
    // repeat after 128 steps.
    for (int bit = 0; bit < 7; ++bit)
        input[42 + bit] = ((n >> bit) & 1) != 0 ? 1.0f : -1.0f;
    if (n % 16 == 0)
        input[49] = 1.0f;
}
} // namespace

// Slots 0..35 hold the sounding pitch, 36 and 37 sounding or silent, 38 the attack, 39 the
// direction, 40 and 41 the lookback matches, 42..49 the step counter, and 50..61 and 62..73 the
// key estimates. The history must reach at least to position, with its pitches in 48..83.
std::array<float, AttentionEncoder::inputSize> AttentionEncoder::encodeInput (const std::vector<int>& history, int position)
{
    std::array<float, inputSize> input {};
    if (position < 0)
    {
        input[37] = 1.0f;
        writeCounter (position + 1, input.data());
        return input;
    }

    int current = -1;
    bool sounding = false, attack = false;
    int direction = 0;
    std::vector<int> recent;

    for (int i = 0; i <= position; ++i)
    {
        const auto event = history[(size_t) i];
        if (event == noEvent)
        {
            // The note is still held, so sounding and current stay; only the attack is over.
            attack = false;
            continue;
        }
        if (event == noteOff)
        {
            // A run of note-offs counts as one; i stops on the last of them.
            while (i + 1 <= position && history[(size_t) i + 1] == noteOff)
                ++i;
            if (i + 1 > position)
            {
                sounding = false;
                break;
            }
            // A note-off followed by an empty step is a real silence. The empty step is consumed
            // here too.
            if (history[(size_t) i + 1] == noEvent)
            {
                sounding = false;
                attack = false;
                ++i;
                continue;
            }
            continue; // the pitch that follows is handled next
        }

        // A repeated pitch leaves the direction as it was.
        if (! recent.empty())
        {
            if (event > recent.back())
                direction = 1;
            else if (event < recent.back())
                direction = -1;
        }
        // Removing the pitch before adding it keeps the list distinct with the newest last, and it
        // holds at most three. After 60, 62, 64 another 60 gives 62, 64, 60, and 65 then gives 64,
        // 60, 65.
        recent.erase (std::remove (recent.begin(), recent.end(), event), recent.end());
        recent.push_back (event);
        if (recent.size() == 4)
            recent.erase (recent.begin());
        current = event;
        sounding = true;
        attack = true;
    }

    if (sounding)
    {
        input[(size_t) (current - lowestPitch)] = 1.0f;
        input[36] = 1.0f;
    }
    else
    {
        input[37] = 1.0f;
    }
    if (attack)
        input[38] = 1.0f;
    if (direction != 0)
        input[39] = (float) direction;

    // Events are compared as they are, so two empty steps also match. The first possible match is
    // position 16 against position 0.
    for (size_t d = 0; d < kLookbackDistances.size(); ++d)
    {
        const auto distance = kLookbackDistances[d];
        if (position >= distance && history[(size_t) position] == history[(size_t) (position - distance)])
            input[40 + d] = 1.0f;
    }

    writeCounter (position + 1, input.data());

    // The first estimate weighs each note start of the history, repeats included; the second uses
    // only the few distinct pitches in recent.
    std::vector<int> pitches;
    for (int i = 0; i <= position; ++i)
        if (history[(size_t) i] >= 0)
            pitches.push_back (history[(size_t) i]);
    writeKeyEstimate (pitches, input.data() + 50);
    writeKeyEstimate (recent, input.data() + 62);
    return input;
}

int AttentionEncoder::decodeLabel (int modelClass, const std::vector<int>& history)
{
    if (modelClass < 36)
        return modelClass + lowestPitch;
    if (modelClass == 36)
        return noEvent;
    if (modelClass == 37)
        return noteOff;
    // Class 38 repeats the event 16 steps back and 39 the one 32 back: with 20 events, class 38
    // returns history[4]. A history that is too short gives an empty step. Classes above 39 would
    // index past the table.
    const auto distance = kLookbackDistances[(size_t) (modelClass - 38)];
    const auto size = (int) history.size();
    return size >= distance ? history[(size_t) (size - distance)] : noEvent;
}

std::vector<int> AttentionEncoder::midiToMelodyEvents (const std::string& path)
{
    const auto file = VariantFile::readMidi (path);

    struct Note
    {
        int pitch, startTick, durationTicks, velocity;
    };
    std::vector<Note> notes;
    for (const auto& paired : file.pairNotes (false))
        notes.push_back ({ paired.key, paired.startTick, std::max (1, paired.endTick - paired.startTick), paired.velocity });

    if (notes.empty())
        return { noEvent };

    // Whole octaves keep the pitch class: 40 becomes 52 and 90 becomes 78. The range spans 36
    // semitones, so the second loop can't undo the first.
    for (auto& note : notes)
    {
        while (note.pitch < lowestPitch)
            note.pitch += 12;
        while (note.pitch > highestPitch)
            note.pitch -= 12;
    }
    // The order decides which note keeps a shared step, because the loop below overwrites: at
    // equal start ticks the lowest pitch remains, otherwise the later start.
    std::stable_sort (notes.begin(), notes.end(), [] (const Note& a, const Note& b)
    {
        return a.startTick != b.startTick ? a.startTick < b.startTick : a.pitch > b.pitch;
    });

    const auto stepLength = file.getTicksPerQuarterNote() * 0.25;
    long long end = 0;
    for (const auto& note : notes)
        end = std::max (end, (long long) note.startTick + note.durationTicks);
    const auto steps = (size_t) std::ceil ((double) end / stepLength);

    // Only note starts are written. A rest in the file becomes empty steps, which read as a held
    // note, not as a note-off.
    std::vector<int> events (steps, noEvent);
    for (const auto& note : notes)
    {
        const auto step = (long long) std::nearbyint (note.startTick / stepLength); // halves to even
        // Rounding can land one past the end: at 120 ticks per step, a note from 470 to 475 gives
        // 4 steps but rounds to step 4, and is dropped.
        if (step >= 0 && step < (long long) steps)
            events[(size_t) step] = note.pitch;
    }
    return events;
}

std::vector<AttentionEncoder::MidiNoteEvent> AttentionEncoder::melodyEventsToMidiEvents (const std::vector<int>& events, int ticksPerQuarter)
{
    const auto stepLength = ticksPerQuarter / 4;
    std::vector<MidiNoteEvent> records;
    int sounding = -1;
    for (size_t i = 0; i < events.size(); ++i)
    {
        const auto tick = (int) i * stepLength;
        const auto event = events[i];
        if (event >= 0)
        {
            // The melody has one voice, so a new note ends the sounding one at the same tick.
            if (sounding >= 0)
                records.push_back ({ tick, false, sounding, 0 });
            records.push_back ({ tick, true, event, 80 });
            sounding = event;
        }
        else if (event == noteOff && sounding >= 0)
        {
            records.push_back ({ tick, false, sounding, 0 });
            sounding = -1;
        }
    }
    // A note still sounding ends after the last step: 32 events at 480 ticks per quarter close it
    // at tick 3840.
    if (sounding >= 0)
        records.push_back ({ (int) events.size() * stepLength, false, sounding, 0 });

    // At equal ticks the note-off comes first; otherwise a repeated pitch would be switched off
    // right after it starts.
    std::stable_sort (records.begin(), records.end(), [] (const MidiNoteEvent& a, const MidiNoteEvent& b)
    {
        return a.tick != b.tick ? a.tick < b.tick : (! a.isNoteOn && b.isNoteOn);
    });
    return records;
}

void AttentionEncoder::melodyEventsToMidi (const std::vector<int>& events, const std::string& path, int ticksPerQuarter)
{
    smf::MidiFile file;
    file.setTicksPerQuarterNote (ticksPerQuarter);
    file.addTempo (0, 0, 120.0);
    for (const auto& record : melodyEventsToMidiEvents (events, ticksPerQuarter))
    {
        if (record.isNoteOn)
            file.addNoteOn (0, record.tick, 0, record.pitch, record.velocity);
        else
            file.addNoteOff (0, record.tick, 0, record.pitch);
    }
    file.sortTracks();
    VariantFile::writeMidi (file, path);
}
