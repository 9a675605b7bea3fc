#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <set>

namespace quillo::ui
{
// The dark theme of every Quillo window: the framework colour ids the standard
// widgets pick up, and the table header and call-out box painted in the palette.
// Its owner installs it on its window and must clear it from the components it
// was set on before destroying it. Message thread only.
class QuilloLookAndFeel : public juce::LookAndFeel_V4
{
public:
    QuilloLookAndFeel();
    ~QuilloLookAndFeel() override;

    void drawTableHeaderBackground (juce::Graphics&, juce::TableHeaderComponent&) override;
    void drawTableHeaderColumn (juce::Graphics&, juce::TableHeaderComponent&, const juce::String& columnName,
                                int columnId, int width, int height, bool isMouseOver, bool isMouseDown,
                                int columnFlags) override;
    void drawCallOutBoxBackground (juce::CallOutBox&, juce::Graphics&, const juce::Path&, juce::Image&) override;

    // The file table's columns with an active filter; the owner replaces the set
    // whole and repaints the header.
    std::set<int> filteredColumnIds;

    // The sorted column whose order a search's relevance rank stands in for (0 none): its
    // title shows the relevance mark instead of a direction arrow. The owner sets it and
    // repaints the header.
    int relevanceColumnId = 0;

    // Header options of a table that owns its own instance: the filter markers
    // (off for tables without filters), a band at the bottom that titles leave
    // free for an overlay, and the columns whose titles are centred.
    bool showColumnMarkers = true;
    int headerBottomInset = 0;
    std::set<int> centredTitleColumnIds;

    // The columns that can be filtered show a funnel, whatever the table.
    static bool showsFilterFunnel (int columnId);
    // The part of a column its title leaves to the margin, the funnel and the sort arrow.
    static int titleMargins (bool funnel, bool sorted);
    // The narrowest column of the file table that shows the whole title clear of its marks.
    static int widthForWholeTitle (const juce::String& title, int columnId, bool sorted);
    // A title a little too long for its column, such as the narrow Play column's in some
    // languages, is drawn narrower down to this scale before it is cut.
    static constexpr float titleSqueeze = 0.85f;
    // Whether a title reads whole in this room, drawn narrower where it needs to be.
    static bool titleShowsWhole (const juce::String& title, int room);
};
} // namespace quillo::ui
