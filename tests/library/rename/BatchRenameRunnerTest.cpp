// Batch renames on real files and a real library: blocks, chains, the journal's
// bytes, and the rollback of a failed block.
#include "library/rename/BatchRenameRunner.h"

#include "library/browse/FileRecordReads.h"
#include "tests/app/AppTestSupport.h"
#include "tests/library/LibraryTestSupport.h"
#include "tests/support/TestHome.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>

namespace
{
using Runner = BatchRenameRunner;

// Holds what one run needs: a folder of real files, the library rows that point to them and the
// place for the journal. Tests add files first, build items from them, run, and then compare disk,
// rows and journal.
struct RenameLibrary
{
    explicit RenameLibrary (const juce::String& name)
    {
        root = quillo::test::TestHome::folder().getChildFile ("rename-" + name);
        // Files left from an earlier run under the same name would show up in disk() and
        // journalLines().
        root.deleteRecursively();
        folder = root.getChildFile ("Files");
        // The folder is named but not created; the runner has to make it, and one test puts a file
        // in its place.
        journals = root.getChildFile ("rename_journal");
        // EXPECT rather than ASSERT, because ASSERT returns from the function and cannot be used
        // in a constructor.
        EXPECT_TRUE (folder.createDirectory());
        EXPECT_TRUE (db.open (quillo::test::freshLibraryFile ("rename-" + name)));
    }

    // A file whose bytes name it, and its library row.
    std::int64_t add (const juce::String& fileName)
    {
        const auto file = folder.getChildFile (fileName);
        // The bytes keep the first name, so after a rename they still tell which file ended up
        // where.
        EXPECT_TRUE (file.replaceWithText ("bytes of " + fileName));
        const auto id = quillo::test::addFile (db, 0, file.getFullPathName());
        // The key stays the first name even after a rename, so rows are looked up by the old name
        // throughout.
        ids[fileName] = id;
        return id;
    }

    // Needs add for the same name first; ids.at throws for an unknown one.
    Runner::Item item (const juce::String& from, const juce::String& to) { return { ids.at (from), folder.getChildFile (from).getFullPathName(), to }; }

    // Every file in the folder, by name, with its bytes.
    std::map<juce::String, juce::String> disk() const
    {
        // Temporary names are listed too, so a comparison with the expected map also shows when
        // one is left behind.
        std::map<juce::String, juce::String> files;
        for (const auto& file : folder.findChildFiles (juce::File::findFiles, false, "*"))
            files[file.getFileName()] = file.loadFileAsString();
        return files;
    }

    // Reads the row anew on each call, so it shows what the library holds after the run.
    juce::String storedName (std::int64_t id) { return juce::File (FileRecordReads::getMidiFileById (db, id).filePath).getFileName(); }

    juce::StringArray journalLines() const
    {
        const auto files = journals.findChildFiles (juce::File::findFiles, false, "*.jsonl");
        // One run writes one journal. A second file, or none, is reported here, and without a file
        // the caller gets an empty list.
        EXPECT_EQ (files.size(), 1);
        juce::StringArray lines;
        if (! files.isEmpty())
            lines.addTokens (files[0].loadFileAsString(), "\n", {});
        return lines;
    }

