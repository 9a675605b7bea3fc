#include "library/browse/BrowseReads.h"
#include "library/browse/LibraryCounts.h"

#include "core/collections/FlexibleCollection.h"
#include "library/browse/BrowseRunContext.h"
#include "library/browse/BrowseSqlBuilder.h"
#include "library/browse/ColumnFilterEngine.h"
#include "library/records/ColumnFilterState.h"
#include "tests/library/LibraryTestSupport.h"
#include "tests/library/browse/BrowseTestLibrary.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <optional>

using quillo::test::BrowseLibrary;
using quillo::test::ScopedLogCapture;
using BrowseQuery = LibraryBrowse::BrowseQuery;

namespace
{
struct BrowseQueries : ::testing::Test
{
    void SetUp() override { ASSERT_TRUE (library.build ("browse-queries")); }

    std::vector<std::int64_t> pagedIds (BrowseQuery query, int pageSize)
    {
        std::vector<std::int64_t> ids;
        query.limit = pageSize;
        for (query.offset = 0;; query.offset += pageSize)
        {
            const auto rows = BrowseReads::browseMidiFiles (db, query);
            for (const auto& row : rows)
                ids.push_back (row.id);
            if ((int) rows.size() < pageSize)
                return ids;
        }
    }

    // The query's ids as its ranked statement orders them.
    std::vector<std::int64_t> statementOrder (const BrowseQuery& query)
    {
        const auto parts = BrowseRun::build (query, "m.id", false, SearchMode::fullText, BrowseRun::filterListsFor (db, query));
        std::vector<std::int64_t> ids;
        EXPECT_TRUE (BrowseRun::readIds (db, query, parts, "", "", ids));
        return ids;
    }

    juce::StringArray names (const std::vector<LibraryBrowse::BrowseRow>& rows)
    {
        juce::StringArray result;
        for (const auto& row : rows)
            result.add (row.fileName);
        return result;
    }

    juce::StringArray namesOf (const std::vector<std::int64_t>& ids) { return names (BrowseReads::getBrowseRowsByIds (db, ids)); }

    // A search for the text, its words joined by OR when it says so.
    static BrowseQuery searchFor (const char* text)
    {
        BrowseQuery query;
        query.text = text;
        query.logic = juce::String (text).contains (" OR ") ? 1 : 0;
        return query;
    }

    static std::vector<std::int64_t> sorted (std::vector<std::int64_t> ids)
    {
        std::sort (ids.begin(), ids.end());
        return ids;
    }

    BrowseLibrary library;
    QuilloDatabase& db = library.db;
};
} // namespace

TEST_F (BrowseQueries, DefaultQueryListsTheLibraryByName)
{
    const auto rows = BrowseReads::browseMidiFiles (db, {});
    ASSERT_EQ (rows.size(), library.ids.size());
    EXPECT_EQ (BrowseReads::getBrowseCount (db, {}), (std::int64_t) library.ids.size());
    for (size_t i = 1; i < rows.size(); ++i)
        EXPECT_LE (rows[i - 1].fileName.compareIgnoreCase (rows[i].fileName), 0) << rows[i].fileName;

    // Equal names ignoring case go by id.
    const auto both = names (rows);
    EXPECT_EQ (both.indexOf ("Kick Loop.mid") + 1, both.indexOf ("kick loop.mid"));

    const auto nulls = std::find_if (rows.begin(), rows.end(), [] (const auto& r) { return r.fileName == "nulls.mid"; });
    ASSERT_NE (nulls, rows.end());
    EXPECT_EQ (nulls->key, "");
    EXPECT_EQ (nulls->tempo, 0);
    EXPECT_EQ (nulls->genre, "");
    EXPECT_FALSE (nulls->drumFolder);
    const auto shaker = std::find_if (rows.begin(), rows.end(), [] (const auto& r) { return r.fileName == "Shaker.mid"; });
    ASSERT_NE (shaker, rows.end());
    EXPECT_TRUE (shaker->drumFolder);
    EXPECT_EQ (shaker->filePath, "/lib/Main/Perc/Shaker.mid");
}

TEST_F (BrowseQueries, PageSizeAndOffsetAreClamped)
{
    BrowseQuery query;
    query.limit = 0;
    EXPECT_EQ (BrowseReads::browseMidiFiles (db, query).size(), 1u);
    query.limit = 5000;
    query.offset = -3;
    EXPECT_EQ (BrowseReads::browseMidiFiles (db, query).size(), library.ids.size());
    query.limit = 5;
    query.offset = 3;
    EXPECT_EQ (BrowseReads::browseMidiFiles (db, query).front().id, BrowseReads::browseMidiFileIds (db, {})[3]);
}

TEST_F (BrowseQueries, RankIsThePositionInTheIdListAndThePages)
{
    ColumnFilterState filters;
    filters.rating.ratings = { 0, 2, 3, 4, 5 };
    for (const juce::String text : { "", "kick", "drums OR bass", "mid" })
        for (const int sort : { 0, 1, 2, 3, 4, 7 })
            for (const bool fwd : { true, false })
                for (const bool filtered : { false, true })
                {
                    BrowseQuery query;
                    query.text = text;
                    query.sortColumn = sort;
                    query.sortAscending = fwd;
                    query.logic = text.contains (" OR ") ? 1 : 0;
                    if (filtered)
                        query.columnFilters = &filters;
                    const auto label = "'" + text + "' sort " + juce::String (sort) + (fwd ? " up" : " down") + (filtered ? " filtered" : "");

                    const auto ids = BrowseReads::browseMidiFileIds (db, query);
                    EXPECT_EQ (BrowseReads::getBrowseCount (db, query), (std::int64_t) ids.size()) << label;
                    EXPECT_EQ (pagedIds (query, 4), ids) << label;
                    for (size_t i = 0; i < ids.size(); ++i)
                        EXPECT_EQ (BrowseReads::getBrowseRank (db, query, ids[i]), (std::int64_t) i) << label << " id " << ids[i];
                    if (text == "kick" || filtered)
                    {
                        EXPECT_LT (ids.size(), library.ids.size()) << label;
                    }
                }
}

TEST_F (BrowseQueries, EmptyValuesSortLastInBothDirections)
{
    for (const bool fwd : { true, false })
    {
        BrowseQuery query;
        query.sortColumn = 2;
        query.sortAscending = fwd;
        const auto rows = BrowseReads::browseMidiFiles (db, query);
        bool emptySeen = false;
        for (const auto& row : rows)
        {
            if (row.tempo == 0)
                emptySeen = true;
            else
                EXPECT_FALSE (emptySeen) << row.fileName << (fwd ? " up" : " down");
        }
        EXPECT_TRUE (emptySeen);
    }

    // NULL keys come before empty keys going up and after them going down.
    for (const bool fwd : { true, false })
    {
        BrowseQuery query;
        query.sortColumn = 1;
        query.sortAscending = fwd;
        const auto all = names (BrowseReads::browseMidiFiles (db, query));
        const auto nullKey = all.indexOf ("nulls.mid"), emptyKey = all.indexOf ("back\\slash.mid");
        EXPECT_EQ (nullKey < emptyKey, fwd);
        EXPECT_GT (juce::jmin (nullKey, emptyKey), all.indexOf ("Guitar.mid"));
    }
}

TEST_F (BrowseQueries, RankOfFilesOutsideTheResult)
{
    ScopedLogCapture log;
    BrowseQuery query;
    query.text = "kick";
    EXPECT_EQ (BrowseReads::getBrowseRank (db, query, library.ids.back()), -1);
    EXPECT_EQ (BrowseReads::getBrowseRank (db, query, 0), -1);
    EXPECT_EQ (BrowseReads::getBrowseRank (db, query, 99999), -1);
    EXPECT_EQ (log.countStartingWith ("DB browse rank"), 0);
}

