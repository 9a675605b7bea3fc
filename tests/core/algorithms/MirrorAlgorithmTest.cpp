/*
 * Sends small MIDI sources through the mirror algorithm and checks the files it writes by reading
 * them back. A source is built in memory, written to a folder of its own and processed with JSON
 * parameters; the output is then loaded and flattened into a sorted note list that can be compared
 * with plain numbers. Expected pitches follow one rule, the sum of the axis with itself minus the
 * old pitch, and expected times are the end of the file minus the old time. Other tests cover
 * refused parameters, sources that can't be read and output names that can't be written.
 */
#include "core/algorithms/MirrorAlgorithm.h"

#include "core/midi/MidiFileLoader.h"
#include "tests/core/LogLines.h"
#include "tests/core/MidiFixtures.h"
#include "tests/core/algorithms/TakenNames.h"
#include "tests/core/algorithms/RejectedParameters.h"

#include <gtest/gtest.h>

using quillo::test::fixtureFile;
using quillo::test::MidiFileBuilder;
using quillo::test::TestEvent;
using quillo::test::TestNote;
using quillo::test::TestTrack;

namespace
{
constexpr int drums = 9; // the builder's 0-based channel 10

// Times are in file ticks, and the channel counts from 1 as JUCE does, so the builder's channel 9
// comes back as 10.
struct Written
{
    int on = 0;
    int off = -1; // -1: never released
    int note = 0;
    int channel = 0;
};

juce::File sourceOf (const MidiFileBuilder& builder, const juce::String& name = "Beat.mid")
{
    // The tick count gives each source its own folder while the file name stays fixed. Tests can
    // then expect exact names such as Beat_Mirror_pitch.mid, because no output of an earlier run
    // holds that name already.
    return builder.writeTo (fixtureFile ("mirror/" + juce::String (juce::Time::getHighResolutionTicks()) + "/" + name));
}

juce::File folderFor (const juce::File& source)
{
    // The folder depends on the source alone, so a test can call this to prepare the folder and
    // run() will then write to the same one. Creating a directory that exists already does no
    // harm.
    auto folder = source.getParentDirectory().getChildFile ("out");
    folder.createDirectory();
    return folder;
}

std::vector<BaseAlgorithm::Result> run (const juce::File& source, const char* json)
{
    MirrorAlgorithm mirror;
    return mirror.process (source, folderFor (source), { juce::JSON::parse (json), 7 });
}

juce::MidiFile loadWritten (const juce::String& path, int* type = nullptr)
{
    juce::MidiFile file;
    const auto loaded = MidiFileLoader::load (juce::File (path), file, false);
    // EXPECT and not ASSERT: a fatal assertion returns without a value, which doesn't compile in a
    // function that returns a file. After a failure the caller goes on with whatever was loaded,
    // so the path is printed here.
    EXPECT_TRUE (loaded.ok) << path;
    if (type != nullptr)
        *type = loaded.fileType;
    return file;
}

// Note-ons of every track with their matching note-offs, in time order.
std::vector<Written> notesOf (const juce::MidiFile& file)
{
    std::vector<Written> notes;
    for (int t = 0; t < file.getNumTracks(); ++t)
    {
        // Works on a copy because the file is const and pairing changes the sequence. The note-off
        // pointers read below belong to this copy, so they must be used before it goes out of
        // scope at the end of the loop pass.
        juce::MidiMessageSequence track (*file.getTrack (t));
        track.updateMatchedPairs();
        for (const auto* holder : track)
            if (holder->message.isNoteOn())
                notes.push_back ({ (int) holder->message.getTimeStamp(),
                                   holder->noteOffObject != nullptr ? (int) holder->noteOffObject->message.getTimeStamp() : -1,
                                   holder->message.getNoteNumber(), holder->message.getChannel() });
    }
    // Notes that start together are put in order of pitch, which makes chords comparable whatever
    // order their events have in the file. Notes that share both start and pitch have no fixed
    // order.
    std::sort (notes.begin(), notes.end(), [] (const Written& a, const Written& b) { return a.on < b.on || (a.on == b.on && a.note < b.note); });
    return notes;
}

std::vector<int> pitchesOf (const std::vector<BaseAlgorithm::Result>& results, size_t index = 0)
{
    // A missing or failed result gives an empty list, so a comparison with expected pitches fails
    // cleanly instead of reading past the results or loading an empty path.
    std::vector<int> pitches;
    if (index < results.size() && results[index].success)
        for (const auto& note : notesOf (loadWritten (results[index].outputPath)))
            pitches.push_back (note.note);
    return pitches;
}

MidiFileBuilder melody (std::vector<int> pitches)
{
    // Starts are 480 ticks apart and each note lasts 240, so nothing overlaps. A pitch mirror
    // leaves the starts alone, and the output pitches therefore come back in the order of this
    // list.
    std::vector<TestNote> notes;
    for (size_t i = 0; i < pitches.size(); ++i)
        notes.push_back ({ pitches[i], (int) i * 480, 240, 100 });
    MidiFileBuilder builder;
    builder.notes (0, notes);
    return builder;
}
} // namespace