    juce::File root, folder, journals;
    QuilloDatabase db;
    std::map<juce::String, std::int64_t> ids;
};

// Rebuilds a journal record byte for byte. The temporary name is the old path plus block and
// position, such as "A.mid.quillo-rename-1-0" for the first file of block 1. Paths go in without
// JSON escapes, so names with quotes or backslashes do not fit here.
juce::String itemLine (RenameLibrary& library, const juce::String& from, const juce::String& to, int block, int position)
{
    const auto path = [&library] (const juce::String& name) { return library.folder.getChildFile (name).getFullPathName(); };
    return "{\"id\":" + juce::String (library.ids.at (from)) + ",\"old\":\"" + path (from) + "\",\"new\":\"" + path (to)
           + "\",\"temp\":\"" + path (from + ".quillo-rename-" + juce::String (block) + "-" + juce::String (position))
           + "\",\"block\":" + juce::String (block) + "}";
}

// failAt counts from 1, over the whole run and not per block.
struct StepFailure
{
    Runner::Step step;
    int failAt;
};

// Refuses one numbered occurrence of a step for the lifetime of the object.
struct ScopedStepFailure
{
    explicit ScopedStepFailure (std::optional<StepFailure> failure)
    {
        // Rows without a planned failure install no hook.
        if (! failure)
            return;
        // The counts sit behind a shared pointer so that copies of the hook count together and the
        // lambda, which is const when called, can still change them.
        Runner::setStepHook ([failure, counts = std::make_shared<std::map<Runner::Step, int>>()] (Runner::Step step) {
            // Other steps pass uncounted. Just the one numbered occurrence is refused: with failAt
            // 402 the 402nd move fails and the 403rd goes through again, which the rollback's own
            // moves depend on.
            return step != failure->step || ++(*counts)[step] != failure->failAt;
        });
    }
    // The hook belongs to the class, not to a run, so leaving it set would carry the failure into
    // later tests.
    ~ScopedStepFailure() { Runner::setStepHook ({}); }
};

// Two blocks' worth of files (the runner moves 200 a block), f<i>.mid to be renamed g<i>.mid.
juce::String name (int i) { return "f" + juce::String (i) + ".mid"; }
// No target equals an old name, so these files are independent of each other and fill blocks in
// index order.
juce::String target (int i) { return "g" + juce::String (i) + ".mid"; }

std::vector<Runner::Item> twoBlocksOfFiles (RenameLibrary& library)
{
    std::vector<Runner::Item> items;
    // 202 files make a full block of 200 and a second one of two, small enough to count its steps
    // by hand.
    for (int i = 0; i < 202; ++i)
        library.add (name (i));
    for (int i = 0; i < 202; ++i)
        items.push_back (library.item (name (i), target (i)));
    return items;
}
} // namespace

TEST (BatchRenameRunnerTest, ASwapGoesThroughTemporaryNamesAndIsJournalledExactly)
{
    RenameLibrary library ("swap");
    const auto a = library.add ("A.mid"), b = library.add ("B.mid");
    std::vector<std::pair<int, int>> progress;
    const std::atomic<bool> stop { false };
    const auto result = Runner::run ({ library.item ("A.mid", "B.mid"), library.item ("B.mid", "A.mid") }, library.db, library.journals,
                                     stop, [&progress] (int done, int total) { progress.emplace_back (done, total); });

    EXPECT_EQ (result.error, "");
    ASSERT_EQ (result.entries.size(), 2u);
    for (const auto& entry : result.entries)
        EXPECT_EQ (entry.state, Runner::EntryState::renamed);
    // The bytes have changed places. Moving A.mid straight to B.mid would meet a file that still
    // has to be moved itself, hence the temporary names.
    EXPECT_EQ (library.disk(), (std::map<juce::String, juce::String> { { "A.mid", "bytes of B.mid" }, { "B.mid", "bytes of A.mid" } }));
    EXPECT_EQ (library.storedName (a), "B.mid");
    EXPECT_EQ (library.storedName (b), "A.mid");
    // Progress is reported once per block, not per file.
    EXPECT_EQ (progress, (std::vector<std::pair<int, int>> { { 2, 2 } }));
    ASSERT_EQ (result.renamed.size(), 2u);
    EXPECT_EQ (result.renamed[0].first, library.folder.getChildFile ("A.mid").getFullPathName());
    EXPECT_EQ (result.renamed[0].second, library.folder.getChildFile ("B.mid").getFullPathName());

    // Both item records come before the markers. The position counts from 0, the block from 1, and
    // the empty last entry stems from the closing line feed.
    juce::StringArray expected { itemLine (library, "A.mid", "B.mid", 1, 0), itemLine (library, "B.mid", "A.mid", 1, 1),
                                 "{\"final\":1}", "{\"committed\":1}", "{\"done\":true}", "" };
    EXPECT_EQ (library.journalLines(), expected) << "one line feed after every record, the last included";
}

