/*
 * Works out when the current follow period ends and which cells each row should start or stop
 * there. plan checks whether there is anything to switch to, computes period and boundary, and
 * hands over to the random or the round-robin planner, which fill in the step. progressAt turns a
 * boundary and period back into a bar and beat position. All state comes in through the arguments,
 * so the caller has to carry the current columns and period start from one step to the next.
 */
#include "core/stack/StackFollow.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace
{
// Rounded and kept within int32, so absurd host values cannot overflow the cast.
int32_t roundToInt32 (double value)
{
    // Written as a negated comparison so that NaN also ends here; progressAt then sees a count
    // below 1 and reports an invalid result.
    if (! (value > -2147483648.0))
        return std::numeric_limits<int32_t>::min();
    if (value >= 2147483647.0)
        return std::numeric_limits<int32_t>::max();
    return (int32_t) std::round (value);
}

int occupiedInRow (const StackFollow::Occupancy& occupancy, int row)
{
    return (int) std::count (occupancy[(size_t) row].begin(), occupancy[(size_t) row].end(), true);
}

bool columnHasCell (const StackFollow::Occupancy& occupancy, int column)
{
    for (const auto& row : occupancy)
        if (row[(size_t) column])
            return true;
    return false;
}

void planRandom (const StackFollow::Input& input, const StackFollow::RandomIndex& randomIndex, StackFollow::Step& step)
{
    for (int row = 0; row < 4; ++row)
    {
        // Two occupied cells guarantee at least one candidate after the playing one is left out,
        // so the list below is never empty.
        if (occupiedInRow (input.occupancy, row) < 2)
            continue;

        std::vector<int> candidates;
        for (int column = 0; column < 4; ++column)
            if (input.occupancy[(size_t) row][(size_t) column] && column != input.currentColumns[(size_t) row])
                candidates.push_back (column);

        const auto count = (int) candidates.size();
        auto index = randomIndex ? randomIndex (count) : 0;
        // A missing or misbehaving random source falls back to the first candidate. With cells 0,
        // 2 and 3 and column 2 playing, the candidates are 0 and 3, and index 1 starts column 3.
        if (index < 0 || index >= count)
            index = 0;
        step.nextColumns[(size_t) row] = candidates[(size_t) index];
    }
}

void planRoundRobin (const StackFollow::Input& input, StackFollow::Step& step)
{
    // With no current column the search starts as if from 3, so column 0 is tried first.
    const auto current = input.currentColumn < 0 ? 3 : input.currentColumn;

    step.column = -1;
    // Offset 4 comes back to the current column, after the other three. From column 2 with cells
    // in 0 and 2 alone, 3 is skipped and 0 chosen.
    for (int offset = 1; offset <= 4; ++offset)
    {
        const auto column = (current + offset) % 4;
        if (columnHasCell (input.occupancy, column))
        {
            step.column = column;
            break;
        }
    }
    if (step.column < 0)
        return;

    for (size_t row = 0; row < 4; ++row)
    {
        if (input.occupancy[row][(size_t) step.column])
        {
            // A row already playing this column gets no change and so is not launched again.
            if (input.currentColumns[row] != step.column)
                step.nextColumns[row] = step.column;
        }
        else if (input.currentColumns[row] >= 0)
        {
            step.stopRows[row] = true;
        }
    }
}
} // namespace

bool StackFollow::isValidPeriod (int bars)
{
    return bars == 0 || bars == 1 || bars == 2 || bars == 4 || bars == 8 || bars == 16;
}

double StackFollow::periodLengthPpq (int periodBars, double barPpq, double cellLengthPpq)
{
    if (barPpq <= 0.0)
        return 0.0;
    if (periodBars != 0)
        return periodBars * barPpq;
    // The small tolerance, in bars, keeps rounding noise from adding a bar. With 4 quarter notes
    // per bar, a length of 8.0000001 gives 8, 9 gives 12, and 0 still gives one bar.
    return std::max (1.0, std::ceil (cellLengthPpq / barPpq - 0.000001)) * barPpq;
}

