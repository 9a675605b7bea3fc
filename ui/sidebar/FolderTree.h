#pragma once

#include "ui/sidebar/FolderDropOverlay.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace quillo::ui
{
// The sidebar's Folders tree: rows paint themselves; the tree takes MIDI files
// and folders dropped onto rows and shows where they would land and whether
// they would be copied or moved. The work is the window's, through callbacks.
// Message thread.
class QuilloFolderTree : public juce::TreeView, private juce::Timer
{
public:
    QuilloFolderTree();
    ~QuilloFolderTree() override;

    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    void paint (juce::Graphics&) override;
    bool isInterestedInFileDrag (const juce::StringArray& files) override;
    void fileDragEnter (const juce::StringArray& files, int x, int y) override;
    void fileDragMove (const juce::StringArray& files, int x, int y) override;
    void fileDragExit (const juce::StringArray& files) override;
    void filesDropped (const juce::StringArray& files, int x, int y) override;
    bool isInterestedInDragSource (const SourceDetails&) override;
    void itemDragEnter (const SourceDetails&) override;
    void itemDragMove (const SourceDetails&) override;
    void itemDragExit (const SourceDetails&) override;
    void itemDropped (const SourceDetails&) override;
    void timerCallback() override;

    void setDropTargetFolder (const juce::File& folder);
    bool shouldMoveDroppedFiles (const juce::StringArray& paths);
    static bool canTakeDraggedFolder (const juce::File& source, const juce::File& target);
    static bool descriptionHasMidiPaths (const juce::var& description);
    static juce::StringArray midiPathsFromDescription (const juce::var& description);
    static juce::File folderFromDescription (const juce::var& description);
    void endMidiDragFeedback();
    // The window's drag start: tracks a MIDI or folder drag with the 33 ms timer.
    void beginInternalDragFeedback (const juce::var& description);
    bool isTrackingInternalDrag() const noexcept { return dragFeedbackActive; }
    // The folder of the row at a y in tree coordinates; empty below the last row.
    juce::File folderAtY (int y) const;
    // Where a row's own coordinates start, in tree coordinates (indent and top, less the scroll).
    juce::Point<int> rowOrigin (juce::TreeViewItem& item) const;
    // The Missing badge under a point in tree coordinates becomes the hovered one.
    void updateMissingChipHover (juce::Point<int> position);

    juce::int64 hoveredMissingChipId = 0;
    std::function<void (const juce::StringArray&, const juce::Array<juce::int64>&, const juce::File&, bool)> onImportMidiFiles;
    std::function<void (const juce::File& source, const juce::File& target)> onCopyFolderIntoFolder;
    std::function<juce::Array<juce::File>()> getWatchedRoots;
    std::function<void()> onMouseActivity;
    // The input state seam: Shift and the left button, and the pointer on the screen.
    std::function<juce::ModifierKeys()> realtimeModifiers = [] { return juce::ModifierKeys::getCurrentModifiersRealtime(); };
    std::function<juce::Point<float>()> mouseScreenPosition = [] { return juce::Desktop::getInstance().getMainMouseSource().getScreenPosition(); };
    FolderDropOverlay dropOverlay;
    bool midiDragActive = false;
    juce::File dropTargetFolder;
    bool dropIsMove = false;
    bool dragFeedbackActive = false;
    juce::Array<juce::File> cachedWatchedRoots;
    bool watchedRootsCached = false;
    juce::StringArray draggedMidiPaths;
    juce::File draggedFolder;

private:
    // Rows live in the tree's viewport, so the hover is followed on every child.
    struct MissingChipHoverListener : juce::MouseListener
    {
        explicit MissingChipHoverListener (QuilloFolderTree& t) : tree (t) {}
        void mouseEnter (const juce::MouseEvent& e) override { mouseMove (e); }
        void mouseMove (const juce::MouseEvent& e) override { tree.updateMissingChipHover (e.getEventRelativeTo (&tree).getPosition()); }
        void mouseExit (const juce::MouseEvent&) override { tree.updateMissingChipHover ({ -1000000, -1000000 }); }
        QuilloFolderTree& tree;
    };

    void resetFeedback();
    void autoScrollAt (juce::Point<int> position);
    static juce::String describeFiles (const juce::StringArray& files);

    MissingChipHoverListener missingChipHover { *this };
};
} // namespace quillo::ui
