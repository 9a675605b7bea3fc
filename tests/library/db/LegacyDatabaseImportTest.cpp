/*
 * Runs the import of an older library on real files and checks its status and message, what the
 * target then holds, and which files are left beside it. A status of 0 means imported, 1
 * cancelled, 2 refused or failed and 3 too little disk space. Tests that need a failure at a
 * chosen point hand in a file layer with one function replaced, or a progress callback that sets
 * the cancel flag. Child processes hold the lock or a connection where this process alone could
 * not show the effect.
 */
#include "library/db/LegacyDatabaseImport.h"

#include "library/db/LegacyLibraryImport.h"
#include "library/db/LibraryConnectionRegistry.h"
#include "tests/app/AppTestSupport.h"
#include "tests/library/LibraryTestSupport.h"
#include "tests/ui/toolkit/UiLanguageScope.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>
#include <mutex>

using quillo::test::addFile;
using quillo::test::addFolder;
using quillo::test::freshFolder;
using quillo::test::freshLibraryFile;
using quillo::test::LibraryChild;
using quillo::test::RawSqlite;
using quillo::test::readBytes;
using quillo::test::ScopedLogCapture;
using quillo::test::writeBytes;
using Result = LibraryBrowse::DbImportResult;

namespace
{
// An earlier generation's library: rows of its own and the older full-text table shape.
juce::File makeLegacySource (const juce::String& name, int files = 3)
{
    // The suffix keeps the source apart from the target that a test makes under the same name.
    const auto file = freshFolder (name + "-legacy").getChildFile ("Quillo_Library.db");
    {
        // The block closes this connection before the raw one changes the schema.
        QuilloDatabase db;
        EXPECT_TRUE (db.open (file));
        const auto folder = addFolder (db, "/Legacy/Loops");
        for (int i = 0; i < files; ++i)
            addFile (db, folder, "/Legacy/Loops/Groove " + juce::String (i) + ".mid", "House", "Bass");
    }
    RawSqlite raw (file);
    // The older table lacks the instruments_data column. An fts5 table over an outside content
    // table also starts with an empty index, so the three rows cannot be found by a search until
    // something rebuilds it. The import tests rely on both to see that the upgrade ran.
    EXPECT_TRUE (raw.exec ("DROP TRIGGER midi_files_ai; DROP TRIGGER midi_files_ad; DROP TRIGGER midi_files_au;"
                           " DROP TABLE midi_files_fts;"
                           " CREATE VIRTUAL TABLE midi_files_fts USING fts5(file_name, description, content=midi_files, content_rowid=id)"));
    return file;
}

// A current library holding one folder of its own.
juce::File makeCurrentTarget (const juce::String& name)
{
    // The connection closes on return. One left open would make the import keep its backup and
    // change the expected message.
    const auto target = freshLibraryFile (name);
    QuilloDatabase db;
    EXPECT_TRUE (db.open (target));
    addFolder (db, "/Current");
    return target;
}

// For tests that replace the file layer or watch the progress; the others go through
// LegacyLibraryImport. The cancel flag is taken by reference, so a progress callback can set it
// while the import runs.
Result runImport (const juce::File& source, const juce::File& target, std::atomic<bool>& cancel,
                  LegacyImportFiles::FileLayer files = LegacyImportFiles::systemFileLayer(),
                  const LegacyDatabaseImport::Progress& progress = {})
{
    return LegacyDatabaseImport (source, target, progress, cancel, std::move (files)).run();
}

// Tells which library stands at a path: "/Current" for the one made here, "/Legacy/Loops" for an
// imported one. The order by id shows the folders as they were added.
juce::String folderPaths (const juce::File& library)
{
    RawSqlite raw (library);
    return raw.queryColumn ("SELECT folder_path FROM watched_folders ORDER BY id").joinIntoString (",");
}

// Every file beside the target other than the target itself.
juce::StringArray leftovers (const juce::File& target)
{
    juce::StringArray names;
    for (const auto& file : target.getParentDirectory().findChildFiles (juce::File::findFiles, false))
        if (file != target)
            names.add (file.getFileName());
    // The directory search promises no order, so the names are sorted before they are compared.
    names.sort (false);
    return names;
}

// Together with a check that the move goes to the target, this picks out the one move that puts
// the copy in place, and leaves the moves of the old library and its backup alone.
bool isImportTemporary (const juce::File& file)
{
    return file.getFileName().startsWith ("Quillo_Library.import");
}
} // namespace

