/*
 * Checks the whole path of a rhythm transform: a MIDI file is built and written, prepare reads it
 * into a merged source, apply transforms it and writes the output, and the test reads that file
 * back. The helpers build sources and requests, and pull track names, channels and event counts
 * out of the result. Most checks look at both the returned result and the file on disk, since a
 * refused or failed run has to leave both without output. The last test covers the small lookup
 * functions beside prepare and apply.
 */
#include "core/rhythmrun/RhythmTransformRun.h"

#include "core/rhythm/RhythmStyleLibrary.h"
#include "tests/core/LogLines.h"
#include "tests/core/MidiFixtures.h"
#include "tests/support/MidiFileBuilder.h"

#include <gtest/gtest.h>

using quillo::test::fixtureFile;
using quillo::test::MidiFileBuilder;
using quillo::test::TestNote;
using quillo::test::TestTrack;
using Status = RhythmTransformRun::Status;

namespace
{
constexpr int drums = 9; // the builder's 0-based channel 10

// The request keeps the address of the returned spec, so this must hand out the table's own entry
// and not a copy. An unknown id throws, which fails the test at once instead of running with a
// null rework.
const ReworkTransforms::ReworkSpec& reworkSpec (const char* id)
{
    for (const auto& spec : ReworkTransforms::allReworks())
        if (spec.id == id)
            return spec;
    throw std::runtime_error ("no such rework");
}

// Picked by position in the table: if the families are reordered, the tests that expect Tresillo
// names run another pattern and fail.
const RhythmStyleFamily& cuban()
{
    return RhythmStyleLibrary::allFamilies()[1];
}

// A plain backbeat, four hits a bar: at 480 ticks per quarter, bar 0 has 36 at ticks 0 and 960 and
// 38 at 480 and 1440. Each hit lasts 60 ticks, so no two overlap.
std::vector<TestNote> kickSnareBars (int bars)
{
    std::vector<TestNote> notes;
    for (int b = 0; b < bars; ++b)
        for (const auto& [pitch, step] : { std::pair { 36, 0 }, { 38, 4 }, { 36, 8 }, { 38, 12 } })
            notes.push_back ({ pitch, b * 1920 + step * 120, 60, 100 });
    return notes;
}

// The source goes through a real file, so prepare's reading and merging are part of what is
// tested. Two calls with the same name write to the same path; the returned source is held by
// value.
RhythmTransformRun::PreparedSource prepared (const MidiFileBuilder& builder, const char* name)
{
    return RhythmTransformRun::prepare (builder.writeTo (fixtureFile (juce::String ("rhythm/") + name + ".mid")));
}

// Sets only the rework and the channel; amount, options and family stay at the defaults of
// Request. The channel counts from 1, unlike the builder's.
RhythmTransformRun::Request reworkRequest (const char* id, int outputChannel = 10)
{
    RhythmTransformRun::Request request;
    request.rework = &reworkSpec (id);
    request.outputChannel = outputChannel;
    return request;
}

// Family and pattern are set together because a pattern without its family is refused as
// InvalidPattern. Of the options, only the one for companions varies between callers.
RhythmTransformRun::Request tresilloRequest (bool companions, int outputChannel = 10)
{
    RhythmTransformRun::Request request;
    request.family = &cuban();
    request.pattern = &cuban().patterns[0];
    request.options = { true, false, companions, false };
    request.outputChannel = outputChannel;
    return request;
}

// A format of -1 means the file could not be loaded or was shorter than a MIDI header, so a check
// on the format fails clearly.
struct WrittenRun
{
    int format = -1;
    juce::MidiFile file;
};

WrittenRun readBack (const juce::File& file)
{
    WrittenRun written;
    juce::MemoryBlock bytes;
    // 14 bytes is a complete header chunk: 4 for the tag, 4 for the length and 6 of data.
    if (! file.loadFileAsData (bytes) || bytes.getSize() < 14)
        return written;
    // The format is the first 16-bit big-endian word after tag and length, in bytes 8 and 9; its
    // values 0 to 2 fit in the low byte, 9.
    written.format = static_cast<const uint8_t*> (bytes.getData())[9];
    // The stream reads from the block without copying it, so the block has to live until readFrom
    // is done.
    juce::MemoryInputStream in (bytes, false);
    written.file.readFrom (in);
    return written;
}

// Names come in track order, and a track without a name event adds nothing, so comparing the whole
// list also shows an unnamed or doubly named track.
juce::StringArray trackNames (const juce::MidiFile& file)
{
    juce::StringArray names;
    for (int t = 0; t < file.getNumTracks(); ++t)
        for (const auto* holder : *file.getTrack (t))
            if (holder->message.isTrackNameEvent())
                names.add (holder->message.getTextFromTextMetaEvent());
    return names;
}

// Looks at note-ons only: controllers or note-offs on another channel do not show up here.
// Channels count from 1.
std::set<int> noteChannels (const juce::MidiMessageSequence& track)
{
    std::set<int> channels;
    for (const auto* holder : track)
        if (holder->message.isNoteOn())
            channels.insert (holder->message.getChannel());
    return channels;
}

int countOf (const juce::MidiMessageSequence& track, const std::function<bool (const juce::MidiMessage&)>& matches)
{
    int count = 0;
    for (const auto* holder : track)
        count += matches (holder->message) ? 1 : 0;
    return count;
}

// Controllers 0 and 32 are the coarse and fine halves of a bank select; together with the program
// change they choose the instrument.
bool isProgramOrBank (const juce::MidiMessage& m)
{
    return m.isProgramChange() || (m.isController() && (m.getControllerNumber() == 0 || m.getControllerNumber() == 32));
}
} // namespace

