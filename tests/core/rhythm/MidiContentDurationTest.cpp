/*
 * Checks that getSoundingEndTime returns the latest believable time stamp among the channel
 * messages of a sequence. Meta events do not count, and a sequence with nothing to count ends at
 * zero. Each case builds a small sequence and compares the exact stamp.
 */
#include "core/rhythm/MidiContentDuration.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{
// withTimeStamp returns a stamped copy, and addEvent inserts by time.
juce::MidiMessageSequence sequenceOf (std::initializer_list<std::pair<juce::MidiMessage, double>> events)
{
    juce::MidiMessageSequence sequence;
    for (const auto& [message, time] : events)
        sequence.addEvent (message.withTimeStamp (time));
    return sequence;
}
} // namespace

TEST (MidiContentDuration, LastPlausibleChannelEvent)
{
    using M = juce::MidiMessage;
    struct Case
    {
        const char* name;
        juce::MidiMessageSequence sequence;
        double expected;
    };
    // In the third case the end of track at 7680 is ignored and the note-off at 480 wins. Any
    // channel message can set the end, not just notes. The limit is inclusive: 1000000000 is
    // accepted, while one tick more and infinity are skipped. A negative stamp is skipped too,
    // which leaves zero.
    const std::vector<Case> cases {
        { "empty", {}, 0.0 },
        { "only meta events", sequenceOf ({ { M::tempoMetaEvent (500000), 0.0 }, { M::endOfTrack(), 960.0 } }), 0.0 },
        { "end of track after the last note-off",
          sequenceOf ({ { M::noteOn (1, 60, 0.8f), 0.0 }, { M::noteOff (1, 60), 480.0 }, { M::endOfTrack(), 7680.0 } }), 480.0 },
        { "controller, program, pressure, pitch wheel and aftertouch count",
          sequenceOf ({ { M::noteOn (1, 60, 0.8f), 0.0 }, { M::noteOff (1, 60), 10.0 }, { M::controllerEvent (1, 7, 90), 20.0 },
                        { M::programChange (1, 4), 30.0 }, { M::channelPressureChange (1, 9), 40.0 },
                        { M::pitchWheel (1, 100), 50.0 }, { M::aftertouchChange (1, 60, 5), 60.0 } }),
          60.0 },
        { "a lone event at zero", sequenceOf ({ { M::programChange (1, 4), 0.0 } }), 0.0 },
        { "implausible stamps are passed over",
          sequenceOf ({ { M::noteOn (1, 60, 0.8f), 100.0 }, { M::noteOff (1, 60), 1000000000.0 }, { M::noteOff (1, 61), 1000000001.0 },
                        { M::noteOff (1, 62), std::numeric_limits<double>::infinity() } }),
          1000000000.0 },
        { "negative stamps are passed over", sequenceOf ({ { M::noteOn (1, 60, 0.8f), -5.0 } }), 0.0 },
    };
    for (const auto& c : cases)
        EXPECT_EQ (MidiContentDuration::getSoundingEndTime (c.sequence), c.expected) << c.name;

    // NaN compares false with every number, so a check that only rejects stamps above a limit
    // would let it through. The earlier stamp of 12 has to win.
    auto withNaN = sequenceOf ({ { M::noteOn (1, 60, 0.8f), 12.0 } });
    withNaN.addEvent (M::noteOff (1, 60).withTimeStamp (std::numeric_limits<double>::quiet_NaN()));
    EXPECT_EQ (MidiContentDuration::getSoundingEndTime (withNaN), 12.0);
}
