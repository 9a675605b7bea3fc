// The cell context menu on fake ports: its items for each kind of cell and what each
// answer asks of the grid port (the session's port is shown to clear a cell's loop in
// tests/ui/session/ProcessorGridPortTest.cpp).
#include "app/platform/DesktopOpen.h"
#include "ui/midistack/GridMenus.h"
#include "tests/support/MenuItems.h"
#include "tests/ui/midistack/GridWindowRig.h"

#include <gtest/gtest.h>

namespace
{
using quillo::test::GridWindowFixture;
using quillo::test::writeGridFile;
using Context = MidiStackGridComponent::CellMenuContext;

using Item = quillo::test::MenuItem;
// The items that answer a choice: sub-menus' items, not the items that open them.
std::vector<Item> choicesOf (const juce::PopupMenu& menu)
{
    auto items = quillo::test::menuItemsOf (menu);
    std::erase_if (items, [] (const Item& item) { return item.opensSubMenu; });
    return items;
}
std::vector<int> idsOf (const std::vector<Item>& items)
{
    std::vector<int> ids;
    for (const auto& item : items)
        ids.push_back (item.id);
    return ids;
}

class MidiStackGridCellMenuWindow : public GridWindowFixture
{
protected:
    std::vector<Item> menuFor (int row, int column, Context& context) { return choicesOf (grid->buildCellMenu (row, column, context)); }
    std::vector<Item> menuFor (int row, int column)
    {
        Context context;
        return menuFor (row, column, context);
    }
};

TEST_F (MidiStackGridCellMenuWindow, ItemsFollowTheCellAndTheCallbacks)
{
    EXPECT_EQ (idsOf (menuFor (0, 0)), (std::vector<int> { 2 })) << "an empty cell without selection";
    juce::int64 selected = 7;
    grid->getSelectedLibraryFileId = [&] { return selected; };
    EXPECT_EQ (idsOf (menuFor (0, 0)), (std::vector<int> { 2, 3 }));

    const auto file = writeGridFile ("a.mid");
    load (0, 0, file);
    load (2, 1, file, 0.0, 4.0);
    EXPECT_EQ (idsOf (menuFor (0, 0)), (std::vector<int> { 4, 5, 6, 1, 2, 3 })) << "row 0 has no key-shift item";

    grid->onSendToVariations = [] (const MidiStack::Cell&) {};
    grid->onSendToSplit = [] (const MidiStack::Cell&) {};
    grid->onRateLibraryFile = [] (juce::int64, int) {};
    auto items = menuFor (2, 1);
    EXPECT_EQ (idsOf (items), (std::vector<int> { 4, 5, 6, 7, 9, 10, 11, 1, 2, 3 })) << "no library id: no rating";
    EXPECT_FALSE (items[0].enabled) << "Reveal in Library wants a library id";
    EXPECT_EQ (items[5].text, "Key Shift for this cell");
    EXPECT_FALSE (items[5].enabled) << "the tools' Key Shift is off";
    EXPECT_TRUE (items[5].ticked);

    tools.keyShift.enabled = true;
    file.deleteFile(); // gone while the grid still shows it
    items = menuFor (2, 1);
    EXPECT_TRUE (items[5].enabled);
    for (int at : { 1, 3, 4 }) // open, Variations, Split want the file
        EXPECT_FALSE (items[(size_t) at].enabled) << items[(size_t) at].text;
    EXPECT_TRUE (items[2].enabled) << "Copy path";
}

TEST (GridCellMenu, RatingsAreTickedByTheStoredRating)
{
    // The rating sub-menu, built as the grid builds it for a library file rated 3.
    GridMenus::CellMenuFacts facts;
    facts.state = 1;
    facts.row = 1;
    facts.hasLibraryId = facts.canRate = true;
    for (int rating : { 0, 3, 5, 9 })
    {
        facts.rating = rating;
        std::vector<int> ticked;
        for (const auto& item : choicesOf (GridMenus::buildCellMenu (facts)))
            if (item.ticked && item.id >= 20)
                ticked.push_back (item.id);
        EXPECT_EQ (ticked, (std::vector<int> { 20 + std::min (rating, 5) })) << rating;
    }
    const auto items = choicesOf (GridMenus::buildCellMenu (facts));
    EXPECT_EQ (items[3].text, "No rating");
    EXPECT_EQ (items[6].text, juce::String::fromUTF8 ("\xe2\x98\x85\xe2\x98\x85\xe2\x98\x85"));
}

TEST_F (MidiStackGridCellMenuWindow, AnswersActOnTheCapturedCell)
{
    const auto file = writeGridFile ("a.mid"), other = writeGridFile ("b.mid");
    load (1, 1, file, 2.0, 4.0);
    load (1, 2, other);
    juce::int64 selected = 42;
    grid->getSelectedLibraryFileId = [&] { return selected; };
    std::vector<std::pair<juce::int64, int>> rated;
    std::vector<juce::String> sent;
    grid->onRateLibraryFile = [&] (juce::int64 id, int stars) { rated.emplace_back (id, stars); };
    grid->onSendToSplit = [&] (const MidiStack::Cell& cell) { sent.push_back (cell.filePath); };
    std::vector<juce::int64> loopAsked;
    grid->getLoopRegionBeats = [&] (juce::int64 id)
    {
        loopAsked.push_back (id);
        return std::make_pair (0.0, 0.0);
    };
    juce::StringArray opened;
    quillo::platform::setDesktopOpenerForTesting ([&] (const juce::String& target) { opened.add (target); return true; });

    Context context;
    grid->buildCellMenu (1, 1, context);
    asked();
    grid->cellMenuChosen (context, 6);
    EXPECT_EQ (juce::SystemClipboard::getTextFromClipboard(), file.getFullPathName());
    grid->cellMenuChosen (context, 5);
    EXPECT_EQ (opened, juce::StringArray { file.getParentDirectory().getFullPathName() });
    grid->cellMenuChosen (context, 9);
    EXPECT_EQ (sent, std::vector<juce::String> { file.getFullPathName() });
    grid->cellMenuChosen (context, 23);
    EXPECT_TRUE (rated.empty()) << "no library id: no rating";
    EXPECT_TRUE (asked().isEmpty());

    // Clear loop: an undo step, then the port clears the cell's loop.
    grid->cellMenuChosen (context, 11);
    EXPECT_EQ (asked(), (juce::StringArray { "pushUndoSnapshot", "setStackCellLoopRegion 1 1" }));
    EXPECT_TRUE (grid->getStackUndoSnapshot().has_value());

    // "Load selection here" uses the id read when the menu opened.
    Context loadContext;
    grid->buildCellMenu (3, 3, loadContext);
    selected = 99;
    grid->cellMenuChosen (loadContext, 3);
    EXPECT_EQ (loopAsked, std::vector<juce::int64> { 42 });
    EXPECT_EQ (asked(), juce::StringArray { "loadDroppedFileIntoCell 3 3 \"\" 42 0 0" });

    // A file deleted while the menu was open is not sent; the folder is still opened.
    file.deleteFile();
    grid->cellMenuChosen (context, 9);
    EXPECT_EQ (sent.size(), 1u);
    grid->cellMenuChosen (context, 5);
    EXPECT_EQ (opened.size(), 2);
    quillo::platform::setDesktopOpenerForTesting (nullptr);

    // Remove on a cell emptied meanwhile clears without an undo step; so does clearing a
    // column with nothing loaded; a filled cell's remove takes one.
    Context removeContext;
    grid->buildCellMenu (1, 2, removeContext);
    empty (1, 2);
    asked();
    grid->cellMenuChosen (removeContext, 1);
    EXPECT_EQ (asked(), juce::StringArray { "clearStackCell 1 2" }) << "no new undo step";
    grid->cellMenuChosen (removeContext, 2);
    EXPECT_EQ (asked(), juce::StringArray { "clearStackColumn 2" }) << "nothing loaded in column 2";
    grid->cellMenuChosen (context, 1);
    EXPECT_EQ (asked(), (juce::StringArray { "pushUndoSnapshot", "clearStackCell 1 1" }));
}
} // namespace
