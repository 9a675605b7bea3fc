#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace quillo::ui
{
// The file table's header: a funnel hit zone at the right end of each filterable column
// that opens that column's filter instead of sorting or dragging, and the two auto-size
// items ahead of the column menu; its look-and-feel, when the window's, says which
// column shows the relevance mark. Message thread only.
class FilterableBrowseHeader : public juce::TableHeaderComponent, public juce::TooltipClient
{
public:
    static constexpr int autoSizeColumnItem = 260269891;
    static constexpr int autoSizeAllItem = 260269892;

    FilterableBrowseHeader();
    ~FilterableBrowseHeader() override;

    static bool isFilterable (int columnId);
    // The column id under a header x; 0 off the columns.
    int columnAtX (int x) const;
    // True when the point lies on a filterable column's funnel zone; gives the column.
    bool funnelAt (juce::Point<int> position, int& columnId) const;

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void addMenuItems (juce::PopupMenu& menu, int columnIdClicked) override;
    void reactToMenuItem (int menuReturnId, int columnIdClicked) override;
    // Names the relevance mark over the column it stands on.
    juce::String getTooltip() override;

    std::function<void (int columnId, juce::Rectangle<int> screenArea)> onFilterClick;
    std::function<void (int columnId)> onAutoSizeColumn;
    std::function<void()> onAutoSizeAll;
    bool suppressNextDragAndUp = false;
};
} // namespace quillo::ui
