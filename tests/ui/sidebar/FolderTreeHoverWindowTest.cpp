// A shown folder tree under the mouse: the Missing badge of an offline watched folder lights up
// and names its action, and a clicked row reports its selection.
#include "ui/sidebar/FolderTree.h"
#include "ui/sidebar/FolderTreeNode.h"

#include "tests/app/AppTestSupport.h"
#include "tests/library/LibraryTestSupport.h"
#include "tests/support/MessagePump.h"
#include "tests/support/TestWindow.h"

#include <gtest/gtest.h>

using namespace quillo::test;
using namespace quillo::ui;
using namespace std::chrono_literals;

// Moves the pointer between the badge, the name beside it and the other row, and checks the
// hovered id, the painted colour and the tooltip. Each effect arrives through the message loop, so
// the test waits for it up to a deadline instead of reading it at once.
TEST (FolderTreeHoverWindow, TheMissingBadgeTakesItsHoverColoursUnderTheMouse)
{
    QUILLO_SKIP_WITHOUT_DISPLAY();
    bool suppress = false;
    FolderTreeContext context { suppress };
    context.folders.isNetworkPath = [] (const juce::String&) { return false; };
    const auto base = quillo::test::freshFolder ("tree-hover");
    QuilloFolderTree tree;
    auto root = std::make_unique<FolderTreeNode> (context);
    // Borrowed pointers: the tree's items own the rows, so these are valid only until
    // deleteRootItem at the end.
    FolderTreeNode* rows[2] {};
    for (int i = 0; i < 2; ++i)
    {
        auto n = std::make_unique<FolderTreeNode> (context);
        n->path = base.getChildFile (i == 0 ? "Here" : "Gone");
        // Ids start at 1 because hoveredMissingChipId uses 0 for no badge; the offline row
        // therefore reports 2.
        n->folderId = i + 1;
        // The online state is set by hand, and neither folder is created on disk, so the badge
        // follows this flag.
        n->isOnline = i == 0;
        rows[i] = n.get();
        root->addSubItem (n.release());
    }
    tree.setRootItem (root.release());
    tree.setRootItemVisible (false);
    tree.setColour (juce::TreeView::backgroundColourId, juce::Colour (0xff242424));
    {
        // The inner scope destroys the window before the root item is deleted, so nothing can
        // paint rows that no longer exist.
        TestWindow window (tree, 240, 120);
        auto& gone = *rows[1];
        // The bounds are empty until the row has been painted once, and every position below is
        // derived from them.
        ASSERT_TRUE (pumpMessagesUntil ([&] { return ! gone.missingChipBounds.isEmpty(); }, quillo::test::failureDeadline)) << "the offline row painted its badge";
        // The badge bounds are relative to the row and the row position is relative to the
        // scrolled content. Adding the two and taking away the scroll offset gives coordinates in
        // the tree, which the window's mouse calls use.
        const auto chip = gone.missingChipBounds + gone.getItemPosition (false).getPosition() - tree.getViewport()->getViewPosition();
        // Left of the text, inside the pill.
        const juce::Point<int> fill (chip.getX() + 3, chip.getCentreY());

        window.moveMouse (chip.getCentre());
        ASSERT_TRUE (pumpMessagesUntil ([&] { return tree.hoveredMissingChipId == 2; }, quillo::test::failureDeadline));
        // The id changes before the repaint reaches the window, so the colour needs a wait of its
        // own.
        EXPECT_TRUE (pumpMessagesUntil ([&] { return window.colourAt (fill) == juce::Colour (0xff373737); }, quillo::test::failureDeadline))
            << window.colourAt (fill).toDisplayString (true);

        // The name of the same row is not the badge.
        window.moveMouse (juce::Point<int> (chip.getX() - 40, chip.getCentreY()));
        ASSERT_TRUE (pumpMessagesUntil ([&] { return tree.hoveredMissingChipId == 0; }, quillo::test::failureDeadline));
        EXPECT_TRUE (pumpMessagesUntil ([&] { return window.colourAt (fill) == juce::Colour (0xff242424); }, quillo::test::failureDeadline))
            << window.colourAt (fill).toDisplayString (true);

        window.moveMouse (chip.getCentre());
        ASSERT_TRUE (pumpMessagesUntil ([&] { return tree.hoveredMissingChipId == 2; }, quillo::test::failureDeadline));
        // Leaves the badge upwards, at the same x, so only the change of row can clear the id.
        window.moveMouse (juce::Point<int> (chip.getCentreX(), 5)); // the online row shows no badge
        EXPECT_TRUE (pumpMessagesUntil ([&] { return tree.hoveredMissingChipId == 0; }, quillo::test::failureDeadline));

        // The tooltip reads the pointer itself, as the tooltip window does.
        juce::Desktop::setMousePosition (tree.localPointToGlobal (chip.getCentre()));
        EXPECT_EQ (gone.getTooltip(), "Find this folder again");
        juce::Desktop::setMousePosition (tree.localPointToGlobal (juce::Point<int> (chip.getX() - 40, chip.getCentreY())));
        EXPECT_EQ (gone.getTooltip(), gone.path.getFullPathName()) << "elsewhere on the row: the folder's path";
        // The pointer belongs to the whole desktop and outlasts this window, so it is parked in
        // the corner of the screen.
        juce::Desktop::setMousePosition ({ 0, 0 });
    }
    tree.deleteRootItem();
}

