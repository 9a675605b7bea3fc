// The tools' failure texts on a library or folder that refuses them keep their start and
// end with why: a damaged library, a full volume, a read-only data folder, a library file
// this user may not read or may not write. Full and read-only volumes are real ones,
// mounted in a child's own mount namespace; the unreadable and unwritable files are
// root's, met by an unprivileged child.
#include "app/paths/PathProvider.h"
#include "app/platform/FileSystem.h"
#include "mcp/server/McpErrors.h"
#include "mcp/tools/ToolDispatcher.h"
#include "tests/app/AppTestSupport.h"
#include "tests/library/LibraryTestSupport.h"
#include "tests/library/scan/ScanWriterTestSupport.h"
#include "tests/support/ChildTestProcess.h"

#include <gtest/gtest.h>

#include <unistd.h>

using namespace quillo::test;

namespace
{
struct ToolCase
{
    const char* tool;
    juce::String arguments; // JSON
    juce::String expected;  // the error text
};

// The error text of a tool's answer: an error object's "error", or a ToolError's message.
juce::String errorOf (const ToolCase& call)
{
    try
    {
        const auto answer = quillo::mcp::dispatchTool (call.tool, juce::JSON::parse (call.arguments));
        return answer["error"].isString() ? answer["error"].toString() : "no error: " + juce::JSON::toString (answer, true);
    }
    catch (const quillo::mcp::ToolError& error)
    {
        return error.message;
    }
}

void expectErrors (const std::vector<ToolCase>& cases)
{
    for (const auto& call : cases)
        EXPECT_EQ (errorOf (call), call.expected) << call.tool;
}

juce::String quoted (const juce::String& text)
{
    return juce::JSON::toString (text);
}

// A library with one watched folder and its one file.
void makeLibrary (const juce::File& libraryFile, const juce::File& music)
{
    writeScanMidi (music.getChildFile ("a.mid"));
    QuilloDatabase db;
    ASSERT_TRUE (db.open (libraryFile)) << db.getOpenError();
    addFile (db, addFolder (db, music.getFullPathName()), music.getChildFile ("a.mid").getFullPathName());
}

// The reading tools' calls, each expected to fail with `start` and then `cause`: the
// read-only open's error as the definitions tools give it, in parentheses as the library
// folder and rename tools give it.
std::vector<ToolCase> readingCases (const juce::File& music, const juce::String& openError)
{
    const auto paths = "{\"paths\": [" + quoted (music.getChildFile ("a.mid").getFullPathName()) + "]}";
    const auto cannotOpen = "cannot open library database (read-only): " + openError;
    const auto cannotRead = "cannot read library (" + openError + ")";
    return { { "collection_list", R"({"with_counts": true})", cannotOpen },
             { "genre_edit", R"({"changes": [{"operation": "create", "name": "Zzz", "keywords": ["zzz"]}]})", cannotOpen },
             { "library_folders", "{}", cannotRead },
             { "rename_preview", paths, cannotRead } };
}

// The writing tools' calls that open the library, each expected to fail with "cannot open
// library DB: <path> (<why>)".
std::vector<ToolCase> editCases (const juce::File& libraryFile, const juce::File& music, const juce::String& openError)
{
    const auto paths = "[" + quoted (music.getChildFile ("a.mid").getFullPathName()) + "]";
    const auto cannotOpen = "cannot open library DB: " + libraryFile.getFullPathName() + " (" + openError + ")";
    return { { "library_rate", "{\"paths\": " + paths + ", \"rating\": 3}", cannotOpen },
             { "library_genre", "{\"paths\": " + paths + ", \"operation\": \"clear\"}", cannotOpen } };
}

ToolCase exportCase (const juce::String& expected)
{
    return { "library_export", "{\"out_dir\": " + quoted (freshFolder ("export-out").getFullPathName()) + ", \"name_contains\": \"a\"}",
             expected };
}

// A fresh folder in /tmp, which the unprivileged user can reach; removed with this object.
struct SharedTemporaryFolder
{
    SharedTemporaryFolder() { folder.createDirectory(); }
    ~SharedTemporaryFolder() { folder.deleteRecursively(); }

    const juce::File folder = juce::File ("/tmp").getChildFile ("quillo-tool-causes-" + juce::Uuid().toString());
};

ToolCase drumMapCase (const juce::File& folder)
{
    return { "drummap_write", R"({"name": "kit", "rows": [{"source_note": 36, "target_note": 36}]})",
             "could not write mapping file: " + folder.getChildFile ("kit.csv").getFullPathName() };
}
} // namespace