// Child side: keeps a connection to QUILLO_TEST_DB open and, when asked, tells whether
// the file it opened is still the one at that path.
TEST (LibraryChildProcess, HoldLibraryConnection)
{
    // In a normal run of the test program the role is not set and this test is skipped.
    if (quillo::test::childRole() != "hold-connection")
        GTEST_SKIP() << "runs only as the child of a cross-process test";
    QuilloDatabase db;
    quillo::test::tellParent (db.open (juce::File (std::getenv ("QUILLO_TEST_DB"))) ? "open" : "not-open");
    std::string line;
    // Waiting for input is what keeps the connection open. When the input ends, the loop ends and
    // db closes. The answer is sent as a number, and 1 is what the parent expects once the file at
    // the path has been replaced.
    while (std::getline (std::cin, line))
        if (line == "check")
            quillo::test::tellParent ("same=" + std::to_string (db.stillSameFile()));
}

TEST (LegacyDatabaseImport, RefusesAMissingEmptyOrFolderSource)
{
    const auto folder = freshFolder ("import-bad-sources");
    writeBytes (folder.getChildFile ("empty.db"), "");
    folder.getChildFile ("folder.db").createDirectory();
    // Neither "target" nor "db" exists yet, so a refusal that came only after creating the folder
    // would be seen below.
    const auto target = folder.getChildFile ("target").getChildFile ("db").getChildFile ("Quillo_Library.db");
    for (const auto* name : { "missing.db", "empty.db", "folder.db" })
    {
        std::atomic<bool> cancel { false };
        const auto result = LegacyLibraryImport::importLegacyDatabaseSafe (folder.getChildFile (name), target, {}, cancel);
        EXPECT_EQ (result.status, 2) << name;
        EXPECT_EQ (result.message, "legacy source is missing or empty") << name;
    }
    EXPECT_FALSE (target.getParentDirectory().exists()) << "nothing is created";
}

TEST (LegacyDatabaseImport, ImportsIntoAnEmptyPlaceAndUpgrades)
{
    const auto source = makeLegacySource ("import-fresh");
    const auto target = freshLibraryFile ("import-fresh");
    // The folder has to exist first, because the stale files are put into it before any library is
    // there.
    target.getParentDirectory().createDirectory();
    writeBytes (target.getSiblingFile ("Quillo_Library.import-.db"), "stale copy");
    writeBytes (target.getSiblingFile ("Quillo_Library.import-.db-wal"), "stale log");
    // SQLite looks for a log under the database's own name, so this one would lie beside the new
    // library as if it were its log. It is not one of the two temporaries counted as swept, but it
    // has to be gone as well.
    writeBytes (target.getSiblingFile ("Quillo_Library.db-wal"), "a log without its library");

    ScopedLogCapture log;
    std::vector<int> phases;
    std::atomic<bool> cancel { false };
    // Progress can be reported many times within a phase, so only a change of phase is noted. The
    // list then shows the order and that no phase comes back.
    const auto result = runImport (source, target, cancel, LegacyImportFiles::systemFileLayer(),
                                   [&] (LibraryBrowse::DbImportProgress p) { if (phases.empty() || phases.back() != p.phase) phases.push_back (p.phase); });
    EXPECT_EQ (result.status, 0) << result.message;
    EXPECT_EQ (result.message, "imported");
    EXPECT_EQ (phases, (std::vector<int> { 0, 1, 2, 3 }));
    EXPECT_TRUE (log.contains ("DB safe import: swept stale temps deleted=2 failed=0"));
    EXPECT_TRUE (log.contains ("DB safe import: start, source=" + source.getFullPathName() + " target=" + target.getFullPathName()
                               + " bytesTotal=" + juce::String (source.getSize())));
    EXPECT_EQ (leftovers (target), juce::StringArray()) << "no copy, backup or stray log is left";

    QuilloDatabase imported;
    ASSERT_TRUE (imported.open (target));
    // The source was made without this column, so finding it shows that the full-text table was
    // made anew.
    EXPECT_TRUE (imported.hasColumn ("midi_files_fts", "instruments_data"));
    // The files are named "Groove 0.mid" to "Groove 2.mid", and fts5 ignores case by default.
    // Three hits mean the index was filled again, not just the table created.
    LibraryStatement search (imported.connection(), "SELECT COUNT(*) FROM midi_files_fts WHERE midi_files_fts MATCH 'groove'");
    ASSERT_TRUE (search.stepRow());
    EXPECT_EQ (search.columnInt (0), 3);
    EXPECT_EQ (folderPaths (source), "/Legacy/Loops") << "the source is only read";
}

