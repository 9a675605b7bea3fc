#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <utility>
#include <vector>

// The browse file table: the framework's table with a key hook and its nineteen columns.
// Message thread.
namespace quillo::ui
{
class FileTableBox : public juce::TableListBox
{
public:
    FileTableBox();
    bool keyPressed (const juce::KeyPress&) override;

    // The selected rows, lowest first.
    std::vector<int> selectedRowsAscending() const;
    // Selected rows from rowCount on drop out without a selection callback.
    void dropSelectionPast (int rowCount);

    // Asked first; true when the key was used.
    std::function<bool (const juce::KeyPress&)> onKeyPress;
};

namespace FileTableColumns
{
// Adds the columns in their order, stretch-to-fit off, sorted by Name ascending.
void addColumns (juce::TableHeaderComponent& header);
// A column narrower than its title needs, also beside its funnel and a sort arrow, is
// widened to it within its maximum: a layout kept from another language reads whole.
void giveTitlesTheirRoom (juce::TableHeaderComponent& header);
// Play visible again, and the drag handle visible, 40 px wide and first.
void enforceFixedColumns (juce::TableHeaderComponent& header);
// Sim% visible exactly in a similarity list; shown at 50 px when it has no width,
// directly before Name.
void syncSimilarityColumn (juce::TableHeaderComponent& header, bool similarityOn);
// The sort a restored layout may keep: its first sorted column when sortable (Sim%
// only in a similarity list), else Name ascending, which is then set on the header.
std::pair<int, bool> validatedSort (juce::TableHeaderComponent& header, bool similarityOn);
} // namespace FileTableColumns
} // namespace quillo::ui