TEST (MirrorAlgorithm, ValidationReportsTheFirstFailureAndReadsNothing)
{
    MirrorAlgorithm mirror;
    // Several entries hold two faults at once to pin down the order of checks: the unknown key
    // Types wins over both the missing types and the non-integer keyRoot. Names and values are
    // case-sensitive, as Types, Time and Chromatic show. The keyRoot 4294967301 is 2 to the power
    // 32 plus 5, which would pass as 5 if it were cut to 32 bits before the check; 5.0 is refused
    // although its value is whole.
    quillo::test::expectRejected (mirror, {
        { "[]", "Parameters must be an object" },
        { "\"pitch\"", "Parameters must be an object" },
        { "{\"keyRoot\": \"x\", \"Types\": [\"pitch\"]}", "Unknown parameter: Types" },
        { "{\"types\": [\"pitch\"], \"axis\": \"rangecenter\", \"scale\": \"chromatic\", \"foo\": 1}", "Unknown parameter: foo" },
        { "{}", "Missing parameter: types" },
        { "{\"types\": \"pitch\"}", "types must be an array" },
        { "{\"types\": [\"pitch\", 3]}", "types must contain strings" },
        { "{\"types\": [\"pitch\", \"up\"]}", "Invalid type: up" },
        { "{\"types\": [\"pitch\", \"Time\"]}", "Invalid type: Time" },
        { "{\"types\": [\"pitch\", \"pitch\"]}", "Duplicate type: pitch" },
        { "{\"types\": []}", "types must not be empty" },
        { "{\"types\": [\"time\"]}", "Missing parameter: axis" },
        { "{\"types\": [\"time\"], \"axis\": 1}", "axis must be a string" },
        { "{\"types\": [\"time\"], \"axis\": \"center\"}", "Invalid axis: center" },
        { "{\"types\": [\"time\"], \"axis\": \"keyroot\"}", "Missing parameter: scale" },
        { "{\"types\": [\"time\"], \"axis\": \"keyroot\", \"scale\": 2}", "scale must be a string" },
        { "{\"types\": [\"time\"], \"axis\": \"keyroot\", \"scale\": \"Chromatic\"}", "Invalid scale: Chromatic" },
        { "{\"types\": [\"pitch\"], \"axis\": \"keyroot\", \"scale\": \"inkey\", \"keyRoot\": 12}", "keyRoot is out of range" },
        { "{\"types\": [\"pitch\"], \"axis\": \"keyroot\", \"scale\": \"inkey\", \"keyRoot\": -1}", "keyRoot is out of range" },
        { "{\"types\": [\"pitch\"], \"axis\": \"keyroot\", \"scale\": \"inkey\", \"keyRoot\": 5.0}", "keyRoot must be an int" },
        { "{\"types\": [\"pitch\"], \"axis\": \"keyroot\", \"scale\": \"inkey\", \"keyRoot\": \"5\"}", "keyRoot must be an int" },
        { "{\"types\": [\"pitch\"], \"axis\": \"keyroot\", \"scale\": \"inkey\", \"keyRoot\": true}", "keyRoot must be an int" },
        { "{\"types\": [\"pitch\"], \"axis\": \"keyroot\", \"scale\": \"inkey\", \"keyRoot\": 4294967301}", "keyRoot must be an int" },
    });
    EXPECT_TRUE (mirror.requiresParameters());
    EXPECT_EQ (mirror.getFileTag(), "Mirror");
}

