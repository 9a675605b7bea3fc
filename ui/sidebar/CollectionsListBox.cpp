/*
 * Adds row hover, header pill hover and group reordering by drag to a JUCE list box. A drag point
 * becomes a row boundary, then an index into the model's groupOrder, and for painting that index
 * is turned back into the row where the insertion line goes. attach has to run first: it links
 * list and model through raw pointers and sets the two conversion hooks, and without them hover
 * pills and drops do nothing.
 */
#include "ui/sidebar/CollectionsListBox.h"

namespace quillo::ui
{
namespace
{
// Marks the drags this list accepts. onGroupDropped receives the whole description, prefix
// included.
constexpr const char* groupPrefix = "CollGroup:";
} // namespace

// Sees the pointer over the list box and every row inside it.
struct CollectionsListBox::PointerListener : juce::MouseListener
{
    explicit PointerListener (CollectionsListBox& l) : list (l) {}
    void mouseMove (const juce::MouseEvent& e) override { list.updatePillHover (e); }
    void mouseExit (const juce::MouseEvent& e) override { list.updatePillHover (e); }
    CollectionsListBox& list;
};

CollectionsListBox::CollectionsListBox() : pointerListener (std::make_unique<PointerListener> (*this))
{
    // The true asks for events of nested children too, as the rows cover most of the list box.
    addMouseListener (pointerListener.get(), true);
}

CollectionsListBox::~CollectionsListBox()
{
    // Unregistered here because the listener member is destroyed before the Component base that
    // would still point to it.
    removeMouseListener (pointerListener.get());
}

void CollectionsListBox::attach (CollectionsListModel& model)
{
    collections = &model;
    model.listBox = this;
    setModel (&model);
    setRowHeight (21);
    // Selecting on mouse up lets a drag start on a row without selecting it.
    setRowSelectedOnMouseDown (false);
    setColour (juce::ListBox::backgroundColourId, juce::Colour (0xff242424));
    setColour (juce::ListBox::outlineColourId, juce::Colour (0xff3a3a3a));
    setOutlineThickness (1);
    dropIndexAt = [this] (int x, int y) { return insertionIndexFor (collections, boundaryAt (x, y)); };
    rowForDropIndex = [this] (int i) { return rowForInsertionIndex (collections, i); };
}

int CollectionsListBox::rowCount() const
{
    return getModel() != nullptr ? getModel()->getNumRows() : 0;
}

int CollectionsListBox::rowAtPoint (int x, int y) const
{
    const auto* vp = getViewport();
    if (vp == nullptr || x < 0 || x >= getWidth())
        return -1;
    // Adds the scroll offset and removes the viewport's top: scrolled by 42, with the viewport at
    // 1, y = 10 gives 51 and so row 2 at height 21. The negative test comes before the division,
    // which truncates towards zero and would turn -1 into row 0.
    const int pos = vp->getViewPositionY() + y - vp->getY();
    if (pos < 0)
        return -1;
    const int row = pos / juce::jmax (1, getRowHeight());
    return row < rowCount() ? row : -1;
}

int CollectionsListBox::boundaryAt (int x, int y) const
{
    const auto* vp = getViewport();
    if (vp == nullptr || x < 0 || x >= getWidth())
        return -1;
    const int rh = juce::jmax (1, getRowHeight());
    // Half a row is added to round to the nearest edge: unscrolled at height 21, y = 10 gives
    // boundary 0 and y = 11 gives 1. Points past the last row clamp to rowCount.
    return juce::jlimit (0, rowCount(), (vp->getViewPositionY() + y + rh / 2 - vp->getY()) / rh);
}

int CollectionsListBox::insertionIndexFor (const CollectionsListModel* model, int boundary)
{
    if (model == nullptr)
        return -1;
    const int groups = (int) model->groupOrder.size();
    if (groups == 0)
        return 0;
    if (model->entries.empty())
        return groups;
    // Over the fixed rows counts as above every group.
    const int t = juce::jmax (boundary, model->staticRowCount());
    // Counts the headers above the boundary. With headers at rows 3 and 8, boundary 3 gives 0, 4
    // to 8 give 1, and 9 gives 2. Groups without a header row are passed over.
    int index = 0;
    for (const auto g : model->groupOrder)
    {
        const int header = model->headerRowOf (g);
        if (header >= 0 && header < t)
            ++index;
    }
    return index;
}

int CollectionsListBox::rowForInsertionIndex (const CollectionsListModel* model, int index)
{
    if (model == nullptr)
        return -1;
    const int groups = (int) model->groupOrder.size();
    // The index after the last group maps to the end of the list; a group without a header row
    // gives a negative row, for which no line is painted.
    const int i = juce::jlimit (0, groups, index);
    if (i == groups)
        return (int) model->entries.size();
    return model->headerRowOf (model->groupOrder[(size_t) i]);
}

void CollectionsListBox::mouseMove (const juce::MouseEvent& e)
{
    const auto p = e.getEventRelativeTo (this).getPosition();
    if (onHoverRowChanged)
        onHoverRowChanged (rowAtPoint (p.x, p.y));
}

void CollectionsListBox::mouseExit (const juce::MouseEvent& e)
{
    // Moving onto a row of the list leaves the list box itself: still hovering.
    if (getLocalBounds().contains (e.getEventRelativeTo (this).getPosition()))
        return;
    if (onHoverRowChanged)
        onHoverRowChanged (-1);
}

void CollectionsListBox::updatePillHover (const juce::MouseEvent& e)
{
    if (collections == nullptr)
        return;
    const auto p = e.getEventRelativeTo (this).getPosition();
    // The list box's own events already reach its mouseMove and mouseExit, so only those from
    // children are forwarded; otherwise hover would be reported twice.
    if (e.eventComponent != this)
    {
        if (getLocalBounds().contains (p))
            mouseMove (e);
        else
            mouseExit (e);
    }
    int pill = 0;
    const int row = rowAtPoint (p.x, p.y);
    if (juce::isPositiveAndBelow (row, (int) collections->entries.size()))
    {
        const auto& entry = collections->entries[(size_t) row];
        if (entry.type == CollectionsListModel::EntryType::Header)
        {
            // Row position relative to the list box, like p, so the difference is the point within
            // the header.
            const auto rowArea = getRowPosition (row, true);
            pill = collections->headerPillAt (entry.group, p - rowArea.getPosition(), rowArea.getWidth(), rowArea.getHeight());
        }
    }
    if (pill != collections->hoveredPill)
    {
        collections->hoveredPill = pill;
        repaint();
    }
}

void CollectionsListBox::paintOverChildren (juce::Graphics& g)
{
    juce::ListBox::paintOverChildren (g);
    if (dropIndex < 0 || ! rowForDropIndex || collections == nullptr || collections->entries.empty())
        return;
    const int r = rowForDropIndex (dropIndex);
    const auto* vp = getViewport();
    if (r < 0 || vp == nullptr)
        return;
    const int rows = (int) collections->entries.size();
    g.setColour (juce::Colour (0xffff8c00));
    // A line two pixels thick straddling the row edge, moved with the scroll position.
    g.fillRect (0, vp->getY() + juce::jmin (r, rows) * getRowHeight() - vp->getViewPositionY() - 1, getWidth(), 2);
}

bool CollectionsListBox::isInterestedInDragSource (const SourceDetails& details)
{
    return details.description.toString().startsWith (groupPrefix);
}

void CollectionsListBox::itemDragEnter (const SourceDetails& details)
{
    itemDragMove (details);
}

void CollectionsListBox::itemDragMove (const SourceDetails& details)
{
    if (dropIndexAt)
        dropIndex = dropIndexAt (details.localPosition.x, details.localPosition.y);
    repaint();
}

void CollectionsListBox::itemDragExit (const SourceDetails&)
{
    dropIndex = -1;
    repaint();
}

void CollectionsListBox::itemDropped (const SourceDetails& details)
{
    // The index is taken afresh from the drop point. dropIndex is reset before the callback, so
    // the line is gone even if the handler rebuilds the list.
    const int i = dropIndexAt ? dropIndexAt (details.localPosition.x, details.localPosition.y) : -1;
    dropIndex = -1;
    repaint();
    if (i >= 0 && onGroupDropped)
        onGroupDropped (details.description.toString(), i);
}
} // namespace quillo::ui
