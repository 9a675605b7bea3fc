#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace quillo::ui
{
class CollectionEditing;
class LibraryPort;
class SectionHeader;
class StyledButton;
class WatchedFolderEdits;
struct SidebarState;

// The "+" and "-" at the right of each section's header: add and remove watched folders,
// make and delete a smart collection; enabled by the database, the folder selection, the
// folder chooser, a scan or import and the selected collection.
//
// Threads: message thread.
class SectionButtons
{
public:
    SectionButtons (juce::Component& content, LibraryPort& library, const SidebarState& state, WatchedFolderEdits& folders,
                    CollectionEditing& collections, const SectionHeader& foldersHeader, const SectionHeader& collectionsHeader);
    ~SectionButtons();

    // The four buttons join content.
    void build();
    // At the headers' right edge (left); hidden with the sidebar. Nothing before build.
    void layout (int left, bool expanded);
    void update();

    StyledButton& getFolderAddButton() const noexcept { return *folderAddButton; }
    StyledButton& getFolderRemoveButton() const noexcept { return *folderRemoveButton; }
    StyledButton& getCollectionAddButton() const noexcept { return *collectionAddButton; }
    StyledButton& getCollectionDeleteButton() const noexcept { return *collectionDeleteButton; }

private:
    juce::Component& content;
    LibraryPort& library;
    const SidebarState& state;
    WatchedFolderEdits& folders;
    CollectionEditing& collections;
    const SectionHeader& foldersHeader;
    const SectionHeader& collectionsHeader;
    std::unique_ptr<StyledButton> folderAddButton, folderRemoveButton, collectionAddButton, collectionDeleteButton;

    JUCE_DECLARE_NON_COPYABLE (SectionButtons)
};
} // namespace quillo::ui
