#pragma once

#include <juce_graphics/juce_graphics.h>

// The arithmetic of the window's one layout pass, kept apart from the components so
// each rule can be checked on its own. Logical pixels; pure functions, any thread.
namespace quillo::ui::EditorLayout
{
struct Columns
{
    int left = 0;
    int mid = 0;
    int right = 0;
    int effectiveMid = 0;   // the middle width after the shrink rule (before a collapsed drawer)
    int effectiveLeft = -1; // the sidebar width after the shrink rule; -1 while it is collapsed
};

// The width the tool drawer asks of the middle column: 260 in the smallest window,
// growing with the width to a grid whose cells are not compact at the comfortable width.
int drawerReserve (int W);

// Left sidebar (30 when collapsed), middle column and the tool drawer for a content
// width W: both shrink in proportion to their spare widths when they do not leave
// 260 for the drawer; then the middle column, down to the width at which the
// inspector keeps its thumbnail, gives the drawer the rest of its reserve. A
// collapsed drawer keeps an 18-pixel strip.
Columns columns (int W, int sidebarWidth, bool sidebarCollapsed, int middleWidth, bool drawerCollapsed);

struct SidebarSections
{
    int flex = 0;
    int collectionsList = 0; // height of the collections list
    int foldersBody = 0;     // tree plus the count strip
    int tree = 0;
    int countStrip = 0;
};

// Both sections open: the flexible height is shared by the split (per mille).
SidebarSections openSections (int avail, int splitPermille);

// The split bar dragged by dy window pixels from the share at the press: dragging
// down shrinks the Collections section; 100 .. 900 whatever the pointer does.
int splitPermilleAfterDrag (int startPermille, int dyWindow, float scale, int logicalHeight);

struct SidebarWidths
{
    int left = 0;
    int inspector = 0;
};
// The sidebar's width bar dragged by dx window pixels: at least 120, leaving 420 to
// the rest; the inspector gives way while the sidebar grows, never below 160.
SidebarWidths sidebarWidthsAfterDrag (int startLeft, int startInspector, int dxWindow, float scale, int logicalWidth);

// The panels' widths, split and collapsed states as the user left them (read from the
// settings when the window opens), their widths in the last layout, and the values at
// the press of a width or split drag.
struct PanelSizes
{
    int leftPanelWidth = 184, inspectorWidth = 400, collectionsSplitPermille = 400;
    bool leftCollapsed = false, collectionsCollapsed = false, foldersCollapsed = false;
    int leftPanelLaidOutWidth = 0, inspectorLaidOutWidth = 0;
    int dragStartValue = 0, dragStartInspectorWidth = 0;
};

// Flips one section's collapsed state; the other opens, so both are never collapsed.
void toggleSection (bool& toggled, bool& other);

// The centre tab strip: compact below a 330-pixel column; shown only when the row's
// controls span keeps more than 85 pixels beside it.
bool centreStripCompact (int mid);
bool centreStripShown (int mid, int stripWidth);
} // namespace quillo::ui::EditorLayout
