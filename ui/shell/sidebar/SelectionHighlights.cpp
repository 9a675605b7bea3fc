#include "ui/shell/sidebar/SelectionHighlights.h"

#include "ui/sidebar/CollectionsListBox.h"
#include "ui/sidebar/FolderTree.h"

namespace quillo::ui
{
SelectionHighlights::SelectionHighlights (juce::Component& content, const QuilloFolderTree& treeToUse, const CollectionsListBox& collectionsListToUse)
    : tree (treeToUse), collectionsList (collectionsListToUse)
{
    content.addChildComponent (folderBand);
    content.addChildComponent (collectionBand);
}

SelectionHighlights::~SelectionHighlights() = default;

void SelectionHighlights::update()
{
    // The rows are placed where the lists' contents are now: a scroll reaches the watcher
    // before the viewport has stored the view position that the lists' own row positions read.
    juce::Rectangle<int> folderRow, collectionRow;
    if (tree.isVisible() && tree.getNumSelectedItems() == 1)
        if (auto* item = tree.getSelectedItem (0); item != nullptr && tree.getViewport()->getViewedComponent() != nullptr)
        {
            const auto r = tree.getLocalArea (tree.getViewport()->getViewedComponent(), item->getItemPosition (false));
            folderRow = juce::Rectangle<int> (0, r.getY(), tree.getWidth(), r.getHeight())
                            .translated (tree.getX(), tree.getY())
                            .getIntersection (tree.getBounds());
        }
    if (collectionsList.isVisible())
        if (const int row = collectionsList.getSelectedRow(); row >= 0)
            if (auto* rows = collectionsList.getViewport()->getViewedComponent())
            {
                const int h = collectionsList.getRowHeight();
                collectionRow = collectionsList.getLocalArea (rows, juce::Rectangle<int> (0, row * h, rows->getWidth(), h))
                                    .translated (collectionsList.getX(), collectionsList.getY())
                                    .getIntersection (collectionsList.getBounds());
            }
    // A row scrolled out of view leaves an empty rectangle, which hides the band.
    folderBand.moveTo (folderRow, true);
    collectionBand.moveTo (collectionRow, true);
}
} // namespace quillo::ui
