// The Missing badge of an offline watched folder lights up under the mouse in a shown tree.
#include "ui/sidebar/FolderTree.h"
#include "ui/sidebar/FolderTreeNode.h"

#include "tests/app/AppTestSupport.h"
#include "tests/support/MessagePump.h"
#include "tests/support/TestWindow.h"

#include <gtest/gtest.h>

using namespace quillo::test;
using namespace quillo::ui;
using namespace std::chrono_literals;

TEST (FolderTreeHoverWindow, TheMissingBadgeTakesItsHoverColoursUnderTheMouse)
{
    QUILLO_SKIP_WITHOUT_DISPLAY();
    bool suppress = false;
    FolderTreeContext context { suppress };
    context.folders.isNetworkPath = [] (const juce::String&) { return false; };
    const auto base = quillo::test::freshFolder ("tree-hover");
    QuilloFolderTree tree;
    auto root = std::make_unique<FolderTreeNode> (context);
    FolderTreeNode* rows[2] {};
    for (int i = 0; i < 2; ++i)
    {
        auto n = std::make_unique<FolderTreeNode> (context);
        n->path = base.getChildFile (i == 0 ? "Here" : "Gone");
        n->folderId = i + 1;
        n->isOnline = i == 0;
        rows[i] = n.get();
        root->addSubItem (n.release());
    }
    tree.setRootItem (root.release());
    tree.setRootItemVisible (false);
    tree.setColour (juce::TreeView::backgroundColourId, juce::Colour (0xff242424));
    {
        TestWindow window (tree, 240, 120);
        auto& gone = *rows[1];
        ASSERT_TRUE (pumpMessagesUntil ([&] { return ! gone.missingChipBounds.isEmpty(); }, quillo::test::failureDeadline)) << "the offline row painted its badge";
        const auto chip = gone.missingChipBounds + gone.getItemPosition (false).getPosition() - tree.getViewport()->getViewPosition();
        // Left of the text, inside the pill.
        const juce::Point<int> fill (chip.getX() + 3, chip.getCentreY());

        window.moveMouse (chip.getCentre());
        ASSERT_TRUE (pumpMessagesUntil ([&] { return tree.hoveredMissingChipId == 2; }, quillo::test::failureDeadline));
        EXPECT_TRUE (pumpMessagesUntil ([&] { return window.colourAt (fill) == juce::Colour (0xff373737); }, quillo::test::failureDeadline))
            << window.colourAt (fill).toDisplayString (true);

        // The name of the same row is not the badge.
        window.moveMouse (juce::Point<int> (chip.getX() - 40, chip.getCentreY()));
        ASSERT_TRUE (pumpMessagesUntil ([&] { return tree.hoveredMissingChipId == 0; }, quillo::test::failureDeadline));
        EXPECT_TRUE (pumpMessagesUntil ([&] { return window.colourAt (fill) == juce::Colour (0xff242424); }, quillo::test::failureDeadline))
            << window.colourAt (fill).toDisplayString (true);

        window.moveMouse (chip.getCentre());
        ASSERT_TRUE (pumpMessagesUntil ([&] { return tree.hoveredMissingChipId == 2; }, quillo::test::failureDeadline));
        window.moveMouse (juce::Point<int> (chip.getCentreX(), 5)); // the online row shows no badge
        EXPECT_TRUE (pumpMessagesUntil ([&] { return tree.hoveredMissingChipId == 0; }, quillo::test::failureDeadline));
    }
    tree.deleteRootItem();
}