// With no companion track the output is a single-track file of format 0, and its track carries the
// plain display name without a "Drums" suffix.
TEST (RhythmTransformRun, DrumsOnlyIsOneNamedTrack)
{
    MidiFileBuilder builder;
    // The second tempo sits at tick 7680, the start of the fifth of six bars, so it lies well
    // inside the source's notes.
    builder.ticksPerQuarter (480).tempo (120.0).tempo (90.0, 4 * 1920).notes (drums, kickSnareBars (6));
    const auto source = prepared (builder, "half");
    const auto output = fixtureFile ("rhythm/out/half.mid");
    const auto result = RhythmTransformRun::apply (source, reworkRequest ("half_time"), output);

    ASSERT_TRUE (result.written) << result.error;
    EXPECT_EQ (result.error, "");
    EXPECT_EQ (result.outputFile, output);
    EXPECT_EQ (result.variantLabel, "half_time");
    EXPECT_EQ (result.name, "Half-Time");
    const auto back = readBack (output);
    EXPECT_EQ (back.format, 0);
    ASSERT_EQ (back.file.getNumTracks(), 1);
    EXPECT_EQ (trackNames (back.file), juce::StringArray { "Half-Time" });
    // Only the first tempo is written.
    const auto& track = *back.file.getTrack (0);
    EXPECT_EQ (countOf (track, [] (const auto& m) { return m.isTempoMetaEvent(); }), 1);
    // 0.5 seconds per quarter is 120 BPM: the tempo that survives is the one at the start, not the
    // later 90.
    EXPECT_EQ (countOf (track, [] (const auto& m) { return m.isTempoMetaEvent() && m.getTempoSecondsPerQuarterNote() == 0.5; }), 1);
    EXPECT_EQ (noteChannels (track), std::set<int> { 10 });
}

