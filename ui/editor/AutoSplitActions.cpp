// The file menu's automatic split and the overlay that picks the rows.
#include "ui/editor/BrowseEditor.h"
#include "ui/overlays/OverlayHost.h"

#include "app/log/QuilloLog.h"
#include "master/libraryops/LibraryOperations.h"
#include "master/processor/MasterProcessor.h"
#include "ui/fileops/AutoSplitSend.h"
#include "ui/midistack/MidiStackGridComponent.h"
#include "ui/split/AutoSplitOverlay.h"
#include "ui/session/WindowSession.h"
#include "ui/split/SplitPanel.h"

// Looks up the file, lets the processor propose parts, and acts on what decideAutoSplit makes of
// the proposal. Each path ends in a receipt except the overlay, where sending waits for the user,
// and a direct send that finds no parts to place.
void QuilloBrowseEditor::autoSplitToStack (int64_t dbId)
{
    const auto record = processorRef.getLibraryOperations().getLibraryFileById (dbId);
    if (! record.found)
    {
        QuilloLog::write ("AutoSplit: db id not found " + juce::String (dbId));
        showReceipt (TRANS ("Split send failed"), false);
        return;
    }
    const auto proposal = processorRef.prepareAutoSplitFromRecord (record);
    QuilloLog::write ("AutoSplit: " + record.fileName + " parts=" + juce::String ((int) proposal.parts.size())
                      + " conflict=" + juce::String (proposal.partsLeftOver ? 1 : 0)
                      + " lenBeats=" + juce::String (proposal.commonLengthBeats, 2));

    const auto decision = quillo::ui::decideAutoSplit (proposal);
    switch (decision.kind)
    {
        case quillo::ui::AutoSplitDecision::WholeFile:
        {
            using Status = QuilloMasterProcessor::StackCellPlacement::Status;
            // The suggested row is clamped to the four stack rows, so -1 becomes 0 and 7 becomes
            // 3.
            const auto placed = processorRef.loadMidiFileToFirstAvailableCell (
                juce::jlimit (0, 3, decision.row), juce::File (record.filePath), record.id, record.tempo, record.key);
            if (placed.status == Status::Placed)
            {
                refreshMidiStackAfterSetChange();
                // The receipt names the row the placement reports, not the one that was asked for.
                const auto labels = processorRef.getMidiStackRowLabels();
                showReceipt (TRANS ("One track: sent whole file to %s").replace ("%s", labels[placed.row]), false);
                return;
            }
            // A full row and a full grid share one message; other failures get the general one.
            const bool full = placed.status == Status::GridFull || placed.status == Status::RowFull;
            QuilloLog::write ("AutoSplit: single-part send failed, stackFull=" + juce::String (full ? 1 : 0));
            showReceipt (full ? TRANS ("Stack is full") : TRANS ("Split send failed"), false);
            return;
        }
        case quillo::ui::AutoSplitDecision::Unreadable:
            QuilloLog::write ("AutoSplit: source length unreadable " + record.filePath);
            showReceipt (TRANS ("Split send failed"), false);
            return;
        // Returns as soon as the overlay is up; the parts go out later through its onSendParts
        // callback.
        case quillo::ui::AutoSplitDecision::AskForRows:
            showAutoSplitOverlay (record, proposal, false);
            return;
        // Uses the rows from the proposal as they are, without asking.
        case quillo::ui::AutoSplitDecision::SendDirectly:
            sendAutoSplit (record, proposal, proposal.rowForPart);
            return;
    }
}

void QuilloBrowseEditor::showAutoSplitOverlay (const QuilloDatabase::FileRecord& record,
                                               QuilloMasterProcessor::AutoSplitProposal proposal, bool fromSplitTool)
{
    // One overlay at a time: a second request is ignored and the open one keeps its record and
    // proposal.
    if (autoSplitOverlay() != nullptr)
        return;
    // Deleted later: its modal state may end from the overlay's own button.
    const auto deleteLater = [] (std::unique_ptr<juce::Component> gone)
    { juce::MessageManager::callAsync ([card = gone.release()] { delete card; }); };
    // The host takes ownership, so the plain pointer is only for wiring the callbacks, which are
    // members of the overlay itself.
    auto* overlay = &overlays->showOverlay (quillo::ui::OverlayTag::autoSplit,
                                            std::make_unique<AutoSplitOverlay> (session->audition(), session->grid(), record, proposal, fromSplitTool),
                                            { .takesFocus = false }, deleteLater);

    // The callbacks run after this function has returned, when the editor may be closed or
    // deleted. They test the copied flag first and then the safe pointer before they use the
    // editor.
    const juce::Component::SafePointer<QuilloBrowseEditor> safe (this);
    const auto closed = closedFlag;
    overlay->onCancel = [overlay] { overlay->exitModalState (0); };
    overlay->onBeforePlay = [safe, closed]
    {
        // Silences the split panel before the overlay plays, so the two auditions don't overlap.
        if (closed->load() || safe == nullptr || safe->getSplitPanel() == nullptr)
            return;
        safe->getSplitPanel()->stopAudition();
    };
    // Record and proposal are captured by value because the arguments are gone by the time the
    // user sends. The rows chosen in the overlay take the place of the proposal's own.
    overlay->onSendParts = [safe, closed, overlay, record, proposal] (std::vector<int> rows)
    {
        if (closed->load() || safe == nullptr)
            return;
        safe->sendAutoSplit (record, proposal, rows);
        // Comes after the send. Deletion is posted to the message queue, so the overlay and these
        // captures outlast the call.
        overlay->exitModalState (0);
    };
}

void QuilloBrowseEditor::sendAutoSplit (const QuilloDatabase::FileRecord& record,
                                        const QuilloMasterProcessor::AutoSplitProposal& proposal, const std::vector<int>& rows)
{
    // Both ways of sending meet here: the parts are matched with their rows, and an empty choice
    // ends without a send or a receipt.
    const auto choice = quillo::ui::chooseAutoSplitParts (proposal.parts, rows, processorRef.getMidiStackRowLabels());
    if (choice.parts.empty())
        return;
    // All chosen parts go in one call, with the common length and the flag for an already applied
    // key shift taken from the proposal.
    const auto result = processorRef.sendSplitPartsToStackColumn (choice.parts, record.tempo, record.key,
                                                                 proposal.commonLengthBeats, proposal.keyShiftBaked);
    QuilloLog::write ("AutoSplit: send " + juce::String ((int) choice.parts.size()) + " parts -> status="
                      + juce::String (result.status) + " column=" + juce::String (result.column));
    // The grid is refreshed only after a successful send, and its transient state is cleared
    // first.
    if (result.status == QuilloMasterProcessor::SplitColumnSendResult::Sent && getMidiStackGrid() != nullptr)
    {
        getMidiStackGrid()->clearTransientState();
        getMidiStackGrid()->refresh();
    }
    // Built from the result for every status, so a failed send is reported to the user as well.
    const auto receipt = quillo::ui::autoSplitReceipt (result, choice);
    showReceipt (receipt.text, receipt.wide);
}
