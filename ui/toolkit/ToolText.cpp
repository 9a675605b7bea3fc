/*
 * Serves the fixed texts and colours of the drawer tools from one compile-time table, indexed by
 * tool id. The getters go through the same range-checked lookup and pick one field from the row,
 * so an unknown id yields an empty text or grey rather than a read past the table. The rows hold
 * English literals, and translation happens on each call, so a change of the active translation
 * shows up the next time a text is asked for.
 */
#include "ui/toolkit/ToolText.h"

namespace quillo::ui
{
namespace
{
// One row of the table. It holds raw literal pointers rather than juce::String so that the whole
// table can be constexpr.
struct Entry
{
    const char* name;
    const char* category;
    const char* description;
    juce::uint32 icon, tint;
};

constexpr juce::uint32 greyIcon = 0xff8a8a8a, greyTint = 0xffb0b0b0;
constexpr juce::uint32 makesIcon = 0xff639473, makesTint = 0xff5fb37a;
constexpr juce::uint32 playbackIcon = 0xff678ead, playbackTint = 0xff5aa0d8;
constexpr juce::uint32 infoIcon = 0xff9282ad, infoTint = 0xffa88ad8;

// The row position is the tool id, so reordering rows changes what every stored id means. Too many
// rows fail to compile, but too few would leave trailing rows with null text pointers. NEEDS_TRANS
// only marks a literal for translation and passes it through unchanged.
constexpr Entry entries[ToolText::count] = {
    { NEEDS_TRANS ("MidiStack"), NEEDS_TRANS ("Plays patterns"),
      NEEDS_TRANS ("Cell grid: load patterns into the rows and launch them in sync with your DAW - a column starts the whole set."), greyIcon, greyTint },
    { NEEDS_TRANS ("Variations"), NEEDS_TRANS ("Creates new files"),
      NEEDS_TRANS ("Generates new versions of the selected file: melody, bass, drums, shuffle, shrink or motif."), makesIcon, makesTint },
    { NEEDS_TRANS ("Split"), NEEDS_TRANS ("Creates new files"), NEEDS_TRANS ("Splits a file into separate parts - by MIDI channel, by drum lane or by voice."), makesIcon, makesTint },
    { NEEDS_TRANS ("Key Shift"), NEEDS_TRANS ("Changes playback"), NEEDS_TRANS ("Moves a file into another key: transpose it, or snap its notes into the chosen scale."), playbackIcon,
      playbackTint },
    { NEEDS_TRANS ("Chord Fit"), NEEDS_TRANS ("Changes playback"), NEEDS_TRANS ("Re-pitches the notes of a file onto the chord progression of a reference file."), playbackIcon,
      playbackTint },
    { NEEDS_TRANS ("DrumMap"), NEEDS_TRANS ("Changes playback"), NEEDS_TRANS ("Remaps drum notes so a pattern plays the right sounds on your own kit."), playbackIcon, playbackTint },
    { NEEDS_TRANS ("Groove"), NEEDS_TRANS ("Changes playback"), NEEDS_TRANS ("Reshapes timing and dynamics: swing, humanize and quantize (snapping notes to the grid)."), playbackIcon,
      playbackTint },
    { NEEDS_TRANS ("Analysis"), NEEDS_TRANS ("Shows information"),
      NEEDS_TRANS ("Shows what is inside the file: harmony, playing style, groove and similar files in your library."), infoIcon, infoTint },
    { NEEDS_TRANS ("Hooks"), NEEDS_TRANS ("Creates new files"), NEEDS_TRANS ("Finds the catchy parts of a file: recurring motifs, hidden gems and a loop suggestion."), makesIcon,
      makesTint },
    { NEEDS_TRANS ("Rhythm Transform"), NEEDS_TRANS ("Creates new files"),
      NEEDS_TRANS ("Replays a 4/4 drum file in another rhythmic style, or reworks its beat: half time, syncopation and more."), makesIcon, makesTint },
};

// Ids 0 to 9 give a pointer into the static table, while -1 or 10 gives nullptr, which callers
// must test.
const Entry* find (int tool)
{
    return juce::isPositiveAndBelow (tool, ToolText::count) ? &entries[tool] : nullptr;
}
} // namespace

juce::String ToolText::name (int tool)
{
    const auto* e = find (tool);
    return e != nullptr ? juce::translate (e->name) : juce::String();
}

// Skips juce::translate on purpose: a translated result would stop matching lookups by name as
// soon as the language is not English.
juce::String ToolText::panelName (int tool)
{
    const auto* e = find (tool);
    return e != nullptr ? juce::String (e->name) : juce::String();
}

juce::String ToolText::category (int tool)
{
    const auto* e = find (tool);
    return e != nullptr ? juce::translate (e->category) : juce::String();
}

juce::String ToolText::description (int tool)
{
    const auto* e = find (tool);
    return e != nullptr ? juce::translate (e->description) : juce::String();
}

juce::uint32 ToolText::iconColour (int tool)
{
    const auto* e = find (tool);
    return e != nullptr ? e->icon : greyIcon;
}

juce::uint32 ToolText::tabTint (int tool)
{
    const auto* e = find (tool);
    return e != nullptr ? e->tint : greyTint;
}
} // namespace quillo::ui