// A companion part turns the output into format 1 with a drum track first and the companion after
// it, each named with its role. Asking for companions only then drops the drum track from the same
// request.
TEST (RhythmTransformRun, CompanionGetsItsOwnTrack)
{
    MidiFileBuilder builder;
    builder.ticksPerQuarter (480).notes (drums, kickSnareBars (1));
    const auto output = fixtureFile ("rhythm/out/tresillo.mid");
    const auto result = RhythmTransformRun::apply (prepared (builder, "tresillo"), tresilloRequest (true), output);

    ASSERT_TRUE (result.written) << result.error;
    const auto back = readBack (output);
    EXPECT_EQ (back.format, 1);
    ASSERT_EQ (back.file.getNumTracks(), 2);
    EXPECT_EQ (trackNames (back.file), (juce::StringArray { "Tresillo Drums", "Tresillo Bass" }));
    EXPECT_EQ (noteChannels (*back.file.getTrack (0)), std::set<int> { 10 });
    EXPECT_EQ (noteChannels (*back.file.getTrack (1)), std::set<int> { 1 });

    auto companionsOnly = tresilloRequest (true);
    companionsOnly.companionsOnly = true;
    const auto companions = RhythmTransformRun::apply (prepared (builder, "tresillo"), companionsOnly,
                                                       fixtureFile ("rhythm/out/tresillo_companions.mid"));
    ASSERT_TRUE (companions.written) << companions.error;
    // The label gets a suffix, so a companions-only result can be told apart from the full one.
    EXPECT_EQ (companions.variantLabel, "tresillo_companions");
    // These three counts describe drum hits, and none are written in this mode.
    EXPECT_EQ (companions.stats.kept + companions.stats.added + companions.stats.removed, 0);
    EXPECT_TRUE (std::all_of (companions.origins.begin(), companions.origins.end(),
                              [] (const auto& o) { return o.kind == SkeletonTransform::HitOrigin::Kind::Companion; }));
    EXPECT_EQ (trackNames (readBack (companions.outputFile).file), juce::StringArray { "Tresillo Bass" });
}

// Program and bank messages are removed from the drum track but kept on the companion track, where
// they still select the bass sound.
TEST (RhythmTransformRun, ProgramsAndBanksLeaveTheDrumsOnly)
{
    // The raw status 0xb9 is a controller on channel 10. Controllers 0 and 32 form a bank select
    // that must go; controller 7, the volume, must stay and shows that the filter is not dropping
    // controllers wholesale.
    TestTrack drumTrack { "Drums", drums, 5, kickSnareBars (1), { { 0, { 0xb9, 0, 1 } }, { 0, { 0xb9, 32, 2 } }, { 0, { 0xb9, 7, 90 } } } };
    TestTrack bassTrack { "Bass", 0, 33, { { 28, 0, 480, 90 } }, { { 0, { 0xb0, 0, 3 } } } };
    MidiFileBuilder builder;
    builder.ticksPerQuarter (480).track (drumTrack).track (bassTrack);

    // A rework over a family's companion channels keeps the source's line there.
    auto request = reworkRequest ("half_time");
    // The rework is still what runs; the family is there to name the channels that count as
    // companions. Without it, this request would not ask for the bass as a track of its own.
    request.family = &cuban();
    request.options.renderCompanions = true;
    const auto output = fixtureFile ("rhythm/out/programs.mid");
    const auto result = RhythmTransformRun::apply (prepared (builder, "programs"), request, output);
    ASSERT_TRUE (result.written) << result.error;

    const auto back = readBack (output);
    ASSERT_EQ (back.file.getNumTracks(), 2);
    EXPECT_EQ (trackNames (back.file), (juce::StringArray { "Half-Time Drums", "Half-Time Bass" }));
    const auto& drumsBack = *back.file.getTrack (0);
    const auto& bassBack = *back.file.getTrack (1);
    EXPECT_EQ (countOf (drumsBack, isProgramOrBank), 0);
    EXPECT_EQ (countOf (drumsBack, [] (const auto& m) { return m.isController() && m.getControllerNumber() == 7; }), 1);
    // One bank message from the raw events and one program change from the track's program 33.
    EXPECT_EQ (countOf (bassBack, isProgramOrBank), 2);
    EXPECT_EQ (noteChannels (bassBack), std::set<int> { 1 });
}

