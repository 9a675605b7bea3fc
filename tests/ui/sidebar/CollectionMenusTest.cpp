/*
 * Checks, without a window, which items each kind of row offers and which action a chosen item
 * runs. Rows are built by hand and passed through menuFor, whose answer is then used either to
 * list the items or to run an id against callbacks that write to a log. The menu has to be worked
 * out from the row first, because ids are reused: 10 pins a smart collection but opens a tab for a
 * tempo row. Comparing the whole log checks the order of the actions and also that ids unknown to
 * a menu do nothing.
 */
#include "ui/sidebar/CollectionMenus.h"

#include <gtest/gtest.h>

namespace Menus = quillo::ui::CollectionMenus;
using Entry = quillo::ui::CollectionsListModel::Entry;
using EntryType = quillo::ui::CollectionsListModel::EntryType;
using Group = quillo::ui::CollectionsListModel::Group;
using Kind = quillo::ui::ActiveCollection::Kind;

namespace
{
// The last collection field, the tempo index, starts at 0; a tempo row that needs another one sets
// it afterwards.
Entry entry (EntryType type, Group group, Kind kind, const juce::String& param = {}, const juce::String& label = {})
{
    Entry e;
    e.type = type;
    e.group = group;
    e.collection = { kind, param, 0 };
    e.label = label;
    return e;
}

// The kind's name, for the action log.
juce::String nameOf (Kind kind)
{
    // Indexed by the value of the kind, so the names must stay in the order of the enum, and a new
    // kind needs a name here.
    static const char* const names[] = { "All", "Favorites", "Recent", "Unrated", "Key", "Tempo", "Genre", "Flexible" };
    return names[static_cast<int> (kind)];
}

// Flattens a menu into its item texts. Id 0 marks a separator, written as "-", so the grouping of
// the items is compared too.
juce::StringArray texts (const Entry& e)
{
    juce::StringArray out;
    for (const auto& item : Menus::itemsFor (Menus::menuFor (e), e))
        out.add (item.id == 0 ? "-" : item.text);
    return out;
}
} // namespace

TEST (CollectionMenus, ItemsPerRow)
{
    const juce::StringArray pin { "Open in new tab", "-", "Pin to top" };
    const juce::StringArray five { "Open in new tab", "-", "Pin to top", "-", "Edit...", "Rename...", "-", "Delete" };
    // Flexible rows differ by id: "Drums" gets the short menu, while "user_mine" can also be
    // edited, renamed and deleted. Among the headers, Genre alone has a menu.
    const struct { Entry row; juce::StringArray items; } cases[] = {
        { entry (EntryType::Static, Group::Key, Kind::Recent), { "Open in new tab", "-", "Pin to top", "-", "Clear Recent Files..." } },
        { entry (EntryType::Static, Group::Key, Kind::Favorites), pin },
        { entry (EntryType::Static, Group::Key, Kind::All), pin },
        { entry (EntryType::Bucket, Group::Key, Kind::Key, "C minor"), pin },
        { entry (EntryType::Bucket, Group::Tempo, Kind::Tempo), pin },
        { entry (EntryType::Bucket, Group::Flexible, Kind::Flexible, "Drums"), pin },
        { entry (EntryType::Bucket, Group::Flexible, Kind::Flexible, "user_mine"), five },
        { entry (EntryType::Bucket, Group::Genre, Kind::Genre, "House"), five },
        { entry (EntryType::Header, Group::Key, Kind::All), {} },
        { entry (EntryType::Header, Group::Tempo, Kind::All), {} },
        { entry (EntryType::Header, Group::Flexible, Kind::All), {} },
        { entry (EntryType::Header, Group::Genre, Kind::All), { "Open Genre Wizard..." } },
    };
    for (const auto& c : cases)
        EXPECT_EQ (texts (c.row), c.items) << (int) c.row.type << " " << (int) c.row.group << " " << c.row.collection.param;
}

TEST (CollectionMenus, ChoicesActOnTheClickedRow)
{
    juce::StringArray log;
    Menus::Actions a;
    // Adds the tempo index only when it is not 0. A tempo row has an empty param, so index 2 logs
    // as "tab Tempo  @2", with two spaces.
    const auto bucket = [] (const quillo::ui::ActiveCollection& c) { return c.tempoIdx != 0 ? " @" + juce::String (c.tempoIdx) : juce::String(); };
    a.openInNewTab = [&] (const quillo::ui::ActiveCollection& c) { log.add ("tab " + nameOf (c.kind) + " " + c.param + bucket (c)); };
    a.pinCollectionToTop = [&] (const quillo::ui::ActiveCollection& c) { log.add ("pin " + nameOf (c.kind) + " " + c.param + bucket (c)); };
    a.confirmClearRecent = [&] { log.add ("clear"); };
    a.smart.showEditor = [&] (const juce::String& id) { log.add ("edit " + id); };
    a.smart.showDelete = [&] (const juce::String& id) { log.add ("delete " + id); };
    a.genre.showEditor = [&] (const juce::String& n) { log.add ("genre " + n); };
    a.showGenreWizard = [&] { log.add ("wizard"); };
    a.genre.showDelete = [&] (const juce::String& n) { log.add ("delete genre " + n); };
    // Shows how the two renames differ: a smart row passes its id and label, "user_1/Mine",
    // whereas a genre row passes an empty id and its param as the name, "/House genre".
    a.showCollectionRename = [&] (const juce::String& id, const juce::String& n, bool g) { log.add ("rename " + id + "/" + n + (g ? " genre" : "")); };

    const auto smart = entry (EntryType::Bucket, Group::Flexible, Kind::Flexible, "user_1", "Mine");
    const auto genre = entry (EntryType::Bucket, Group::Genre, Kind::Genre, "House");
    const auto recent = entry (EntryType::Static, Group::Key, Kind::Recent);
    // Written in capitals to show that a built-in is recognised whatever its case: id 11 opens a
    // tab, but 1 and 3 do nothing.
    const auto builtIn = entry (EntryType::Bucket, Group::Flexible, Kind::Flexible, "DRUMS");
    auto tempo = entry (EntryType::Bucket, Group::Tempo, Kind::Tempo);
    tempo.collection.tempoIdx = 2;
    const auto key = entry (EntryType::Bucket, Group::Key, Kind::Key, "A minor");
    for (const auto& [menuRow, id] : std::vector<std::pair<Entry, int>> {
             { smart, 11 }, { smart, 10 }, { smart, 1 }, { smart, 2 }, { smart, 3 },
             { genre, 11 }, { genre, 10 }, { genre, 1 }, { genre, 2 }, { genre, 3 },
             { tempo, 10 }, { tempo, 1 }, { key, 10 }, { key, 1 }, { builtIn, 11 }, { builtIn, 1 },
             { recent, 20 }, { recent, 1 }, { recent, 0 }, { recent, 3 }, { builtIn, 3 },
             { entry (EntryType::Header, Group::Genre, Kind::All), 1 } })
        Menus::run (Menus::menuFor (menuRow), id, menuRow, a);
    // 22 choices give 18 lines. The silent four are 1 and 3 on the built-in, and 0 (nothing
    // chosen) and 3 on Recent.
    EXPECT_EQ (log, juce::StringArray ({ "tab Flexible user_1", "pin Flexible user_1", "edit user_1", "rename user_1/Mine", "delete user_1",
                                         "tab Genre House", "pin Genre House", "genre House", "rename /House genre", "delete genre House",
                                         "tab Tempo  @2", "pin Tempo  @2", "tab Key A minor", "pin Key A minor", "tab Flexible DRUMS",
                                         "clear", "pin Recent ", "wizard" }));
}
