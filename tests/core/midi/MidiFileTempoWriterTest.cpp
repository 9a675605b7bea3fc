/*
 * Checks that rewriting the tempo of a MIDI file on disk scales its whole tempo map, and that a
 * refused or failed write gives its reason and leaves the bytes alone. Files are built in test
 * folders, handed to writeTempo, then loaded again and reduced to a list of BPM values, so the
 * result is judged by what landed on disk. The unwritable-folder case takes two processes: a root
 * test prepares the folder and starts the child test as another user, passing the path in an
 * environment variable.
 */
#include "core/midi/MidiFileTempoWriter.h"

#include "core/midi/MidiFileLoader.h"
#include "core/midi/MidiTempoMap.h"
#include "app/platform/FileSystem.h"
#include "tests/app/AppTestSupport.h"
#include "tests/support/ChildTestProcess.h"
#include "tests/support/MidiFileBuilder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <unistd.h>

using quillo::test::MidiFileBuilder;

namespace
{
// Nothing here empties the folder, and several tests count its entries, so each test needs folder
// names of its own; a shared one would upset those counts.
juce::File folder (const juce::String& name)
{
    const auto f = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("tempo-writer").getChildFile (name);
    f.createDirectory();
    return f;
}

// The two tempos are a factor of 1.5 apart, so a scaled map can be told from one where just the
// first tempo was changed. A division with its top bit set, such as 0xE728, declares SMPTE time
// instead of ticks per quarter.
MidiFileBuilder song (int division = 480)
{
    MidiFileBuilder builder;
    builder.ticksPerQuarter (division).tempo (100.0).tempo (150.0, 1920).notes (0, { { 60, 0, 480 }, { 62, 1920, 480 } });
    return builder;
}

std::vector<double> tempiOf (const juce::File& file)
{
    juce::MidiFile midi;
    EXPECT_TRUE (MidiFileLoader::load (file, midi, true).ok);
    juce::MidiMessageSequence tempos;
    midi.findAllTempoEvents (tempos);
    std::vector<double> bpms;
    // Tempos are stored as whole microseconds, so 180 BPM comes back from 333333 as about
    // 180.0002. Rounding to a tenth of a BPM lets the tests compare lists exactly.
    for (const auto* e : tempos)
        bpms.push_back (std::round (600.0 / e->message.getTempoSecondsPerQuarterNote()) / 10.0);
    return bpms;
}

juce::MemoryBlock bytesOf (const juce::File& file)
{
    juce::MemoryBlock block;
    file.loadFileAsData (block);
    return block;
}
} // namespace

TEST (MidiFileTempoWriter, RescalesTheTempoMapOnDisk)
{
    const auto file = song().writeTo (folder ("ok").getChildFile ("song.mid"));
    juce::String error ("stale");
    // The first tempo sets the factor: 120 / 100 = 1.2, which takes 150 to 180. The stale text
    // shows that success clears the error.
    ASSERT_TRUE (MidiFileTempoWriter::writeTempo (file, 120.0, error));
    EXPECT_TRUE (error.isEmpty());
    EXPECT_EQ (tempiOf (file), (std::vector<double> { 120.0, 180.0 }));

    // The bounds themselves are allowed.
    ASSERT_TRUE (MidiFileTempoWriter::writeTempo (file, 1000.0, error)) << error;
    ASSERT_TRUE (MidiFileTempoWriter::writeTempo (file, 20.0, error)) << error;
    // The write at 1000 left 1000 and 1500 in the file; the next one scaled those by 0.02.
    EXPECT_EQ (tempiOf (file), (std::vector<double> { 20.0, 30.0 }));

    // Only the target remains: the temporary file replaced it.
    EXPECT_EQ (file.getParentDirectory().getNumberOfChildFiles (juce::File::findFilesAndDirectories), 1);
}

TEST (MidiFileTempoWriter, FileWithoutTempoAndDamagedFile)
{
    const auto plain = MidiFileBuilder().notes (0, { { 60, 0, 480 } }).writeTo (folder ("plain").getChildFile ("plain.mid"));
    juce::String error;
    ASSERT_TRUE (MidiFileTempoWriter::writeTempo (plain, 90.0, error)) << error;
    // With no tempo event to scale, the target itself is added as one.
    EXPECT_EQ (tempiOf (plain), (std::vector<double> { 90.0 }));

    // A junk tail is dropped by the recovery and the file is written clean.
    auto bytes = song().toBytes();
    bytes.append ("junkjunkjunk", 12);
    const auto damaged = folder ("damaged").getChildFile ("damaged.mid");
    damaged.replaceWithData (bytes.getData(), bytes.getSize());
    ASSERT_TRUE (MidiFileTempoWriter::writeTempo (damaged, 100.0, error)) << error;
    juce::MidiFile reread;
    const auto result = MidiFileLoader::load (damaged, reread, true);
    // ok can also hold for a file that had to be recovered, so repaired is what tells that the
    // tail is gone from disk.
    EXPECT_TRUE (result.ok);
    EXPECT_FALSE (result.repaired);
}