TEST_F (BrowseQueries, SqlFiltersAgreeWithTheInMemoryTest)
{
    std::vector<std::int64_t> everyId;
    for (const auto& row : BrowseReads::getBrowseRowsByIds (db, library.ids))
        everyId.push_back (row.id);
    const auto allRows = BrowseReads::getBrowseRowsByIds (db, everyId);
    ASSERT_EQ (allRows.size(), library.ids.size());

    std::vector<std::pair<const char*, ColumnFilterState>> states;
    auto add = [&states] (const char* label, auto&& change) {
        ColumnFilterState state;
        change (state);
        states.emplace_back (label, state);
    };
    add ("key C both", [] (auto& s) { s.key = { { 0 }, 0 }; });
    add ("key C# minor", [] (auto& s) { s.key = { { 1 }, 2 }; });
    add ("key A major", [] (auto& s) { s.key = { { 9 }, 1 }; });
    add ("key E, F#", [] (auto& s) { s.key = { { 4, 6 }, 0 }; });
    add ("tempo from 100", [] (auto& s) { s.tempo.min = 100; });
    add ("tempo 100..128", [] (auto& s) { s.tempo.min = 100, s.tempo.max = 128; });
    add ("tempo exactly 120", [] (auto& s) { s.tempo.type = NumberFilterState::exactType, s.tempo.exact = 120; });
    add ("tempo below 100", [] (auto& s) { s.tempo.type = NumberFilterState::belowType, s.tempo.max = 100; });
    add ("tracks 2..4", [] (auto& s) { s.tracks.min = 2, s.tracks.max = 4; });
    add ("bars at most 8", [] (auto& s) { s.duration = { DurationFilterState::belowType, 0.0, 8.0 }; });
    add ("bars at least 16", [] (auto& s) { s.duration = { DurationFilterState::aboveType, 16.0, 0.0 }; });
    add ("bars 4..16", [] (auto& s) { s.duration = { DurationFilterState::rangeType, 4.0, 16.0 }; });
    add ("genre House", [] (auto& s) { s.genre.genres = { "House" }; });
    add ("genre house, Ambient", [] (auto& s) { s.genre.genres = { "house", "Ambient" }; });
    add ("genre Deep", [] (auto& s) { s.genre.genres = { "Deep" }; });
    add ("genre none stored", [] (auto& s) { s.genre.genres = { "Polka" }; });
    add ("type song", [] (auto& s) { s.type.types = { "song" }; });
    add ("type unclassified", [] (auto& s) { s.type.types = { "" }; });
    add ("type drums", [] (auto& s) { s.type.types = { "drums" }; });
    add ("type chord, unclassified", [] (auto& s) { s.type.types = { "chord", "" }; });
    add ("type bass, song", [] (auto& s) { s.type.types = { "bass", "song" }; });
    add ("type none stored", [] (auto& s) { s.type.types = { "vocals" }; });
    add ("rating unrated", [] (auto& s) { s.rating.ratings = { 0 }; });
    add ("rating 3, 5", [] (auto& s) { s.rating.ratings = { 3, 5 }; });
    add ("time 4/4", [] (auto& s) { s.timeSignature.signatures = { "4/4" }; });
    add ("time 6/8, 3/4", [] (auto& s) { s.timeSignature.signatures = { "6/8", "3/4" }; });
    add ("combined", [] (auto& s) {
        s.key = { { 0, 9 }, 0 };
        s.genre.genres = { "house" };
        s.rating.ratings = { 0, 5 };
        s.tempo.min = 110;
    });

    for (const auto& [label, state] : states)
    {
        std::vector<std::int64_t> expected;
        for (const auto& row : allRows)
            if (ColumnFilterEngine::passesAllColumnFilters (row, state))
                expected.push_back (row.id);

        BrowseQuery query;
        query.columnFilters = &state;
        const auto ids = BrowseReads::browseMidiFileIds (db, query);
        EXPECT_EQ (sorted (ids), sorted (expected)) << label << ": " << namesOf (ids).joinIntoString (",") << " vs "
                                                    << namesOf (expected).joinIntoString (",");
        EXPECT_EQ (BrowseReads::getBrowseCount (db, query), (std::int64_t) expected.size()) << label;
        EXPECT_EQ ((std::int64_t) names (BrowseReads::browseMidiFiles (db, query)).size(), (std::int64_t) juce::jmin ((size_t) 200, expected.size()))
            << label;
    }
}

TEST_F (BrowseQueries, FolderSelectionsAreByteRanges)
{
    auto namesFor = [this] (std::vector<std::int64_t> folderIds, std::vector<juce::String> prefixes) {
        BrowseQuery query;
        query.folderIds = std::move (folderIds);
        query.pathPrefixes = std::move (prefixes);
        query.limit = 1000;
        auto listed = names (BrowseReads::browseMidiFiles (db, query));
        EXPECT_EQ (BrowseReads::getBrowseCount (db, query), listed.size());
        EXPECT_EQ (BrowseReads::browseMidiFileIds (db, query).size(), (size_t) listed.size());
        listed.sort (false);
        return listed.joinIntoString (",");
    };

    // A folder id lists its own rows only; the nested watched folder has its own id.
    EXPECT_EQ (namesFor ({ library.subFolder }, {}), "Arp Fast.mid,Pad Warm.mid,Pluck.mid");
    // A prefix lists the whole subtree at any depth, and not the sibling folder /lib/Main2.
    const auto main = namesFor ({}, { "/lib/Main/" });
    EXPECT_TRUE (main.contains ("Pluck.mid"));
    EXPECT_TRUE (main.contains ("Shaker.mid"));
    EXPECT_FALSE (main.contains ("Sibling.mid"));
    EXPECT_EQ (namesFor ({}, { "/lib/Main/Perc" }), "Conga Song.mid,Shaker.mid");
    EXPECT_EQ (namesFor ({}, { "/lib/Main/Perc", "/lib/Main/Perc/", "/lib/Main/Perc/Deeper" }), "Conga Song.mid,Shaker.mid");
    EXPECT_EQ (namesFor ({}, { "/lib/Main2" }), "Other Kick.mid,Sibling.mid,Stray.mid,kick loop.mid");

    // Several ranges with a folder id: the UNION ALL plan. Stray.mid belongs to the selected
    // folder and lies in a selected range, and is listed once.
    const auto unionNames = namesFor ({ library.mainFolder }, { "/lib/Main2", "/lib/Drums", "/lib/Loose" });
    EXPECT_EQ (unionNames.indexOf ("Stray.mid"), unionNames.lastIndexOf ("Stray.mid"));
    EXPECT_TRUE (unionNames.contains ("Break 01.mid"));
    EXPECT_TRUE (unionNames.contains ("Orphan Melody.mid"));
    EXPECT_FALSE (unionNames.contains ("Pad Warm.mid"));
    auto expected = juce::StringArray::fromTokens (namesFor ({ library.mainFolder }, {}), ",", "");
    expected.addArray (juce::StringArray::fromTokens (namesFor ({}, { "/lib/Main2", "/lib/Drums", "/lib/Loose" }), ",", ""));
    expected.removeDuplicates (false);
    expected.sort (false);
    EXPECT_EQ (unionNames, expected.joinIntoString (","));
}

// SQLite refuses an expression nested deeper than 1000: a thousand alternatives must still
// answer, with the same files as the few that match, and never an empty success.
TEST_F (BrowseQueries, AThousandFolderPrefixesOrSearchAlternativesAnswer)
{
    ScopedLogCapture log;
    auto idsFor = [this] (const BrowseQuery& query) {
        auto listed = query;
        listed.limit = 1000;
        std::vector<std::int64_t> ids;
        for (const auto& row : BrowseReads::browseMidiFiles (db, listed))
            ids.push_back (row.id);
        EXPECT_EQ (BrowseReads::getBrowseCount (db, query), (std::int64_t) ids.size());
        EXPECT_EQ (sorted (BrowseReads::browseMidiFileIds (db, query)), sorted (ids));
        return ids;
    };

    BrowseQuery few, many;
    few.pathPrefixes = { "/lib/Main2", "/lib/Drums" };
    many.pathPrefixes = few.pathPrefixes;
    for (int i = 0; i < 998; ++i)
        many.pathPrefixes.push_back ("/elsewhere/" + juce::String (i));
    const auto fewIds = idsFor (few);
    ASSERT_FALSE (fewIds.empty());
    EXPECT_EQ (idsFor (many), fewIds);
    // The same with another condition, which rules out the UNION ALL plan's branches.
    few.maxRating = 5;
    many.maxRating = 5;
    EXPECT_EQ (idsFor (many), idsFor (few));

    ParsedSearch::SearchTerm fast;
    fast.kind = 4;
    fast.minimum = 170;
    ParsedSearch::SearchTerm kick;
    kick.kind = 0;
    kick.text = "kick";
    BrowseQuery fewTerms, manyTerms;
    fewTerms.searchAlts = { fast, kick };
    manyTerms.searchAlts = fewTerms.searchAlts;
    for (int i = 0; i < 999; ++i)
    {
        ParsedSearch::SearchTerm never;
        never.kind = i % 2 == 0 ? 4 : 0;
        never.minimum = 100000 + i;
        never.text = "nothingcalled" + juce::String (i);
        manyTerms.searchAlts.push_back (never);
    }
    const auto fewTermIds = idsFor (fewTerms);
    ASSERT_FALSE (fewTermIds.empty());
    EXPECT_EQ (idsFor (manyTerms), fewTermIds);
    EXPECT_EQ (log.countStartingWith ("DB browse"), 0);
}

TEST_F (BrowseQueries, RowsByIdsFollowTheRequest)
{
    const auto rows = BrowseReads::getBrowseRowsByIds (db, { library.ids[4], library.ids[2], library.ids[4], 99999 });
    ASSERT_EQ (rows.size(), 3u);
    EXPECT_EQ (rows[0].id, library.ids[4]);
    EXPECT_EQ (rows[1].id, library.ids[2]);
    EXPECT_EQ (rows[2].id, library.ids[4]);
    EXPECT_TRUE (BrowseReads::getBrowseRowsByIds (db, {}).empty());
}

