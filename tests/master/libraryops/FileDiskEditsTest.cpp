// Permanent deletion and renaming of library files: the row check, the disk and the
// library kept in step, and the reports.
#include "master/libraryops/LibraryOperations.h"

#include "library/browse/LibraryCounts.h"
#include "master/libraryops/LibraryWorkers.h"
#include "tests/master/libraryops/LibraryOpsTestSupport.h"
#include "tests/support/MidiFileBuilder.h"
#include "tests/support/TestHome.h"

#include <gtest/gtest.h>

#include <optional>
#include <set>

namespace
{
using Ids = std::vector<std::int64_t>;
using Outcome = std::pair<bool, juce::String>;

// Fixture for deletions and renames that touch both the disk and the library. remove and rename go
// through waitFor and return the reported outcome; pathOf and nameOf then read the row, while
// fileIn gives the file to compare it with.
struct FileDiskEdits : quillo::test::LibraryOpsTest
{
    void SetUp() override
    {
        LibraryOpsTest::SetUp();
        ops->callbacks().onLibraryChanged = [this] { ++libraryChanges; };
        ASSERT_TRUE (ops->openConnection (libraryFile()));
    }

    // Waits for the report and then settles, so announcements that come after the report are
    // counted before a test looks at libraryChanges.
    template <typename Start>
    Outcome waitFor (Start start)
    {
        std::optional<Outcome> outcome;
        start ([&] (bool ok, juce::String message) { outcome = Outcome { ok, message }; });
        EXPECT_TRUE (pumpUntil ([&] { return outcome.has_value(); }));
        settle();
        return outcome.value_or (Outcome { false, "no report" });
    }

    // ids and paths run in parallel: each path is the one the caller believes the row at the same
    // position to have.
    Outcome remove (const Ids& ids, const juce::StringArray& paths)
    {
        return waitFor ([&] (auto done) { ops->deleteFiles (ids, paths, done); });
    }

    // relativePath is where the caller believes the file to be; it is checked against the row
    // before anything moves.
    Outcome rename (std::int64_t id, const juce::String& relativePath, const juce::String& newName)
    {
        return waitFor ([&] (auto done) { ops->renameFile (id, fileIn (relativePath).getFullPathName(), newName, done); });
    }

    // An id without a row reads as "<no row>", which is how the tests recognise a removed file.
    juce::String pathOf (std::int64_t id) { return queryText ("SELECT file_path FROM midi_files WHERE id = " + juce::String (id)); }
    juce::String nameOf (std::int64_t id) { return queryText ("SELECT file_name FROM midi_files WHERE id = " + juce::String (id)); }

    int libraryChanges = 0;
    quillo::test::ActivityCapture activity;
};
} // namespace

TEST_F (FileDiskEdits, DeletionChecksEachRowAndRemovesWhatWentFromDisk)
{
    const auto gone = addLibraryFile ("gone.mid");
    // Removes the file behind the library's back, so only its row is left to delete.
    ASSERT_TRUE (fileIn ("gone.mid").deleteFile());
    const auto other = addLibraryFile ("other.mid");
    const auto kept = addLibraryFile ("kept.mid");
    // Both counters are read beforehand, as the test checks for a step of exactly one.
    const auto seq = LibraryCounts::getLibraryContentSeq (setup);
    const auto counter = registry->libraryChangeCounter();

    // gone is paired with its own path and kept with moved.mid, which its row does not hold. The
    // first row goes although its file is already missing; the second keeps both row and file.
    EXPECT_EQ (remove ({ gone, kept }, juce::StringArray (fileIn ("gone.mid").getFullPathName(), fileIn ("moved.mid").getFullPathName())),
               Outcome (true, {}))
        << "a row whose path differs is skipped silently";
    EXPECT_EQ (pathOf (gone), "<no row>");
    EXPECT_EQ (pathOf (kept), fileIn ("kept.mid").getFullPathName());
    EXPECT_TRUE (fileIn ("kept.mid").existsAsFile());
    EXPECT_EQ (libraryChanges, 1);
    EXPECT_EQ (LibraryCounts::getLibraryContentSeq (setup), seq + 1);
    EXPECT_EQ (registry->libraryChangeCounter(), counter + 1);
    // The event counts the ids asked for, including the skipped one.
    EXPECT_TRUE (activity.lines().contains ("file.delete count=2"));

    EXPECT_EQ (remove ({ kept }, juce::StringArray (fileIn ("Kept.mid").getFullPathName())), Outcome (true, {}))
        << "the path check minds letter case";
    EXPECT_EQ (libraryChanges, 1) << "nothing collected, nothing announced";

    EXPECT_EQ (remove ({ other }, juce::StringArray (fileIn ("other.mid").getFullPathName())), Outcome (true, {}));
    EXPECT_FALSE (fileIn ("other.mid").exists()) << "deletion is permanent: no Trash copy";
    EXPECT_FALSE (quillo::test::TestHome::folder().getChildFile (".local/share/Trash").exists());
}

