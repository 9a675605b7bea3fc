#include "library/browse/QuilloDatabaseBrowseReader.h"

#include "core/collections/FlexibleCollection.h"
#include "library/browse/BrowseDensityProbe.h"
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
    query.smartCollection = &bass;
    const auto folder = addFolder (*db, "/midi");
    QuilloDatabase::Statement fill (db->connection(),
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
    query.sort = 2;
    EXPECT_EQ (BrowseDensityProbe::run (*db, readSide, query), std::nullopt);
}
// The database's read side as it answers a statement that fails: no rows, the error left
// on the connection.
class FailingRowsReader : public QuilloDatabaseBrowseReader
{
public:
    Rows browseMidiFiles (QuilloDatabase& db, const LibraryBrowse::BrowseQuery&) const override
    {
        QuilloDatabase::Statement failing (db.connection(), "SELECT no_such_column FROM midi_files");
        return {};
    }
};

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