// The statement that reads rows by ids is kept by the connection between reads, the ranked
// pages' too: kept, it must not hold a read open, or another connection's checkpoint waits
// on it and the next read sees the library as it was.
TEST_F (BrowseQueries, RowsByIdsHoldNoReadBetweenReads)
{
    const auto id = library.ids[3];
    const auto before = BrowseReads::getBrowseRowsByIds (db, { id });
    ASSERT_EQ (before.size(), 1u);
    ASSERT_FALSE (BrowseReads::browseMidiFiles (db, searchFor ("bass")).empty());
    const int rating = before[0].rating % 5 + 1;
    quillo::test::RawSqlite other (db.getDatabaseFile());
    ASSERT_TRUE (other.exec ("UPDATE midi_files SET rating = " + juce::String (rating) + " WHERE id = " + juce::String (id)));
    EXPECT_EQ (other.queryInt ("PRAGMA wal_checkpoint(TRUNCATE)"), 0); // not busy: no reader left behind
    const auto after = BrowseReads::getBrowseRowsByIds (db, { id });
    ASSERT_EQ (after.size(), 1u);
    EXPECT_EQ (after[0].rating, rating);
}

TEST_F (BrowseQueries, RowsByIdsAnswerMoreIdsThanOneStatementBinds)
{
    const int previous = sqlite3_limit (db.connection(), SQLITE_LIMIT_VARIABLE_NUMBER, 5);
    auto requested = library.ids;
    std::reverse (requested.begin(), requested.end());
    const auto rows = BrowseReads::getBrowseRowsByIds (db, requested);
    sqlite3_limit (db.connection(), SQLITE_LIMIT_VARIABLE_NUMBER, previous);
    ASSERT_EQ (rows.size(), requested.size());
    for (size_t i = 0; i < rows.size(); ++i)
        EXPECT_EQ (rows[i].id, requested[i]);
}

TEST_F (BrowseQueries, BrokenFullTextIndexFallsBackToLike)
{
    quillo::test::RawSqlite raw (db.getDatabaseFile());
    ASSERT_TRUE (raw.exec ("DROP TABLE midi_files_fts"));

    ScopedLogCapture log;
    auto find = [this] (const juce::String& text) {
        BrowseQuery query;
        query.text = text;
        auto found = names (BrowseReads::browseMidiFiles (db, query));
        EXPECT_EQ (BrowseReads::getBrowseCount (db, query), found.size()) << text;
        EXPECT_EQ (BrowseReads::browseMidiFileIds (db, query).size(), (size_t) found.size()) << text;
        return found.joinIntoString (",");
    };
    EXPECT_EQ (find ("100%"), "Chords 100% Pure.mid");
    EXPECT_EQ (find ("_"), "Lead_under score.mid");
    EXPECT_EQ (find ("\\"), "back\\slash.mid");
    EXPECT_EQ (find ("50%"), "Lead_under score.mid"); // its description
    EXPECT_EQ (find ("KICK loop"), "Kick Loop.mid,kick loop.mid");
    EXPECT_EQ (log.countStartingWith ("DB browse FTS failed; using LIKE fallback"), 5);
    EXPECT_EQ (log.countStartingWith ("DB browse count FTS failed; using LIKE fallback"), 5);
    EXPECT_EQ (log.countStartingWith ("DB browse ids FTS failed; using LIKE fallback"), 5);
    // The first statement may find the missing table only when it steps.
    EXPECT_EQ (log.countStartingWith ("DB browse prepare failed: no such table: midi_files_fts")
                   + log.countStartingWith ("DB browse step failed: no such table: midi_files_fts"),
               5);

    // Without a text search there is no second attempt.
    FlexibleCollection kicks ("kicks", "Kicks", {}, { "kick" });
    BrowseQuery query;
    query.flexibleCollection = &kicks;
    EXPECT_TRUE (BrowseReads::browseMidiFiles (db, query).empty());
    EXPECT_EQ (BrowseReads::getBrowseCount (db, query), 0);
    EXPECT_EQ (log.countStartingWith ("DB browse FTS failed"), 5);
    EXPECT_EQ (log.countStartingWith ("DB browse count prepare failed: "), 6);
}

// An id list read in its order hands its first ids over before the rest is read; a read
// that may still give way to the LIKE search, or a ranked list, hands none over.
TEST_F (BrowseQueries, IdListsHandTheirFirstIdsOverBeforeTheRest)
{
    ColumnFilterState keyC;
    keyC.key.roots = { 0 };
    auto firstIdsOf = [this] (const BrowseQuery& query, std::size_t count, std::vector<std::int64_t>& ids) {
        std::vector<std::vector<std::int64_t>> taken;
        const LeadingIds leading { count, [&taken] (const std::vector<std::int64_t>& first) { taken.push_back (first); } };
        ids = BrowseReads::browseMidiFileIds (db, query, nullptr, &leading);
        return taken;
    };
    auto expectFirstIds = [&] (const BrowseQuery& query, bool handsOver, const char* what) {
        std::vector<std::int64_t> ids;
        const auto taken = firstIdsOf (query, 3, ids);
        ASSERT_GE (ids.size(), 3u) << what;
        if (! handsOver)
        {
            EXPECT_TRUE (taken.empty()) << what;
            return;
        }
        ASSERT_EQ (taken.size(), 1u) << what;
        EXPECT_EQ (taken[0], std::vector<std::int64_t> (ids.begin(), ids.begin() + 3)) << what;
        // A list no longer than the count has nothing to hand over ahead of its end.
        EXPECT_TRUE (firstIdsOf (query, ids.size() + 1, ids).empty()) << what;
    };
    BrowseQuery byName, byTempo, byKey, textByTempo;
    byTempo.sortColumn = 2;
    byTempo.sortAscending = false;
    byKey.columnFilters = &keyC;
    textByTempo = byTempo;
    textByTempo.text = "mid";
    expectFirstIds (byName, true, "by name");
    expectFirstIds (byTempo, true, "by tempo");
    expectFirstIds (byKey, true, "key filter");
    expectFirstIds (textByTempo, false, "full-text search by tempo");
    expectFirstIds (searchFor ("mid"), false, "ranked search");

    // Without the full-text index the LIKE search answers, and hands its own ids over.
    quillo::test::RawSqlite raw (db.getDatabaseFile());
    ASSERT_TRUE (raw.exec ("DROP TABLE midi_files_fts"));
    expectFirstIds (textByTempo, true, "LIKE search by tempo");
}

TEST_F (BrowseQueries, AwkwardSearchTextsNeedNoFallback)
{
    ScopedLogCapture log;
    auto count = [this] (const juce::String& text) {
        BrowseQuery query;
        query.text = text;
        return BrowseReads::getBrowseCount (db, query);
    };
    EXPECT_EQ (count ("hip-hop"), 1);     // the description "hip-hop feel"
    EXPECT_EQ (count ("\"kick"), 3);      // an unbalanced quote ends the text
    EXPECT_EQ (count ("*"), 0);
    EXPECT_EQ (count ("say\"s"), 0);
    EXPECT_EQ (count (juce::String::fromUTF8 ("grüße")), 1);
    EXPECT_EQ (log.countStartingWith ("DB browse count FTS failed"), 0);
}

TEST_F (BrowseQueries, SearchAlternativesAndOtherConditions)
{
    BrowseQuery query;
    ParsedSearch::SearchTerm key;
    key.kind = 3;
    key.text = "C";
    key.keyMode = 1;
    ParsedSearch::SearchTerm fast;
    fast.kind = 4;
    fast.minimum = 170;
    query.searchAlts = { key, fast };
    query.text = "ignored";
    auto found = names (BrowseReads::browseMidiFiles (db, query));
    found.sort (true);
    EXPECT_EQ (found.joinIntoString (","), "Arp Fast.mid,Break 01.mid,Break 02.mid,Kick Loop.mid,Lead_under score.mid,Reese.mid,"
                                           "Sibling.mid,Toms.mid");

    query = {};
    query.keyRoot = "Db";
    query.keyRootMode = BrowseQuery::minorOnly;
    EXPECT_EQ (names (BrowseReads::browseMidiFiles (db, query)).joinIntoString (","), "Bass Line.mid");
    query.keyRoot = "C";
    query.keyRootMode = BrowseQuery::eitherMode;
    query.keyRootExcludeDrums = true;
    EXPECT_EQ (names (BrowseReads::browseMidiFiles (db, query)).joinIntoString (","), "Lead_under score.mid,Sibling.mid");

    query = {};
    query.minRating = 0;
    query.maxRating = 0;
    EXPECT_EQ (BrowseReads::getBrowseCount (db, query), 19);
    query = {};
    query.recentSinceMs = 6000;
    EXPECT_EQ (names (BrowseReads::browseMidiFiles (db, query)).joinIntoString (","), "Vocal Chop.mid");
    query = {};
    query.genre = "HOUSE"; // whole members, trimmed (" house " counts)
    EXPECT_EQ (BrowseReads::getBrowseCount (db, query), 6);
    query = {};
    query.tempoRanges = { { 0, 70 }, { 172, 0 } };
    EXPECT_EQ (BrowseReads::getBrowseCount (db, query), 6);
}

