/*
 * Runs the library query, stats and similar tools against a five-file library and checks the rows,
 * the argument limits and the exact refusal texts. SetUp builds that library on disk, fills its
 * columns with values derived from the row id and points QUILLO_MCP_DB at it, which is how the
 * tools find it. The tests then call the tool functions directly, with no dispatcher between.
 * Refused calls go through refusalText, so one string comparison covers both the message and the
 * kind of error.
 */
#include "mcp/tools/LibraryQueryTools.h"

#include "mcp/server/McpErrors.h"
#include "tests/app/AppTestSupport.h"
#include "tests/library/LibraryTestSupport.h"
#include "tests/mcp/tools/ToolCallSupport.h"
#include "tests/support/JsonMembers.h"

#include <gtest/gtest.h>

#include <memory>

using namespace quillo::test;
using namespace quillo::mcp;

namespace
{
// The text of the refusal, "rpc " before a JSON-RPC error's; empty when the call passed.
template <typename Call>
juce::String refusalText (Call&& call)
{
    // A passing call returns an empty string, which neither equals nor starts with an expected
    // text, so a refusal that fails to come fails the check. Exceptions of other types are not
    // caught here and fail the test by themselves.
    try
    {
        call();
    }
    catch (const ToolError& error)
    {
        return error.message;
    }
    catch (const RpcError& error)
    {
        return "rpc " + error.message;
    }
    return {};
}

// Expected values in the tests follow from the ids 1 to 5 that a.mid to e.mid get in the fresh
// library. Adding files or changing the insertion order shifts tempos, ratings and bar counts
// together.
class QueryLibrary : public ::testing::Test
{
protected:
    void SetUp() override
    {
        libraryFile = freshLibraryFile ("query");
        {
            // The scope closes this connection before RawSqlite writes to the same file.
            QuilloDatabase db;
            ASSERT_TRUE (db.open (libraryFile)) << db.getOpenError();
            base = libraryFile.getParentDirectory().getFullPathName() + "/m";
            const auto folder = addFolder (db, base);
            const char* const names[] = { "a", "b", "c", "d", "e" };
            // Puts a, b and c under /x and d and e under /y, the split that the folder filter test
            // relies on.
            for (int i = 0; i < 5; ++i)
                addFile (db, folder, base + (i < 3 ? "/x/" : "/y/") + names[i] + ".mid");
        }
        RawSqlite raw (libraryFile);
        // By id this gives durations 3, 4, 5, 6, 7, ratings 1, 2, 0, 1, 2 and tempos 100, 110,
        // 120, 130, 140. Only a.mid and b.mid are in 3/4.
        ASSERT_TRUE (raw.exec ("UPDATE midi_files SET time_signature = CASE WHEN file_name IN ('a.mid', 'b.mid') THEN '3/4'"
                               " ELSE '4/4' END, duration = 2 + id, rating = id % 3, tempo = 90 + 10 * id"));
        env = std::make_unique<ScopedEnv> ("QUILLO_MCP_DB", libraryFile.getFullPathName().toStdString());
    }

    // Keeps the row order, so comparisons also check sorting. The rows must be an array, because
    // getArray() gives null for other values.
    juce::StringArray names (const juce::var& rows)
    {
        juce::StringArray out;
        for (const auto& row : *rows.getArray())
            out.add (row["file_name"].toString());
        return out;
    }

    juce::File libraryFile;
    juce::String base;
    // Kept as a member so that the setting outlasts SetUp and covers the test body.
    std::unique_ptr<ScopedEnv> env;
};
} // namespace

TEST_F (QueryLibrary, LimitsAreClampedAndRowsCarryTheirKeysInOrder)
{
    EXPECT_EQ (toolLibraryQuery ({}).size(), 5);
    // Limits below 1 are raised to 1 instead of refused or read as "no limit".
    for (const int limit : { 0, -5, 1 })
        EXPECT_EQ (toolLibraryQuery (toolArgs ({ { "limit", limit } })).size(), 1);
    // A large limit is accepted too; five rows come back because the library holds no more.
    EXPECT_EQ (toolLibraryQuery (toolArgs ({ { "limit", 500 } })).size(), 5);
    const auto row = toolLibraryQuery (toolArgs ({ { "limit", 1 } }))[0];
    juce::StringArray keys;
    // A DynamicObject keeps its properties in insertion order, so the joined names pin the order
    // in which the tool writes them.
    for (const auto& property : row.getDynamicObject()->getProperties())
        keys.add (property.name.toString());
    EXPECT_EQ (keys.joinIntoString (","),
               "file_name,file_path,key,tempo,note_count,duration,classification,rating,track_count,time_signature");
}