// Said only "cannot open library DB: <path>", "database not open" or "cannot read library".
TEST (ToolFailureCauses, ADamagedLibrarySaysWhatIsWrongWithIt)
{
    const auto libraryFile = freshLibraryFile ("damaged");
    const auto music = freshFolder ("damaged-music");
    writeScanMidi (music.getChildFile ("a.mid"));
    ASSERT_TRUE (libraryFile.getParentDirectory().createDirectory());
    ASSERT_TRUE (libraryFile.replaceWithText (juce::String::repeatedString ("not a library ", 400)));
    const ScopedEnv library ("QUILLO_MCP_DB", libraryFile.getFullPathName().toStdString());

    expectErrors (editCases (libraryFile, music, "configure connection failed: file is not a database"));
    expectErrors (readingCases (music, "read-only pragma failed (PRAGMA cache_size=-64000): file is not a database"));
}

// Child side, in a mount namespace of its own: the library and the drum maps on a full volume.
TEST (ToolFailureCausesChild, ToolsOnAFullVolume)
{
    SmallVolume volume ("tools-full", 1024);
    if (! volume.mounted())
        GTEST_SKIP() << "runs only as the child of a test that may mount";
    const auto libraryFile = volume.folder.getChildFile ("library.db");
    const auto drumMaps = volume.folder.getChildFile ("drum_mappings");
    const auto music = freshFolder ("full-music");
    makeLibrary (libraryFile, music);
    ASSERT_TRUE (drumMaps.createDirectory());
    volume.fill();
    const ScopedEnv library ("QUILLO_MCP_DB", libraryFile.getFullPathName().toStdString());
    const ScopedEnv mappings ("QUILLO_MCP_DRUMMAP_DIR", drumMaps.getFullPathName().toStdString());

    expectErrors (editCases (libraryFile, music, "configure connection failed: disk I/O error (disk full)"));
    auto drumMap = drumMapCase (drumMaps);
    drumMap.expected << " (disk full)";
    expectErrors ({ exportCase ("query failed: disk I/O error (disk full)"), drumMap });
}

// Said only "query failed: disk I/O error", "cannot open library DB: <path>" and "could not
// write mapping file: <path>".
TEST (ToolFailureCauses, AFullVolumeIsNamed)
{
    const auto passed = runWithOwnMounts ("ToolFailureCausesChild.ToolsOnAFullVolume");
    if (! passed)
        GTEST_SKIP() << "needs root with the right to mount a small volume";
    EXPECT_TRUE (*passed);
}

// Child side, in a mount namespace of its own: the whole data folder on a read-only mount,
// the library and the drum maps in it.
TEST (ToolFailureCausesChild, ToolsOnAReadOnlyDataFolder)
{
    const auto dataFolder = PathProvider::defaultDataFolder();
    const auto libraryFile = PathProvider::forUser().getDatabaseFile();
    const auto drumMaps = dataFolder.getChildFile ("drum_mappings");
    const ScopedEnv defaultLibrary ("QUILLO_MCP_DB", std::nullopt);
    const ScopedEnv mappings ("QUILLO_MCP_DRUMMAP_DIR", drumMaps.getFullPathName().toStdString());
    const auto music = freshFolder ("read-only-music");
    makeLibrary (libraryFile, music);
    ASSERT_TRUE (drumMaps.createDirectory());
    const ReadOnlyBind readOnly (dataFolder);
    if (! readOnly.mounted())
        GTEST_SKIP() << "runs only as the child of a test that may mount";

    const juce::String cannotMakeSharedMemory ("unable to open database file (its folder cannot be written: read-only volume)");
    expectErrors (readingCases (music, libraryFile.getFullPathName() + ": " + cannotMakeSharedMemory));
    auto drumMap = drumMapCase (drumMaps);
    drumMap.expected << " (read-only volume)";
    expectErrors ({ exportCase ("query failed: " + cannotMakeSharedMemory), drumMap });
}

// Said only "query failed: unable to open database file", "database not open", "cannot
// read library" and "could not write mapping file: <path>".
TEST (ToolFailureCauses, AReadOnlyDataFolderIsNamed)
{
    const auto passed = runWithOwnMounts ("ToolFailureCausesChild.ToolsOnAReadOnlyDataFolder");
    if (! passed)
        GTEST_SKIP() << "needs root with the right to mount";
    EXPECT_TRUE (*passed);
}