TEST (BatchRenameRunnerTest, ChainsShareABlockAndIndependentFilesFillBlocksOf200)
{
    // progress lists the expected calls as (done, total) after each block, and blocks is the
    // number of marker pairs in the journal.
    struct Case
    {
        const char* name;
        int files;
        std::function<juce::String (int)> target; // the new name of file i
        std::vector<std::pair<int, int>> progress;
        int blocks;
    };
    // Hides the helper of the same name; three digits keep all names equally long.
    const auto name = [] (int i) { return "f" + juce::String (i).paddedLeft ('0', 3) + ".mid"; };
    // In the chain each file takes the name of the next, so f000 can move once f001 has left. All
    // 250 therefore stay in one block, although a block of independent files ends at 200; the 450
    // independent ones split into 200, 200 and 50. An empty batch still leaves a journal with its
    // done marker.
    const std::vector<Case> cases {
        { "3-cycle", 3, [name] (int i) { return name ((i + 1) % 3); }, { { 3, 3 } }, 1 },
        { "chain of 250", 250, [name] (int i) { return name (i + 1); }, { { 250, 250 } }, 1 },
        { "450 independent", 450, [] (int i) { return "n" + juce::String (i) + ".mid"; }, { { 200, 450 }, { 400, 450 }, { 450, 450 } }, 3 },
        { "empty", 0, {}, {}, 0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // The case name becomes part of folder and file names, so its spaces are replaced.
        RenameLibrary library (juce::String (c.name).replaceCharacter (' ', '-'));
        std::vector<Runner::Item> items;
        for (int i = 0; i < c.files; ++i)
            library.add (name (i));
        for (int i = 0; i < c.files; ++i)
            items.push_back (library.item (name (i), c.target (i)));

        std::vector<std::pair<int, int>> progress;
        const std::atomic<bool> stop { false };
        const auto result = Runner::run (items, library.db, library.journals, stop,
                                         [&progress] (int done, int total) { progress.emplace_back (done, total); });
        EXPECT_EQ (result.error, "");
        EXPECT_EQ (result.entries.size(), (size_t) c.files);
        EXPECT_EQ (progress, c.progress);

        const auto disk = library.disk();
        EXPECT_EQ (disk.size(), (size_t) c.files) << "no temporary name is left";
        for (int i = 0; i < c.files; ++i)
        {
            // Asking count first turns a missing file into an empty text and a readable mismatch;
            // at alone would throw.
            EXPECT_EQ (disk.count (c.target (i)) ? disk.at (c.target (i)) : juce::String(), "bytes of " + name (i));
            EXPECT_EQ (library.storedName (library.ids.at (name (i))), c.target (i));
        }

        const auto lines = library.journalLines();
        juce::StringArray markers;
        // Item records start with their id and are left out here; the markers and the empty last
        // token remain.
        for (const auto& line : lines)
            if (! line.startsWith ("{\"id\":"))
                markers.add (line);
        juce::StringArray expected;
        // Each block writes its final marker and then its committed marker before the next block
        // begins.
        for (int block = 1; block <= c.blocks; ++block)
            expected.addArray ({ "{\"final\":" + juce::String (block) + "}", "{\"committed\":" + juce::String (block) + "}" });
        expected.addArray ({ "{\"done\":true}", "" });
        EXPECT_EQ (markers, expected);
        // Exactly one record per file: the 450 files give 450 + 3 * 2 markers + done + the empty
        // token = 458.
        EXPECT_EQ (lines.size(), c.files + expected.size());
    }
}

TEST (BatchRenameRunnerTest, ALetterCaseRenameGoesThroughItsTemporaryName)
{
    RenameLibrary library ("case");
    const auto id = library.add ("a.mid");
    const std::atomic<bool> stop { false };
    // On a volume that ignores letter case the new name already leads to the file itself, which a
    // direct move could take for a target in the way. The progress callback may be empty.
    const auto result = Runner::run ({ library.item ("a.mid", "A.mid") }, library.db, library.journals, stop, {});
    EXPECT_EQ (result.error, "");
    EXPECT_EQ (library.disk(), (std::map<juce::String, juce::String> { { "A.mid", "bytes of a.mid" } }));
    EXPECT_EQ (library.storedName (id), "A.mid");
}

// Block 1 holds files 0..199, block 2 files 200 and 201; each row makes block 2 fail
// at one step. Block 1 stays renamed, block 2 returns to its old names, the file in
// the way keeps its bytes, and no temporary name remains.
TEST (BatchRenameRunnerTest, AFailedBlockIsRolledBackAndEarlierBlocksKept)
{
    using S = Runner::Step;
    // Block 2 continues the counts of block 1: writes 203 and 204 are its two records, moves 401
    // and 402 go to temporary names, write 205 is the final marker, moves 403 and 404 go to the
    // new names, then come commit 2 and write 206, the committed marker. The number in each row
    // picks one of these steps. Changing the block size or the number of writes per block shifts
    // them all.
    struct Case
    {
        const char* error;
        std::optional<StepFailure> failure;
        // sentinel puts a foreign file in the way of the last target; trigger lets the library
        // itself refuse an update.
        bool sentinel = false, trigger = false;
    };
    // Block 1 costs 202 journal writes (200 records, two markers), 400 moves, 1 commit.
    const std::vector<Case> cases {
        { "could not flush rename journal", StepFailure { S::journalWrite, 204 } },
        { "temporary file move failed", StepFailure { S::move, 402 } },
        { "could not flush rename journal", StepFailure { S::journalWrite, 205 } },
        { "file move failed", StepFailure { S::move, 404 } },
        { "target exists", std::nullopt, true },
        { "database batch update failed (refused)", std::nullopt, false, true }, // with the library's reason
        { "database batch update failed", StepFailure { S::commit, 2 } },
        { "could not mark rename block committed", StepFailure { S::journalWrite, 206 } },
    };
    // Two rows share an error text, so the number keeps their folders apart.
    int row = 0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (row) + ": " + c.error);
        RenameLibrary library ("fail-" + juce::String (row++));
        auto items = twoBlocksOfFiles (library);
        if (c.sentinel)
        {
            // Has no library row and is not in the batch, so the runner meets it just as a file on
            // disk.
            ASSERT_TRUE (library.folder.getChildFile (target (201)).replaceWithText ("sentinel"));
        }
        if (c.trigger)
        {
            // Refuses the update of file 201 alone; file 200 in the same block must return to its
            // old path as well.
            ASSERT_TRUE (library.db.execute ("CREATE TRIGGER refuse BEFORE UPDATE OF file_path ON midi_files "
                                             "WHEN NEW.file_path LIKE '%/g201.mid' BEGIN SELECT RAISE(ABORT, 'refused'); END"));
        }

        // Installed after the files are set up and removed at the end of each pass, so the next
        // row starts with fresh counts.
        ScopedStepFailure failure (c.failure);
        const std::atomic<bool> stop { false };
        const auto result = Runner::run (items, library.db, library.journals, stop, {});
        EXPECT_EQ (result.error, juce::String (c.error));

        // Here the files have moved and the library has committed before the marker fails, so
        // block 2 stays renamed although the run reports an error.
        const bool kept = juce::String (c.error) == "could not mark rename block committed";
        const auto disk = library.disk();
        // The foreign file is the 203rd.
        EXPECT_EQ (disk.size(), (size_t) (c.sentinel ? 203 : 202));
        for (int i = 0; i < 202; ++i)
        {
            // Disk, library row and reported state have to agree for each file, whichever side of
            // the failure it is on.
            const bool renamed = i < 200 || kept;
            const auto now = renamed ? target (i) : name (i);
            EXPECT_EQ (disk.count (now) ? disk.at (now) : juce::String(), "bytes of " + name (i)) << i;
            EXPECT_EQ (library.storedName (library.ids.at (name (i))), now) << i;
            EXPECT_EQ (result.entries[(size_t) i].state, renamed ? Runner::EntryState::renamed : Runner::EntryState::failed) << i;
            // Both files of the failed block carry the run's error, not just the one that met it.
            EXPECT_EQ (result.entries[(size_t) i].reason, renamed ? juce::String() : juce::String (c.error)) << i;
        }
        if (c.sentinel)
        {
            EXPECT_EQ (disk.at (target (201)), "sentinel");
        }
        EXPECT_EQ (result.renamed.size(), kept ? 202u : 200u);
        EXPECT_FALSE (library.journalLines().contains ("{\"done\":true}")) << "the repair looks at it next time";
    }
}

