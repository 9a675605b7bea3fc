// The sidebar sections' add and remove buttons, their enabling, and the footer's scan Cancel.
#include "ui/editor/BrowseEditor.h"

#include "app/activity/QuilloActivity.h"
#include "master/libraryops/LibraryOperations.h"
#include "master/processor/MasterProcessor.h"
#include "ui/editor/ShellWidgets.h"
#include "ui/sidebar/FolderTree.h"
#include "ui/sidebar/FolderTreeRefresh.h"
#include "ui/sidebar/SectionHeader.h"
#include "ui/sidebar/SidebarState.h"
#include "ui/toolkit/StyledButton.h"

// updateLeftButtons and layoutSidebarButtons take a null folderAddButton to mean that no sidebar
// button exists yet, so the four buttons must be created together here. The closing
// updateLeftButtons call gives them their first enabled state.
void QuilloBrowseEditor::buildSidebarButtons()
{
    const auto make = [this] (const char* text, StyledButton::Tier tier, const char* tooltip)
    {
        auto button = std::make_unique<StyledButton> (TRANS (text), tier);
        if (tooltip != nullptr)
            button->setTooltip (TRANS (tooltip));
        content->addAndMakeVisible (*button);
        return button;
    };
    folderAddButton = make ("+", StyledButton::Secondary, "Add a folder to scan for MIDI files");
    folderAddButton->onClick = [this] { showAddFolderDialog(); };
    folderRemoveButton = make ("-", StyledButton::Secondary, "Remove the selected folder");
    folderRemoveButton->onClick = [this]
    {
        // The selection is read when the button is clicked, not when it is wired, so the
        // confirmation covers whatever is selected at that moment.
        showRemoveFolderConfirmation (live.folderSelection.folderIds, live.folderSelection.folderPathPrefixes);
    };
    collectionAddButton = make ("+", StyledButton::Quiet, nullptr);
    collectionAddButton->onClick = [this] { showSmartCollectionEditor ({}); };
    collectionDeleteButton = make ("-", StyledButton::Secondary, nullptr);
    collectionDeleteButton->onClick = [this] { showDeleteSmartCollectionConfirmation(); };

    scanCancelButton.onClick = [this] { cancelLibraryScan(); };
    updateLeftButtons();
}

void QuilloBrowseEditor::layoutSidebarButtons (int left, bool expanded)
{
    if (folderAddButton == nullptr)
        return;
    const auto place = [left, expanded] (StyledButton& add, StyledButton& remove, const juce::Component& header)
    {
        add.setVisible (expanded);
        remove.setVisible (expanded);
        // A collapsed sidebar only hides the pair; the bounds keep their last values until the
        // sidebar is expanded again.
        if (! expanded)
            return;
        // 28 x 22 in 32-pixel slots from the header's right edge, 3 below its top.
        const int y = header.getY() + 3;
        // With left = 240 the remove button spans 210 to 238 and the add button 178 to 206: a
        // 2-pixel margin at the edge and 4 pixels between them.
        remove.setBounds (left - 30, y, 28, 22);
        add.setBounds (left - 62, y, 28, 22);
        // The buttons lie over the header's area, so they are raised above it; false keeps them
        // from taking the keyboard focus.
        add.toFront (false);
        remove.toFront (false);
    };
    place (*folderAddButton, *folderRemoveButton, *foldersHeader);
    place (*collectionAddButton, *collectionDeleteButton, *collectionsHeader);
}

void QuilloBrowseEditor::updateLeftButtons()
{
    if (folderAddButton == nullptr)
        return;
    auto& library = processorRef.getLibraryOperations();
    // The thread test comes first, so the connection is only asked for on the message thread. On
    // another thread the database counts as closed and both folder buttons are disabled.
    const bool databaseOpen = juce::MessageManager::existsAndIsCurrentThread() && library.getConnection() != nullptr;
    const bool chooserOpen = isAddFolderChooserOpen();
    folderAddButton->setEnabled (databaseOpen && ! chooserOpen);

    const auto& selection = live.folderSelection;
    // Folders selected by id and by path prefix count together: one of each gives 2, which enables
    // the button and picks the plural tooltip.
    const size_t selected = selection.folderIds.size() + selection.folderPathPrefixes.size();
    const bool importing = sidebarState != nullptr && sidebarState->legacyImportRunning;
    folderRemoveButton->setEnabled (databaseOpen && selected > 0 && ! library.libraryOpen().isLibraryScanning() && ! importing);
    folderRemoveButton->setTooltip (selected >= 2 ? TRANS ("Remove the selected folders") : TRANS ("Remove the selected folder"));

    collectionDeleteButton->setEnabled (canDeleteSelectedSmartCollection());
}

void QuilloBrowseEditor::cancelLibraryScan()
{
    // The activity event is sent only if the library reports that it cancelled a scan.
    if (processorRef.getLibraryOperations().libraryOpen().cancelRunningScan())
    {
        ActivityEvent event;
        event.category = ActivityCategory::Library;
        event.name = "scan.cancel";
        event.message = "User cancelled library scan";
        QuilloActivity::dispatch (event);
    }
}