// The genre list and the genre filter trim list items alike: each genre's count is the
// number of files its filter lists, on every path the filter takes.
TEST_F (BrowseQueries, GenreFilterAgreesWithTheGenreCounts)
{
    const auto counts = LibraryCounts::getGenreCounts (db);
    ASSERT_GT (counts.size(), 5u);
    for (const auto& [genre, count] : counts)
    {
        BrowseQuery query;
        query.genre = genre;
        EXPECT_EQ (BrowseReads::getBrowseCount (db, query), count) << genre;
        EXPECT_EQ ((int) BrowseReads::browseMidiFileIds (db, query).size(), count) << genre;
        query.genre = " " + genre.toLowerCase() + " ";
        EXPECT_EQ (BrowseReads::getBrowseCount (db, query), count) << genre;

        // Without the stored lists the builder walks the items in SQL, trimmed as well.
        const auto parts = buildBrowseSql (query, "COUNT(*)", false, SearchMode::fullText, {}, std::nullopt, std::nullopt,
                                           std::nullopt, false, false, {});
        LibraryStatement walk (db.connection(), parts.sql.toRawUTF8());
        ASSERT_TRUE ((bool) walk) << db.lastError();
        bindBrowseSql (walk.get(), query, parts);
        ASSERT_TRUE (walk.stepRow());
        EXPECT_EQ (walk.columnInt (0), count) << genre;
    }
}

// Every sort order has an index whose key is exactly the order, so the first page walks it
// and stops instead of sorting the whole library; a library opened without them gets them.
TEST_F (BrowseQueries, SortedPagesWalkAnIndexOfTheirOrder)
{
    auto planOf = [this] (const BrowseQuery& query) {
        const auto parts = buildBrowseSql (query, "m.id", true, SearchMode::fullText, {}, std::nullopt, std::nullopt, std::nullopt,
                                           false, false, {});
        LibraryStatement plan (db.connection(), ("EXPLAIN QUERY PLAN " + parts.sql).toRawUTF8());
        juce::StringArray lines;
        while (plan.stepRow())
            lines.add (plan.columnText (3));
        return lines.joinIntoString ("\n");
    };
    const char* const sorts[] = { "name", "key", "tempo", "duration", "rating" };
    for (int sort = 0; sort < 5; ++sort)
        for (const bool forward : { true, false })
        {
            BrowseQuery query;
            query.sortColumn = sort;
            query.sortAscending = forward;
            const auto plan = planOf (query);
            const juce::String index = sort == 0 ? (forward ? "idx_midi_files_file_name" : "idx_midi_files_sort_name_desc")
                                                 : juce::String ("idx_midi_files_sort_") + sorts[sort] + (forward ? "" : "_desc");
            EXPECT_TRUE (plan.contains ("SCAN m USING COVERING INDEX " + index + "\n")) << sorts[sort] << forward << "\n" << plan;
            EXPECT_EQ (plan.indexOf ("TEMP B-TREE"), plan.lastIndexOf ("TEMP B-TREE")) << plan; // the 500-row page only
        }

    for (auto* index : { "idx_midi_files_sort_tempo_desc", "idx_midi_files_key_tempo" })
        ASSERT_TRUE (db.execute ((juce::String ("DROP INDEX ") + index).toRawUTF8()));
    const auto file = juce::File (db.connection() != nullptr ? sqlite3_db_filename (db.connection(), "main") : "");
    db.close();
    ASSERT_TRUE (db.open (file));
    LibraryStatement indexes (db.connection(), "SELECT COUNT(*) FROM sqlite_master WHERE type = 'index'"
                                                        " AND name IN ('idx_midi_files_sort_tempo_desc', 'idx_midi_files_key_tempo')");
    ASSERT_TRUE (indexes.stepRow());
    EXPECT_EQ (indexes.columnInt (0), 2);
}

TEST_F (BrowseQueries, CurrentSlotsArePutBack)
{
    FlexibleCollection before ("before", "Before", {}, { "x" });
    KeyFilterState keyBefore;
    db.setActiveCollection (&before);
    db.setActiveKeyFilter (&keyBefore);

    FlexibleCollection rule ("rule", "Rule", {}, { "kick" });
    rule.searchInFilePath = true;
    ColumnFilterState filters;
    filters.key.roots = { 0 };
    BrowseQuery query;
    query.flexibleCollection = &rule;
    query.columnFilters = &filters;
    EXPECT_EQ (BrowseReads::getBrowseCount (db, query), 3);
    BrowseReads::browseMidiFiles (db, query);
    BrowseReads::browseMidiFileIds (db, query);
    BrowseReads::probeKeyFilterDensity (db, query);
    BrowseReads::getBrowseRank (db, query, library.ids[0]);
    EXPECT_EQ (db.setActiveCollection (nullptr), &before);
    EXPECT_EQ (db.setActiveKeyFilter (nullptr), &keyBefore);
}

TEST (BrowseQueriesClosed, AnswerDefaults)
{
    const QuilloDatabase db;
    EXPECT_TRUE (BrowseReads::browseMidiFiles (db, {}).empty());
    EXPECT_TRUE (BrowseReads::browseMidiFileIds (db, {}).empty());
    EXPECT_EQ (BrowseReads::getBrowseCount (db, {}), 0);
    EXPECT_EQ (BrowseReads::probeKeyFilterDensity (db, {}), -1);
    EXPECT_EQ (BrowseReads::getBrowseRank (db, {}, 1), -1);
    EXPECT_TRUE (BrowseReads::getBrowseRowsByIds (db, { 1 }).empty());
    EXPECT_TRUE (BrowseReads::keyStringsMatchingRoot (db, "C", 0).isEmpty());
    EXPECT_EQ (BrowseReads::columnGenreStringsMatching (db, { "House" }), juce::StringArray());
}

// The filtered pages cut over ids and sort keys, then read their rows: every page must
// still follow the id list, which reads whole rows in one statement.
TEST_F (BrowseQueries, FilteredPagesFollowTheIdList)
{
    ColumnFilterState keyAndTempo, genre, keyAndGenre;
    keyAndTempo.key.roots = { 0 };
    keyAndTempo.tempo.min = 100;
    keyAndTempo.tempo.max = 130;
    genre.genre.genres = { "House" };
    keyAndGenre.key.roots = { 0 };
    keyAndGenre.genre.genres = { "House", "Pop" };
    const std::pair<const char*, const ColumnFilterState*> filters[] = { { "key and tempo", &keyAndTempo },
                                                                          { "genre", &genre },
                                                                          { "key and genre", &keyAndGenre },
                                                                          { "sidebar genre", nullptr } };
    for (const auto& [name, state] : filters)
        for (const juce::String text : { "", "kick", "mid" })
            for (const int sort : { 0, 2 })
            {
                BrowseQuery query;
                query.text = text;
                query.sortColumn = sort;
                query.columnFilters = state;
                if (state == nullptr)
                    query.genre = "house";
                const auto label = juce::String (name) + " '" + text + "' sort " + juce::String (sort);
                const auto ids = BrowseReads::browseMidiFileIds (db, query);
                EXPECT_FALSE (ids.empty()) << label;
                EXPECT_EQ (pagedIds (query, 2), ids) << label;
                EXPECT_EQ (pagedIds (query, 500), ids) << label;
                EXPECT_EQ (BrowseReads::getBrowseCount (db, query), (std::int64_t) ids.size()) << label;
            }
}

// The stored genre lists and keys a filter lists are kept by the connection; a file
// written on it or on another connection must show at once.
TEST_F (BrowseQueries, StoredListsFollowChangesFromAnyConnection)
{
    ColumnFilterState filters;
    filters.genre.genres = { "Zydeco" };
    BrowseQuery column;
    column.columnFilters = &filters;
    BrowseQuery sidebar;
    sidebar.genre = "zydeco";
    BrowseQuery keyRoot;
    keyRoot.keyRoot = "G#";
    auto counts = [&] { return std::vector<std::int64_t> { BrowseReads::getBrowseCount (db, column), BrowseReads::getBrowseCount (db, sidebar), BrowseReads::getBrowseCount (db, keyRoot) }; };
    const auto before = counts();
    EXPECT_EQ (before[0], 0);
    EXPECT_EQ (before[1], 0);

    quillo::test::FileRow row;
    row.path = "/lib/Main/Accordion.mid";
    row.folderId = library.mainFolder;
    row.key = "G# minor";
    row.genre = "Cajun; Zydeco";
    const auto own = quillo::test::addFileRow (db, row);
    EXPECT_EQ (counts(), (std::vector<std::int64_t> { 1, 1, before[2] + 1 }));
    EXPECT_EQ (BrowseReads::browseMidiFileIds (db, column), std::vector<std::int64_t> { own });

    QuilloDatabase other;
    ASSERT_TRUE (other.open (juce::File (sqlite3_db_filename (db.connection(), "main"))));
    row.path = "/lib/Main/Washboard.mid";
    row.key = "G# major";
    row.genre = "Zydeco;Blues";
    const auto theirs = quillo::test::addFileRow (other, row);
    EXPECT_EQ (counts(), (std::vector<std::int64_t> { 2, 2, before[2] + 2 }));
    EXPECT_EQ (sorted (BrowseReads::browseMidiFileIds (db, sidebar)), sorted ({ own, theirs }));
}