TEST (MidiFileTempoWriter, FailuresInOrderLeaveTheFileUnchanged)
{
    const auto dir = folder ("failures");
    const auto good = song().writeTo (dir.getChildFile ("good.mid"));
    const auto smpte = song (0xE728).writeTo (dir.getChildFile ("smpte.mid"));
    const auto notMidi = dir.getChildFile ("text.mid");
    notMidi.replaceWithText ("not a midi file");
    const auto folderInstead = dir.getChildFile ("folder.mid");
    folderInstead.createDirectory();

    struct Case
    {
        const char* name;
        juce::File file;
        double bpm;
        const char* error;
    };
    // An invalid BPM on a missing file must report the BPM, which pins the order of the checks.
    // NaN compares false with both bounds, so a test written as "below 20 or above 1000" would let
    // it through.
    const std::vector<Case> cases {
        { "too slow", good, 19.9, "Invalid BPM" },
        { "too fast", good, 1000.5, "Invalid BPM" },
        { "not a number", good, std::nan (""), "Invalid BPM" },
        { "bpm first, then the file", dir.getChildFile ("missing.mid"), 0.0, "Invalid BPM" },
        { "missing", dir.getChildFile ("missing.mid"), 120.0, "Could not read MIDI file" },
        { "not midi", notMidi, 120.0, "Could not read MIDI file" },
        { "a folder where the file should be", folderInstead, 120.0, "Could not read MIDI file" },
        { "under a regular file", good.getChildFile ("inner.mid"), 120.0, "Could not read MIDI file" },
        { "smpte", smpte, 120.0, "SMPTE time format is not supported" },
    };

    for (const auto& c : cases)
    {
        // An empty file made at the missing path would still compare equal here; the entry count
        // below catches that, as it does a leftover temporary file.
        const auto before = bytesOf (c.file);
        const auto filesBefore = dir.getNumberOfChildFiles (juce::File::findFilesAndDirectories);
        juce::String error ("stale");

        EXPECT_FALSE (MidiFileTempoWriter::writeTempo (c.file, c.bpm, error)) << c.name;
        EXPECT_EQ (error, c.error) << c.name;
        EXPECT_EQ (bytesOf (c.file), before) << c.name;
        EXPECT_EQ (dir.getNumberOfChildFiles (juce::File::findFilesAndDirectories), filesBefore) << c.name;
    }
    EXPECT_FALSE (dir.getChildFile ("missing.mid").exists());
}

// A name as long as the file system allows still leaves room for its temporary name.
TEST (MidiFileTempoWriter, ALongNameIsRewrittenToo)
{
    const auto dir = folder ("long-name");
    // 251 letters and ".mid" make 255 bytes, the usual limit for one name, so a temporary name
    // made by adding to this one could not be created.
    const auto longName = dir.getChildFile (juce::String::repeatedString ("n", 251) + ".mid");
    {
        // Written directly: the framework's own replace needs a longer temporary name.
        juce::FileOutputStream out (longName);
        ASSERT_TRUE (out.openedOk());
        const auto bytes = song().toBytes();
        // The stream is flushed and closed at the end of this block, before the writer reads the
        // file.
        out.write (bytes.getData(), bytes.getSize());
    }
    juce::String error;
    EXPECT_TRUE (MidiFileTempoWriter::writeTempo (longName, 120.0, error)) << error;
    EXPECT_EQ (tempiOf (longName), (std::vector<double> { 120.0, 180.0 }));
    EXPECT_EQ (dir.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 1);
}

// Child side: run as an unprivileged user on a file it can read in a folder it cannot write.
TEST (MidiFileTempoWriterChild, ReadOnlyFolder)
{
    const auto path = quillo::test::ChildTestProcess::variable ("QUILLO_TEST_TEMPO_FILE");
    // In an ordinary run of all tests the variable is unset and there is no prepared folder to
    // work on.
    if (path.empty())
        GTEST_SKIP() << "runs only as the child of a test";
    // Root may write in spite of the mode bits, so the expected failure would not occur.
    ASSERT_NE (::geteuid(), 0u);
    juce::String error;
    EXPECT_FALSE (MidiFileTempoWriter::writeTempo (juce::File (path), 120.0, error));
    // This message also shows that the file was read first; an unreadable one gives "Could not
    // read MIDI file".
    EXPECT_EQ (error, "Could not create temporary MIDI file");
}

TEST (MidiFileTempoWriter, AFolderThatCannotBeWrittenFailsAtTheTemporaryFile)
{
    if (::geteuid() != 0 || ! juce::File ("/usr/bin/setpriv").existsAsFile())
        GTEST_SKIP() << "needs root to switch to an unprivileged user";

    // In /tmp so the other user can reach it; owned by root, mode 0755.
    const auto dir = juce::File ("/tmp").getChildFile ("quillo-tempo-readonly-" + juce::Uuid().toString());
    ASSERT_TRUE (dir.createDirectory());
    // Set explicitly so the umask has no say: others may enter and list the folder but not create
    // files in it.
    ASSERT_TRUE (quillo::platform::setPermissions (dir, 0755));
    const auto file = song().writeTo (dir.getChildFile ("song.mid"));
    ASSERT_TRUE (quillo::platform::setPermissions (file, 0644));
    const auto before = bytesOf (file);

    // The child is picked by its suite and test name, so renaming that test means changing this
    // string too.
    EXPECT_TRUE (quillo::test::runAsUnprivilegedUser ("MidiFileTempoWriterChild.ReadOnlyFolder",
                                                      { "QUILLO_TEST_TEMPO_FILE=" + file.getFullPathName().toStdString() }));
    // From the child run on, the checks are EXPECTs, so a failure still reaches the cleanup at the
    // end.
    EXPECT_EQ (bytesOf (file), before);
    EXPECT_EQ (dir.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 1);
    dir.deleteRecursively();
}