// Clicks two rows and checks that each new selection is logged and passed on, and that a change
// made under the suppress flag is neither.
TEST (FolderTreeHoverWindow, AClickedRowReportsItsSelection)
{
    QUILLO_SKIP_WITHOUT_DISPLAY();
    bool suppress = false;
    FolderTreeContext context { suppress };
    context.folders.isNetworkPath = [] (const juce::String&) { return false; };
    std::vector<bool> updates;
    // Records the additive flag of each report, so both the number of reports and their kind can
    // be checked.
    context.scheduleFolderTreeSelectionUpdate = [&] (bool additive) { updates.push_back (additive); };
    const auto base = quillo::test::freshFolder ("tree-select");
    QuilloFolderTree tree;
    // With multiple selection allowed, a click could also add to the selection, which is what
    // gives the additive flag a meaning.
    tree.setMultiSelectEnabled (true);
    auto root = std::make_unique<FolderTreeNode> (context);
    FolderTreeNode* rows[2] {};
    for (int i = 0; i < 2; ++i)
    {
        auto n = std::make_unique<FolderTreeNode> (context);
        n->path = base.getChildFile (i == 0 ? "Drums" : "Bass");
        n->folderId = i + 1;
        rows[i] = n.get();
        root->addSubItem (n.release());
    }
    tree.setRootItem (root.release());
    tree.setRootItemVisible (false);
    {
        TestWindow window (tree, 240, 120);
        // Capturing has to start before the first click, or its log line would be missed.
        const ScopedLogCapture log;
        const auto rowCentre = [&] (FolderTreeNode& row)
        { return row.getItemPosition (false).getCentre() - tree.getViewport()->getViewPosition(); };
        window.click (rowCentre (*rows[0]));
        ASSERT_TRUE (pumpMessagesUntil ([&] { return rows[0]->isSelected(); }, quillo::test::failureDeadline));
        EXPECT_TRUE (log.contains ("ui-folder: select item='Drums'"));
        ASSERT_FALSE (updates.empty());
        EXPECT_FALSE (updates.back()) << "a plain click replaces the selection";

        // The editor's own selection changes report nothing.
        const auto before = updates.size();
        // The context was built on this variable, so setting it here takes effect in the rows at
        // once. It must be cleared again before the next click, which is expected to report.
        suppress = true;
        // Sends the normal notification, as no other type is given; the row does hear of the
        // change and it is the flag that keeps it quiet.
        rows[0]->setSelected (false, false);
        suppress = false;
        EXPECT_EQ (updates.size(), before);
        EXPECT_FALSE (log.contains ("ui-folder: deselect item='Drums'"));

        window.click (rowCentre (*rows[1]));
        ASSERT_TRUE (pumpMessagesUntil ([&] { return rows[1]->isSelected(); }, quillo::test::failureDeadline));
        EXPECT_TRUE (log.contains ("ui-folder: select item='Bass'"));
        // Exactly one more report, because the first row was already deselected above and only the
        // second one changes.
        EXPECT_EQ (updates.size(), before + 1);
    }
    tree.deleteRootItem();
}