namespace
{
// The ranked order of the query's match as the full-text engine gives it, read past every
// browse read.
std::vector<std::int64_t> rankedReference (quillo::test::RawSqlite& raw, const BrowseQuery& query)
{
    const auto match = buildBrowseSql (query, "m.id", false, SearchMode::fullText, {}, {}, {}, {}, false, false, {}).fullTextMatch;
    std::vector<std::int64_t> ids;
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2 (raw.handle(),
                        "SELECT m.id FROM midi_files m JOIN midi_files_fts ON midi_files_fts.rowid = m.id"
                        " WHERE midi_files_fts MATCH ?1 ORDER BY midi_files_fts.rank, m.file_name COLLATE NOCASE, m.id",
                        -1, &statement, nullptr);
    sqlite3_bind_text (statement, 1, match.toRawUTF8(), -1, SQLITE_TRANSIENT);
    while (sqlite3_step (statement) == SQLITE_ROW)
        ids.push_back (sqlite3_column_int64 (statement, 0));
    sqlite3_finalize (statement);
    return ids;
}
} // namespace

// A bare ranked search is answered from the connection's ranked list of the match: pages,
// ids, count and positions all follow the engine's rank, then name, then id, with the
// rows of a plain read by id.
TEST_F (BrowseQueries, RankedSearchesFollowTheFullTextRank)
{
    quillo::test::RawSqlite raw (db.getDatabaseFile());
    struct Case
    {
        const char* text;
        int logic;
    };
    for (const auto& c : { Case { "kick", 0 }, Case { "drums OR bass", 1 }, Case { "mid", 0 }, Case { "loop kick", 0 } })
    {
        BrowseQuery query;
        query.text = c.text;
        query.logic = c.logic;
        const auto expected = rankedReference (raw, query);
        ASSERT_FALSE (expected.empty()) << c.text;
        for (int round = 0; round < 2; ++round)
        {
            EXPECT_EQ (BrowseReads::browseMidiFileIds (db, query), expected) << c.text;
            EXPECT_EQ (pagedIds (query, 3), expected) << c.text;
            EXPECT_EQ (BrowseReads::getBrowseCount (db, query), (std::int64_t) expected.size()) << c.text;
            for (size_t i = 0; i < expected.size(); ++i)
                EXPECT_EQ (BrowseReads::getBrowseRank (db, query, expected[i]), (std::int64_t) i) << c.text;
            EXPECT_EQ (BrowseReads::getBrowseRank (db, query, 99999), -1) << c.text;
        }
        query.limit = 1000;
        const auto rows = BrowseReads::browseMidiFiles (db, query);
        const auto byId = BrowseReads::getBrowseRowsByIds (db, expected);
        ASSERT_EQ (rows.size(), byId.size()) << c.text;
        for (size_t i = 0; i < rows.size(); ++i)
        {
            EXPECT_EQ (rows[i].fileName, byId[i].fileName);
            EXPECT_EQ (rows[i].filePath, byId[i].filePath);
            EXPECT_EQ (rows[i].drumFolder, byId[i].drumFolder);
            EXPECT_EQ (rows[i].genre, byId[i].genre);
            EXPECT_EQ (rows[i].tempo, byId[i].tempo);
        }
    }
}

// A ranked search with other conditions narrows the kept list of its whole match (kept
// here by the bare search first): the same files in the same order as the statement with
// those conditions, on every page.
TEST_F (BrowseQueries, RankedSearchesWithOtherConditionsKeepTheStatementsOrder)
{
    ColumnFilterState keyC;
    keyC.key.roots = { 0 };
    auto sqlOrder = [this] (const BrowseQuery& query) { return statementOrder (query); };
    // "mid" matches most files, so its counts narrow the kept list too.
    for (const char* text : { "kick", "drums OR bass", "loop", "mid" })
        for (int narrowing = 0; narrowing < 8; ++narrowing)
        {
            auto query = searchFor (text);
            switch (narrowing)
            {
                case 0:  query.minTempo = 110; break;
                case 1:  query.folderIds = { library.mainFolder }; break;
                case 2:  query.genre = "house"; break;
                case 3:  query.minRating = 3; break;
                case 4:  query.pathPrefixes = { "/lib/Drums" }; break;
                case 5:  query.pathPrefixes = { "/lib/Main2/nothing-here" }; break;
                // Not ranked: only the count can use the kept list.
                case 6:  query.sortColumn = 2; query.columnFilters = &keyC; break;
                default: query.columnFilters = &keyC; break;
            }
            const auto expected = sqlOrder (query);
            ASSERT_FALSE (BrowseReads::browseMidiFileIds (db, searchFor (text)).empty()) << text;
            EXPECT_EQ (BrowseReads::browseMidiFileIds (db, query), expected) << text << " " << narrowing;
            EXPECT_EQ (pagedIds (query, 2), expected) << text << " " << narrowing;
            EXPECT_EQ (BrowseReads::getBrowseCount (db, query), (std::int64_t) expected.size()) << text << " " << narrowing;
        }
}

// The pages of a ranked search with other conditions, cut from the kept list of its whole
// match: where the conditions prove common among its leading files, by looking those up a
// batch at a time; where they prove sparse (met only by files that rank low) or the match
// runs out first (met only by a few that rank high), the same pages all the same.
TEST_F (BrowseQueries, RankedPagesOfCommonConditionsAreTheStatementsPages)
{
    // 2,400 more files of the match, ranked apart by the length of their descriptions
    // (longer ranks lower) and equal within each length; tempo and rating follow the length.
    LibraryStatement fill (db.connection(),
                                    "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 2399)"
                                    " INSERT INTO midi_files (file_name, file_path, watched_folder_id, relative_path, date_added,"
                                    "   tempo, rating, description)"
                                    " SELECT 'groove ' || (i * 7 % 2400), '/lib/Main/g/' || i || '.mid',"
                                    "   CASE WHEN i % 10 = 0 THEN ?2 ELSE ?1 END, 'g/' || i || '.mid', 1, 60 + (i % 9) * 10,"
                                    "   CASE WHEN i % 9 = 0 THEN 5 ELSE 1 END, substr('a b c d e f g h i', 1, 2 * (i % 9)) FROM n");
    fill.bind (1, library.mainFolder);
    fill.bind (2, library.subFolder);
    ASSERT_TRUE (fill.stepDone());
    auto sqlOrder = [this] (const BrowseQuery& query) { return statementOrder (query); };
    ASSERT_EQ (BrowseReads::browseMidiFileIds (db, searchFor ("groove")).size(), 2400u);
    for (int narrowing = 0; narrowing < 3; ++narrowing)
    {
        auto query = searchFor ("groove");
        if (narrowing == 0)
            query.folderIds = { library.mainFolder }; // nine files in ten
        else if (narrowing == 1)
            query.minTempo = 140;                     // the longest descriptions only
        else
            query.minRating = 5;                      // the shortest only, fewer than a page
        const auto expected = sqlOrder (query);
        ASSERT_FALSE (expected.empty()) << narrowing;
        for (const int offset : { 0, 500, 1000, 2100 })
        {
            query.limit = 500;
            query.offset = offset;
            std::vector<std::int64_t> page;
            for (const auto& row : BrowseReads::browseMidiFiles (db, query))
                page.push_back (row.id);
            const auto from = juce::jmin ((size_t) offset, expected.size());
            const auto to = juce::jmin (from + 500, expected.size());
            EXPECT_EQ (page, std::vector<std::int64_t> (expected.begin() + (std::ptrdiff_t) from, expected.begin() + (std::ptrdiff_t) to))
                << narrowing << " " << offset;
        }
        EXPECT_EQ (BrowseReads::getBrowseCount (db, query), (std::int64_t) expected.size()) << narrowing;
    }
}

// The count, ids and pages of a kept common match within selected root folders that hold
// most files, and within folders that hold few: the files of no folder, and those of the
// folders below, between and above the selected ones, are all left out.
TEST_F (BrowseQueries, AKeptMatchInSelectedFoldersIsTheStatementsAnswer)
{
    // 2,400 more files of the match in the main folder, one in 25 elsewhere or in none.
    LibraryStatement fill (db.connection(),
                                    "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 2399)"
                                    " INSERT INTO midi_files (file_name, file_path, watched_folder_id, relative_path, date_added)"
                                    " SELECT 'groove ' || i || '.mid', '/lib/x/' || i || '.mid',"
                                    "   CASE i % 100 WHEN 1 THEN ?2 WHEN 2 THEN ?3 WHEN 3 THEN ?4 WHEN 4 THEN NULL ELSE ?1 END,"
                                    "   'x/' || i || '.mid', 1 FROM n");
    fill.bind (1, library.mainFolder);
    fill.bind (2, library.subFolder);
    fill.bind (3, library.main2Folder);
    fill.bind (4, library.drumFolder);
    ASSERT_TRUE (fill.stepDone());
    const auto& l = library;
    const std::vector<std::vector<std::int64_t>> selections { { l.mainFolder },
                                                              { l.subFolder },
                                                              { l.mainFolder, l.main2Folder },
                                                              { l.mainFolder, l.subFolder, l.drumFolder },
                                                              { l.mainFolder, l.subFolder, l.main2Folder, l.drumFolder },
                                                              { l.drumFolder, l.mainFolder, l.mainFolder } };
    for (const char* text : { "groove", "mid" })
        for (size_t selection = 0; selection < selections.size(); ++selection)
        {
            ASSERT_GE (BrowseReads::browseMidiFileIds (db, searchFor (text)).size(), 2400u) << text;
            auto query = searchFor (text);
            query.folderIds = selections[selection];
            const auto expected = statementOrder (query);
            EXPECT_EQ (BrowseReads::getBrowseCount (db, query), (std::int64_t) expected.size()) << text << " " << selection;
            EXPECT_EQ (BrowseReads::browseMidiFileIds (db, query), expected) << text << " " << selection;
            EXPECT_EQ (pagedIds (query, 1000), expected) << text << " " << selection;
        }
}

