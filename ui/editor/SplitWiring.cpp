#include "ui/editor/BrowseEditor.h"

#include "ui/inspector/SelectedFileModel.h"
#include "ui/midistack/MidiStackGridComponent.h"
#include "ui/split/SplitPanel.h"

// The split tool's callbacks that reach the window: the grid after a send, its loop
// (the selected file's, or a grid cell's file it holds), and its three global pills.

void QuilloBrowseEditor::wireSplitPanel()
{
    if (splitPanel == nullptr)
        return;
    auto& panel = *splitPanel;
    panel.onStackChanged = [this]
    {
        if (midiStackGrid != nullptr)
            midiStackGrid->refresh();
    };
    // A cell's file has no library id here, so its loop never reaches the audition.
    const auto otherFile = [this]
    {
        const auto path = splitPanel->currentFile.filePath;
        return path.isNotEmpty() && path != selectedFile->selectedFilePath ? path : juce::String();
    };
    panel.onLoopChanged = [this, otherFile] (double start, double end)
    {
        if (const auto path = otherFile(); path.isNotEmpty())
            return applyLoopChangedForFile (0, path, start, end);
        applySelectedFileLoopChanged (start, end);
    };
    panel.onLoopReset = [this, otherFile]
    {
        if (const auto path = otherFile(); path.isNotEmpty())
            return applyLoopResetForFile (0, path);
        applySelectedFileLoopReset();
    };
    panel.onTransformToggled = [this] (SplitTransformPill::Transform transform, bool on)
    {
        switch (transform)
        {
            case SplitTransformPill::Transform::Key:      setKeyShiftEnabled (on); break;
            case SplitTransformPill::Transform::Groove:   setGrooveEnabled (on); break;
            case SplitTransformPill::Transform::ChordFit: setChordFitEnabled (on); break;
            default: break; // the panel's own "Apply transforms" never reaches here
        }
    };
}
