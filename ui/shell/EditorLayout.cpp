/*
 * Pure arithmetic that divides the window's logical width among sidebar, inspector and drawer, and
 * the sidebar's height among its sections. The column widths and the sidebar drag share
 * drawerReserve, so both leave the drawer the same room. Nothing is stored; callers pass the
 * wanted sizes and receive the fitted ones.
 */
#include "ui/shell/EditorLayout.h"

#include "ui/inspector/InspectorLayout.h"
#include "ui/midistack/GridGeometry.h"
#include "ui/shell/UiScale.h"

namespace quillo::ui::EditorLayout
{
int drawerReserve (int W)
{
    constexpr int least = 260, roomy = GridGeometry::roomyWidth();
    // Grows in a straight line from 260 at the minimum window width to the roomy width at the
    // comfortable one; the clamp holds it outside that span.
    const int grown = least + (W - Ui::kMinLogicalW) * (roomy - least) / (Ui::kComfortableLogicalW - Ui::kMinLogicalW);
    return juce::jlimit (least, roomy, grown);
}

namespace
{
// Takes overflow from the two columns in proportion to their widths above the floors.
void shrinkInProportion (int& left, int& mid, int overflow, int leastLeft, int leastMid)
{
    if (overflow <= 0)
        return;
    const int spareL = juce::jmax (0, left - leastLeft);
    const int spareM = juce::jmax (leastMid, mid) - leastMid;
    if (spareL + spareM <= 0)
        return;
    // With widths 300 and 400, floors 120 and 160 and an overflow of 70, the spares are 180 and
    // 240, so 30 and 40 are cut. The second column takes the remainder, so rounding loses no
    // pixel.
    const int cutL = juce::jmin (spareL, Ui::roundHalfAway ((double) spareL * overflow / (spareL + spareM)));
    const int cutM = juce::jmin (spareM, overflow - cutL);
    left -= cutL;
    mid -= cutM;
}
} // namespace

Columns columns (int W, int sidebarWidth, bool sidebarCollapsed, int middleWidth, bool drawerCollapsed)
{
    Columns c;
    int left = sidebarCollapsed ? 30 : sidebarWidth;
    int mid = middleWidth;
    const int leastLeft = sidebarCollapsed ? 30 : 120;
    // The first pass secures the drawer's bare 260 and may push the columns to their hard floors.
    shrinkInProportion (left, mid, (left + mid) - (juce::jmax (W, 260) - 260), leastLeft, 160);
    // The rest of the drawer's reserve comes from the widths above the sidebar's default,
    // where its titles read whole, and above the inspector's width with its thumbnail.
    shrinkInProportion (left, mid, (left + mid) - juce::jmax (0, W - drawerReserve (W)), juce::jmax (leastLeft, juce::jmin (left, kDefaultSidebarWidth)),
                        juce::jmin (mid, InspectorLayout::kNarrowBelowWidth));
    // Recorded before a collapsed drawer widens the middle, so the fitted inspector width stays
    // known.
    c.effectiveMid = mid;
    c.effectiveLeft = sidebarCollapsed ? -1 : left;
    if (drawerCollapsed)
        mid = juce::jmax (178, W - left) - 18;
    c.left = left;
    c.mid = mid;
    c.right = juce::jmax (0, W - left - mid);
    return c;
}

SidebarSections openSections (int avail, int splitPermille)
{
    SidebarSections s;
    s.flex = juce::jmax (86, avail) - 86;
    // The split is the collections' share: avail 586 at 400 gives flex 500, collections 200 + 24,
    // and folders 300, of which the tree gets 276.
    const int collShare = s.flex * splitPermille / 1000;
    s.foldersBody = s.flex - collShare;
    s.countStrip = juce::jmin (24, s.foldersBody);
    s.tree = s.foldersBody - s.countStrip;
    s.collectionsList = collShare + 24;
    return s;
}

bool centreStripCompact (int mid)
{
    return mid < 330;
}

bool centreStripShown (int mid, int stripWidth)
{
    return (mid - 16) - stripWidth > 85;
}
int splitPermilleAfterDrag (int startPermille, int dyWindow, float scale, int logicalHeight)
{
    const int d = Ui::roundHalfAway (dyWindow / (double) scale);
    // Never below 1, so the division holds at any height. Dragging down lowers the share: 50
    // pixels over a D of 500 turn 400 into 300.
    const int D = juce::jmax (logicalHeight, 127) - 126;
    return juce::jlimit (100, 900, startPermille - d * 1000 / D);
}

SidebarWidths sidebarWidthsAfterDrag (int startLeft, int startInspector, int dxWindow, float scale, int W)
{
    SidebarWidths out;
    const int wanted = startLeft + Ui::roundHalfAway (dxWindow / (double) scale);
    const int rest = 160 + drawerReserve (W);
    // The cap leaves the inspector 160 plus the drawer's reserve, and never falls under 120.
    out.left = wanted < 120 ? 120 : juce::jmin (wanted, juce::jmax (W, 120 + rest) - rest);
    const int E = W - out.left - drawerReserve (W);
    out.inspector = E >= 160 ? juce::jmin (startInspector, E) : 160;
    return out;
}

void toggleSection (bool& toggled, bool& other)
{
    toggled = ! toggled;
    // Switching one on switches the other off; switching one off leaves the other alone.
    if (toggled && other)
        other = false;
}
} // namespace quillo::ui::EditorLayout
