/*
 * Checks the way from a stack cell to a merged MIDI file: reading the cell's file, dropping
 * unwanted events, scaling to 480 ticks per quarter, cutting a loop region, shifting octaves,
 * repeating to a length and placing rows on tracks of their own. Tests that read cells write a
 * fixture file first and pass its path in a Cell, while the single steps work on sequences built
 * in memory. Results are flattened into events or note tuples and compared with exact times. The
 * last test holds two ways of merging a file's tracks against each other, copying the events and
 * taking them out.
 */
#include "core/stack/MidiStackBuilder.h"

#include "core/midi/MidiFileTimeSignature.h"

#include "tests/core/LogLines.h"
#include "tests/core/MidiFixtures.h"

#include <gtest/gtest.h>

using MidiStack::Cell;
using quillo::test::MidiFileBuilder;
using quillo::test::TestEvent;
using quillo::test::TestNote;
using quillo::test::TestTrack;

namespace
{
juce::String write (const MidiFileBuilder& builder, const juce::String& name)
{
    // The full path matters, because a cell with a relative path gives an empty sequence.
    return builder.writeTo (quillo::test::fixtureFile ("builder/" + name)).getFullPathName();
}

// The assigned channel counts from 1, while the channel given to the fixture builder counts from
// 0: there 4 matches status byte 0xB4 and reads back as channel 5.
Cell cellFor (const juce::String& path, int channel = 1)
{
    Cell cell;
    cell.state = Cell::Filled;
    cell.filePath = path;
    cell.assignedChannel = channel;
    return cell;
}

struct Event
{
    double time;
    juce::String description;
    // Times are compared without tolerance, so a rounding error in the scaling would show. The
    // description covers the channel and the values.
    bool operator== (const Event& other) const { return time == other.time && description == other.description; }
};

std::ostream& operator<< (std::ostream& os, const Event& e)
{
    // Lets a failed comparison print readable events.
    return os << e.time << " " << e.description;
}

std::vector<Event> eventsOf (const juce::MidiMessageSequence& sequence)
{
    // The stored order is kept, so events at the same time have to match in their sequence too.
    std::vector<Event> events;
    for (const auto* holder : sequence)
        events.push_back ({ holder->message.getTimeStamp(), holder->message.getDescription() });
    return events;
}

// (start, end, pitch) of every matched note.
std::vector<std::tuple<double, double, int>> notesOf (juce::MidiMessageSequence sequence)
{
    // The sequence came in by value, so the pairing, and the note-offs JUCE inserts where a pitch
    // starts again before its end, touch only this copy.
    sequence.updateMatchedPairs();
    // A note without an end gets -1, which cannot pass for a real time.
    std::vector<std::tuple<double, double, int>> notes;
    for (const auto* holder : sequence)
        if (holder->message.isNoteOn())
            notes.emplace_back (holder->message.getTimeStamp(), holder->noteOffObject != nullptr ? holder->noteOffObject->message.getTimeStamp() : -1.0,
                                holder->message.getNoteNumber());
    return notes;
}

juce::String drumAndBassFile (const juce::String& name, int bars, int channel, int pitch)
{
    std::vector<TestNote> notes;
    // One note on each beat, half a beat long. Two bars give 8 notes, the last from 3360 to 3600,
    // so the events end before the bar line at 3840.
    for (int beat = 0; beat < bars * 4; ++beat)
        notes.push_back ({ pitch, beat * 480, 240, 100 });
    MidiFileBuilder builder;
    builder.notes (channel, notes);
    return write (builder, name);
}
} // namespace