TEST_F (QueryLibrary, TimeSignaturesAreNormalisedAndBadEntriesRefused)
{
    // The leading zeros and the trailing space are dropped, so the entry matches the stored 3/4 of
    // a and b.
    EXPECT_EQ (names (toolLibraryQuery (toolArgs ({ { "time_signature", juce::Array<juce::var> { "03/04 " } } }))),
               juce::StringArray ("a.mid", "b.mid"));
    // Each bad entry follows a valid "4/4", which shows that one good entry does not carry the
    // list. The last one is a number, not text.
    for (const auto& bad : { juce::var ("3/0"), juce::var ("x/4"), juce::var ("3-4"), juce::var (34) })
        EXPECT_EQ (refusalText ([&] { toolLibraryQuery (toolArgs ({ { "time_signature", juce::Array<juce::var> { juce::var ("4/4"), bad } } })); }),
                   "time_signature entries must look like \"3/4\"");
    // A bare string in place of the array is an RpcError, hence the "rpc " prefix; a malformed
    // entry inside an array is a ToolError.
    EXPECT_EQ (refusalText ([&] { toolLibraryQuery (toolArgs ({ { "time_signature", "3/4" } })); }),
               "rpc argument 'time_signature' must be an array of \"n/d\" strings");
}

TEST_F (QueryLibrary, ArgumentRefusalsSayWhich)
{
    // None of these texts has the "rpc " prefix, so each refusal is a ToolError. "Kick" comes back
    // as 'kick' because the type is lowercased before it is looked up.
    const std::pair<juce::var, const char*> cases[] = {
        { toolArgs ({ { "bars_min", 0 } }), "bars_min must be a number > 0 (bars)" },
        { toolArgs ({ { "bars_max", "2" } }), "bars_max must be a number > 0 (bars)" },
        { toolArgs ({ { "bars_min", 4 }, { "bars_max", 2 } }), "bars_min must not exceed bars_max" },
        { toolArgs ({ { "rating_min", 6 } }), "rating_min out of range (0..5)" },
        { toolArgs ({ { "type", "Kick" } }), "unknown type 'kick' (known: drums, bass, chord, pad, melody, plucks, arpeggios, song)" },
        { toolArgs ({ { "sort", "name" } }), "unknown sort 'name'" },
        { toolArgs ({ { "sort_desc", "yes" } }), "sort_desc must be a boolean" },
        { toolArgs ({ { "with_total", 1 } }), "with_total must be a boolean" },
        { toolArgs ({ { "folder", "m/x" } }), "folder must be an absolute path; look up a folder by name with library_folders" },
        { toolArgs ({ { "collection", "nope" } }), "unknown collection 'nope' (known: " },
    };
    // Compares only the start, since the collection refusal goes on with a list of known names
    // that is not pinned here.
    for (const auto& c : cases)
        EXPECT_TRUE (refusalText ([&] { toolLibraryQuery (c.first); }).startsWith (c.second)) << c.second;
}

TEST_F (QueryLibrary, FiltersSortAndFolderNarrowTheRows)
{
    // The trailing slash on the folder does not stop the match.
    EXPECT_EQ (names (toolLibraryQuery (toolArgs ({ { "folder", base + "/y/" } }))), juce::StringArray ("d.mid", "e.mid"));
    // Bars are compared with the duration column: d has 6 and e has 7, while c with 5 falls out,
    // so the minimum is inclusive.
    EXPECT_EQ (names (toolLibraryQuery (toolArgs ({ { "bars_min", 6 } }))), juce::StringArray ("d.mid", "e.mid"));
    // Sort names ignore case. Descending tempo puts e (140) before d (130), and the limit applies
    // after sorting.
    for (const auto* sort : { "TEMPO", "Tempo" })
        EXPECT_EQ (names (toolLibraryQuery (toolArgs ({ { "sort", sort }, { "sort_desc", true }, { "limit", 2 } }))),
                   juce::StringArray ("e.mid", "d.mid"));
    EXPECT_EQ (names (toolLibraryQuery (toolArgs ({ { "sort", "FileName" }, { "limit", 1 } }))), juce::StringArray ("a.mid"));
}

TEST_F (QueryLibrary, TheTotalComesWithAPageOnlyWhenAsked)
{
    // With with_total the answer is an object holding the page in "files"; without it the rows
    // come as a bare array, as in the tests above.
    const auto short_ = toolLibraryQuery (toolArgs ({ { "with_total", true }, { "limit", 10 } }));
    EXPECT_EQ ((int) short_["total_matches"], 5);
    EXPECT_EQ (short_["files"].size(), 5);
    // Skips two rows and takes two, yet the total still counts all 5 matches.
    const auto full = toolLibraryQuery (toolArgs ({ { "with_total", true }, { "limit", 2 }, { "offset", 2 } }));
    EXPECT_EQ ((int) full["total_matches"], 5);
    EXPECT_EQ (full["files"].size(), 2);
}

