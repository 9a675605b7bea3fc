/*
 * Supplies the browse table widget and the rules for its column layout. A key press goes to an
 * optional hook and then to the framework, and the selection helpers read or trim the framework's
 * own row set. The column functions share one static list and keep no other state: they read and
 * change the header passed in, finding columns by id, so addColumns has to run on a header before
 * the others. syncSimilarityColumn and validatedSort both depend on whether a similarity list is
 * shown and should be given the same answer.
 */
#include "ui/browse/FileTableBox.h"

#include "ui/browse/FileTableCells.h"
#include "ui/toolkit/QuilloLookAndFeel.h"

#include <climits>

namespace quillo::ui
{
namespace Cells = FileTableCells;

FileTableBox::FileTableBox() : juce::TableListBox ("Files")
{
    setMultipleSelectionEnabled (true);
    setRowHeight (28);
    setHeaderHeight (22);
    setColour (juce::ListBox::backgroundColourId, juce::Colour (0xff1a1a1a));
    setColour (juce::ListBox::outlineColourId, juce::Colour (0xff3a3a3a));
    setOutlineThickness (1);
}

bool FileTableBox::keyPressed (const juce::KeyPress& key)
{
    if (onKeyPress && onKeyPress (key))
        return true;
    return juce::TableListBox::keyPressed (key);
}

std::vector<int> FileTableBox::selectedRowsAscending() const
{
    std::vector<int> rows;
    // A SparseSet holds its ranges sorted and without overlap, so walking it by index gives
    // ascending rows with no sort.
    const auto selected = getSelectedRows();
    for (int i = 0; i < selected.size(); ++i)
        rows.push_back (selected[i]);
    return rows;
}

void FileTableBox::dropSelectionPast (int rowCount)
{
    auto selected = getSelectedRows();
    // The last entry is the highest row, so one comparison settles it. With rowCount 10, rows 3, 9
    // and 12 lose only 12, while 3 and 9 return here untouched.
    if (selected.isEmpty() || selected[selected.size() - 1] < rowCount)
        return;
    selected.removeRange ({ rowCount, INT_MAX });
    setSelectedRows (selected, juce::dontSendNotification);
}

namespace FileTableColumns
{
namespace
{
using H = juce::TableHeaderComponent;
constexpr int V = H::visible, R = H::resizable, M = H::draggable, C = H::appearsOnColumnMenu, S = H::sortable;

struct Column
{
    int id;
    const char* title;
    int width, minimum, maximum, flags;
};

// The order here is the first order on screen. The drag handle carries no flag but visible, so it
// can't be resized or dragged, and the entries without V start hidden. Play and Sim% lack C, which
// keeps them out of the column menu.
const Column columns[] = {
    { Cells::dragHandle, "", 40, 32, 48, V },
    { Cells::play, NEEDS_TRANS ("Play"), 30, 30, 34, V | R | M },
    { Cells::pattern, NEEDS_TRANS ("Pattern"), 126, 96, 180, V | R | M | C },
    { Cells::name, NEEDS_TRANS ("Name"), 108, 70, 10000, V | R | M | C | S },
    { Cells::octave, NEEDS_TRANS ("Octave"), 58, 52, 80, V | R | M | C },
    { Cells::semitone, NEEDS_TRANS ("Semitone"), 58, 52, 80, V | R | M | C },
    // Wide enough for five stars a person can tell apart.
    { Cells::rating, NEEDS_TRANS ("Rating"), 104, 46, 120, V | R | M | C | S },
    { Cells::key, NEEDS_TRANS ("Key"), 52, 40, 120, V | R | M | C | S },
    { Cells::tempo, NEEDS_TRANS ("Tempo"), 44, 40, 120, V | R | M | C | S },
    { Cells::bars, NEEDS_TRANS ("Bars"), 38, 36, 90, V | R | M | C | S },
    { Cells::timeSignature, NEEDS_TRANS ("Time Sig"), 56, 44, 100, V | R | M | C },
    { Cells::type, NEEDS_TRANS ("Type"), 68, 52, 180, V | R | M | C },
    { Cells::genre, NEEDS_TRANS ("Genre"), 72, 52, 200, V | R | M | C },
    { Cells::similarity, NEEDS_TRANS ("Sim%"), 50, 44, 90, V | R | M | S },
    { Cells::tracks, NEEDS_TRANS ("Tracks"), 56, 44, 120, R | M | C },
    { Cells::filePath, NEEDS_TRANS ("File Path"), 250, 80, 10000, R | M | C },
    { Cells::created, NEEDS_TRANS ("Created"), 120, 80, 220, R | M | C },
    { Cells::lastPlayed, NEEDS_TRANS ("Last Played"), 120, 80, 220, R | M | C },
    { Cells::comments, NEEDS_TRANS ("Comments"), 180, 80, 10000, V | R | M | C },
};

bool sortableAlways (int id)
{
    // Must agree with the S flags above, except that Sim% has the flag and is left out here
    // because it depends on the list shown.
    return id == Cells::name || id == Cells::key || id == Cells::tempo || id == Cells::bars || id == Cells::rating;
}
} // namespace

void addColumns (juce::TableHeaderComponent& header)
{
    for (const auto& c : columns)
        header.addColumn (c.title[0] == 0 ? juce::String() : TRANS (c.title), c.id, c.width, c.minimum, c.maximum, c.flags);
    giveTitlesTheirRoom (header);
    header.setStretchToFitActive (false);
    header.setSortColumnId (Cells::name, true);
}

void giveTitlesTheirRoom (juce::TableHeaderComponent& header)
{
    for (const auto& c : columns)
    {
        const int width = header.getColumnWidth (c.id);
        const int whole = QuilloLookAndFeel::widthForWholeTitle (header.getColumnName (c.id), c.id, (c.flags & S) != 0);
        // Columns only grow here. An id the header doesn't hold reports width 0 and is skipped.
        // Octave at 58 px grows to 70 if its title needs 70, but stops at its maximum of 80 if it
        // needs 95.
        if (width > 0 && width < whole && width < c.maximum)
            header.setColumnWidth (c.id, juce::jmin (whole, c.maximum));
    }
}

void enforceFixedColumns (juce::TableHeaderComponent& header)
{
    header.setColumnVisible (Cells::play, true);
    header.setColumnVisible (Cells::dragHandle, true);
    header.setColumnWidth (Cells::dragHandle, 40);
    header.moveColumn (Cells::dragHandle, 0);
}

void syncSimilarityColumn (juce::TableHeaderComponent& header, bool similarityOn)
{
    header.setColumnVisible (Cells::similarity, similarityOn);
    if (! similarityOn)
        return;
    if (header.getColumnWidth (Cells::similarity) <= 0)
        header.setColumnWidth (Cells::similarity, 50);
    const int nameIndex = header.getIndexOfColumnId (Cells::name, true);
    const int simIndex = header.getIndexOfColumnId (Cells::similarity, true);
    // Both indexes count visible columns. Moving Sim% from the left shifts Name down by one, hence
    // the two targets: Sim% at 1 and Name at 4 gives 3, Sim% at 5 and Name at 2 gives 2. A hidden
    // Name has index -1 and nothing moves.
    if (nameIndex >= 0 && simIndex != nameIndex - 1)
        header.moveColumn (Cells::similarity, simIndex < nameIndex ? nameIndex - 1 : nameIndex);
}

std::pair<int, bool> validatedSort (juce::TableHeaderComponent& header, bool similarityOn)
{
    // The framework keeps one sorted column.
    const int sorted = header.getSortColumnId();
    // Column id 0 means that nothing is sorted, which also falls back to Name.
    if (sorted != 0 && (sortableAlways (sorted) || (sorted == Cells::similarity && similarityOn)))
        return { sorted, header.isSortedForwards() };
    header.setSortColumnId (Cells::name, true);
    return { Cells::name, true };
}
} // namespace FileTableColumns
} // namespace quillo::ui
