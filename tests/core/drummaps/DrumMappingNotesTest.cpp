/*
 * Checks how a playback map is applied to MIDI events. detectOctaveShift proposes a shift from the
 * note-ons of a sequence, resolveMappedSourceKey uses a shift and optional octave equivalence to
 * find the map key for a note, and applyDrumMapping rewrites a sequence with the targets found.
 * The helpers build small sequences and reduce results to comparable tuples.
 */
#include "core/drummaps/DrumMapProcessor.h"

#include <gtest/gtest.h>

namespace
{
using Map = DrumMapProcessor::PlaybackMap;

// Takes the message by value, so a freshly made message can be stamped and passed straight to
// addEvent.
juce::MidiMessage at (juce::MidiMessage m, double tick)
{
    m.setTimeStamp (tick);
    return m;
}

// Puts the notes 10 ticks apart, because addEvent sorts by time and distinct times keep the given
// order.
juce::MidiMessageSequence noteOns (const std::vector<int>& notes)
{
    juce::MidiMessageSequence s;
    for (size_t i = 0; i < notes.size(); ++i)
        s.addEvent (at (juce::MidiMessage::noteOn (10, notes[i], (juce::uint8) 100), (double) i * 10));
    return s;
}

// (time, status nibble, note) of every event, in order.
std::vector<std::tuple<int, int, int>> shape (const juce::MidiMessageSequence& s)
{
    // The mask removes the channel, so tests that care about it check it separately. Messages
    // without a note get -1, since their first data byte means something else, such as a
    // controller number.
    std::vector<std::tuple<int, int, int>> result;
    for (const auto* h : s)
        result.emplace_back ((int) h->message.getTimeStamp(), h->message.getRawData()[0] & 0xf0,
                             h->message.isNoteOnOrOff() || h->message.isAftertouch() ? h->message.getNoteNumber() : -1);
    return result;
}
} // namespace

TEST (DrumMappingNotes, CanonicalNotes)
{
    // The result is 36 plus the pitch class, except that B maps to 35 and not 47. So 58 has pitch
    // class 10 and gives 46, and -1 counts as a B and gives 35, which needs a modulo that handles
    // negative numbers.
    const std::vector<std::pair<int, int>> cases { { 36, 36 }, { 48, 36 }, { 47, 35 }, { 35, 35 }, { 46, 46 }, { 58, 46 }, { -1, 35 }, { 0, 36 }, { 127, 43 } };
    for (const auto& [pitch, canonical] : cases)
        EXPECT_EQ (DrumMapProcessor::normalizeDrumPitchToCanonical (pitch), canonical) << pitch;
}

TEST (DrumMappingNotes, OctaveShiftBoundaries)
{
    // Two conditions must hold. Enough notes must be high: 7 of 10 pass but 6 of 10 do not,
    // although the upper middle note is 60 in both. The median must also exceed 52; the shift is
    // then the number of octaves, rounded up, that brings it to 52 or below. For 65 that is 13
    // semitones, so two octaves and 24. An even count takes the upper middle: 70 in the last case,
    // giving 24 where 60 would give 12.
    const std::vector<std::tuple<const char*, std::vector<int>, int>> cases {
        { "no notes", {}, 0 },
        { "7 of 10 high, median 60", { 36, 38, 42, 60, 60, 60, 60, 60, 60, 60 }, 12 },
        { "6 of 10 high", { 36, 38, 42, 44, 60, 60, 60, 60, 60, 60 }, 0 },
        { "median 53", { 53, 53, 53, 60, 60, 60, 60, 60, 60, 60 }, 12 },
        { "median 52 even though most are high", { 52, 52, 52, 52, 52, 52, 60, 60, 60, 60 }, 0 },
        { "median 64", { 64 }, 12 },
        { "median 65", { 65 }, 24 },
        { "median 77", { 77 }, 36 },
        { "median 127", { 127 }, 84 },
        { "upper middle of an even count", { 60, 60, 70, 80 }, 24 },
    };
    for (const auto& [name, notes, shift] : cases)
        EXPECT_EQ (DrumMapProcessor::detectOctaveShift (noteOns (notes)), shift) << name;

    // Velocity-0 note-ons do not count.
    auto s = noteOns ({ 36 });
    // If these counted, five of six notes would be high with a median of 72, and the shift would
    // be 24.
    for (int i = 0; i < 5; ++i)
        s.addEvent (at (juce::MidiMessage::noteOn (10, 72, (juce::uint8) 0), 100.0 + i));
    EXPECT_EQ (DrumMapProcessor::detectOctaveShift (s), 0);
}

