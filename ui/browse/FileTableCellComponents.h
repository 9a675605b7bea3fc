#pragma once

#include "ui/browse/FileTableModel.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <functional>

// The live components of the browse table's Play, Type, drag-handle, Comments, Octave
// and Semitone cells. They show a row and collect input; every action goes through
// the model's callbacks, copied in at each binding, and passes the file id bound
// then. Message thread.
namespace quillo::ui
{
class FileTableModel::PlayCell : public juce::Component
{
public:
    void bind (FileTableModel& model, int row, std::int64_t fileId);

    void paint (juce::Graphics&) override;
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;

    int row = -1;
    std::int64_t fileId = 0;
    bool hovered = false;
    std::function<void (int row, juce::ModifierKeys, bool mouseUp)> onRowClicked;
    std::function<void (std::int64_t fileId, juce::ModifierKeys)> onPlayClicked;
    std::function<void (int row, juce::Point<int> screenPos)> onContextMenu;
    std::function<bool()> isGmDrumsPreview;
    std::function<std::int64_t()> auditionFileId;
    std::function<std::int64_t()> armedFileId;
    std::function<float()> pulsePhase;
    FileTableCells::CellPictures* pictures = nullptr; // the model's
};

class FileTableModel::DragHandleCell : public juce::Component
{
public:
    void bind (FileTableModel& model, int row, const BrowseRow* loaded);

    void paint (juce::Graphics&) override;
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;

    juce::String filePath;
    std::int64_t fileId = 0;
    int row = -1;
    bool hovered = false, pressed = false, dragging = false;
    std::function<void (int row, const juce::File& file, std::int64_t fileId)> onDragStarted;
};

class FileTableModel::NotesCell : public juce::Component, public juce::SettableTooltipClient
{
public:
    NotesCell();
    ~NotesCell() override;

    void bind (FileTableModel& model, int row, const BrowseRow* loaded);
    // Commits the editor's text for the bound file when it changed.
    void saveNotes();
    // Shows a comment that changed elsewhere, committing an edit in progress first.
    void setNotesText (const juce::String& text);

    void resized() override;
    void mouseDown (const juce::MouseEvent&) override;

    FileTableModel* model = nullptr;
    int row = -1;
    std::int64_t fileId = 0;
    juce::String committedText;
    juce::TextEditor editor;

private:
    void commit (const juce::String& text);
};

// What the Octave and Semitone cells share: a value in -limit..+limit shown in a
// label, stepped by two chevrons.
class OffsetCell : public juce::Component
{
public:
    class ChevronButton : public juce::Button
    {
    public:
        explicit ChevronButton (bool up);
        void paintButton (juce::Graphics&, bool highlighted, bool down) override;
        const bool up;
    };

    explicit OffsetCell (int limit);

    void bindOffset (int row, std::int64_t fileId, int stored, const juce::String& titleWord);
    void updateDisplay();
    void step (int delta);
    void resized() override;

    int row = -1;
    std::int64_t fileId = 0;
    int value = 0;
    ChevronButton downButton { false };
    ChevronButton upButton { true };
    juce::Label label;
    std::function<void (std::int64_t fileId, int value)> onChanged;
    const int limit;
};

class FileTableModel::OctaveCellComponent : public OffsetCell
{
public:
    using ChevronButton = OffsetCell::ChevronButton;
    OctaveCellComponent() : OffsetCell (4) {}
    void bind (FileTableModel& model, int row, const BrowseRow* loaded);
};

class FileTableModel::SemitoneCellComponent : public OffsetCell, public juce::SettableTooltipClient
{
public:
    SemitoneCellComponent();
    void bind (FileTableModel& model, int row, const BrowseRow* loaded);
};

class FileTableModel::TypeCell : public juce::Component
{
public:
    void bind (FileTableModel& model, int row, const BrowseRow* loaded);

    void paint (juce::Graphics&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;

    int row = -1;
    std::int64_t fileId = 0;
    juce::String cachedText;
    std::function<juce::String()> textGetter;
    std::function<void (int row, juce::ModifierKeys, bool mouseUp)> onRowClicked;
    std::function<void (int row, juce::Point<int> screenPos)> onContextMenu;
    std::function<void (int row, juce::Rectangle<int> cell)> onTypeCellClicked;
    std::function<void()> onShowTypeMenu;
};
} // namespace quillo::ui
