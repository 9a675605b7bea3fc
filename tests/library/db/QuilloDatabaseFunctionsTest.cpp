/*
 * Calls the database's custom SQL functions from real statements and checks which rows they let
 * through. Most tests start from a freshly opened library with five files whose keys differ, and
 * read the answer back as one number or as a joined list of file names. Two of the functions
 * depend on a filter or collection set on the database object, so those tests set a pointer,
 * query, and put the previous pointer back. The last tests cover an object that was not opened and
 * text that is not valid UTF-8.
 */
#include "core/collections/FlexibleCollection.h"
#include "library/records/KeyFilterState.h"
#include "library/db/QuilloDatabase.h"

#include "tests/library/LibraryTestSupport.h"

#include <gtest/gtest.h>

using quillo::test::freshLibraryFile;
using quillo::test::ScopedLogCapture;

namespace
{
// Gives -1 when the statement fails or has no row, so a failure can't be mistaken for the 0 that
// the functions give for unusable arguments.
int scalar (QuilloDatabase& db, const char* sql)
{
    LibraryStatement query (db.connection(), sql);
    EXPECT_TRUE (query) << sql << ": " << db.lastError();
    return query && query.stepRow() ? query.columnInt (0) : -1;
}

juce::String matchingNames (QuilloDatabase& db, const char* where)
{
    // The inner SELECT sorts by id before the names are joined, which lets tests compare one fixed
    // string. An aggregate yields a row even when nothing matches, so no match reads as "" while
    // "<error>" means the statement itself failed.
    const auto sql = juce::String ("SELECT group_concat(file_name, ',') FROM (SELECT file_name FROM midi_files m WHERE ") + where
                     + " ORDER BY id)";
    LibraryStatement query (db.connection(), sql.toRawUTF8());
    return query && query.stepRow() ? query.columnText (0) : "<error>";
}

struct FunctionLibrary : ::testing::Test
{
    void SetUp() override
    {
        ASSERT_TRUE (db.open (freshLibraryFile ("functions")));
        for (auto* key : { "C minor", "C# minor", "Db major", "A minor (C major)", "" })
        {
            // The key goes into the file name with underscores, so "C minor" becomes C_minorx.mid
            // and the empty key becomes x.mid. Tests can then tell from the name which key
            // matched.
            const auto id = quillo::test::addFile (db, 0, "/k/" + juce::String (key).replaceCharacter (' ', '_') + "x.mid");
            LibraryStatement update (db.connection(), "UPDATE midi_files SET key = ?1 WHERE id = ?2");
            update.bind (1, juce::String (key));
            update.bind (2, id);
            ASSERT_TRUE (update.stepDone());
        }
    }

    QuilloDatabase db;
};
} // namespace

TEST_F (FunctionLibrary, KeyRootMatchFiltersRowsInsideSql)
{
    // C# and Db are the same root, so mode 0 finds both the minor and the major row. "A minor (C
    // major)" passes for root C in mode 1 and in mode 2, while "C minor" passes in mode 2 but not
    // in mode 1.
    EXPECT_EQ (matchingNames (db, "quillo_key_root_match(m.key, 'C#', 0) > 0"), "C#_minorx.mid,Db_majorx.mid");
    EXPECT_EQ (matchingNames (db, "quillo_key_root_match(m.key, 'C', 1) > 0"), "A_minor_(C_major)x.mid");
    EXPECT_EQ (matchingNames (db, "quillo_key_root_match(m.key, ' c ', 2) > 0"), "C_minorx.mid,A_minor_(C_major)x.mid");
    EXPECT_EQ (matchingNames (db, "quillo_key_root_match(m.key, 'Db', 5) > 0"), "C#_minorx.mid,Db_majorx.mid")
        << "an unknown mode number means any mode";
}

TEST_F (FunctionLibrary, UnusableArgumentsGiveZeroAndNeverAnError)
{
    // Covers a NULL or numeric key, a blank or numeric root and wrong argument counts; well-formed
    // calls are here too, giving 0 because no collection or filter is active. SQLite refuses a
    // wrong count at prepare unless the function is registered to take it, and scalar would then
    // report a failure.
    const char* const calls[] = {
        "SELECT quillo_key_root_match(NULL, 'C', 0)",
        "SELECT quillo_key_root_match(12, 'C', 0)",
        "SELECT quillo_key_root_match('C minor', '   ', 0)",
        "SELECT quillo_key_root_match('C minor', 3, 0)",
        "SELECT quillo_key_root_match('C minor', 'C')",
        "SELECT quillo_key_root_match('C minor', 'C', 0, 1)",
        "SELECT quillo_collection_match('/a.mid', 'a.mid', '', '')",
        "SELECT quillo_collection_match('/a.mid')",
        "SELECT quillo_column_filter_key('C minor')",
        "SELECT quillo_column_filter_key()",
    };
    for (auto* sql : calls)
        EXPECT_EQ (scalar (db, sql), 0) << sql;
}

