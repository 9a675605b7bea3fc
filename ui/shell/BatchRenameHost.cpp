// The batch-rename dialog's hosting over the window.
#include "ui/shell/BatchRenameHost.h"

#include "app/settings/QuilloSettings.h"
#include "library/rename/RenameInputs.h"
#include "ui/fileops/DialogFit.h"
#include "ui/overlays/OverlayHost.h"
#include "ui/rename/BatchRenameDialog.h"
#include "ui/session/AuditionPort.h"
#include "ui/session/LibraryPort.h"

#include <algorithm>

namespace quillo::ui
{
BatchRenameHost::BatchRenameHost (LibraryPort& l, AuditionPort& a, OverlayHost& o, std::shared_ptr<std::atomic<bool>> closed, Window w)
    : library (l), audition (a), overlays (o), closedFlag (std::move (closed)), window (std::move (w))
{
}

bool BatchRenameHost::canOpenBatchRenameDialog()
{
    // A dialog that is already open refuses silently, while a running rename refuses with a
    // message. Both callers ask this before they build anything.
    if (overlays.getOverlayIfOpen<BatchRenameDialog> (OverlayTag::batchRename) != nullptr)
        return false;
    if (library.isBatchRenameRunning())
    {
        window.showMessage (TRANS ("Rename Files"), TRANS ("A rename is still running. Try again when it is done."));
        return false;
    }
    return true;
}

// Shows the dialog at once and returns the function that fills it later. The caller hands that
// function to the library's loader, so the card is on screen before its inputs exist.
std::function<void (RenameInputs)> BatchRenameHost::openBatchRenameDialog (int fileCount, const juce::var& state)
{
    auto made = std::make_unique<BatchRenameDialog> (fileCount);
    // A void state means the caller brought none, so the last saved one is used. The isObject
    // check below leaves the dialog's defaults alone when nothing usable was saved.
    const auto saved = state.isVoid() ? QuilloSettings().getBatchRename() : state;
    if (saved.isObject())
        made->restore (saved);
    // The dialog's last state is kept for the next one.
    const auto keepState = [] (std::unique_ptr<juce::Component> gone)
    {
        // The state is read while the closing dialog still exists and is captured by value, so the
        // settings update does not depend on the dialog.
        if (auto* closing = dynamic_cast<BatchRenameDialog*> (gone.get()))
            QuilloSettings().updateObject ([state = closing->saveState()] (juce::DynamicObject& settings)
                                           { settings.setProperty ("batchRename", state); });
    };
    const auto fitted = [this] (juce::Component& card)
    {
        const auto fit = fitCoveringDialog (window.area.getWidth(), window.area.getHeight(), window.uiScale());
        card.setTransform (juce::AffineTransform::scale (fit.scale));
        card.setBounds (fit.bounds);
    };
    auto* dialog = &overlays.showOverlay (OverlayTag::batchRename, std::move (made), { .fit = fitted }, keepState);

    using SafeDialog = juce::Component::SafePointer<BatchRenameDialog>;
    dialog->onStop = [this, closed = closedFlag]
    {
        // The flag is a shared copy and is tested before anything reached through this, because
        // the callback may run after the window has closed.
        if (closed->load())
            return;
        library.stopBatchRename();
    };
    dialog->onRename = [this, closed = closedFlag, card = SafeDialog (dialog)] (std::vector<BatchRenameRunner::Item> items)
    {
        if (closed->load())
            return;
        // One ending for both outcomes, a refused start and a finished run. The card may be gone
        // by then, in which case the result is dropped.
        const auto finish = [closed, card] (BatchRenameRunner::Result result)
        {
            if (closed->load() || card == nullptr)
                return;
            card->showFinished (result);
        };
        if (! library.batchRenameAvailable())
        {
            BatchRenameRunner::Result busy;
            busy.error = "busy";
            finish (busy);
            return;
        }
        const auto state = audition.getAuditionState();
        const auto playingId = state.playing ? state.dbId : state.fileDbId;
        // Auditioning stops only if the current file is among those to be renamed; an id of 0 or
        // less matches nothing. This has to come before startBatchRename, which takes the items
        // away by move.
        if (playingId > 0 && std::any_of (items.begin(), items.end(), [playingId] (const auto& item) { return item.id == playingId; }))
            audition.stopAudition();
        library.startBatchRename (
            std::move (items),
            [closed, card] (int done, int total)
            {
                if (! closed->load() && card != nullptr)
                    card->showProgress (done, total);
            },
            finish);
    };
    return [closed = closedFlag, card = SafeDialog (dialog)] (RenameInputs loaded)
    {
        if (closed->load() || card == nullptr)
            return;
        card->setInputs (std::move (loaded));
    };
}

void BatchRenameHost::showBatchRenameDialog (std::vector<FileContextItem> items)
{
    if (items.empty() || ! canOpenBatchRenameDialog())
        return;
    std::vector<RenameInputItem> inputs;
    for (const auto& item : items)
        inputs.push_back ({ item.dbId, item.path });
    // The count is read here because the next line moves the inputs away.
    auto completion = openBatchRenameDialog ((int) inputs.size(), juce::var());
    library.loadBatchRenameInputs (std::move (inputs), std::move (completion));
}

void BatchRenameHost::showBatchRenameDialogForFolder (const juce::String& folderPath)
{
    if (! canOpenBatchRenameDialog())
        return;
    // The number of files under the folder is not known until they are loaded, so the dialog
    // starts with 0.
    library.loadBatchRenameInputsUnderFolder (folderPath, openBatchRenameDialog (0, juce::var()));
}
} // namespace quillo::ui
