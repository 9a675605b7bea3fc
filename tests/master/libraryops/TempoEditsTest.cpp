// Tempo edits in the library alone and written into the MIDI files, with the report
// of the in-file form and the change announcement.
#include "master/libraryops/LibraryOperations.h"

#include "core/midi/MidiFileLoader.h"
#include "library/browse/LibraryCounts.h"
#include "tests/master/libraryops/LibraryOpsTestSupport.h"
#include "tests/support/MidiFileBuilder.h"
#include "tests/support/TestHome.h"

#include <gtest/gtest.h>

#include <optional>

namespace
{
using Ids = std::vector<std::int64_t>;

// Holds what the in-file callback handed over. The counts start at -1, so a report that never came
// cannot pass for one with 0 failures.
struct Report
{
    bool called = false;
    int failed = -1, total = -1;
    juce::String firstError, firstFailedPath;
    juce::StringArray folders;
};

// Wraps both asynchronous forms into calls that return their result, and counts the change
// announcements beside them.
struct TempoEdits : quillo::test::LibraryOpsTest
{
    void SetUp() override
    {
        LibraryOpsTest::SetUp();
        ops->callbacks().onLibraryChanged = [this] { ++libraryChanges; };
    }

    // Settles after the callback as well, so that an announcement arriving later is already
    // counted when the test reads libraryChanges.
    Report inFiles (const Ids& ids, int bpm)
    {
        Report report;
        ops->updateFileTempoInFiles (ids, bpm, [&] (int failed, int total, juce::String error, juce::String path, juce::StringArray folders) {
            report = { true, failed, total, error, path, folders };
        });
        EXPECT_TRUE (pumpUntil ([&] { return report.called; }));
        settle();
        return report;
    }

    // If the callback never comes, the result is false with "no callback", a text no test expects,
    // so the failure shows its cause.
    std::pair<bool, juce::String> batch (const Ids& ids, int bpm)
    {
        std::optional<std::pair<bool, juce::String>> result;
        ops->updateFileTempoBatch (ids, bpm, [&] (bool ok, juce::String error) { result = { ok, error }; });
        EXPECT_TRUE (pumpUntil ([&] { return result.has_value(); }));
        settle();
        return result.value_or (std::pair { false, juce::String ("no callback") });
    }

    // Converts seconds per quarter note into beats per minute: 0.6 s gives 60 / 0.6 = 100. A file
    // that does not load and one without a tempo event both yield 0.0.
    static double firstTempoOf (const juce::File& file)
    {
        juce::MidiFile midi;
        if (! MidiFileLoader::load (file, midi, false).ok)
            return 0.0;
        juce::MidiMessageSequence tempos;
        midi.findAllTempoEvents (tempos);
        return tempos.getNumEvents() > 0 ? 60.0 / tempos.getEventPointer (0)->message.getTempoSecondsPerQuarterNote() : 0.0;
    }

    int libraryChanges = 0;
    quillo::test::ActivityCapture activity;
};
} // namespace

TEST_F (TempoEdits, TheLibraryFormChangesRowsAndAnnouncesOnlyAChange)
{
    const auto a = addLibraryFile ("a.mid");
    ASSERT_TRUE (ops->openConnection (libraryFile()));
    // The baseline for both calls: the one that matches no row must leave the sequence alone, the
    // other must raise it by exactly 1.
    const auto seq = LibraryCounts::getLibraryContentSeq (setup);

    // Ids without a row are no error here; the result speaks for the library being opened and
    // written, not for rows being found.
    EXPECT_EQ (batch ({ 998, 999 }, 90), std::pair (true, juce::String())) << "no row matched, yet the connection opened";
    EXPECT_EQ (libraryChanges, 0);
    EXPECT_EQ (LibraryCounts::getLibraryContentSeq (setup), seq);

    EXPECT_EQ (batch ({ a }, 87), std::pair (true, juce::String()));
    EXPECT_EQ (queryText ("SELECT tempo FROM midi_files"), "87");
    EXPECT_EQ (libraryChanges, 1);
    EXPECT_EQ (LibraryCounts::getLibraryContentSeq (setup), seq + 1);
    EXPECT_EQ (firstTempoOf (fileIn ("a.mid")), 100.0) << "the file itself is not touched";
    // The activity line counts the ids asked for, so the call that changed nothing is listed with
    // count=2.
    EXPECT_EQ (activity.lines(), juce::StringArray ("file.bpm.set count=2 bpm=90", "file.bpm.set count=1 bpm=87"));

    makeLibraryUnopenable();
    EXPECT_EQ (batch ({ a }, 88), std::pair (false, juce::String ("Could not open the Quillo database.")));
}

