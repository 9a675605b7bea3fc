// The rename inputs of library files: facts from the rows and names, the state on
// disk, and one listing per folder.
#include "library/rename/RenameInputs.h"

#include "app/platform/FileSystem.h"
#include "tests/app/AppTestSupport.h"
#include "tests/library/LibraryTestSupport.h"
#include "tests/support/ChildTestProcess.h"
#include "tests/support/MidiFileBuilder.h"
#include "tests/support/TestHome.h"

#include <gtest/gtest.h>

#include <unistd.h>

// One call asks for three ids: a file with a row and bytes, a row whose file was never written,
// and an id that was never added. other.mid is the reverse case, on disk but without a row, so it
// can turn up only in the folder listing.
TEST (RenameInputsTest, FactsComeFromTheRowAndTheNameAndFoldersAreListedOnce)
{
    QuilloDatabase db;
    ASSERT_TRUE (db.open (quillo::test::freshLibraryFile ("rename-inputs")));
    const auto folder = quillo::test::TestHome::folder().getChildFile ("Lib");
    // The name says 124 while the row is later set to 120, so a mix-up of the two tempo facts
    // would show.
    const auto kept = quillo::test::MidiFileBuilder().notes (0, { { 60, 0, 240, 100 } }).writeTo (folder.getChildFile ("Groove 124bpm.mid"));
    quillo::test::MidiFileBuilder().notes (0, { { 60, 0, 240, 100 } }).writeTo (folder.getChildFile ("other.mid"));
    const auto gone = folder.getChildFile ("gone.mid");
    const auto a = quillo::test::addFile (db, 0, kept.getFullPathName(), "House;Techno");
    const auto b = quillo::test::addFile (db, 0, gone.getFullPathName());
    // A duration of 3.5 tells rounding from cutting off: truncation would give 3 bars, the check
    // below wants 4.
    ASSERT_TRUE (db.execute (("UPDATE midi_files SET tempo = 120, duration = 3.5, key = 'A min', key_unsure = 1 WHERE id = "
                              + juce::String (a)).toRawUTF8()));

    const auto inputs = loadRenameInputs (db, { { a, kept.getFullPathName() }, { b, gone.getFullPathName() },
                                                { 999, folder.getChildFile ("unknown.mid").getFullPathName() } });
    EXPECT_FALSE (inputs.loaded) << "only the caller that opened the connection says it loaded";
    // An ASSERT, since the lines below index entries 0 to 2 and must not run on a shorter list.
    ASSERT_EQ (inputs.inputs.size(), 3u);

    const auto& first = inputs.inputs[0];
    EXPECT_EQ (first.id, a);
    EXPECT_EQ (first.facts.oldName, "Groove 124bpm");
    EXPECT_EQ (first.facts.extension, ".mid");
    EXPECT_EQ (first.facts.tempo, 120);
    EXPECT_EQ (first.facts.tempoFromName, 124);
    EXPECT_EQ (first.facts.bars, 4) << "3.5 bars round away from zero";
    EXPECT_EQ (first.facts.key, "A min");
    EXPECT_TRUE (first.facts.keyUnsure);
    EXPECT_EQ (first.facts.genre, "House;Techno");
    EXPECT_EQ (first.facts.folder, "Lib");
    EXPECT_FALSE (first.fileMissing);
    EXPECT_TRUE (first.included);

    EXPECT_TRUE (inputs.inputs[1].fileMissing) << "deleted since the scan";
    // An id without a row still gets its entry in request order: the name comes from the path, the
    // type stays empty and the tempo 0.
    const auto& unknown = inputs.inputs[2];
    EXPECT_EQ (unknown.facts.oldName, "unknown");
    EXPECT_TRUE (unknown.facts.type.isEmpty());
    EXPECT_EQ (unknown.facts.tempo, 0);

    // All three paths share one parent, so the map holds one key, the folder's full path. The
    // names are sorted before the comparison because a directory listing has no fixed order.
    ASSERT_EQ (inputs.folderNames.size(), 1u);
    auto names = inputs.folderNames.at (folder.getFullPathName());
    names.sort (false);
    EXPECT_EQ (names, juce::StringArray ("Groove 124bpm.mid", "other.mid"));
}

// Child side: as an unprivileged user, the inputs of a file in a folder it cannot write
// and of one in its own home.
TEST (RenameInputsChild, ReadOnlyFolderAsUnprivilegedUser)
{
    const auto path = quillo::test::ChildTestProcess::variable ("QUILLO_TEST_READONLY_FILE");
    if (path.empty())
        GTEST_SKIP() << "runs only as the child of a test";
    // Root passes the write check on nearly any folder, so running this as uid 0 would prove
    // nothing.
    ASSERT_NE (::geteuid(), 0u);
    QuilloDatabase db;
    ASSERT_TRUE (db.open (quillo::test::freshLibraryFile ("rename-inputs-child")));
    const auto own = quillo::test::TestHome::folder().getChildFile ("own.mid");
    ASSERT_TRUE (own.replaceWithText ("x"));
    // No rows are added for ids 1 and 2, so the flags checked here must come from the paths alone.
    const auto inputs = loadRenameInputs (db, { { 1, juce::String (path) }, { 2, own.getFullPathName() } });
    ASSERT_EQ (inputs.inputs.size(), 2u);
    EXPECT_TRUE (inputs.inputs[0].folderReadOnly);
    EXPECT_FALSE (inputs.inputs[0].fileMissing);
    EXPECT_FALSE (inputs.inputs[1].folderReadOnly);
}

TEST (RenameInputsTest, AFolderTheProcessCannotWriteMarksItsFilesReadOnly)
{
    if (::geteuid() != 0 || ! juce::File ("/usr/bin/setpriv").existsAsFile())
        GTEST_SKIP() << "needs root to switch to an unprivileged user";
    // In /tmp so the other user can reach it; owned by root, mode 0755.
    const auto folder = juce::File ("/tmp").getChildFile ("quillo-readonly-" + juce::Uuid().toString());
    ASSERT_TRUE (folder.createDirectory());
    // Set explicitly because the umask may have narrowed the new folder's mode. Others need read
    // and search permission to find locked.mid, or the child would see it as missing instead of
    // read-only.
    ASSERT_TRUE (quillo::platform::setPermissions (folder, 0755));
    const auto file = folder.getChildFile ("locked.mid");
    ASSERT_TRUE (file.replaceWithText ("x"));

    // The real checks run in the child, and the parent sees only whether it succeeded. EXPECT
    // rather than ASSERT lets the folder be deleted after a failure too.
    EXPECT_TRUE (quillo::test::runAsUnprivilegedUser ("RenameInputsChild.ReadOnlyFolderAsUnprivilegedUser",
                                                      { "QUILLO_TEST_READONLY_FILE=" + file.getFullPathName().toStdString() }));
    folder.deleteRecursively();
}
