/*
 * Drives the collections list with real mouse input in a window and checks what comes out of it.
 * SetUp builds the model with recording hooks, attaches it to the list and then opens the window;
 * a click goes through the list to the model, which sends an activation command or calls a hook.
 * The tests read the recorded vectors back. TearDown closes the window while the list and its
 * model still exist.
 */
#include "ui/session/SidebarCommands.h"
#include "ui/session/WindowCommands.h"
#include "ui/sidebar/CollectionsListBox.h"

#include "tests/support/MessagePump.h"
#include "tests/support/TestWindow.h"

#include <gtest/gtest.h>

using quillo::test::TestWindow;
using quillo::ui::ActiveCollection;
using quillo::ui::CollectionsListBox;
using quillo::ui::CollectionsListModel;
using quillo::ui::SidebarState;
using Kind = quillo::ui::ActiveCollection::Kind;

namespace
{
struct ListHost : juce::Component, juce::DragAndDropContainer
{
    ListHost() { addAndMakeVisible (list); }
    void resized() override { list.setBounds (getLocalBounds()); }
    CollectionsListBox list;
};

// The list in a window of its own, with the window's side of a click recorded.
class CollectionsListWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QUILLO_SKIP_WITHOUT_DISPLAY();
        CollectionsListModel::Hooks hooks;
        // Plays the window's part: the clicked collection replaces active even when additive is
        // true, so a Ctrl click shows up as a flag in activations, not as a longer active list.
        activation = commands.handle<quillo::ui::command::ActivateCollection> ([this] (const auto& v)
        {
            activations.push_back ({ v.collection, v.additive });
            active = { v.collection };
        });
        hooks.toggleKeyMode = [this] (bool major) { keyModes.push_back (major); };
        hooks.editing.showContextMenu = [this] (int row, const juce::MouseEvent&) { menus.push_back (row); };
        model = std::make_unique<CollectionsListModel> (state, commands, std::move (hooks));
        model->rebuildEntries();
        host.list.attach (*model);
        host.list.onGroupDropped = [this] (const juce::String& description, int index)
        {
            if (model->moveGroup (description, index))
            {
                model->rebuildEntries();
                model->afterRowsChanged (true);
            }
        };
        host.setSize (220, 400);
        window = std::make_unique<TestWindow> (host, 220, 400);
    }

    void TearDown() override
    {
        // A finished drag fades its image out in a desktop window of its own: gone before the display.
        juce::Desktop::getInstance().getAnimator().cancelAllAnimations (false);
        window.reset();
        quillo::test::drainQueuedMessages();
    }

    // The middle of a row, in the window (the list's outline is one pixel).
    static juce::Point<int> rowCentre (int row, int x = 60) { return { x, 1 + row * 21 + 10 }; }

    // Order matters: state is built from active and folders, the model from state and commands.
    // Destruction runs in reverse, so the host's list goes before the model it is attached to.
    std::vector<ActiveCollection> active;
    FolderSelection folders;
    SidebarState state { active, folders };
    quillo::ui::WindowCommands commands;
    quillo::ui::WindowEventSubscription activation;
    std::unique_ptr<CollectionsListModel> model;
    ListHost host;
    std::unique_ptr<TestWindow> window;
    std::vector<std::pair<ActiveCollection, bool>> activations;
    std::vector<bool> keyModes;
    std::vector<int> menus;
};
} // namespace

TEST_F (CollectionsListWindow, ClicksActivateToggleAndAskForMenus)
{
    window->click (rowCentre (1));
    // The peer takes keyboard modifiers from the key state, as X reports it.
    juce::ModifierKeys::currentModifiers = juce::ModifierKeys (juce::ModifierKeys::ctrlModifier);
    window->click (rowCentre (2));
    // The modifiers are global: left set, Ctrl would carry over into the right click.
    juce::ModifierKeys::currentModifiers = {};
    window->click (rowCentre (3), juce::ModifierKeys::rightButtonModifier);
    ASSERT_EQ (activations.size(), 2u);
    EXPECT_EQ (activations[0].first.kind, Kind::Favorites);
    EXPECT_FALSE (activations[0].second);
    EXPECT_EQ (activations[1].first.kind, Kind::Recent);
    EXPECT_TRUE (activations[1].second) << "Ctrl is the command key: it adds";
    EXPECT_EQ (menus, std::vector<int> ({ 3 }));
    EXPECT_EQ (model->selectedRow, 2);

    // The "By Key" header: its pills switch the key modes, the rest of the row opens the group.
    const int w = host.list.getViewport()->getViewWidth();
    // Counted from the view's right edge, 60 in hits the major pill and 25 the minor one. 41 falls
    // between them, so that click belongs to the row and opens the group.
    window->click ({ 1 + w - 60, rowCentre (4).y });
    window->click ({ 1 + w - 25, rowCentre (4).y });
    window->click ({ 1 + w - 41, rowCentre (4).y });
    EXPECT_EQ (keyModes, std::vector<bool> ({ true, false }));
    EXPECT_EQ (model->getNumRows(), 20);
    EXPECT_TRUE (state.keyExpanded);
    EXPECT_EQ (host.list.getSelectedRow(), 2) << "a header never keeps the selection";
}

TEST_F (CollectionsListWindow, HoverTracksRowsAndPills)
{
    std::vector<int> hovered;
    host.list.onHoverRowChanged = [&hovered] (int row) { hovered.push_back (row); };
    const int w = host.list.getViewport()->getViewWidth();
    window->moveMouse (rowCentre (1));
    window->moveMouse ({ 1 + w - 60, rowCentre (4).y });
    EXPECT_EQ (model->hoveredPill, 1);
    window->moveMouse ({ 1 + w - 25, rowCentre (4).y });
    EXPECT_EQ (model->hoveredPill, 2);
    // Row 9's centre is y 200, inside the 400 pixel window but past the last row, so both the pill
    // and the row hover have to clear.
    window->moveMouse (rowCentre (9));
    EXPECT_EQ (model->hoveredPill, 0);
    ASSERT_FALSE (hovered.empty());
    EXPECT_EQ (hovered.back(), -1) << "below the last row";
    EXPECT_NE (std::find (hovered.begin(), hovered.end(), 1), hovered.end());
}

TEST_F (CollectionsListWindow, DraggingAGroupHeaderReordersTheGroups)
{
    window->mouseDown (rowCentre (6));
    // Row 6 has its centre at y 137; steps of 6 bring the pointer down to y 5, in row 0. Draining
    // after each step lets queued work run before the next move.
    for (int y = rowCentre (6).y; y >= 3; y -= 6)
    {
        window->mouseDrag ({ 60, y });
        quillo::test::drainQueuedMessages();
    }
    EXPECT_EQ (host.list.dropIndex, 0) << "over the fixed rows counts as the top";
    // Rows are 21 pixels high below a one pixel outline, so row 4 starts at y 85 and the line is
    // looked for at y 84.
    const auto line = window->snapshot().getPixelAt (100, 1 + 4 * 21 - 1);
    EXPECT_EQ (line, juce::Colour (0xffff8c00)) << "the insertion line sits above the first header";
    window->mouseUp ({ 60, 3 });
    quillo::test::drainQueuedMessages();
    EXPECT_EQ (CollectionsListModel::groupOrderText (model->groupOrder), "genre,key,tempo,flexible");
    EXPECT_EQ (model->entries[4].label, "By Genre");
    EXPECT_EQ (host.list.dropIndex, -1);
}
