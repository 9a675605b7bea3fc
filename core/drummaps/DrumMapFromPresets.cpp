/*
 * Joins two presets into one mapping by pairing their sounds through DrumInstrumentMatcher. A
 * preset lists its own notes and sounds in the source columns, so the target side of a result row
 * comes from the matched target row's source columns.
 */
#include "core/drummaps/DrumMapFromPresets.h"

#include "core/drummaps/DrumInstrumentMatcher.h"

std::vector<DrumMapProcessor::DrumMapRow> DrumMapFromPresets::buildRows (const std::vector<DrumMapProcessor::DrumMapRow>& sourcePreset,
                                                                         const std::vector<DrumMapProcessor::DrumMapRow>& targetPreset)
{
    std::vector<DrumMapProcessor::DrumMapRow> rows;
    rows.reserve (sourcePreset.empty() ? targetPreset.size() : sourcePreset.size());

    if (sourcePreset.empty())
    {
        for (const auto& target : targetPreset)
        {
            DrumMapProcessor::DrumMapRow row;
            row.sourceNote = target.sourceNote;
            row.targetNote = target.sourceNote;
            row.targetInst = target.sourceInst;
            rows.push_back (row);
        }
        return rows;
    }

    const auto matches = DrumInstrumentMatcher::findTargets (sourcePreset, targetPreset);
    for (size_t i = 0; i < sourcePreset.size(); ++i)
    {
        // The copy keeps source note, source name and comment. The preset's own target is cleared
        // first, so an unmatched sound ends at -1 and Parser::toPlaybackMap later leaves that row
        // out.
        auto row = sourcePreset[i];
        row.targetNote = -1;
        row.targetInst = {};
        if (const auto match = matches[i]; match >= 0)
        {
            row.targetNote = targetPreset[(size_t) match].sourceNote;
            row.targetInst = targetPreset[(size_t) match].sourceInst;
        }
        rows.push_back (row);
    }
    return rows;
}
