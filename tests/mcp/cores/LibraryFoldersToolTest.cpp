/*
 * Fills a library database with watched folders and file rows, then queries it through
 * toolLibraryFolders, which gets the database file's path rather than the fixture's open
 * connection. Without a name the tool lists the watched folders; with one it searches folder
 * names, and the tests pin down matching, ranking, de-duplication and early stopping. The last two
 * tests cover withTotalMatches, which works out a result total from the page in hand where it can
 * and asks the database otherwise.
 */
#include "mcp/cores/LibraryFoldersTool.h"
#include "mcp/cores/LibraryQueryTotal.h"

#include "tests/library/LibraryTestSupport.h"

#include <gtest/gtest.h>

using namespace quillo::test;
using quillo::mcp::toolLibraryFolders;

namespace
{
class LibraryFoldersLibrary : public ::testing::Test
{
protected:
    void SetUp() override
    {
        libraryFile = freshLibraryFile ("folders");
        // A fatal failure here makes the framework skip the test body, so no test runs on a
        // database that did not open.
        ASSERT_TRUE (db.open (libraryFile)) << db.getOpenError();
        base = libraryFile.getParentDirectory().getFullPathName() + "/music";
    }

    std::int64_t folder (const juce::String& relative, const juce::String& name = {})
    {
        return addFolder (db, base + relative, name);
    }

    // The owning folder and the path are given separately, so a file can belong to an inner
    // watched folder while also lying below an outer one. Files are numbered from f0 on each call,
    // so a second call for the same path would repeat names.
    void files (std::int64_t folderId, const juce::String& relative, int count = 1)
    {
        for (int i = 0; i < count; ++i)
            addFile (db, folderId, base + relative + "/f" + juce::String (i) + ".mid");
    }

    // Takes a var rather than a string so that a test can pass a value of the wrong type. The var
    // made from the new object takes over its ownership.
    juce::var find (const juce::var& name)
    {
        auto* arguments = new juce::DynamicObject();
        arguments->setProperty ("name", name);
        return toolLibraryFolders (libraryFile, juce::var (arguments));
    }

    // Cuts off the temporary base so that expectations stay short. The result must hold a matches
    // array, so this is for searches that were answered, not for errors.
    juce::StringArray matchPaths (const juce::var& result)
    {
        juce::StringArray paths;
        for (const auto& match : *result["matches"].getArray())
            paths.add (match["path"].toString().fromFirstOccurrenceOf (base, false, false));
        return paths;
    }

    juce::File libraryFile;
    QuilloDatabase db;
    juce::String base;
};
} // namespace

TEST_F (LibraryFoldersLibrary, WithoutANameListsTheWatchedFoldersWithTheirCounts)
{
    const auto loops = folder ("/Loops", "My Loops");
    const auto beats = folder ("/Beats");
    files (loops, "/Loops/a", 3);
    files (beats, "/Beats", 2);

    for (const auto& name : { juce::var(), juce::var ("   ") })
    {
        // The void case passes no arguments at all, while the blank one passes a name made of
        // spaces; both must mean "no name given".
        const auto result = name.isVoid() ? toolLibraryFolders (libraryFile, {}) : find (name);
        EXPECT_EQ (result["status"].toString(), "listed");
        const auto& folders = *result["folders"].getArray();
        ASSERT_EQ (folders.size(), 2);
        EXPECT_EQ (folders[0]["name"].toString(), "My Loops");
        // The three files lie in a sub-folder, yet count towards the watched folder above them.
        EXPECT_EQ ((int) folders[0]["file_count"], 3);
        // Added without a display name, this folder is shown under the last part of its path.
        EXPECT_EQ (folders[1]["name"].toString(), "Beats");
        EXPECT_EQ (folders[1]["path"].toString(), base + "/Beats");
        EXPECT_TRUE ((bool) folders[1]["online"]);
        EXPECT_TRUE ((bool) folders[1]["enabled"]);
        EXPECT_EQ ((int) result["total_files"], 5);
        // The value varies from run to run, so only its presence is checked.
        EXPECT_TRUE (result.hasProperty ("elapsed_ms"));
    }
}