TEST (LegacyDatabaseImport, ReplacesAnExistingLibraryAndDropsTheBackup)
{
    const auto source = makeLegacySource ("import-replace");
    const auto target = makeCurrentTarget ("import-replace");
    std::atomic<bool> cancel { false };
    const auto result = LegacyLibraryImport::importLegacyDatabaseSafe (source, target, {}, cancel);
    EXPECT_EQ (result.status, 0);
    // The message has no "kept at" part: a backup was made for the swap and deleted afterwards, as
    // the empty list of leftovers confirms.
    EXPECT_EQ (result.message, "imported with backup");
    EXPECT_EQ (folderPaths (target), "/Legacy/Loops");
    EXPECT_EQ (leftovers (target), juce::StringArray());
}

TEST (LegacyDatabaseImport, CorruptSourceLeavesTheTargetUntouched)
{
    const auto folder = freshFolder ("import-corrupt-source");
    const auto source = folder.getChildFile ("Quillo_Library.db");
    // Without a SQLite header the file can still be copied byte for byte, so the fault comes up
    // only when the copy is checked, before the target is touched.
    writeBytes (source, std::string (8192, 'x'));
    const auto target = makeCurrentTarget ("import-corrupt");
    // The whole file is compared byte for byte, which would also show a write that left the rows
    // as they were.
    const auto before = readBytes (target);

    std::atomic<bool> cancel { false };
    const auto result = LegacyLibraryImport::importLegacyDatabaseSafe (source, target, {}, cancel);
    EXPECT_EQ (result.status, 2);
    EXPECT_EQ (result.message, "copied database failed integrity check");
    EXPECT_EQ (readBytes (target), before);
    EXPECT_EQ (leftovers (target), juce::StringArray());
}

TEST (LegacyDatabaseImport, CancelDuringTheCopyLeavesNoCopy)
{
    const auto source = makeLegacySource ("import-cancel");
    const auto target = makeCurrentTarget ("import-cancel");
    const auto before = readBytes (target);
    std::atomic<bool> cancel { false };
    // The flag is set from inside the copy phase, so the import has already begun its temporary
    // file and must remove it itself.
    const auto result = runImport (source, target, cancel, LegacyImportFiles::systemFileLayer(),
                                   [&] (LibraryBrowse::DbImportProgress p) { if (p.phase == 0) cancel = true; });
    EXPECT_EQ (result.status, 1);
    EXPECT_EQ (result.message, "cancelled");
    EXPECT_EQ (readBytes (target), before);
    EXPECT_EQ (leftovers (target), juce::StringArray());
}