TEST_F (TempoEdits, TheFileFormReportsEachFailureAndListsRewrittenFolders)
{
    const auto a = addLibraryFile ("one/a.mid");
    const auto gone = addLibraryFile ("two/gone.mid");
    // Removed after its row was made, which leaves a library entry whose file is gone.
    ASSERT_TRUE (fileIn ("two/gone.mid").deleteFile());
    ASSERT_TRUE (ops->openConnection (libraryFile()));

    // Four ids, two failures: 999 has no row and the other file is missing, while the first id
    // succeeds both times. A repeated id counts again in the total.
    const auto report = inFiles ({ a, 999, gone, a }, 132);
    EXPECT_EQ (report.failed, 2);
    EXPECT_EQ (report.total, 4);
    EXPECT_EQ (report.firstError, "Database file record was not found");
    // The first failure is 999, and without a row there is no path to name.
    EXPECT_EQ (report.firstFailedPath, "");
    EXPECT_EQ (report.folders, juce::StringArray (fileIn ("one").getFullPathName())) << "a file rewritten twice lists its folder once";
    // MIDI stores tempo as whole microseconds per quarter note: 132 bpm becomes 454545, which
    // reads back as about 132.0001, hence the tolerance.
    EXPECT_NEAR (firstTempoOf (fileIn ("one/a.mid")), 132.0, 0.01);
    EXPECT_EQ (queryText ("SELECT tempo FROM midi_files WHERE id = " + juce::String (a)), "132");
    EXPECT_EQ (libraryChanges, 1);
    EXPECT_TRUE (activity.lines().contains ("file.bpm.set count=4 bpm=132 inFile=1"));

    // Asked for alone, the missing file's own error and path come to the front.
    const auto missingFile = inFiles ({ gone }, 120);
    EXPECT_EQ (missingFile.firstError, "MIDI file is unavailable");
    EXPECT_EQ (missingFile.firstFailedPath, fileIn ("two/gone.mid").getFullPathName());
    EXPECT_EQ (libraryChanges, 1) << "nothing rewritten, nothing announced";
}

TEST_F (TempoEdits, AFailedRewriteLeavesTheFileByteIdentical)
{
    // A division word with its top bit set means SMPTE time instead of ticks per quarter: 0xE7 is
    // -25, for 25 frames a second, and 0x28 is 40 ticks per frame. Such a file has no beat for a
    // tempo to act on.
    const auto smpte = quillo::test::MidiFileBuilder().ticksPerQuarter (0xE728).notes (0, { { 60, 0, 40, 100 } })
                           .writeTo (fileIn ("smpte.mid"));
    const auto id = quillo::test::addFile (setup, folderId, smpte.getFullPathName());
    juce::MemoryBlock before;
    // The bytes are taken before the attempt, as a reparsed file could look the same after being
    // written anew.
    ASSERT_TRUE (smpte.loadFileAsData (before));

    const auto report = inFiles ({ id }, 120);
    EXPECT_EQ (report.failed, 1);
    EXPECT_EQ (report.firstError, "SMPTE time format is not supported");
    EXPECT_EQ (report.firstFailedPath, smpte.getFullPathName());
    juce::MemoryBlock after;
    ASSERT_TRUE (smpte.loadFileAsData (after));
    EXPECT_EQ (after, before);
    // The row keeps its missing or zero tempo too, so library and file still agree after the
    // failure.
    EXPECT_EQ (queryText ("SELECT COALESCE(tempo, 0) FROM midi_files"), "0");
}