TEST (MidiStackBuilder, ProcessCellRescalesAndDropsMetaAndBankEvents)
{
    MidiFileBuilder builder;
    builder.ticksPerQuarter (96).tempo (90);
    builder.track (TestTrack { "Named", 4, 12, { { 60, 96, 96 } }, { TestEvent { 0, { 0xB4, 0, 1 } }, TestEvent { 0, { 0xB4, 32, 2 } }, TestEvent { 0, { 0xB4, 7, 90 } } } });
    const auto path = write (builder, "res96.mid");

    const auto processed = MidiStackBuilder::processCell (cellFor (path, 3));
    // The scale is 480 / 96 = 5, so the note from 96 to 192 lands on 480 to 960. Tempo, program
    // and the bank selects 0 and 32 are gone, controller 7 stays, and channel 3 from the cell
    // replaces the file's 5.
    EXPECT_EQ (eventsOf (processed), (std::vector<Event> { { 0, juce::MidiMessage::controllerEvent (3, 7, 90).getDescription() },
                                                          { 480, juce::MidiMessage::noteOn (3, 60, (juce::uint8) 100).getDescription() },
                                                          { 960, juce::MidiMessage::noteOff (3, 60, (juce::uint8) 0).getDescription() } }));

    short timeFormat = 0;
    // This read leaves the times in the file's own ticks and hands back the resolution, so the
    // caller has to do any scaling.
    const auto audition = MidiStackBuilder::readCellPreservingProgramsForAudition (cellFor (path), timeFormat);
    EXPECT_EQ (timeFormat, 96);
    int programs = 0, banks = 0;
    for (const auto* holder : audition)
    {
        programs += holder->message.isProgramChange() ? 1 : 0;
        // Controllers 0 and 32 are the two halves of a bank select. They go with the program
        // change, so an audition keeps all three.
        banks += holder->message.isControllerOfType (0) || holder->message.isControllerOfType (32) ? 1 : 0;
        EXPECT_FALSE (holder->message.isMetaEvent());
        EXPECT_EQ (holder->message.getChannel(), 5); // the file's own channel
    }
    EXPECT_EQ (programs, 1);
    EXPECT_EQ (banks, 2);
    EXPECT_EQ (notesOf (audition), (std::vector<std::tuple<double, double, int>> { { 96, 192, 60 } }));

    const auto dragOut = MidiStackBuilder::readCellPreservingChannels (cellFor (path), timeFormat);
    // Controller 7, the note-on and the note-off are left: programs and bank selects are dropped
    // here as in processCell.
    EXPECT_EQ (dragOut.getNumEvents(), 3);
}

TEST (MidiStackBuilder, UnreadableCellsGiveEmptySequences)
{
    MidiFileBuilder smpte;
    // A division with its top bit set means SMPTE time. Read as a signed 16-bit number, 0xE728 is
    // -6360, hence the check below for a negative format.
    smpte.ticksPerQuarter (0xE728).notes (0, { { 60, 0, 100 } });
    const auto smptePath = write (smpte, "smpte.mid");
    MidiFileBuilder zero;
    // With zero ticks per quarter the scale 480 / 0 has no value, so such a file must give no
    // events.
    zero.ticksPerQuarter (0).notes (0, { { 60, 0, 100 } });
    const auto zeroPath = write (zero, "zero.mid");

    // Only lines logged after this mark are counted, which keeps the output of earlier tests out.
    const auto mark = quillo::test::logLineCount();
    short timeFormat = 480;
    EXPECT_EQ (MidiStackBuilder::readCellPreservingProgramsForAudition (cellFor (smptePath), timeFormat).getNumEvents(), 0);
    EXPECT_LT (timeFormat, 0);
    EXPECT_EQ (quillo::test::logMessagesSince (mark, "MidiStackBuilder: SMPTE time format not supported: smpte.mid").size(), 1);

    EXPECT_EQ (MidiStackBuilder::readCellPreservingChannels (cellFor (zeroPath), timeFormat).getNumEvents(), 0);
    EXPECT_EQ (timeFormat, 0);
    EXPECT_EQ (MidiStackBuilder::processCell (cellFor (zeroPath)).getNumEvents(), 0);

    auto empty = cellFor (drumAndBassFile ("one.mid", 1, 0, 60));
    // The path still leads to a readable file, so the state alone has to make the cell empty.
    empty.state = Cell::Empty;
    EXPECT_EQ (MidiStackBuilder::processCell (empty).getNumEvents(), 0);
    EXPECT_EQ (MidiStackBuilder::processCell (cellFor (quillo::test::fixtureFile ("builder/missing.mid").getFullPathName())).getNumEvents(), 0);
    EXPECT_EQ (MidiStackBuilder::processCell (cellFor ("relative.mid")).getNumEvents(), 0);

    // Starting from 0 shows that the call sets the format itself: a file that cannot be read still
    // reports 480.
    short unread = 0;
    EXPECT_EQ (MidiStackBuilder::readCellPreservingChannels (cellFor (quillo::test::fixtureFile ("builder/missing.mid").getFullPathName()), unread).getNumEvents(), 0);
    EXPECT_EQ (unread, 480);
}

