/*
 * Tests the data side of a similarity list and the placement of its Sim% column. Building turns a
 * source id and scored results into an id order plus a score map; sorting and reordering then work
 * on rows against that map or the earlier order. The column tests use the header of a real file
 * table, where one sync call shows or hides Sim% and places it next to Name.
 */
#include "ui/browse/SimilarityList.h"

#include "ui/browse/FileTableBox.h"
#include "ui/browse/FileTableCells.h"

#include <gtest/gtest.h>

namespace SL = quillo::ui::SimilarityList;

namespace
{
SL::Row row (juce::int64 id, const char* name, int tempo = 0)
{
    SL::Row r;
    r.id = id;
    r.fileName = name;
    r.tempo = tempo;
    return r;
}

std::vector<juce::int64> idsOf (const std::vector<SL::Row>& rows)
{
    std::vector<juce::int64> ids;
    for (const auto& r : rows)
        ids.push_back (r.id);
    return ids;
}

namespace Cells = quillo::ui::FileTableCells;
namespace SimColumns = quillo::ui::FileTableColumns;

// The true flag counts visible columns only, so the index is the position on screen.
int shownColumnIndex (const juce::TableHeaderComponent& header, int id) { return header.getIndexOfColumnId (id, true); }
} // namespace

TEST (SimilarityList, SourceListedOnceAndUnscoredResultsKeptWithoutScore)
{
    std::vector<LibraryBrowse::SuggestionRecord> results (3);
    results[0].id = 7, results[0].score = 0.5f;
    // The source's own 0.9 must neither list it twice nor replace the 1.0 it is given.
    results[1].id = 1, results[1].score = 0.9f; // the source again
    results[2].id = 9, results[2].score = 0.0f;
    std::vector<juce::int64> ids;
    SL::Scores scores;
    SL::build (1, results, ids, scores);
    EXPECT_EQ (ids, (std::vector<juce::int64> { 1, 7, 9 }));
    EXPECT_FLOAT_EQ (scores.at (1), 1.0f);
    // A score of 0 means unscored: file 9 stays in the list but gets no entry in the map.
    EXPECT_EQ (scores.count (9), 0u);
}

TEST (SimilarityList, SortsInTheChosenDirectionThroughEveryTieBreak)
{
    // Source "m.mid" (id 1) at 1.0; "a.mid" also at 1.0 sorts below it descending: the
    // name tie-break follows the direction too.
    const SL::Scores scores { { 1, 1.0f }, { 2, 1.0f }, { 3, 0.4f } };
    // Rows 4 and 5 have no score and share a name apart from case, so they can be told apart only
    // by a last tie-break on id.
    std::vector<SL::Row> rows { row (1, "m.mid", 120), row (2, "a.mid", 90), row (3, "z.mid", 90), row (4, "b.mid", 100), row (5, "B.mid", 90) };

    struct Case { int column; bool forwards; std::vector<juce::int64> order; };
    // Column 10 sorts by score, 2 by name and 5 by tempo. Descending by score, 1 and 2 tie at 1.0
    // and "m" precedes "a", then comes 3 at 0.4, then the unscored 5 and 4. By tempo, the three
    // rows at 90 follow their names: a, B, z.
    const Case cases[] = {
        { 10, false, { 1, 2, 3, 5, 4 } },
        { 10, true, { 4, 5, 3, 2, 1 } },
        { 2, true, { 2, 4, 5, 1, 3 } },
        { 2, false, { 3, 1, 5, 4, 2 } },
        { 5, true, { 2, 5, 3, 4, 1 } },
    };
    for (const auto& c : cases)
    {
        // Sorts a fresh copy, so no case profits from the order the previous one left behind.
        auto sorted = rows;
        SL::sortRows (sorted, scores, c.column, c.forwards);
        EXPECT_EQ (idsOf (sorted), c.order) << c.column << " " << c.forwards;
    }
}

TEST (SimilarityList, HiddenMembersKeepTheirPlace)
{
    // 3 and 5 are hidden by a filter; they stay behind the row that led them.
    const std::vector<juce::int64> previous { 1, 3, 2, 5, 4 };
    const std::vector<SL::Row> shown { row (4, "d"), row (1, "a"), row (2, "b") };
    // In the previous order 3 follows 1 and 5 follows 2. The shown rows now run 4, 1, 2, and each
    // hidden id is put back behind its leader: 4, then 1 3, then 2 5.
    EXPECT_EQ (SL::idsInRowOrder (shown, previous), (std::vector<juce::int64> { 4, 1, 3, 2, 5 }));
    EXPECT_EQ (SL::idsInRowOrder ({}, previous), previous) << "everything hidden keeps everything";
}

// The Sim% column of the real file table header: shown exactly in a similarity list,
// directly before Name, wherever it stood before.
TEST (FileTableColumns, TheSimilarityColumnShowsDirectlyBeforeName)
{
    struct Case
    {
        const char* what;
        int simAt; // visible index to move Sim% to before showing it; -1 = the end
    };
    for (const auto& c : { Case { "from the end", -1 }, Case { "from the front", 0 }, Case { "from just after Name", 5 } })
    {
        quillo::ui::FileTableBox table;
        auto& header = table.getHeader();
        SimColumns::addColumns (header);
        SimColumns::syncSimilarityColumn (header, false);
        EXPECT_FALSE (header.isColumnVisible (Cells::similarity)) << c.what;
        // Made visible for the move because the target index counts visible columns, then hidden
        // again so that the sync call has to bring it back from that place.
        header.setColumnVisible (Cells::similarity, true);
        header.moveColumn (Cells::similarity, c.simAt);
        header.setColumnVisible (Cells::similarity, false);

        SimColumns::syncSimilarityColumn (header, true);
        ASSERT_TRUE (header.isColumnVisible (Cells::similarity)) << c.what;
        EXPECT_EQ (shownColumnIndex (header, Cells::similarity) + 1, shownColumnIndex (header, Cells::name)) << c.what;
        const int placed = shownColumnIndex (header, Cells::similarity);
        // Repeating the call must not shift the column: taking it out and reinserting it by an
        // outdated index would move it by one.
        SimColumns::syncSimilarityColumn (header, true);
        EXPECT_EQ (shownColumnIndex (header, Cells::similarity), placed) << c.what << ": a second call leaves it";

        SimColumns::syncSimilarityColumn (header, false);
        EXPECT_FALSE (header.isColumnVisible (Cells::similarity)) << c.what;
    }
}

TEST (FileTableColumns, WithNameHiddenTheSimilarityColumnKeepsItsPlace)
{
    quillo::ui::FileTableBox table;
    auto& header = table.getHeader();
    SimColumns::addColumns (header);
    // Without a visible Name there is nothing to place Sim% against, so the sync has to show it
    // where it stands, here at index 1.
    header.setColumnVisible (Cells::name, false);
    header.moveColumn (Cells::similarity, 1);
    SimColumns::syncSimilarityColumn (header, true);
    EXPECT_TRUE (header.isColumnVisible (Cells::similarity));
    EXPECT_EQ (shownColumnIndex (header, Cells::similarity), 1);
}
