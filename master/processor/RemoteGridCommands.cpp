/*
 * Translates remote grid commands into the processor's operations on the 4 by 4 stack and reports
 * the outcome. Launch and clear pick the operation by a scope word and check only the indexes that
 * scope uses. A load either targets one named cell or lets the processor place the file, and its
 * result carries a state object with the cell or the reason for the refusal. The chord-fit command
 * changes a switch and an anchor row, whose order depends on the present state.
 */
#include "master/processor/RemoteGridCommands.h"

#include "master/processor/MasterProcessor.h"

namespace quillo::loopback
{
namespace
{
RemoteAuditionResult success()
{
    RemoteAuditionResult r;
    r.ok = true;
    return r;
}

// Checked as unsigned so that negative values fail too.
bool outOfGrid (int index)
{
    // The cast turns -1 into 4294967295, which fails; 3 passes and 4 fails.
    return (unsigned) index >= 4u;
}

juce::var stateWith (const char* status)
{
    auto* state = new juce::DynamicObject();
    state->setProperty ("status", status);
    return juce::var (state);
}

// Names the cell that was filled, which the caller cannot know in advance when the processor
// picked it.
RemoteAuditionResult loaded (int row, int col)
{
    auto r = success();
    r.state = stateWith ("loaded");
    r.state.getDynamicObject()->setProperty ("row", row);
    r.state.getDynamicObject()->setProperty ("col", col);
    return r;
}

// Adds a status word beside the error text, so a client can tell a full grid from a rejected file.
// Range failures carry the error text alone.
RemoteAuditionResult refusedLoad (const char* error, const char* status)
{
    auto r = RemoteAuditionResult::failure (error);
    r.state = stateWith (status);
    return r;
}

// A column launch ignores the row, while all and stop ignore both indexes, so out-of-range values
// there do no harm to the command.
RemoteAuditionResult remoteStackLaunch (QuilloMasterProcessor& processor, const juce::String& scope, int row, int col)
{
    if (scope == "cell")
    {
        if (outOfGrid (row) || outOfGrid (col))
            return RemoteAuditionResult::failure ("row/col out of range");
        processor.playStackCell (row, col);
    }
    else if (scope == "column")
    {
        if (outOfGrid (col))
            return RemoteAuditionResult::failure ("col out of range");
        processor.playStackColumn (col);
    }
    else if (scope == "all")
        processor.playStackAll();
    else if (scope == "stop")
        processor.stopStack();
    else
        return RemoteAuditionResult::failure ("unknown scope");
    return success();
}

// Has a row scope that the launch lacks, and no stop. An unknown scope is refused without touching
// the grid.
RemoteAuditionResult remoteStackClear (QuilloMasterProcessor& processor, const juce::String& scope, int row, int col)
{
    if (scope == "cell")
    {
        if (outOfGrid (row) || outOfGrid (col))
            return RemoteAuditionResult::failure ("row/col out of range");
        processor.clearStackCell (row, col);
    }
    else if (scope == "row")
    {
        if (outOfGrid (row))
            return RemoteAuditionResult::failure ("row out of range");
        processor.clearStackRow (row);
    }
    else if (scope == "column")
    {
        if (outOfGrid (col))
            return RemoteAuditionResult::failure ("col out of range");
        processor.clearStackColumn (col);
    }
    else if (scope == "all")
        processor.clearStackAll();
    else
        return RemoteAuditionResult::failure ("unknown scope");
    return success();
}

RemoteAuditionResult remoteStackLoad (QuilloMasterProcessor& processor, const juce::File& file, int tempo,
                                      const juce::String& key, LoopbackCommandServer::StackLoadPlacement placement)
{
    using Placement = LoopbackCommandServer::StackLoadPlacement;
    // A named cell is binding: if the load into it fails, the command is refused and no other cell
    // is tried.
    if (placement.kind == Placement::exactCell)
    {
        if (outOfGrid (placement.row) || outOfGrid (placement.col))
            return RemoteAuditionResult::failure ("row/col out of range");
        const auto result = processor.loadGeneratedVariationIntoCell (placement.row, placement.col, file, tempo, key, 0.0,
                                                                      0.0, juce::File());
        if (result != quillo::master::CellLoadResult::Loaded)
            return refusedLoad ("cell load rejected", "rejected");
        return loaded (placement.row, placement.col);
    }

    // A request that names no row prefers row 0. The check below therefore only ever refuses a
    // rowOnly placement, for instance one with row 4.
    const int preferredRow = placement.kind == Placement::rowOnly ? placement.row : 0;
    if (outOfGrid (preferredRow))
        return RemoteAuditionResult::failure ("row out of range");
    using Status = quillo::master::StackCellPlacement::Status;
    // The processor chooses the cell here, so the answer uses the row and column it returns; the
    // row can differ from the preferred one.
    const auto cell = processor.sendVariationToStack (file, preferredRow, tempo, key, juce::File(), false);
    if (cell.status == Status::Placed)
        return loaded (cell.row, cell.column);
    if (cell.status == Status::GridFull)
        return refusedLoad ("stack full", "stack_full");
    // Any status other than Placed and GridFull ends here.
    return refusedLoad ("placement failed", "rejected");
}

RemoteAuditionResult remoteStackChordFit (QuilloMasterProcessor& processor, bool enabled, std::optional<int> anchorRow)
{
    // The optional is tested for presence and not for its value, so anchor row 0 counts as given.
    const bool onNow = processor.isStackChordFitEnabled();
    // Switching on with an anchor: the anchor first, so the first render after it uses it.
    if (anchorRow && enabled && ! onNow)
    {
        processor.setStackChordFitAnchorRow (*anchorRow);
        processor.setStackChordFitEnabled (true);
    }
    else
    {
        // Covers switching off, staying on, and switching on without an anchor. When switching
        // off, the fit goes off before a given anchor is stored, so the new anchor does not reach
        // a fit that is still on.
        processor.setStackChordFitEnabled (enabled);
        if (anchorRow)
            processor.setStackChordFitAnchorRow (*anchorRow);
    }
    return success();
}
} // namespace

void installRemoteGridCommands (LoopbackCommandServer::Dispatches& d, QuilloMasterProcessor& processor)
{
    auto* p = &processor;
    d.stackLaunch = [p] (const juce::String& scope, int row, int col) { return remoteStackLaunch (*p, scope, row, col); };
    d.stackClear = [p] (const juce::String& scope, int row, int col) { return remoteStackClear (*p, scope, row, col); };
    d.stackLoad = [p] (const juce::File& file, int tempo, const juce::String& key, LoopbackCommandServer::StackLoadPlacement at) {
        return remoteStackLoad (*p, file, tempo, key, at);
    };
    d.stackChordFit = [p] (bool enabled, std::optional<int> anchorRow) { return remoteStackChordFit (*p, enabled, anchorRow); };
}
} // namespace quillo::loopback