TEST_F (TempoEdits, ALinkedLibraryPathRewritesItsTargetAndReportsTheLinksFolder)
{
    const auto target = quillo::test::MidiFileBuilder().tempo (100.0).notes (0, { { 60, 0, 240, 100 } })
                            .writeTo (quillo::test::TestHome::folder().getChildFile ("elsewhere/real.mid"));
    const auto link = fileIn ("links/real.mid");
    // The link's folder has to exist before a link can be made in it.
    ASSERT_TRUE (link.getParentDirectory().createDirectory());
    ASSERT_TRUE (target.createSymbolicLink (link, false));
    // The row holds the link's path, so the job meets the real file only by following it.
    const auto id = quillo::test::addFile (setup, folderId, link.getFullPathName());

    const auto report = inFiles ({ id }, 140);
    EXPECT_EQ (report.failed, 0);
    EXPECT_EQ (report.folders, juce::StringArray (fileIn ("links").getFullPathName()));
    // Replacing whatever lies at the library path would leave an ordinary file here and the target
    // with its old tempo.
    EXPECT_TRUE (link.isSymbolicLink()) << "the link stays a link";
    EXPECT_NEAR (firstTempoOf (target), 140.0, 0.01);
}

TEST_F (TempoEdits, ARowThatWillNotUpdateStillCountsItsRewrite)
{
    const auto a = addLibraryFile ("a.mid");
    // Aborts each update of the tempo column, so the file can be rewritten but its row cannot
    // follow.
    ASSERT_TRUE (setup.execute ("CREATE TRIGGER keep_tempo BEFORE UPDATE OF tempo ON midi_files BEGIN SELECT RAISE(ABORT, 'kept'); END"));

    const auto report = inFiles ({ a }, 150);
    // Counted as a failure, yet the folder is listed and the change announced, because the file on
    // disk did change.
    EXPECT_EQ (report.failed, 1);
    EXPECT_EQ (report.firstError, "Could not update the database tempo");
    EXPECT_EQ (report.folders, juce::StringArray (fileIn ("").getFullPathName()));
    EXPECT_NEAR (firstTempoOf (fileIn ("a.mid")), 150.0, 0.01);
    EXPECT_EQ (libraryChanges, 1);

    const auto path = makeLibraryUnopenable().getFullPathName();
    // With no library there is no path to look up: both ids fail, and the path reported is the
    // database's own.
    const auto closed = inFiles ({ a, a }, 150);
    EXPECT_EQ (closed.failed, 2);
    EXPECT_EQ (closed.firstError, "Could not open the Quillo database");
    EXPECT_EQ (closed.firstFailedPath, path);
    EXPECT_TRUE (log.contains ("update tempo in files worker DB open failed: " + path));
}

TEST_F (TempoEdits, ARefusedLibraryWriteIsReportedApartFromIdsWithoutARow)
{
    const auto a = addLibraryFile ("a.mid");
    ASSERT_TRUE (setup.execute ("CREATE TRIGGER refuse_tempo BEFORE UPDATE OF tempo ON midi_files BEGIN SELECT RAISE(ABORT, 'tempo refused'); END"));
    // Id 999 matches no row and does not fire the trigger; the second id does, and that refusal
    // decides the result for the whole call.
    const auto result = batch ({ 999, a }, 90);
    EXPECT_EQ (result, std::pair (false, juce::String ("Could not write to the Quillo database.")));
    EXPECT_EQ (libraryChanges, 0);
    // The trigger is still in place, but without a matching row it never runs, so this call
    // succeeds.
    EXPECT_EQ (batch ({ 998 }, 90), std::pair (true, juce::String()));
}
