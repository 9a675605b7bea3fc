/*
 * Builds the grid's popup menus from plain values, without showing them or acting on a choice. The
 * item ids are the contract with the calling code, so changing one here means changing its handler
 * too. JUCE reports 0 for a dismissed menu, which is why no item uses it.
 */
#include "ui/midistack/GridMenus.h"

#include "app/platform/DesktopOpen.h"
#include "ui/midistack/MidiStackGridComponent.h"

namespace GridMenus
{
juce::PopupMenu buildFollowMenu (int mode, int periodBars)
{
    juce::PopupMenu menu;
    menu.addSectionHeader (TRANS ("Follow mode"));
    menu.addItem (1, TRANS ("Round robin - column 1, 2, 3, 4, then again"), true, mode == 0);
    menu.addItem (2, TRANS ("Random - each row rolls its cell"), true, mode == 1);
    menu.addSectionHeader (TRANS ("Switch cells"));
    // The id carries the period, so 8 bars becomes 108 and the handler subtracts 100. The offset
    // also keeps period 0 off the dismissal id and the periods clear of mode ids 1 and 2.
    for (int period : { 0, 1, 2, 4, 8, 16 })
        menu.addItem (100 + period, MidiStackGridComponent::followPeriodText (period), true, period == periodBars);
    return menu;
}

juce::String columnLetter (int column)
{
    static const char* const letters[] = { "A", "B", "C", "D" };
    // Unused columns arrive as -1, so the range check must come before the array access.
    return column >= 0 && column < 4 ? letters[column] : "?";
}

// Action types are those of GridGeometry::LearnTarget. Placeholders are filled in after
// translation, so a translated text may move them; an unknown type gives an empty title.
juce::String learnMenuTitle (int actionType, const juce::String& rowName, int column)
{
    switch (actionType)
    {
        case 0: return TRANS ("Cell {row} / {column}").replace ("{row}", rowName).replace ("{column}", columnLetter (column));
        case 1: return TRANS ("Column {column} Play").replace ("{column}", columnLetter (column));
        case 2: return TRANS ("{row} Mute").replace ("{row}", rowName);
        case 3: return TRANS ("{row} Solo").replace ("{row}", rowName);
        case 4: return TRANS ("Column {column} Fill").replace ("{column}", columnLetter (column));
        case 5: return TRANS ("Grid Stop");
        default: return {};
    }
}

juce::PopupMenu buildLearnMenu (const juce::String& title, const juce::String& badge)
{
    juce::PopupMenu menu;
    menu.addSectionHeader (title);
    if (badge.isNotEmpty())
    {
        // Disabled, as it only displays the current mapping. Ids 1 and 2 mean the same in both
        // branches, so the handler need not know whether a badge existed.
        menu.addItem (3, TRANS ("Currently: {mapping}").replace ("{mapping}", badge), false, false);
        menu.addSeparator();
        menu.addItem (1, TRANS ("Remap..."), true, false);
        menu.addItem (2, TRANS ("Remove mapping"), true, false);
    }
    else
    {
        menu.addSeparator();
        menu.addItem (1, TRANS ("Map this..."), true, false);
        menu.addItem (2, TRANS ("Remove mapping"), false, false);
    }
    return menu;
}
} // namespace GridMenus

namespace GridMenus
{
// Only state 1 gets the file actions; other states offer just clearing the column and, with a
// selection, loading it. An action that does not apply to the cell is left out, while one that
// applies but cannot run now is greyed.
juce::PopupMenu buildCellMenu (const CellMenuFacts& f)
{
    juce::PopupMenu menu;
    if (f.state == 1)
    {
        menu.addItem (4, TRANS ("Reveal in Library"), f.hasLibraryId, false);
        menu.addItem (5, quillo::platform::inFileManagerText (TRANS ("Open in {fileManager}")), f.fileUsable, false);
        menu.addItem (6, TRANS ("Copy path"), f.hasPath, false);
        if (f.isMidiPath && f.canSendToVariations)
            menu.addItem (7, TRANS ("Send to Variations..."), f.fileUsable, false);
        if (f.isMidiPath && f.canSendToSplit)
            menu.addItem (9, TRANS ("Send to Split..."), f.fileUsable, false);
        if (f.canRate && f.hasLibraryId)
        {
            juce::PopupMenu rating;
            rating.addItem (20, TRANS ("No rating"), true, f.rating <= 0);
            juce::String stars;
            for (int n = 1; n <= 5; ++n)
            {
                stars << juce::String::charToString ((juce::juce_wchar) 0x2605);
                // The last entry also takes ratings above 5 and "No rating" takes those below 1,
                // so a whole-number rating always ticks exactly one item: 7 ticks five stars. The
                // star string grows by one on each pass.
                rating.addItem (20 + n, stars, true, n < 5 ? f.rating == n : f.rating >= 5);
            }
            menu.addSubMenu (TRANS ("Rating"), rating);
        }
        if (f.hasReroll)
            menu.addItem (8, TRANS ("Re-roll this variation"), true, false);
        menu.addSeparator();
        // Row 0 never gets this item. Tick and enabling are independent, so a cell's own setting
        // stays visible while the item is greyed.
        if (f.row >= 1 && f.row <= 3)
            menu.addItem (10, TRANS ("Key Shift for this cell"), f.keyShiftOn, f.cellKeyShift);
        if (f.hasLoop)
            menu.addItem (11, TRANS ("Use whole file"), true, false);
        menu.addItem (1, TRANS ("Remove"), true, false);
    }
    menu.addItem (2, TRANS ("Clear column"), true, false);
    if (f.hasSelection)
        menu.addItem (3, TRANS ("Load selection here"), true, false);
    return menu;
}
} // namespace GridMenus
