#pragma once

#include "core/midi/NotePattern.h"
#include "ui/notes/NoteThumbnailModel.h"
#include "ui/notes/ThumbnailGutter.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <optional>
#include <vector>

// The clickable, loopable, draggable picture of one MIDI file that the editor's
// panels embed, with its button gutter at the right edge. What it shows lives in
// NoteThumbnailModel; the component draws it, maps the mouse onto it and tells its
// owner through the callbacks. Owners change the model and then repaint; the
// setters here repaint themselves. Message thread only.
class NoteThumbnailComponent : public juce::Component, public juce::FileDragAndDropTarget, public juce::DragAndDropTarget
{
public:
    // What the thumbnail asks its owner; set by whoever places it.
    struct Callbacks
    {
        std::function<juce::File()> dragFileProvider;
        std::function<void (double)> onClick;
        std::function<void (double, double)> onLoopChanged; // empty: the loop cannot be edited
        std::function<void()> onDoubleClick;
        std::function<double (double)> snapFraction;
    };

    // What may be dropped on the thumbnail and what a drop does; none: nothing is taken.
    struct DropHandlers
    {
        std::function<bool (const juce::StringArray&)> acceptsFiles;
        std::function<void (const juce::StringArray&)> onFilesDropped;
        std::function<bool (const SourceDetails&)> acceptsDragSource;
        std::function<void (const SourceDetails&)> onItemDropped;
    };

    NoteThumbnailComponent();
    ~NoteThumbnailComponent() override;

    void mouseMove (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void resized() override;
    bool isInterestedInFileDrag (const juce::StringArray& files) override;
    void fileDragEnter (const juce::StringArray& files, int x, int y) override;
    void fileDragExit (const juce::StringArray& files) override;
    void filesDropped (const juce::StringArray& files, int x, int y) override;
    bool isInterestedInDragSource (const SourceDetails& details) override;
    void itemDragEnter (const SourceDetails& details) override;
    void itemDragExit (const SourceDetails& details) override;
    void itemDropped (const SourceDetails& details) override;

    NoteThumbnailModel& getModel() noexcept { return model; }
    const NoteThumbnailModel& getModel() const noexcept { return model; }
    Callbacks& callbacks() noexcept { return hooks; }
    DropHandlers& dropHandlers() noexcept { return drops; }

    // Nothing resets the pattern, the palette and the axis.
    void setPattern (const std::optional<NotePattern>& newPattern);
    void setTrackPalette (std::vector<juce::Colour> palette);
    void setGutterButtons (std::vector<ThumbnailGutter::ButtonConfig> configs);
    ThumbnailGutter& getGutter() noexcept { return gutter; }
    // The gutter's width at the right edge; laid out at the next resize.
    void setGutterWidth (int width) noexcept { gutterWidth = width; }
    int getGutterWidth() const noexcept { return gutterWidth; }
    // Ignored during a loop gesture; each end clamped to 0..1.
    void setLoopRegion (double start, double end, bool active);
    // Drags the file (the provider's, or a copy under the display name) cut to the loop.
    void exportSourceFile();
    juce::File loopFilteredDragFile (const juce::File& source) const;

private:
    struct Geometry
    {
        int picture = 0;  // P: width left of the gutter
        int keyboard = 0; // K: where the note area starts
        int notes = 0;    // N: note area width
    };

    Geometry geometry() const;
    double fractionAt (float x) const;
    double snapped (double fraction, const juce::MouseEvent& e) const;
    bool insideNoteArea (juce::Point<float> position) const;
    bool nearLoopEdge (float x, double edge) const;
    void setDropHighlight (bool on);

    NoteThumbnailModel model;
    Callbacks hooks;
    DropHandlers drops;
    ThumbnailGutter gutter;
    int gutterWidth = 40;
    bool dropHighlight = false;
};