TEST_F (LibraryFoldersLibrary, RefusalsSayWhy)
{
    EXPECT_EQ (find (3)["error"].toString(), "name must be a string");
    // A missing database is an error that names the full path, not an empty listing.
    const auto missing = toolLibraryFolders (libraryFile.getSiblingFile ("none.db"), {});
    EXPECT_FALSE ((bool) missing["ok"]);
    EXPECT_EQ (missing["status"].toString(), "error");
    EXPECT_EQ (missing["error"].toString(),
               "cannot read library (database file not found: " + libraryFile.getSiblingFile ("none.db").getFullPathName() + ")");
}

TEST_F (LibraryFoldersLibrary, AFolderInsideAnotherIsSearchedThroughTheOuterOneOnly)
{
    const auto outer = folder ("/Outer");
    const auto inner = folder ("/Outer/Inner");
    files (inner, "/Outer/Inner/Kicks/Deep", 2);
    files (outer, "/Outer/Other", 1);

    const auto result = find ("kicks");
    EXPECT_EQ (result["status"].toString(), "found");
    // Deep lies below Kicks but is no hit itself: the text must occur in the folder's own name,
    // not just somewhere in its path. Its two files still count for Kicks.
    ASSERT_EQ (matchPaths (result), juce::StringArray ("/Outer/Inner/Kicks"));
    const auto& hit = result["matches"][0];
    EXPECT_EQ ((int) hit["file_count"], 2); // counted once, not per watched folder
    EXPECT_EQ (hit["name"].toString(), "Kicks");
    EXPECT_EQ (hit["library_folder"].toString(), base + "/Outer");
    EXPECT_TRUE ((bool) result["searched_all"]);

    // A watched folder whose name matches is a hit even with no matching sub-folder.
    EXPECT_EQ (matchPaths (find ("inn")), juce::StringArray ("/Outer/Inner"));
}

TEST_F (LibraryFoldersLibrary, TwoRowsOfOnePathWithAndWithoutTrailingSeparatorAreSearchedOnce)
{
    const auto plain = folder ("/Same");
    folder ("/Same/");
    files (plain, "/Same/Beats", 2);
    const auto result = find ("Beats");
    // Searching both rows would report this folder twice.
    ASSERT_EQ (matchPaths (result), juce::StringArray ("/Same/Beats"));
    EXPECT_EQ ((int) result["matches"][0]["file_count"], 2);
}

TEST_F (LibraryFoldersLibrary, PercentUnderscoreAndBackslashMatchLiterally)
{
    const auto id = folder ("/Lib");
    // Each special name is paired with a lookalike that an unescaped pattern could catch: in SQL
    // LIKE, _ stands for any one character and % for any run, so "a_b" would also find "axb" and
    // "100%" would find "1000".
    for (auto* name : { "a_b", "axb", "100%", "1000", "c\\d", "cxd" })
        files (id, "/Lib/" + juce::String (name));
    EXPECT_EQ (matchPaths (find ("a_b")), juce::StringArray ("/Lib/a_b"));
    EXPECT_EQ (matchPaths (find ("100%")), juce::StringArray ("/Lib/100%"));
    EXPECT_EQ (matchPaths (find ("c\\d")), juce::StringArray ("/Lib/c\\d"));
}

TEST_F (LibraryFoldersLibrary, APrecomposedQueryFindsADecomposedFolderName)
{
    const auto id = folder ("/Lib");
    // Here the umlaut is a plain u followed by a combining mark, while the query uses the single
    // capital letter, so a match needs both Unicode normalisation and case folding. The letter
    // after each escape must not be a hex digit, or it would be read as part of the escape.
    const auto decomposed = juce::String (juce::CharPointer_UTF8 ("Mu\xcc\x88sik"));
    files (id, "/Lib/" + decomposed);
    const auto result = find (juce::String (juce::CharPointer_UTF8 ("M\xc3\x9cSIK")));
    ASSERT_EQ (matchPaths (result), juce::StringArray ("/Lib/" + decomposed));
    // The name comes back in its stored form, not the normalised one.
    EXPECT_EQ (result["matches"][0]["name"].toString(), decomposed);
}