TEST (MirrorAlgorithm, UnreadableSources)
{
    // These parameters pass validation, so the errors below can only come from the source. Two
    // variants are asked for, yet one result is expected: a source that can't be read ends the run
    // before it splits into variants.
    const auto* valid = "{\"types\": [\"pitch\", \"time\"], \"axis\": \"firstnote\", \"scale\": \"chromatic\"}";
    const auto missing = run (fixtureFile ("mirror/unreadable/Missing.mid"), valid);
    ASSERT_EQ (missing.size(), 1u);
    EXPECT_EQ (missing[0].error, "Could not open MIDI file");

    const auto garbage = fixtureFile ("mirror/unreadable/Garbage.mid");
    garbage.replaceWithText ("not a midi file at all");
    const auto parsed = run (garbage, valid);
    ASSERT_EQ (parsed.size(), 1u);
    EXPECT_EQ (parsed[0].error, "Could not parse MIDI file");
    EXPECT_TRUE (parsed[0].outputPath.isEmpty());
}

TEST (MirrorAlgorithm, VariantsComeInFixedOrderWithTheirNames)
{
    const auto source = sourceOf (melody ({ 60, 64, 67 }));
    // The request names both before pitch, but the results must come back as pitch, then both.
    // Callers can rely on that order whatever the order in the JSON.
    const auto results = run (source, "{\"types\": [\"both\", \"pitch\"], \"axis\": \"rangecenter\", \"scale\": \"chromatic\"}");
    ASSERT_EQ (results.size(), 2u);
    EXPECT_EQ (results[0].variantLabel, "pitch");
    EXPECT_EQ (results[1].variantLabel, "both");
    EXPECT_TRUE (results[0].success && results[1].success);
    EXPECT_EQ (juce::File (results[0].outputPath).getFileName(), "Beat_Mirror_pitch.mid");
    EXPECT_EQ (juce::File (results[1].outputPath).getFileName(), "Beat_Mirror_both.mid");
}

TEST (MirrorAlgorithm, AxesFoldingAndSnapping)
{
    // Range centre uses lowest plus highest: 60, 61, 72 give 132, so 61 becomes 71. Keeping the
    // sum whole avoids rounding: 60 and 67 give 127, and 64 becomes 63. With key root 0 the axis
    // is the root nearest the mean, 60 and not 72 for 65.5. In the inkey row the raw results 62
    // and 70 move to 60 and 72, which fits the source's own pitch classes 0, 4 and 7; 62 lies
    // midway between 60 and 64 and goes down.
    const struct
    {
        std::vector<int> source;
        const char* axis;
        const char* scale;
        // -1 means that the key is left out of the JSON below. It must not be sent as a value,
        // since a keyRoot of -1 is refused as out of range.
        int keyRoot;
        std::vector<int> expected;
    } cases[] = {
        { { 60, 61, 72 }, "rangecenter", "chromatic", -1, { 72, 71, 60 } },
        { { 60, 64, 67 }, "rangecenter", "chromatic", -1, { 67, 63, 60 } }, // odd axis between two semitones
        { { 62, 70 }, "firstnote", "chromatic", -1, { 62, 54 } },
        { { 60, 71 }, "keyroot", "chromatic", 0, { 60, 49 } },            // mean 65.5: axis 60
        { { 60, 71 }, "keyroot", "chromatic", -1, { 71, 60 } },           // no key root: range centre
        { { 0, 5 }, "firstnote", "chromatic", -1, { 0, 7 } },             // -5 folds to 7
        { { 127, 124 }, "firstnote", "chromatic", -1, { 127, 118 } },     // 130 folds to 118
        { { 67, 72, 64 }, "firstnote", "inkey", -1, { 67, 60, 72 } },     // 62 snaps down to 60, 70 up to 72
    };
    for (const auto& c : cases)
    {
        juce::String json ("{\"types\": [\"pitch\"], \"axis\": \"" + juce::String (c.axis) + "\", \"scale\": \"" + c.scale + "\"");
        if (c.keyRoot >= 0)
            json << ", \"keyRoot\": " << c.keyRoot;
        json << "}";
        const auto results = run (sourceOf (melody (c.source)), json.toRawUTF8());
        ASSERT_EQ (results.size(), 1u);
        EXPECT_EQ (pitchesOf (results), c.expected) << json;
    }
}

TEST (MirrorAlgorithm, FirstNoteTakesTheLowestOfEqualStarts)
{
    MidiFileBuilder builder;
    // 65 is listed first, but 62 starts at the same tick and is lower, so it is the axis: 124 - 65
    // = 59, 62 stays and 124 - 70 = 54. An axis of 65 would give 68 for the 62. The expected list
    // starts with 59 because notesOf orders equal starts by pitch.
    builder.notes (0, { { 65, 0, 480 }, { 62, 0, 480 }, { 70, 480, 480 } });
    const auto results = run (sourceOf (builder), "{\"types\": [\"pitch\"], \"axis\": \"firstnote\", \"scale\": \"chromatic\"}");
    EXPECT_EQ (pitchesOf (results), (std::vector<int> { 59, 62, 54 }));
}

