/*
 * Draws the buttons of the detail piano roll and wires its zoom cluster to the overlay. Each
 * paintButton first picks a fill and border from the active, hover and pressed state, then lays a
 * glyph, icon or label on top. Icon geometry is computed at paint time, from the button's size or
 * as a path in its own units that is scaled to fit. The cluster's constructor builds six buttons
 * that call zoom methods on the overlay, and resized places them by the same index, so the two
 * tables must keep one order.
 */
#include "ui/notes/DetailRollWidgets.h"

#include "ui/notes/DetailPianoRollOverlay.h"
#include "ui/toolkit/QuilloFonts.h"

#include <cmath>

namespace DetailRollColours
{
// Divides each channel's distance from 255 by 1 + amount, so no channel passes white and an amount
// of 0 changes nothing. The cast drops the fraction: 0x14 (20) at 0.06 gives 255 - 235 / 1.06 =
// 33.3, stored as 33. The amount must stay above -1, where the divisor reaches zero.
juce::Colour brighter (juce::Colour c, float amount)
{
    const auto up = [amount] (juce::uint8 v) { return (juce::uint8) (255.0f - (255.0f - (float) v) / (1.0f + amount)); };
    return juce::Colour (up (c.getRed()), up (c.getGreen()), up (c.getBlue()), c.getAlpha());
}

juce::uint8 alphaByte (float a)
{
    // The two early returns keep the product within 0..255 before it is narrowed to a byte; 0.5
    // gives 127.5, which rounds to 128.
    if (a <= 0.0f)
        return 0;
    if (a >= 1.0f)
        return 0xff;
    return (juce::uint8) juce::roundToInt (255.0f * a);
}
} // namespace DetailRollColours

namespace
{
const juce::Colour accent { 0xffff8c00 };
const juce::Colour field { 0xff141414 };
const juce::Colour outline { 0xff3a3a3a };
const juce::Colour secondary { 0xff8a8a8a };
const juce::Colour textColour { 0xffe8e8e8 };

// The walk starts at the component itself, so one disabled link anywhere up the chain is enough
// for false.
bool enabledWithParents (const juce::Component& c)
{
    for (auto* p = &c; p != nullptr; p = p->getParentComponent())
        if (! p->isEnabled())
            return false;
    return true;
}

// A horseshoe magnet, poles down.
juce::Path magnetPath()
{
    juce::Path p;
    // JUCE measures arc angles clockwise from twelve o'clock, so this runs from the left (2, 9)
    // over the top to the right (18, 9). The lines then go down the right leg and back up its
    // inner edge.
    p.addCentredArc (10.0f, 9.0f, 8.0f, 8.0f, 0.0f, -juce::MathConstants<float>::halfPi,
                     juce::MathConstants<float>::halfPi, true);
    p.lineTo (18.0f, 20.0f);
    p.lineTo (13.0f, 20.0f);
    p.lineTo (13.0f, 9.0f);
    // The inner arc runs backwards, from (13, 9) over the top to (7, 9). Its last argument is
    // false so that it continues the outline; a new subpath here would split the magnet into two
    // shapes.
    p.addCentredArc (10.0f, 9.0f, 3.0f, 3.0f, 0.0f, juce::MathConstants<float>::halfPi,
                     -juce::MathConstants<float>::halfPi, false);
    p.lineTo (7.0f, 20.0f);
    p.lineTo (2.0f, 20.0f);
    p.closeSubPath();
    return p;
}

// A magnifier with a plus sign in its lens.
juce::Path magnifierPath()
{
    juce::Path p;
    p.addEllipse (1.0f, 1.0f, 14.0f, 14.0f);
    p.addEllipse (3.0f, 3.0f, 10.0f, 10.0f);
    // Even-odd filling makes a ring of the two ellipses. With nonzero winding the inner one would
    // be filled too and the lens would be a solid disc.
    p.setUsingNonZeroWinding (false);
    juce::Path handle;
    handle.startNewSubPath (12.5f, 12.5f);
    handle.lineTo (19.0f, 19.0f);
    // The icon is painted with fillPath, and a bare line encloses no area, so the handle is first
    // turned into the outline of its own 3 unit stroke.
    juce::PathStrokeType (3.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded).createStrokedPath (handle, handle);
    p.addPath (handle);
    p.addRectangle (5.0f, 7.25f, 6.0f, 1.5f);
    p.addRectangle (7.25f, 5.0f, 1.5f, 6.0f);
    return p;
}

void paintCornerMarks (juce::Graphics& g, juce::Rectangle<float> r)
{
    // Arm length of each mark. 0.45 stays under half the shorter side, which leaves a gap between
    // neighbouring marks; a shorter side of 4.96 gives 2.23. Very small rectangles get the floor
    // of 2.
    const float len = juce::jmax (2.0f, 0.45f * juce::jmin (r.getWidth(), r.getHeight()));
    juce::Path p;
    // dx and dy are signs that point from the corner into the rectangle, so one lambda draws all
    // four marks.
    const auto corner = [&p, len] (juce::Point<float> c, float dx, float dy)
    {
        p.startNewSubPath (c.x + dx * len, c.y);
        p.lineTo (c);
        p.lineTo (c.x, c.y + dy * len);
    };
    corner (r.getTopLeft(), 1.0f, 1.0f);
    corner (r.getTopRight(), -1.0f, 1.0f);
    corner (r.getBottomLeft(), 1.0f, -1.0f);
    corner (r.getBottomRight(), -1.0f, -1.0f);
    g.strokePath (p, juce::PathStrokeType (1.4f));
}
} // namespace