// Output channels outside 1 to 16 are moved to the nearest end. A channel in use by a rendered
// companion is not given to the drums: they go to 10, and a log line says so.
TEST (RhythmTransformRun, OutputChannel)
{
    MidiFileBuilder builder;
    builder.ticksPerQuarter (480).notes (drums, kickSnareBars (1));
    const auto source = prepared (builder, "channels");
    struct Case
    {
        const char* name;
        RhythmTransformRun::Request request;
        int drumChannel;
        bool logged;
    };
    // The last two rows ask for the same channel 1 and differ only in companions: the Tresillo
    // bass plays there, so the channel is taken only when that bass is rendered.
    const Case cases[] {
        { "0 becomes 1", reworkRequest ("half_time", 0), 1, false },
        { "17 becomes 16", reworkRequest ("half_time", 17), 16, false },
        { "a free channel 1 stays", tresilloRequest (false, 1), 1, false },
        { "a companion's channel gives 10", tresilloRequest (true, 1), 10, true },
    };
    for (const auto& c : cases)
    {
        // Taken before the run, so messages logged by earlier rows are not counted for this one.
        const auto mark = quillo::test::logLineCount();
        const auto result = RhythmTransformRun::apply (source, c.request, fixtureFile ("rhythm/out/channel.mid"));
        ASSERT_TRUE (result.written) << c.name << ": " << result.error;
        // The drums are the first track, with or without a companion after them. The file is read
        // before the next row replaces it.
        EXPECT_EQ (noteChannels (*readBack (result.outputFile).file.getTrack (0)), std::set<int> { c.drumChannel }) << c.name;
        const auto lines = quillo::test::logMessagesSince (mark, "belongs to a companion");
        EXPECT_EQ (lines.size(), c.logged ? 1 : 0) << c.name;
        if (c.logged)
        {
            EXPECT_EQ (lines[0], "[RhythmTransform] output channel 1 belongs to a companion - drums stay on 10");
        }
        // The origins must name the channel really used, not the one requested: for a request of
        // 17 they say 16. Companion hits are left out because they sit on their own channel.
        for (const auto& origin : result.origins)
        {
            if (origin.kind != SkeletonTransform::HitOrigin::Kind::Companion)
            {
                EXPECT_EQ (origin.channel, c.drumChannel) << c.name;
            }
        }
    }
}

// A status other than Ok is not necessarily an error. With only note 42 in the source, half time
// finds no kick or snare to work on, yet the run writes a file, leaves the error empty and reports
// the reason in the status. The output channel is still applied to the notes.
TEST (RhythmTransformRun, NothingToDoStillWrites)
{
    MidiFileBuilder builder;
    builder.ticksPerQuarter (480).notes (drums, { { 42, 0, 60, 70 }, { 42, 480, 60, 70 } });
    const auto mark = quillo::test::logLineCount();
    const auto result = RhythmTransformRun::apply (prepared (builder, "hats"), reworkRequest ("half_time", 2),
                                                   fixtureFile ("rhythm/out/hats.mid"));
    EXPECT_TRUE (result.written);
    EXPECT_EQ (result.error, "");
    EXPECT_EQ (result.status, Status::NoKickOrSnare);
    const auto back = readBack (result.outputFile);
    EXPECT_EQ (noteChannels (*back.file.getTrack (0)), std::set<int> { 2 });
    // The log names the variant and the bare file name, without its folder.
    EXPECT_EQ (quillo::test::logMessagesSince (mark, "RhythmTransform: wrote"),
               juce::StringArray { "RhythmTransform: wrote half_time -> hats.mid" });
}