TEST (BatchRenameRunnerTest, BlocksAfterAnErrorAreNotRunWithTheErrorAsTheirReason)
{
    using S = Runner::Step;
    // firstBlockRenamed tells the rows apart: a refused first move rolls block 1 back, while a
    // refused committed marker comes after the library's commit and leaves it renamed.
    struct Case
    {
        const char* error;
        StepFailure failure;
        bool firstBlockRenamed;
    };
    // Block 1 holds 200 files; its committed marker is the 202nd journal write.
    const std::vector<Case> cases {
        { "temporary file move failed", { S::move, 1 }, false },
        { "could not mark rename block committed", { S::journalWrite, 202 }, true },
    };
    int row = 0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.error);
        RenameLibrary library ("later-" + juce::String (row++));
        auto items = twoBlocksOfFiles (library);

        ScopedStepFailure failure (c.failure);
        const std::atomic<bool> stop { false };
        // Either error ends the run, so block 2 is never tried, even in the row where block 1 is
        // in place.
        const auto result = Runner::run (items, library.db, library.journals, stop, {});
        EXPECT_EQ (result.error, juce::String (c.error));
        ASSERT_EQ (result.entries.size(), items.size());
        EXPECT_EQ (result.entries[0].state, c.firstBlockRenamed ? Runner::EntryState::renamed : Runner::EntryState::failed);
        const auto disk = library.disk();
        // notRun differs from failed: these files were not touched, yet they still name the error
        // that kept them from running.
        for (int i = 200; i < 202; ++i)
        {
            EXPECT_EQ (result.entries[(size_t) i].state, Runner::EntryState::notRun) << i;
            EXPECT_EQ (result.entries[(size_t) i].reason, juce::String (c.error)) << i;
            EXPECT_EQ (disk.count (name (i)) ? disk.at (name (i)) : juce::String(), "bytes of " + name (i)) << i;
            EXPECT_EQ (library.storedName (library.ids.at (name (i))), name (i)) << i;
        }
        EXPECT_FALSE (library.journalLines().contains ("{\"final\":2}")) << "no later block starts";
    }
}

