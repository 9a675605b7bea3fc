/*
 * Turns a row's plan into generated MIDI files, one planned cell after another on the calling
 * thread. buildRowVariationTask bundles the plan, the cell paths and a row seed derived from the
 * run number. generateForRow then takes a preset for each entry, derives a cell seed and asks the
 * algorithm registry for the variation; drum cells have all variants generated and a picker choose
 * among them. A cell that cannot be made is reported with success false and the loop goes on,
 * whereas a cancel ends it without reporting the remaining cells.
 */
#include "core/stack/MidiStackVariationService.h"

#include "core/stack/DrumVariantPicker.h"

#include "app/log/QuilloLog.h"

#include <algorithm>

namespace
{
const char* const logPrefix = "MidiStackVariationService: ";
const juce::String drumMutation { "drum_mutation" };

// Out-of-range intensities land on the nearest level, so 0 gives 1 and 7 gives 3. The lookups by
// level - 1 rely on this range.
int levelOf (int intensity)
{
    return std::clamp (intensity, 1, 3);
}

void log (const juce::String& text)
{
    QuilloLog::write (logPrefix + text);
}
} // namespace

MidiStackVariationService::MidiStackVariationService (std::shared_ptr<AlgorithmManager> manager)
    : algorithms (std::move (manager))
{
}

// The run index changes the result for row 0 alone; repeated runs of rows 1 to 3 keep their preset
// and differ through the seed. Any other row gives an empty id, which generateForRow reports as a
// failed cell.
MidiStackVariationService::Preset MidiStackVariationService::selectPreset (int row, int intensity, int runIndex)
{
    const auto level = levelOf (intensity);
    const auto r = std::max (runIndex, 0);
    switch (row)
    {
        case 0:
        {
            // Only the reported default: the drum path picks its variant itself.
            const auto [lo, hi] = DrumVariantPicker::bucketForLevel (level);
            // hi is exclusive and must lie above lo, or the remainder would divide by zero. Runs
            // walk through the bucket and wrap: with lo 2 and hi 5, runs 0 to 3 give 2, 3, 4 and
            // 2.
            return { drumMutation, lo + r % (hi - lo) };
        }
        case 1:
            return level == 3 ? Preset { "melodyvariationmarkov", 2 } : Preset { "melodyvariationy", level - 1 };
        case 2:
        {
            static const char* const ids[] { "melodyvariationy", "melodyvariationmarkov", "chordmelodyshuffle" };
            return { ids[level - 1], level - 1 };
        }
        case 3:
            return level == 1 ? Preset { "melodyvariationy", 0 } : Preset { "melodyvariationmarkov", level - 1 };
        default:
            return {};
    }
}

juce::String MidiStackVariationService::getAlgorithmIdForRow (int row, int intensity)
{
    // Run 0 will do, because no row's algorithm id depends on the run index.
    return selectPreset (row, intensity, 0).algorithmId;
}

int MidiStackVariationService::getVariantIndexForRow (int row, int intensity, int runIndex)
{
    return selectPreset (row, intensity, runIndex).variantIndex;
}

uint64_t MidiStackVariationService::makeCellSeed (uint64_t rowSeed, int column)
{
    // The multiplier is odd, so two columns of one row cannot get the same seed; column 0 keeps
    // the row seed itself.
    return rowSeed ^ ((uint64_t) (int64_t) column * 0x9E3779B97F4A7C15ull);
}

// Adding one keeps run 0 from giving a zero seed. The same run number gives the same row seed
// again, so a run can be repeated.
uint64_t MidiStackVariationService::rowSeedForRun (int runIndex)
{
    // The second 64-bit prime of xxHash64.
    return ((uint64_t) (int64_t) runIndex + 1) * 0xC2B2AE3D27D4EB4Full;
}

