/*
 * Checks the arithmetic that divides the editor's width into sidebar, middle column and drawer,
 * and the sidebar's height into sections. The functions take plain numbers and need no window.
 * Several limits recur across the tests: the drawer's minimum of 260, and floors of 120 for the
 * sidebar and 160 for the middle column.
 */
#include "ui/shell/frame/EditorLayout.h"

#include <gtest/gtest.h>

namespace EditorLayout = quillo::ui::EditorLayout;

TEST (EditorLayout, ColumnsShrinkInProportion)
{
    // Beside the drawer's 260 remain 460, which is 124 less than 184 + 400. The results fit a cut
    // in proportion to what each column has above its floor, 64 and 240: about 26 and 98.
    const auto c = EditorLayout::columns (720, 184, false, 400, false);
    EXPECT_EQ (c.left, 158);
    EXPECT_EQ (c.mid, 302);
    EXPECT_EQ (c.right, 260);
    EXPECT_EQ (c.effectiveLeft, 158);

    const auto wide = EditorLayout::columns (1200, 184, false, 400, false);
    EXPECT_EQ (wide.left, 184);
    EXPECT_EQ (wide.mid, 400);
    EXPECT_EQ (wide.right, 616);

    // The collapsed strip of 30 and the full 400 leave the drawer 290, more than its 260, so
    // nothing shrinks.
    const auto collapsedSidebar = EditorLayout::columns (720, 184, true, 400, false);
    EXPECT_EQ (collapsedSidebar.left, 30);
    EXPECT_EQ (collapsedSidebar.effectiveLeft, -1);
    EXPECT_EQ (collapsedSidebar.mid, 400);
}

TEST (EditorLayout, TheListGivesTheDrawerRoomForRoomyGridCells)
{
    // 260 in the smallest window, growing to a grid of roomy cells at the comfortable width.
    const struct
    {
        int width, reserve;
    } reserves[] = { { 500, 260 }, { 720, 260 }, { 800, 342 }, { 880, 424 }, { 1400, 424 } };
    // The reserve grows evenly between widths 720 and 880: at 800, halfway, it is 260 + 164 / 2 =
    // 342.
    for (const auto& r : reserves)
        EXPECT_EQ (EditorLayout::drawerReserve (r.width), r.reserve) << r.width;

    // The list gives what it has above the inspector's width with a thumbnail (330)
    // until the drawer has its reserve; the sidebar keeps its width.
    const struct
    {
        int width, sidebar, middle;
        int left, mid, right;
    } cases[] = {
        { 880, 184, 400, 184, 330, 366 },  { 1000, 184, 400, 184, 392, 424 }, { 1180, 184, 400, 184, 400, 596 },
        { 880, 300, 400, 266, 330, 284 },  { 880, 184, 300, 184, 300, 396 },  { 720, 184, 400, 158, 302, 260 },
    };
    for (const auto& c : cases)
    {
        // At 1000 the list gets 1000 - 184 - 424 = 392. At 880 that sum would leave 272, so it
        // stops at 330; a list set to 300 is already below that and gives nothing.
        const auto columns = EditorLayout::columns (c.width, c.sidebar, false, c.middle, false);
        EXPECT_EQ (juce::String (columns.left) + " " + juce::String (columns.mid) + " " + juce::String (columns.right),
                   juce::String (c.left) + " " + juce::String (c.mid) + " " + juce::String (c.right))
            << c.width << ": " << c.sidebar << ", " << c.middle;
    }
}

TEST (EditorLayout, CollapsedDrawerKeepsAStrip)
{
    // The middle takes what the strip leaves, 1200 - 184 - 18 = 998, while effectiveMid keeps the
    // set 400.
    const auto c = EditorLayout::columns (1200, 184, false, 400, true);
    EXPECT_EQ (c.mid, 998);
    EXPECT_EQ (c.right, 18);
    EXPECT_EQ (c.effectiveMid, 400);
}