TEST (MidiStackBuilder, LoopRegionCutRestoresControllerState)
{
    // The region runs from 4 * 480 = 1920 to 3840. Pitch 60 sounds across its start and keeps 0 to
    // 180, pitch 62 is cut at its end to 1880 to 1920, and 64 and 65 lie outside.
    juce::MidiMessageSequence sequence = quillo::test::noteSequence ({ { 60, 1800, 300 }, { 62, 3800, 400 }, { 64, 4000, 100 }, { 65, 100, 100 } });
    sequence.addEvent (juce::MidiMessage::programChange (3, 5), 50);
    // Channel 2 gets two programs before the cut. The later one, 8, is the state to restore.
    sequence.addEvent (juce::MidiMessage::programChange (2, 7), 100);
    sequence.addEvent (juce::MidiMessage::programChange (2, 8), 200);
    sequence.addEvent (juce::MidiMessage::controllerEvent (1, 64, 127), 300);
    sequence.addEvent (juce::MidiMessage::controllerEvent (1, 10, 20), 400);
    sequence.addEvent (juce::MidiMessage::controllerEvent (2, 7, 90), 500);
    // This one lies inside the region, so it is moved and not restored: 2000 - 1920 = 80.
    sequence.addEvent (juce::MidiMessage::controllerEvent (2, 1, 64), 2000);
    sequence.updateMatchedPairs();

    Cell cell;
    cell.loopStartBeats = 4;
    cell.loopLenBeats = 4;
    MidiStackBuilder::applyCellLoopRegion (sequence, cell, 480);

    const auto all = eventsOf (sequence);
    ASSERT_GE (all.size(), 5u);
    // Programs come first, by channel, then controllers by number: 7, 10, 64. At time 0 they have
    // to precede the cut note, or it would start with the wrong sound.
    const std::vector<Event> restored (all.begin(), all.begin() + 5);
    EXPECT_EQ (restored, (std::vector<Event> { { 0, juce::MidiMessage::programChange (2, 8).getDescription() },
                                               { 0, juce::MidiMessage::programChange (3, 5).getDescription() },
                                               { 0, juce::MidiMessage::controllerEvent (2, 7, 90).getDescription() },
                                               { 0, juce::MidiMessage::controllerEvent (1, 10, 20).getDescription() },
                                               { 0, juce::MidiMessage::controllerEvent (1, 64, 127).getDescription() } }));
    EXPECT_EQ (notesOf (sequence), (std::vector<std::tuple<double, double, int>> { { 0, 180, 60 }, { 1880, 1920, 62 } }));
    // Five restored events, two notes with an on and an off each, and the controller at 80: 5 + 4
    // + 1 = 10.
    EXPECT_EQ (sequence.getNumEvents(), 10);

    // A cell with default loop fields has no region, so nothing is cut or moved.
    auto unchanged = quillo::test::noteSequence ({ { 60, 1800, 300 } });
    MidiStackBuilder::applyCellLoopRegion (unchanged, Cell(), 480);
    EXPECT_EQ (notesOf (unchanged), (std::vector<std::tuple<double, double, int>> { { 1800, 2100, 60 } }));
}

TEST (MidiStackBuilder, OctaveShiftClamps)
{
    // An octave is 12 semitones: 100 + 36 = 136 is held at 127, and 10 - 24 = -14 at 0.
    for (const auto& [pitch, octaves, expected] : { std::tuple { 100, 3, 127 }, std::tuple { 10, -2, 0 }, std::tuple { 60, 1, 72 }, std::tuple { 60, 0, 60 } })
    {
        auto sequence = quillo::test::noteSequence ({ { pitch, 0, 10 } });
        MidiStackBuilder::applyOctaveShift (sequence, octaves);
        EXPECT_EQ (std::get<2> (notesOf (sequence)[0]), expected) << pitch << " " << octaves;
        // Event 1 is the note-off. It has to move with its note-on, or the shifted note would
        // never end.
        EXPECT_EQ (sequence.getEventPointer (1)->message.getNoteNumber(), expected);
    }
}

