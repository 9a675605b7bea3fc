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

namespace GridMenus
{
// What the cell menu shows for one cell, read when it opens.
struct CellMenuFacts
{
    int state = 0;
    int row = 0;
    bool hasPath = false;
    bool fileUsable = false;   // exists and is not a folder
    bool isMidiPath = false;
    bool hasLibraryId = false; // id above 0
    bool canSendToVariations = false;
    bool canSendToSplit = false;
    bool canRate = false;
    int rating = 0;
    bool hasReroll = false;
    bool keyShiftOn = false;   // the processor's Key Shift
    bool cellKeyShift = false;
    bool hasLoop = false;
    bool hasSelection = false; // a library file is selected in the browser
};
// 4 reveal, 5 open in the file manager, 6 copy path, 7 Variations, 9 Split,
// 20-25 the rating, 8 re-roll, 10 key shift, 11 whole file, 1 remove, 2 clear
// column, 3 load the selection.
juce::PopupMenu buildCellMenu (const CellMenuFacts& facts);
} // namespace GridMenus