// A connection that read ahead what ranking reads of the whole library ranks a common
// match as the statement does, and so does a connection opened later, which finds the
// lists the first one kept; after another connection's writes (a rating, which leaves
// every ranked list as it was, then a rename, a removal and an addition of files of the
// match, then of a new word its prefix stands for) both rank as the statement then does.
// A read-ahead stopped by the cancel flag says so.
TEST_F (BrowseQueries, RankingReadsReadAheadOrKeptByAnotherConnectionRankAsTheStatement)
{
    // 300 more files of the match, ranked apart by the length of their descriptions.
    LibraryStatement fill (db.connection(),
                                    "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 299)"
                                    " INSERT INTO midi_files (file_name, file_path, watched_folder_id, relative_path, date_added, description)"
                                    " SELECT 'groove ' || (i * 7 % 300), '/lib/Main/w/' || i || '.mid', ?1, 'w/' || i || '.mid', 1,"
                                    "   substr('a b c d e', 1, 2 * (i % 5)) FROM n");
    fill.bind (1, library.mainFolder);
    ASSERT_TRUE (fill.stepDone());

    QuilloDatabase reader;
    ASSERT_TRUE (reader.openReadOnly (db.getDatabaseFile()));
    const std::atomic<bool> cancelled { true };
    reader.setCancelFlag (&cancelled);
    EXPECT_FALSE (BrowseReads::warmSearchReads (reader));
    reader.setCancelFlag (nullptr);
    ASSERT_TRUE (BrowseReads::warmSearchReads (reader));

    const char* const writes[] = {
        nullptr,
        "UPDATE midi_files SET rating = 4 WHERE file_path = '/lib/Main/w/7.mid'",
        "UPDATE midi_files SET file_name = 'a groove' WHERE file_path = '/lib/Main/w/299.mid'",
        "DELETE FROM midi_files WHERE file_path = '/lib/Main/w/1.mid'",
        "INSERT INTO midi_files (file_name, file_path, watched_folder_id, relative_path, date_added)"
        " SELECT '0 groove', '/lib/Main/w/new.mid', watched_folder_id, 'w/new.mid', 1 FROM midi_files"
        " WHERE file_path = '/lib/Main/w/0.mid'",
        // A new word of the search's prefix.
        "INSERT INTO midi_files (file_name, file_path, watched_folder_id, relative_path, date_added)"
        " SELECT 'grooves', '/lib/Main/w/new2.mid', watched_folder_id, 'w/new2.mid', 1 FROM midi_files"
        " WHERE file_path = '/lib/Main/w/0.mid'",
    };
    for (const auto* write : writes)
    {
        SCOPED_TRACE (write != nullptr ? write : "as read ahead");
        if (write != nullptr)
        {
            ASSERT_TRUE (db.execute (write));
        }
        const auto query = searchFor ("groove");
        const auto expected = statementOrder (query);
        ASSERT_GE (expected.size(), 299u);
        EXPECT_EQ (BrowseReads::browseMidiFileIds (reader, query), expected);
        QuilloDatabase later;
        ASSERT_TRUE (later.openReadOnly (db.getDatabaseFile()));
        EXPECT_EQ (BrowseReads::browseMidiFileIds (later, query), expected);
    }
}

// What the warm-up reads of the whole library for every connection (read first, then
// kept) it reads on connections of its own: read on the connection it warms, a walk of
// every record of the index would push out of that connection's page cache what it read
// there for searches. The first connection to warm up reads into its own cache only a few
// dozen pages more than a second one, which finds the library's reads kept (the rows it
// looks up to cut the read-ahead into parts), not the index again.
namespace
{
// 20,000 files named "groove", with three words of their own each: an index of many pages.
void addFilesOfWordsOfTheirOwn (QuilloDatabase& library)
{
    const auto folder = quillo::test::addFolder (library, "/lib");
    LibraryStatement fill (library.connection(),
                                    "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 19999)"
                                    " INSERT INTO midi_files (file_name, file_path, watched_folder_id, relative_path, date_added,"
                                    "   description)"
                                    " SELECT 'groove ' || i || '.mid', '/lib/' || i || '.mid', ?1, i || '.mid', 1,"
                                    "   printf ('w%d x%d y%d', i * 7919 % 1000003, i * 104729 % 1000033, i * 15485863 % 999983) FROM n");
    fill.bind (1, folder);
    ASSERT_TRUE (fill.stepDone());
}

// The pages a connection reads into its own cache while `read` runs.
template <typename Read>
int pagesReadInto (QuilloDatabase& reader, Read&& read)
{
    int misses = 0, highest = 0;
    sqlite3_db_status (reader.connection(), SQLITE_DBSTATUS_CACHE_MISS, &misses, &highest, 1);
    read();
    sqlite3_db_status (reader.connection(), SQLITE_DBSTATUS_CACHE_MISS, &misses, &highest, 0);
    return misses;
}
} // namespace

TEST (BrowseRankedLists, TheWarmUpReadsTheWholeLibraryOutsideTheConnectionsPageCache)
{
    QuilloDatabase library;
    ASSERT_TRUE (library.open (quillo::test::freshLibraryFile ("warm-up-words")));
    addFilesOfWordsOfTheirOwn (library);
    const auto indexPages = quillo::test::connectionInt (library.connection(), "SELECT COUNT(*) FROM midi_files_fts_data");
    ASSERT_GE (indexPages, 200);

    const auto pagesReadByWarmUp = [] (QuilloDatabase& reader) {
        // A page cache far smaller than the index.
        EXPECT_TRUE (reader.execute ("PRAGMA cache_size=50"));
        return pagesReadInto (reader, [&reader] { EXPECT_TRUE (BrowseReads::warmSearchReads (reader)); });
    };
    QuilloDatabase first, second;
    ASSERT_TRUE (first.openReadOnly (library.getDatabaseFile()));
    ASSERT_TRUE (second.openReadOnly (library.getDatabaseFile()));
    const int firstPages = pagesReadByWarmUp (first);
    const int secondPages = pagesReadByWarmUp (second);
    EXPECT_LT (firstPages - secondPages, indexPages / 2) << firstPages << " against " << secondPages;
}

// A warm-up while a search reads the whole library for itself leaves that read to the
// search, which keeps it, and still reads the index through its own connection's cache for
// the searches to come.
TEST (BrowseRankedLists, AWarmUpDuringASearchsReadOfTheLibraryLeavesItToTheSearchAndWarmsItsConnection)
{
    QuilloDatabase library;
    ASSERT_TRUE (library.open (quillo::test::freshLibraryFile ("warm-up-during-search")));
    addFilesOfWordsOfTheirOwn (library);
    const auto indexPages = quillo::test::connectionInt (library.connection(), "SELECT COUNT(*) FROM midi_files_fts_data");
    QuilloDatabase reader;
    ASSERT_TRUE (reader.openReadOnly (library.getDatabaseFile()));
    std::optional<bool> warmed;
    int pages = 0;
    // Handed over while the search's read of the library goes on.
    const LeadingIds leading { 10, [&] (const std::vector<std::int64_t>&) {
                                  pages = pagesReadInto (reader, [&] { warmed = BrowseReads::warmSearchReads (reader); });
                              } };
    BrowseQuery query;
    query.text = "groove";
    query.limit = 10;
    EXPECT_EQ (BrowseReads::browseMidiFiles (library, query, &leading).size(), 10u);
    ASSERT_TRUE (warmed.has_value());
    EXPECT_FALSE (*warmed);
    EXPECT_GE (pages, indexPages / 2);
}