TEST (EditorLayout, SidebarSectionsShareTheFlexibleHeight)
{
    // The second argument is a share in permille: 400 of the flexible 400 is 160, leaving the
    // folders 240, and the 24 high count strip leaves the tree 216.
    const auto s = EditorLayout::openSections (486, 400);
    EXPECT_EQ (s.flex, 400);
    EXPECT_EQ (s.collectionsList, 184);
    EXPECT_EQ (s.foldersBody, 240);
    EXPECT_EQ (s.tree, 216);
    EXPECT_EQ (s.countStrip, 24);

    // A height too small for the fixed parts gives 0, never a negative size.
    const auto tiny = EditorLayout::openSections (40, 400);
    EXPECT_EQ (tiny.flex, 0);
    EXPECT_EQ (tiny.tree, 0);
}

TEST (EditorLayout, CentreTabStrip)
{
    EXPECT_TRUE (EditorLayout::centreStripCompact (329));
    EXPECT_FALSE (EditorLayout::centreStripCompact (330));
    EXPECT_FALSE (EditorLayout::centreStripShown (300, 199)); // (300 - 16) - 199 = 85
    EXPECT_TRUE (EditorLayout::centreStripShown (300, 198));
}

TEST (EditorLayout, SidebarDragsKeepTheirRanges)
{
    using quillo::ui::EditorLayout::splitPermilleAfterDrag;
    const struct
    {
        int start, dy;
        float scale;
        int height, permille;
    } splits[] = {
        { 400, 0, 1.0f, 620, 400 },     { 400, 49, 1.0f, 620, 301 },   { 400, 49, 2.0f, 620, 350 },
        { 400, -10000, 1.0f, 620, 900 }, { 400, 10000, 1.0f, 620, 100 }, { 400, 1, 1.0f, 127, 100 },
        { 400, -1, 1.0f, 100, 900 },    { 400, 3, 2.0f, 620, 396 },
    };
    // Dragging down lowers the share, the scale divides the movement, and the result stays within
    // 100 to 900 even at heights with almost no room to divide.
    for (const auto& c : splits)
        EXPECT_EQ (splitPermilleAfterDrag (c.start, c.dy, c.scale, c.height), c.permille) << c.dy << " at " << c.height;

    using quillo::ui::EditorLayout::sidebarWidthsAfterDrag;
    const struct
    {
        int left, inspector, dx, width, newLeft, newInspector;
    } widths[] = {
        { 184, 400, 0, 1200, 184, 400 },  { 184, 400, -500, 1200, 120, 400 }, { 184, 400, 2000, 1200, 780, 160 },
        { 184, 400, 300, 1200, 484, 400 }, { 184, 400, 400, 1200, 584, 356 }, { 300, 400, 100, 540, 120, 160 },
        { 300, 400, -100, 500, 120, 160 },
    };
    // Sidebar and inspector together may take the width less 260. At 1200 that is 940, so a
    // sidebar dragged to 584 pushes the inspector to 356; at 500 both stay at their floors
    // although they no longer fit.
    for (const auto& c : widths)
    {
        const auto w = sidebarWidthsAfterDrag (c.left, c.inspector, c.dx, 1.0f, c.width);
        EXPECT_EQ (w.left, c.newLeft) << c.dx << " at " << c.width;
        EXPECT_EQ (w.inspector, c.newInspector) << c.dx << " at " << c.width;
    }

    bool collections = false, folders = true;
    // True means collapsed, and the first argument is the section being toggled. Collapsing it
    // opens the other; opening it again leaves the other open.
    quillo::ui::EditorLayout::toggleSection (collections, folders);
    EXPECT_TRUE (collections);
    EXPECT_FALSE (folders) << "never both collapsed";
    quillo::ui::EditorLayout::toggleSection (collections, folders);
    EXPECT_FALSE (collections);
    EXPECT_FALSE (folders);
}
