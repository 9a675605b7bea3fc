/*
 * Splits the header's input between the column filters and the stock table header. A press is
 * tested against the funnel zone of the column under it; a hit goes to the filter callback with a
 * screen area to open beside, and other presses reach the base class, which sorts, drags and opens
 * the column menu. The menu gets two extra items, whose results are caught before the base class
 * sees them.
 */
#include "ui/browse/FilterableBrowseHeader.h"

#include "ui/toolkit/QuilloLookAndFeel.h"

namespace quillo::ui
{
FilterableBrowseHeader::FilterableBrowseHeader() = default;

FilterableBrowseHeader::~FilterableBrowseHeader() = default;

bool FilterableBrowseHeader::isFilterable (int columnId)
{
    // The mask has bits 4 to 8, 11, 12 and 18 set, so those column ids have a funnel. The range
    // test comes first because shifting a 32-bit value by 32 or more, or by a negative count, is
    // undefined.
    return columnId > 0 && columnId < 32 && ((0x419f0u >> columnId) & 1u) != 0;
}

int FilterableBrowseHeader::columnAtX (int x) const
{
    if (x < 0)
        return 0;
    int right = 0;
    for (int i = 0; i < getNumColumns (true); ++i)
    {
        const int id = getColumnIdOfIndex (i, true);
        right += getColumnWidth (id);
        // Strictly greater, so a shared edge belongs to the column on its right: with widths 100
        // and 50, x = 100 gives the second column and x = 150 gives 0.
        if (right > x)
            return id;
    }
    return 0;
}

bool FilterableBrowseHeader::funnelAt (juce::Point<int> position, int& columnId) const
{
    // Written even when the answer is false, so callers must test the result before using the id.
    columnId = columnAtX (position.x);
    if (! isFilterable (columnId))
        return false;
    const auto cell = getColumnPosition (getIndexOfColumnId (columnId, true));
    // For a cell ending at x = 200 the zone runs from 182 to 194, both included.
    return position.x >= cell.getRight() - 18 && position.x <= cell.getRight() - 6 && position.y >= 0 && position.y <= getHeight();
}

void FilterableBrowseHeader::mouseDown (const juce::MouseEvent& e)
{
    int columnId = 0;
    if (! e.mods.isPopupMenu() && funnelAt (e.getPosition(), columnId))
    {
        suppressNextDragAndUp = true;
        const auto cell = getColumnPosition (getIndexOfColumnId (columnId, true)).withHeight (getHeight());
        const auto screen = localAreaToGlobal (cell);
        // The callback is copied before the call, so it may replace onFilterClick while it runs.
        if (auto callback = onFilterClick)
            callback (columnId, { screen.getRight() - 20, screen.getY(), 20, screen.getHeight() });
        return;
    }
    juce::TableHeaderComponent::mouseDown (e);
}

void FilterableBrowseHeader::mouseDrag (const juce::MouseEvent& e)
{
    if (std::exchange (suppressNextDragAndUp, false))
        return;
    juce::TableHeaderComponent::mouseDrag (e);
}

void FilterableBrowseHeader::mouseUp (const juce::MouseEvent& e)
{
    if (std::exchange (suppressNextDragAndUp, false))
        return;
    juce::TableHeaderComponent::mouseUp (e);
}

juce::String FilterableBrowseHeader::getTooltip()
{
    const auto* look = dynamic_cast<const QuilloLookAndFeel*> (&getLookAndFeel());
    const int column = columnAtX (getMouseXYRelative().x);
    // Off the columns the id is 0, which could equal an unset relevance or sort column, hence the
    // separate test for 0.
    if (look != nullptr && column != 0 && column == look->relevanceColumnId && column == getSortColumnId())
        return TRANS ("Sorted by relevance");
    return {};
}

void FilterableBrowseHeader::addMenuItems (juce::PopupMenu& menu, int columnIdClicked)
{
    menu.addItem (autoSizeColumnItem, TRANS ("Auto-size this column"), columnIdClicked != 0);
    menu.addItem (autoSizeAllItem, TRANS ("Auto-size all columns"), getNumColumns (true) > 0);
    menu.addSeparator();
    // The base class uses column ids as item ids for its show and hide entries, so the two
    // auto-size ids must stay clear of every column id.
    juce::TableHeaderComponent::addMenuItems (menu, columnIdClicked);
}

void FilterableBrowseHeader::reactToMenuItem (int menuReturnId, int columnIdClicked)
{
    if (menuReturnId == autoSizeAllItem)
    {
        if (onAutoSizeAll)
            onAutoSizeAll();
    }
    else if (menuReturnId == autoSizeColumnItem)
    {
        if (onAutoSizeColumn)
            onAutoSizeColumn (columnIdClicked);
    }
    else
    {
        juce::TableHeaderComponent::reactToMenuItem (menuReturnId, columnIdClicked);
    }
}
} // namespace quillo::ui
