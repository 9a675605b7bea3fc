#pragma once

#include "core/algorithms/MotifExtractorAlgorithm.h"
#include "core/midi/ChordSegment.h"
#include "core/midi/NotePattern.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <vector>

// The one painter of note pictures: file tiles, table cells, grid cells, drag
// images, the galaxy's neighbour stack and hover card. Holds no state between
// calls apart from a per-thread pixel-ownership buffer; the caller owns the
// pattern and everything the style points to for the duration of a call.
// Message thread in practice; calls on different threads do not interfere.
class NoteThumbnailRenderer
{
public:
    // How a picture is drawn, in the groups an owner sets together. The pointers are
    // borrowed for the call; null draws nothing of theirs.
    struct Style
    {
        struct Colours
        {
            juce::Colour backgroundColour { 0xff141414 };
            juce::Colour borderColour { 0xff3a3a3a };
            juce::Colour noteColour { 0xffff8c00 };
            juce::Colour playheadColour { 0xffffa040 };
        };

        // The strips beside and under the notes, and the bar lines.
        struct Layout
        {
            bool showKeyboard = false;
            bool showKeyboardLabels = false;
            bool showKeyboardOutline = false;
            bool showBars = false;
            double beatsPerBar = 4.0;
            bool showVelocityLane = false;
            int velocityLaneHeight = 0;
        };

        // Each note's colour before any mark: the channel's, the pitch's, the pitch class's.
        struct NoteColouring
        {
            NoteColouring();

            bool velocityShading = true;
            bool colourByChannel = true;
            std::vector<juce::Colour> trackPalette;
            const std::map<int, juce::Colour>* pitchColours = nullptr;
            bool highlightPitchClasses = false;
            std::array<bool, 12> pitchClassMask {};
            juce::Colour pitchClassColour { 0xffe0524d };
        };

        // What is drawn under and over the notes.
        struct Overlays
        {
            const std::vector<ChordSegment>* chordSegments = nullptr;
            std::function<void (juce::Graphics&, juce::Rectangle<int>, double)> underlayPainter;
            bool showMotifs = false;
            const std::vector<DisplayMotifPattern>* motifs = nullptr;
            int focusMotif = -1;
        };

        // Notes singled out by index: flagged, dimmed, or coloured by their class.
        struct NoteMarks
        {
            const std::vector<uint8_t>* flaggedNotes = nullptr;
            juce::Colour flaggedNoteColour { 0x00000000 };
            const std::vector<uint8_t>* dimmedNotes = nullptr;
            bool colourByNoteClass = false;
            const std::vector<int>* noteClasses = nullptr;
            bool haloNoteClasses = true;
            juce::Colour noteClassFourColour { 0xffff6f61 };
        };

        Colours colours;
        Layout layout;
        NoteColouring notes;
        Overlays overlays;
        NoteMarks marks;
    };

    struct PitchAxis
    {
        juce::Rectangle<int> area;
        int lowPitch = 48;
        int highPitch = 72;
        double rowHeight = 0.0;

        double rowTop (int pitch) const;
    };

    // playheadFraction below 0: none; axisBeats 0 or less: the pattern's last note end;
    // loopStart and loopEnd are fractions of the note area's width.
    static void paint (juce::Graphics& g, juce::Rectangle<int> bounds, const NotePattern& pattern, const Style& style,
                       float playheadFraction, double axisBeats, bool showLoop, float loopStart, float loopEnd,
                       bool loopEmphasised, bool loopCompact);

    static PitchAxis pitchAxisFor (const NotePattern& pattern, juce::Rectangle<int> area);

    static void paintKeyboard (juce::Graphics& g, juce::Rectangle<int> strip, const PitchAxis& axis, const Style& style);
    static void paintBars (juce::Graphics& g, juce::Rectangle<int> area, double axisBeats, const Style& style, double beatsPerBar);
    static void paintChordSegmentBands (juce::Graphics& g, juce::Rectangle<int> area, double axisBeats,
                                        const std::vector<ChordSegment>& segments);
    static void paintChordSegmentDetails (juce::Graphics& g, juce::Rectangle<int> area, double axisBeats,
                                          const std::vector<ChordSegment>& segments);
    static void paintMotifs (juce::Graphics& g, juce::Rectangle<int> area, double axisBeats, const PitchAxis& axis,
                             const std::vector<DisplayMotifPattern>& motifs, int focusMotif);
    static void paintVelocityLane (juce::Graphics& g, juce::Rectangle<int> lane, const NotePattern& pattern,
                                   const Style& style, double axisBeats);
    static void paintLoopOverlay (juce::Graphics& g, juce::Rectangle<int> area, float startFraction, float endFraction,
                                  bool emphasised, bool compact);
    static void paintGlowLine (juce::Graphics& g, juce::Colour colour, int x, int top, int bottom);
    static void paintMissingBadge (juce::Graphics& g, juce::Rectangle<int> area);

    static juce::Colour motifColour (int k);
};

// A new pattern holding the part of the pattern between two beats, moved to start
// at 0; end <= start gives a copy.
NotePattern cropPatternToRegion (const NotePattern& pattern, double startBeats, double endBeats);
