/*
 * Turns the window size and the user's panel settings into column widths and section heights.
 * columns first shares out a shortage between sidebar and list, then asks drawerReserve how much
 * more the list should give. The drag functions start from the values at the press, so a pointer
 * that returns brings the old size back.
 */
#include "ui/shell/frame/EditorLayout.h"

#include "ui/inspector/InspectorLayout.h"
#include "ui/midistack/GridGeometry.h"
#include "ui/shell/frame/UiScale.h"

namespace quillo::ui::EditorLayout
{
// Linear between widths 720 and 880, clamped outside them: at 800 it lies halfway between 260 and
// the roomy width.
int drawerReserve (int W)
{
    constexpr int least = 260, roomy = GridGeometry::roomyWidth();
    const int grown = least + (W - Ui::kMinLogicalW) * (roomy - least) / (Ui::kComfortableLogicalW - Ui::kMinLogicalW);
    return juce::jlimit (least, roomy, grown);
}

Columns columns (int W, int sidebarWidth, bool sidebarCollapsed, int middleWidth, bool drawerCollapsed)
{
    Columns c;
    int left = sidebarCollapsed ? 30 : sidebarWidth;
    int mid = middleWidth;
    const int overflow = (left + mid) - (juce::jmax (W, 260) - 260);
    if (overflow > 0)
    {
        const int spareL = juce::jmax (0, left - (sidebarCollapsed ? 30 : 120));
        const int spareM = juce::jmax (160, mid) - 160;
        if (spareL + spareM > 0)
        {
            // W = 720 with 184 and 400 overflows by 124; the spares are 64 and 240, so cutL is 26
            // and cutM the other 98, leaving 158, 302 and 260.
            const int cutL = juce::jmin (spareL, Ui::roundHalfAway ((double) spareL * overflow / (spareL + spareM)));
            const int cutM = juce::jmin (spareM, overflow - cutL);
            left -= cutL;
            mid -= cutM;
        }
    }
    // Beyond those 260 the list gives the drawer the rest of its reserve, as far as the
    // inspector keeps its thumbnail; the sidebar keeps the width the user gave it.
    mid -= juce::jlimit (0, juce::jmax (0, mid - InspectorLayout::kNarrowBelowWidth), left + mid - (W - drawerReserve (W)));
    c.effectiveMid = mid;
    c.effectiveLeft = sidebarCollapsed ? -1 : left;
    if (drawerCollapsed)
        mid = juce::jmax (178, W - left) - 18;
    c.left = left;
    c.mid = mid;
    c.right = juce::jmax (0, W - left - mid);
    return c;
}

// With avail 586 and a split of 400, flex is 500: the collections list gets 200 + 24, the folders
// 300, of which 24 are the count strip.
SidebarSections openSections (int avail, int splitPermille)
{
    SidebarSections s;
    s.flex = juce::jmax (86, avail) - 86;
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
    // At least 1, so the division below holds at any height.
    const int D = juce::jmax (logicalHeight, 127) - 126;
    return juce::jlimit (100, 900, startPermille - d * 1000 / D);
}

SidebarWidths sidebarWidthsAfterDrag (int startLeft, int startInspector, int dxWindow, float scale, int W)
{
    SidebarWidths out;
    const int wanted = startLeft + Ui::roundHalfAway (dxWindow / (double) scale);
    out.left = wanted < 120 ? 120 : juce::jmin (wanted, juce::jmax (W, 540) - 420);
    // W = 720, left dragged to 284: 176 remain, so an inspector of 400 shrinks to 176.
    const int E = W - out.left - 260;
    out.inspector = E >= 160 ? juce::jmin (startInspector, E) : 160;
    return out;
}

void toggleSection (bool& toggled, bool& other)
{
    toggled = ! toggled;
    if (toggled && other)
        other = false;
}
} // namespace quillo::ui::EditorLayout