TEST (MidiStackBuilder, LoopToLengthResetGroups)
{
    // Pitch 38 runs from 960 to 2060, past the loop end at 1920. Its last repeat starts at 5760 +
    // 960 = 6720 and would reach 7820, so it has to be cut to stay within 7680.
    auto sequence = quillo::test::noteSequence ({ { 36, 0, 100 }, { 38, 960, 1100 } }, true);
    MidiStackBuilder::loopToLength (sequence, 7680, 1920);

    std::vector<double> starts;
    std::vector<double> resets;
    for (const auto* holder : sequence)
    {
        const auto& m = holder->message;
        if (m.isNoteOn() && m.getNoteNumber() == 36)
            starts.push_back (m.getTimeStamp());
        if (m.isAllNotesOff() || m.isControllerOfType (64) || m.isControllerOfType (121) || m.isPitchWheel())
            resets.push_back (m.getTimeStamp());
    }
    EXPECT_EQ (starts, (std::vector<double> { 0, 1920, 3840, 5760 }));
    // Each repeat is preceded by four resets, starting one tick before the seam. Quarter-tick
    // steps fix their order and keep them ahead of the notes at 1920, 3840 and 5760. The end at
    // 7680 gets a single all-notes-off, as no repeat follows.
    EXPECT_EQ (resets, (std::vector<double> { 1919, 1919.25, 1919.5, 1919.75, 3839, 3839.25, 3839.5, 3839.75, 5759, 5759.25, 5759.5, 5759.75, 7680 }));
    EXPECT_LE (sequence.getEndTime(), 7680);
    EXPECT_TRUE (sequence.getEventPointer (sequence.getNumEvents() - 1)->message.isAllNotesOff());

    // A loop as long as the target leaves the sequence as it was.
    auto same = quillo::test::noteSequence ({ { 36, 0, 100 } });
    MidiStackBuilder::loopToLength (same, 1920, 1920);
    // Just the note-on and the note-off: without a seam no resets are added.
    EXPECT_EQ (same.getNumEvents(), 2);
}

TEST (MidiStackBuilder, CellLengths)
{
    const auto endingAt = [] (double end)
    {
        juce::MidiMessageSequence s;
        s.addEvent (juce::MidiMessage::controllerEvent (1, 1, 1), end);
        return s;
    };
    // Lengths round up to whole bars of 1920 ticks: 2000 gives 3840 and 100 gives 1920, while an
    // end at 0 stays 0.
    EXPECT_EQ (MidiStackBuilder::cellLengthTicks (Cell(), endingAt (2000)), 3840);
    EXPECT_EQ (MidiStackBuilder::cellLengthTicks (Cell(), endingAt (0)), 0);
    EXPECT_EQ (MidiStackBuilder::cellLengthTicks (Cell(), endingAt (100)), 1920);
    Cell cached;
    // A stored length wins over the events and is not rounded: 960 is only half a bar.
    cached.snappedTicks = 960;
    EXPECT_EQ (MidiStackBuilder::cellLengthTicks (cached, endingAt (5000)), 960);

    const auto twoBars = cellFor (drumAndBassFile ("two.mid", 2, 9, 36));
    const auto fourBars = cellFor (drumAndBassFile ("four.mid", 4, 1, 40));
    // The longest cell decides: 3600 rounds up to 3840 and 7440 to 7680. Null entries are skipped.
    EXPECT_EQ (MidiStackBuilder::calculateMergedLengthTicks ({ &twoBars, nullptr, &fourBars }), 7680);
    EXPECT_EQ (MidiStackBuilder::calculateMergedLengthTicks ({}), 0);
}

