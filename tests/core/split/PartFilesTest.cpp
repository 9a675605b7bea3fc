/*
 * Checks the way back from parts to MIDI files: a file for one part, copies with channels left
 * out, a file assembled from selected parts, and the merge of several part files. Most results
 * have global events in track 0 and channel events in track 1, and the tests examine these tracks
 * separately through kindsOf and channelsIn. The last test compares two routes to the same bytes,
 * through a merged file and straight from the parts.
 */
#include "core/split/ChannelExtractor.h"
#include "core/split/SplitMixMerge.h"

#include "tests/core/split/SplitFixtures.h"

#include <gtest/gtest.h>

using namespace quillo::test;

namespace
{
// The old texts share tick 0 with the note-on but are added later, so they land behind it: 0x90,
// 0x03, 0x04, 0x80. A file made from this part must both replace the texts and put the new ones in
// front.
ChannelInfo bassPart()
{
    ChannelInfo part;
    part.channel = part.sourceChannel = 2;
    part.name = "Bass";
    part.events = notesOnChannel (2, { { 40, 0, 100 } });
    part.events.addEvent (timed (juce::MidiMessage::textMetaEvent (3, "old name"), 0));
    part.events.addEvent (timed (juce::MidiMessage::textMetaEvent (4, "old instrument"), 0));
    part.noteCount = 1;
    return part;
}

// addEvent sorts by time, which gives a tempo at 0, ends at 960, 1920 and 3840, and a tempo at
// 4000. A conductor track closed at the latest end would leave the last tempo outside.
juce::MidiMessageSequence globalsWithEnds()
{
    juce::MidiMessageSequence g;
    g.addEvent (timed (juce::MidiMessage::endOfTrack(), 1920));
    g.addEvent (timed (juce::MidiMessage::endOfTrack(), 3840));
    g.addEvent (timed (juce::MidiMessage::endOfTrack(), 960));
    g.addEvent (timed (juce::MidiMessage::tempoMetaEvent (500000), 4000));
    g.addEvent (timed (juce::MidiMessage::tempoMetaEvent (400000), 0));
    return g;
}

// Extraction returns the parts in track order here, so part indices 0, 1 and 2 stand for channels
// 1, 10 and 2. The first track also carries a program change, a bank select (controller 0) and a
// volume (controller 7), which the copies treat differently.
juce::MidiFile twoChannelFile()
{
    TestTrack one { "", 0, 5, { { 60, 0, 10 } }, { { 0, { 0xb0, 0, 1 } }, { 0, { 0xb0, 7, 90 } } } };
    TestTrack ten { "", 9, -1, { { 36, 0, 10 } }, {} };
    TestTrack two { "", 1, -1, { { 50, 0, 10 } }, {} };
    return writeAndLoad (MidiFileBuilder().tempo (100).track (one).track (ten).track (two), "filtered.mid");
}

std::set<int> channelsIn (const juce::MidiMessageSequence& s)
{
    std::set<int> channels;
    // getChannel returns 0 for messages without a channel, such as meta events.
    for (const auto* h : s)
        if (h->message.getChannel() > 0)
            channels.insert (h->message.getChannel());
    return channels;
}
} // namespace