double StackFollow::nextBoundaryPpq (double periodStartPpq, double periodPpq, double nowPpq)
{
    if (periodPpq <= 0.0)
        return periodStartPpq;
    if (periodStartPpq > nowPpq)
        return periodStartPpq + periodPpq;

    // The result lies after now, even when now is exactly on a boundary: start 0, period 16 and
    // now 16 give 32. The last line catches a division that rounds down to a boundary already
    // reached.
    const auto boundary = periodStartPpq + (std::floor ((nowPpq - periodStartPpq) / periodPpq) + 1.0) * periodPpq;
    return boundary <= nowPpq ? boundary + periodPpq : boundary;
}

// Locked means there is no other cell to move to: in random mode no row has two cells, in round
// robin fewer than two columns are in use.
bool StackFollow::isLocked (Mode mode, const Occupancy& occupancy)
{
    if (mode == Mode::Random)
    {
        for (int row = 0; row < 4; ++row)
            if (occupiedInRow (occupancy, row) >= 2)
                return false;
        return true;
    }

    int columns = 0;
    for (int column = 0; column < 4; ++column)
        if (columnHasCell (occupancy, column))
            ++columns;
    return columns < 2;
}

StackFollow::Step StackFollow::plan (const Input& input, const RandomIndex& randomIndex)
{
    Step step;
    step.column = input.currentColumn;
    step.locked = isLocked (input.mode, input.occupancy);

    if (input.barPpq <= 0.0)
    {
        step.boundaryPpq = input.periodStartPpq;
        return step;
    }

    step.periodPpq = periodLengthPpq (input.periodBars, input.barPpq, input.cellLengthPpq);
    step.boundaryPpq = nextBoundaryPpq (input.periodStartPpq, step.periodPpq, input.nowPpq);

    // A locked step still carries its boundary and period, but no launches or stops.
    if (step.locked || step.periodPpq <= 0.0)
        return step;

    if (input.mode == Mode::Random)
        planRandom (input, randomIndex, step);
    else
        planRoundRobin (input, step);
    return step;
}

StackFollow::Progress StackFollow::progressAt (double boundaryPpq, double periodPpq, double barPpq, double beatPpq, double nowPpq)
{
    Progress progress;
    if (periodPpq <= 0.0 || barPpq <= 0.0 || beatPpq <= 0.0)
        return progress;

    // Counted from the period's start. With boundary 16, period 16, bar 4, beat 1 and now 9.5,
    // elapsed is 9.5, which gives bar index 2, beat index 1 and fraction 0.59375.
    const auto elapsed = nowPpq - (boundaryPpq - periodPpq);
    progress.valid = true;
    progress.fraction = (float) std::clamp (elapsed / periodPpq, 0.0, 1.0);

    progress.periodBars = roundToInt32 (periodPpq / barPpq);
    // A period under half a bar rounds to 0 bars. That must stop here, since std::clamp below
    // needs an upper limit of at least 0.
    if (progress.periodBars <= 0)
    {
        progress.valid = false;
        progress.fraction = 0.0f;
        return progress;
    }

    progress.barIndex = (int32_t) std::clamp (std::floor (elapsed / barPpq), 0.0, (double) progress.periodBars - 1);
    progress.beatsPerBar = roundToInt32 (barPpq / beatPpq);
    if (progress.beatsPerBar <= 0)
    {
        progress.valid = false;
        progress.fraction = 0.0f;
        return progress;
    }

    progress.beatIndex = (int32_t) std::clamp (std::floor ((elapsed - progress.barIndex * barPpq) / beatPpq), 0.0, (double) progress.beatsPerBar - 1);
    progress.lastBar = progress.barIndex == progress.periodBars - 1;
    return progress;
}
