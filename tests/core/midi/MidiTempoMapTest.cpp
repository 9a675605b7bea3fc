/*
 * Checks the tempo map helpers on MIDI files built in memory: finding the first tempo, scaling the
 * tempos to a new one, turning BPM into the microseconds a tempo event stores, and converting
 * ticks to seconds. Scaling and conversion change the file they are given, so tests that need the
 * input again work on copies. The conversion is compared with the framework's own on a crowded
 * random map, and with a closed formula on a very long one.
 */
#include "core/midi/MidiTempoMap.h"

#include <gtest/gtest.h>

namespace
{
// A tempo event holds whole microseconds per quarter, so a BPM may not survive exactly: 140
// becomes 428571, which reads back as about 140.0001. This is why the BPM checks below allow 1e-3.
juce::MidiMessage tempoAt (double bpm, double tick)
{
    auto m = juce::MidiMessage::tempoMetaEvent (juce::roundToInt (60000000.0 / bpm));
    m.setTimeStamp (tick);
    return m;
}

// The list goes track by track, not by time across tracks. Multiplying by 1e6 and rounding
// restores the stored integer, so tests can compare exactly.
std::vector<std::pair<int, int>> tempoEventsOf (const juce::MidiFile& file)
{
    std::vector<std::pair<int, int>> events; // track, microseconds
    for (int t = 0; t < file.getNumTracks(); ++t)
        for (const auto* e : *file.getTrack (t))
            if (e->message.isTempoMetaEvent())
                events.emplace_back (t, juce::roundToInt (e->message.getTempoSecondsPerQuarterNote() * 1e6));
    return events;
}
} // namespace

TEST (MidiTempoMap, FirstTempo)
{
    juce::MidiFile file;
    EXPECT_FALSE (MidiTempoMap::firstTempoBpm (file).has_value());

    juce::MidiMessageSequence a, b;
    a.addEvent (tempoAt (90.0, 480));
    b.addEvent (tempoAt (140.0, 0));
    b.addEvent (tempoAt (60.0, 960));
    file.addTrack (a);
    file.addTrack (b);
    // Track b wins with its event at tick 0, although track a comes first and has a tempo at 480.
    EXPECT_NEAR (*MidiTempoMap::firstTempoBpm (file), 140.0, 1e-3);

    // On equal times the lower track wins.
    juce::MidiMessageSequence c;
    c.addEvent (tempoAt (75.0, 0));
    juce::MidiFile tie;
    tie.addTrack (c);
    tie.addTrack (b);
    EXPECT_NEAR (*MidiTempoMap::firstTempoBpm (tie), 75.0, 1e-3);

    juce::MidiMessageSequence zero;
    // Zero microseconds per quarter has no finite BPM, so this counts as having no tempo.
    zero.addEvent (juce::MidiMessage::tempoMetaEvent (0));
    juce::MidiFile broken;
    broken.addTrack (zero);
    EXPECT_FALSE (MidiTempoMap::firstTempoBpm (broken).has_value());
}

TEST (MidiTempoMap, ScaleKeepsRatios)
{
    juce::MidiMessageSequence track;
    track.addEvent (tempoAt (100.0, 0));
    track.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0);
    track.addEvent (tempoAt (150.0, 960));
    juce::MidiFile file;
    file.setTicksPerQuarterNote (96);
    file.addTrack (track);

    MidiTempoMap::scaleTempoMap (file, 120.0);
    EXPECT_EQ (file.getTimeFormat(), 96);
    // The factor is 120 / 100 = 1.2: 600000 / 1.2 = 500000 and 400000 / 1.2 = 333333 after
    // rounding.
    EXPECT_EQ (tempoEventsOf (file), (std::vector<std::pair<int, int>> { { 0, 500000 }, { 0, 333333 } }));
    EXPECT_EQ (file.getTrack (0)->getEventPointer (2)->message.getTimeStamp(), 960.0);
    // Still three events: tempos are replaced where they stand, not added beside the old ones.
    EXPECT_EQ (file.getTrack (0)->getNumEvents(), 3);

    // A target of 0 or less counts as 120.
    MidiTempoMap::scaleTempoMap (file, 60.0);
    // Going to 60 first moves the map away from the expected values, so a call that ignored -5
    // would be noticed.
    MidiTempoMap::scaleTempoMap (file, -5.0);
    EXPECT_EQ (tempoEventsOf (file), (std::vector<std::pair<int, int>> { { 0, 500000 }, { 0, 333333 } }));
}

TEST (MidiTempoMap, ScaleAddsATempoWhenThereIsNone)
{
    juce::MidiMessageSequence notes;
    notes.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0);
    juce::MidiFile file;
    file.addTrack (notes);
    file.addTrack (notes);
    MidiTempoMap::scaleTempoMap (file, 90.0);
    // One tempo for the whole file, in the first track, although both tracks lack one.
    EXPECT_EQ (tempoEventsOf (file), (std::vector<std::pair<int, int>> { { 0, 666667 } }));

    juce::MidiFile empty;
    MidiTempoMap::scaleTempoMap (empty, 0.0);
    // The file had no track to hold the tempo, so one is made. Fatal on failure, because the next
    // lines dereference track 0.
    ASSERT_EQ (empty.getNumTracks(), 1);
    EXPECT_EQ (empty.getTrack (0)->getNumEvents(), 1);
    EXPECT_EQ (tempoEventsOf (empty), (std::vector<std::pair<int, int>> { { 0, 500000 } }));
}

