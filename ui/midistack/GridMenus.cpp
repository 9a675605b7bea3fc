#include "ui/midistack/GridMenus.h"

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
    for (int period : { 0, 1, 2, 4, 8, 16 })
        menu.addItem (100 + period, MidiStackGridComponent::followPeriodText (period), true, period == periodBars);
    return menu;
}

juce::String columnLetter (int column)
{
    static const char* const letters[] = { "A", "B", "C", "D" };
    return column >= 0 && column < 4 ? letters[column] : "?";
}

juce::String learnMenuTitle (int actionType, const juce::String& rowName, int column)
{
    switch (actionType)
    {
        case 0: return TRANS ("Cell ") + rowName + " / " + columnLetter (column);
        case 1: return TRANS ("Column ") + columnLetter (column) + TRANS (" Play");
        case 2: return rowName + TRANS (" Mute");
        case 3: return rowName + TRANS (" Solo");
        case 4: return TRANS ("Column ") + columnLetter (column) + TRANS (" Fill");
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
        menu.addItem (3, TRANS ("Currently: ") + badge, false, false);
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