TEST (MirrorAlgorithm, PitchMirrorLeavesDrumsAndPairsNoteOffs)
{
    MidiFileBuilder builder;
    // The note 60 sounds from 240 to 1200 and 72 from 480 to 720, so one lies inside the other.
    // Mirrored about 60 + 72 = 132 they swap pitches, and the two note-offs must swap with them,
    // or the long note would end at 720 and the short one at 1200.
    TestTrack lead { "Lead", 0, -1, { { 60, 240, 960 }, { 72, 480, 240 } }, {} };
    // A stray note-off of 60 before any note-on of it: it keeps its number, and the pairs after it still match.
    lead.events.push_back ({ 0, { 0x80, 60, 0 } });
    builder.track (lead);
    // The drum note 36 must stay out of the range as well as keep its pitch. If it counted as the
    // lowest note, the sum would be 108 and the lead's 60 would land on 48.
    builder.track ({ "Drums", drums, -1, { { 36, 0, 120 }, { 36, 480, 120 } }, {} });
    const auto results = run (sourceOf (builder), "{\"types\": [\"pitch\"], \"axis\": \"rangecenter\", \"scale\": \"chromatic\"}");
    ASSERT_EQ (results.size(), 1u);
    ASSERT_TRUE (results[0].success) << results[0].error;

    const auto notes = notesOf (loadWritten (results[0].outputPath));
    ASSERT_EQ (notes.size(), 4u);
    for (const auto& n : notes)
    {
        if (n.channel == 10)
        {
            EXPECT_EQ (n.note, 36);
            EXPECT_EQ (n.off - n.on, 120);
        }
        else
        {
            // The start tells the two lead notes apart, because a pitch mirror changes no times.
            // The one at 240 was 60 and is now 72.
            EXPECT_EQ (n.note, n.on == 240 ? 72 : 60);
            EXPECT_EQ (n.off - n.on, n.on == 240 ? 960 : 240) << "note " << n.note << " at " << n.on;
        }
    }
}

TEST (MirrorAlgorithm, DrumOnlySourceIsCopiedWithALogLine)
{
    MidiFileBuilder builder;
    builder.notes (drums, { { 36, 0, 120 }, { 38, 480, 120 } });
    // Taken before the run, so that lines logged by earlier tests aren't counted.
    const auto mark = quillo::test::logLineCount();
    const auto results = run (sourceOf (builder), "{\"types\": [\"pitch\"], \"axis\": \"rangecenter\", \"scale\": \"chromatic\"}");
    ASSERT_EQ (results.size(), 1u);
    EXPECT_TRUE (results[0].success);
    // Without a melodic note there is no axis to mirror about. That counts as success, with the
    // drum pitches written as they were.
    EXPECT_EQ (pitchesOf (results), (std::vector<int> { 36, 38 }));
    EXPECT_EQ (quillo::test::logMessagesSince (mark, "Mirror: no melodic notes, pitch mirroring skipped").size(), 1u);
}