// Child side, in a mount namespace of its own: a full volume on which no library was
// ever set up, only the empty file SQLite creates when the first open begins.
TEST (ToolFailureCausesChild, ToolsOnAFreshFullVolume)
{
    SmallVolume volume ("tools-fresh-full", 1024);
    if (! volume.mounted())
        GTEST_SKIP() << "runs only as the child of a test that may mount";
    const auto libraryFile = volume.folder.getChildFile ("library.db");
    ASSERT_TRUE (libraryFile.create());
    volume.fill();
    const ScopedEnv library ("QUILLO_MCP_DB", libraryFile.getFullPathName().toStdString());

    const juce::String neverSetUp ("missing table watched_folders (the library file is empty and cannot be set up: disk full)");
    expectErrors ({ { "library_folders", "{}", "cannot read library (" + neverSetUp + ")" },
                    { "library_stats", "{}", "cannot open library database (read-only): " + neverSetUp } });
}

// Said only "missing table watched_folders", as if the library were damaged.
TEST (ToolFailureCauses, AFreshFullVolumeSaysWhyTheLibraryHasNoTables)
{
    const auto passed = runWithOwnMounts ("ToolFailureCausesChild.ToolsOnAFreshFullVolume");
    if (! passed)
        GTEST_SKIP() << "needs root with the right to mount a small volume";
    EXPECT_TRUE (*passed);
}

// Child side, in a mount namespace of its own: a read-only data folder in which the
// drum maps' folder and the export's folder do not exist yet, and the library, which
// the write open can then only read.
TEST (ToolFailureCausesChild, WritesIntoAFreshReadOnlyDataFolder)
{
    const auto dataFolder = PathProvider::defaultDataFolder();
    const auto libraryFile = PathProvider::forUser().getDatabaseFile();
    const auto drumMaps = dataFolder.getChildFile ("fresh_drum_mappings");
    const ScopedEnv defaultLibrary ("QUILLO_MCP_DB", std::nullopt);
    const ScopedEnv mappings ("QUILLO_MCP_DRUMMAP_DIR", drumMaps.getFullPathName().toStdString());
    const auto music = freshFolder ("fresh-read-only-music");
    makeLibrary (libraryFile, music);
    const ReadOnlyBind readOnly (dataFolder);
    if (! readOnly.mounted())
        GTEST_SKIP() << "runs only as the child of a test that may mount";

    const auto outDir = [] (const juce::File& folder) {
        return "{\"out_dir\": " + quoted (folder.getFullPathName()) + ", \"name_contains\": \"a\"}";
    };
    const auto newFolder = dataFolder.getChildFile ("exports");
    expectErrors ({ { "drummap_write", R"({"name": "kit", "rows": [{"source_note": 36, "target_note": 36}]})",
                      "could not write mapping file: " + drumMaps.getChildFile ("kit.csv").getFullPathName() + " (read-only volume)" },
                    { "library_export", outDir (newFolder), "could not create out_dir: " + newFolder.getFullPathName() + " (read-only volume)" },
                    { "library_export", outDir (dataFolder), "out_dir not writable: " + dataFolder.getFullPathName() + " (read-only volume)" } });
    // The library opens for reading only there; whatever step refuses the write says why.
    for (const auto& call : editCases (libraryFile, music, {}))
    {
        const auto error = errorOf (call);
        EXPECT_TRUE (error.contains ("read-only volume")) << call.tool << ": " << error;
    }
}

// Said only "could not write mapping file: <path>", "could not create out_dir: <path>",
// "out_dir not writable: <path>" and "attempt to write a readonly database".
TEST (ToolFailureCauses, WritesIntoAFreshReadOnlyDataFolderSayWhy)
{
    const auto passed = runWithOwnMounts ("ToolFailureCausesChild.WritesIntoAFreshReadOnlyDataFolder");
    if (! passed)
        GTEST_SKIP() << "needs root with the right to mount";
    EXPECT_TRUE (*passed);
}