TEST (LegacyDatabaseImport, TooLittleDiskSpaceIsItsOwnStatus)
{
    const auto source = makeLegacySource ("import-disk");
    const auto target = makeCurrentTarget ("import-disk");
    auto files = LegacyImportFiles::systemFileLayer();
    // The import asks the file layer for the free space, so the test needs no full disk.
    files.freeBytes = [] (const juce::File&) { return (std::int64_t) 1000; };
    std::atomic<bool> cancel { false };
    const auto result = runImport (source, target, cancel, files);
    EXPECT_EQ (result.status, 3);
    // The need is the size of the source plus a reserve of 268435456 bytes, which is 256 MiB.
    EXPECT_EQ (result.message, "need " + juce::File::descriptionOfSizeInBytes (source.getSize() + 268435456) + ", 1000 bytes free");
    EXPECT_EQ (leftovers (target), juce::StringArray());
}

TEST (LegacyDatabaseImport, LockHeldByAnotherProcessRefusesBeforeAnyWork)
{
    const auto source = makeLegacySource ("import-locked");
    const auto target = makeCurrentTarget ("import-locked");
    const auto before = readBytes (target);
    LibraryChild child;
    ASSERT_TRUE (child.start ("LibraryChildProcess.HoldLibraryLock", "hold-lock", { "QUILLO_TEST_DB=" + target.getFullPathName().toStdString() }));
    // The import may start only once the child reports the lock as held; otherwise it could get
    // the lock first and succeed.
    ASSERT_TRUE (child.waitFor ("held", std::chrono::seconds (60)));

    std::atomic<bool> cancel { false };
    // Built here and not through runImport, which has no way to set the lock timeout. The child
    // holds the lock during the whole run, so the import waits out the full time.
    LegacyDatabaseImport import (source, target, {}, cancel);
    import.setLockTimeout (100);
    const auto result = import.run();
    EXPECT_EQ (result.status, 2);
    EXPECT_EQ (result.message, "library busy - another Quillo tool is using the database, please retry");
    EXPECT_EQ (readBytes (target), before);
    EXPECT_EQ (leftovers (target), juce::StringArray());
    // The child is let go only after the checks, so the lock is held until the import has given
    // up.
    EXPECT_EQ (child.finish(), 0);
}

TEST (LegacyDatabaseImport, AFailedSwapPutsTheLibraryBack)
{
    const auto source = makeLegacySource ("import-swap-fails");
    const auto target = makeCurrentTarget ("import-swap-fails");
    const auto wal = target.getSiblingFile ("Quillo_Library.db-wal");
    // The log belongs to the library, so a rollback has to bring back both files under their old
    // names.
    writeBytes (wal, "the library's own log");
    const auto before = readBytes (target);

    auto files = LegacyImportFiles::systemFileLayer();
    // A copy of the real function, taken before the member is replaced; calling files.move from
    // the new one would call itself without end.
    const auto realMove = files.move;
    // Only the move of the copy into place reports failure, and it moves nothing. All others are
    // real, including those that take the old library away and put it back.
    files.move = [&] (const juce::File& from, const juce::File& to) { return ! (isImportTemporary (from) && to == target) && realMove (from, to); };
    std::atomic<bool> cancel { false };
    const auto result = runImport (source, target, cancel, files);
    EXPECT_EQ (result.status, 2);
    EXPECT_EQ (result.message, "could not swap copied database; rollback succeeded");
    EXPECT_EQ (readBytes (target), before);
    EXPECT_EQ (readBytes (wal), "the library's own log");
    // The log is the one file that was there before; the copy and the backup must be gone.
    EXPECT_EQ (leftovers (target), juce::StringArray { "Quillo_Library.db-wal" });
}

TEST (LegacyDatabaseImport, ANewFileThatFailsItsCheckAfterTheSwapIsRolledBack)
{
    const auto source = makeLegacySource ("import-late-check");
    const auto target = makeCurrentTarget ("import-late-check");
    const auto before = readBytes (target);

    // The copy is damaged on its way into place, after the final gate passed.
    auto files = LegacyImportFiles::systemFileLayer();
    const auto realMove = files.move;
    // The move itself succeeds, unlike in the test before. The import can learn of the damage only
    // by checking the file at its new place, and by then the old library has already been moved
    // away and must be brought back.
    files.move = [&] (const juce::File& from, const juce::File& to)
    {
        if (isImportTemporary (from) && to == target)
            writeBytes (from, std::string (8192, 'x'));
        return realMove (from, to);
    };
    std::atomic<bool> cancel { false };
    const auto result = runImport (source, target, cancel, files);
    EXPECT_EQ (result.status, 2);
    EXPECT_EQ (result.message, "imported database failed its check after the swap; rollback succeeded");
    EXPECT_EQ (readBytes (target), before);
    EXPECT_EQ (leftovers (target), juce::StringArray());
}