DetailButton::~DetailButton() = default;

// Paints in two styles. The snap and zoom toggles show their state in the icon and border colour
// and return early; the other kinds share a fill and border, then draw text or an icon chosen by
// iconKind.
void DetailButton::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    using namespace DetailRollColours;
    const auto w = (float) getWidth();
    const auto h = (float) getHeight();
    // The half pixel inset centres the 1 pixel outline on whole pixels and keeps it inside the
    // bounds; jmax stops a button narrower than a pixel from giving a negative size.
    const auto frame = juce::Rectangle<float> (0.5f, 0.5f, juce::jmax (0.0f, w - 1.0f), juce::jmax (0.0f, h - 1.0f));

    if (iconKind == snap || iconKind == zoomToggle)
    {
        auto fill = active ? field.interpolatedWith (accent, 0.15f) : field;
        if (highlighted || down)
            fill = brighter (fill, 0.06f);
        g.setColour (fill);
        g.fillRoundedRectangle (0.0f, 0.0f, w, h, 4.0f);
        g.setColour (highlighted || active ? accent : outline);
        g.drawRoundedRectangle (frame, 4.0f, 1.0f);
        auto icon = iconKind == snap ? magnetPath() : magnifierPath();
        const auto box = juce::Rectangle<float> (4.0f, 2.0f, w - 8.0f, h - 4.0f);
        // A button at most 8 wide or 4 high leaves no box, and there is nothing to scale into.
        // Otherwise the path is fitted with its proportions kept.
        if (! box.isEmpty())
            icon.applyTransform (icon.getTransformToScaleToFit (box, true));
        g.setColour (active ? accent : secondary);
        g.fillPath (icon);
        return;
    }

    const bool enabled = enabledWithParents (*this);
    const juce::Colour base = active ? juce::Colour (0xffcd7000) : field;
    juce::Colour fill = base, border = outline;
    // Cluster buttons answer the mouse with orange fills in place of a slight brightening, whether
    // active or not. A disabled one skips this branch and takes the plain shades below.
    if (inCluster && enabled && (highlighted || down))
    {
        fill = down ? juce::Colour (0xffd47400) : juce::Colour (0xffaa5d00);
        border = accent;
    }
    else if (down)
        fill = brighter (base, 0.12f);
    else if (highlighted)
        fill = brighter (base, 0.06f);

    g.setColour (fill);
    g.fillRoundedRectangle (0.0f, 0.0f, w, h, 4.0f);
    g.setColour (border);
    g.drawRoundedRectangle (frame, 4.0f, 1.0f);

    g.setColour (enabled ? textColour : secondary);
    if (iconKind == none)
    {
        g.setFont (quillo::ui::uiFont (14.0f, juce::Font::bold));
        g.drawText (glyph, getLocalBounds(), juce::Justification::centred, false);
        return;
    }

    // Centred both ways, since 0.3 + 0.4 / 2 and 0.28 + 0.44 / 2 are both 0.5. A 22 by 22 button
    // gets a box of 8.8 by 9.68.
    const auto box = juce::Rectangle<float> (0.3f * w, 0.28f * h, juce::jmax (0.0f, 0.4f * w), juce::jmax (0.0f, 0.44f * h));
    switch (iconKind)
    {
        case play:
        {
            juce::Path p;
            p.addTriangle (box.getTopLeft(), box.getBottomLeft(), { box.getRight(), box.getCentreY() });
            g.fillPath (p);
            break;
        }
        case stop:
            g.fillRect (box);
            break;
        case drag:
            // Six grip dots in two columns and three rows around the centre; 1.6 is the radius,
            // taken off to get from a dot's centre to its top left corner.
            for (float dx : { -3.5f, 3.5f })
                for (float dy : { -6.0f, 0.0f, 6.0f })
                    g.fillEllipse (w / 2.0f + dx - 1.6f, h / 2.0f + dy - 1.6f, 3.2f, 3.2f);
            break;
        case loopFill:
        {
            // The frame is 2 pixels shorter than the box at top and bottom, so the two upright
            // bars stick out of it. Their x is rounded to keep a 1 pixel bar on one pixel column:
            // at a width of 22 they start at 9 and 13.
            g.drawRect (box.reduced (0.0f, 2.0f), 1.3f);
            for (float q : { 0.25f, 0.75f })
                g.fillRect ((float) juce::roundToInt (box.getX() + q * box.getWidth()), box.getY(), 1.0f, box.getHeight());
            break;
        }
        case wholeFile:
        case fitPitch:
        {
            // The same marks show a wide area for the whole file and a tall one for the pitch
            // range: in a 14 by 14 button, 8 by 4.96 against 4.96 by 8.
            const float rw = juce::jmax (0.0f, iconKind == wholeFile ? w - 6.0f : 0.62f * (w - 6.0f));
            const float rh = juce::jmax (0.0f, iconKind == wholeFile ? 0.62f * (h - 6.0f) : h - 6.0f);
            paintCornerMarks (g, juce::Rectangle<float> (rw, rh).withCentre ({ w / 2.0f, h / 2.0f }));
            break;
        }
        default:
            break;
    }
}