// Requests that cannot be carried out end with an error text, an empty output file in the result
// and nothing on disk. Some of these texts are status names, others are plain sentences.
TEST (RhythmTransformRun, RefusalsWriteNothing)
{
    MidiFileBuilder drumsOnly;
    drumsOnly.ticksPerQuarter (480).notes (drums, kickSnareBars (1));
    MidiFileBuilder smpte;
    // As a signed 16-bit division this is negative: the high byte 0xe7 is -25 and the low byte
    // 0x28 is 40. Such ticks measure time and not quarters, so there is no bar grid to work on.
    smpte.ticksPerQuarter (0xe728).notes (drums, kickSnareBars (1)); // -25 frames of 40
    MidiFileBuilder threeFour;
    threeFour.ticksPerQuarter (480).timeSignature (3, 4).notes (drums, kickSnareBars (1));

    // Leaves out the drums and renders no companion either, so no track remains to be written.
    auto companionsWithout = tresilloRequest (false);
    companionsWithout.companionsOnly = true;
    // The pattern pointer stays set; only the family is missing. The last row of the table goes
    // further and sets neither rework nor pattern.
    auto patternAlone = tresilloRequest (false);
    patternAlone.family = nullptr;
    struct Case
    {
        const char* name;
        RhythmTransformRun::PreparedSource source;
        RhythmTransformRun::Request request;
        const char* error;
    };
    const Case cases[] {
        { "SMPTE style", prepared (smpte, "smpte"), tresilloRequest (false), "SmpteTimeFormat" },
        { "SMPTE rework", prepared (smpte, "smpte"), reworkRequest ("simplify"), "SmpteTimeFormat" },
        { "3/4 style", prepared (threeFour, "threefour"), tresilloRequest (false), "UnsupportedMeter" },
        { "companions without companions", prepared (drumsOnly, "plain"), companionsWithout, "Nothing to write" },
        { "a pattern without its family", prepared (drumsOnly, "plain"), patternAlone, "InvalidPattern" },
        { "no transform named", prepared (drumsOnly, "plain"), {}, "InvalidPattern" },
    };
    for (const auto& c : cases)
    {
        const auto output = fixtureFile ("rhythm/refused/out.mid");
        const auto result = RhythmTransformRun::apply (c.source, c.request, output);
        EXPECT_EQ (result.error, c.error) << c.name;
        EXPECT_FALSE (result.written) << c.name;
        // A default-constructed File stands for no path, so a caller cannot mistake the requested
        // path for a written one.
        EXPECT_EQ (result.outputFile, juce::File()) << c.name;
        EXPECT_FALSE (output.exists()) << c.name;
    }
}

// A missing file and an unreadable one give different errors. The failed source keeps its error,
// and apply hands that same text on without writing, so the first cause is not hidden by a later
// one.
TEST (RhythmTransformRun, SourceFailures)
{
    EXPECT_EQ (RhythmTransformRun::prepare (fixtureFile ("rhythm/missing.mid")).error, "Cannot open source file");
    const auto garbage = fixtureFile ("rhythm/garbage.mid");
    ASSERT_TRUE (garbage.replaceWithText ("not a MIDI file at all"));
    const auto source = RhythmTransformRun::prepare (garbage);
    EXPECT_EQ (source.error, "Cannot parse MIDI file");
    const auto result = RhythmTransformRun::apply (source, reworkRequest ("half_time"), fixtureFile ("rhythm/out/never.mid"));
    EXPECT_EQ (result.error, "Cannot parse MIDI file");
    EXPECT_FALSE (result.written);
}

// Both tracks set controller 7 on channel 10 at tick 0. On playback the later message wins, so
// merging in another order would change the volume from 2 to 1. The second track has no notes and
// must still be merged.
TEST (RhythmTransformRun, MergeKeepsTrackOrderAtEqualTimes)
{
    TestTrack first { "", drums, -1, { { 36, 0, 60, 100 } }, { { 0, { 0xb9, 7, 1 } } } };
    TestTrack second { "", drums, -1, {}, { { 0, { 0xb9, 7, 2 } } } };
    MidiFileBuilder builder;
    builder.ticksPerQuarter (480).track (first).track (second);
    const auto source = prepared (builder, "order");
    std::vector<int> values;
    for (const auto* holder : source.sequence)
        if (holder->message.isController())
            values.push_back (holder->message.getControllerValue());
    EXPECT_EQ (values, (std::vector<int> { 1, 2 }));
    EXPECT_EQ (source.ppq, 480);
    EXPECT_TRUE (source.ok);
}

