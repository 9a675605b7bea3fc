// The file menu's automatic split and the overlay that picks the rows.
#include "ui/shell/drawer/AutoSplitActions.h"

#include "app/log/QuilloLog.h"
#include "master/playback/GridCellLoads.h"
#include "ui/fileops/AutoSplitSend.h"
#include "ui/midistack/MidiStackGridComponent.h"
#include "ui/overlays/OverlayHost.h"
#include "ui/session/GridPort.h"
#include "ui/session/LibraryPort.h"
#include "ui/session/CardCommands.h"
#include "ui/session/WindowCommands.h"
#include "ui/session/WindowContext.h"
#include "ui/session/WindowWorkers.h"
#include "ui/split/AutoSplitOverlay.h"

namespace quillo::ui
{
AutoSplitActions::AutoSplitActions (WindowContext& c, Window w) : context (c), window (std::move (w)) {}

void AutoSplitActions::showReceipt (const juce::String& text, bool wide) { context.commands.perform (command::ShowReceipt { text, wide }); }

// Looks the file up, has the grid propose a split and follows the decision made from it: place the
// whole file, ask for rows, send at once, or report a failure.
void AutoSplitActions::autoSplitToStack (int64_t dbId)
{
    const auto record = context.library.getLibraryFileById (dbId);
    if (! record.found)
    {
        QuilloLog::write ("AutoSplit: db id not found " + juce::String (dbId));
        // An id without a record ends here, before the grid is asked for anything.
        showReceipt (TRANS ("Split send failed"), false);
        return;
    }
    const auto proposal = context.grid.prepareAutoSplitFromRecord (record);
    QuilloLog::write ("AutoSplit: " + record.fileName + " parts=" + juce::String ((int) proposal.parts.size())
                      + " conflict=" + juce::String (proposal.partsLeftOver ? 1 : 0)
                      + " lenBeats=" + juce::String (proposal.lengthBeats, 2));

    const auto decision = decideAutoSplit (proposal);
    switch (decision.kind)
    {
        case AutoSplitDecision::WholeFile:
        {
            using Status = GridPort::StackCellPlacement::Status;
            // The row is clamped to 0 to 3, so a decision of -1 starts at row 0.
            const auto placed = context.grid.loadMidiFileToFirstAvailableCell (juce::jlimit (0, 3, decision.row), juce::File (record.filePath),
                                                                       record.id, record.tempo, record.key);
            if (placed.status == Status::Placed)
            {
                window.refreshGridAfterSetChange();
                // The receipt names the row the grid reports back, which need not be the one asked
                // for.
                const auto labels = context.grid.getMidiStackRowLabels();
                showReceipt (TRANS ("One track: sent whole file to %s").replace ("%s", labels[placed.row]), false);
                return;
            }
            // A full row and a full grid share one message; any other status gets the general
            // failure text.
            const bool full = placed.status == Status::GridFull || placed.status == Status::RowFull;
            QuilloLog::write ("AutoSplit: single-part send failed, stackFull=" + juce::String (full ? 1 : 0));
            showReceipt (full ? TRANS ("Stack is full") : TRANS ("Split send failed"), false);
            return;
        }
        case AutoSplitDecision::Unreadable:
            QuilloLog::write ("AutoSplit: source length unreadable " + record.filePath);
            showReceipt (TRANS ("Split send failed"), false);
            return;
        case AutoSplitDecision::AskForRows:
            showOverlay (record, proposal, false);
            return;
        case AutoSplitDecision::SendDirectly:
            // The proposal's own rows are used as they are, without a question.
            send (record, proposal, proposal.rows);
            return;
    }
}

void AutoSplitActions::showOverlay (const LibraryBrowse::FileRecord& record, quillo::master::AutoSplitProposal proposal, bool fromSplitTool)
{
    // The tag marks the open overlay, whether the menu or the split tool asked for it.
    if (context.overlays.isOpen (OverlayTag::autoSplit))
        return;
    // Deleted later: its modal state may end from the overlay's own button.
    const auto deleteLater = [] (std::unique_ptr<juce::Component> gone)
    { WindowWorkers::postIfAlive ({}, [card = gone.release()] { delete card; }); };
    // The overlay host takes ownership. The plain pointer is kept only by callbacks stored in the
    // overlay itself, so they do not outlive what they point to.
    auto* overlay = &context.overlays.showOverlay (OverlayTag::autoSplit,
                                           std::make_unique<AutoSplitOverlay> (context.audition, context.grid, record, proposal, fromSplitTool, context.workers, context.lifetime),
                                           { .takesFocus = false }, deleteLater);

    // A copy of the shared flag lets the callbacks test for closing before they touch this object.
    const auto closed = context.lifetime;
    overlay->onCancel = [overlay] { overlay->exitModalState (0); };
    overlay->onBeforePlay = [this, closed]
    {
        if (closed->load())
            return;
        window.stopSplitAudition();
    };
    // The record and the proposal are captured by value, because the caller's record may be gone
    // by the time a button is pressed.
    overlay->onSendParts = [this, closed, overlay, record, proposal] (std::vector<int> rows)
    {
        if (closed->load())
            return;
        send (record, proposal, rows);
        // The overlay closes whatever became of the send; the receipt is what tells the user the
        // outcome.
        overlay->exitModalState (0);
    };
}

// Narrows the proposal to the chosen rows, sends those parts into one grid column in a single
// call, and shows a receipt built from the grid's answer.
void AutoSplitActions::send (const LibraryBrowse::FileRecord& record, const quillo::master::AutoSplitProposal& proposal,
                             const std::vector<int>& rows)
{
    const auto choice = chooseAutoSplitParts (proposal.parts, rows, context.grid.getMidiStackRowLabels());
    // With no part chosen nothing is sent and no receipt appears.
    if (choice.parts.empty())
        return;
    // Tempo and key come from the file's record, length and key shift from the proposal, so the
    // proposal must belong to that record.
    const auto result = context.grid.sendSplitPartsToStackColumn (choice.parts, record.tempo, record.key, proposal.lengthBeats,
                                                          proposal.keyShiftBaked);
    QuilloLog::write ("AutoSplit: send " + juce::String ((int) choice.parts.size()) + " parts -> status=" + juce::String (result.status)
                      + " column=" + juce::String (result.column));
    // The view is null until the drawer is built. The parts are sent all the same; only the redraw
    // is skipped.
    auto* view = window.grid();
    if (result.status == quillo::master::SplitColumnSendResult::Sent && view != nullptr)
    {
        view->clearTransientState();
        view->refresh();
    }
    // Shown for every status, so a refused send is reported as well.
    const auto receipt = autoSplitReceipt (result, choice);
    showReceipt (receipt.text, receipt.wide);
}
} // namespace quillo::ui