TEST (PartFiles, ChannelFileHasConductorAndNamedPart)
{
    const auto file = ChannelExtractor::createChannelMidiFile (bassPart(), "Bass", globalsWithEnds(), 960);
    EXPECT_EQ (file.getTimeFormat(), 960);
    ASSERT_EQ (file.getNumTracks(), 2);

    const auto& conductor = *file.getTrack (0);
    // Three ends go in and one comes out, moved from 3840 to the last tempo at 4000.
    EXPECT_EQ (kindsOf (conductor), (std::vector<int> { 0x51, 0x51, 0x2f }));
    EXPECT_EQ (conductor.getEventPointer (2)->message.getTimeStamp(), 4000.0);

    const auto& track = *file.getTrack (1);
    EXPECT_EQ (kindsOf (track), (std::vector<int> { 0x03, 0x04, 0x90, 0x80 }));
    EXPECT_EQ (track.getEventPointer (0)->message.getTextFromTextMetaEvent(), "Bass");
    EXPECT_EQ (track.getEventPointer (1)->message.getTextFromTextMetaEvent(), "Bass");
    // The link is a pointer to another event of the same sequence, so the pairs have to be linked
    // again in the new track.
    EXPECT_NE (track.getEventPointer (2)->noteOffObject, nullptr);

    // An empty name leaves out both text events and still drops the old ones. Empty globals give
    // an empty track 0 rather than none, so the part stays in track 1.
    const auto unnamed = ChannelExtractor::createChannelMidiFile (bassPart(), "", {}, 480);
    EXPECT_EQ (unnamed.getTrack (0)->getNumEvents(), 0);
    EXPECT_EQ (kindsOf (*unnamed.getTrack (1)), (std::vector<int> { 0x90, 0x80 }));

    juce::MidiMessageSequence noEnd;
    noEnd.addEvent (timed (juce::MidiMessage::tempoMetaEvent (500000), 10));
    EXPECT_EQ (kindsOf (*ChannelExtractor::createChannelMidiFile (bassPart(), "", noEnd, 480).getTrack (0)), (std::vector<int> { 0x51 }));

    // An end-of-track earlier than the conductor's last event moves to that event.
    juce::MidiMessageSequence early;
    early.addEvent (timed (juce::MidiMessage::endOfTrack(), 5));
    early.addEvent (timed (juce::MidiMessage::tempoMetaEvent (500000), 100));
    EXPECT_EQ (ChannelExtractor::createChannelMidiFile (bassPart(), "", early, 480).getTrack (0)->getEndTime(), 100.0);

    // An SMPTE division is never written as ticks per quarter.
    EXPECT_EQ (ChannelExtractor::createChannelMidiFile (bassPart(), "", {}, -6000).getTimeFormat(), 480);
}

TEST (PartFiles, FilteredCopies)
{
    const auto midi = twoChannelFile();

    // A set bit removes its channel, with bit 0 for channel 1: 0x0201 has bits 0 and 9 set and
    // drops channels 1 and 10. Tracks left without channel events stay in the file, so track
    // numbers do not shift.
    const auto masked = ChannelExtractor::createFilteredMidiFile (midi, (juce::uint16) 0x0201);
    EXPECT_EQ (masked.getTimeFormat(), midi.getTimeFormat());
    ASSERT_EQ (masked.getNumTracks(), 3);
    EXPECT_EQ (channelsIn (*masked.getTrack (0)), std::set<int> {});
    EXPECT_EQ (channelsIn (*masked.getTrack (1)), std::set<int> {});
    EXPECT_EQ (channelsIn (*masked.getTrack (2)), std::set<int> { 2 });
    EXPECT_EQ (kindsOf (*masked.getTrack (0)), (std::vector<int> { 0x51, 0x2f }));

    // A mask of 0 drops no channel, yet this form of the function still takes out program changes
    // and bank selects.
    const auto keepAll = ChannelExtractor::createFilteredMidiFile (midi, 0);
    const auto kinds = kindsOf (*keepAll.getTrack (0));
    EXPECT_EQ (std::count (kinds.begin(), kinds.end(), 0xc0), 0); // program change gone
    EXPECT_EQ (std::count (kinds.begin(), kinds.end(), 0xb0), 1); // bank select gone, volume kept

    juce::MidiMessageSequence globals;
    int ticks = 0;
    ChannelExtractor::extractChannels (midi, globals, ticks);
    // The form that takes globals and ticks gathers the remaining channels in one track behind the
    // globals. It keeps their three end-of-track events, where createChannelMidiFile would reduce
    // them to one.
    const auto two = ChannelExtractor::createFilteredMidiFile (midi, (juce::uint16) 0x0200, globals, ticks);
    ASSERT_EQ (two.getNumTracks(), 2);
    EXPECT_EQ (kindsOf (*two.getTrack (0)), (std::vector<int> { 0x51, 0x2f, 0x2f, 0x2f }));
    EXPECT_EQ (channelsIn (*two.getTrack (1)), (std::set<int> { 1, 2 }));
    const auto trackKinds = kindsOf (*two.getTrack (1));
    EXPECT_EQ (std::count (trackKinds.begin(), trackKinds.end(), 0xc0), 1); // programs stay in this copy
}

