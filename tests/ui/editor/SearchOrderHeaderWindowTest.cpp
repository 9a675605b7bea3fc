// During a full-text search the list's header says the order the rows have: ranked by
// relevance while the name column is chosen, by the clicked column otherwise; clicks
// and keys go through the real window over a real library.
#include "tests/ui/editor/EditorWindowTest.h"
#include "ui/browse/FileTableBox.h"
#include "ui/shell/browse/SearchRowController.h"

#include <gtest/gtest.h>

#include <numeric>

using namespace quillo::test;

namespace
{
constexpr int nameColumn = 2, keyColumn = 4, tempoColumn = 5, barsColumn = 6, ratingColumn = 8;

class SearchOrderHeaderWindow : public EditorWindowTest
{
protected:
    void SetUp() override
    {
        EditorWindowTest::SetUp();
        if (! ready())
            return;
        addMidiFolder ({ "reel one.mid", "reel three.mid", "reel two reel.mid", "jig.mid" });
        QuilloDatabase db;
        ASSERT_TRUE (db.open (processor->getDatabaseFile()));
        // Each column orders the hits differently; no key and no rating come last.
        const struct { const char* key; int tempo; double bars; int rating; } values[] = {
            { "C", 90, 8.0, 2 }, { "A", 140, 2.0, 0 }, { "", 120, 4.0, 5 }, { "D", 100, 1.0, 1 }
        };
        for (size_t i = 0; i < ids.size(); ++i)
        {
            LibraryStatement update (db.connection(), "UPDATE midi_files SET key = ?1, tempo = ?2, duration = ?3, rating = ?4 WHERE id = ?5");
            ASSERT_TRUE ((bool) update);
            update.bind (1, juce::String (values[i].key));
            update.bind (2, values[i].tempo);
            update.bind (3, values[i].bars);
            update.bind (4, values[i].rating);
            update.bind (5, ids[i]);
            ASSERT_TRUE (update.stepDone());
        }
        openWindow();
        ASSERT_TRUE (settleList());
    }

    juce::StringArray shownNames() const
    {
        juce::StringArray names;
        auto* model = editor->getBrowse().getLiveModel();
        for (int row = 0; row < model->getNumRows(); ++row)
            if (const auto* r = model->rows().rowAt (row))
                names.add (r->fileName);
        return names;
    }

    juce::TableHeaderComponent& header() const { return editor->getBrowse().getFileTable().getHeader(); }

    // The header cell of a column in the window, scrolled into view first.
    juce::Rectangle<int> headerCell (int columnId) const
    {
        auto& table = editor->getBrowse().getFileTable();
        table.scrollToEnsureColumnIsOnscreen (columnId);
        TestWindow::pump();
        auto& h = header();
        return editor->getLocalArea (&h, h.getColumnPosition (h.getIndexOfColumnId (columnId, true)).withHeight (h.getHeight()));
    }

    // A click on a column's title, left of its funnel.
    void clickTitle (int columnId)
    {
        const auto cell = headerCell (columnId);
        window->click ({ cell.getX() + 10, cell.getCentreY() });
        ASSERT_TRUE (settleList());
    }

    // The accent pixels of each row of the sort mark's place at the right of a column
    // title (12 px wide, 8 px high, as the header paints it).
    std::vector<int> markRows (int columnId) const
    {
        const auto cell = headerCell (columnId);
        const int tw = cell.getWidth() - 20 - (columnId == nameColumn ? 0 : 20);
        const int top = cell.getY() + 2 + (cell.getHeight() - 4 - 8) / 2;
        const auto shot = window->snapshot();
        std::vector<int> rows;
        for (int y = top; y < top + 8; ++y)
        {
            int n = 0;
            for (int x = cell.getX() + tw + 6; x < cell.getX() + tw + 18; ++x)
            {
                const auto c = shot.getPixelAt (x, y);
                n += c.getRed() > 200 && c.getGreen() > 90 && c.getGreen() < 190 && c.getBlue() < 80 ? 1 : 0;
            }
            rows.push_back (n);
        }
        return rows;
    }

    // An arrow fills every row of its place; the relevance mark is three bars with gaps.
    static bool isArrow (const std::vector<int>& rows) { return rows[2] > 0 && rows[5] > 0 && std::accumulate (rows.begin(), rows.end(), 0) > 30; }
    static bool isRelevanceMark (const std::vector<int>& rows) { return rows[0] >= 10 && rows[2] == 0 && rows[5] == 0 && rows[6] > 0 && rows[6] <= 6; }
    static bool isBlank (const std::vector<int>& rows) { return std::all_of (rows.begin(), rows.end(), [] (int n) { return n == 0; }); }

    void search (const juce::String& text)
    {
        auto& field = editor->getBrowse().getSearchRow().getSearchField();
        ASSERT_TRUE (window->focus (field));
        typeAtEnd (field, text);
        window->press (juce::KeyPress (juce::KeyPress::returnKey));
        ASSERT_TRUE (settleList());
    }
};
} // namespace

TEST_F (SearchOrderHeaderWindow, ARankedSearchShowsRelevanceAndAnotherColumnSortsTheHits)
{
    EXPECT_TRUE (isArrow (markRows (nameColumn))) << "without a search the list is by name";

    search ("reel");
    const auto ranked = shownNames();
    ASSERT_EQ (ranked.size(), 3);
    EXPECT_EQ (ranked[0], "reel two reel.mid") << "the best match first";
    EXPECT_TRUE (isRelevanceMark (markRows (nameColumn))) << "a ranked list shows no name direction";

    // Name again, the other way: still ranked, still marked as such.
    clickTitle (nameColumn);
    EXPECT_EQ (shownNames(), ranked);
    EXPECT_TRUE (isRelevanceMark (markRows (nameColumn)));

    const struct { int column; juce::StringArray order; } byColumn[] = {
        { keyColumn, { "reel three.mid", "reel one.mid", "reel two reel.mid" } },
        { tempoColumn, { "reel one.mid", "reel two reel.mid", "reel three.mid" } },
        { barsColumn, { "reel three.mid", "reel two reel.mid", "reel one.mid" } },
        // The first click on Rating puts the best-rated first; unrated files come last.
        { ratingColumn, { "reel two reel.mid", "reel one.mid", "reel three.mid" } },
    };
    for (const auto& c : byColumn)
    {
        clickTitle (c.column);
        EXPECT_EQ (shownNames(), c.order) << c.column;
        EXPECT_TRUE (isArrow (markRows (c.column))) << c.column;
        EXPECT_TRUE (isBlank (markRows (nameColumn))) << c.column;
    }

    clickTitle (nameColumn);
    EXPECT_EQ (shownNames(), ranked);
    EXPECT_TRUE (isRelevanceMark (markRows (nameColumn)));
}
