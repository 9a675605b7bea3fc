#pragma once

#include "ui/sidebar/CollectionsListModel.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace quillo::ui
{
// The list showing the collections; group headers dragged over it reorder the
// groups, with an orange line at the insertion point. Message thread.
class CollectionsListBox : public juce::ListBox, public juce::DragAndDropTarget
{
public:
    CollectionsListBox();
    ~CollectionsListBox() override;

    // Model, row height, colours, selection on mouse-up, and the drop-index rules.
    void attach (CollectionsListModel& model);

    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void paintOverChildren (juce::Graphics&) override;
    bool isInterestedInDragSource (const SourceDetails&) override;
    void itemDragEnter (const SourceDetails&) override;
    void itemDragMove (const SourceDetails&) override;
    void itemDragExit (const SourceDetails&) override;
    void itemDropped (const SourceDetails&) override;

    // The model's hovered key-mode pill from a pointer over the list or one of its rows.
    void updatePillHover (const juce::MouseEvent&);
    // The row under a point of the list box; -1 outside the rows.
    int rowAtPoint (int x, int y) const;
    // The row boundary nearest a point, 0 .. rows; -1 outside the width.
    int boundaryAt (int x, int y) const;

    // The insertion index in the group order for a position, and the row above which its line goes.
    static int insertionIndexFor (const CollectionsListModel* model, int boundary);
    static int rowForInsertionIndex (const CollectionsListModel* model, int index);

    std::function<void (int)> onHoverRowChanged;
    int dropIndex = -1;
    std::function<int (int, int)> dropIndexAt;
    std::function<int (int)> rowForDropIndex;
    std::function<void (const juce::String&, int)> onGroupDropped;

private:
    int rowCount() const;
    struct PointerListener;
    std::unique_ptr<PointerListener> pointerListener;
    CollectionsListModel* collections = nullptr;
};
} // namespace quillo::ui