TEST_F (FileDiskEdits, FilesThatCannotBeDeletedAreNamedFiveAtMost)
{
    Ids ids;
    juce::StringArray paths;
    for (int i = 0; i < 7; ++i)
    {
        ids.push_back (addLibraryFile ("f" + juce::String (i) + ".mid"));
        paths.add (fileIn ("f" + juce::String (i) + ".mid").getFullPathName());
    }
    // Root deletes anything: the file layer refuses every file but f3.
    auto system = ops->fileLayer().deleteFile;
    // Every name but f3.mid returns false before the real deletion is called, so those files stay
    // on disk while f3.mid really goes.
    ops->fileLayer().deleteFile = [system] (const juce::File& file) { return file.getFileName() == "f3.mid" && system (file); };

    const auto outcome = remove (ids, paths);
    EXPECT_FALSE (outcome.first);
    // Six of seven are refused: f0, f1, f2, f4 and f5 are listed, and f6 falls under "1 more".
    EXPECT_EQ (outcome.second, "Could not delete 6 file(s):\n\nf0.mid\nf1.mid\nf2.mid\nf4.mid\nf5.mid\n...and 1 more");
    EXPECT_EQ (queryText ("SELECT COUNT(*) FROM midi_files"), "6");
    EXPECT_EQ (pathOf (ids[3]), "<no row>");
    EXPECT_FALSE (fileIn ("f3.mid").exists());
    // The one successful deletion is announced even though the job as a whole reports a failure.
    EXPECT_EQ (libraryChanges, 1);
    // f6.mid is not named in the message, but the log still has its full path.
    EXPECT_TRUE (log.contains ("Delete: permission denied for: " + paths[6]));
}

TEST_F (FileDiskEdits, TheAuditionedFileStopsItsAuditionFirst)
{
    const auto a = addLibraryFile ("a.mid");
    const auto b = addLibraryFile ("b.mid");
    auditedId = b;
    // The audition is on the other file, so this rename must not stop it.
    ops->renameFile (a, fileIn ("a.mid").getFullPathName(), "c", {});
    EXPECT_EQ (auditionStops, 0);
    ops->renameFile (b, fileIn ("b.mid").getFullPathName(), "d", {});
    EXPECT_EQ (auditionStops, 1) << "stopped on the message thread before the worker starts";
    settle();

    const auto e = addLibraryFile ("e.mid");
    auditedId = e;
    // The first file is called c.mid since its rename, so that path must be given. The auditioned
    // file stands second, which shows that the whole list is searched.
    ops->deleteFiles ({ a, e }, juce::StringArray (fileIn ("c.mid").getFullPathName(), fileIn ("e.mid").getFullPathName()), {});
    // Checked before settle, so the stop must have happened within the call itself.
    EXPECT_EQ (auditionStops, 2);
    settle();
    EXPECT_EQ (queryText ("SELECT group_concat(file_name, ',') FROM midi_files"), "d.mid");
}

TEST_F (FileDiskEdits, NewNamesAreCleanedAndKeepTheOldExtension)
{
    // Outer spaces are trimmed and each forbidden character becomes one underscore, so nine of
    // them give nine underscores. The old extension is added even to a name that already ends in
    // it, hence x.mid.mid.
    const struct
    {
        const char* typed;
        const char* stored;
    } cases[] = {
        { "  a:b/c  ", "a_b_c.mid" },
        { "<>:\"/\\|?*", "_________.mid" },
        { "x.mid", "x.mid.mid" },
    };
    const auto id = addLibraryFile ("start.mid");
    // Follows the file through the cases, as each rename starts from the name the last one left.
    juce::String current = "start.mid";
    for (const auto& c : cases)
    {
        EXPECT_EQ (rename (id, current, c.typed), Outcome (true, {})) << c.typed;
        EXPECT_EQ (nameOf (id), c.stored);
        EXPECT_EQ (pathOf (id), fileIn (c.stored).getFullPathName());
        EXPECT_TRUE (fileIn (c.stored).existsAsFile());
        EXPECT_FALSE (fileIn (current).exists());
        current = c.stored;
    }
    EXPECT_EQ (libraryChanges, 3);
    // The event carries the name as typed, before trimming and cleaning.
    EXPECT_TRUE (activity.lines().contains ("file.rename oldName=start.mid newName=  a:b/c  "));
}

