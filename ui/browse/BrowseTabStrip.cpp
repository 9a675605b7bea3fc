/*
 * Lays out, paints and handles the mouse for a row of tabs followed by a new-tab button. The strip
 * owns no tab data: count, titles, badges and the active index are asked for through callbacks,
 * and clicks and drags are reported through others. Painting and hit testing both take their
 * rectangles from tabLayout, so what is drawn and what can be clicked agree. A press stores
 * pressedIndex, a drag sets dropIndex, and the release turns the two into a reorder or a selection
 * and clears them.
 */
#include "ui/browse/BrowseTabStrip.h"

#include "ui/toolkit/QuilloFonts.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace quillo::ui
{
namespace
{
juce::Font tabFont (bool bold = true)
{
    return uiFont (11.0f, bold ? juce::Font::bold : juce::Font::plain);
}

int widthOf (const juce::String& text, const juce::Font& font)
{
    // Rounded up, so a box of this width is not a fraction of a pixel too narrow for its text.
    return (int) std::ceil (font.getStringWidthFloat (text));
}

juce::String unitText (double v, const char* unit)
{
    auto text = juce::String (v, v < 10.0 ? 2 : 1);
    // There is always a decimal point at this stage, and it stops the loop: "10.0" becomes "10."
    // and then "10", not "1". The local separator goes in last because the trimming looks for '.'.
    while (text.endsWithChar ('0'))
        text = text.dropLastCharacters (1);
    if (text.endsWithChar ('.'))
        text = text.dropLastCharacters (1);
    return withUiDecimalSeparator (text) + " " + unit;
}

// A shape with rounded top corners and square bottom ones.
juce::Path topRounded (float x, float y, float w, float h)
{
    juce::Path p;
    p.addRoundedRectangle (x, y, w, h, 4.0f, 4.0f, true, true, false, false);
    return p;
}
} // namespace

juce::String formatBrowseTabCountBadge (std::int64_t count, bool provisional)
{
    // A negative count shows as 0. Examples: 950 gives "950", 1500 gives "1.5 K", 12340 gives
    // "12.3 K" and 1234567 gives "1.23 M", before any local separator.
    const auto c = juce::jmax<std::int64_t> (count, 0);
    juce::String text;
    if (c >= 1000000)
        text = unitText ((double) c / 1000000.0, "M");
    else if (c >= 1000)
        text = unitText ((double) c / 1000.0, "K");
    else
        text = juce::String (c);
    return provisional ? text + "+" : text;
}

BrowseTabStrip::BrowseTabStrip() = default;
BrowseTabStrip::~BrowseTabStrip() = default;

int BrowseTabStrip::tabCount() const
{
    return getTabCount ? juce::jmax (0, getTabCount()) : 0;
}

int BrowseTabStrip::activeIndex() const
{
    return getActiveIndex ? getActiveIndex() : -1;
}

int BrowseTabStrip::paintedActiveIndex() const
{
    // Clamped to an existing tab, so an out-of-range index still paints one tab as active; without
    // a callback that is the first.
    return getActiveIndex ? juce::jlimit (0, juce::jmax (0, (int) tabLayout().size() - 1), activeIndex()) : 0;
}

juce::Rectangle<int> BrowseTabStrip::tabArea() const
{
    const int W = getWidth();
    // Leaves 26 pixels for the new-tab button and 2 at either side: a strip 400 wide gives 370 for
    // tabs, from x 2 to 372.
    return { 2, 0, juce::jmax (0, W - juce::jmin (W, 26) - 4), getHeight() };
}

// Returns one rectangle per tab, in tab order, from a cache that is rebuilt when the key differs.
// Callers hold the reference while calling helpers that come back here, so the callbacks must give
// steady answers during one operation; a rebuild overwrites the vector in place.
const std::vector<juce::Rectangle<int>>& BrowseTabStrip::tabLayout() const
{
    const int n = tabCount();
    LayoutKey key;
    key.area = tabArea();
    key.active = activeIndex();
    for (int i = 0; i < n; ++i)
    {
        key.titles.add (getTitle ? getTitle (i) : juce::String());
        key.badges.add (getBadge ? getBadge (i) : juce::String());
    }
    if (key == cachedKey && (int) cachedLayout.size() == n)
        return cachedLayout;

    // All titles are measured in bold, the active tab's font, so switching tabs does not change
    // the measured text width.
    const auto font = tabFont();
    const int avail = key.area.getWidth();
    const int closeRoom = n >= 2 ? 17 : 0;
    std::vector<int> widths;
    int sum = 0;
    for (int i = 0; i < n; ++i)
    {
        // These allowances mirror tabFace: 20 is the 6 pixel gap plus 14 of pill padding, and 17
        // is the close box plus its 3 pixel gap. A title of 50 and a badge of 15 make 102, so the
        // tab is 122 wide.
        const int badgeRoom = key.badges[i].isNotEmpty() ? widthOf (key.badges[i], font) + 20 : 0;
        const int natural = widthOf (key.titles[i], font) + badgeRoom + closeRoom;
        const int w = natural < 44 ? 64 : juce::jmin (natural + 20, i == key.active ? 230 : 170);
        widths.push_back (w);
        sum += w;
    }
    // Too wide together: the tabs share the row equally, but a tab that needs less than
    // its share keeps its own width and leaves the rest to the wider ones.
    if (n > 0 && sum + 2 * (n - 1) > avail)
    {
        std::vector<int> order ((size_t) n);
        std::iota (order.begin(), order.end(), 0);
        // Narrow tabs go first so that what they leave over reaches the wider ones. With 370
        // available and widths 80, 170 and 230, room is 366: 80 fits its share of 122, then the
        // other two get 143 each.
        std::stable_sort (order.begin(), order.end(), [&widths] (int a, int b) { return widths[(size_t) a] < widths[(size_t) b]; });
        int room = avail - 2 * (n - 1), left = n;
        for (const int i : order)
        {
            const int share = juce::jmax (64, room / left);
            auto& w = widths[(size_t) i];
            w = juce::jmin (w, share);
            room -= w;
            --left;
        }
    }

    cachedLayout.clear();
    const int H = getHeight();
    int x = 2;
    for (int i = 0; i < n; ++i)
    {
        // The 64 pixel floor can push tabs past the area, so the right edge is cut there. Seven
        // tabs of 64 in 370 leave the sixth 40 wide, and the seventh gets an empty rectangle,
        // which keeps indices in step with the tabs.
        const int w = juce::jmin (x + widths[(size_t) i], avail + 2) - x;
        cachedLayout.push_back (w < 0 || H < 3 ? juce::Rectangle<int>() : juce::Rectangle<int> (x, 3, w, H - 3));
        x += widths[(size_t) i] + 2;
    }
    cachedKey = key;
    return cachedLayout;
}

BrowseTabStrip::TabFace BrowseTabStrip::tabFace (int index) const
{
    const auto& tabs = tabLayout();
    if (! juce::isPositiveAndBelow (index, (int) tabs.size()) || tabs[(size_t) index].isEmpty())
        return {};
    const auto r = tabs[(size_t) index];
    const auto close = getCloseBounds (index);
    const int textX = r.getX() + 10;
    // Without a close box the text has 10 pixels of padding on both sides; otherwise it ends 3
    // pixels before the box.
    const int textW = close.isEmpty() ? juce::jmax (0, r.getWidth() - 20) : juce::jmax (0, close.getX() - 3 - textX);
    TabFace face;
    face.title = { textX, r.getY(), textW, r.getHeight() };
    const auto badge = getBadge ? getBadge (index) : juce::String();
    if (badge.isEmpty())
        return face;
    const auto title = getTitle ? getTitle (index) : juce::String();
    const int b = widthOf (badge, tabFont()), t = widthOf (title, tabFont (index == paintedActiveIndex()));
    // The title comes first: a tab too narrow for both shows its title without the count.
    if (t + 6 + b + 14 > textW)
        return face;
    const int pillX = juce::jmax (textX, juce::jmin (textX + t + 6, textX + textW - b - 14));
    face.badge = { pillX, r.getY() + (r.getHeight() - 14) / 2, b + 14, 14 };
    // The title shrinks to end 6 pixels before the pill, so the two cannot overlap.
    face.title.setWidth (juce::jmax (0, pillX - 6 - textX));
    return face;
}

juce::Rectangle<int> BrowseTabStrip::getCloseBounds (int index) const
{
    const auto& tabs = tabLayout();
    // A lone tab gets no close box, so the last one cannot be closed from here.
    if (tabs.size() < 2 || ! juce::isPositiveAndBelow (index, (int) tabs.size()))
        return {};
    const auto& tab = tabs[(size_t) index];
    const juce::Rectangle<int> column (tab.getRight() - 24, 0, 14, getHeight());
    // Clipping to the tab keeps the box inside a tab that was cut short, and leaves nothing to hit
    // for one with an empty rectangle.
    return column.getIntersection (tabArea()).getIntersection (tab);
}

juce::Rectangle<int> BrowseTabStrip::newTabBounds() const
{
    const int W = getWidth(), H = getHeight();
    if (W <= 0 || H <= 0)
        return {};
    const auto& tabs = tabLayout();
    int lastRight = 0;
    bool any = false;
    for (const auto& t : tabs)
        if (! t.isEmpty())
        {
            lastRight = t.getRight();
            any = true;
        }
    // Past the visible tabs, never off the strip.
    const int x = any ? juce::jmin (juce::jmax (W, 26) - 26, lastRight + 2) : juce::jmin (juce::jmax (W, 26) - 26, 2);
    return { juce::jmax (0, x), 0, 26, H };
}

void BrowseTabStrip::updateHover (juce::Point<int> p)
{
    int hover = -1;
    const auto& tabs = tabLayout();
    for (int i = 0; i < (int) tabs.size() && hover < 0; ++i)
        if (tabs[(size_t) i].contains (p))
            hover = i;
    const bool plus = newTabBounds().contains (p);
    // Repaints only when the hover state changes, not on each mouse move.
    if (hover == hoverIndex && plus == newTabHover)
        return;
    hoverIndex = hover;
    newTabHover = plus;
    repaint();
}

void BrowseTabStrip::mouseMove (const juce::MouseEvent& e)
{
    updateHover (e.getPosition());
}

void BrowseTabStrip::mouseEnter (const juce::MouseEvent& e)
{
    updateHover (e.getPosition());
}

void BrowseTabStrip::mouseExit (const juce::MouseEvent&)
{
    if (hoverIndex < 0 && ! newTabHover)
        return;
    hoverIndex = -1;
    newTabHover = false;
    repaint();
}

void BrowseTabStrip::mouseDown (const juce::MouseEvent& e)
{
    const auto p = e.getPosition();
    pressPoint = p;
    // The button and close boxes act on the press and return without setting pressedIndex, so the
    // release does not also select a tab. Close boxes lie inside the tabs and must be tested
    // before them.
    if (newTabBounds().contains (p))
    {
        if (onNewTab)
            onNewTab();
        return;
    }
    const auto& tabs = tabLayout();
    for (int i = 0; i < (int) tabs.size(); ++i)
        if (getCloseBounds (i).contains (p))
        {
            if (onCloseTab)
                onCloseTab (i);
            return;
        }
    for (int i = 0; i < (int) tabs.size(); ++i)
        if (tabs[(size_t) i].contains (p))
        {
            pressedIndex = i;
            return;
        }
}

void BrowseTabStrip::mouseDrag (const juce::MouseEvent& e)
{
    // Movement that rounds to less than 5 pixels does not start a drag, so a slightly shaky click
    // still selects.
    if (pressedIndex < 0 || juce::roundToInt (e.getPosition().getDistanceFrom (pressPoint)) < 5)
        return;
    const auto& tabs = tabLayout();
    int drop = (int) tabs.size();
    // The drop position is a gap from 0 to the tab count, before the first tab whose middle lies
    // right of the pointer. With middles at 52, 154 and 256, a pointer at 160 gives 2.
    for (int i = 0; i < (int) tabs.size(); ++i)
        if (tabs[(size_t) i].getX() + tabs[(size_t) i].getWidth() / 2 > e.x)
        {
            drop = i;
            break;
        }
    dropIndex = drop;
    repaint();
}

void BrowseTabStrip::mouseUp (const juce::MouseEvent&)
{
    if (pressedIndex < 0)
        return;
    // Taking the tab out shifts later gaps down by one. Tab 0 dropped at gap 2 ends at index 1 and
    // is a move; at gap 1 it stays at 0 and counts as a click. onReorder receives the gap, not the
    // final index.
    const int dest = pressedIndex < dropIndex ? dropIndex - 1 : dropIndex;
    if (dropIndex >= 0 && dest != pressedIndex && onReorder)
        onReorder (pressedIndex, dropIndex);
    else if (onSelectTab)
        onSelectTab (pressedIndex);
    // Members are still written after the callbacks, so a callback must not delete the strip.
    pressedIndex = -1;
    dropIndex = -1;
    repaint();
}

void BrowseTabStrip::paint (juce::Graphics& g)
{
    const int W = getWidth(), H = getHeight();
    g.fillAll (juce::Colour (0xff141414));
    if (W > 0)
    {
        g.setColour (juce::Colour (0xff3a3a3a));
        // Drawn before the tabs, so the active tab's fill covers it and the tab opens onto the
        // area below.
        g.fillRect (0, H - 1, W, 1);
    }

    const auto& tabs = tabLayout();
    const int n = (int) tabs.size();
    const int active = paintedActiveIndex();
    const auto badgeFont = tabFont();

    for (int i = 0; i < n; ++i)
    {
        const auto r = tabs[(size_t) i];
        if (r.isEmpty())
            continue;
        const float x = (float) r.getX(), y = (float) r.getY(), w = (float) r.getWidth(), h = (float) r.getHeight();
        const bool isActive = i == active;
        if (isActive)
        {
            g.setColour (juce::Colour (0xff1a1a1a));
            g.fillPath (topRounded (x, y, w, h));
            g.setColour (juce::Colour (0xff3a3a3a));
            // The outline reaches one pixel below the strip, which hides its bottom edge.
            g.strokePath (topRounded (x + 0.5f, y + 0.5f, w - 1.0f, h + 0.5f), juce::PathStrokeType (1.0f));
            g.setColour (juce::Colour (0xffff8c00));
            g.fillRect (x, y, w, 2.0f);
        }
        else if (i == hoverIndex)
        {
            g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0x0d));
            g.fillPath (topRounded (x, y, w, h));
        }
        if (! isActive && i > 0)
        {
            const int left = i - 1;
            // The divider sits in the gap to the left and is dropped next to the active tab and on
            // the right of a hovered one.
            if (left != active && left != hoverIndex && ! tabs[(size_t) left].isEmpty())
            {
                g.setColour (juce::Colour (0xff3a3a3a));
                g.fillRect (r.getX() - 1, r.getY() + 6, 1, r.getHeight() - 14);
            }
        }

        const auto close = getCloseBounds (i);
        const auto face = tabFace (i);
        const auto textColour = juce::Colour (isActive ? 0xffe8e8e8 : 0xff8a8a8a);
        const auto title = getTitle ? getTitle (i) : juce::String();
        const auto badge = getBadge ? getBadge (i) : juce::String();
        g.setFont (tabFont (isActive));
        g.setColour (textColour);
        g.drawText (title, face.title, juce::Justification::centredLeft, true);
        if (! face.badge.isEmpty())
        {
            const auto pill = face.badge.toFloat();
            g.setColour (juce::Colour (0x29ff8c00));
            g.fillRoundedRectangle (pill, 4.0f);
            g.setColour (juce::Colour (0xa6ff8c00));
            g.drawRoundedRectangle (pill.reduced (0.5f), 4.0f, 1.0f);
            g.setColour (juce::Colour (0xffff8c00));
            g.setFont (badgeFont);
            g.drawText (badge, pill, juce::Justification::centred, false);
        }
        if ((isActive || i == hoverIndex) && ! close.isEmpty())
        {
            const auto c = close.toFloat().getCentre();
            g.setColour (textColour);
            g.drawLine (c.x - 3, c.y - 3, c.x + 3, c.y + 3, 1.2f);
            g.drawLine (c.x - 3, c.y + 3, c.x + 3, c.y - 3, 1.2f);
        }
    }

    // The tab count may have changed since the press, hence the check against n before indexing.
    if (pressedIndex >= 0 && dropIndex >= 0 && pressedIndex < n)
    {
        g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0x59));
        g.fillRect (tabs[(size_t) pressedIndex]);
        const int avail = tabArea().getWidth();
        // The last gap has no tab after it, so the marker goes to the right edge of the last tab.
        int lineX = dropIndex < n ? tabs[(size_t) dropIndex].getX() : (n > 0 ? tabs[(size_t) n - 1].getRight() : 2);
        lineX = juce::jlimit (2, avail + 2, lineX);
        g.setColour (juce::Colour (0xffff8c00));
        g.fillRect (lineX - 1, 0, 2, H);
    }

    const auto plus = newTabBounds();
    if (! plus.isEmpty())
    {
        const auto c = plus.toFloat().getCentre();
        g.setColour (juce::Colour (newTabHover ? 0xffe8e8e8 : 0xff8a8a8a));
        g.drawLine (c.x - 4, c.y, c.x + 4, c.y, 1.4f);
        g.drawLine (c.x, c.y - 4, c.x, c.y + 4, 1.4f);
    }
}
} // namespace quillo::ui