//==============================================================================
DetailPianoRollOverlay::DragButton::~DragButton() = default;

void DetailPianoRollOverlay::DragButton::mouseDrag (const juce::MouseEvent& event)
{
    // The distance is measured from the press, not from the previous event, and rounded, so 5.6
    // pixels already count as 6. The callback runs again for each later drag event at that
    // distance, so it must accept repeated calls within one gesture.
    const int d = juce::roundToInt (event.getMouseDownPosition().toFloat().getDistanceFrom (event.position));
    if (d >= 6 && onDragStart)
        onDragStart();
}

DetailPianoRollOverlay::KeyShiftButton::~KeyShiftButton() = default;

void DetailPianoRollOverlay::KeyShiftButton::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    using namespace DetailRollColours;
    const auto w = (float) getWidth();
    const auto h = (float) getHeight();
    // Both fills are translucent, and brighter keeps their alpha, so what lies behind the pill
    // shows through in the hover and pressed states as well.
    auto base = active ? juce::Colour (0x38ff8c00) : juce::Colour (0xb8141414);
    if (down)
        base = brighter (base, 0.12f);
    else if (highlighted)
        base = brighter (base, 0.06f);
    g.setColour (base);
    g.fillRoundedRectangle (0.0f, 0.0f, w, h, h / 2.0f);
    g.setColour (active ? accent : outline);
    g.drawRoundedRectangle (0.5f, 0.5f, juce::jmax (0.0f, w - 1.0f), juce::jmax (0.0f, h - 1.0f), h / 2.0f, 1.0f);

    const float cy = (float) (getHeight() / 2);
    juce::Path arrows;
    arrows.startNewSubPath (8.5f, cy + 4.0f); // up arrow
    arrows.lineTo (8.5f, cy - 4.0f);
    arrows.startNewSubPath (6.5f, cy - 2.0f);
    arrows.lineTo (8.5f, cy - 4.0f);
    arrows.lineTo (10.5f, cy - 2.0f);
    arrows.startNewSubPath (13.5f, cy - 4.0f); // down arrow
    arrows.lineTo (13.5f, cy + 4.0f);
    arrows.startNewSubPath (11.5f, cy + 2.0f);
    arrows.lineTo (13.5f, cy + 4.0f);
    arrows.lineTo (15.5f, cy + 2.0f);
    g.setColour (active ? accent : secondary);
    g.strokePath (arrows, juce::PathStrokeType (1.2f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));

    g.setFont (quillo::ui::KeyBadge::font());
    g.setColour (active ? textColour : secondary);
    // The text starts at 20, clear of the arrows that end near 15.5, and stops 5 pixels before the
    // right edge.
    g.drawText (label, juce::Rectangle<int> (20, 0, getWidth() - 25, getHeight()), juce::Justification::centredLeft, false);
}

