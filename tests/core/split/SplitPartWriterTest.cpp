/*
 * Checks how channel parts become cached MIDI files on disk: the key and hash that mark them, the
 * names built from these, the reuse of files already present, the limit on parts and the outcome
 * of failed writes. Workspace owns a temporary folder, a source file and a tempo sequence, and
 * takes the source's identity afresh for each write. That identity and the options feed the hash
 * at the end of each file name, so changing either leads to other files. The read-only test starts
 * a second process, which relies on the folder and the first part prepared by its parent.
 */
#include "core/split/SplitPartWriter.h"

#include "core/midi/MidiFileLoader.h"

#include "app/platform/FileSystem.h"
#include "tests/app/AppTestSupport.h"
#include "tests/core/split/SplitFixtures.h"
#include "tests/support/ChildTestProcess.h"

#include <gtest/gtest.h>

#include <unistd.h>

using namespace quillo::test;

namespace
{
using Writer = SplitPartWriter;

// The summary fields are set by hand to agree with the single note of pitch 40. Nothing derives
// them from the events, so a test that alters one leaves the others as they are.
ChannelInfo part (const juce::String& name, int channel = 1, int trackIndex = 0)
{
    ChannelInfo p;
    p.name = name;
    p.channel = p.sourceChannel = channel;
    p.trackIndex = trackIndex;
    // A drum part carries its pitch in the channel field, such as 36 for a kick, while MIDI
    // channels end at 16. From 17 up the events therefore go on channel 10: 36 gives 10, 3 stays
    // 3.
    p.events = notesOnChannel (channel < 17 ? channel : 10, { { 40, 0, 100 } });
    p.noteCount = 1;
    p.minNote = p.maxNote = 40;
    return p;
}

struct Workspace
{
    // Has to stay ahead of folder and source, which take their paths from it, because members are
    // initialised in the order of their declaration.
    juce::TemporaryFile holder;
    juce::File folder = holder.getFile().getChildFile ("transforms");
    juce::File source = holder.getFile().getChildFile ("Song.mid");
    juce::MidiMessageSequence globals;

    Workspace()
    {
        // create() also makes the missing parent directory, without which the text below could not
        // be written. The transforms folder is left for the writer to make.
        source.create();
        source.replaceWithText ("not really midi");
        // Set after the text, since writing stamps the current time. The fixed value puts the
        // later change to 1700000005000 exactly five seconds away.
        source.setLastModificationTime (juce::Time (1700000000000));
        globals.addEvent (juce::MidiMessage::tempoMetaEvent (500000));
    }
    // The holder's path is a directory with contents here, so it is emptied and removed before the
    // holder itself goes.
    ~Workspace() { holder.getFile().deleteRecursively(); }

    // Built anew from the file's present state on each call, so touching the source between two
    // writes is enough to change the key.
    Writer::SourceIdentity identity() const { return Writer::makeSourceIdentity (42, source); }

    bool write (const std::vector<ChannelInfo>& parts, const SplitPartOptions& options, std::vector<Writer::WrittenPart>& out,
                juce::String& error, int maxParts = -1, juce::String stem = "Song") const
    {
        return Writer::writeParts (folder, stem, identity(), options, parts, globals, 480, out, &error, maxParts);
    }

    // No flag excludes hidden files, so a leftover temporary file with a leading dot would be
    // counted. Subfolders and what lies in them are not.
    int fileCount() const { return folder.findChildFiles (juce::File::findFiles, false).size(); }
};

std::vector<juce::String> fileNames (const std::vector<Writer::WrittenPart>& written)
{
    std::vector<juce::String> names;
    for (const auto& w : written)
        names.push_back (w.file.getFileName());
    return names;
}
} // namespace

