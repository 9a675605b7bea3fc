/*
 * Builds a sidebar row's context menu as plain data, then turns the chosen id back into one of the
 * caller's actions. show draws the popup from itemsFor, and its callback hands the id to run,
 * which computes the same items again from its copy of the entry before acting. Ids are unique
 * only within one Menu: 10 opens a tab in the Pin menu but pins in the Genre and Flexible ones. An
 * id therefore has to travel with the Menu it was shown in.
 */
#include "ui/sidebar/CollectionMenus.h"

#include "ui/sidebar/MembershipBuilds.h"

namespace quillo::ui::CollectionMenus
{
using Entry = CollectionsListModel::Entry;
using EntryType = CollectionsListModel::EntryType;
using Group = CollectionsListModel::Group;

// The fallthrough matters: headers other than the genre one get no menu, while fixed rows and
// buckets of the remaining groups end at Pin.
Menu menuFor (const Entry& entry)
{
    if (entry.type == EntryType::Header)
        return entry.group == Group::Genre ? Menu::GenreWizard : Menu::None;
    if (entry.type == EntryType::Bucket && entry.group == Group::Flexible)
        return Menu::Flexible;
    if (entry.type == EntryType::Bucket && entry.group == Group::Genre)
        return Menu::Genre;
    return Menu::Pin;
}

std::vector<Item> itemsFor (Menu menu, const Entry& entry)
{
    switch (menu)
    {
        case Menu::Pin:
        {
            // An empty pair of braces is an Item with id 0, which build draws as a separator. The
            // texts are only marked for translation here and looked up in build.
            std::vector<Item> items { { 10, NEEDS_TRANS ("Open in new tab") }, {}, { 1, NEEDS_TRANS ("Pin to top") } };
            if (entry.type == EntryType::Static && entry.collection.kind == ActiveCollection::Kind::Recent)
                items.insert (items.end(), { {}, { 20, NEEDS_TRANS ("Clear Recent Files...") } });
            return items;
        }
        case Menu::Genre:
            return { { 11, NEEDS_TRANS ("Open in new tab") }, {}, { 10, NEEDS_TRANS ("Pin to top") }, {}, { 1, NEEDS_TRANS ("Edit...") }, { 2, NEEDS_TRANS ("Rename...") }, {}, { 3, NEEDS_TRANS ("Delete") } };
        case Menu::Flexible:
        {
            std::vector<Item> items { { 11, NEEDS_TRANS ("Open in new tab") }, {}, { 10, NEEDS_TRANS ("Pin to top") } };
            // Built-in collections keep only the open and pin items. Since run checks ids against
            // this list, it refuses 1, 2 and 3 for them too.
            if (! isBuiltInSmartCollectionId (entry.collection.param))
                items.insert (items.end(), { {}, { 1, NEEDS_TRANS ("Edit...") }, { 2, NEEDS_TRANS ("Rename...") }, {}, { 3, NEEDS_TRANS ("Delete") } });
            return items;
        }
        case Menu::GenreWizard:
            return { { 1, NEEDS_TRANS ("Open Genre Wizard...") } };
        case Menu::None: break;
    }
    return {};
}

void run (Menu menu, int id, const Entry& entry, const Actions& a)
{
    // Zero needs its own test because separators carry id 0 and would match in the search. Id 20
    // on a Pin row other than Recent is dropped here.
    const auto items = itemsFor (menu, entry);
    if (id == 0 || std::none_of (items.begin(), items.end(), [id] (const Item& i) { return i.id == id; }))
        return;
    // Calling an empty std::function throws, so an action the window left unset is skipped.
    const auto call = [] (const auto& f, auto&&... args) { if (f) f (args...); };
    const auto& param = entry.collection.param;
    switch (menu)
    {
        case Menu::Pin:
            if (id == 10) call (a.openInNewTab, entry.collection);
            if (id == 1) call (a.pinCollectionToTop, entry.collection);
            if (id == 20) call (a.confirmClearRecent);
            break;
        case Menu::Genre:
        {
            const ActiveCollection genre { ActiveCollection::Kind::Genre, param, 0 };
            if (id == 11) call (a.openInNewTab, genre);
            if (id == 10) call (a.pinCollectionToTop, genre);
            if (id == 1) call (a.genre.showEditor, param);
            // A genre goes by its name, so the id stays empty and param is the current name. The
            // Flexible case passes param as the id and the row's label as the name.
            if (id == 2) call (a.showCollectionRename, juce::String(), param, true);
            if (id == 3) call (a.genre.showDelete, param);
            break;
        }
        case Menu::Flexible:
        {
            const ActiveCollection smart { ActiveCollection::Kind::Flexible, param, 0 };
            if (id == 11) call (a.openInNewTab, smart);
            if (id == 10) call (a.pinCollectionToTop, smart);
            if (id == 1) call (a.smart.showEditor, param);
            if (id == 2) call (a.showCollectionRename, param, entry.label, false);
            if (id == 3) call (a.smart.showDelete, param);
            break;
        }
        case Menu::GenreWizard:
            call (a.showGenreWizard);
            break;
        case Menu::None: break;
    }
}

juce::PopupMenu build (const std::vector<Item>& items)
{
    juce::PopupMenu menu;
    for (const auto& item : items)
    {
        if (item.id == 0)
            menu.addSeparator();
        else
            menu.addItem (item.id, juce::translate (item.text));
    }
    return menu;
}

void show (Menu menu, const Entry& entry, juce::Component& target, std::shared_ptr<std::atomic<bool>> gone, Actions actions)
{
    if (menu == Menu::None)
        return;
    auto popup = build (itemsFor (menu, entry));
    popup.setLookAndFeel (&target.getLookAndFeel());
    const auto mouse = juce::Desktop::getMousePosition();
    // The call returns before a choice is made, so the callback owns copies of the entry and the
    // actions; the list may be rebuilt meanwhile. The zero-sized area places the menu at the
    // mouse.
    popup.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&target).withTargetScreenArea ({ mouse.x, mouse.y, 0, 0 }),
                         [menu, entry, gone, safe = juce::Component::SafePointer<juce::Component> (&target), actions = std::move (actions)] (int id)
                         {
                             // A null gone means there is no closing flag to consult; the
                             // SafePointer turns null by itself once the target is deleted.
                             if ((gone != nullptr && gone->load()) || safe == nullptr)
                                 return;
                             run (menu, id, entry, actions);
                         });
}
} // namespace quillo::ui::CollectionMenus