TEST (LegacyDatabaseImport, AnOpenWriterConnectionLosesNothing)
{
    const auto source = makeLegacySource ("import-open-writer");
    const auto target = makeCurrentTarget ("import-open-writer");
    // This connection is not registered, so the import has no callback to close it and the old
    // file stays in use during the swap.
    QuilloDatabase writer;
    ASSERT_TRUE (writer.open (target));
    ASSERT_GT (addFolder (writer, "/Before"), 0);

    std::atomic<bool> cancel { false };
    const auto result = LegacyLibraryImport::importLegacyDatabaseSafe (source, target, {}, cancel);
    EXPECT_EQ (result.status, 0);
    // Stops the test on any other message, because the path of the backup is cut out of this one.
    ASSERT_TRUE (result.message.startsWith ("imported with backup kept at ")) << result.message;
    const juce::File backup (result.message.fromFirstOccurrenceOf ("kept at ", false, false));
    EXPECT_EQ (folderPaths (target), "/Legacy/Loops");

    // The writer notices the replaced file; what it still writes lands in the kept backup.
    EXPECT_EQ (writer.stillSameFile(), 1);
    // The open connection follows the file it opened, not the path, so the new row goes to the old
    // library under its backup name.
    ASSERT_GT (addFolder (writer, "/After"), 0);
    writer.close();
    // The folder made at the start, the one added before the import and the one added after it: no
    // write of the old connection is lost or ends up in the new library.
    EXPECT_EQ (folderPaths (backup), "/Current,/Before,/After");
}

TEST (LegacyDatabaseImport, RegisteredConnectionsAreClosedBeforeTheSwap)
{
    const auto source = makeLegacySource ("import-registered");
    const auto target = makeCurrentTarget ("import-registered");
    std::mutex guard;
    QuilloDatabase owned;
    ASSERT_TRUE (owned.open (target));
    int closes = 0;
    // The callback uses guard, owned and closes by reference. They are declared before the
    // registration and so outlive it.
    const LibraryConnectionRegistry::Registration registration (target, [&]
    {
        const std::lock_guard<std::mutex> hold (guard);
        owned.close();
        ++closes;
    });

    std::atomic<bool> cancel { false };
    const auto result = LegacyLibraryImport::importLegacyDatabaseSafe (source, target, {}, cancel);
    EXPECT_EQ (result.message, "imported with backup");
    // The callback runs exactly once in an import, and it has closed the connection before the old
    // file is moved, so the backup is not in use and can be deleted.
    EXPECT_EQ (closes, 1);
    EXPECT_FALSE (owned.isOpen());
    EXPECT_EQ (leftovers (target), juce::StringArray()) << "nothing held the old file, so the backup went";
}

TEST (LegacyDatabaseImport, AConnectionOfAnotherProcessKeepsTheBackup)
{
    const auto source = makeLegacySource ("import-other-process");
    const auto target = makeCurrentTarget ("import-other-process");
    // A callback registered in this process cannot reach a connection in another one, so the old
    // file stays in use and the backup has to be kept.
    LibraryChild child;
    ASSERT_TRUE (child.start ("LibraryChildProcess.HoldLibraryConnection", "hold-connection",
                              { "QUILLO_TEST_DB=" + target.getFullPathName().toStdString() }));
    ASSERT_TRUE (child.waitFor ("open", std::chrono::seconds (60)));

    std::atomic<bool> cancel { false };
    const auto result = LegacyLibraryImport::importLegacyDatabaseSafe (source, target, {}, cancel);
    EXPECT_EQ (result.status, 0);
    EXPECT_TRUE (result.message.startsWith ("imported with backup kept at ")) << result.message;
    // Asked while the child still has the old file open, so the answer compares that file with the
    // new one at the path.
    ASSERT_TRUE (child.send ("check"));
    EXPECT_TRUE (child.waitFor ("same=1", std::chrono::seconds (60))) << "the other process can tell the file was replaced";
    EXPECT_EQ (child.finish(), 0);
}