// The target is either replaced as a whole or left as it was, and the error tells which step
// failed: creating the output or putting it in place.
TEST (RhythmTransformRun, FailedWritesLeaveTheTargetAlone)
{
    MidiFileBuilder builder;
    builder.ticksPerQuarter (480).notes (drums, kickSnareBars (1));
    const auto source = prepared (builder, "replace");

    // An existing file is replaced in one step.
    const auto output = fixtureFile ("rhythm/replace/out.mid");
    ASSERT_TRUE (output.replaceWithText ("old"));
    ASSERT_TRUE (RhythmTransformRun::apply (source, reworkRequest ("half_time"), output).written);
    // The old text is no MIDI file, so finding one track proves that the content was replaced.
    EXPECT_EQ (readBack (output).file.getNumTracks(), 1);

    // A target that cannot be replaced (a folder in its place) stays as it was,
    // and no temporary is left beside it.
    const auto blocked = fixtureFile ("rhythm/blocked/out.mid");
    // A folder with something in it at the target's path makes the final replacement fail, after
    // the new data could already be written elsewhere.
    ASSERT_TRUE (blocked.createDirectory().wasOk());
    ASSERT_TRUE (blocked.getChildFile ("keep.txt").replaceWithText ("kept"));
    const auto result = RhythmTransformRun::apply (source, reworkRequest ("half_time"), blocked);
    EXPECT_EQ (result.error, "Cannot replace output file");
    EXPECT_FALSE (result.written);
    EXPECT_EQ (result.outputFile, juce::File());
    EXPECT_EQ (blocked.getChildFile ("keep.txt").loadFileAsString(), "kept");
    // The parent holds the blocked folder and nothing else. The count is made without hidden files
    // and then with them, so a hidden temporary would be noticed too.
    EXPECT_EQ (blocked.getParentDirectory().getNumberOfChildFiles (juce::File::findFilesAndDirectories | juce::File::ignoreHiddenFiles, "*"), 1);
    EXPECT_EQ (blocked.getParentDirectory().getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*"), 1);

    // The missing folder x is reported as an error and not created on demand.
    const auto result2 = RhythmTransformRun::apply (source, reworkRequest ("half_time"), fixtureFile ("rhythm/none").getChildFile ("x/out.mid"));
    EXPECT_EQ (result2.error, "Cannot create output file");
}

// Asked never to replace, a run whose name another writer took meanwhile leaves that
// file as it is.
TEST (RhythmTransformRun, ANameTakenMeanwhileIsNeverReplacedWhenAskedSo)
{
    MidiFileBuilder builder;
    builder.ticksPerQuarter (480).notes (drums, kickSnareBars (1));
    const auto source = prepared (builder, "keep");

    // The file exists before the run starts, which stands for another writer having taken the name
    // first.
    const auto output = fixtureFile ("rhythm/keep/out.mid");
    ASSERT_TRUE (output.replaceWithText ("another writer's"));
    const auto result = RhythmTransformRun::apply (source, reworkRequest ("half_time"), output, RhythmTransformRun::Existing::neverReplace);
    // The taken name counts as a failure to create, not to replace, because replacing is never
    // tried in this mode.
    EXPECT_EQ (result.error, "Cannot create output file");
    EXPECT_FALSE (result.written);
    EXPECT_EQ (output.loadFileAsString(), "another writer's");
    EXPECT_EQ (output.getParentDirectory().getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*"), 1) << "no temporary left";

    // With the name free, the same mode writes as usual, so it refuses only on a conflict.
    const auto fresh = fixtureFile ("rhythm/keep/fresh.mid");
    EXPECT_TRUE (RhythmTransformRun::apply (source, reworkRequest ("half_time"), fresh, RhythmTransformRun::Existing::neverReplace).written);
    EXPECT_EQ (readBack (fresh).file.getNumTracks(), 1);
}

TEST (RhythmTransformRun, SmallServices)
{
    // The names cover values 0 to 12, so 13 is the first value past the end. Values outside the
    // range, -1 included, give "InvalidPattern" and not a null or a read beyond the table.
    EXPECT_STREQ (RhythmTransformRun::statusName ((Status) 13), "InvalidPattern");
    EXPECT_STREQ (RhythmTransformRun::statusName (Status::TooEvenToWalk), "TooEvenToWalk");
    EXPECT_STREQ (RhythmTransformRun::statusName (Status::Ok), "Ok");
    // The names are the status texts the panel shows and the tool reports, in value order.
    const char* const names[] = { "Ok",          "UnsupportedMeter", "NotDrums",      "InvalidPattern", "SmpteTimeFormat",
                                  "NoFreeSteps", "NoMovableHits",    "NoNotesLeft",   "NoKickOrSnare",  "NothingToDouble",
                                  "NotLoopable", "NothingToShift",   "TooEvenToWalk" };
    for (int value = 0; value < (int) std::size (names); ++value)
        EXPECT_STREQ (RhythmTransformRun::statusName ((Status) value), names[value]) << value;
    EXPECT_STREQ (RhythmTransformRun::statusName ((Status) -1), "InvalidPattern");

    std::vector<quillo::test::SequenceNote> notes;
    // Channels 5 and 2 get twelve notes each and channel 3 gets one. The tie goes to the lower
    // channel, 2, although channel 5 comes first in the sequence. An empty sequence gives 10.
    for (int i = 0; i < 12; ++i)
    {
        notes.push_back ({ 60, i * 10, 5, 5, 100 });
        notes.push_back ({ 62, i * 10, 5, 2, 100 });
    }
    notes.push_back ({ 64, 500, 5, 3, 100 });
    const auto twoAndFive = quillo::test::noteSequence (notes);
    const auto onThree = quillo::test::noteSequence ({ { 40, 0, 10, 3, 90 }, { 43, 20, 10, 3, 90 } });
    const auto withDrums = quillo::test::noteSequence ({ { 40, 0, 10, 3, 90 }, { 36, 20, 10, 10, 90 } });
    EXPECT_EQ (RhythmTransformRun::dominantChannel (twoAndFive), 2);
    EXPECT_EQ (RhythmTransformRun::dominantChannel ({}), 10);

    struct Case
    {
        const juce::MidiMessageSequence& sequence;
        const char* type;
        bool prefer;
        int expected;
    };
    // Type entries are split at semicolons and compared whole, ignoring case and outer spaces:
    // "arpeggios" is known, "basslines" is not. A drums entry gives 10 even when the source's
    // channel is preferred. With an empty or unknown type, the flag decides. In the last row
    // channels 3 and 10 have one note each, so the tie rule alone would give 3, but notes on
    // channel 10 make the result 10.
    const Case cases[] {
        { onThree, "Bass; Melody", false, 3 },
        { onThree, " DRUMS ;bass", true, 10 },
        { onThree, "", false, 10 },
        { onThree, "", true, 3 },
        { onThree, "arpeggios", false, 3 },
        { onThree, "basslines", false, 10 },
        { withDrums, "bass", true, 10 },
    };
    for (const auto& c : cases)
        EXPECT_EQ (RhythmTransformRun::autoOutputChannel (c.sequence, c.type, c.prefer), c.expected) << c.type;
    EXPECT_TRUE (RhythmTransformRun::typeMentionsDrums ("bass;Drums"));
    EXPECT_FALSE (RhythmTransformRun::typeMentionsDrums ("drumsolo"));

    // Note starts are in whole notes: 0.25 * 4 * 480 is tick 480, where both origins sit on note
    // 36, so the first note gets one class for the two. The second starts at tick 960 with note
    // 37, has no origin and gets -1. The pattern's channel 9 counts from 0, the origins' 10 from
    // 1.
    NotePattern pattern;
    pattern.notes = { { 0.25, 0.25, 36, 100, 9 }, { 0.5, 0.25, 37, 100, 9 } };
    const std::vector<SkeletonTransform::HitOrigin> origins {
        { SkeletonTransform::HitOrigin::Kind::Ghost, "ghost", 480, 36, 10 },
        { SkeletonTransform::HitOrigin::Kind::Kept, "source", 480, 36, 10 },
    };
    EXPECT_EQ (RhythmTransformRun::noteClassesFor (origins, pattern, 480), (std::vector<int> { 2, -1 }));
    // With 0 ticks per quarter no start can be placed, so no note gets a class.
    EXPECT_EQ (RhythmTransformRun::noteClassesFor (origins, pattern, 0), (std::vector<int> { -1, -1 }));
}