TEST (MidiTempoMap, MicrosecondsStayInTheTempoField)
{
    using R = MidiTempoMap::Rounding;
    EXPECT_EQ (MidiTempoMap::microsecondsPerQuarter (120.0, R::truncate), 500000);
    EXPECT_EQ (MidiTempoMap::microsecondsPerQuarter (90.0, R::truncate), 666666);
    EXPECT_EQ (MidiTempoMap::microsecondsPerQuarter (90.0, R::nearest), 666667);
    EXPECT_EQ (MidiTempoMap::microsecondsPerQuarter (0.0, R::nearest), 500000);
    // The field has three bytes, so 60000000 is held at 2^24 - 1 = 16777215. At the other end 1e12
    // BPM would round to 0, which is no usable tempo, and is raised to 1.
    EXPECT_EQ (MidiTempoMap::microsecondsPerQuarter (1.0, R::nearest), 16777215);
    EXPECT_EQ (MidiTempoMap::microsecondsPerQuarter (1e12, R::nearest), 1);
}

namespace
{
// Tempo and time-signature changes on two tracks, some at one tick, some
// between notes, with notes before, on and after them.
juce::MidiFile busyTempoMap (int division)
{
    juce::MidiFile file;
    file.setTicksPerQuarterNote (division);
    juce::MidiMessageSequence conductor, other, notes;
    // A fixed seed gives the same map on every run, so a failure can be repeated.
    juce::Random random (7);
    for (int i = 0; i < 400; ++i)
    {
        const double tick = (double) random.nextInt (20000);
        (i % 3 == 0 ? other : conductor).addEvent (tempoAt (30.0 + random.nextInt (250), tick));
        if (i % 5 == 0)
        {
            auto sig = juce::MidiMessage::timeSignatureMetaEvent (3, 8);
            // Even values of i put the signature on the tick of a tempo change, odd ones 7 ticks
            // after it.
            sig.setTimeStamp (i % 2 == 0 ? tick : tick + 7.0);
            conductor.addEvent (sig);
        }
    }
    for (int i = 0; i < 3000; ++i)
        notes.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), (double) random.nextInt (22000));
    // Random ticks may miss the changes, so this note is placed exactly on one. The sequence is
    // kept in time order, so index 10 is its eleventh event by time.
    notes.addEvent (juce::MidiMessage::noteOn (1, 62, (juce::uint8) 100), conductor.getEventTime (10));
    file.addTrack (conductor);
    file.addTrack (other);
    file.addTrack (notes);
    return file;
}

std::vector<double> timesOf (const juce::MidiFile& file)
{
    std::vector<double> times;
    for (int t = 0; t < file.getNumTracks(); ++t)
        for (const auto* e : *file.getTrack (t))
            times.push_back (e->message.getTimeStamp());
    return times;
}
} // namespace

// The framework's own conversion is the reference: the results are the same doubles.
TEST (MidiTempoMap, SecondsEqualTheFrameworksConversion)
{
    // With a division of 1 a tick is a whole quarter, the coarsest case.
    for (const auto& file : { busyTempoMap (480), busyTempoMap (96), busyTempoMap (1) })
    {
        auto ours = file;
        auto reference = file;
        MidiTempoMap::convertTicksToSeconds (ours);
        reference.convertTimestampTicksToSeconds();
        // Compared without tolerance: floating-point sums depend on their order, so rearranging
        // the arithmetic of the conversion can fail here even when the formula is equivalent.
        EXPECT_EQ (timesOf (ours), timesOf (reference));
    }

    auto smpte = busyTempoMap (480);
    // 25 frames of 40 ticks make 1000 ticks a second, so the tempo events in the map have no
    // effect on the times.
    smpte.setSmpteTimeFormat (25, 40);
    auto reference = smpte;
    MidiTempoMap::convertTicksToSeconds (smpte);
    reference.convertTimestampTicksToSeconds();
    EXPECT_EQ (timesOf (smpte), timesOf (reference));

    auto noTempo = juce::MidiFile();
    noTempo.setTicksPerQuarterNote (480);
    juce::MidiMessageSequence notes;
    notes.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 960.0);
    noTempo.addTrack (notes);
    MidiTempoMap::convertTicksToSeconds (noTempo);
    EXPECT_EQ (noTempo.getTrack (0)->getEventTime (0), 1.0); // 120 bpm by default
}

// A real file's size of tempo map: the walk finishes and each event still
// lands where the changes put it.
TEST (MidiTempoMap, SecondsOfAFileWithTensOfThousandsOfTempoChanges)
{
    constexpr int changes = 77249;
    juce::MidiFile file;
    file.setTicksPerQuarterNote (480);
    juce::MidiMessageSequence conductor, notes;
    for (int i = 0; i < changes; ++i)
        conductor.addEvent (tempoAt (i % 2 == 0 ? 120.0 : 60.0, 480.0 * i)); // a quarter at 0.5 s, then at 1 s
    // Notes sit half a quarter after every thousandth change. The track holds nothing else, so
    // event e belongs to quarter e * 1000.
    for (int i = 0; i <= changes; i += 1000)
        notes.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 480.0 * i + 240.0);
    file.addTrack (conductor);
    file.addTrack (notes);

    MidiTempoMap::convertTicksToSeconds (file);
    const auto& converted = *file.getTrack (1);
    for (int e = 0; e < converted.getNumEvents(); ++e)
    {
        const auto quarter = e * 1000;
        // Two quarters together last 0.5 + 1 = 1.5 s. For e = 1 the quarter is 1000: 500 pairs
        // give 750 s, and half of a 0.5 s quarter makes it 750.25.
        const auto expected = 1.5 * (quarter / 2) + (quarter % 2 == 0 ? 0.25 : 0.5);
        EXPECT_NEAR (converted.getEventTime (e), expected, 1e-6) << quarter;
    }
}
