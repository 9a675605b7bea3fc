#include "core/split/SplitModeDetect.h"

#include <array>

std::vector<int> SplitModeDetect::computeEqualSplitPoints (const ChannelInfo& part, int count)
{
    if (count < 2 || part.maxNote < part.minNote)
        return {};

    const auto span = part.maxNote - part.minNote;
    std::vector<int> points;
    points.reserve ((size_t) count - 1);
    for (int k = 1; k < count; ++k)
        points.push_back (part.minNote + (int) (((juce::int64) k * span) / count));
    return points;
}

SplitModeDetect::RowAssignment SplitModeDetect::assignPartsToRows (const std::vector<std::pair<int, int>>& laneAndWeight)
{
    constexpr int rowCount = 4;
    std::array<int, rowCount> holder;
    holder.fill (-1);

    RowAssignment result;
    result.rowOfPart.assign (laneAndWeight.size(), -1);

    int counted = 0;
    for (int i = 0; i < (int) laneAndWeight.size(); ++i)
    {
        const auto [lane, weight] = laneAndWeight[(size_t) i];
        if (weight <= 0)
            continue;
        ++counted;
        if (lane < 0 || lane >= rowCount)
            continue;

        auto& current = holder[(size_t) lane];
        if (current < 0)
        {
            current = i;
            continue;
        }
        result.partsLeftOver = true;
        if (weight > laneAndWeight[(size_t) current].second)
            current = i;
    }

    if (counted > rowCount)
        result.partsLeftOver = true;
    for (int row = 0; row < rowCount; ++row)
        if (holder[(size_t) row] >= 0)
            result.rowOfPart[(size_t) holder[(size_t) row]] = row;
    return result;
}
