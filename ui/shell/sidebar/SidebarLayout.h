#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace quillo::ui
{
class CollectionsListBox;
class CollectionsListModel;
class CountUpLabel;
class LeftCollapsedRail;
class PinnedBrowseChipsBar;
class QuilloFolderTree;
class SectionButtons;
class SectionHeader;
class SectionResizer;
class SelectionHighlights;
class SidebarToggleButton;
class VResizer;

// Where the sidebar's parts sit: the folded sidebar shows the rail alone; the open one
// the pinned chips, the folder and collection sections with the handle between them,
// the section buttons and the edge's toggle and width handle.
//
// Threads: message thread.
class SidebarLayout
{
public:
    // The parts it places, built before it.
    struct Parts
    {
        PinnedBrowseChipsBar& chips;
        SectionHeader& foldersHeader;
        QuilloFolderTree& folderTree;
        CountUpLabel& fileCount;
        SectionResizer& sectionResizer;
        SectionHeader& collectionsHeader;
        CollectionsListBox& collectionsList;
        // Carries the Genres pill when the header has no room for its button.
        CollectionsListModel& collectionsModel;
        LeftCollapsedRail& rail;
        SidebarToggleButton& toggle;
        VResizer& widthHandle;
        SectionButtons& buttons;
        SelectionHighlights& highlights;
    };

    explicit SidebarLayout (Parts parts);

    void layout (int left, int headerH, int bodyH, bool leftCollapsed, bool collectionsCollapsed, bool foldersCollapsed, int splitPermille);

private:
    // The chips, the two sections and the handle between them; gives the chips' height.
    int layoutSections (int left, int top, int bodyH, bool collectionsCollapsed, bool foldersCollapsed, int splitPermille);
    void hideSections (int left);

    Parts parts;

    JUCE_DECLARE_NON_COPYABLE (SidebarLayout)
};
} // namespace quillo::ui
