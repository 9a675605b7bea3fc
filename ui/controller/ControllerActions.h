#pragma once

#include <functional>

namespace quillo::ui
{
// What the browser's learned controller actions choose in the file list. Pure
// functions of the list's row count and selection; the window applies the result.
// Message thread only (the random pick's generator is thread-local).
namespace ControllerActions
{
    // The action types the window handles (the stored mapping's action type).
    enum Action
    {
        prevFile = 6,
        nextFile = 7,
        randomFile = 8,
        playStop = 9,
        octaveDown = 10,
        octaveUp = 11,
        semitoneDown = 12,
        semitoneUp = 13
    };

    // The row Prev, Next or Random selects; -1 when the selection stays. lowestSelected
    // is -1 without a selection; pick gives a uniform index in 0..n-1.
    int rowToSelect (int action, int rowCount, int lowestSelected, const std::function<int (int)>& pick);
    // The random pick: a thread-local generator seeded randomly on its first use.
    int randomIndex (int n);
    // The row the transpose triggers change: the last clicked row while it is
    // selected, else the lowest selected row; -1 when none is selected.
    int transposeTargetRow (int lastClickedRow, bool lastClickedIsSelected, int lowestSelected);
} // namespace ControllerActions
} // namespace quillo::ui
