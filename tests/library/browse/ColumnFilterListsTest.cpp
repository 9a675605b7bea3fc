/*
 * Checks the lookups that turn a column filter into the list of stored strings that satisfy it,
 * for keys, genres and types, and also the list of time signatures in use. Six rows mix spellings,
 * letter case, blanks, several items in one field, empty text and NULL. The column lookups return
 * an optional: an empty list says that nothing matches, no value says that the statement could not
 * run. Strings come back exactly as stored, blanks and case included.
 */
#include "library/browse/BrowseReads.h"

#include "library/records/KeyFilterState.h"
#include "library/records/TypeFilterState.h"
#include "tests/library/LibraryTestSupport.h"
#include "tests/library/browse/BrowseTestLibrary.h"

#include <gtest/gtest.h>

#include <thread>

using quillo::test::addFileRow;

namespace
{
struct ColumnFilterLists : ::testing::Test
{
    void SetUp() override
    {
        ASSERT_TRUE (db.open (quillo::test::freshLibraryFile ("filter-lists")));
        const struct
        {
            const char* key;
            const char* genre;
            const char* classification;
        } rows[] = {
            { "Db major", "Deep;house", "drumloop;bass" }, { "C# minor", "Tech House", "bass" }, { "A minor (C major)", " house ", "chord" },
            { "C major", "", "" },                         { nullptr, nullptr, nullptr },       { "c major", "HOUSE;Pop", "Bass;pad" },
        };
        int n = 0;
        for (const auto& r : rows)
            ASSERT_GT (addFileRow (db, { .path = "/f/" + juce::String (n++) + ".mid", .key = r.key, .genre = r.genre, .classification = r.classification }), 0);
    }

    // The order of the lookups is not part of these checks, so results are sorted first. With
    // false the sort respects case, which puts "C major" before "c major" and a leading blank
    // before letters.
    static juce::StringArray sorted (juce::StringArray values)
    {
        values.sort (false);
        return values;
    }

    QuilloDatabase db;
};
} // namespace

TEST_F (ColumnFilterLists, KeysByRootAndByFilter)
{
    // The root is trimmed and compared by pitch, so " Db " also finds "C# minor". With 1 in place
    // of 0 only the major key is left.
    EXPECT_EQ (sorted (BrowseReads::keyStringsMatchingRoot (db, " Db ", 0)), (juce::StringArray { "C# minor", "Db major" }));
    EXPECT_EQ (sorted (BrowseReads::keyStringsMatchingRoot (db, "C#", 1)), (juce::StringArray { "Db major" }));
    // A key in brackets counts and letter case does not matter. "C# minor" stays out because the
    // sharp belongs to the root.
    EXPECT_EQ (sorted (BrowseReads::keyStringsMatchingRoot (db, "C", 0)), (juce::StringArray { "A minor (C major)", "C major", "c major" }));
    // A blank root matches nothing rather than every key.
    EXPECT_TRUE (BrowseReads::keyStringsMatchingRoot (db, "  ", 0).isEmpty());

    // Here roots are positions in the twelve-note list, 1 being C#, which again covers the
    // spelling Db.
    EXPECT_EQ (sorted (*BrowseReads::columnKeyStringsMatching (db, { { 1 }, 0 })), (juce::StringArray { "C# minor", "Db major" }));
    EXPECT_EQ (sorted (*BrowseReads::columnKeyStringsMatching (db, { { 1 }, 1 })), (juce::StringArray { "Db major" }));
    // With 2 the plain "C major" spellings drop out, and the minor key that names C in brackets
    // stays.
    EXPECT_EQ (sorted (*BrowseReads::columnKeyStringsMatching (db, { { 0 }, 2 })), (juce::StringArray { "A minor (C major)" }));
    EXPECT_TRUE (BrowseReads::columnKeyStringsMatching (db, { {}, 0 })->isEmpty());
}

