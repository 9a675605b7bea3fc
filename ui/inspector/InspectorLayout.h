#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

// The inspector's rectangles as pure functions of its size and state, recomputed for
// every paint, hit test and placement; text widths in the one UI font. Message thread.
namespace quillo::ui::InspectorLayout
{
using Rect = juce::Rectangle<int>;

// Narrower than this the expanded inspector drops its thumbnail for one column.
inline constexpr int kNarrowBelowWidth = 330;

// What the width leaves room for: one column, the meta line as a list, and the
// bottom bar's parts, which go in a fixed order as it narrows.
struct Fit
{
    bool narrow = false;
    bool metaAsList = false, iconPills = false, labelsShown = true, autoPlayCompact = false;
    bool midiLearnShown = true, autoPlayShown = true, pillsShown = true;
};

struct Expanded
{
    Rect content, bottomBar, chevronSlot, headerLabel, thumbnail, title, stars, folderRow, metaRow, commentsLabel, notes;
    Rect transformLabel, playLabel;
    std::array<Rect, 4> pills; // Key Shift, Chord Fit, Groove, Drum Map
    Rect autoPlayPill, midiLearnButton, speedChip, tempoBox;
    Fit fit;
};

struct TitleRow
{
    Rect title, autoPlayPill, stars;
    bool compact = false;
};

struct Collapsed
{
    Rect chevronSlot, playDisc, title, metaText, stars, autoPlayPill;
    std::array<Rect, 4> pills;
    bool autoPlayCompact = false;
};

struct Inputs
{
    int width = 0, height = 0;
    bool bpmFieldShown = false;
    juce::String autoPlayLabel { "Autoplay" };
};

// The speed chip's five labels and factors, index 2 being 1x.
const std::array<juce::String, 5>& speedChipLabels();
inline constexpr std::array<double, 5> kSpeedFactors { 0.25, 0.5, 1.0, 2.0, 4.0 };

int transformPillWidth (int index, bool iconOnly);
int speedCycleWidth();
int bpmBoxWidth();
int bpmFileTagWidth();
int autoPlayPillWidth (const juce::String& label, bool compact);

Expanded computeExpanded (const Inputs& in);
TitleRow splitTitleRow (const Inputs& in, Rect row);
// The one-line summary; the title row, pills and meta text only while collapsed.
Collapsed computeCollapsed (const Inputs& in, bool collapsed, const juce::String& metaText, const juce::String& fileTitle);
} // namespace quillo::ui::InspectorLayout

namespace quillo::ui::InspectorLayout
{
// Inside means x <= px < x + w and y <= py < y + h.
bool contains (Rect r, juce::Point<int> p);
// The first non-empty pill rectangle (0..3) holding the point, or -1.
int pillIndexAt (const std::array<Rect, 4>& pills, juce::Point<int> p);
// The star (0..4) under a point, or -1 outside, in the 2 px end margins or below 5 px wide.
int starIndexAt (Rect stars, juce::Point<int> p);
// The rating a click at x sets (clicking the current star clears it), or -1 for none.
int ratingForStarClick (Rect stars, int clickX, int currentRating);
} // namespace quillo::ui::InspectorLayout