TEST (PartFiles, FileFromPartsWithExclusionsAndRemap)
{
    const auto midi = twoChannelFile();
    juce::MidiMessageSequence globals;
    int ticks = 0;
    const auto parts = ChannelExtractor::extractChannels (midi, globals, ticks);
    ASSERT_EQ (parts.size(), 3u);

    // The second argument lists the part indices to leave out. With all three excluded the second
    // track is still there, but empty.
    const auto none = ChannelExtractor::createFilteredMidiFileFromParts (parts, { 0, 1, 2 }, globals, ticks, {});
    ASSERT_EQ (none.getNumTracks(), 2);
    EXPECT_EQ (none.getTrack (1)->getNumEvents(), 0);

    // The remap also goes by part index: part 0 moves from channel 1 to 5, while part 2 keeps
    // channel 2.
    const auto remapped = ChannelExtractor::createFilteredMidiFileFromParts (parts, { 1 }, globals, ticks, { { 0, 5 } });
    EXPECT_EQ (channelsIn (*remapped.getTrack (1)), (std::set<int> { 5, 2 }));
    const auto kinds = kindsOf (*remapped.getTrack (1));
    EXPECT_EQ (std::count (kinds.begin(), kinds.end(), 0xc0), 0); // the remap leaves programs and bank selects out
    EXPECT_EQ (std::count (kinds.begin(), kinds.end(), 0xb0), 1);
}

TEST (SplitMixMerge, MergesNotesIntoTheFirstPartFile)
{
    const auto first = ChannelExtractor::createChannelMidiFile (bassPart(), "Bass", globalsWithEnds(), 480);
    EXPECT_EQ (kindsOf (*SplitMixMerge::merge ({ first }).getTrack (1)), kindsOf (*first.getTrack (1)));
    EXPECT_EQ (SplitMixMerge::merge ({ first }).getNumTracks(), 2);

    ChannelInfo lead;
    lead.events = notesOnChannel (3, { { 72, 240, 100 } });
    lead.events.addEvent (timed (juce::MidiMessage::controllerEvent (3, 1, 20), 0));
    juce::MidiMessageSequence otherGlobals;
    otherGlobals.addEvent (timed (juce::MidiMessage::tempoMetaEvent (300000), 0));
    const auto second = ChannelExtractor::createChannelMidiFile (lead, "Lead", otherGlobals, 480);

    // The second file's tempo and name texts are left out; the first file supplies both. In time
    // order the merged track has the bass note-on and the controller at 0, the bass note-off at
    // 100, then the lead note from 240 to 340.
    const auto merged = SplitMixMerge::merge ({ first, second });
    ASSERT_EQ (merged.getNumTracks(), 2);
    EXPECT_EQ (kindsOf (*merged.getTrack (0)), kindsOf (*first.getTrack (0)));
    EXPECT_EQ (kindsOf (*merged.getTrack (1)), (std::vector<int> { 0x03, 0x04, 0x90, 0xb0, 0x80, 0x90, 0x80 }));

    // Files of 960 and 480 ticks per quarter are not rescaled to fit; the merge gives a file
    // without tracks, as it does for an empty list.
    const auto finer = ChannelExtractor::createChannelMidiFile (lead, "Lead", {}, 960);
    EXPECT_EQ (SplitMixMerge::merge ({ first, finer }).getNumTracks(), 0);
    EXPECT_EQ (SplitMixMerge::merge ({}).getNumTracks(), 0);

    // Fewer than two tracks in the first file: the merged track comes after them.
    juce::MidiFile single;
    single.setTicksPerQuarterNote (480);
    single.addTrack (otherGlobals);
    const auto appended = SplitMixMerge::merge ({ single, second });
    ASSERT_EQ (appended.getNumTracks(), 2);
    EXPECT_EQ (kindsOf (*appended.getTrack (1)), (std::vector<int> { 0xb0, 0x90, 0x80 }));
}