// Child side, as an unprivileged user: root's library, which this user may not read.
TEST (ToolFailureCausesChild, AnUnreadableLibrary)
{
    const auto path = ChildTestProcess::variable ("QUILLO_TEST_UNREADABLE_LIBRARY");
    if (path.empty())
        GTEST_SKIP() << "runs only as the child of a test";
    ASSERT_NE (::geteuid(), 0u);
    const juce::File libraryFile (path);
    const auto music = juce::File (ChildTestProcess::variable ("QUILLO_TEST_MUSIC"));
    const ScopedEnv library ("QUILLO_MCP_DB", path);

    expectErrors (editCases (libraryFile, music, "sqlite open failed: unable to open database file (permission denied)"));
    const auto readOnlyOpen = "sqlite open (read-only) failed: " + libraryFile.getFullPathName()
                              + ": unable to open database file (permission denied)";
    expectErrors (readingCases (music, readOnlyOpen));
    expectErrors ({ { "library_stats", "{}", "cannot open library database (read-only): " + readOnlyOpen },
                    exportCase ("cannot open library database (" + libraryFile.getFullPathName()
                                + "): unable to open database file (permission denied)") });
}

// The reads said neither the library's path nor "permission denied".
TEST (ToolFailureCauses, AnUnreadableLibraryIsNamedWithItsPath)
{
    if (! canRunAsUnprivilegedUser())
        GTEST_SKIP() << "needs root to switch to an unprivileged user";
    const auto made = freshLibraryFile ("unreadable");
    const SharedTemporaryFolder shared;
    const auto music = shared.folder.getChildFile ("music");
    makeLibrary (made, music);
    ASSERT_TRUE (quillo::platform::setPermissions (shared.folder, 0755));
    ASSERT_TRUE (quillo::platform::setPermissions (music, 0755));
    const UnreadableFile locked ("Quillo_Library.db", readBytes (made));
    EXPECT_TRUE (runAsUnprivilegedUser ("ToolFailureCausesChild.AnUnreadableLibrary",
                                        { locked.environmentEntry ("QUILLO_TEST_UNREADABLE_LIBRARY"),
                                          "QUILLO_TEST_MUSIC=" + music.getFullPathName().toStdString() }));
}

// Child side, as an unprivileged user: root's library, which this user may read but not write.
TEST (ToolFailureCausesChild, AnUnwritableLibrary)
{
    const auto path = ChildTestProcess::variable ("QUILLO_TEST_UNWRITABLE_LIBRARY");
    if (path.empty())
        GTEST_SKIP() << "runs only as the child of a test";
    ASSERT_NE (::geteuid(), 0u);
    const auto music = ChildTestProcess::variable ("QUILLO_TEST_MUSIC");
    const ScopedEnv library ("QUILLO_MCP_DB", path);
    // The three new files, and a.mid, whose row the scan finds out of date.
    expectErrors ({ { "library_scan", "{\"folder\": " + quoted (juce::String (music)) + "}",
                      "4 files were not written to the library (the library file cannot be written: permission denied)" } });
}

// Said "60 files were not written to the library, please retry", though a retry cannot help.
TEST (ToolFailureCauses, AScanIntoAnUnwritableLibrarySaysWhyItWroteNothing)
{
    if (! canRunAsUnprivilegedUser())
        GTEST_SKIP() << "needs root to switch to an unprivileged user";
    // The folder the user may write (the library's log files are made beside it), the library not.
    const SharedTemporaryFolder shared;
    const auto& folder = shared.folder;
    const auto libraryFile = folder.getChildFile ("Quillo_Library.db");
    const auto music = folder.getChildFile ("music");
    makeLibrary (libraryFile, music);
    for (const auto* name : { "b.mid", "c.mid", "d.mid" })
        writeScanMidi (music.getChildFile (name));
    ASSERT_TRUE (quillo::platform::setPermissions (folder, 0777));
    ASSERT_TRUE (quillo::platform::setPermissions (music, 0755));
    ASSERT_TRUE (quillo::platform::setPermissions (libraryFile, 0644));
    EXPECT_TRUE (runAsUnprivilegedUser ("ToolFailureCausesChild.AnUnwritableLibrary",
                                        { "QUILLO_TEST_UNWRITABLE_LIBRARY=" + libraryFile.getFullPathName().toStdString(),
                                          "QUILLO_TEST_MUSIC=" + music.getFullPathName().toStdString() }));
    EXPECT_EQ (RawSqlite (libraryFile).queryInt ("SELECT COUNT(*) FROM midi_files"), 1);
}
