/*
 * Builds the folder copy, the folder drag, the folder export and the drop, and connects them
 * through callbacks so that none needs to know the others. One ChangedCopies object serves them
 * all, so a copy, a drop, an export and a drag resolve a file's changes in the same way. The
 * constructor makes everything but the drop, which attachDrop creates once the content exists; the
 * import and save commands and the copy's card depend on that call. Commands from elsewhere in the
 * window arrive through handlers registered at the end of construction.
 */
#include "ui/shell/files/FilesInOut.h"

#include "ui/notes/LoopRegionStore.h"
#include "ui/session/LibraryPort.h"
#include "ui/session/OutputPort.h"
#include "ui/session/CardCommands.h"
#include "ui/session/DrawerCommands.h"
#include "ui/session/FileTransferCommands.h"
#include "ui/session/WindowCommands.h"
#include "ui/session/WindowContext.h"
#include "ui/sidebar/FolderFileImport.h"
#include "ui/toolkit/QuilloMessageDialog.h"
#include "ui/session/WindowModel.h"
#include "ui/session/WindowWorkers.h"

namespace quillo::ui
{
namespace
{
// What the parts answer, filled in from the context; the copy's and the export's check
// of each other is the owner's own.
struct Parts
{
    // These are gathered here first because the callbacks of one part borrow from another; each
    // member is then moved into its part.
    FolderDragOut::Window drag;
    FolderCopy::Hooks copy;
    FolderExport::Window exportWindow;
};
} // namespace

FilesInOut::FilesInOut (WindowContext& contextToUse, std::function<void()> expandSidebar)
    : context (contextToUse), library (contextToUse.library), copies (contextToUse)
{
    auto& tools = context.tools;
    // The changed copy of a library file with its name (no extension), or an empty File:
    // the copy, the drop and the export all take it.
    const auto changedCopy = [this] (juce::int64 id, juce::String& name) { return copies.changedExportFile (id, name); };
    Parts window;
    // The editor is asked at call time whether it is a drag container; if it is not, no drag
    // counts as active.
    window.drag.dragActive = [&editor = context.editor]
    {
        const auto* container = dynamic_cast<juce::DragAndDropContainer*> (&editor);
        return container != nullptr && container->isDragAndDropActive();
    };
    // Zero offsets and no chain are also what changedExportFile passes, so a dragged folder gets
    // the same changes as a copied file.
    window.drag.renderSpec = [this] (juce::int64 id, const juce::String& path) { return copies.resolveDragRenderSpec (id, path, 0, 0, std::nullopt); };
    window.drag.loopAxisBeats = [this] (juce::int64 id, const juce::String& path) { return copies.loopExportAxisBeats (id, path, nullptr); };
    // The store is fetched on each call instead of being kept, and may be null, which the users of
    // this callback check.
    window.drag.loopRegions = [&selection = context.model.selection()] { return selection.loopRegions(); };
    dropWindow.expandSidebar = std::move (expandSidebar);
    dropWindow.openBatchRename = [&commands = context.commands] (int count, RenameInputs inputs)
    { return commands.perform (command::OpenBatchRenameWithInputs { count, std::make_shared<RenameInputs> (std::move (inputs)) }); };
    auto receipt = [this] (const juce::String& text) { context.commands.perform (command::ShowReceipt { text, false }); };
    auto& copy = window.copy;
    copy.activeToolChanges = [&tools, &output = context.output]
    {
        auto names = FolderExport::activeToolChanges (tools);
        if (output.getAuditionDrumsOnChannel10())
            names.add (TRANS ("Drums on channel 10"));
        return names;
    };
    // folderDrag does not exist yet when this callback is made, so it is read at call time, and a
    // missing one answers that nothing would change.
    copy.wouldChange = [this] (const std::vector<LibraryBrowse::FolderFileItem>& items)
    { return folderDrag != nullptr && folderDrag->folderExportWouldChange (items); };
    // Both dialogs report through the same number. The two-button form turns OK into 1 and Cancel
    // into 0, while the three-button form passes its own result on.
    copy.confirm = [this] (const juce::String& message, bool three, std::function<void (int)> answer)
    {
        if (three)
            QuilloMessageDialog::showThreeButton (&context.editor, TRANS ("Copy Folder"), message, TRANS ("Copy with Changes"),
                                                  TRANS ("Copy Originals"), TRANS ("Cancel"), answer);
        else
            QuilloMessageDialog::showOkCancel (&context.editor, TRANS ("Copy Folder"), message, TRANS ("Copy"), TRANS ("Cancel"),
                                               [answer] (bool ok) { answer (ok ? 1 : 0); });
    };
    // This takes its own copy of the loopRegions callback, because window.drag is moved away
    // further down. A region over the whole file counts as no loop.
    copy.hasLoopRegion = [loopRegions = window.drag.loopRegions] (const juce::String& path)
    {
        const auto* store = loopRegions();
        const auto region = store != nullptr ? store->findRegion (path) : std::nullopt;
        return region.has_value() && ! region->coversWholeFile();
    };
    // The card becomes a child of the content, so attachDrop must have run. It is placed once it
    // has its parent, then raised above its siblings without taking the keyboard focus.
    copy.showCard = [this] (FolderCopyCard& card)
    {
        content->addAndMakeVisible (card);
        placeCopyCard();
        card.toFront (false);
    };
    copy.changedCopy = changedCopy;
    dropWindow.changedCopy = changedCopy;
    window.exportWindow.changedCopy = changedCopy;
    dropWindow.watchedFolderIdForFolder = [this] (const juce::File& folder) { return watchedFolderIdForFolder (folder); };
    // One half of keeping copy and export apart: the copy can ask whether an export is busy.
    // folderExport is created later, hence the null check.
    window.copy.exportOverlayOpen = [this] { return folderExport != nullptr && folderExport->isBusy(); };
    folderCopy = std::make_unique<FolderCopy> (context, std::move (window.copy));

    window.drag.parent = &context.editor;
    folderDrag = std::make_unique<FolderDragOut> (library, tools, context.output, context.workers, std::move (window.drag));
    folderDrag->followPoll (context.events);

    // The other half: a bulk export job held by the folder copy tells the export that a copy is
    // running.
    window.exportWindow.copyExportRunning = [this] { return folderCopy->bulkExportJob != nullptr; };
    window.exportWindow.showReceipt = receipt;
    folderExport = std::make_unique<FolderExport> (library, tools, context.overlays, context.lifetime, std::move (window.exportWindow));
    folderExport->chooseExportTarget = [this] (std::function<void (juce::File)> done) { chooseExportTarget (std::move (done)); };
    handleCommands();
}

FilesInOut::~FilesInOut()
{
    // content is a SafePointer and turns null if the component was destroyed first, so the
    // listener is removed only from a living component.
    if (content != nullptr)
        content->removeComponentListener (this);
}

void FilesInOut::dragStarted (const juce::var& description) { folderDrag->dragStarted (description); }
void FilesInOut::dragEnded() { folderDrag->dragEnded(); }
void FilesInOut::closeForWindow() { folderExport->cancel(); }

// Each subscription is kept in commandHandlers, which ties the handlers to this object's lifetime,
// as they capture this.
void FilesInOut::handleCommands()
{
    auto& c = context.commands;
    auto& h = commandHandlers;
    h.push_back (c.handle<command::ImportMidiFilesToFolder> ([this] (const command::ImportMidiFilesToFolder& v)
    { windowFolderDrop->importMidiFilesToFolder (v.paths, v.fileIds, v.folder, v.move); }));
    h.push_back (c.handle<command::CopyFolderIntoFolder> ([this] (const command::CopyFolderIntoFolder& v)
    { folderCopy->copyFolderIntoFolder (v.source, v.target); }));
    h.push_back (c.handle<command::ExportFolderWithChanges> ([this] (const command::ExportFolderWithChanges& v)
    { folderExport->exportFolderWithChanges (v.folder); }));
    h.push_back (c.handle<command::SaveChangedCopies> ([this] (const command::SaveChangedCopies& v) { windowFolderDrop->saveChangedCopies (v.fileIds); }));
    // Unlike the others this one returns a value: the paths the drag may hand over, possibly none.
    h.push_back (c.handle<command::FolderDragExportFiles> ([this] (const command::FolderDragExportFiles& v)
    { return folderDrag->folderDragExportFiles (v.folder); }));
}

juce::int64 FilesInOut::watchedFolderIdForFolder (const juce::File& folder) const
{
    return FolderFileImport::watchedFolderIdForFolder (library.getWatchedFolders(), folder);
}

// The chooser is destroyed only after its own callback returned.
void FilesInOut::chooseExportTarget (std::function<void (juce::File)> done)
{
    // While a chooser is open a further request is dropped, and its done callback is not called.
    if (activeFileChooser != nullptr)
        return;
    activeFileChooser = std::make_unique<juce::FileChooser> (TRANS ("Choose a target folder..."));
    activeFileChooser->launchAsync (juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectDirectories,
                                    [safe = juce::WeakReference<FilesInOut> (this), lifetime = context.lifetime,
                                     done = std::move (done)] (const juce::FileChooser& chooser)
                                    {
                                        // The dialog can outlive the window, so both the shutdown
                                        // flag and the weak reference are checked before anything
                                        // is touched.
                                        if (lifetime->load() || safe == nullptr)
                                            return;
                                        // A cancelled dialog gives an empty File, which done
                                        // receives like any other result and has to handle.
                                        const auto result = chooser.getResult();
                                        WindowWorkers::postIfAlive ({ lifetime }, [safe]
                                        {
                                            if (safe != nullptr)
                                                safe->activeFileChooser.reset();
                                        });
                                        done (result);
                                    });
}

void FilesInOut::placeCopyCard()
{
    // Bounds are relative to the content. At 1000 by 700 the card sits at x 656 and y 566, which
    // leaves 16 pixels on the right and 34 below.
    if (auto* card = folderCopy->folderCopyCard.get(); card != nullptr && content != nullptr)
        card->setBounds (content->getWidth() - 344, content->getHeight() - 134, 328, 100);
}

void FilesInOut::componentMovedOrResized (juce::Component&, bool, bool wasResized)
{
    // A move alone changes nothing, since the card travels with its parent.
    if (wasResized)
        placeCopyCard();
}

// To be called once: dropWindow, with the callbacks set in the constructor, is moved into the drop
// here. content is set first so that the card and the resize listener have something to work on.
void FilesInOut::attachDrop (juce::Component& contentToUse)
{
    content = &contentToUse;
    content->addComponentListener (this);
    windowFolderDrop = std::make_unique<WindowFolderDrop> (context, contentToUse, std::move (dropWindow));
}
} // namespace quillo::ui
