/*
 * Pins the layout arithmetic to worked numbers, with plain widths and heights in and sizes out and
 * no window involved. The three columns fill the given width: 158 + 302 + 260 = 720.
 */
#include "ui/editor/EditorLayout.h"

#include <gtest/gtest.h>

namespace EditorLayout = quillo::ui::EditorLayout;

TEST (EditorLayout, ColumnsShrinkInProportion)
{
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
    // -1 marks a collapsed sidebar.
    EXPECT_EQ (collapsedSidebar.effectiveLeft, -1);
    EXPECT_EQ (collapsedSidebar.mid, 400);
}

TEST (EditorLayout, CollapsedDrawerKeepsAStrip)
{
    const auto c = EditorLayout::columns (1200, 184, false, 400, true);
    // 184 + 998 + 18 = 1200: the middle takes the freed space, while effectiveMid keeps the 400
    // asked for.
    EXPECT_EQ (c.mid, 998);
    EXPECT_EQ (c.right, 18);
    EXPECT_EQ (c.effectiveMid, 400);
}

TEST (EditorLayout, SidebarSectionsShareTheFlexibleHeight)
{
    const auto s = EditorLayout::openSections (486, 400);
    // 184 + 216 share the 400, and foldersBody is the tree plus its strip, 216 + 24.
    EXPECT_EQ (s.flex, 400);
    EXPECT_EQ (s.collectionsList, 184);
    EXPECT_EQ (s.foldersBody, 240);
    EXPECT_EQ (s.tree, 216);
    EXPECT_EQ (s.countStrip, 24);

    const auto tiny = EditorLayout::openSections (40, 400);
    // Too little height gives 0, not a negative size.
    EXPECT_EQ (tiny.flex, 0);
    EXPECT_EQ (tiny.tree, 0);
}

TEST (EditorLayout, CentreTabStrip)
{
    EXPECT_TRUE (EditorLayout::centreStripCompact (329));
    EXPECT_FALSE (EditorLayout::centreStripCompact (330));
    EXPECT_FALSE (EditorLayout::centreStripShown (300, 199)); // (300 - 16) - 199 = 85
    // One pixel less leaves 86, which is enough.
    EXPECT_TRUE (EditorLayout::centreStripShown (300, 198));
}