TEST (BatchRenameRunnerTest, AStopBetweenBlocksLeavesTheRestNotRun)
{
    RenameLibrary library ("stop");
    std::vector<Runner::Item> items;
    for (int i = 0; i < 250; ++i)
        library.add ("f" + juce::String (i) + ".mid");
    for (int i = 0; i < 250; ++i)
        items.push_back (library.item ("f" + juce::String (i) + ".mid", "g" + juce::String (i) + ".mid"));

    std::atomic<bool> stop { false };
    // Progress is called after block 1, so the flag is set before block 2 starts: 200 files are
    // renamed and 50 are not.
    const auto result = Runner::run (items, library.db, library.journals, stop, [&stop] (int, int) { stop = true; });
    EXPECT_EQ (result.error, "");
    for (size_t i = 0; i < items.size(); ++i)
    {
        EXPECT_EQ (result.entries[i].state, i < 200 ? Runner::EntryState::renamed : Runner::EntryState::notRun) << i;
        // A stop is no error: result.error stays empty and the reason appears on the entries
        // alone.
        EXPECT_EQ (result.entries[i].reason, i < 200 ? "" : "stopped") << i;
    }
    const auto lines = library.journalLines();
    // Second from the end, since the last token is empty. A stopped run still closes its journal,
    // unlike one that failed.
    EXPECT_EQ (lines[lines.size() - 2], "{\"done\":true}");
    EXPECT_FALSE (lines.contains ("{\"final\":2}"));
}