// Writing the merge straight from the parts gives the bytes the merged file writes, for
// parts that exercise each rule of the merge and of the framework's writer: repeated
// notes within and across parts (a note off put in before the second), simultaneous
// events, controllers in a row (running status), sysex, an end of track amid the events,
// times between ticks, first files of no, one and three tracks, SMPTE timing.
TEST (SplitMixMerge, WritingTheMergeFromThePartsGivesTheMergedFilesBytes)
{
    auto partFile = [] (short format, std::vector<juce::MidiMessageSequence> tracks)
    {
        juce::MidiFile file;
        if (format > 0)
            file.setTicksPerQuarterNote (format);
        else
            file.setSmpteTimeFormat (-format >> 8, format & 0xff);
        for (auto& track : tracks)
            file.addTrack (track);
        return file;
    };
    // Unlike notesOnChannel this does not link note pairs. Events at the same time keep the order
    // in which they are listed.
    auto sequence = [] (std::vector<std::pair<juce::MidiMessage, double>> events)
    {
        juce::MidiMessageSequence s;
        for (auto& [message, time] : events)
            s.addEvent (timed (message, time));
        return s;
    };
    const auto conductor = sequence ({ { juce::MidiMessage::tempoMetaEvent (500000), 0 }, { juce::MidiMessage::timeSignatureMetaEvent (3, 4), 0 } });
    // Key 40 starts again at 240, before its release at 480. Both writers have to round 960.4 and
    // 1199.6 to the same ticks, or their delta times differ. The last event, a note-on with
    // velocity 0, is a release.
    const auto bass = sequence ({ { juce::MidiMessage::textMetaEvent (3, "Bass"), 0 },
                                  { juce::MidiMessage::noteOn (2, 40, (juce::uint8) 100), 0 },
                                  { juce::MidiMessage::noteOn (2, 40, (juce::uint8) 90), 240 }, // again, still sounding
                                  { juce::MidiMessage::noteOff (2, 40), 480 },
                                  { juce::MidiMessage::controllerEvent (2, 7, 90), 480 },
                                  { juce::MidiMessage::controllerEvent (2, 10, 64), 480 },
                                  { juce::MidiMessage::endOfTrack(), 600 },
                                  { juce::MidiMessage::noteOn (2, 43, (juce::uint8) 80), 960.4 },
                                  { juce::MidiMessage::noteOn (2, 43, (juce::uint8) 0), 1199.6 } });
    const juce::uint8 sysexBytes[] { 0x7e, 0x7f, 0x09, 0x01 };
    // The first event strikes key 40 on channel 2 at 240, the tick at which the bass repeats that
    // key, so this overlap appears only once the parts are merged.
    const auto lead = sequence ({ { juce::MidiMessage::noteOn (2, 40, (juce::uint8) 70), 240 }, // the bass's key and channel
                                  { juce::MidiMessage::noteOn (3, 72, (juce::uint8) 100), 480 },
                                  { juce::MidiMessage::createSysExMessage (sysexBytes, 4), 480 },
                                  { juce::MidiMessage::pitchWheel (3, 9000), 500 },
                                  { juce::MidiMessage::noteOff (3, 72, (juce::uint8) 30), 720 },
                                  { juce::MidiMessage::noteOff (2, 40), 720 } });
    // Two identical note-ons fall on the same tick with a single release between them.
    const auto drums = sequence ({ { juce::MidiMessage::noteOn (10, 36, (juce::uint8) 120), 0 },
                                   { juce::MidiMessage::noteOn (10, 36, (juce::uint8) 120), 0 },
                                   { juce::MidiMessage::programChange (10, 5), 0 },
                                   { juce::MidiMessage::noteOff (10, 36), 120 } });

    struct Case
    {
        const char* what;
        std::vector<juce::MidiFile> parts;
    };
    const Case cases[] {
        { "conductor and part", { partFile (480, { conductor, bass }), partFile (480, { conductor, lead }), partFile (480, { conductor, drums }) } },
        { "one part", { partFile (480, { conductor, bass }) } },
        { "first of one track", { partFile (480, { conductor }), partFile (480, { conductor, lead }) } },
        { "first of three tracks", { partFile (480, { conductor, bass, drums }), partFile (480, { lead }) } },
        { "first of no tracks", { partFile (480, {}), partFile (480, { conductor, lead }) } },
        { "SMPTE", { partFile (-(25 << 8 | 40), { conductor, bass }), partFile (-(25 << 8 | 40), { lead }) } },
    };
    for (const auto& c : cases)
    {
        // The pointers refer to files held by cases, which must stay in place until both calls are
        // done.
        std::vector<const juce::MidiFile*> kept;
        for (const auto& part : c.parts)
            kept.push_back (&part);
        juce::MemoryOutputStream expected, written;
        ASSERT_TRUE (SplitMixMerge::mergeKept (kept).writeTo (expected, 1)) << c.what;
        ASSERT_TRUE (SplitMixMerge::writeKept (kept, written)) << c.what;
        EXPECT_EQ (written.getMemoryBlock(), expected.getMemoryBlock()) << c.what;
    }

    // Where the merge gives no file, nothing is written.
    const auto finer = partFile (960, { conductor, lead });
    const auto coarse = partFile (480, { conductor, bass });
    for (const auto& kept : { std::vector<const juce::MidiFile*> { &coarse, &finer }, std::vector<const juce::MidiFile*> {} })
    {
        juce::MemoryOutputStream written;
        // The return value alone is not enough: the stream must be empty too, so a refusal has to
        // be decided before the first byte goes out.
        EXPECT_FALSE (SplitMixMerge::writeKept (kept, written));
        EXPECT_EQ (written.getDataSize(), 0u);
    }
}
