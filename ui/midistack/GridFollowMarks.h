#pragma once

#include "core/stack/StackFollow.h"
#include "ui/midistack/GridGeometry.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

// What the grid draws for a running stack follow: the next column's head in round-robin
// mode, the progress bars of random mode, and the countdown dots of the last bar.
// Pure drawing from the follow's progress; message thread.
namespace GridFollowMarks
{
// The round-robin target's head: progress fill with bar ticks, "next", and the outline.
void paintNextColumnHead (juce::Graphics& g, juce::Rectangle<float> head, const StackFollow::Progress& progress);

// Random mode: a 3 px progress bar under the head of every playing column, with the
// countdown dots during the last bar.
void paintRandomProgress (juce::Graphics& g, const GridGeometry& geo, const std::array<bool, 4>& playingColumns,
                          const StackFollow::Progress& progress);

// One 5 px dot per beat of the last bar at an 8 px pitch, ending 4 px left of right, lit up
// to the current beat; nothing unless there are 1 to 8 beats and the dots fit half the room.
void paintCountdownDots (juce::Graphics& g, float right, float top, float room, const StackFollow::Progress& progress);
} // namespace GridFollowMarks
