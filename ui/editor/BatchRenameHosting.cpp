// The window's host of the batch-rename dialog: whether it may open, its saved state,
// the inputs the processor loads for it, and the rename through the processor's service.
#include "ui/editor/BrowseEditor.h"
#include "ui/overlays/OverlayHost.h"

#include "app/settings/QuilloSettings.h"
#include "library/rename/BatchRenameService.h"
#include "master/libraryops/LibraryOperations.h"
#include "master/processor/MasterProcessor.h"
#include "ui/fileops/DialogFit.h"
#include "ui/rename/BatchRenameDialog.h"

#include <algorithm>

// Both show methods call this before they build anything. An open dialog ends the call silently,
// while a running rename also tells the user why nothing opens.
bool QuilloBrowseEditor::canOpenBatchRenameDialog()
{
    if (batchRenameDialog() != nullptr)
        return false;
    // A null service counts as no rename running, so the dialog may still open. A rename started
    // from it then meets the null test in onRename.
    if (auto* service = processorRef.getLibraryOperations().libraryOpen().getRenameService(); service != nullptr && service->running->load())
    {
        showMessageOverlay (TRANS ("Rename Files"), TRANS ("A rename is still running. Try again when it is done."));
        return false;
    }
    return true;
}

// Shows the dialog at once and returns the function that fills it later, so a slow load never
// holds the dialog back. A void state means the saved settings are used; any other state replaces
// them, and only an object is restored.
std::function<void (RenameInputs)> QuilloBrowseEditor::openBatchRenameDialog (int fileCount, const juce::var& state)
{
    auto made = std::make_unique<quillo::ui::BatchRenameDialog> (fileCount);
    const auto saved = state.isVoid() ? QuilloSettings().getBatchRename() : state;
    if (saved.isObject())
        made->restore (saved);
    // The dialog's last state is kept for the next one.
    const auto keepState = [] (std::unique_ptr<juce::Component> gone)
    {
        // The host hands back a plain component, so the cast finds the dialog again. Its state is
        // read as the inner lambda is created, before the settings update runs.
        if (auto* closing = dynamic_cast<quillo::ui::BatchRenameDialog*> (gone.get()))
            QuilloSettings().updateObject ([state = closing->saveState()] (juce::DynamicObject& settings)
                                           { settings.setProperty ("batchRename", state); });
    };
    const auto fitted = [this] (juce::Component& card)
    {
        // The size is read at each call, not when the dialog is made. JUCE applies the transform
        // on top of the bounds: at scale 0.5, bounds of 800 by 600 cover 400 by 300 in the window.
        const auto fit = quillo::ui::fitCoveringDialog (getWidth(), getHeight(), uiScale);
        card.setTransform (juce::AffineTransform::scale (fit.scale));
        card.setBounds (fit.bounds);
    };
    auto* dialog = &overlays->showOverlay (quillo::ui::OverlayTag::batchRename, std::move (made), { .fit = fitted }, keepState);

    using Safe = juce::Component::SafePointer<QuilloBrowseEditor>;
    using SafeDialog = juce::Component::SafePointer<quillo::ui::BatchRenameDialog>;
    // Both tests are needed. During the window's destructor the safe pointer is still set and only
    // the flag tells of the closing; once the window is gone, the pointer is null.
    dialog->onStop = [safe = Safe (this), closed = closedFlag]
    {
        if (closed->load() || safe == nullptr)
            return;
        if (auto* service = safe->processorRef.getLibraryOperations().libraryOpen().getRenameService())
            service->stopRequested->exchange (true);
    };
    dialog->onRename = [safe = Safe (this), closed = closedFlag, card = SafeDialog (dialog)] (std::vector<BatchRenameRunner::Item> items)
    {
        if (closed->load() || safe == nullptr)
            return;
        const auto finish = [safe, closed, card] (BatchRenameRunner::Result result)
        {
            if (closed->load() || safe == nullptr || card == nullptr)
                return;
            card->showFinished (result);
        };
        auto& library = safe->processorRef.getLibraryOperations();
        auto* service = library.libraryOpen().getRenameService();
        if (service == nullptr)
        {
            // The dialog has no separate path for a rename that could not start: it gets a
            // finished result whose error is "busy".
            BatchRenameRunner::Result busy;
            busy.error = "busy";
            finish (busy);
            return;
        }
        const auto audition = safe->processorRef.getAuditionState();
        // A playing audition counts by dbId, a stopped one by fileDbId: with playing false, dbId
        // 12 and fileDbId 7, the id compared is 7. Ids of 0 or below match nothing. This must run
        // before start, which takes the items away by move.
        const auto playingId = audition.playing ? audition.dbId : audition.fileDbId;
        if (playingId > 0 && std::any_of (items.begin(), items.end(), [playingId] (const auto& item) { return item.id == playingId; }))
            safe->processorRef.stopAudition();
        service->start (
            std::move (items),
            [closed, card] (int done, int total)
            {
                if (! closed->load() && card != nullptr)
                    card->showProgress (done, total);
            },
            finish, library.shutdownFlagShare());
    };
    // A load that ends after the dialog was closed finds card null, and its inputs are dropped.
    return [safe = Safe (this), closed = closedFlag, card = SafeDialog (dialog)] (RenameInputs loaded)
    {
        if (closed->load() || safe == nullptr || card == nullptr)
            return;
        card->setInputs (std::move (loaded));
    };
}

void QuilloBrowseEditor::showBatchRenameDialog (std::vector<FileContextItem> items)
{
    if (items.empty() || ! canOpenBatchRenameDialog())
        return;
    std::vector<RenameInputItem> inputs;
    for (const auto& item : items)
        inputs.push_back ({ item.dbId, item.path });
    // The count is taken in its own statement, before the vector is moved into the load.
    auto completion = openBatchRenameDialog ((int) inputs.size(), juce::var());
    processorRef.getLibraryOperations().loadBatchRenameInputs (std::move (inputs), std::move (completion));
}

void QuilloBrowseEditor::showBatchRenameDialogForFolder (const juce::String& folderPath)
{
    if (! canOpenBatchRenameDialog())
        return;
    // The count is 0 because the folder's files are not known yet. The dialog opens while the
    // arguments are evaluated, so it is on screen before the load begins.
    processorRef.getLibraryOperations().loadBatchRenameInputsUnderFolder (folderPath, openBatchRenameDialog (0, juce::var()));
}
