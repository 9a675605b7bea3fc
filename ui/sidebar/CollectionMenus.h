#pragma once

#include "ui/sidebar/CollectionsListModel.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

namespace quillo::ui::CollectionMenus
{
enum class Menu { None, Pin, Genre, Flexible, GenreWizard };

// One menu line: an item id with its (untranslated) text, or a separator (id 0).
struct Item
{
    int id = 0;
    const char* text = "";
};

// What the menus ask of the window; each may be empty.
struct Actions
{
    std::function<void (const ActiveCollection&)> openInNewTab;
    std::function<void (const ActiveCollection&)> pinCollectionToTop;
    std::function<void()> confirmClearRecent;
    // The editor and the deleting question of a smart collection (by id) or a genre (by name).
    struct Edits
    {
        std::function<void (const juce::String& idOrName)> showEditor;
        std::function<void (const juce::String& idOrName)> showDelete;
    };
    Edits smart, genre;
    std::function<void()> showGenreWizard;
    std::function<void (const juce::String& id, const juce::String& currentName, bool isGenre)> showCollectionRename;
};

Menu menuFor (const CollectionsListModel::Entry& entry);
std::vector<Item> itemsFor (Menu menu, const CollectionsListModel::Entry& entry);
// Runs what the chosen id asks for; ids the menu lacks (0: dismissed) do nothing.
void run (Menu menu, int id, const CollectionsListModel::Entry& entry, const Actions& actions);
juce::PopupMenu build (const std::vector<Item>& items);

// Shows the row's menu at the mouse; the choice runs later unless the window went
// meanwhile (gone raised or the list box deleted).
void show (Menu menu, const CollectionsListModel::Entry& entry, juce::Component& target, std::shared_ptr<std::atomic<bool>> gone,
           Actions actions);
} // namespace quillo::ui::CollectionMenus