TEST (SplitPartWriter, CacheKeyAndHash)
{
    // The value agrees with multiplying by 101 and adding each character: 97 * 101 + 98 = 9895,
    // then 9895 * 101 + 99 = 999494, which is f4046 in hex.
    EXPECT_EQ (Writer::hashOfKey ("abc"), "f4046");
    EXPECT_EQ (Writer::hashOfKey (""), "0");

    SplitPartOptions o;
    o.mode = SplitMode::ByVoice;
    o.sourcePart = 3;
    o.voiceCount = 4;
    o.direction = VoiceDirection::PitchRange;
    o.drumMap = "Kit.csv";
    o.remap = "0>5";
    const Writer::SourceIdentity id { -17, juce::Time (1700000000123), 2048 };
    EXPECT_EQ (Writer::makeCacheKey (id, o),
               "db=-17|fmt=2|mtime=1700000000123|size=2048|mode=voice|sourcePart=3|voiceCount=4|direction=pitchrange|drumMap=Kit.csv|remap=0>5");
    EXPECT_EQ (Writer::makeCacheHash (id, o), Writer::hashOfKey (Writer::makeCacheKey (id, o)));

    // Values outside both enums fall back to channel and bottomup, so the key never gets an empty
    // field for them.
    o.mode = (SplitMode) 9;
    o.direction = (VoiceDirection) 9;
    EXPECT_TRUE (Writer::makeCacheKey (id, o).contains ("|mode=channel|"));
    EXPECT_TRUE (Writer::makeCacheKey (id, o).contains ("|direction=bottomup|"));
    // The hash is the unsigned 64-bit value: long keys wrap without a minus sign.
    EXPECT_FALSE (Writer::makeCacheHash (id, o).startsWith ("-"));
    // A 64-bit value needs at most 16 hex digits.
    EXPECT_LE (Writer::makeCacheHash (id, o).length(), 16);
}

TEST (SplitPartWriter, PartFileNames)
{
    SplitPartOptions drum;
    drum.mode = SplitMode::ByDrum;
    // The track in the name counts from 1 and trackIndex from 0, so index 2 gives t3. A run of
    // unwanted characters in a part name becomes one underscore, with none left at the end: "Kick
    // (C1)" gives Kick_C1. A name with nothing usable becomes "part", a long one is cut to 80
    // characters, and an empty stem becomes "source".
    const std::vector<std::tuple<juce::String, juce::String, ChannelInfo, juce::String>> cases {
        { "Song", "drum", part ("Kick (C1)", 36, 2), "Song_split_drum_p0_t3c36_Kick_C1_abc.mid" },
        { "", "drum", part ("Kick", 36, 0), "source_split_drum_p0_t1c36_Kick_abc.mid" },
        { "Song", "drum", part ("Lead Synth #2 (E4-C6)"), "Song_split_drum_p0_t1c1_Lead_Synth_2_E4-C6_abc.mid" },
        { "Song", "drum", part (juce::CharPointer_UTF8 ("\xe3\x83\x89\xe3\x83\xa9\xe3\x83\xa0")), "Song_split_drum_p0_t1c1_part_abc.mid" },
        { "Song", "drum", part (juce::String::repeatedString ("a", 100)),
          "Song_split_drum_p0_t1c1_" + juce::String::repeatedString ("a", 80) + "_abc.mid" },
        { "../x/y", "drum", part ("K"), ".._x_y_split_drum_p0_t1c1_K_abc.mid" },
    };
    for (const auto& [stem, mode, p, expected] : cases)
        EXPECT_EQ (Writer::partFileName (stem, drum, 0, p, "abc"), expected) << p.name;
}