TEST_F (FileDiskEdits, RefusedRenamesReportAndChangeNothing)
{
    const auto a = addLibraryFile ("Loop.mid");
    addLibraryFile ("Other.mid");

    EXPECT_EQ (rename (a, "Loop.mid", "   "), Outcome (false, "Please enter a file name."));
    EXPECT_EQ (rename (a, "Loop.mid", "Loop"), Outcome (true, {})) << "the same name is a success that changes nothing";
    EXPECT_EQ (libraryChanges, 0);
    // The row of this id holds Loop.mid, so a path to Other.mid does not match, though that file
    // has a row of its own.
    EXPECT_EQ (rename (a, "Other.mid", "New"), Outcome (false, "Could not find the selected file in the Quillo library."));
    EXPECT_EQ (rename (a, "Loop.mid", "Other"), Outcome (false, "A file named \"Other.mid\" already exists in this folder."));
    // The trailing space is trimmed before the check for an existing file, so it does not get
    // round the clash.
    EXPECT_EQ (rename (a, "Loop.mid", "Other "), Outcome (false, "A file named \"Other.mid\" already exists in this folder."));
    EXPECT_EQ (pathOf (a), fileIn ("Loop.mid").getFullPathName());
    EXPECT_TRUE (fileIn ("Loop.mid").existsAsFile());
    EXPECT_EQ (libraryChanges, 0);

    // Comes last, since the renames above need a library that opens.
    makeLibraryUnopenable();
    EXPECT_EQ (rename (a, "Loop.mid", "New"), Outcome (false, "Could not open the Quillo database."));
    // The file must survive: deleting it without an open library would leave its row behind.
    EXPECT_EQ (remove ({ a }, juce::StringArray (fileIn ("Loop.mid").getFullPathName())), Outcome (false, "Could not open the Quillo database."));
    EXPECT_TRUE (fileIn ("Loop.mid").existsAsFile());
}

TEST_F (FileDiskEdits, ACaseOnlyRenameNeverTakesADistinctFilesName)
{
    const auto a = addLibraryFile ("beat.mid");
    // Both names exist side by side, which takes a file system that minds letter case. The content
    // differs from beat.mid, so an overwrite would show in the bytes compared below.
    quillo::test::MidiFileBuilder().tempo (90.0).notes (9, { { 36, 0, 120, 100 } }).writeTo (fileIn ("Beat.mid"));
    juce::MemoryBlock distinct;
    ASSERT_TRUE (fileIn ("Beat.mid").loadFileAsData (distinct));

    EXPECT_EQ (rename (a, "beat.mid", "Beat"), Outcome (false, "A file named \"Beat.mid\" already exists in this folder."));
    juce::MemoryBlock after;
    ASSERT_TRUE (fileIn ("Beat.mid").loadFileAsData (after));
    EXPECT_EQ (after, distinct) << "the other file is untouched";
    EXPECT_TRUE (fileIn ("beat.mid").existsAsFile());
    EXPECT_EQ (pathOf (a), fileIn ("beat.mid").getFullPathName());

    // Frees the name, so that what follows is a change of case and nothing else.
    ASSERT_TRUE (fileIn ("Beat.mid").deleteFile());
    EXPECT_EQ (rename (a, "beat.mid", "BEAT"), Outcome (true, {})) << "with the name free, a case-only rename goes ahead";
    EXPECT_EQ (nameOf (a), "BEAT.mid");
}

TEST_F (FileDiskEdits, AFailedRowUpdateMovesTheFileBack)
{
    const auto a = addLibraryFile ("a.mid");
    addLibraryFile ("b.mid", false); // a row holds the path, no file is there
    juce::MemoryBlock before;
    ASSERT_TRUE (fileIn ("a.mid").loadFileAsData (before));

    // No b.mid is on disk, so the move itself succeeds. The row update then fails because another
    // row has that path, and the file is moved back.
    EXPECT_EQ (rename (a, "a.mid", "b"), Outcome (false, "Database update failed. File has been restored."));
    juce::MemoryBlock after;
    ASSERT_TRUE (fileIn ("a.mid").loadFileAsData (after));
    EXPECT_EQ (after, before);
    // Shows that the file was moved back and not copied, with nothing left under the new name.
    EXPECT_FALSE (fileIn ("b.mid").exists());
    EXPECT_EQ (pathOf (a), fileIn ("a.mid").getFullPathName());
    EXPECT_EQ (libraryChanges, 0);

    // Now the move itself is refused, so the report is about permissions and not about the
    // database.
    ops->fileLayer().moveWithoutReplacing = [] (const juce::File&, const juce::File&) { return false; };
    EXPECT_EQ (rename (a, "a.mid", "c"), Outcome (false, "Could not rename the file. Check permissions."));
}
