#pragma once

#include "master/playback/GridCellLoads.h"
#include "master/playback/RandomSets.h"
#include "master/playback/StackSets.h"

#include <memory>

namespace quillo::master
{
// What fills the grid: cell loads, stack sets and random sets, built on the grid engine.
// Message thread; each part says what it locks.
class GridContent
{
public:
    GridContent (GridCellLoads::Owner cellOwner, StackSets::Owner setOwner)
        : cellLoads (cellOwner), stackSets (std::move (setOwner)), randomSets (cellOwner.context, cellOwner.connection)
    {
    }

    GridCellLoads& cells() noexcept { return cellLoads; }
    const GridCellLoads& cells() const noexcept { return cellLoads; }
    StackSets& sets() noexcept { return stackSets; }
    const StackSets& sets() const noexcept { return stackSets; }
    RandomSets& random() noexcept { return randomSets; }
    const RandomSets& random() const noexcept { return randomSets; }

private:
    GridCellLoads cellLoads;
    StackSets stackSets;
    RandomSets randomSets;
};
} // namespace quillo::master
