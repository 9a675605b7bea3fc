#pragma once

#include "ui/rename/BatchRenameModel.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

// The preview pane of the batch-rename dialog: per file a tick, the current name, an
// arrow, the new name and a remark, with in-place editing of the new name and two
// header dividers that size the columns. It shows what the dialog gives it and reports
// ticks and edits; the dialog rebuilds the rows. Message thread only.
namespace quillo::ui
{
inline constexpr juce::uint32 kConflictBg = 0xff3a1c1c;
inline constexpr juce::uint32 kNoteBg = 0xff3a321a;
inline constexpr juce::uint32 kNoteText = 0xffffc24b;
inline constexpr juce::uint32 kTickOn = 0xff3d85c6;
inline constexpr juce::uint32 kNewColumnBg = 0xff2e2214;
inline constexpr juce::uint32 kNewColumnLine = 0xff6a4410;

class BatchRenamePreviewList : public juce::Component, public juce::ListBoxModel
{
public:
    using Row = BatchRenameRow;

    struct Columns
    {
        int tick = 0, oldName = 0, arrow = 0, newName = 0, remarks = 0;
        int oldX() const { return tick; }
        int arrowX() const { return tick + oldName; }
        int newX() const { return tick + oldName + arrow; }
        int remarksX() const { return tick + oldName + arrow + newName; }
    };

    static constexpr int rowHeight = 28;

    BatchRenamePreviewList();
    ~BatchRenamePreviewList() override;

    void setRows (std::vector<Row> newRows);
    void finishEditing();
    // Closes an open edit without reporting it, as Escape does.
    void discardEditing();
    Columns columnsFor (int width) const;

    int getNumRows() override;
    void paintListBoxItem (int row, juce::Graphics&, int width, int height, bool selected) override;
    void listBoxItemClicked (int row, const juce::MouseEvent&) override;
    void listBoxItemDoubleClicked (int row, const juce::MouseEvent&) override;
    juce::String getTooltipForRow (int row) override;

    void paint (juce::Graphics&) override;
    void resized() override;
    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;

    std::function<void (int)> onToggleRow;
    std::function<void (int, juce::String)> onNameEdited;
    std::vector<Row> rows;
    juce::ListBox listBox;
    juce::TextEditor editor;
    int editRow = -1;
    bool editable = true;
    bool showsResult = false;
    int oldColumnWidth = -1;
    int noteColumnWidth = -1;
    int hotDivider = 0;
    int dragDivider = 0;
    int dragStartWidth = 0;

private:
    Columns visibleColumns() const;
    int dividerAt (juce::Point<int> position) const;
    void setHotDivider (int divider);
    void paintColumnHead (juce::Graphics&, juce::Rectangle<int> area, const juce::String& title,
                          const juce::String& subtitle, juce::Colour colour) const;
};
} // namespace quillo::ui