TEST (LegacyDatabaseImport, ATargetFolderThatCannotBeMadeFails)
{
    const auto source = makeLegacySource ("import-no-folder");
    // A plain file has the name that the target's folder needs, so creating the folder fails.
    const auto blocker = freshFolder ("import-no-folder").getChildFile ("db");
    writeBytes (blocker, "a file where the folder belongs");
    std::atomic<bool> cancel { false };
    const auto result = LegacyLibraryImport::importLegacyDatabaseSafe (source, blocker.getChildFile ("Quillo_Library.db"), {}, cancel);
    EXPECT_EQ (result.status, 2);
    EXPECT_EQ (result.message, "could not create target directory " + blocker.getFullPathName());
}

// A refusal's reason is one whole text: English where it is logged and matched, in the
// shown language where the window shows it, with the folder put in.
TEST (LegacyDatabaseImport, ARefusalsReasonIsShownInTheChosenLanguage)
{
    const quillo::test::UiLanguageScope german ("de", true);
    const auto folder = freshFolder ("import-german");
    const auto blocker = folder.getChildFile ("db");
    writeBytes (blocker, "a file where the folder belongs");
    std::atomic<bool> cancel { false };
    // Both the source and the target's folder are bad here. The source is named, so it is checked
    // first.
    auto result = LegacyLibraryImport::importLegacyDatabaseSafe (folder.getChildFile ("missing.db"), blocker.getChildFile ("Quillo_Library.db"), {}, cancel);
    EXPECT_EQ (result.message, "legacy source is missing or empty");
    EXPECT_EQ (result.shown, "die alte Bibliothek fehlt oder ist leer");

    // With a source that exists, the same target now gets as far as creating the folder.
    result = LegacyLibraryImport::importLegacyDatabaseSafe (makeLegacySource ("import-german"), blocker.getChildFile ("Quillo_Library.db"), {}, cancel);
    EXPECT_EQ (result.message, "could not create target directory " + blocker.getFullPathName());
    // The folder stands in the middle of the German sentence, while the English text ends with it,
    // so the path cannot simply be added at the end. The bytes C3 9F are the UTF-8 form of a
    // letter outside ASCII and need fromUTF8.
    EXPECT_EQ (result.shown, juce::String::fromUTF8 ("der Zielordner ") + blocker.getFullPathName() + juce::String::fromUTF8 (" lie\xc3\x9f sich nicht anlegen"));
}

TEST (LegacyDatabaseImport, CompactionWithoutRoomIsSkipped)
{
    const auto source = makeLegacySource ("import-no-vacuum-room");
    const auto target = freshLibraryFile ("import-no-vacuum-room");
    // Room for the copy and its reserve, not for twice the copy.
    auto files = LegacyImportFiles::systemFileLayer();
    // One byte more than the copy's need of the source size plus 256 MiB, so that check just
    // passes. The same figure is given for each call and does not shrink as the copy is written.
    // The size is read once, when the function is made.
    files.freeBytes = [size = source.getSize()] (const juce::File&) { return size + (std::int64_t) 268435456 + 1; };
    ScopedLogCapture log;
    std::atomic<bool> cancel { false };
    // Leaving out the compaction is no failure: the message is the same as for a full import.
    EXPECT_EQ (runImport (source, target, cancel, files).message, "imported");
    EXPECT_TRUE (log.contains ("DB safe import: optimize() skipped -- insufficient free disk for VACUUM"));
    // Only the start of the line is compared, since the byte counts after it depend on the size of
    // the library.
    EXPECT_EQ (log.countStartingWith ("DB safe import: VACUUM disk preflight insufficient, need="), 1);
}
