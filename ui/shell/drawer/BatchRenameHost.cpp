// The batch-rename dialog's hosting over the window.
#include "ui/shell/drawer/BatchRenameHost.h"

#include "app/settings/QuilloSettings.h"
#include "library/rename/RenameInputs.h"
#include "ui/fileops/DialogFit.h"
#include "ui/overlays/OverlayHost.h"
#include "ui/rename/BatchRenameDialog.h"
#include "ui/session/AuditionPort.h"
#include "ui/session/LibraryPort.h"
#include "ui/session/CardCommands.h"
#include "ui/session/WindowCommands.h"
#include "ui/session/WindowContext.h"

#include <algorithm>
#include "ui/session/WindowModel.h"

namespace quillo::ui
{
BatchRenameHost::BatchRenameHost (WindowContext& c) : context (c) {}

bool BatchRenameHost::canOpenBatchRenameDialog()
{
    // An open dialog refuses silently, since the user already has it; only a running rename shows
    // a message.
    if (context.overlays.getOverlayIfOpen<BatchRenameDialog> (OverlayTag::batchRename) != nullptr)
        return false;
    if (context.library.isBatchRenameRunning())
    {
        context.commands.perform (
            command::ShowMessage { TRANS ("Rename Files"), TRANS ("A rename is still running. Try again when it is done.") });
        return false;
    }
    return true;
}

// Builds the dialog, restores its state, puts it over the editor and wires its buttons to the
// library. The returned function can be called late: it holds the closing flag and a safe pointer,
// and drops the inputs when either says the dialog is gone.
std::function<void (RenameInputs)> BatchRenameHost::openBatchRenameDialog (int fileCount, const juce::var& state)
{
    auto made = std::make_unique<BatchRenameDialog> (fileCount);
    // A state passed in wins over the setting. If neither is an object, the dialog keeps the
    // values it was built with.
    const auto saved = state.isVoid() ? QuilloSettings().getBatchRename() : state;
    if (saved.isObject())
        made->restore (saved);
    // The dialog's last state is kept for the next one.
    const auto keepState = [] (std::unique_ptr<juce::Component> gone)
    {
        // The state is read while this callback still owns the dialog, which is destroyed when the
        // callback returns.
        if (auto* closing = dynamic_cast<BatchRenameDialog*> (gone.get()))
            QuilloSettings().updateObject ([state = closing->saveState()] (juce::DynamicObject& settings)
                                           { settings.setProperty ("batchRename", state); });
    };
    const auto fitted = [this] (juce::Component& card)
    {
        // Computed from the editor's size and UI scale at each call, so a later call follows a
        // resize. Scale and bounds come from the same fit and belong together.
        const auto fit = fitCoveringDialog (context.editor.getWidth(), context.editor.getHeight(), context.model.scale().factor());
        card.setTransform (juce::AffineTransform::scale (fit.scale));
        card.setBounds (fit.bounds);
    };
    auto* dialog = &context.overlays.showOverlay (OverlayTag::batchRename, std::move (made), { .fit = fitted }, keepState);

    using SafeDialog = juce::Component::SafePointer<BatchRenameDialog>;
    dialog->onStop = [this, closed = context.lifetime]
    {
        if (closed->load())
            return;
        context.library.stopBatchRename();
    };
    dialog->onRename = [this, closed = context.lifetime, card = SafeDialog (dialog)] (std::vector<BatchRenameRunner::Item> items)
    {
        if (closed->load())
            return;
        // Shared by the refused start and the finished rename, so the dialog has one way out of
        // its running state.
        const auto finish = [closed, card] (BatchRenameRunner::Result result)
        {
            if (closed->load() || card == nullptr)
                return;
            card->showFinished (result);
        };
        // The dialog gets an error result at once, as no rename will start that could answer it.
        if (! context.library.batchRenameAvailable())
        {
            BatchRenameRunner::Result busy;
            busy.error = "busy";
            finish (busy);
            return;
        }
        const auto state = context.audition.getAuditionState();
        // While playing, the playing id counts, otherwise the id of the file the audition holds.
        // An id of 0 or less matches no library file.
        const auto playingId = state.playing ? state.dbId : state.fileDbId;
        // Must come before startBatchRename, which takes the items by move and leaves nothing to
        // search.
        if (playingId > 0 && std::any_of (items.begin(), items.end(), [playingId] (const auto& item) { return item.id == playingId; }))
            context.audition.stopAudition();
        // Neither callback captures this object; the flag and the safe pointer are all they need.
        context.library.startBatchRename (
            std::move (items),
            [closed, card] (int done, int total)
            {
                if (! closed->load() && card != nullptr)
                    card->showProgress (done, total);
            },
            finish);
    };
    return [closed = context.lifetime, card = SafeDialog (dialog)] (RenameInputs loaded)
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
    // The dialog opens before the load starts, because opening it yields the function that takes
    // the loaded inputs.
    auto completion = openBatchRenameDialog ((int) inputs.size(), juce::var());
    context.library.loadBatchRenameInputs (std::move (inputs), std::move (completion));
}

void BatchRenameHost::showBatchRenameDialogForFolder (const juce::String& folderPath)
{
    if (! canOpenBatchRenameDialog())
        return;
    // The number of files is not known before the load, hence the count of 0.
    context.library.loadBatchRenameInputsUnderFolder (folderPath, openBatchRenameDialog (0, juce::var()));
}
} // namespace quillo::ui