TEST (BatchRenameRunnerTest, AJournalFolderThatIsAFileRenamesNothing)
{
    RenameLibrary library ("nojournal");
    const auto id = library.add ("a.mid");
    // With a file of that name in the way, the folder cannot be created.
    ASSERT_TRUE (library.journals.replaceWithText ("a file"));
    const std::atomic<bool> stop { false };
    const auto result = Runner::run ({ library.item ("a.mid", "b.mid") }, library.db, library.journals, stop, {});
    EXPECT_EQ (result.error, "could not create rename journal");
    ASSERT_EQ (result.entries.size(), 1u);
    EXPECT_EQ (result.entries[0].state, Runner::EntryState::notRun);
    // The run ends before its first block, and here the entry has no reason; the cause is in
    // result.error alone.
    EXPECT_EQ (result.entries[0].reason, "");
    EXPECT_EQ (library.disk(), (std::map<juce::String, juce::String> { { "a.mid", "bytes of a.mid" } }));
    EXPECT_EQ (library.storedName (id), "a.mid");
}

// A new name names a file in the file's own folder whatever it starts with: the
// framework's sibling reads a leading "~" as a home folder, or, when no user has that
// name, as a path in the process's working folder. A name that would leave the folder
// is refused before anything moves.
TEST (BatchRenameRunnerTest, ANewNameStaysInTheFilesFolderWhateverItStartsWith)
{
    struct Case
    {
        const char* oldName;
        const char* newName;
        const char* error; // empty: renamed
    };
    // The first five names begin with "~" and must be taken literally. The last three each contain
    // a slash and lead to the home folder, the parent folder or a subfolder.
    const Case cases[] = {
        { "Loop.mid", "~Loop_120BPM.mid", "" },
        { "Loop.mid", "~", "" },
        { "Loop.mid", "~root", "" },
        { "~Loop.mid", "~loop.mid", "" },
        { "Back\\slash.mid", "~Back.mid", "" },
        { "Loop.mid", "~/Loop.mid", "new name leaves the file's folder" },
        { "Loop.mid", "../Loop.mid", "new name leaves the file's folder" },
        { "Loop.mid", "Sub/Loop.mid", "new name leaves the file's folder" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.newName);
        // New names may contain "/" or "~", so a hash of the name goes into the folder name
        // instead.
        RenameLibrary library ("tilde-" + juce::String::toHexString (juce::String (c.newName).hashCode()));
        // Sub exists, so "Sub/Loop.mid" could be moved there; the refusal has to come from the
        // name, not from a missing folder.
        ASSERT_TRUE (library.folder.getChildFile ("Sub").createDirectory());
        // Built by hand: the fixture's own joins would read a leading "~" as a home path.
        const auto oldPath = library.folder.getFullPathName() + "/" + c.oldName;
        ASSERT_TRUE (juce::File (oldPath).replaceWithText ("bytes of " + juce::String (c.oldName)));
        const auto id = quillo::test::addFile (library.db, 0, oldPath);
        // An empty working folder of its own makes a stray file visible, as anything found in it
        // later came from the run.
        const auto working = library.root.getChildFile ("working");
        ASSERT_TRUE (working.createDirectory());
        const auto oldWorking = juce::File::getCurrentWorkingDirectory();
        ASSERT_TRUE (working.setAsCurrentWorkingDirectory());

        const std::atomic<bool> stop { false };
        const auto result = Runner::run ({ { id, oldPath, c.newName } }, library.db, library.journals, stop, {});
        // The working folder belongs to the whole process. It is put back before the checks,
        // because a failed ASSERT would leave the test and skip it.
        oldWorking.setAsCurrentWorkingDirectory();

        EXPECT_EQ (result.error, juce::String (c.error));
        EXPECT_EQ (working.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 0) << "nothing reached the working folder";
        // "../Loop.mid" would land here, one level above the files, and "~/Loop.mid" in the home
        // folder checked next.
        EXPECT_FALSE (library.root.getChildFile ("Loop.mid").exists());
        EXPECT_FALSE (juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("Loop.mid").exists());
        const auto stored = FileRecordReads::getMidiFileById (library.db, id).filePath;
        const auto bytes = "bytes of " + juce::String (c.oldName);
        if (juce::String (c.error).isEmpty())
        {
            const auto expected = library.folder.getFullPathName() + "/" + c.newName;
            EXPECT_EQ (library.disk(), (std::map<juce::String, juce::String> { { c.newName, bytes } }));
            EXPECT_EQ (stored, expected);
            ASSERT_EQ (result.renamed.size(), 1u);
            EXPECT_EQ (result.renamed[0].second, expected);
        }
        else
        {
            ASSERT_EQ (result.entries.size(), 1u);
            // A refused name counts as failed, not as notRun, and file, subfolder and row are as
            // before.
            EXPECT_EQ (result.entries[0].state, Runner::EntryState::failed);
            EXPECT_EQ (library.disk(), (std::map<juce::String, juce::String> { { c.oldName, bytes } }));
            EXPECT_EQ (library.folder.getChildFile ("Sub").getNumberOfChildFiles (juce::File::findFilesAndDirectories), 0);
            EXPECT_EQ (stored, oldPath);
        }
    }
}