TEST (SplitPartWriter, WritesOnceAndReusesTheCache)
{
    Workspace w;
    SplitPartOptions o;
    std::vector<ChannelInfo> parts { part ("Bass", 2), part ("Lead", 3, 1) };
    // The events hold only pitch 40, so the range 38 to 45 must come through as given and not as
    // measured from the notes.
    parts[1].minNote = 38;
    parts[1].maxNote = 45;

    std::vector<Writer::WrittenPart> first;
    juce::String error;
    ASSERT_TRUE (w.write (parts, o, first, error)) << error;
    ASSERT_EQ (first.size(), 2u);
    EXPECT_EQ (first[1].name, "Lead");
    EXPECT_EQ (first[1].channel, 3);
    EXPECT_EQ (first[1].trackIndex, 1);
    EXPECT_EQ (first[1].noteCount, 1);
    EXPECT_EQ (first[1].minNote, 38);
    EXPECT_EQ (first[1].maxNote, 45);
    EXPECT_TRUE (fileNames (first)[0].startsWith ("Song_split_channel_p0_t1c2_Bass_"));

    juce::MidiFile midi;
    ASSERT_TRUE (MidiFileLoader::load (first[0].file, midi, false).ok);
    EXPECT_EQ (midi.getNumTracks(), 2);
    EXPECT_EQ (midi.getTimeFormat(), 480);

    // A second split of the unchanged source writes nothing: the files stay as they are.
    first[0].file.replaceWithText ("marker");
    // The marker is not MIDI data, so this call must accept the file by its name alone, without a
    // look at its contents.
    std::vector<Writer::WrittenPart> second;
    ASSERT_TRUE (w.write (parts, o, second, error));
    EXPECT_EQ (fileNames (second), fileNames (first));
    EXPECT_EQ (first[0].file.loadFileAsString(), "marker");
    EXPECT_EQ (w.fileCount(), 2);

    // A touched source or any changed option gives new names; old files stay.
    w.source.setLastModificationTime (juce::Time (1700000005000));
    std::vector<Writer::WrittenPart> touched;
    ASSERT_TRUE (w.write (parts, o, touched, error));
    EXPECT_NE (fileNames (touched)[0], fileNames (first)[0]);
    EXPECT_EQ (w.fileCount(), 4);

    // The plus sign turns each lambda into a plain function pointer, which gives the list one
    // element type. Each change is applied to a new copy of o, so a single field differs from the
    // touched run.
    for (auto change : { +[] (SplitPartOptions& x) { x.remap = "0>4"; }, +[] (SplitPartOptions& x) { x.drumMap = "Kit.csv"; },
                         +[] (SplitPartOptions& x) { x.voiceCount = 5; } })
    {
        auto changed = o;
        change (changed);
        std::vector<Writer::WrittenPart> out;
        ASSERT_TRUE (w.write (parts, changed, out, error));
        EXPECT_NE (fileNames (out)[0], fileNames (touched)[0]);
    }
    // Two files from the first run, two after the touch and two for each of the three changed
    // options: 2 + 2 + 6 = 10.
    EXPECT_EQ (w.fileCount(), 10) << "no temporary file left";
}

TEST (SplitPartWriter, LargestNumberOfParts)
{
    Workspace w;
    std::vector<ChannelInfo> parts;
    for (int i = 0; i < 5; ++i)
        parts.push_back (part ("P" + juce::String (i), i + 1));

    std::vector<Writer::WrittenPart> out;
    juce::String error;
    // A limit below the number of parts is not a failure: two of the five are written and the call
    // succeeds.
    ASSERT_TRUE (w.write (parts, {}, out, error, 2));
    EXPECT_EQ (out.size(), 2u);
    EXPECT_EQ (w.fileCount(), 2);

    // Zero means no parts, unlike the default of -1, which sets no limit. out still holds two
    // entries from the call before, so the writer has to clear it.
    ASSERT_TRUE (w.write (parts, {}, out, error, 0));
    EXPECT_TRUE (out.empty());
}

TEST (SplitPartWriter, FailuresSayWhatFailed)
{
    Workspace w;
    std::vector<Writer::WrittenPart> out;
    juce::String error;

    // A regular file where the folder should be.
    ASSERT_TRUE (w.folder.replaceWithText ("in the way"));
    EXPECT_FALSE (w.write ({ part ("A") }, {}, out, error));
    EXPECT_EQ (error, "could not create transforms directory");
    ASSERT_TRUE (w.folder.deleteFile());

    // The second part's name is too long for the file system; its temporary name is not.
    const auto stem = juce::String::repeatedString ("s", 150);
    const std::vector<ChannelInfo> parts { part ("a"), part (juce::String::repeatedString ("b", 80)) };
    // Even without its hash the second name takes 150 + 23 + 80 + 1 + 4 = 258 characters, over the
    // usual limit of 255. The first needs at most 150 + 23 + 1 + 1 + 16 + 4 = 195.
    EXPECT_FALSE (w.write (parts, {}, out, error, -1, stem));
    EXPECT_TRUE (error.startsWith ("could not replace output " + w.folder.getFullPathName() + "/" + stem + "_split_channel_p1_")) << error;
    // A failure does not undo earlier parts: out lists the ones finished before it and their files
    // stay.
    ASSERT_EQ (out.size(), 1u);
    EXPECT_TRUE (out[0].file.existsAsFile());
    EXPECT_EQ (w.fileCount(), 1) << "no temporary file left";

    // A folder standing at the part file's path cannot be replaced.
    const auto blocked = w.folder.getChildFile (Writer::partFileName ("Song", {}, 0, part ("a"), Writer::makeCacheHash (w.identity(), {})));
    // The blocked path is built from the same stem, index, options and identity as the write
    // below, or the two would not meet. The file inside keeps the folder from being replaced as an
    // empty one might be.
    ASSERT_TRUE (blocked.getChildFile ("inside").create().wasOk());
    EXPECT_FALSE (w.write ({ part ("a") }, {}, out, error));
    EXPECT_EQ (error, "could not replace output " + blocked.getFullPathName());
    EXPECT_TRUE (out.empty());
    // The one file is the part kept from the long-stem run. The blocking folder is not a file, and
    // its content lies a level deeper.
    EXPECT_EQ (w.fileCount(), 1) << "no temporary file left";

    // Without an error text the result still says it.
    EXPECT_FALSE (Writer::writeParts (w.folder, "Song", w.identity(), {}, { part ("a") }, w.globals, 480, out, nullptr, -1));
}

