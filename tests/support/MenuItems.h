#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

namespace quillo::test
{
// One item of a menu, as a test reads it.
struct MenuItem
{
    int id;
    juce::String text;
    bool enabled, ticked, header, columnBreak, opensSubMenu;
};

// Every item of a menu but its separators, in order; when deep, each sub-menu's items
// follow the item that opens it.
inline std::vector<MenuItem> menuItemsOf (const juce::PopupMenu& menu, bool deep = true)
{
    std::vector<MenuItem> out;
    for (juce::PopupMenu::MenuItemIterator it (menu, deep); it.next();)
    {
        const auto& item = it.getItem();
        if (! item.isSeparator)
            out.push_back ({ item.itemID, item.text, item.isEnabled, item.isTicked, item.isSectionHeader, item.shouldBreakAfter,
                             item.subMenu != nullptr });
    }
    return out;
}
} // namespace quillo::test
