#include "library/browse/QuilloDatabaseBrowseReader.h"

#include "core/collections/FlexibleCollection.h"
#include "library/browse/BrowseDensityProbe.h"
#include "library/search/RankedMatchCache.h"
#include "tests/library/browse/BrowseEngineFixture.h"
#include "tests/support/MessagePump.h"

namespace quillo::test
{
namespace
{

class BrowseEngineReadSideTest : public BrowseEngineFixture
{
};

// The engine on the database's own read side: a genre query builds the id list, its
// first page comes as soon as the list's first ids are read, its pages by id in the
// list's order.
TEST_F (BrowseEngineReadSideTest, GenreQueryPagesThroughItsIdList)
{
    const auto folder = addFolder (*db, "/midi");
    std::vector<std::int64_t> house;
    ASSERT_TRUE (db->execute ("BEGIN"));
    for (int i = 0; i < 1503; ++i)
    {
        const auto id = addFile (*db, folder, "/midi/groove" + juce::String (i).paddedLeft ('0', 4) + ".mid",
                                 i % 3 == 0 ? "House" : "Techno");
        if (i % 3 == 0)
            house.push_back (id);
    }
    ASSERT_TRUE (db->execute ("COMMIT"));

    BrowseEngineEvents events;
    auto engine = makeEngine (events, std::make_shared<QuilloDatabaseBrowseReader>());
    LibraryBrowse::BrowseQuery query;
    query.genre = "house";
    ASSERT_TRUE (runToIdle (*engine, events, query));
    events.order.removeString ("busy");
    EXPECT_EQ (events.order, juce::StringArray ({ "started", "firstPage", "result", "idle" }));
    ASSERT_EQ (events.results.size(), 1u);
    EXPECT_EQ (events.results[0].total, 501);
    ASSERT_NE (engine->getCachedIds(), nullptr);
    EXPECT_EQ (*engine->getCachedIds(), house);

    engine->requestPage (0);
    ASSERT_TRUE (pumpMessagesUntil ([&] { return events.pages.count (0) == 1; }, guardTimeout));
    auto idsOf = [] (const BrowseQueryEngine::Rows& rows) {
        std::vector<std::int64_t> ids;
        for (const auto& row : rows)
            ids.push_back (row.id);
        return ids;
    };
    const std::vector<std::int64_t> firstPage (house.begin(), house.begin() + 500);
    EXPECT_EQ (idsOf (events.pages[0].at (0)), firstPage);
    ASSERT_EQ (events.firstPages.size(), 1u);
    EXPECT_EQ (events.firstPages[0].first, 501);
    EXPECT_EQ (idsOf (events.firstPages[0].second), firstPage);
}

TEST_F (BrowseEngineReadSideTest, FullTextDensityCount)
{
    const auto folder = addFolder (*db, "/midi");
    for (int i = 0; i < 12; ++i)
        addFile (*db, folder, "/midi/" + juce::String (i % 2 == 0 ? "bass" : "lead") + juce::String (i) + ".mid");
    EXPECT_EQ (BrowseDensityProbe::countFullTextMatches (*db, "{file_name instruments_data} : (bass*)"), 6);
    ScopedLogCapture log;
    EXPECT_EQ (BrowseDensityProbe::countFullTextMatches (*db, "{no_such_column} : (bass*)"), -1);
    EXPECT_EQ (log.countStartingWith ("DB flexible collection density probe"), 1);
}
TEST_F (BrowseEngineReadSideTest, CollectionDensityHintStartsAtTwentyThousand)
{
    const QuilloDatabaseBrowseReader readSide;
    const FlexibleCollection bass ("bass", "Bass", "icon", { "bass" });
    LibraryBrowse::BrowseQuery query;
    query.flexibleCollection = &bass;
    const auto folder = addFolder (*db, "/midi");
    LibraryStatement fill (db->connection(),
                                    "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?2)"
                                    " INSERT INTO midi_files (file_name, file_path, watched_folder_id, relative_path, date_added)"
                                    " SELECT 'bass' || i || '.mid', '/midi/bass' || i || '.mid', ?1, 'bass' || i || '.mid', 1 FROM n");
    fill.bind (1, folder);
    fill.bind (2, 19999);
    ASSERT_TRUE (fill.stepDone());

    const std::pair<std::int64_t, bool> cases[] = { { 19999, false }, { 20000, true } };
    for (const auto& [count, hint] : cases)
    {
        if (count == 20000)
            addFile (*db, folder, "/midi/bass-extra.mid");
        ScopedLogCapture log;
        EXPECT_EQ (BrowseDensityProbe::run (*db, readSide, query), std::optional<bool> (hint));
        EXPECT_TRUE (log.contains ("file-list query: collection density probe " + juce::String (count) + " -> hint "
                                   + (hint ? "1" : "0")));
    }

    // Any other condition takes the query out of the probe.
    query.sortColumn = 2;
    EXPECT_EQ (BrowseDensityProbe::run (*db, readSide, query), std::nullopt);
}
// The database's read side as it answers a statement that fails: no rows, the error left
// on the connection.
class FailingRowsReader : public QuilloDatabaseBrowseReader
{
public:
    Rows browseMidiFiles (LibraryConnection& db, const LibraryBrowse::BrowseQuery&, const LeadingIds*) const override
    {
        LibraryStatement failing (db.connection(), "SELECT no_such_column FROM midi_files");
        return {};
    }
};

// The database's read side, telling whether a page's rows were read by ids while the
// window's read was still going on.
class WindowWatchingReader : public QuilloDatabaseBrowseReader
{
public:
    Rows browseMidiFiles (LibraryConnection& db, const LibraryBrowse::BrowseQuery& query, const LeadingIds* leading) const override
    {
        inWindow = true;
        auto rows = QuilloDatabaseBrowseReader::browseMidiFiles (db, query, leading);
        inWindow = false;
        return rows;
    }
    std::optional<Rows> getBrowseRowsByIds (LibraryConnection& db, const std::vector<std::int64_t>& ids) const override
    {
        if (inWindow)
            readInWindow.push_back (ids);
        return QuilloDatabaseBrowseReader::getBrowseRowsByIds (db, ids);
    }

