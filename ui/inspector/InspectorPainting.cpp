/*
 * Turns a file record into short texts and paints them into rectangles chosen by the caller,
 * together with the transform icons and the Key Shift badge. The functions hold no state between
 * calls. The meta line goes from buildMetaChips through paintMetaLine, which either lists the
 * chips or fits them into one row; the breadcrumb goes from breadcrumbNames through fitBreadcrumb
 * to paintBreadcrumb. Measuring and drawing use the same font and the same fixed gaps, so a change
 * to a gap has to be made in both places.
 */
#include "ui/inspector/InspectorPainting.h"

#include "ui/toolkit/QuilloFonts.h"

#include <cmath>

namespace quillo::ui::InspectorPainting
{
namespace
{
const juce::Colour grey (0xff8a8a8a), light (0xffe8e8e8), accent (0xffff8c00), nearest (0xffb5b5b5);

juce::Font metaFont()
{
    return uiFont (11.0f);
}

int widthOf (const juce::Font& font, const juce::String& text)
{
    // Rounded up, so that a box of this width is never a fraction of a pixel too narrow for its
    // text.
    return (int) std::ceil (font.getStringWidthFloat (text));
}

juce::String parentOf (const juce::String& path)
{
    const int slash = path.lastIndexOfChar ('/');
    // The root keeps its slash: "/a/b.mid" gives "/a", "/a" gives "/", and a path without any
    // slash gives an empty string, which ends the walk in breadcrumbNames.
    return slash > 0 ? path.substring (0, slash) : (slash == 0 ? juce::String ("/") : juce::String());
}

juce::String lastName (const juce::String& path)
{
    return path.fromLastOccurrenceOf ("/", false, false);
}

void strokeArrows (juce::Graphics& g, juce::Point<float> origin, float unit, float thickness)
{
    // Points are given on a small grid and scaled by unit, so the same two arrows, one up and one
    // down, serve both the pill icon (13/12) and the badge (1).
    auto at = [origin, unit] (float x, float y) { return origin + juce::Point<float> (x * unit, y * unit); };
    juce::Path p;
    p.startNewSubPath (at (1.5f, 4)); p.lineTo (at (3.5f, 2)); p.lineTo (at (5.5f, 4));
    p.startNewSubPath (at (3.5f, 2)); p.lineTo (at (3.5f, 8));
    p.startNewSubPath (at (10.5f, 8)); p.lineTo (at (8.5f, 10)); p.lineTo (at (6.5f, 8));
    p.startNewSubPath (at (8.5f, 10)); p.lineTo (at (8.5f, 4));
    g.strokePath (p, juce::PathStrokeType (thickness, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}
} // namespace

std::array<MetaChip, 4> buildMetaChips (const LibraryBrowse::FileRecord& record, const juce::String& rangeText)
{
    juce::String bars ("-");
    if (record.duration > 0.0)
    {
        // Whole bars only: a duration of 4.7 in 4/4 shows as "4 (4/4)".
        bars = juce::String ((juce::int64) std::floor (record.duration));
        if (record.timeSignature.isNotEmpty())
            bars << " (" << record.timeSignature << ")";
    }
    // The order matters: fitMetaChips shortens the chip at index 3, which has to be Range.
    return { { { juce::translate ("Bars"), bars },
               { juce::translate ("Key"), record.key.isNotEmpty() ? record.key : juce::String ("-") },
               { juce::translate ("Tempo"), record.tempo >= 1 ? juce::String (record.tempo) : juce::String ("-") },
               { juce::translate ("Range"), rangeText } } };
}

juce::StringArray breadcrumbNames (const juce::String& filePath)
{
    juce::StringArray names;
    auto current = parentOf (filePath);
    // Walks upwards from the file's folder and inserts in front: "/a/b/c/d/x.mid" yields d, c, b
    // in turn and ends as b, c, d.
    while (names.size() < 3 && current.isNotEmpty())
    {
        const auto name = lastName (current);
        // At the root "/" there is no name left, so "/a/x.mid" ends with just "a".
        if (name.isEmpty())
            break;
        names.insert (0, name);
        const auto next = parentOf (current);
        // A parent equal to the current folder would otherwise add the same name again.
        if (next.equalsIgnoreCase (current))
            break;
        current = next;
    }
    return names;
}

juce::StringArray fitBreadcrumb (juce::StringArray names, int available)
{
    const auto font = metaFont();
    const int separator = widthOf (font, " / ");
    auto total = [&]
    {
        // A separator stands only between names, so three names count two. The sum is taken afresh
        // after each removal.
        int sum = (names.size() - 1) * separator;
        for (const auto& n : names)
            sum += widthOf (font, n);
        return sum;
    };
    while (names.size() >= 2 && total() > available)
        names.remove (0);
    return names;
}

int metaChipWidth (const MetaChip& chip)
{
    const auto font = metaFont();
    // The 6 is the space between label and value that drawMetaChip takes off; the two must stay
    // equal, or the value is cut or the chips drift apart.
    return widthOf (font, chip.label) + widthOf (font, chip.value) + 6;
}

std::array<MetaChip, 4> fitMetaChips (std::array<MetaChip, 4> chips, int width)
{
    // Covers the three 5 px gaps that paintMetaLine puts between four chips, with 5 px to spare.
    int total = 20;
    for (const auto& c : chips)
        total += metaChipWidth (c);
    // Cuts the label to three letters and a dot, so "Range" becomes "Ran."; the values are left
    // whole. The result may still be too wide, which paintMetaLine handles by leaving chips out.
    if (total > width)
        chips[3].label = chips[3].label.substring (0, 3) + ".";
    return chips;
}

int metaListLabelWidth (const std::array<MetaChip, 4>& chips, int rowWidth)
{
    int widest = 0;
    for (const auto& chip : chips)
        widest = juce::jmax (widest, widthOf (metaFont(), chip.label) + 4);
    // The 42 px floor outweighs the half-row cap. With a widest label of 60, a 200 px row gives
    // 60; with a widest label of 50, a 60 px row gives min (50, 30) = 30, raised to 42. The outer
    // limit keeps the column inside the row and at zero or more.
    return juce::jmin (juce::jmax (42, juce::jmin (widest, rowWidth / 2)), juce::jmax (rowWidth, 0));
}

void drawMetaChip (juce::Graphics& g, juce::Rectangle<int> bounds, const MetaChip& chip)
{
    if (bounds.getWidth() <= 0)
        return;
    const auto font = metaFont();
    g.setFont (font);
    // The label takes its room first and is drawn without an ellipsis; the value gets what is left
    // and may end in one.
    const int labelWidth = juce::jmin (widthOf (font, chip.label), bounds.getWidth());
    g.setColour (grey);
    g.drawText (chip.label, bounds.removeFromLeft (labelWidth), juce::Justification::centredLeft, false);
    bounds.removeFromLeft (juce::jmin (6, bounds.getWidth()));
    g.setColour (light);
    g.drawText (chip.value, bounds, juce::Justification::centredLeft, true);
}

void paintMetaLine (juce::Graphics& g, juce::Rectangle<int> row, const std::array<MetaChip, 4>& chips, bool asList)
{
    if (row.isEmpty())
        return;
    g.setFont (metaFont());
    if (asList)
    {
        const int labelWidth = metaListLabelWidth (chips, row.getWidth());
        for (const auto& chip : chips)
        {
            if (row.getHeight() <= 0)
                break;
            // Lines are 13 px high, so four need 52. In a lower row the last line gets the
            // remaining height, and further chips are left out.
            auto line = row.removeFromTop (juce::jmin (13, row.getHeight()));
            g.setColour (grey);
            g.drawText (chip.label, line.removeFromLeft (labelWidth), juce::Justification::centredLeft, true);
            g.setColour (light);
            g.drawText (chip.value, line, juce::Justification::centredLeft, true);
        }
        return;
    }
    const auto fitted = fitMetaChips (chips, row.getWidth());
    const int ch = juce::jmin (18, row.getHeight());
    const int top = row.getY() + (row.getHeight() - ch) / 2;
    int x = row.getX(), remaining = row.getWidth();
    for (size_t i = 0; i < fitted.size(); ++i)
    {
        if (i > 0)
        {
            const int gap = juce::jmin (5, remaining);
            x += gap;
            remaining -= gap;
        }
        const int w = metaChipWidth (fitted[i]);
        // A chip that does not fit whole is not drawn, and neither are the ones after it, so Range
        // is the first to go.
        if (w > remaining)
            break;
        drawMetaChip (g, { x, top, w, ch }, fitted[i]);
        x += w;
        remaining -= w;
    }
}

void paintBreadcrumb (juce::Graphics& g, juce::Rectangle<int> row, const juce::String& filePath, bool hovered)
{
    auto names = breadcrumbNames (filePath);
    if (names.isEmpty() || row.isEmpty())
        return;
    const auto separatorColour = hovered ? accent : grey;
    const auto nearestColour = hovered ? accent : nearest;

    // The folder glyph is 11 by 10 px, centred in a slot of 12 px; a narrower row narrows the
    // slot.
    const int slot = juce::jmin (row.getWidth(), 12);
    const juce::Point<float> o ((float) (row.getX() + (slot - 11) / 2), (float) (row.getY() + (row.getHeight() - 10) / 2));
    juce::Path glyph;
    glyph.startNewSubPath (o + juce::Point<float> (0, 2));
    for (auto pt : { juce::Point<float> (4, 2), { 5.5f, 4 }, { 11, 4 }, { 11, 10 }, { 0, 10 } })
        glyph.lineTo (o + pt);
    glyph.closeSubPath();
    g.setColour (separatorColour);
    g.fillPath (glyph);

    const int gap = juce::jmin (4, row.getWidth() - slot);
    int x = row.getX() + slot + gap;
    int remaining = row.getWidth() - slot - gap;
    if (remaining <= 0)
        return;
    const auto font = metaFont();
    g.setFont (font);
    names = fitBreadcrumb (names, remaining);
    // A lone name may be wider than the room, since fitBreadcrumb never removes the last one, so
    // it gets the full width and an ellipsis.
    if (names.size() == 1)
    {
        g.setColour (nearestColour);
        g.drawText (names[0], x, row.getY(), remaining, row.getHeight(), juce::Justification::centredLeft, true);
        return;
    }
    const juce::String separator (" / ");
    for (int i = 0; i < names.size(); ++i)
    {
        if (i > 0)
        {
            const int w = juce::jmin (widthOf (font, separator), remaining);
            g.setColour (separatorColour);
            g.drawText (separator, x, row.getY(), w, row.getHeight(), juce::Justification::centredLeft, false);
            x += w;
            remaining -= w;
        }
        const bool last = i == names.size() - 1;
        // The nearest folder takes all the room left instead of its measured width, so rounding
        // cannot shorten it needlessly.
        const int w = last ? remaining : juce::jmin (widthOf (font, names[i]), remaining);
        g.setColour (last ? nearestColour : separatorColour);
        g.drawText (names[i], x, row.getY(), w, row.getHeight(), juce::Justification::centredLeft, true);
        x += w;
        remaining -= w;
    }
}

void paintTransformIconPill (juce::Graphics& g, juce::Rectangle<int> bounds, int index, bool active, bool hovered)
{
    static const juce::uint32 tops[] = { 0xff2c2c2c, 0xff4c4c4c, 0xffffa12e, 0xffffad4a };
    static const juce::uint32 bottoms[] = { 0xff262626, 0xff404040, 0xffff8c00, 0xffff9b23 };
    // Index into both colour tables: 0 idle, 1 hovered, 2 on, 3 on and hovered.
    const int state = (active ? 2 : 0) + (hovered ? 1 : 0);
    const auto area = bounds.toFloat();
    g.setGradientFill (juce::ColourGradient (juce::Colour (tops[state]), 0.0f, area.getY(), juce::Colour (bottoms[state]), 0.0f,
                                             area.getBottom(), false));
    g.fillRoundedRectangle (area, 3.0f);
    g.setColour (juce::Colour (active ? 0xffa85c00 : 0xff1c1c1c));
    // Moved in by half a pixel, so that the 1 px outline lies on whole pixels inside the pill; the
    // jmax keeps a tiny pill from getting a negative size.
    g.drawRoundedRectangle (area.getX() + 0.5f, area.getY() + 0.5f, juce::jmax (0.0f, area.getWidth() - 1.0f),
                            juce::jmax (0.0f, area.getHeight() - 1.0f), 3.0f, 1.0f);

    // The icons are drawn on a 12-unit grid and come out 13 px wide.
    const float unit = 13.0f / 12.0f;
    const juce::Point<float> o ((float) (bounds.getX() + (bounds.getWidth() - 13) / 2),
                                (float) (bounds.getY() + (bounds.getHeight() - 13) / 2));
    auto at = [o, unit] (float x, float y) { return o + juce::Point<float> (x * unit, y * unit); };
    g.setColour (juce::Colour (active ? 0xff241200 : 0xff8a8a8a));
    const juce::PathStrokeType stroke (1.35f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);
    juce::Path p;
    switch (juce::jlimit (0, 3, index))
    {
        case 0:
            strokeArrows (g, o, unit, 1.35f);
            // strokeArrows has already stroked its own path, so the common stroke at the end must
            // be skipped.
            return;
        case 1:
            p.addEllipse (juce::Rectangle<float> (2.5f * unit, 2.5f * unit).withCentre (at (3, 3)));
            p.addEllipse (juce::Rectangle<float> (2.5f * unit, 2.5f * unit).withCentre (at (9, 9)));
            p.startNewSubPath (at (3, 4.25f));
            p.lineTo (at (3, 6));
            p.quadraticTo (at (3, 9), at (6, 9));
            p.lineTo (at (7.75f, 9));
            break;
        case 2:
            p.startNewSubPath (at (1, 6));
            p.cubicTo (at (3, 1), at (4, 1), at (6, 6));
            p.cubicTo (at (8, 11), at (9, 11), at (11, 6));
            break;
        default:
            p.startNewSubPath (at (2.5f, 1)); p.lineTo (at (5, 4.5f));
            p.startNewSubPath (at (9.5f, 1)); p.lineTo (at (7, 4.5f));
            p.addEllipse (at (2.25f, 3.1f).x, at (2.25f, 3.1f).y, 7.5f * unit, 2.8f * unit);
            p.startNewSubPath (at (2.25f, 4.5f));
            p.lineTo (at (2.25f, 7.5f));
            p.quadraticTo (at (6, 9.25f), at (9.75f, 7.5f));
            p.lineTo (at (9.75f, 4.5f));
            break;
    }
    g.strokePath (p, stroke);
}

juce::Rectangle<int> keyShiftBadgeBounds (const juce::String& badge, juce::Rectangle<int> pill0, int barLeft)
{
    // The text starts 20 px in, after the arrows, and 5 px stay free on its right: together the 25
    // that paintKeyShiftBadge takes off again.
    const int bw = widthOf (KeyBadge::font(), badge) + 25;
    // Centred on the pill until that would pass barLeft: for a pill at x 100, 40 wide, and a badge
    // 61 wide, x is 100 + 20 - 30 = 90, or barLeft if that is larger.
    const int x = juce::jmax (barLeft, pill0.getX() + pill0.getWidth() / 2 - bw / 2);
    // Above the pill row, over no more than the pill's top edge: the pill's label or icon stays in view.
    return { x, pill0.getY() - 15, bw, 18 };
}

void paintKeyShiftBadge (juce::Graphics& g, const juce::String& badge, juce::Rectangle<int> pill0, int barLeft)
{
    const auto r = keyShiftBadgeBounds (badge, pill0, barLeft);
    const auto area = r.toFloat();
    g.setColour (juce::Colour (0xb8141414));
    g.fillRoundedRectangle (area, 9.0f);
    g.setColour (accent);
    g.drawRoundedRectangle (area.getX() + 0.5f, area.getY() + 0.5f, area.getWidth() - 1.0f, area.getHeight() - 1.0f, 9.0f, 1.0f);
    strokeArrows (g, { (float) r.getX() + 5.0f, (float) r.getY() + 3.0f }, 1.0f, 1.2f);
    g.setFont (KeyBadge::font());
    g.drawText (badge, r.getX() + 20, r.getY(), r.getWidth() - 25, 18, juce::Justification::centredLeft, false);
}
} // namespace quillo::ui::InspectorPainting
