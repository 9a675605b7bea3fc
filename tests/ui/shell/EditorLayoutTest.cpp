/*
 * Pins the arithmetic that divides the editor window: its three columns, the sidebar's two
 * sections, the centre tab strip, and the drags that move the borders. The functions take and
 * return plain numbers, so no window is needed. The drawer on the right has a reserve that the
 * sidebar and the middle column make room for, but neither shrinks below its own minimum.
 */
#include "ui/shell/EditorLayout.h"

#include <gtest/gtest.h>

namespace EditorLayout = quillo::ui::EditorLayout;

TEST (EditorLayout, ColumnsShrinkInProportion)
{
    // The drawer's 260 leaves 460 for two columns that want 584. They keep their minimums of 120
    // and 160, and the other 180 is split by what each wants above that, 64 to 240, giving 158 and
    // 302.
    const auto c = EditorLayout::columns (720, 184, false, 400, false);
    EXPECT_EQ (c.left, 158);
    EXPECT_EQ (c.mid, 302);
    EXPECT_EQ (c.right, 260);
    EXPECT_EQ (c.effectiveLeft, 158);

    const auto wide = EditorLayout::columns (1200, 184, false, 400, false);
    EXPECT_EQ (wide.left, 184);
    EXPECT_EQ (wide.mid, 400);
    EXPECT_EQ (wide.right, 616);

    const auto collapsedSidebar = EditorLayout::columns (720, 184, true, 400, false);
    EXPECT_EQ (collapsedSidebar.left, 30);
    // A collapsed sidebar is a strip of 30 and reports -1 in place of a width.
    EXPECT_EQ (collapsedSidebar.effectiveLeft, -1);
    EXPECT_EQ (collapsedSidebar.mid, 400);
}

TEST (EditorLayout, TheDrawerKeepsAGridOfRoomyCellsFromTheComfortableWidth)
{
    // 260 in the smallest window, growing with the width to a grid whose cells show all their controls.
    const struct
    {
        // Between 720 and 880 the reserve rises evenly, by 164 over 160 pixels: at 800 half of
        // that, 82, gives 342.
        int width, reserve;
    } reserves[] = { { 500, 260 }, { 720, 260 }, { 800, 342 }, { 880, 424 }, { 1400, 424 } };
    for (const auto& r : reserves)
        EXPECT_EQ (EditorLayout::drawerReserve (r.width), r.reserve) << r.width;

    // The sidebar at its default keeps it; the middle column gives the drawer what it
    // has above the inspector's width with a thumbnail.
    const auto c = EditorLayout::columns (880, 184, false, 400, false);
    EXPECT_EQ (c.left, 184);
    EXPECT_EQ (c.mid, 330);
    EXPECT_EQ (c.right, 366);
    // A wider sidebar first gives in proportion (to 266 and 354), then what lies above its default.
    const auto wideSidebar = EditorLayout::columns (880, 300, false, 400, false);
    EXPECT_EQ (wideSidebar.left, 184);
    EXPECT_EQ (wideSidebar.mid, 330);
    EXPECT_EQ (wideSidebar.right, 366);
    // With room, the drawer gets a grid of roomy cells.
    EXPECT_EQ (EditorLayout::columns (1000, 184, false, 400, false).right, 424);
    // 1000 - 584 leaves the drawer 416, so the middle column gives up 8 to reach 424.
    EXPECT_EQ (EditorLayout::columns (1000, 184, false, 400, false).mid, 392);
    const auto wide = EditorLayout::columns (1180, 184, false, 400, false);
    EXPECT_EQ (wide.right, 596) << "a window with room keeps the stored widths";
}

TEST (EditorLayout, CollapsedDrawerKeepsAStrip)
{
    const auto c = EditorLayout::columns (1200, 184, false, 400, true);
    // 1200 - 184 - 18 = 998: the middle column takes the freed width, while effectiveMid still
    // reports the stored 400.
    EXPECT_EQ (c.mid, 998);
    EXPECT_EQ (c.right, 18);
    EXPECT_EQ (c.effectiveMid, 400);
}

TEST (EditorLayout, SidebarSectionsShareTheFlexibleHeight)
{
    const auto s = EditorLayout::openSections (486, 400);
    // 86 of the height is fixed. The list and the tree share the other 400 as 184 + 216, and the
    // folders body is the tree plus the count strip. At a height of 40 flex stops at 0 instead of
    // going negative.
    EXPECT_EQ (s.flex, 400);
    EXPECT_EQ (s.collectionsList, 184);
    EXPECT_EQ (s.foldersBody, 240);
    EXPECT_EQ (s.tree, 216);
    EXPECT_EQ (s.countStrip, 24);

    const auto tiny = EditorLayout::openSections (40, 400);
    EXPECT_EQ (tiny.flex, 0);
    EXPECT_EQ (tiny.tree, 0);
}

TEST (EditorLayout, CentreTabStrip)
{
    EXPECT_TRUE (EditorLayout::centreStripCompact (329));
    EXPECT_FALSE (EditorLayout::centreStripCompact (330));
    EXPECT_FALSE (EditorLayout::centreStripShown (300, 199)); // (300 - 16) - 199 = 85
    // (300 - 16) - 198 = 86, the least room in which the strip is shown.
    EXPECT_TRUE (EditorLayout::centreStripShown (300, 198));
}

TEST (EditorLayout, SidebarDragsKeepTheirRanges)
{
    using quillo::ui::EditorLayout::splitPermilleAfterDrag;
    // Dragging down lowers the permille, within 100 to 900. The scale divides the drag: 49 pixels
    // take off 99 at scale 1 and 50 at scale 2. At heights of 127 and 100 a single pixel reaches a
    // limit.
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
    for (const auto& c : splits)
        EXPECT_EQ (splitPermilleAfterDrag (c.start, c.dy, c.scale, c.height), c.permille) << c.dy << " at " << c.height;

    using quillo::ui::EditorLayout::sidebarWidthsAfterDrag;
    // At 1200 the drawer keeps 424, so the two widths may fill 776: a drag of 300 gives 484 and
    // pushes the inspector to 292. At 500 the minimums of 120 and 160 win, although they leave the
    // drawer 220 of its 260.
    const struct
    {
        int left, inspector, dx, width, newLeft, newInspector;
    } widths[] = {
        { 184, 400, 0, 1200, 184, 400 },  { 184, 400, -500, 1200, 120, 400 }, { 184, 400, 2000, 1200, 616, 160 },
        { 184, 400, 300, 1200, 484, 292 }, { 184, 400, 400, 1200, 584, 192 }, { 300, 400, 100, 540, 120, 160 },
        { 300, 400, -100, 500, 120, 160 }, { 184, 400, 150, 720, 300, 160 }, { 184, 400, 50, 720, 234, 226 },
    };
    for (const auto& c : widths)
    {
        const auto w = sidebarWidthsAfterDrag (c.left, c.inspector, c.dx, 1.0f, c.width);
        EXPECT_EQ (w.left, c.newLeft) << c.dx << " at " << c.width;
        EXPECT_EQ (w.inspector, c.newInspector) << c.dx << " at " << c.width;
    }

    bool collections = false, folders = true;
    // The flags mean collapsed. Collapsing one section opens the other, and opening it again
    // leaves the other open.
    quillo::ui::EditorLayout::toggleSection (collections, folders);
    EXPECT_TRUE (collections);
    EXPECT_FALSE (folders) << "never both collapsed";
    quillo::ui::EditorLayout::toggleSection (collections, folders);
    EXPECT_FALSE (collections);
    EXPECT_FALSE (folders);
}