// Child side, in a mount namespace of its own: each failure names its cause, and the
// block is rolled back whole.
TEST (BatchRenameRunnerChild, FailuresOnAFullOrReadOnlyVolumeNameTheirCause)
{
    // Only tries whether mounting works in this process; without that right the cases below cannot
    // be set up.
    quillo::test::SmallVolume probe ("rename-probe", 64);
    if (! probe.mounted())
        GTEST_SKIP() << "runs only as the child of a test that may mount";
    const std::atomic<bool> stop { false };

    {
        SCOPED_TRACE ("the journal's disk is full");
        RenameLibrary library ("full-journal");
        const auto id = library.add ("a.mid");
        quillo::test::SmallVolume volume ("rename-journal-full", 256);
        // Files and library lie elsewhere, so the journal is the first thing to run out of room,
        // before any file moves.
        volume.fill();
        const auto result = Runner::run ({ library.item ("a.mid", "b.mid") }, library.db, volume.folder, stop, {});
        EXPECT_EQ (result.error, "could not flush rename journal (disk full)");
        EXPECT_EQ (library.storedName (id), "a.mid");
    }
    {
        SCOPED_TRACE ("the library's disk is full");
        RenameLibrary library ("full-library");
        quillo::test::SmallVolume volume ("rename-library-full", 1024);
        // The library moves to the small volume while the files stay on the normal one. The file
        // moves therefore succeed, the update fails, and the files have to be moved back.
        library.db.close();
        ASSERT_TRUE (library.db.open (volume.folder.getChildFile ("library.db"))) << library.db.getOpenError();
        // Added before the volume is filled, as the new row itself needs space.
        const auto id = library.add ("a.mid");
        volume.fill();
        const auto result = Runner::run ({ library.item ("a.mid", "b.mid") }, library.db, library.journals, stop, {});
        EXPECT_EQ (result.error, "database batch update failed (database or disk is full)");
        EXPECT_EQ (library.disk(), (std::map<juce::String, juce::String> { { "a.mid", "bytes of a.mid" } }));
        EXPECT_EQ (library.storedName (id), "a.mid");
    }
    {
        SCOPED_TRACE ("the files' folder is read-only");
        RenameLibrary library ("read-only-folder");
        const auto id = library.add ("a.mid");
        // Bound after add, which could not write into a read-only folder. Journal and library lie
        // outside it, so the first move is what fails.
        const quillo::test::ReadOnlyBind readOnly (library.folder);
        ASSERT_TRUE (readOnly.mounted());
        const auto result = Runner::run ({ library.item ("a.mid", "b.mid") }, library.db, library.journals, stop, {});
        EXPECT_EQ (result.error, "temporary file move failed (read-only volume)");
        EXPECT_EQ (library.disk(), (std::map<juce::String, juce::String> { { "a.mid", "bytes of a.mid" } }));
        EXPECT_EQ (library.storedName (id), "a.mid");
    }
}

TEST (BatchRenameRunnerTest, FailuresOnAFullOrReadOnlyVolumeNameTheirCause)
{
    // Starts the child test above by its full name, so renaming that test means changing this text
    // too. No value means the mounts could not be set up, which skips the test; a value of false
    // is a real failure.
    const auto passed = quillo::test::runWithOwnMounts ("BatchRenameRunnerChild.FailuresOnAFullOrReadOnlyVolumeNameTheirCause");
    if (! passed)
        GTEST_SKIP() << "needs root with the right to mount";
    EXPECT_TRUE (*passed);
}