DetailPianoRollOverlay::ZoomCluster::ZoomCluster (DetailPianoRollOverlay& overlay)
{
    struct Spec
    {
        const char* glyph;
        int icon;
        const char* tip;
        void (DetailPianoRollOverlay::*action)();
    };
    static const Spec specs[6] = {
        { "+", DetailButton::none, NEEDS_TRANS ("Zoom pitch in"), &DetailPianoRollOverlay::zoomPitchIn },
        { "", DetailButton::fitPitch, NEEDS_TRANS ("Fit pitch range to notes"), &DetailPianoRollOverlay::fitPitchRange },
        { "-", DetailButton::none, NEEDS_TRANS ("Zoom pitch out"), &DetailPianoRollOverlay::zoomPitchOut },
        { "-", DetailButton::none, NEEDS_TRANS ("Zoom time out"), &DetailPianoRollOverlay::zoomTimeOut },
        { "", DetailButton::wholeFile, NEEDS_TRANS ("Show whole file"), &DetailPianoRollOverlay::showWholeFile },
        { "+", DetailButton::none, NEEDS_TRANS ("Zoom time in"), &DetailPianoRollOverlay::zoomTimeIn },
    };
    // A click that arrives after the overlay is gone finds a null pointer and does nothing.
    juce::Component::SafePointer<DetailPianoRollOverlay> safe (&overlay);
    for (size_t i = 0; i < buttons.size(); ++i)
    {
        auto b = std::make_unique<IconButton> (juce::String (specs[i].tip));
        b->glyph = specs[i].glyph;
        b->iconKind = specs[i].icon;
        b->inCluster = true;
        // NEEDS_TRANS in the table only marks the text for translation; the lookup happens here,
        // once, as the button is built.
        b->setTooltip (TRANS (specs[i].tip));
        b->onClick = [safe, action = specs[i].action] { if (safe != nullptr) (safe.getComponent()->*action)(); };
        addAndMakeVisible (*b);
        buttons[i] = std::move (b);
    }
}

DetailPianoRollOverlay::ZoomCluster::~ZoomCluster() = default;

// Claims the whole rectangle, gaps between the buttons included, so a click that just misses a
// button does not fall through to a component behind the cluster.
bool DetailPianoRollOverlay::ZoomCluster::hitTest (int x, int y)
{
    return x >= 0 && x < getWidth() && y >= 0 && y < getHeight();
}

void DetailPianoRollOverlay::ZoomCluster::paint (juce::Graphics& g)
{
    g.setColour (juce::Colour (0x8c141414));
    g.fillRoundedRectangle (getLocalBounds().toFloat(), 6.0f);
}

void DetailPianoRollOverlay::ZoomCluster::resized()
{
    // x, y, width and height in the order of the constructor's table. The pitch buttons form a
    // column and the time buttons a row beneath it, both centred on x = 36; the fit buttons are 14
    // wide and the zoom buttons 22. With a margin of 4 the layout fills 72 by 98.
    static constexpr int boxes[6][4] = { { 25, 4, 22, 22 }, { 29, 29, 14, 14 }, { 25, 46, 22, 22 },
                                         { 4, 72, 22, 22 }, { 29, 76, 14, 14 }, { 46, 72, 22, 22 } };
    for (size_t i = 0; i < buttons.size(); ++i)
        buttons[i]->setBounds (boxes[i][0], boxes[i][1], boxes[i][2], boxes[i][3]);
}

DetailPianoRollOverlay::ValueLabel::~ValueLabel() = default;

void DetailPianoRollOverlay::ValueLabel::mouseDoubleClick (const juce::MouseEvent&)
{
    if (onDoubleClick)
        onDoubleClick();
}
