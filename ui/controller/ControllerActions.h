#pragma once

#include "master/controller/ControllerMappings.h"

#include <functional>

namespace quillo::ui
{
// What the browser's learned controller actions choose in the file list. Pure
// functions of the list's row count and selection; the window applies the result.
// Message thread only (the random pick's generator is thread-local).
namespace ControllerActions
{
    // The action types the window handles, as the numbers the processor's callback
    // passes; the stored mapping's action types are the one definition.
    using Type = quillo::master::controller::ActionType;
    enum Action
    {
        prevFile = (int) Type::prevFile,
        nextFile = (int) Type::nextFile,
        randomFile = (int) Type::randomFile,
        playStop = (int) Type::playStop,
        octaveDown = (int) Type::octaveDown,
        octaveUp = (int) Type::octaveUp,
        semitoneDown = (int) Type::semitoneDown,
        semitoneUp = (int) Type::semitoneUp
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
