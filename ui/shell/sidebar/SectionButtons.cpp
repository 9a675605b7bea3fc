/*
 * Makes the add and remove buttons for the sidebar's folder and collection sections, places them
 * at the headers and keeps them enabled or disabled. build must come first: layout and update
 * return early while folderAddButton is null, which stands for all four buttons. Clicks go
 * straight to the folder and collection edits. The folder selection is read from the shared
 * sidebar state at the click, but the enabled states change only when update is called.
 */
#include "ui/shell/sidebar/SectionButtons.h"

#include "ui/session/LibraryPort.h"
#include "ui/shell/sidebar/CollectionEditing.h"
#include "ui/shell/sidebar/WatchedFolderEdits.h"
#include "ui/sidebar/SectionHeader.h"
#include "ui/sidebar/SidebarState.h"
#include "ui/toolkit/StyledButton.h"

namespace quillo::ui
{
SectionButtons::SectionButtons (juce::Component& contentToUse, LibraryPort& libraryToUse, const SidebarState& stateToUse, WatchedFolderEdits& foldersToUse,
                                CollectionEditing& collectionsToUse, const SectionHeader& foldersHeaderToUse, const SectionHeader& collectionsHeaderToUse)
    : content (contentToUse),
      library (libraryToUse),
      state (stateToUse),
      folders (foldersToUse),
      collections (collectionsToUse),
      foldersHeader (foldersHeaderToUse),
      collectionsHeader (collectionsHeaderToUse)
{
}

SectionButtons::~SectionButtons() = default;

void SectionButtons::build()
{
    const auto make = [this] (const char* text, StyledButton::Tier tier, const char* tooltip)
    {
        auto button = std::make_unique<StyledButton> (TRANS (text), tier);
        if (tooltip != nullptr)
            button->setTooltip (TRANS (tooltip));
        // The parent does not own the button; the returned unique_ptr does.
        content.addAndMakeVisible (*button);
        return button;
    };
    folderAddButton = make ("+", StyledButton::Secondary, NEEDS_TRANS ("Add a folder to scan for MIDI files"));
    folderAddButton->onClick = [this] { folders.showAddFolderDialog(); };
    folderRemoveButton = make ("-", StyledButton::Secondary, NEEDS_TRANS ("Remove the selected folder"));
    folderRemoveButton->onClick = [this]
    {
        const auto& selection = state.activeFolderSelection;
        folders.showRemoveFolderConfirmation (selection.folderIds, selection.folderPathPrefixes);
    };
    collectionAddButton = make ("+", StyledButton::Quiet, nullptr);
    collectionAddButton->onClick = [this] { collections.showSmartCollectionEditor ({}); };
    collectionDeleteButton = make ("-", StyledButton::Secondary, nullptr);
    collectionDeleteButton->onClick = [this] { collections.showDeleteSmartCollectionConfirmation(); };
}

void SectionButtons::layout (int left, bool expanded)
{
    if (folderAddButton == nullptr)
        return;
    const auto place = [left, expanded] (StyledButton& add, StyledButton& remove, const juce::Component& header)
    {
        add.setVisible (expanded);
        remove.setVisible (expanded);
        // A collapsed section hides its buttons and leaves their bounds as they were.
        if (! expanded)
            return;
        // 28 x 22 in 32-pixel slots from the header's right edge, 3 below its top.
        const int y = header.getY() + 3;
        // With left at 200, remove covers 170 to 198 and add 138 to 166, leaving a gap of 4
        // between them.
        remove.setBounds (left - 30, y, 28, 22);
        add.setBounds (left - 62, y, 28, 22);
        // Raised above their siblings without taking the keyboard focus.
        add.toFront (false);
        remove.toFront (false);
    };
    place (*folderAddButton, *folderRemoveButton, foldersHeader);
    place (*collectionAddButton, *collectionDeleteButton, collectionsHeader);
}

void SectionButtons::update()
{
    if (folderAddButton == nullptr)
        return;
    // The thread check comes first, so off the message thread the library isn't asked and counts
    // as closed.
    const bool databaseOpen = juce::MessageManager::existsAndIsCurrentThread() && library.isLibraryOpen();
    folderAddButton->setEnabled (databaseOpen && ! folders.isAddFolderChooserOpen());

    const auto& selection = state.activeFolderSelection;
    // Ids and path prefixes count together: one of each makes 2, which gives the plural tooltip.
    const size_t selected = selection.folderIds.size() + selection.folderPathPrefixes.size();
    folderRemoveButton->setEnabled (databaseOpen && selected > 0 && ! library.isLibraryScanning() && ! state.legacyImportRunning);
    folderRemoveButton->setTooltip (selected >= 2 ? TRANS ("Remove the selected folders") : TRANS ("Remove the selected folder"));

    collectionDeleteButton->setEnabled (collections.canDeleteSelectedSmartCollection());
}
} // namespace quillo::ui