TEST_F (FunctionLibrary, ColumnFilterKeyTestsTheActiveFilterOnly)
{
    EXPECT_EQ (matchingNames (db, "quillo_column_filter_key(m.key) > 0"), "");

    KeyFilterState minorC;
    // Roots 0 and 1 admit C and C#/Db, and mode 2 then drops "Db major", leaving three of the five
    // rows.
    minorC.roots = { 0, 1 };
    minorC.mode = 2;
    // The setter takes an address and later hands the same address back, so the filter object has
    // to outlive its time as the active one.
    const auto* previous = db.setActiveKeyFilter (&minorC);
    EXPECT_EQ (previous, nullptr);
    EXPECT_EQ (matchingNames (db, "quillo_column_filter_key(m.key) > 0"), "C_minorx.mid,C#_minorx.mid,A_minor_(C_major)x.mid");

    // A filter left at its defaults lets all five rows through, the one with the empty key
    // included, unlike having no filter, which lets none through.
    KeyFilterState everything;
    db.setActiveKeyFilter (&everything);
    EXPECT_EQ (scalar (db, "SELECT COUNT(*) FROM midi_files m WHERE quillo_column_filter_key(m.key) > 0"), 5);
    EXPECT_EQ (db.setActiveKeyFilter (previous), &everything);
}

TEST_F (FunctionLibrary, CollectionMatchTestsTheActiveCollectionOnly)
{
    // Row 2 is the "C# minor" file. The word "bass" is found in "Slap Bass" whatever the case, and
    // no other row contains it.
    ASSERT_TRUE (db.execute ("UPDATE midi_files SET instruments_data = 'Slap Bass' WHERE id = 2"));
    const char* const where = "quillo_collection_match(m.file_path, m.file_name, m.instruments_data, m.midi_classification) > 0";
    EXPECT_EQ (matchingNames (db, where), "");

    const FlexibleCollection bass ("bass_user_defined", "Bass", "B", { "bass" });
    const auto* previous = db.setActiveCollection (&bass);
    EXPECT_EQ (matchingNames (db, where), "C#_minorx.mid");
    EXPECT_EQ (db.setActiveCollection (previous), &bass);
    EXPECT_EQ (matchingNames (db, where), "");
}

TEST (QuilloDatabaseFunctions, RegisteringOnAClosedObjectFailsQuietly)
{
    ScopedLogCapture log;
    QuilloDatabase closed;
    EXPECT_FALSE (closed.registerCustomFunctions());
    EXPECT_TRUE (log.lines().isEmpty());
}

// A library written by another program may hold text that is not UTF-8; it must reach
// our code as replacement characters, never as bytes the framework trusts.
TEST_F (FunctionLibrary, TextThatIsNotUtf8IsReadWithReplacementCharacters)
{
    const auto bad = juce::String (juce::CharPointer_UTF8 ("\xEF\xBF\xBD"));
    // Bytes are replaced one by one: c0 and 80 give two marks and the text after them survives, a
    // final e9 with nothing following gives one, and the cut-off sequence e2 82 gives two, not one
    // for the whole sequence.
    const struct
    {
        const char* sql;
        juce::String expected;
    } cases[] = {
        { "SELECT CAST(x'416dc080204261737327' AS TEXT)", "Am" + bad + bad + " Bass'" },
        { "SELECT CAST(x'636166e9' AS TEXT)", "caf" + bad },
        { "SELECT CAST(x'e282' AS TEXT)", bad + bad },
        { "SELECT 'plain'", "plain" },
    };
    for (const auto& c : cases)
    {
        LibraryStatement query (db.connection(), c.sql);
        ASSERT_TRUE (query && query.stepRow()) << c.sql;
        EXPECT_EQ (query.columnText (0), c.expected) << c.sql;
    }

    // The same holds for the arguments of our SQL functions.
    const auto id = quillo::test::addFile (db, 0, "/k/latin.mid");
    LibraryStatement update (db.connection(), "UPDATE midi_files SET key = CAST(x'43e9' AS TEXT) WHERE id = ?1");
    update.bind (1, id);
    ASSERT_TRUE (update.stepDone());
    // The test >= 0 holds for any number, so 6 (five fixture rows and this one) shows that the
    // function returned a value for the malformed key too and did not fail the statement.
    EXPECT_EQ (scalar (db, "SELECT COUNT(*) FROM midi_files m WHERE quillo_key_root_match(m.key, 'C', 0) >= 0"), 6);
}