TEST_F (ColumnFilterLists, GenresAreWholeItemsIgnoringCaseAndBlanks)
{
    // "Tech House" is a single item and does not match "House", while "Deep;house" matches through
    // its second item.
    EXPECT_EQ (sorted (*BrowseReads::columnGenreStringsMatching (db, { "House" })), (juce::StringArray { " house ", "Deep;house", "HOUSE;Pop" }));
    EXPECT_EQ (sorted (*BrowseReads::columnGenreStringsMatching (db, { "pop", "tech house" })), (juce::StringArray { "HOUSE;Pop", "Tech House" }));
    EXPECT_TRUE (BrowseReads::columnGenreStringsMatching (db, { "Deep House" })->isEmpty());
    EXPECT_TRUE (BrowseReads::columnGenreStringsMatching (db, {})->isEmpty());
}

TEST_F (ColumnFilterLists, TypesIgnoreBlanksAndKeepCase)
{
    // Blanks are removed before comparing, so "drum loop" finds "drumloop".
    EXPECT_EQ (sorted (*BrowseReads::columnTypeStringsMatching (db, { { "drum loop" } })), (juce::StringArray { "drumloop;bass" }));
    // "Bass;pad" is missing here and stands alone in the next result because types, unlike genres,
    // are compared with case.
    EXPECT_EQ (sorted (*BrowseReads::columnTypeStringsMatching (db, { { "bass" } })), (juce::StringArray { "bass", "drumloop;bass" }));
    EXPECT_EQ (sorted (*BrowseReads::columnTypeStringsMatching (db, { { "Bass" } })), (juce::StringArray { "Bass;pad" }));
    // Only "song" and the empty type: nothing to look up.
    EXPECT_TRUE (BrowseReads::columnTypeStringsMatching (db, { { "song", "" } })->isEmpty());
}

TEST_F (ColumnFilterLists, NoListWhenTheStatementCannotRun)
{
    quillo::test::RawSqlite raw (db.getDatabaseFile());
    // The rename breaks the genre statement and leaves the key column intact, so one lookup has to
    // report failure while the other still works.
    ASSERT_TRUE (raw.exec ("ALTER TABLE midi_files RENAME COLUMN genre TO genre_gone"));
    // Any statement makes the connection read the changed schema.
    db.execute ("SELECT COUNT(*) FROM midi_files");
    EXPECT_FALSE (BrowseReads::columnGenreStringsMatching (db, { "House" }).has_value());
    EXPECT_TRUE (BrowseReads::columnKeyStringsMatching (db, { { 1 }, 0 }).has_value());
}

TEST (DistinctTimeSignatures, OrderedAsNumbersAndRefusedWithoutDatabase)
{
    QuilloDatabase db;
    EXPECT_TRUE (BrowseReads::getDistinctTimeSignatures (&db).empty()) << "not open";
    EXPECT_TRUE (BrowseReads::getDistinctTimeSignatures (nullptr).empty());
    ASSERT_TRUE (db.open (quillo::test::freshLibraryFile ("time-signatures")));
    int n = 0;
    // The list type is spelled out because string literals and nullptr together give no single
    // element type to deduce.
    for (const char* signature : std::initializer_list<const char*> { "12/8", "3/4", "4/4", "6/8", "7/8", "4/4", "", nullptr })
        ASSERT_GT (addFileRow (db, { .path = "/t/" + juce::String (n++) + ".mid", .timeSignature = signature }), 0);
    // The repeated 4/4 appears once, the empty and NULL entries not at all. Sorted as text, "12/8"
    // would come first.
    EXPECT_EQ (BrowseReads::getDistinctTimeSignatures (&db), (std::vector<juce::String> { "3/4", "4/4", "6/8", "7/8", "12/8" }));

    // The vector starts with an entry, so finding it empty shows that the worker really assigned
    // its result. The join has to come before that check.
    std::vector<juce::String> offThread { "untouched" };
    std::thread worker ([&] { offThread = BrowseReads::getDistinctTimeSignatures (&db); });
    worker.join();
    // The database is open and holds signatures, so the empty answer comes from asking on another
    // thread.
    EXPECT_TRUE (offThread.empty());
}
