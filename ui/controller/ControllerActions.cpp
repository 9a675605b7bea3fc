/*
 * Works out which list row an action lands on from counts and indices alone; the random pick's
 * per-thread generator is the only state kept.
 */
#include "ui/controller/ControllerActions.h"

#include <random>

namespace quillo::ui::ControllerActions
{
int rowToSelect (int action, int rowCount, int lowestSelected, const std::function<int (int)>& pick)
{
    if (rowCount <= 0)
        return -1;
    switch (action)
    {
        case prevFile:
            if (lowestSelected < 0)
                return 0;
            return lowestSelected == 0 ? -1 : lowestSelected - 1;
        case nextFile:
            if (lowestSelected < 0)
                return 0;
            return lowestSelected >= rowCount - 1 ? -1 : lowestSelected + 1;
        case randomFile:
        {
            int k = pick != nullptr ? pick (rowCount) : randomIndex (rowCount);
            // A pick outside the list falls back to row 0.
            k = k < 0 || k >= rowCount ? 0 : k;
            // With more than one row, Random never returns the lowest selected row: with 5 rows, 4
            // selected and 4 picked, (4 + 1) % 5 gives 0.
            if (lowestSelected >= 0 && rowCount > 1 && k == lowestSelected)
                k = (k + 1) % rowCount;
            return k;
        }
        default:
            return -1;
    }
}

int randomIndex (int n)
{
    if (n <= 1)
        return 0;
    thread_local std::mt19937 generator { std::random_device {}() };
    return std::uniform_int_distribution<int> (0, n - 1) (generator);
}

int transposeTargetRow (int lastClickedRow, bool lastClickedIsSelected, int lowestSelected)
{
    if (lastClickedRow >= 0 && lastClickedIsSelected)
        return lastClickedRow;
    return lowestSelected;
}
} // namespace quillo::ui::ControllerActions
