/*
 * Runs variation jobs on a worker lane, either for a whole row or as a reroll of one cell. A row
 * job reports each cell as it is generated, a reroll reports once. Both fill a GeneratedCell on
 * the worker and post it back through the same helper, which ties delivery to the window, grid and
 * row flags.
 */
#include "ui/midistack/GridVariationJobs.h"

#include "ui/session/WindowWorkers.h"

namespace quillo::ui::gridjobs
{
namespace
{
void postUnlessStale (const Flag& windowLifetime, const Flag& destroyed, const Flag& rowFlag,
                      std::function<void (const GeneratedCell&)> onDone, GeneratedCell cell)
{
    WindowWorkers::postIfAlive ({ windowLifetime, destroyed, rowFlag }, [onDone = std::move (onDone), cell = std::move (cell)] { onDone (cell); });
}
} // namespace

// A cell with its own loop length keeps that region. Otherwise the region starts at 0 and spans
// the snapped length at 480 ticks per beat, so 1920 ticks give 4 beats.
LoopRegion cellLoopRegion (const MidiStack::Cell& cell)
{
    if (cell.loopLenBeats > 0.0)
        return { cell.loopStartBeats, cell.loopLenBeats };
    return { 0.0, cell.snappedTicks / 480.0 };
}

void startRowJob (WindowWorkers::Lane& lane, std::shared_ptr<MidiStackVariationService> service, Flag windowLifetime, Flag destroyed,
                  Flag rowFlag, RowJob job, std::function<void (const GeneratedCell&)> onCell)
{
    lane.addJob ([service, windowLifetime, destroyed, rowFlag, job = std::move (job), onCell = std::move (onCell)] {
        service->generateForRow (job.task, rowFlag, [&] (const MidiStackVariationService::CellResult& result)
        {
            GeneratedCell cell;
            cell.column = result.column;
            cell.outputPath = result.outputPath;
            cell.success = result.success;
            cell.algorithmId = result.algorithmId;
            cell.variantIndex = result.variantIndex;
            cell.seed = result.seed;
            // The service reports only the target column, so the plan is searched for the source
            // it was made from. For an entry from column 1 to column 3, the result for column 3
            // takes tempo, key, loop and path from index 1.
            for (const auto& entry : job.task.plan)
                if (entry.targetColumn == result.column)
                {
                    // The source column indexes the four-column data, so one out of range leaves
                    // those fields at their defaults.
                    if (entry.sourceColumn >= 0 && entry.sourceColumn < 4)
                    {
                        const auto s = (size_t) entry.sourceColumn;
                        cell.tempo = job.tempos[s];
                        cell.key = job.keys[s];
                        cell.loop = job.loops[s];
                        cell.sourcePath = job.task.cellPaths[s];
                    }
                    break;
                }
            // The callback is copied for each cell, not moved, because later cells of the same row
            // need it too.
            postUnlessStale (windowLifetime, destroyed, rowFlag, onCell, std::move (cell));
        });
    });
}

void startReroll (WindowWorkers::Lane& lane, std::shared_ptr<AlgorithmManager> algorithms, Flag windowLifetime, Flag destroyed,
                  Flag rowFlag, GeneratedCell request, std::function<void (const GeneratedCell&)> onDone)
{
    // Mutable, because the job writes its result into the request it owns and then moves it out.
    // Only the output path and success change; column, source, algorithm, variant and seed go back
    // as they came.
    lane.addJob ([algorithms, windowLifetime, destroyed, rowFlag, request = std::move (request), onDone = std::move (onDone)]() mutable {
        const auto result = algorithms->generateSingleVariation (request.sourcePath, request.algorithmId,
                                                                 request.variantIndex, request.seed);
        request.outputPath = result.outputPath;
        request.success = result.success;
        postUnlessStale (windowLifetime, destroyed, rowFlag, std::move (onDone), std::move (request));
    });
}
} // namespace quillo::ui::gridjobs
