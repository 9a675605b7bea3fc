#pragma once

#include "ui/sidebar/SidebarWidgets.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace quillo::ui
{
class CollectionsListBox;
class QuilloFolderTree;

// The orange bands over the selected folder row and the selected collection row, each
// hidden while its row is scrolled out of view or its list is hidden.
//
// Threads: message thread.
class SelectionHighlights
{
public:
    // The bands join content, hidden until placed.
    SelectionHighlights (juce::Component& content, const QuilloFolderTree& tree, const CollectionsListBox& collectionsList);
    ~SelectionHighlights();

    void update();

private:
    const QuilloFolderTree& tree;
    const CollectionsListBox& collectionsList;
    SlidingSelectionHighlight folderBand, collectionBand;

    JUCE_DECLARE_NON_COPYABLE (SelectionHighlights)
};
} // namespace quillo::ui
