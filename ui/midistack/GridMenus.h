#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The follow menu and the MIDI-learn menu of the grid, numbered as the grid's
// handlers expect (0 means dismissed). Message thread.
namespace GridMenus
{
// 1 round robin, 2 random, 100 + period for the periods 0, 1, 2, 4, 8 and 16.
juce::PopupMenu buildFollowMenu (int mode, int periodBars);

// "A" to "D" for columns 0-3, "?" otherwise.
juce::String columnLetter (int column);
// The learn menu's title for a target; rowName is the row's label ("?" outside 0-3).
juce::String learnMenuTitle (int actionType, const juce::String& rowName, int column);
// 3 the current mapping (disabled), 1 map or remap, 2 remove (enabled only with a mapping).
juce::PopupMenu buildLearnMenu (const juce::String& title, const juce::String& badge);
} // namespace GridMenus