// Two library files whose full-text records are byte for byte the same (the same number
// of files, names and tokens) but whose names sort the other way: each connection ranks
// its own file's order, never a list kept on the other file.
TEST (BrowseRankedLists, LibrariesWithEqualIndexRecordsKeepTheirOwnLists)
{
    const juce::StringArray names[] = { { "b groove.mid", "a groove.mid" }, { "a groove.mid", "b groove.mid" } };
    QuilloDatabase libraries[2];
    for (int i = 0; i < 2; ++i)
    {
        ASSERT_TRUE (libraries[i].open (quillo::test::freshLibraryFile ("ranked-lists-" + juce::String (i))));
        const auto folder = quillo::test::addFolder (libraries[i], "/lib");
        for (const auto& name : names[i])
            ASSERT_GT (quillo::test::addFile (libraries[i], folder, "/lib/" + name), 0);
    }
    ASSERT_EQ (quillo::test::queryColumn (libraries[0], "SELECT hex(block) FROM midi_files_fts_data WHERE id IN (1, 10) ORDER BY id"),
               quillo::test::queryColumn (libraries[1], "SELECT hex(block) FROM midi_files_fts_data WHERE id IN (1, 10) ORDER BY id"));

    BrowseQuery query;
    query.text = "groove";
    const std::vector<std::int64_t> expected[] = { { 2, 1 }, { 1, 2 } };
    for (int round = 0; round < 2; ++round)
        for (int i = 0; i < 2; ++i)
        {
            SCOPED_TRACE (juce::String (round) + " " + juce::String (i));
            QuilloDatabase reader;
            ASSERT_TRUE (reader.openReadOnly (libraries[i].getDatabaseFile()));
            EXPECT_EQ (BrowseReads::browseMidiFileIds (reader, query), expected[i]);
            EXPECT_EQ (BrowseReads::browseMidiFileIds (libraries[i], query), expected[i]);
        }
}

// A writer that ranks inside its own open write sees the file it has not committed yet;
// another connection does not. After a rollback, a committed file that leaves the index's
// records as the rolled-back one left them is listed as it is, not as the list read
// inside the write had it.
TEST (BrowseRankedLists, AListReadInsideAWriteIsNeverAnyoneElses)
{
    QuilloDatabase writer;
    ASSERT_TRUE (writer.open (quillo::test::freshLibraryFile ("ranked-lists-writer")));
    const auto folder = quillo::test::addFolder (writer, "/lib");
    const auto first = quillo::test::addFile (writer, folder, "/lib/a groove.mid");
    BrowseQuery query;
    query.text = "groove";
    QuilloDatabase reader;
    ASSERT_TRUE (reader.openReadOnly (writer.getDatabaseFile()));
    EXPECT_EQ (BrowseReads::browseMidiFileIds (reader, query), std::vector<std::int64_t> { first });

    ASSERT_TRUE (writer.execute ("BEGIN"));
    const auto rolledBack = quillo::test::addFile (writer, folder, "/lib/0 groove.mid"); // sorts first
    EXPECT_EQ (BrowseReads::browseMidiFileIds (writer, query), (std::vector<std::int64_t> { rolledBack, first }));
    EXPECT_EQ (BrowseReads::browseMidiFileIds (reader, query), std::vector<std::int64_t> { first });
    ASSERT_TRUE (writer.execute ("ROLLBACK"));

    const auto second = quillo::test::addFile (writer, folder, "/lib/b groove.mid"); // the same id, sorts last
    ASSERT_EQ (second, rolledBack);
    const std::vector<std::int64_t> expected { first, second };
    EXPECT_EQ (BrowseReads::browseMidiFileIds (writer, query), expected);
    QuilloDatabase later;
    ASSERT_TRUE (later.openReadOnly (writer.getDatabaseFile()));
    EXPECT_EQ (BrowseReads::browseMidiFileIds (later, query), expected);
    EXPECT_EQ (BrowseReads::browseMidiFileIds (reader, query), expected);
}

// Full-text reads on a connection without a ranked list of its match: the count and the
// ranked ids are the statements' own answers whether the match is common (read through
// the match's ids or the files meeting the other conditions) or rare, with and without
// other conditions; a full-text row left without its file (written to the index
// directly) is neither counted nor listed.
TEST_F (BrowseQueries, FullTextReadsWithoutAKeptListAreTheStatementsAnswers)
{
    ColumnFilterState keyC;
    keyC.key.roots = { 0 };
    auto statementCount = [this] (const BrowseQuery& query) {
        const auto parts = BrowseRun::build (query, "COUNT(*)", false, SearchMode::fullText, BrowseRun::filterListsFor (db, query));
        LibraryStatement statement (db.connection(), parts.sql.toRawUTF8());
        EXPECT_TRUE ((bool) statement);
        bindBrowseSql (statement.get(), query, parts);
        EXPECT_TRUE (statement.stepRow());
        return statement.columnInt64 (0);
    };
    quillo::test::RawSqlite raw (db.getDatabaseFile());
    for (int orphan = 0; orphan < 2; ++orphan)
    {
        if (orphan == 1)
        {
            ASSERT_TRUE (raw.exec ("INSERT INTO midi_files_fts (rowid, file_name, description, instruments_data)"
                                   " VALUES (99999, 'kick mid', 'kick mid', '')"));
        }
        for (const char* text : { "mid", "kick", "drums OR bass", "nothingmatches" })
            for (int narrowing = 0; narrowing < 6; ++narrowing)
            {
                auto query = searchFor (text);
                switch (narrowing)
                {
                    case 1:  query.minTempo = 110; break;
                    case 2:  query.columnFilters = &keyC; break;
                    case 3:  query.folderIds = { library.mainFolder }; query.sortColumn = 2; break;
                    // Alternatives of their own, which the id test must not split.
                    case 4:  query.tempoRanges = { { 60, 100 }, { 125, 200 } }; query.minRating = 1; break;
                    // Met by few files, which a common match is tested against.
                    case 5:  query.minTempo = 170; break;
                    default: break;
                }
                // A connection of its own, which has ranked nothing.
                QuilloDatabase counter;
                ASSERT_TRUE (counter.open (db.getDatabaseFile()));
                EXPECT_EQ (BrowseReads::getBrowseCount (counter, query), statementCount (query)) << text << " " << narrowing << " " << orphan;
                QuilloDatabase lister;
                ASSERT_TRUE (lister.open (db.getDatabaseFile()));
                const auto parts = BrowseRun::build (query, "m.id", false, SearchMode::fullText, BrowseRun::filterListsFor (db, query));
                std::vector<std::int64_t> expected;
                ASSERT_TRUE (BrowseRun::readIds (db, query, parts, "", "", expected));
                EXPECT_EQ (BrowseReads::browseMidiFileIds (lister, query), expected) << text << " " << narrowing << " " << orphan;
            }
    }
}

// A new match ranked after another connection's write ranks by the library of now: equal
// ranks in the new name order after a rename (to a name of as many words), and a file's
// rank by its new length after words were added to its description.
TEST_F (BrowseQueries, NewMatchesRankByTheLibraryOfNow)
{
    quillo::test::RawSqlite raw (db.getDatabaseFile());
    const auto first = searchFor ("mid");
    auto before = BrowseReads::browseMidiFileIds (db, first);
    ASSERT_EQ (before, rankedReference (raw, first));
    const char* const writes[] = { "UPDATE midi_files SET file_name = 'zfill.mid' WHERE file_name = 'Fill.mid'",
                                   "UPDATE midi_files SET description = 'one two three four five six' WHERE file_name = 'nulls.mid'" };
    const char* const matches[] = { "mid OR nothingmatches", "mid OR stillnothing" };
    for (int i = 0; i < 2; ++i)
    {
        ASSERT_TRUE (raw.exec (writes[i]));
        const auto query = searchFor (matches[i]);
        const auto after = BrowseReads::browseMidiFileIds (db, query);
        EXPECT_EQ (after, rankedReference (raw, query)) << writes[i];
        EXPECT_NE (after, before) << writes[i];
        before = after;
    }
}

// The kept ranked list of a match goes stale with any write, on this connection or on
// another: a new, renamed or deleted file shows at once in pages, counts and positions.
TEST_F (BrowseQueries, RankedListsFollowChangesFromAnyConnection)
{
    quillo::test::RawSqlite raw (db.getDatabaseFile());
    BrowseQuery query;
    query.text = "kick";
    auto answers = [&] {
        const auto ids = BrowseReads::browseMidiFileIds (db, query);
        EXPECT_EQ (pagedIds (query, 2), ids);
        EXPECT_EQ (BrowseReads::getBrowseCount (db, query), (std::int64_t) ids.size());
        for (size_t i = 0; i < ids.size(); ++i)
            EXPECT_EQ (BrowseReads::getBrowseRank (db, query, ids[i]), (std::int64_t) i);
        EXPECT_EQ (ids, rankedReference (raw, query));
        return ids;
    };
    const auto before = answers();

    quillo::test::FileRow row;
    row.path = "/lib/Main/Kick Kick Kick.mid";
    row.folderId = library.mainFolder;
    row.description = "kick";
    const auto own = quillo::test::addFileRow (db, row);
    const auto afterOwn = answers();
    ASSERT_EQ (afterOwn.size(), before.size() + 1);
    EXPECT_NE (std::find (afterOwn.begin(), afterOwn.end(), own), afterOwn.end());

    QuilloDatabase other;
    ASSERT_TRUE (other.open (db.getDatabaseFile()));
    row.path = "/lib/Main2/Another Kick.mid";
    row.folderId = library.main2Folder;
    const auto theirs = quillo::test::addFileRow (other, row);
    const auto afterTheirs = answers();
    ASSERT_EQ (afterTheirs.size(), before.size() + 2);
    EXPECT_NE (std::find (afterTheirs.begin(), afterTheirs.end(), theirs), afterTheirs.end());

    // A rename on another connection that leaves the match, then a deletion.
    ASSERT_TRUE (raw.exec ("UPDATE midi_files SET file_name = 'Snare.mid', description = NULL WHERE id = " + juce::String (own)));
    EXPECT_EQ (answers().size(), before.size() + 1);
    ASSERT_TRUE (raw.exec ("DELETE FROM midi_files WHERE id = " + juce::String (theirs)));
    EXPECT_EQ (answers(), before);
    EXPECT_EQ (BrowseReads::getBrowseRank (db, query, theirs), -1);
}

