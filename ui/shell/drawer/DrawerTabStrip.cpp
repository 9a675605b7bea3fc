/*
 * Draws the drawer's ten tool tabs and turns mouse input into selecting, reordering and opening.
 * The layout follows from the collapsed flag and the height, and slotBounds turns it into one
 * rectangle per slot for both painting and hit tests. Slots are positions and tools are ids;
 * order() maps one to the other. In two rows a press is kept in the gesture state and becomes a
 * click or a drag by the time of the mouse-up; the other layouts act on the press.
 */
#include "ui/shell/drawer/DrawerTabStrip.h"

#include "ui/toolkit/QuilloFonts.h"
#include "ui/toolkit/ToolText.h"

#include <cmath>
#include <limits>

namespace
{
using quillo::ui::ToolText;

constexpr float dimAlpha = 0.42f;

// These four ids have an enabled query and a status. Both tables below are indexed by tool - 3, so
// their order must follow this range.
bool isTransformTool (int tool)
{
    return tool >= 3 && tool <= 6;
}

// Multiplies the colour's own alpha instead of replacing it, so a tint that is already translucent
// keeps its proportion.
juce::Colour withAlphaFactor (juce::uint32 argb, float factor)
{
    const auto c = juce::Colour (argb);
    return c.withAlpha (c.getFloatAlpha() * factor);
}

// Takes 0 to 255, not 0 to 1: a factor of 0.42 times 255 gives 107.
juce::uint8 alphaOf (float value)
{
    return (juce::uint8) juce::jlimit (0, 255, juce::roundToInt (value));
}

// A tool's fill and stroke paths in a box of side S at the origin.
struct IconPaths
{
    juce::Path fill, stroke;
};

// Coordinates are fractions of the side, scaled by pt and dot. An unknown tool gives empty paths,
// which draw nothing.
IconPaths iconPaths (int tool, float S)
{
    IconPaths p;
    auto& f = p.fill;
    auto& s = p.stroke;
    const auto pt = [S] (float x, float y) { return juce::Point<float> (x * S, y * S); };
    const auto dot = [&] (juce::Path& path, float cx, float cy, float d) { path.addEllipse ((cx - d / 2) * S, (cy - d / 2) * S, d * S, d * S); };
    const auto line = [&] (float x0, float y0, float x1, float y1)
    {
        s.startNewSubPath (pt (x0, y0));
        s.lineTo (pt (x1, y1));
    };
    switch (tool)
    {
        case 0:
        {
            // Four squares and three gaps fill the side exactly: at 38 the gap is 3.04 and a
            // square 7.22, so 28.88 + 9.12 = 38.
            const float gap = 0.08f * S, side = (S - 3 * gap) / 4;
            for (int r = 0; r < 4; ++r)
                for (int c = 0; c < 4; ++c)
                    f.addRoundedRectangle (c * (side + gap), r * (side + gap), side, side, 1.5f);
            break;
        }
        case 1:
            // pt has already scaled these points and dot scales again, hence the division by S.
            for (const auto& c : { pt (1 / 3.f, 1 / 3.f), pt (2 / 3.f, 1 / 3.f), pt (0.5f, 0.5f), pt (1 / 3.f, 2 / 3.f), pt (2 / 3.f, 2 / 3.f) })
                dot (f, c.x / S, c.y / S, 0.132f);
            s.addRoundedRectangle (S / 6, S / 6, S * 2 / 3, S * 2 / 3, 0.14f * S);
            break;
        case 2:
            s.startNewSubPath (pt (0.5f, 11 / 12.f));
            s.lineTo (pt (0.5f, 0.57f));
            s.quadraticTo (pt (0.5f, 0.42f), pt (1 / 8.f, 1 / 8.f));
            line (0.625f, 0.375f, 7 / 8.f, 1 / 8.f);
            s.startNewSubPath (pt (1 / 3.f, 1 / 8.f));
            s.lineTo (pt (1 / 8.f, 1 / 8.f));
            s.lineTo (pt (1 / 8.f, 1 / 3.f));
            s.startNewSubPath (pt (2 / 3.f, 1 / 8.f));
            s.lineTo (pt (7 / 8.f, 1 / 8.f));
            s.lineTo (pt (7 / 8.f, 1 / 3.f));
            break;
        case 3:
            s.startNewSubPath (pt (1 / 8.f, 1 / 3.f));
            s.lineTo (pt (0.29f, 1 / 6.f));
            s.lineTo (pt (0.46f, 1 / 3.f));
            line (0.29f, 1 / 6.f, 0.29f, 2 / 3.f);
            s.startNewSubPath (pt (7 / 8.f, 2 / 3.f));
            s.lineTo (pt (0.71f, 5 / 6.f));
            s.lineTo (pt (0.54f, 2 / 3.f));
            line (0.71f, 5 / 6.f, 0.71f, 1 / 3.f);
            break;
        case 4:
            dot (s, 0.25f, 0.25f, 0.21f);
            dot (s, 0.75f, 0.75f, 0.21f);
            s.startNewSubPath (pt (0.25f, 0.35f));
            s.lineTo (pt (0.25f, 0.5f));
            s.quadraticTo (pt (0.25f, 0.75f), pt (0.5f, 0.75f));
            s.lineTo (pt (0.65f, 0.75f));
            break;
        case 5:
            dot (f, 0.42f, 0.375f, 0.125f);
            dot (f, 0.58f, 0.375f, 0.125f);
            s.addEllipse (0.19f * S, 0.26f * S, 0.62f * S, 0.23f * S);
            s.startNewSubPath (pt (0.19f, 0.375f));
            s.lineTo (pt (0.19f, 0.625f));
            s.cubicTo (pt (0.19f, 0.78f), pt (0.81f, 0.78f), pt (0.81f, 0.625f));
            s.lineTo (pt (0.81f, 0.375f));
            line (0.21f, 1 / 12.f, 0.42f, 0.375f);
            line (0.79f, 1 / 12.f, 0.58f, 0.375f);
            break;
        case 6:
        {
            // A symmetric cubic peaks at three quarters of its control offset.
            const float up = 0.5f - (0.5f - 1 / 12.f) / 0.75f, down = 0.5f + (11 / 12.f - 0.5f) / 0.75f;
            s.startNewSubPath (pt (1 / 12.f, 0.5f));
            // up is about -0.056, so the control points lie above the box while the curve itself
            // tops out at 1/12. down mirrors this at about 1.056 for a low point at 11/12.
            s.cubicTo (pt (0.22f, up), pt (0.36f, up), pt (0.5f, 0.5f));
            s.cubicTo (pt (0.64f, down), pt (0.78f, down), pt (11 / 12.f, 0.5f));
            break;
        }
        case 7:
            line (1 / 6.f, 5 / 6.f, 5 / 6.f, 5 / 6.f);
            line (0.29f, 5 / 6.f, 0.29f, 0.54f);
            line (0.5f, 5 / 6.f, 0.5f, 0.25f);
            line (0.71f, 5 / 6.f, 0.71f, 0.42f);
            break;
        case 8:
            dot (s, 0.5f, 0.18f, 0.14f);
            s.startNewSubPath (pt (0.5f, 0.25f));
            s.lineTo (pt (0.5f, 0.56f));
            s.quadraticTo (pt (0.5f, 0.74f), pt (0.675f, 0.74f));
            s.quadraticTo (pt (0.85f, 0.74f), pt (0.85f, 0.56f));
            s.lineTo (pt (0.85f, 0.46f));
            s.lineTo (pt (0.77f, 0.52f));
            break;
        case 9:
        {
            const float h = 0.15f * S, r = 0.058f * S;
            // Each pair holds a left and a right edge: 0.10 to 0.46 makes a bar 0.36 of the side
            // wide.
            for (const auto& bar : { std::pair (0.10f, 0.46f), std::pair (0.54f, 0.90f) })
                f.addRoundedRectangle (bar.first * S, 0.24f * S, (bar.second - bar.first) * S, h, r);
            for (const auto& bar : { std::pair (0.10f, 0.27f), std::pair (0.33f, 0.50f), std::pair (0.56f, 0.73f), std::pair (0.79f, 0.90f) })
                f.addRoundedRectangle (bar.first * S, 0.61f * S, (bar.second - bar.first) * S, h, r);
            break;
        }
        default:
            break;
    }
    return p;
}

void paintIcon (juce::Graphics& g, int tool, juce::Rectangle<float> box, juce::Colour colour)
{
    // The paths are scaled when built and only moved afterwards, so the stroke stays 1.4 thick at
    // every icon size.
    auto paths = iconPaths (tool, box.getWidth());
    const auto at = juce::AffineTransform::translation (box.getX(), box.getY());
    paths.fill.applyTransform (at);
    paths.stroke.applyTransform (at);
    g.setColour (colour);
    g.fillPath (paths.fill);
    g.strokePath (paths.stroke, juce::PathStrokeType (1.4f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

juce::Rectangle<float> iconBox (juce::Rectangle<int> area, int side)
{
    return juce::Rectangle<float> ((float) side, (float) side).withCentre (area.toFloat().getCentre());
}
} // namespace

namespace quillo::ui
{
DrawerTabStrip::DrawerTabStrip() = default;
DrawerTabStrip::~DrawerTabStrip() = default;

DrawerTabStrip::Layout DrawerTabStrip::layout() const
{
    if (collapsed)
        return Layout::rail;
    const int H = getHeight();
    // Heights of 1 to 69 give the single row. A height of 0, before the first layout, counts as
    // two rows.
    return H > 0 && H < 70 ? Layout::row : Layout::twoRows;
}

juce::Rectangle<int> DrawerTabStrip::tabBounds (int slot) const
{
    return slotBounds (slot, layout());
}

// The layout is a parameter so that drags and name measuring can ask for the two-row slots
// directly. An invalid slot, or a rail or row too small for ten cells, gives an empty rectangle.
juce::Rectangle<int> DrawerTabStrip::slotBounds (int i, Layout which) const
{
    const int W = getWidth(), H = getHeight();
    if (! juce::isPositiveAndBelow (i, 10))
        return {};

    if (which == Layout::rail)
    {
        // The top 22 pixels hold no tabs.
        const int top = juce::jmin (22, H);
        const int avail = H - top;
        if (avail < 10)
            return {};
        // A cell is at most 26 high. With a height of 300, 278 remain, capped to 260: cells of 26
        // with tabs of 22. With 222, 200 remain and cells are 20.
        const int c = juce::jmin (avail, 260) / 10;
        return { 2, top + i * c + 2, juce::jmax (0, W - 4), juce::jmax (4, c) - 4 };
    }

    // Leaves 8 at each side and 18 more at the right: a width of 400 gives 366.
    const int usable = juce::jmax (0, juce::jmax (0, W - 16) - 18);
    if (which == Layout::row)
    {
        const int lead = juce::jmin (usable, 18);
        if (usable - lead < 10)
            return {};
        const int w = (usable - lead) / 10;
        const int x0 = 8 + lead + i * w;
        // The last tab takes the rounding remainder. At width 400, 348 pixels make cells of 34;
        // the first nine tabs are 30 wide and the last 38.
        const int x1 = i == 9 ? 8 + usable : 8 + lead + (i + 1) * w;
        return { x0 + 2, 2, x1 - x0 - 4, juce::jmax (4, H) - 4 };
    }

    // The tool-header toggle sits at the strip's top left: the columns start right of it.
    const int lead = juce::jmin (usable, 18);
    const int cols = usable - lead;
    const int w = cols / 5;
    const int k = i < 5 ? i : i - 5;
    const int rowTop = i < 5 ? 0 : H / 2;
    // The lower row takes the odd pixel: a height of 75 splits into 37 and 38.
    const int rowH = i < 5 ? H / 2 : H - H / 2;
    // The fifth column runs to the end of the columns. At width 400, w is 69, so four tabs are 65
    // wide and the fifth is 348 - 276 - 4 = 68.
    const int width = juce::jmax (0, (k == 4 ? cols : (k + 1) * w) - k * w - 4);
    return { 10 + lead + k * w, rowTop + 4, width, juce::jmax (0, rowH - 8) };
}

// The strict hit test for hover, clicks and tooltips: a point in the gaps between tabs gives -1.
int DrawerTabStrip::posAtPoint (juce::Point<int> p) const
{
    for (int i = 0; i < 10; ++i)
    {
        const auto r = tabBounds (i);
        if (r.getWidth() != 0 && r.getHeight() != 0 && r.contains (p))
            return i;
    }
    return -1;
}

// The forgiving test for drops: a point outside every tab gets the slot with the nearest centre,
// so a drag released beyond the strip still has a target. On a tie the lower slot stays.
int DrawerTabStrip::posForPoint (juce::Point<float> p) const
{
    int nearest = 0;
    float best = std::numeric_limits<float>::max();
    for (int i = 0; i < 10; ++i)
    {
        const auto r = slotBounds (i, Layout::twoRows);
        if (! r.isEmpty() && r.toFloat().contains (p))
            return i;
        const auto d = r.toFloat().getCentre() - p;
        if (const float squared = d.x * d.x + d.y * d.y; squared < best)
        {
            best = squared;
            nearest = i;
        }
    }
    return nearest;
}

void DrawerTabStrip::setHovered (int slot)
{
    // Mouse moves within one tab end here, without a repaint.
    if (slot == gesture.hoveredSlot)
        return;
    gesture.hoveredSlot = slot;
    setMouseCursor (slot >= 0 ? juce::MouseCursor::PointingHandCursor : juce::MouseCursor::NormalCursor);
    repaint();
}

// Slots can move under a mouse that stands still, so the hover is worked out again from its
// present position.
void DrawerTabStrip::refreshHoverFromMouse()
{
    if (isMouseOver (true))
        setHovered (posAtPoint (getMouseXYRelative()));
    else
        setHovered (-1);
}

void DrawerTabStrip::setCollapsed (bool nowCollapsed)
{
    if (collapsed == nowCollapsed)
        return;
    collapsed = nowCollapsed;
    // After the flag is set, because the hit test depends on the layout it selects.
    refreshHoverFromMouse();
    repaint();
}

// Clamps every id to 0 to 9, so callers can use them as tool ids unchecked: -1 becomes 0 and 12
// becomes 9. Without a callback the default order holds.
std::array<int, 10> DrawerTabStrip::order() const
{
    auto ids = getOrder ? getOrder() : defaultDrawerTabOrder;
    for (auto& id : ids)
        id = juce::jlimit (0, 9, id);
    return ids;
}

// Null means there is nothing to ask, either because the tool has no on/off state or because its
// callback is unset; callers then treat the tool as not switched off.
const std::function<bool()>* DrawerTabStrip::enabledQuery (int tool) const
{
    const std::function<bool()>* queries[] = { &keyShiftEnabled, &chordFitEnabled, &drumMapEnabled, &grooveEnabled };
    // The range test has to come first, as it guards the index into the table.
    if (! isTransformTool (tool) || ! *queries[tool - 3])
        return nullptr;
    return queries[tool - 3];
}

bool DrawerTabStrip::dimmed (int tool) const
{
    const auto* query = enabledQuery (tool);
    return query != nullptr && ! (*query)();
}

juce::String DrawerTabStrip::getStatusText (int tool) const
{
    if (! isTransformTool (tool))
        return {};
    // A tool that is off shows this without its status provider being asked.
    if (dimmed (tool))
        return TRANS ("Off");
    const std::function<juce::String()>* providers[] = { &keyShiftStatus, &chordFitStatus, &drumMapStatus, &grooveStatus };
    const auto& provider = *providers[tool - 3];
    const auto text = provider ? provider() : juce::String();
    return tool == 3 && text.isNotEmpty() ? "-> " + text : text;
}

juce::String DrawerTabStrip::getTooltip()
{
    return tooltipAt (getMouseXYRelative());
}

// The first line is the name, with the status after a dash in the two-row layout only; then come
// the category and, if there is one, the description.
juce::String DrawerTabStrip::tooltipAt (juce::Point<int> p) const
{
    const int slot = posAtPoint (p);
    if (slot < 0)
        return {};
    const int tool = order()[(size_t) slot];
    using quillo::ui::ToolText;
    auto text = ToolText::name (tool);
    if (layout() == Layout::twoRows)
        if (const auto status = getStatusText (tool); status.isNotEmpty())
            text << " - " << status;
    text << "\n" << ToolText::category (tool);
    if (const auto description = ToolText::description (tool); description.isNotEmpty())
        text << "\n" << description;
    return text;
}

// Names are shown on all tabs or on none.
bool DrawerTabStrip::namesFitTabs() const
{
    if (layout() != Layout::twoRows)
        return false;
    // Any tool can be moved to any slot, so every name must fit the narrowest one.
    int narrowest = std::numeric_limits<int>::max();
    for (int slot = 0; slot < 10; ++slot)
        narrowest = juce::jmin (narrowest, slotBounds (slot, Layout::twoRows).getWidth());
    // Measured bold, as the active tab draws its name.
    const auto font = quillo::ui::uiFont (13.0f, juce::Font::bold);
    // The 8 is the name area's inset of 4 on each side, so a tab 65 wide has room for 57. The text
    // width is rounded up so that a fraction over does not pass.
    for (int tool = 0; tool < 10; ++tool)
        if ((int) std::ceil (font.getStringWidthFloat (ToolText::name (tool))) > narrowest - 8)
            return false;
    return true;
}

// Paints from the back forward: background, name, icon, status. The dragged copy goes through here
// too, with a rectangle away from its slot.
void DrawerTabStrip::paintTab (juce::Graphics& g, juce::Rectangle<int> r, int tool, bool active,
                                                   const juce::String& status, bool hovered, bool dragSource, bool withName)
{
    // Hover shows the tab at full strength. Otherwise the factors multiply: a dimmed tool being
    // dragged is at 0.42 * 0.42, about 0.18.
    const float u = hovered ? 1.0f : (dimmed (tool) ? dimAlpha : 1.0f) * (dragSource ? dimAlpha : 1.0f);
    const auto rf = r.toFloat();
    // The half-pixel inset keeps the one-pixel outline inside the tab and on whole pixels.
    const auto outline = juce::Rectangle<float> (rf.getX() + 0.5f, rf.getY() + 0.5f, juce::jmax (0.0f, rf.getWidth() - 1.0f),
                                                 juce::jmax (0.0f, rf.getHeight() - 1.0f));
    const juce::Colour orange (0xffff8c00);
    if (active)
    {
        g.setColour (orange.withAlpha (alphaOf (u * (hovered ? 56.0f : 36.0f))));
        g.fillRoundedRectangle (rf, 4.0f);
        g.setColour (orange.withAlpha (alphaOf (u * 140.0f)));
        g.drawRoundedRectangle (outline, 4.0f, 1.0f);
    }
    else
    {
        g.setColour (juce::Colour (ToolText::tabTint (tool)).withAlpha (alphaOf (u * (tool == 0 ? 13.0f : 23.0f))));
        g.fillRoundedRectangle (rf, 4.0f);
        if (hovered)
        {
            g.setColour (juce::Colour (0x14ff8c00));
            g.fillRoundedRectangle (rf, 4.0f);
            g.setColour (juce::Colour (0x4cff8c00));
            g.drawRoundedRectangle (outline, 4.0f, 1.0f);
        }
    }

    const auto textAlpha = alphaOf (u * 255.0f);
    // Without names the height is 0, and the icon gets that space.
    const int nameH = withName ? juce::jmax (0, juce::jmin (r.getHeight() - 10, 18)) : 0;
    const juce::Rectangle<int> nameArea (r.getX() + 4, r.getY() + 5, juce::jmax (0, r.getWidth() - 8), nameH);
    if (withName)
    {
        g.setFont (quillo::ui::uiFont (13.0f, active ? juce::Font::bold : juce::Font::plain));
        g.setColour (juce::Colour (active || hovered ? 0xffe8e8e8 : 0xff8a8a8a).withAlpha (textAlpha));
        g.drawText (ToolText::name (tool), nameArea, juce::Justification::centredTop, false);
    }

    // The status takes its 14 first and the icon gets the rest. In a named tab 60 high the name
    // ends at 23, leaving 37: 14 for the status and 23 for the icon.
    const int below = juce::jmax (0, r.getBottom() - nameArea.getBottom());
    const int statusH = juce::jmin (14, below);
    const int gap = below - statusH;
    const juce::Rectangle<int> gapArea (nameArea.getX(), nameArea.getBottom(), nameArea.getWidth(), gap);
    // Tabs narrower than 36, or with less than 5 pixels left over, go without an icon.
    if (r.getWidth() - 8 >= 28 && gap >= 5)
    {
        const int side = juce::jlimit (8, 38, juce::jmin (gap, r.getWidth() - 8));
        const auto colour = juce::Colour (active ? 0xffff8c00 : (hovered ? 0xffe8e8e8 : 0xff8a8a8a)).withAlpha (textAlpha);
        paintIcon (g, tool, iconBox (gapArea, side), colour);
    }

    const juce::Rectangle<int> statusArea (nameArea.getX(), gapArea.getBottom(), nameArea.getWidth(), statusH);
    const auto* query = enabledQuery (tool);
    // Bold orange marks a transform tool that is on; one that is off gets the small grey text.
    if (isTransformTool (tool) && (query == nullptr || (*query)()))
    {
        g.setFont (quillo::ui::uiFont (11.5f, juce::Font::bold));
        g.setColour (orange);
    }
    else
    {
        g.setFont (quillo::ui::uiFont (9.0f));
        g.setColour (juce::Colour (0xff8a8a8a).withAlpha (textAlpha));
    }
    g.drawText (status, statusArea, juce::Justification::centredBottom, true);
}

void DrawerTabStrip::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff242424));
    g.setColour (juce::Colour (0xff3a3a3a));
    g.drawRect (getLocalBounds(), 1);

    // Read once for the whole paint, so the tabs and the dragged copy agree on the order.
    const auto ids = order();
    const int active = juce::jlimit (0, 9, getActiveTool ? getActiveTool() : 0);
    const auto which = layout();

    // The rail and the single row draw icons only, with no names, statuses or drag marks.
    if (which != Layout::twoRows)
    {
        const int lo = 8, hi = which == Layout::rail ? 20 : 18;
        for (int slot = 0; slot < 10; ++slot)
        {
            const auto r = tabBounds (slot);
            if (r.isEmpty())
                continue;
            const int tool = ids[(size_t) slot];
            const bool hovered = slot == gesture.hoveredSlot;
            // Hovering lifts the dimming, as it does in the larger tabs.
            const float factor = dimmed (tool) && ! hovered ? dimAlpha : 1.0f;
            if (hovered)
            {
                g.setColour (juce::Colour (0x1fff8c00));
                g.fillRoundedRectangle (r.toFloat(), 3.0f);
            }
            const juce::uint32 colour = tool == active ? 0xffff8c00 : (hovered ? 0xffe8e8e8 : ToolText::iconColour (tool));
            const int side = juce::jlimit (lo, hi, juce::jmin (r.getWidth(), r.getHeight()));
            paintIcon (g, tool, iconBox (r, side), withAlphaFactor (colour, factor));
        }
        return;
    }

    const bool withNames = namesFitTabs();
    for (int slot = 0; slot < 10; ++slot)
    {
        const auto r = tabBounds (slot);
        if (r.isEmpty())
            continue;
        const int tool = ids[(size_t) slot];
        // During a drag no tab looks hovered, and the pressed one stays in its slot, faded.
        paintTab (g, r, tool, tool == active, getStatusText (tool), slot == gesture.hoveredSlot && ! gesture.dragging, gesture.dragging && slot == gesture.pressedSlot,
                  withNames);
    }

    // Drawn before the floating tab, which therefore lies on top of the target's outline.
    if (gesture.dragging && juce::isPositiveAndBelow (gesture.dropSlot, 10))
    {
        g.setColour (juce::Colour (0xbfff8c00));
        g.drawRoundedRectangle (tabBounds (gesture.dropSlot).toFloat().reduced (1.0f), 4.0f, 1.5f);
    }
    if (gesture.dragging && juce::isPositiveAndBelow (gesture.pressedSlot, 10))
    {
        const auto source = tabBounds (gesture.pressedSlot);
        // Keeps the grabbed spot under the pointer: picked up 10 pixels in, with the pointer at
        // 200, the tab starts at 190.
        const auto floating = source.withPosition ((gesture.dragPos - gesture.grabOffset).roundToInt());
        juce::DropShadow (juce::Colour (0x73000000), 10, { 0, 3 }).drawForRectangle (g, floating);
        // The layer fades the finished tab as a whole; fading each shape would let the overlapping
        // ones show through.
        g.beginTransparencyLayer (0.9f);
        const int tool = ids[(size_t) gesture.pressedSlot];
        paintTab (g, floating, tool, tool == active, getStatusText (tool), false, false, withNames);
        g.endTransparencyLayer();
    }
}

void DrawerTabStrip::resized()
{
    refreshHoverFromMouse();
}

void DrawerTabStrip::mouseMove (const juce::MouseEvent& e)
{
    setHovered (posAtPoint (e.getPosition()));
}

void DrawerTabStrip::mouseExit (const juce::MouseEvent&)
{
    setHovered (-1);
}

void DrawerTabStrip::mouseDown (const juce::MouseEvent& e)
{
    const int slot = posAtPoint (e.getPosition());
    switch (layout())
    {
        case Layout::rail:
            // The toggle below can open the strip before the button is released. With no pressed
            // slot that mouse-up returns instead of selecting again.
            gesture.pressedSlot = gesture.dropSlot = -1;
            if (slot < 0)
                return;
            if (onSelect)
                onSelect (order()[(size_t) slot]);
            if (onToggleCollapsed)
                onToggleCollapsed(); // the drawer opens on that tool
            return;
        case Layout::row:
            // The single row has no reordering, so the press can select at once.
            if (slot >= 0 && onSelect)
                onSelect (order()[(size_t) slot]);
            return;
        case Layout::twoRows:
            if (slot < 0)
                return;
            // Nothing is selected yet: the press may still turn into a drag, which only the
            // mouse-up settles.
            gesture.pressedSlot = gesture.dropSlot = slot;
            gesture.dragging = false;
            gesture.mouseDownPos = e.position;
            // Where in the tab it was grabbed, used to place the floating copy.
            gesture.grabOffset = e.position - tabBounds (slot).getPosition().toFloat();
            return;
    }
}

void DrawerTabStrip::mouseDrag (const juce::MouseEvent& e)
{
    if (layout() != Layout::twoRows || gesture.pressedSlot < 0)
        return;
    if (! gesture.dragging)
    {
        // Movement under 5 pixels still counts as a click. Once a drag has begun, coming back to
        // the start does not undo it.
        if (e.position.getDistanceFrom (gesture.mouseDownPos) < 5.0f)
            return;
        gesture.dragging = true;
        gesture.hoveredSlot = -1;
        setMouseCursor (juce::MouseCursor::DraggingHandCursor);
    }
    gesture.dragPos = e.position;
    // Nearest slot, so there is a drop target wherever the pointer goes.
    gesture.dropSlot = posForPoint (e.position);
    repaint();
}

void DrawerTabStrip::mouseUp (const juce::MouseEvent& e)
{
    if (collapsed || gesture.pressedSlot < 0)
        return;
    const int from = gesture.pressedSlot;
    // The press is cleared before any callback runs, so a repaint or layout change from there
    // meets no half-finished gesture; from keeps the slot.
    gesture.pressedSlot = gesture.dropSlot = -1;
    if (gesture.dragging)
    {
        gesture.dragging = false;
        const int to = posForPoint (e.position);
        // Also called when the tab is dropped on its own slot, with both positions equal.
        if (onReorder)
            onReorder (from, to);
        // Reset so that setHovered sees a change over a tab and puts the pointing hand back; with
        // an equal slot it would return early and leave the normal cursor.
        gesture.hoveredSlot = -1;
        setMouseCursor (juce::MouseCursor::NormalCursor);
        setHovered (posAtPoint (e.getPosition()));
        repaint();
        return;
    }
    // A press without a drag selects the tool of the pressed slot, even if the pointer has slipped
    // off the tab by a few pixels.
    if (onSelect)
        onSelect (order()[(size_t) from]);
}
} // namespace quillo::ui
