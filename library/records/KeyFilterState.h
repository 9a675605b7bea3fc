#pragma once

#include <set>

// The file table's key column filter: the selected key roots as pitch classes
// (0 = C ... 11 = B) and the mode (0 both, 1 major, 2 minor). An empty set selects
// every key. A plain value: copy it to whichever thread needs it.
struct KeyFilterState
{
    std::set<int> roots;
    int mode = 0;
};
