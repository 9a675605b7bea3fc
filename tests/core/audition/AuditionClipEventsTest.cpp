/*
 * Tests the functions that rewrite which sound and channel a clip's events use. One works on a
 * JUCE sequence before it becomes a clip; the others change a finished list of AuditionEvents in
 * place. What they share is how they treat voice messages, the program changes and bank selects: a
 * new choice has to remove the old ones, or these would undo it during playback. Other messages
 * must come through intact.
 */
#include "core/audition/AuditionEngine.h"

#include <gtest/gtest.h>

namespace
{
AuditionEvent at (double beats, juce::MidiMessage message)
{
    return { beats, std::move (message) };
}

// (beats, channel, description) of every event.
std::vector<std::tuple<double, int, juce::String>> shape (const std::vector<AuditionEvent>& events)
{
    // Reducing each event to plain values makes whole lists comparable and gives readable text
    // when a test fails.
    std::vector<std::tuple<double, int, juce::String>> result;
    for (const auto& e : events)
        result.emplace_back (e.beats, e.message.getChannel(), e.message.getDescription());
    return result;
}
} // namespace

TEST (AuditionClipEvents, InjectChannelProgramsReplacesTheChannelsOwnVoice)
{
    juce::MidiMessageSequence sequence;
    sequence.addEvent (juce::MidiMessage::noteOn (2, 60, (juce::uint8) 90), 0);
    sequence.addEvent (juce::MidiMessage::programChange (2, 4), 480);
    sequence.addEvent (juce::MidiMessage::controllerEvent (2, 0, 1), 960);
    sequence.addEvent (juce::MidiMessage::controllerEvent (2, 32, 2), 960);
    sequence.addEvent (juce::MidiMessage::controllerEvent (2, 7, 100), 960);
    sequence.addEvent (juce::MidiMessage::programChange (3, 9), 0);
    sequence.addEvent (juce::MidiMessage::noteOff (2, 60), 1000);

    // Entries count from 0, so entry 1 is channel 2. Channel 3 stays at -1 and keeps its own
    // program 9.
    std::array<int, 16> programs;
    programs.fill (-1);
    programs[1] = 33;
    programs[4] = 200; // not a program: channel 5 is left alone
    injectChannelPrograms (sequence, programs);

    std::vector<juce::String> described;
    for (const auto* h : sequence)
        described.push_back (juce::String (h->message.getTimeStamp()) + " " + h->message.getDescription());
    // Both bank selects, controllers 0 and 32, go together with the old program, but volume stays.
    // The new program is added at time 0 behind the events already there, so it follows the
    // note-on; in a built clip programs are moved ahead of notes at the same beat.
    EXPECT_EQ (described, (std::vector<juce::String> { "0 Note on C3 Velocity 90 Channel 2", "0 Program change 9 Channel 3",
                                                       "0 Program change 33 Channel 2", "960 Controller Volume (coarse): 100 Channel 2",
                                                       "1000 Note off C3 Velocity 0 Channel 2" }));
    // The test never pairs the notes itself, so the link from note-on to note-off must be made
    // during the injection.
    EXPECT_NE (sequence.getEventPointer (0)->noteOffObject, nullptr);
}

TEST (AuditionClipEvents, ForceEventsToChannelClampsAndDropsVoiceMessages)
{
    const std::vector<AuditionEvent> source { at (0, juce::MidiMessage::programChange (3, 1)),
                                              at (0, juce::MidiMessage::controllerEvent (3, 32, 1)),
                                              at (0, juce::MidiMessage::textMetaEvent (1, "marker")),
                                              at (0.5, juce::MidiMessage::noteOn (3, 64, (juce::uint8) 80)),
                                              at (1, juce::MidiMessage::pitchWheel (5, 9000)) };
    // Channels are numbered 1 to 16 here, and values outside are clamped. Of the five events the
    // program change and the bank select are dropped, which leaves three.
    for (const auto& [given, expected] : std::vector<std::pair<int, int>> { { 0, 1 }, { 20, 16 }, { 7, 7 } })
    {
        // The function edits the list it is given, so each case starts from a fresh copy.
        auto events = source;
        AuditionEngine::forceEventsToChannel (events, given);
        ASSERT_EQ (events.size(), 3u) << given;
        EXPECT_TRUE (events[0].message.isTextMetaEvent()) << "messages without a channel survive";
        EXPECT_EQ (events[1].message.getChannel(), expected);
        EXPECT_EQ (events[2].message.getChannel(), expected);
        EXPECT_TRUE (events[2].message.isPitchWheel());
    }

    auto drums = source;
    AuditionEngine::forceEventsToDrumChannel (drums);
    EXPECT_EQ (drums[1].message.getChannel(), 10);
}

TEST (AuditionClipEvents, SetEventsToProgramLeadsWithOneProgramPerMelodicChannel)
{
    const std::vector<AuditionEvent> source { at (0, juce::MidiMessage::controllerEvent (3, 0, 2)),
                                              at (0, juce::MidiMessage::programChange (3, 8)),
                                              at (0.5, juce::MidiMessage::noteOn (3, 60, (juce::uint8) 90)),
                                              at (0.5, juce::MidiMessage::noteOn (1, 62, (juce::uint8) 90)),
                                              at (0.5, juce::MidiMessage::programChange (10, 1)),
                                              at (0.5, juce::MidiMessage::noteOn (10, 36, (juce::uint8) 90)),
                                              at (0.75, juce::MidiMessage::controllerEvent (5, 7, 90)) };
    // Programs run from 0 to 127. An invalid one must leave the list as it was, without first
    // stripping the old voices.
    for (const int invalid : { 128, -1 })
    {
        auto events = source;
        AuditionEngine::setEventsToProgram (events, invalid);
        EXPECT_EQ (shape (events), shape (source)) << invalid;
    }

    auto events = source;
    AuditionEngine::setEventsToProgram (events, 5);
    // Channels 1 and 3 have notes, so each gets program 5 at beat 0, in channel order, ahead of
    // notes at 0.5. Channel 3 loses its bank select and program 8. Drum channel 10 keeps its own
    // program, and channel 5, which has a controller but no notes, gets none.
    std::vector<AuditionEvent> expected { at (0, juce::MidiMessage::programChange (1, 5)),
                                          at (0, juce::MidiMessage::programChange (3, 5)),
                                          source[2], source[3], source[4], source[5], source[6] };
    EXPECT_EQ (shape (events), shape (expected));
}