// Child side: as an unprivileged user, writes a part that is there and one that is not
// into a folder it cannot write.
TEST (SplitPartWriterChild, ReadOnlyFolder)
{
    const auto folder = quillo::test::ChildTestProcess::variable ("QUILLO_TEST_PARTS");
    if (folder.empty())
        GTEST_SKIP() << "runs only as the child of a test";
    // Root can write to a folder whatever its mode, so under that user the write would not fail.
    ASSERT_NE (::geteuid(), 0u);
    const juce::File source (quillo::test::ChildTestProcess::variable ("QUILLO_TEST_SOURCE"));
    std::vector<Writer::WrittenPart> out;
    juce::String error;
    // Stem, id, source and options equal those of the parent's write, so part a resolves to the
    // file already there and needs no writing. Part b is the first to need a temporary file.
    EXPECT_FALSE (Writer::writeParts (juce::File (folder), "Song", Writer::makeSourceIdentity (42, source), {}, { part ("a"), part ("b") },
                                      {}, 480, out, &error, -1));
    EXPECT_TRUE (error.startsWith ("could not write temp file " + juce::String (folder) + "/.")) << error;
    ASSERT_EQ (out.size(), 1u) << "the part already in place";
    EXPECT_EQ (out[0].name, "a");
}

TEST (SplitPartWriter, AReadOnlyFolderFailsAtTheTemporaryFile)
{
    if (::geteuid() != 0 || ! juce::File ("/usr/bin/setpriv").existsAsFile())
        GTEST_SKIP() << "needs root to switch to an unprivileged user";

    // In /tmp so the other user can reach it; owned by root, mode 0755.
    const auto root = juce::File ("/tmp").getChildFile ("quillo-parts-readonly-" + juce::Uuid().toString());
    const auto folder = root.getChildFile ("transforms");
    ASSERT_TRUE (folder.createDirectory());
    const auto source = root.getChildFile ("Song.mid");
    ASSERT_TRUE (source.replaceWithText ("not really midi"));
    // Set explicitly so that the outcome does not depend on the umask: the child has to reach the
    // source for its time and size, but must not be able to write to the folder.
    for (const auto& item : { root, folder })
        ASSERT_TRUE (quillo::platform::setPermissions (item, 0755));
    ASSERT_TRUE (quillo::platform::setPermissions (source, 0644));
    std::vector<Writer::WrittenPart> out;
    ASSERT_TRUE (Writer::writeParts (folder, "Song", Writer::makeSourceIdentity (42, source), {}, { part ("a") }, {}, 480, out, nullptr, -1));

    EXPECT_TRUE (quillo::test::runAsUnprivilegedUser ("SplitPartWriterChild.ReadOnlyFolder",
                                                      { "QUILLO_TEST_PARTS=" + folder.getFullPathName().toStdString(),
                                                        "QUILLO_TEST_SOURCE=" + source.getFullPathName().toStdString() }));
    // Directories count as well, so part a must be the only entry after the child's failed
    // attempt.
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 1);
    root.deleteRecursively();
}
