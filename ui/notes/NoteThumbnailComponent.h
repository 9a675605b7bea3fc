#pragma once

#include "core/algorithms/MotifExtractorAlgorithm.h"
#include "core/midi/ChordSegment.h"
#include "core/midi/NotePattern.h"
#include "ui/notes/ThumbnailGutter.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <map>
#include <optional>
#include <vector>

// The clickable, loopable, draggable picture of one MIDI file that the editor's
// panels embed, with its button gutter at the right edge. Owners configure it
// by writing its members and callbacks and then repainting. Message thread only.
class NoteThumbnailComponent : public juce::Component, public juce::FileDragAndDropTarget, public juce::DragAndDropTarget
{
public:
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

    // Nothing resets the pattern, the palette and the axis.
    void setPattern (const std::optional<NotePattern>& newPattern);
    void setTrackPalette (std::vector<juce::Colour> palette);
    void setGutterButtons (std::vector<ThumbnailGutter::ButtonConfig> configs);
    // Ignored during a loop gesture; each end clamped to 0..1.
    void setLoopRegion (double start, double end, bool active);
    // Drags the file (the provider's, or a copy under displayName) cut to the loop.
    void exportSourceFile();
    juce::File loopFilteredDragFile (const juce::File& source) const;

    std::function<bool (const juce::StringArray&)> acceptsFiles;
    std::function<void (const juce::StringArray&)> onFilesDropped;
    std::function<bool (const SourceDetails&)> acceptsDragSource;
    std::function<void (const SourceDetails&)> onItemDropped;
    std::function<juce::File()> dragFileProvider;
    std::function<void (double)> onClick;
    std::function<void (double, double)> onLoopChanged; // empty: the loop cannot be edited
    std::function<void()> onDoubleClick;
    std::function<double (double)> snapFraction;
    int gutterWidth = 40;
    NotePattern pattern;
    std::vector<juce::Colour> trackPalette;
    std::map<int, juce::Colour> pitchColours;
    bool hasPattern = false;
    float playheadFraction = -1.0f;
    double playbackAxisBeats = 0.0;
    double axisBeatsOverride = 0.0;
    double patternAxisBeats = 0.0;
    juce::File file;
    bool fileMissing = false;
    bool hideLoadingText = false;
    juce::String displayName;
    ThumbnailGutter gutter;
    std::vector<ChordSegment> chordSegments;
    double beatsPerBar = 4.0;
    bool showKeyboard = false;
    bool showBars = false;
    bool showVelocityLane = false;
    int velocityLaneHeight = 0;
    bool velocityShading = true;
    bool colourByChannel = true;
    bool highlightPitchClasses = false;
    std::array<bool, 12> pitchClassMask {};
    std::vector<DisplayMotifPattern> motifs;
    bool showMotifs = false;
    int focusMotif = -1;
    std::vector<uint8_t> flaggedNotes;
    juce::Colour flaggedNoteColour { 0x00000000 };
    std::vector<uint8_t> dimmedNotes;
    std::vector<int> noteClasses;
    bool colourByNoteClass = false;
    bool haloNoteClasses = true;
    bool dropHighlight = false;
    std::function<void (juce::Graphics&, juce::Rectangle<int>, double)> underlayPainter;
    double loopStart = 0.0;
    double loopEnd = 1.0;
    bool loopActive = false;
    int loopDragMode = 0; // 0 none, 1 start handle, 2 end handle, 3 new region or click
    double dragAnchor = 0.0;
    double savedLoopStart = 0.0;
    double savedLoopEnd = 1.0;
    bool savedLoopActive = false;
    bool loopDragged = false;
    bool clickPending = false;

    // The text of a thumbnail without a pattern, as drawn: its lines.
    juce::StringArray placeholderLines() const;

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
    double axisBeats() const;
    void setDropHighlight (bool on);
};