TEST (MidiStackBuilder, MergesRowsOfDifferentLengths)
{
    MidiStackBuilder::CellWithRow drums;
    drums.row = 0;
    drums.cell = cellFor (drumAndBassFile ("drums2.mid", 2, 9, 37), 1); // channel 1, so only the row keeps key shift off
    MidiStackBuilder::CellWithRow bass;
    bass.row = 1;
    bass.cell = cellFor (drumAndBassFile ("bass4.mid", 4, 1, 40), 2);

    KeyShiftProcessor::KeyShiftParams shift;
    shift.enabled = true;
    shift.targetRoot = 2; // C to D
    // Both rows ask for the same shift, so a difference in the result comes from the row and not
    // from the settings.
    drums.keyShift = bass.keyShift = shift;

    const auto mark = quillo::test::logLineCount();
    const auto file = MidiStackBuilder::buildMergedSequence ({ drums, bass }, 0);
    // One track for the tempo and one for each row, so row tracks start at index 1.
    ASSERT_EQ (file.getNumTracks(), 3);
    EXPECT_EQ (file.getTimeFormat(), 480);
    const auto& tempo = file.getTrack (0)->getEventPointer (0)->message;
    EXPECT_TRUE (tempo.isTempoMetaEvent());
    EXPECT_EQ (tempo.getTempoSecondsPerQuarterNote(), 0.5);

    const auto drumNotes = notesOf (*file.getTrack (1));
    EXPECT_EQ (drumNotes.size(), 16u); // two bars played twice
    EXPECT_EQ (std::get<2> (drumNotes.front()), 37);
    // The second pass starts at 3840 and its eighth beat lies 3360 later, at 7200.
    EXPECT_EQ (std::get<0> (drumNotes.back()), 7200);
    const auto bassNotes = notesOf (*file.getTrack (2));
    EXPECT_EQ (bassNotes.size(), 16u);
    EXPECT_NE (std::get<2> (bassNotes.front()), 40); // key-shifted
    EXPECT_EQ (file.getTrack (1)->getEndTime(), 7680);
    // The last bass note ends at 7440, yet the track has to reach the full 7680 so that both rows
    // span the same length.
    EXPECT_EQ (file.getTrack (2)->getEndTime(), 7680);
    EXPECT_EQ (quillo::test::logMessagesSince (mark, "MidiStack rebuild: 2 rows, ").size(), 1);

    // A minimum longer than every cell repeats them all.
    EXPECT_EQ (MidiStackBuilder::buildMergedSequence ({ bass }, 15360).getTrack (1)->getEndTime(), 15360);
    // The vector type is spelled out because buildMergedSequence also takes cell pointers, and
    // bare braces would not say which is meant.
    EXPECT_EQ (MidiStackBuilder::buildMergedSequence (std::vector<MidiStackBuilder::CellWithRow> {}, 0).getNumTracks(), 0);
    Cell empty;
    // Without a filled cell there is nothing to repeat, so the minimum length of 1920 does not
    // produce a track either.
    EXPECT_EQ (MidiStackBuilder::buildMergedSequence (std::vector<const Cell*> { &empty }, 1920).getNumTracks(), 0);
}

TEST (MidiStackBuilder, ChordFitSkipsDrumsHarmonyAndTheAnchor)
{
    // C, E and G held for four bars give the fit a single plain chord to work against.
    auto reference = quillo::test::noteSequence ({ { 48, 0, 7680 }, { 52, 0, 7680 }, { 55, 0, 7680 } });
    const auto data = std::make_shared<MidiAlgorithms::ChordFitData> (MidiAlgorithms::ChordFitData::fromSequence (reference, 480, {}));
    // Without chords nothing could be moved, and the cases that expect no change would pass
    // without testing the row.
    ASSERT_FALSE (data->chords.empty());

    const auto path = drumAndBassFile ("csharp.mid", 1, 0, 61); // C# fits no C major tone
    struct Case
    {
        int row;
        int anchor;
        bool moved;
    };
    // Rows 0 and 2 stay put even without an anchor, so the row alone is the reason. Row 3 appears
    // twice: it stays when it is the anchor itself and moves when the anchor is row 2.
    for (const auto& c : { Case { 0, -1, false }, Case { 2, -1, false }, Case { 3, 3, false }, Case { 1, 2, true }, Case { 3, 2, true } })
    {
        MidiStackBuilder::CellWithRow entry;
        entry.row = c.row;
        entry.cell = cellFor (path, 1);
        entry.chordFit = { true, c.anchor, data };
        const auto file = MidiStackBuilder::buildMergedSequence ({ entry }, 0);
        ASSERT_EQ (file.getNumTracks(), 2);
        EXPECT_EQ (std::get<2> (notesOf (*file.getTrack (1)).front()) != 61, c.moved) << "row " << c.row << " anchor " << c.anchor;
    }
}