void MidiStackVariationService::generateForRow (const RowTask& task, const CancelFlag& cancelFlag, const CellCallback& onCell)
{
    // Without a flag the row could not be stopped, so nothing is generated and onCell is not
    // called.
    if (cancelFlag == nullptr)
    {
        log ("null cancelToken, aborting");
        return;
    }

    const auto report = [&onCell] (const CellResult& result)
    {
        if (onCell)
            onCell (result);
    };

    // One picker serves the whole call, so whatever it keeps between picks spans this row's cells
    // and ends with them.
    DrumVariantPicker drumPicker;

    for (const auto& entry : task.plan)
    {
        // A cancel during generation takes effect here at the next entry; the cell in progress is
        // still finished and reported.
        if (cancelFlag->load())
        {
            log ("cancelled before col " + juce::String (entry.targetColumn));
            return;
        }

        CellResult result;
        result.column = entry.targetColumn;
        const auto preset = selectPreset (task.row, entry.intensity, task.runIndex);
        // Set before the checks below, so a failed cell still names its intended algorithm and
        // variant. The seed stays 0 until a source file is found.
        result.algorithmId = preset.algorithmId;
        result.variantIndex = preset.variantIndex;

        if (preset.algorithmId.isEmpty())
        {
            log ("no algorithm for row " + juce::String (task.row) + " intensity " + juce::String (entry.intensity));
            report (result);
            continue;
        }

        const bool validSource = entry.sourceColumn >= 0 && entry.sourceColumn < 4;
        const auto sourcePath = validSource ? task.cellPaths[(size_t) entry.sourceColumn] : juce::String();
        if (sourcePath.isEmpty())
        {
            log ("seed col " + juce::String (entry.sourceColumn) + " has no file");
            report (result);
            continue;
        }

        result.seed = makeCellSeed (task.rowSeed, entry.targetColumn);
        const auto column = juce::String (entry.targetColumn);

        if (algorithms == nullptr)
        {
            log ("col " + column + " [" + preset.algorithmId + "] no valid variant (no algorithm registry)");
            report (result);
            continue;
        }

        if (task.row == 0 && preset.algorithmId == drumMutation)
        {
            const auto all = algorithms->generateAllVariations (sourcePath, drumMutation, result.seed);
            const bool validTarget = entry.targetColumn >= 0 && entry.targetColumn < 4;
            // The path the target cell holds at present, empty when it has none; the picker gets
            // it next to the source path.
            const auto targetPath = validTarget ? task.cellPaths[(size_t) entry.targetColumn] : juce::String();
            const auto picked = drumPicker.pick (all.results, sourcePath, targetPath, levelOf (entry.intensity), task.runIndex);

            if (picked.index < 0)
            {
                log ("col " + column + " [" + preset.algorithmId + "] no valid variant (" + all.error + ")");
                report (result);
                continue;
            }

            const auto& chosen = all.results[(size_t) picked.index];
            result.success = chosen.success;
            result.outputPath = chosen.outputPath;
            result.noOp = chosen.isNoop;
            result.label = chosen.variantLabel;
            // Replaces the preset's default with the position in all.results that was picked.
            result.variantIndex = picked.index;
            log ("col " + column + " [" + preset.algorithmId + " v" + juce::String (picked.index) + " " + chosen.variantLabel
                 + (chosen.isNoop ? " (no-op)" : "") + (picked.exhausted ? " (bucket exhausted)" : "") + "] ok");
        }
        else
        {
            const auto single = algorithms->generateSingleVariation (sourcePath, preset.algorithmId, preset.variantIndex, result.seed);
            result.success = single.success;
            result.outputPath = single.outputPath;
            result.noOp = single.isNoop;
            result.label = single.variantLabel;
            log ("col " + column + " [" + preset.algorithmId + " v" + juce::String (preset.variantIndex) + "] "
                 + (single.success ? juce::String ("ok") : "fail: " + single.error));
        }

        report (result);
    }
}

// In a full row the intensity counts up in column order and is not the distance: source 2 gives
// columns 0, 1 and 3 the intensities 1, 2 and 3.
MidiStackVariationService::RowTask buildRowVariationTask (int row, const RowSeedPlanner::Filled& filled, const std::array<juce::String, 4>& cellPaths,
                                                         int runIndex, int sourceColumn)
{
    MidiStackVariationService::RowTask task;
    task.row = row;
    task.cellPaths = cellPaths;
    task.runIndex = runIndex;
    task.rowSeed = MidiStackVariationService::rowSeedForRun (runIndex);

    if (RowSeedPlanner::isAllFull (filled))
    {
        const auto source = sourceColumn >= 0 && sourceColumn < 4 ? sourceColumn : 0;
        int intensity = 1;
        for (int column = 0; column < 4; ++column)
            if (column != source)
                task.plan.push_back ({ column, source, intensity++ });
    }
    else
    {
        // The plan can be empty, for an empty row or one that lacks just column 0; generateForRow
        // then reports nothing.
        task.plan = RowSeedPlanner::computePlan (filled);
    }
    return task;
}