TEST (DrumMappingNotes, ResolveMappedSourceKeyTable)
{
    const Map kick { { 36, { 38 } } };
    const Map snare { { 38, { 40 } } };
    const Map low { { 0, { 36 } } };
    // A positive shift is subtracted first and the result held at 0 or above: 5 - 12 becomes 0.
    // That note is looked up, and only with equivalence is its canonical note tried next: 60 - 12
    // = 48 misses, then 36 is found. A negative shift is ignored; otherwise 24 would become 36 and
    // match. The answer is a key of the map, or -1.
    const std::vector<std::tuple<const char*, int, const Map*, int, bool, int>> cases {
        { "the note itself", 36, &kick, 0, false, 36 },
        { "not mapped", 40, &kick, 0, false, -1 },
        { "shift 12", 50, &snare, 12, false, 38 },
        { "shifted below 0 clamps", 5, &low, 12, false, 0 },
        { "equivalence without shift", 48, &kick, 0, true, 36 },
        { "pitch class B has canonical 35", 47, &kick, 0, true, -1 },
        { "shift then equivalence", 60, &kick, 12, true, 36 },
        { "shift without equivalence misses", 60, &kick, 12, false, -1 },
        { "negative shift never applies", 24, &kick, -12, false, -1 },
        { "negative shift with equivalence uses the note", 24, &kick, -12, true, 36 },
    };
    for (const auto& [name, note, map, shift, equivalence, key] : cases)
        EXPECT_EQ (DrumMapProcessor::resolveMappedSourceKey (note, *map, shift, equivalence), key) << name;

    // Canonical 36 must not be returned merely because it was computed; it has to be in the map.
    EXPECT_EQ (DrumMapProcessor::resolveMappedSourceKey (36, {}, 0, true), -1);
}

TEST (DrumMappingNotes, ApplyReplacesMappedNotesInOrder)
{
    juce::MidiMessageSequence s;
    s.addEvent (at (juce::MidiMessage::noteOn (10, 36, (juce::uint8) 90), 0));
    s.addEvent (at (juce::MidiMessage::noteOn (10, 42, (juce::uint8) 80), 0));
    s.addEvent (at (juce::MidiMessage::controllerEvent (10, 7, 100), 10));
    s.addEvent (at (juce::MidiMessage::aftertouchChange (10, 36, 20), 20));
    s.addEvent (at (juce::MidiMessage::noteOn (10, 36, (juce::uint8) 0), 120));
    s.addEvent (at (juce::MidiMessage::noteOff (10, 42), 120));

    DrumMapProcessor::applyDrumMapping (s, { { 36, { 36, 35 } } }, 0, false);

    // Both copies take the place of the original event, ahead of note 42 at the same time, and in
    // the order of the target list. The controller passes through, and aftertouch on 36 stays a
    // single event although 36 has two targets.
    EXPECT_EQ (shape (s), (std::vector<std::tuple<int, int, int>> {
                              { 0, 0x90, 36 }, { 0, 0x90, 35 }, { 0, 0x90, 42 }, { 10, 0xb0, -1 }, { 20, 0xa0, 36 },
                              { 120, 0x80, 36 }, { 120, 0x80, 35 }, { 120, 0x80, 42 } }));
    EXPECT_EQ (s.getEventPointer (0)->message.getVelocity(), 90);
    EXPECT_EQ (s.getEventPointer (5)->message.getVelocity(), 0); // a velocity-0 note-on became a true note-off
    EXPECT_EQ (s.getEventPointer (0)->message.getChannel(), 10);
}

TEST (DrumMappingNotes, ApplyOnAnyChannelAndWithShift)
{
    juce::MidiMessageSequence s;
    s.addEvent (at (juce::MidiMessage::noteOn (1, 50, (juce::uint8) 100), 0));
    s.addEvent (at (juce::MidiMessage::noteOff (1, 50), 120));
    s.addEvent (at (juce::MidiMessage::noteOn (1, 42, (juce::uint8) 100), 240));

    // Channel 1 shows that mapping is not limited to channel 10. Note 50 becomes 38 and then 40.
    // Note 42 would be 30 after the shift, which is not mapped, so it keeps its original pitch.
    DrumMapProcessor::applyDrumMapping (s, { { 38, { 40 } } }, 12, false);
    EXPECT_EQ (shape (s), (std::vector<std::tuple<int, int, int>> { { 0, 0x90, 40 }, { 120, 0x80, 40 }, { 240, 0x90, 42 } }));
    EXPECT_EQ (s.getEventPointer (0)->message.getChannel(), 1);

    const auto before = shape (s);
    // With an empty map the sequence must stay as it was, even when equivalence is on.
    DrumMapProcessor::applyDrumMapping (s, {}, 0, true);
    EXPECT_EQ (shape (s), before);
}