TEST (MirrorAlgorithm, TimeMirrorReversesNotesPedalsAndControllers)
{
    MidiFileBuilder builder;
    builder.tempo (100.0);
    TestTrack track { "Keys", 0, 5, { { 60, 0, 480 } }, {} };
    track.events.push_back ({ 960, { 0xb0, 64, 127 } });            // pressed, never released
    // A pedal can't be reversed event by event: the release at 500 would land on 1420 and the
    // press at 100 on 1820, leaving the pedal down afterwards. Press and release have to trade
    // places.
    track.events.push_back ({ 100, { 0xb1, 64, 100 } });            // pressed and released on channel 2
    track.events.push_back ({ 500, { 0xb1, 64, 0 } });
    track.events.push_back ({ 300, { 0xe0, 0, 64 } });              // pitch wheel
    track.events.push_back ({ 1920, { 0xff, 0x06, 0x01, 'x' } });   // a marker: the file ends at 1920
    builder.track (track);
    const auto source = sourceOf (builder);

    const auto results = run (source, "{\"types\": [\"time\"], \"axis\": \"rangecenter\", \"scale\": \"chromatic\"}");
    ASSERT_EQ (results.size(), 1u);
    ASSERT_TRUE (results[0].success) << results[0].error;
    const auto file = loadWritten (results[0].outputPath);

    const auto notes = notesOf (file);
    ASSERT_EQ (notes.size(), 1u);
    EXPECT_EQ (notes[0].on, 1440);
    EXPECT_EQ (notes[0].off, 1920);
    EXPECT_EQ (notes[0].note, 60);

    std::vector<std::tuple<int, int, int>> pedals; // time, channel, value
    // -1 means not found, since 0 is a valid time here. A later match overwrites an earlier one,
    // which matters for markerAt: isTextMetaEvent is also true for a track name, and the marker
    // stands at the end of its track.
    int tempoAt = -1, wheelAt = -1, programAt = -1, markerAt = -1;
    for (int t = 0; t < file.getNumTracks(); ++t)
        for (const auto* holder : *file.getTrack (t))
        {
            const auto& m = holder->message;
            const auto time = (int) m.getTimeStamp();
            if (m.isControllerOfType (64))
                pedals.push_back ({ time, m.getChannel(), m.getControllerValue() });
            else if (m.isTempoMetaEvent())
                tempoAt = time;
            else if (m.isPitchWheel())
                wheelAt = time;
            else if (m.isProgramChange())
                programAt = time;
            else if (m.isTextMetaEvent())
                markerAt = time;
        }
    std::sort (pedals.begin(), pedals.end());
    // Channel 1 is pressed at 960 and held to the end at 1920, so it turns into a press at 0 and a
    // release at 960. Channel 2 was down from 100 to 500 and is now down from 1420 to 1820, with
    // its press value 100 kept.
    EXPECT_EQ (pedals, (std::vector<std::tuple<int, int, int>> { { 0, 1, 127 }, { 960, 1, 0 }, { 1420, 2, 100 }, { 1820, 2, 0 } }));
    // Tempo and program change hold from their tick onwards, so they stay at the start. Reversed
    // to 1920, they would come after the notes they apply to.
    EXPECT_EQ (tempoAt, 0);
    EXPECT_EQ (programAt, 0);
    EXPECT_EQ (markerAt, 1920);
    // The pitch wheel does move with the notes: 1920 - 300 = 1620.
    EXPECT_EQ (wheelAt, 1620);
}

TEST (MirrorAlgorithm, OutputKeepsTheSourceTypeAndTracks)
{
    for (const auto format : { 0, 1 })
    {
        MidiFileBuilder builder;
        builder.format (format).notes (0, { { 60, 0, 480 }, { 62, 480, 480 } });
        // Format 0 holds a single track, so the second one is added for format 1 only. That
        // accounts for the track and note counts expected below.
        if (format == 1)
            builder.notes (1, { { 50, 0, 960 } });
        const auto results = run (sourceOf (builder), "{\"types\": [\"pitch\", \"time\"], \"axis\": \"rangecenter\", \"scale\": \"chromatic\"}");
        ASSERT_EQ (results.size(), 2u);
        for (const auto& result : results)
        {
            int type = -1;
            const auto file = loadWritten (result.outputPath, &type);
            EXPECT_EQ (type, format);
            EXPECT_EQ (file.getNumTracks(), format == 0 ? 1 : 2);
            EXPECT_EQ (notesOf (file).size(), format == 0 ? 2u : 3u);
        }
    }
}

TEST (MirrorAlgorithm, TheTrackEndStaysLastAtItsTick)
{
    // A note-on never released, at the file's last tick: it must not follow the track's end.
    MidiFileBuilder builder;
    TestTrack track { {}, 0, -1, { { 60, 0, 480 } }, {} };
    track.events.push_back ({ 960, { 0x90, 64, 100 } });
    builder.format (0).track (track);
    const auto results = run (sourceOf (builder), "{\"types\": [\"pitch\"], \"axis\": \"rangecenter\", \"scale\": \"chromatic\"}");
    ASSERT_EQ (results.size(), 1u);
    ASSERT_TRUE (results[0].success);

    juce::MemoryBlock bytes;
    ASSERT_TRUE (juce::File (results[0].outputPath).loadFileAsData (bytes));
    // The size is checked first because the pointer below steps back three bytes from the end.
    ASSERT_GE (bytes.getSize(), 3u);
    // FF 2F 00 is the end-of-track event. The file has one track, so these must be its last three
    // bytes; a note-on written after them would show up here.
    const auto* end = static_cast<const uint8_t*> (bytes.getData()) + bytes.getSize() - 3;
    EXPECT_EQ (std::vector<int> (end, end + 3), (std::vector<int> { 0xff, 0x2f, 0x00 }));
    // The unreleased 64 still counts for the range: the sum is 124, so 60 and 64 trade places.
    EXPECT_EQ (pitchesOf (results), (std::vector<int> { 64, 60 }));
}