// The ids that meet a search's other conditions, kept on the connection for the count
// that follows the page: the same statement with the same values finds them until any
// connection writes, and another value does not find them; a search narrowed by them
// pages and counts as its statement after each write.
TEST_F (BrowseQueries, KeptConditionIdsFollowChangesFromAnyConnection)
{
    ColumnFilterState keyC;
    keyC.key.roots = { 0 };
    ColumnFilterState keyD = keyC;
    keyD.key.roots = { 2 };
    BrowseQuery conditions;
    conditions.columnFilters = &keyC;
    const auto statementOf = [this] (const BrowseQuery& query) {
        return BrowseRun::build (query, "m.id", false, SearchMode::fullText, BrowseRun::filterListsFor (db, query), true, true);
    };
    const auto parts = statementOf (conditions);
    const auto read = BrowseReads::idsMeetingConditions (db, conditions, parts, true);
    ASSERT_NE (read, nullptr);
    std::vector<std::int64_t> expected;
    ASSERT_TRUE (BrowseRun::readIds (db, conditions, parts, "", "", expected));
    ASSERT_FALSE (expected.empty());
    EXPECT_EQ (*read, expected);
    EXPECT_EQ (BrowseReads::idsMeetingConditions (db, conditions, parts, false), read);
    BrowseQuery otherKey;
    otherKey.columnFilters = &keyD;
    EXPECT_EQ (BrowseReads::idsMeetingConditions (db, otherKey, statementOf (otherKey), false), nullptr);

    auto search = searchFor ("loop");
    search.columnFilters = &keyC;
    ASSERT_FALSE (BrowseReads::browseMidiFileIds (db, searchFor ("loop")).empty());
    auto answers = [&] {
        const auto ids = statementOrder (search);
        EXPECT_EQ (pagedIds (search, 1), ids);
        EXPECT_EQ (BrowseReads::getBrowseCount (db, search), (std::int64_t) ids.size());
        return ids;
    };
    const auto before = answers();
    ASSERT_FALSE (before.empty());

    QuilloDatabase other;
    ASSERT_TRUE (other.open (db.getDatabaseFile()));
    ASSERT_TRUE (other.execute (("UPDATE midi_files SET key = 'D major' WHERE id = " + juce::String (before.front())).toRawUTF8()));
    EXPECT_EQ (BrowseReads::idsMeetingConditions (db, conditions, parts, false), nullptr);
    EXPECT_EQ (answers().size(), before.size() - 1);
    ASSERT_NE (BrowseReads::idsMeetingConditions (db, conditions, parts, true), nullptr);
    ASSERT_TRUE (db.execute (("UPDATE midi_files SET key = 'C major' WHERE id = " + juce::String (before.front())).toRawUTF8()));
    EXPECT_EQ (BrowseReads::idsMeetingConditions (db, conditions, parts, false), nullptr);
    EXPECT_EQ (answers(), before);
}

// A sidebar genre held by several stored lists reads its id list in name order from one
// covering index, without a table lookup per file; a library written without that index
// (by an older build) gets it when opened.
TEST_F (BrowseQueries, AGenreOfSeveralListsReadsItsIdsFromACoveringIndex)
{
    BrowseQuery query;
    query.genre = "house";
    const auto lists = BrowseReads::columnGenreStringsMatching (db, { query.genre });
    ASSERT_TRUE (lists.has_value());
    ASSERT_GE (lists->size(), 2);
    const auto parts = buildBrowseSql (query, "m.id", false, SearchMode::fullText, {}, std::nullopt, std::nullopt, std::nullopt, false,
                                       false, {}, lists);
    auto planOf = [&] {
        LibraryStatement plan (db.connection(), ("EXPLAIN QUERY PLAN " + parts.sql).toRawUTF8());
        juce::StringArray lines;
        while (plan.stepRow())
            lines.add (plan.columnText (3));
        return lines.joinIntoString ("\n");
    };
    const auto ids = BrowseReads::browseMidiFileIds (db, query);
    ASSERT_GE (ids.size(), 2u);
    EXPECT_TRUE (planOf().contains ("USING COVERING INDEX")) << planOf();
    EXPECT_FALSE (planOf().contains ("INTEGER PRIMARY KEY")) << planOf();

    ASSERT_TRUE (db.execute ("DROP INDEX idx_midi_files_name_genre"));
    const auto file = db.getDatabaseFile();
    db.close();
    ASSERT_TRUE (db.open (file));
    LibraryStatement index (db.connection(), "SELECT COUNT(*) FROM sqlite_master WHERE name = 'idx_midi_files_name_genre'");
    ASSERT_TRUE (index.stepRow());
    EXPECT_EQ (index.columnInt (0), 1);
    EXPECT_EQ (BrowseReads::browseMidiFileIds (db, query), ids);
}

// Every value lands on its own condition, in every shape a statement takes: the statement
// SQLite runs, with its bound values written in, holds each condition next to its value.
TEST_F (BrowseQueries, EveryBoundValueLandsOnItsOwnCondition)
{
    auto boundSql = [this] (const BrowseQuery& query, bool paged, bool allowUnion, int expectedNext)
    {
        const auto parts = buildBrowseSql (query, "m.id", paged, SearchMode::fullText, {}, std::nullopt, std::nullopt, std::nullopt,
                                           false, allowUnion, {});
        LibraryStatement statement (db.connection(), parts.sql.toRawUTF8());
        EXPECT_TRUE ((bool) statement) << db.lastError() << "\n" << parts.sql;
        auto next = bindBrowseSql (statement.get(), query, parts);
        if (paged)
        {
            statement.bind (next++, 50);
            statement.bind (next++, 100);
        }
        EXPECT_EQ (next, expectedNext);
        EXPECT_EQ (sqlite3_bind_parameter_count (statement.get()), expectedNext - 1);
        char* expanded = sqlite3_expanded_sql (statement.get());
        const juce::String text (juce::CharPointer_UTF8 (expanded != nullptr ? expanded : ""));
        sqlite3_free (expanded);
        return text;
    };
    auto inOrder = [] (const juce::String& sql, std::initializer_list<const char*> pieces)
    {
        int at = 0;
        for (const auto* piece : pieces)
        {
            const int found = sql.indexOf (at, piece);
            EXPECT_GE (found, 0) << piece << " after " << at << " in\n" << sql;
            at = juce::jmax (at, found);
        }
    };

    ColumnFilterState filters;
    filters.tempo.min = 95;
    filters.tempo.max = 130;
    filters.tracks.type = NumberFilterState::exactType;
    filters.tracks.exact = 2;
    filters.duration = { DurationFilterState::aboveType, 4.5, 0.0 };
    filters.rating.ratings = { 5, 0, 3 };
    filters.timeSignature.signatures = { "4/4" };

    BrowseQuery query;
    query.text = "kick";
    query.key = "A minor";
    query.minTempo = 90;
    query.maxTempo = 140;
    query.tempoRanges = { { 100, 0 }, { 0, 120 } };
    query.folderIds = { 41 };
    query.pathPrefixes = { "/lib/Drums" };
    query.minRating = 1;
    query.maxRating = 4;
    query.recentSinceMs = 1234;
    query.genre = "house";
    query.columnFilters = &filters;

    for (const bool paged : { false, true })
    {
        const auto sql = boundSql (query, paged, false, paged ? 23 : 21);
        inOrder (sql, { "MATCH '", "kick", "m.key = 'A minor'", "m.tempo >= 90", "m.tempo <= 140", "m.tempo >= 100", "m.tempo <= 120",
                        "m.watched_folder_id = 41", "'/lib/Drums/'", "'/lib/Drums0'", ">= 1", "<= 4", "m.last_played >= 1234", "'house'",
                        "m.tempo >= 95", "m.tempo <= 130", "m.track_count = 2", "m.duration >= 4.5", "(3,5)", "'4/4'" });
        if (paged)
            inOrder (sql, { "LIMIT 50 OFFSET 100" });
    }

    BrowseQuery ranges;
    ranges.folderIds = { 41, 42 };
    ranges.pathPrefixes = { "/x", "/y" };
    const auto sql = boundSql (ranges, true, true, 13);
    inOrder (sql, { "'/x/'", "'/x0'", "NOT IN (41,42)", "'/y/'", "'/y0'", "NOT IN (41,42)", "IN (41,42)", "LIMIT 50 OFFSET 100" });
}