    mutable bool inWindow = false;
    mutable std::vector<std::vector<std::int64_t>> readInWindow; // on the pass's thread, read after it ends
};

// A search's first page comes while its ranked list is still being put in order, once:
// the list's first page, ranked as the whole list ranks it, on a library's first search
// and on the next one, which finds the library's reads kept.
TEST_F (BrowseEngineReadSideTest, SearchShowsItsFirstPageBeforeTheWholeListIsRanked)
{
    const auto folder = addFolder (*db, "/midi");
    ASSERT_TRUE (db->execute ("BEGIN"));
    for (int i = 0; i < 1503; ++i)
        addFile (*db, folder, "/midi/" + juce::String (i % 4 == 0 ? "bass" : "lead") + juce::String (i % 37) + " groove "
                                  + juce::String (i) + (i % 3 == 0 ? " groove" : "") + ".mid");
    ASSERT_TRUE (db->execute ("COMMIT"));
    // What this process's connections keep of the library: nothing yet.
    const auto identity = QuilloDatabase::getFileIdentity (db->getDatabaseFile());
    ASSERT_TRUE (identity.valid);
    RankedMatchCache ({ identity.device, identity.inode }).clear();

    for (const char* text : { "groove", "lead" })
    {
        SCOPED_TRACE (text);
        std::vector<std::int64_t> expected;
        LibraryStatement ranked (db->connection(),
                                          "SELECT m.id FROM midi_files m JOIN midi_files_fts f ON f.rowid = m.id WHERE midi_files_fts MATCH ?1"
                                          " ORDER BY f.rank, m.file_name COLLATE NOCASE, m.id");
        ranked.bind (1, "\"" + juce::String (text) + "\"*");
        while (ranked.stepRow())
            expected.push_back (ranked.columnInt64 (0));
        ASSERT_GT (expected.size(), 1000u);
        const std::vector<std::int64_t> firstPage (expected.begin(), expected.begin() + 500);

        auto reader = std::make_shared<WindowWatchingReader>();
        BrowseEngineEvents events;
        auto engine = makeEngine (events, reader);
        LibraryBrowse::BrowseQuery query;
        query.text = text;
        ASSERT_TRUE (runToIdle (*engine, events, query));
        events.order.removeString ("busy");
        EXPECT_EQ (events.order, juce::StringArray ({ "started", "firstPage", "result", "idle" }));
        ASSERT_EQ (events.firstPages.size(), 1u);
        std::vector<std::int64_t> shown;
        for (const auto& row : events.firstPages[0].second)
            shown.push_back (row.id);
        EXPECT_EQ (shown, firstPage);
        EXPECT_EQ (reader->readInWindow, std::vector<std::vector<std::int64_t>> { firstPage });
        ASSERT_EQ (events.results.size(), 1u);
        EXPECT_EQ (events.results[0].total, (std::int64_t) expected.size());
    }
}

// A read that failed is not an empty list: the pass delivers no result and says why.
TEST_F (BrowseEngineReadSideTest, FailedReadDeliversNoResult)
{
    const auto folder = addFolder (*db, "/midi");
    for (int i = 0; i < 3; ++i)
        addFile (*db, folder, "/midi/groove" + juce::String (i) + ".mid");

    ScopedLogCapture log;
    BrowseEngineEvents events;
    auto engine = makeEngine (events, std::make_shared<FailingRowsReader>());
    ASSERT_TRUE (runToIdle (*engine, events, {}));
    EXPECT_TRUE (events.results.empty());
    EXPECT_TRUE (events.firstPages.empty());
    EXPECT_EQ (log.countStartingWith ("file-list query: query failed"), 1);

    // The same pass on the real read side answers.
    BrowseEngineEvents answered;
    auto working = makeEngine (answered, std::make_shared<QuilloDatabaseBrowseReader>());
    ASSERT_TRUE (runToIdle (*working, answered, {}));
    ASSERT_EQ (answered.results.size(), 1u);
    EXPECT_EQ (answered.results[0].total, 3);
}
} // namespace
} // namespace quillo::test