TEST_F (LibraryFoldersLibrary, AnExactHitInTheSmallestFolderStopsTheSearch)
{
    const auto small = folder ("/Small");
    const auto large = folder ("/Large");
    const auto other = folder ("/Other");
    // The folders hold 1, 3 and 2 files. The search starts with the smallest, and its exact hit
    // ends it there, so the equally exact /Large/Drums is never reported and two folders count as
    // skipped.
    files (small, "/Small/Drums");
    files (large, "/Large/Drums", 3);
    files (other, "/Other/DrumsLoops", 2);
    const auto result = find ("drums");
    EXPECT_EQ (matchPaths (result), juce::StringArray ("/Small/Drums"));
    EXPECT_FALSE ((bool) result["searched_all"]);
    EXPECT_EQ ((int) result["skipped_library_folders"], 2);
}

TEST_F (LibraryFoldersLibrary, HitsRankExactFirstThenShorterPathsAndStopAtTwenty)
{
    const auto id = folder ("/Lib");
    // Zero padding gives these paths one length, 16 characters, the same as /Lib/Group/X/pad. Only
    // exactness can therefore put that one first, and the rest fall into path order.
    for (int i = 0; i < 24; ++i)
        files (id, "/Lib/Group/Pad" + juce::String (i).paddedLeft ('0', 2));
    files (id, "/Lib/Group/X/pad");
    const auto result = find ("pad");
    EXPECT_EQ ((int) result["total_matches"], 25);
    EXPECT_TRUE ((bool) result["truncated"]);
    const auto paths = matchPaths (result);
    ASSERT_EQ (paths.size(), 20);
    EXPECT_EQ (paths[0], "/Lib/Group/X/pad");
    EXPECT_EQ (paths[1], "/Lib/Group/Pad00");
    // One exact hit plus Pad00 to Pad18 makes the 20 returned out of 25.
    EXPECT_EQ (paths[19], "/Lib/Group/Pad18");
}

TEST (LibraryQueryTotal, TheLastPageGivesTheTotalWithoutACountQuery)
{
    // A closed connection fails every count: a total shows that none was asked.
    QuilloDatabase closed;
    LibraryBrowse::BrowseQuery query;
    query.limit = 10;
    query.offset = 20;
    // Only the number of entries matters for the total, so plain integers stand in for files.
    const auto page = [] (int n)
    {
        juce::Array<juce::var> files;
        for (int i = 0; i < n; ++i)
            files.add (i);
        return files;
    };
    // A page shorter than the limit must be the last, so the total is 20 + 4 = 24.
    const auto last = quillo::mcp::withTotalMatches (closed, query, page (4));
    EXPECT_EQ ((juce::int64) last["total_matches"], 24);
    EXPECT_EQ (last["files"].size(), 4);
    // A full page may have more behind it, and an empty page past the start may lie anywhere
    // beyond the end. Neither gives a total by itself, and the failed count leaves the field out.
    EXPECT_FALSE (quillo::mcp::withTotalMatches (closed, query, page (10)).hasProperty ("total_matches"));
    EXPECT_FALSE (quillo::mcp::withTotalMatches (closed, query, page (0)).hasProperty ("total_matches"));
    // At offset 0 an empty page does settle it: there are no matches.
    query.offset = 0;
    EXPECT_EQ ((juce::int64) quillo::mcp::withTotalMatches (closed, query, page (0))["total_matches"], 0);
}

TEST (LibraryQueryTotal, AFullPageAsksTheLibraryAndDropsADisagreeingCount)
{
    const auto file = freshLibraryFile ("total");
    QuilloDatabase db;
    ASSERT_TRUE (db.open (file));
    const auto id = addFolder (db, "/m");
    for (int i = 0; i < 12; ++i)
        addFile (db, id, "/m/f" + juce::String (i) + ".mid");
    LibraryBrowse::BrowseQuery query;
    query.limit = 10;
    juce::Array<juce::var> files;
    for (int i = 0; i < 10; ++i)
        files.add (i);
    // Ten files fill the limit of 10, so the count has to come from the database, which holds 12.
    EXPECT_EQ ((juce::int64) quillo::mcp::withTotalMatches (db, query, files)["total_matches"], 12);
    query.offset = 5; // 5 + 10 is more than the library holds
    EXPECT_FALSE (quillo::mcp::withTotalMatches (db, query, files).hasProperty ("total_matches"));
}