TEST (MirrorAlgorithm, SmpteSourcePassesTimeThrough)
{
    MidiFileBuilder builder;
    builder.ticksPerQuarter (0xe728).notes (0, { { 60, 0, 40 }, { 64, 100, 40 } }); // 25 frames, 40 subframes
    const auto mark = quillo::test::logLineCount();
    const auto results = run (sourceOf (builder), "{\"types\": [\"time\", \"both\"], \"axis\": \"rangecenter\", \"scale\": \"chromatic\"}");
    ASSERT_EQ (results.size(), 2u);
    // One line for the whole run, although two variants pass their times through.
    EXPECT_EQ (quillo::test::logMessagesSince (mark, "Mirror: SMPTE time format, the time domain is passed through unchanged").size(), 1u);

    const auto copy = loadWritten (results[0].outputPath);
    // The time format is a signed short, negative for SMPTE. Without the cast the comparison would
    // be between -6360 and 59176.
    EXPECT_EQ (copy.getTimeFormat(), (short) 0xe728);
    const auto copied = notesOf (copy);
    ASSERT_EQ (copied.size(), 2u);
    EXPECT_EQ (copied[0].on, 0);
    EXPECT_EQ (copied[0].note, 60);
    EXPECT_EQ (copied[1].on, 100);

    const auto both = notesOf (loadWritten (results[1].outputPath));
    ASSERT_EQ (both.size(), 2u);
    EXPECT_EQ (both[0].on, 0);
    // The note at 0 tells the cases apart. With the pitches alone flipped it is 124 - 60 = 64; had
    // the times been reversed too, the old 64 would stand here as a 60.
    EXPECT_EQ (both[0].note, 64); // only the pitches flipped
}

TEST (MirrorAlgorithm, NeverTouchesAFileAlreadyThere)
{
    const auto source = sourceOf (melody ({ 60, 64 }));
    const auto folder = folderFor (source);
    // Has to come before the run, and in the folder that run() will use, so that the pitch variant
    // finds no free name.
    quillo::test::takeEveryName (folder, "Beat_Mirror_pitch");

    const auto results = run (source, "{\"types\": [\"pitch\", \"time\"], \"axis\": \"rangecenter\", \"scale\": \"chromatic\"}");
    ASSERT_EQ (results.size(), 2u);
    EXPECT_FALSE (results[0].success);
    EXPECT_EQ (results[0].error, "Could not open output MIDI file");
    EXPECT_TRUE (results[0].outputPath.isEmpty());
    // The first and the last candidate name are both checked: running out of names must not end in
    // overwriting either.
    EXPECT_EQ (folder.getChildFile ("Beat_Mirror_pitch_99.mid").loadFileAsString(), "keep");
    EXPECT_EQ (folder.getChildFile ("Beat_Mirror_pitch.mid").loadFileAsString(), "keep");

    EXPECT_TRUE (results[1].success); // the other variants go on
    EXPECT_EQ (juce::File (results[1].outputPath).getFileName(), "Beat_Mirror_time.mid");
}

TEST (MirrorAlgorithm, AFolderThatCannotBeWrittenLeavesNoPath)
{
    const auto source = sourceOf (melody ({ 60, 64 }));
    MirrorAlgorithm mirror;
    // Calls process directly, because run() would create its output folder first. Two levels are
    // missing here, and the check at the end makes sure that the failed write didn't create them.
    const auto folder = source.getParentDirectory().getChildFile ("missing/deeper");
    const auto results = mirror.process (source, folder, { juce::JSON::parse ("{\"types\": [\"pitch\"], \"axis\": \"rangecenter\", \"scale\": \"chromatic\"}"), 0 });
    ASSERT_EQ (results.size(), 1u);
    EXPECT_FALSE (results[0].success);
    EXPECT_EQ (results[0].variantLabel, "pitch");
    EXPECT_TRUE (results[0].outputPath.isEmpty());
    EXPECT_FALSE (folder.exists());
}