TEST_F (QueryLibrary, StatsWindowIsCheckedBeforeTheLibraryIsOpened)
{
    // 3650 is the highest accepted window, the counterpart of 3651 refused below.
    const auto stats = toolLibraryStats (toolArgs ({ { "recent_days", 3650 } }));
    EXPECT_EQ ((int) stats["total_files"], 5);
    EXPECT_EQ ((int) stats["static_counts"]["all_files"], 5);
    EXPECT_EQ (stats["by_key"].getDynamicObject()->getProperties().size(), 12);
    EXPECT_EQ (memberNames (stats), (juce::StringArray { "total_files", "recent_days", "by_key", "by_genre", "static_counts" }));
    EXPECT_EQ ((int) stats["recent_days"], 3650);
    EXPECT_EQ (memberNames (stats["static_counts"]), (juce::StringArray { "all_files", "favorites", "unrated", "recent", "slow_tempo",
                                                                          "medium_tempo", "high_tempo" }));
    // Ratings 1, 2, 0, 1, 2.
    EXPECT_EQ ((int) stats["static_counts"]["favorites"], 4);
    EXPECT_EQ ((int) stats["static_counts"]["unrated"], 1);
    auto roots = memberNames (stats["by_key"]);
    // Sorting a copy and comparing it with the original checks that the key roots already come in
    // ascending order.
    auto ascending = roots;
    ascending.sort (false);
    EXPECT_EQ (roots, ascending);
    EXPECT_EQ (memberNames (stats["by_key"][roots[0].toRawUTF8()]), (juce::StringArray { "both", "major", "minor" }));
    EXPECT_TRUE (stats["by_genre"].isArray());
    // Overrides the fixture's library with one that cannot be opened. The range refusals still
    // come, so recent_days is checked first; the call without arguments passes that check and
    // fails on opening.
    ScopedEnv nowhere ("QUILLO_MCP_DB", "/nonexistent/lib.db");
    for (const int days : { 0, 3651 })
        EXPECT_EQ (refusalText ([&] { toolLibraryStats (toolArgs ({ { "recent_days", days } })); }),
                   "rpc recent_days out of range (1..3650)");
    EXPECT_TRUE (refusalText ([] { toolLibraryStats ({}); }).startsWith ("cannot open library database (read-only): "));
}

TEST_F (QueryLibrary, SimilarNeedsTheStoredPathItself)
{
    EXPECT_EQ (refusalText ([] { toolLibrarySimilar ({}); }), "source_path is required");
    EXPECT_EQ (refusalText ([] { toolLibrarySimilar (toolArgs ({ { "source_path", "a.mid" } })); }), "source_path must be an absolute path");
    // The source exists here, so the mode is the only thing wrong. It is echoed in lowercase, like
    // the type in a query.
    EXPECT_EQ (refusalText ([&] { toolLibrarySimilar (toolArgs ({ { "source_path", base + "/x/a.mid" }, { "mode", "Bass" } })); }),
               "unknown mode 'bass' (known: combined, melody, rhythm, chords, arpeggios)");
    EXPECT_EQ (refusalText ([&] { toolLibrarySimilar (toolArgs ({ { "source_path", base + "/x/none.mid" } })); }),
               "source not in library (scan it first): " + base + "/x/none.mid");
    // A trailing slash on the path and an uppercase mode are both accepted. The loop below checks
    // that the source is not listed as similar to itself.
    const auto rows = toolLibrarySimilar (toolArgs ({ { "source_path", base + "/x/a.mid/" }, { "mode", "RHYTHM" } }));
    ASSERT_TRUE (rows.isArray());
    for (const auto& row : *rows.getArray())
        EXPECT_NE (row["file_name"].toString(), "a.mid");
    // No file here has a fingerprint: every row has the score 0 and no per-dimension scores.
    ASSERT_GT (rows.size(), 0);
    for (const auto& row : *rows.getArray())
    {
        EXPECT_EQ (memberNames (row), (juce::StringArray { "file_name", "file_path", "key", "tempo", "note_count", "duration",
                                                           "track_count", "classification", "similarity_score" }));
        EXPECT_EQ ((double) row["similarity_score"], 0.0) << row["file_name"].toString();
    }
}