TEST (MidiStackBuilder, TakingAFilesEventsMergesAsCopyingThemAndLeavesWhatTheMergeDrops)
{
    using M = juce::MidiMessage;
    // Without markers a track has three events an audition drops: tempo, time signature and end of
    // track. Otherwise the program change and bank select go too, which makes five. The pitch
    // wheel is kept in both.
    const auto notesTrack = [] (int metas)
    {
        juce::MidiMessageSequence track;
        track.addEvent (M::tempoMetaEvent (500000), 0);
        track.addEvent (M::timeSignatureMetaEvent (3, 4), 0);
        track.addEvent (M::programChange (1, 5), 0);
        track.addEvent (M::controllerEvent (1, 0, 1), 0);
        track.addEvent (M::noteOn (1, 60, (juce::uint8) 90), 0);
        track.addEvent (M::noteOn (1, 60, (juce::uint8) 80), 240); // overlaps the first
        track.addEvent (M::pitchWheel (1, 9000), 300);
        track.addEvent (M::noteOff (1, 60), 480);
        for (int i = 0; i < metas; ++i)
            track.addEvent (M::textMetaEvent (1, "marker " + juce::String (i)), 500);
        track.addEvent (M::noteOff (1, 60), 960);
        track.addEvent (M::endOfTrack(), 960);
        track.updateMatchedPairs();
        return track;
    };
    juce::MidiMessageSequence metaTrack;
    metaTrack.addEvent (M::timeSignatureMetaEvent (6, 8), 0);
    juce::MidiMessageSequence unordered = notesTrack (0);
    // Changing the time on the message leaves its place in the list as it was, so the track is no
    // longer sorted.
    unordered.getEventPointer (6)->message.setTimeStamp (100.0); // the pitch wheel before the second note

    // Taken when one track holds what the merge keeps, in order, with at most 16 events to drop;
    // for an audition programs and bank selects are kept, otherwise dropped too.
    struct Case
    {
        const char* name;
        std::vector<juce::MidiMessageSequence> tracks;
        bool takenForAudition, takenOtherwise;
    };
    // Thirteen markers sit on the limit for an audition, 3 + 13 = 16, and pass it otherwise, 5 +
    // 13 = 18. Fourteen pass it in both, with 17 and 19.
    const std::vector<Case> cases {
        { "one track", { notesTrack (0) }, true, true },
        { "a meta track and a note track", { metaTrack, notesTrack (0) }, true, true },
        { "thirteen markers", { notesTrack (13) }, true, false },
        { "fourteen markers", { notesTrack (14) }, false, false },
        { "two note tracks", { notesTrack (0), notesTrack (0) }, false, false },
        { "a track out of order", { unordered }, false, false },
    };
    for (const auto& c : cases)
        for (const bool forAudition : { true, false })
        {
            const bool takenHere = forAudition ? c.takenForAudition : c.takenOtherwise;
            juce::MidiFile file;
            file.setTicksPerQuarterNote (480);
            for (const auto& track : c.tracks)
                file.addTrack (track);
            // Copied before the call below, which may move events out of file; the checks need the
            // untouched state to compare with.
            const juce::MidiFile original = file;
            short copiedFormat = 0, takenFormat = 0;
            const auto copied = MidiStackBuilder::mergeAllTracksFromMidiFile (original, copiedFormat, forAudition, "x.mid");
            const auto taken = MidiStackBuilder::takeAllTracksFromMidiFile (file, takenFormat, forAudition, "x.mid");
            SCOPED_TRACE (juce::String (c.name) + (forAudition ? ", for audition" : ""));
            EXPECT_EQ (takenFormat, copiedFormat);
            EXPECT_EQ (eventsOf (taken), eventsOf (copied));
            EXPECT_EQ (notesOf (taken), notesOf (copied));
            // A time signature is among the dropped events, so it has to be readable from the file
            // after the taking as before.
            EXPECT_EQ (midiFileTimeSignature (file), midiFileTimeSignature (original));

            // What is left in the file: the dropped events in their order when taken, all of it otherwise.
            int left = 0, before = 0;
            for (int t = 0; t < file.getNumTracks(); ++t)
                left += file.getTrack (t)->getNumEvents(), before += original.getTrack (t)->getNumEvents();
            // Whatever was not handed out must still be there. For the single track without
            // markers that is 3 events for an audition and 5 otherwise.
            EXPECT_EQ (left, takenHere ? before - copied.getNumEvents() : before);
            const auto& last = *file.getTrack (file.getNumTracks() - 1);
            // In the cases that are taken the last track is the one with the notes. A note or a
            // pitch wheel still in it would mean that an event the merge keeps was left behind.
            if (takenHere)
            {
                for (const auto* holder : last)
                    EXPECT_TRUE (holder->message.isMetaEvent() || holder->message.isProgramChange()
                                 || holder->message.isController())
                        << holder->message.getDescription();
            }
        }
}
