/*
 * Checks the arithmetic that turns controller actions into list rows. rowToSelect gets the action,
 * the row count, the lowest selected row and a picker for random choices; -1 means "no selection"
 * going in and "select nothing new" coming out. A fixed picker makes the random cases repeatable,
 * while a null one leaves the choice to the function's own source.
 */
#include "ui/controller/ControllerActions.h"

#include <gtest/gtest.h>

#include <set>

namespace CA = quillo::ui::ControllerActions;

TEST (ControllerActions, PrevNextAndRandomChooseByTheRules)
{
    // Builds a picker that ignores its argument and returns k.
    const auto fixed = [] (int k) { return [k] (int) { return k; }; };
    struct Case { int action, rows, lowest, pick, expected; const char* name; };
    const Case cases[] {
        { CA::prevFile, 5, -1, 0, 0, "prev without a selection selects row 0" },
        { CA::prevFile, 5, 0, 0, -1, "prev on row 0 keeps it" },
        { CA::prevFile, 5, 3, 0, 2, "prev steps up" },
        { CA::nextFile, 5, -1, 0, 0, "next without a selection selects row 0" },
        { CA::nextFile, 5, 4, 0, -1, "next on the last row keeps it" },
        { CA::nextFile, 5, 1, 0, 2, "next steps down" },
        { CA::prevFile, 0, -1, 0, -1, "an empty list" },
        { CA::randomFile, 1, 0, 0, 0, "one row selects it again" },
        { CA::randomFile, 2, 1, 1, 0, "two rows, row 1 selected, pick 1: row 0" },
        { CA::randomFile, 2, 1, 0, 0, "two rows, row 1 selected, pick 0: row 0" },
        { CA::randomFile, 5, 4, 4, 0, "the pick of the selected row wraps" },
        { CA::randomFile, 5, -1, 3, 3, "no selection keeps the pick" },
        { CA::playStop, 5, 1, 0, -1, "play/stop selects nothing" },
    };
    // Random trace: with 5 rows, row 4 selected and pick 4, the pick hits the selection, moves on
    // one and wraps to row 0.
    for (const auto& c : cases)
        EXPECT_EQ (CA::rowToSelect (c.action, c.rows, c.lowest, fixed (c.pick)), c.expected) << c.name;
}

TEST (ControllerActions, TheRandomPickCoversTheListAndNeverRepeatsTheSelection)
{
    std::set<int> seen;
    for (int i = 0; i < 400; ++i)
    {
        const int k = CA::rowToSelect (CA::randomFile, 4, 2, nullptr);
        ASSERT_NE (k, 2);
        seen.insert (k);
    }
    // Equality also rules out -1 and row 4, not just the selected row 2.
    EXPECT_EQ (seen, (std::set<int> { 0, 1, 3 }));
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ (CA::rowToSelect (CA::randomFile, 2, 1, nullptr), 0);
}

TEST (ControllerActions, TheTransposeTargetIsTheClickedRowWhileSelected)
{
    EXPECT_EQ (CA::transposeTargetRow (7, true, 3), 7);
    EXPECT_EQ (CA::transposeTargetRow (7, false, 3), 3);
    EXPECT_EQ (CA::transposeTargetRow (-1, false, 3), 3);
    // With the clicked row deselected and no lowest row to fall back on, there is no target.
    EXPECT_EQ (CA::transposeTargetRow (7, false, -1), -1);
}
