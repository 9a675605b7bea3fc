/*
 * Lays out, draws and animates the chips and turns mouse positions into callbacks. Painting reruns
 * the layout at the current width and stores the hit areas; hover, click and tooltip code search
 * those stored areas, so they follow the last stored layout rather than the current lists. Setting
 * new chips starts a pop-in for newly pinned keys. One 16 ms timer drives the pop-ins and the
 * turning plus sign, and stops itself once both have come to rest.
 */
#include "ui/browse/PinnedBrowseChipsBar.h"

#include "ui/toolkit/QuilloFonts.h"

#include <cmath>

namespace quillo::ui
{
namespace
{
// A row pitch of 27 is the chip height of 22 plus the gap of 5, so rows and neighbours are equally
// spaced.
constexpr int margin = 8, chipHeight = 22, rowPitch = 27, gap = 5, unpinWidth = 14, plusSize = 22;
// Start times are kept a little longer than the 240 ms animation, so a chip reaches full size
// before its entry goes.
constexpr juce::uint32 popInMs = 240, popInForgetMs = 259;

juce::String shownText (const PinnedBrowseChipsBar::Chip& chip)
{
    return chip.missing ? TRANS ("Missing") : chip.label;
}

juce::Colour withAlphaFactor (juce::uint32 argb, float factor)
{
    const auto c = juce::Colour (argb);
    // Multiplies the colour's own alpha instead of replacing it. The active fill is already
    // translucent, and setting its alpha to 0.48 outright would make an unavailable chip's fill
    // stronger, not fainter.
    return c.withAlpha (c.getFloatAlpha() * factor);
}

float popInScale (juce::uint32 start, juce::uint32 now)
{
    // Unsigned subtraction gives the right elapsed time even when the millisecond counter wraps
    // between start and now.
    const float t = juce::jmin (1.0f, (float) (now - start) / (float) popInMs);
    // Grows from 0.65 to an overshoot of 1.08 at 62% of the time, then settles back to 1.0; both
    // branches meet at 1.08, so there is no jump.
    return t < 0.62f ? 0.65f + 0.43f * t / 0.62f : 1.08f - 0.08f * (t - 0.62f) / 0.38f;
}
} // namespace

PinnedBrowseChipsBar::PinnedBrowseChipsBar() = default;

PinnedBrowseChipsBar::~PinnedBrowseChipsBar() = default;

juce::Font PinnedBrowseChipsBar::chipFont() { return uiFont (11.0f); }

int PinnedBrowseChipsBar::chipWidth (const Chip& chip, const juce::Font& font)
{
    // The 18 is 9 pixels of padding on each side, and the 17 added for a folder is its 13-pixel
    // icon plus a 4-pixel gap; paint subtracts the same amounts. A removable folder whose text
    // measures 50.2 gets 51 + 18 + 17 + 14 = 100.
    int w = (int) std::ceil (font.getStringWidthFloat (shownText (chip))) + 18;
    if (chip.type == 1)
        w += 17;
    if (chip.removable)
        w += unpinWidth;
    return juce::jlimit (34, 190, w);
}

// Runs the same placement whether or not it stores, so a measured height matches the painted rows.
// At width 200, chips of 100 and 90 don't share a row: the second would end at 113 + 90 = 203,
// past 192, so it moves to y = 35. The plus button fits beside it, and the height is 57 + 8 = 65.
int PinnedBrowseChipsBar::layoutChips (int width, bool store)
{
    if (store)
        hits.clear();
    const int right = juce::jmax (width, 17) - margin;
    int x = margin, y = margin, bottom = 30;
    const auto font = chipFont();

    auto place = [&] (int w)
    {
        // The first item of a row never wraps, so one wider than the bar stays where it is instead
        // of leaving an empty row above it.
        if (x > margin && x + w > right)
        {
            x = margin;
            y += rowPitch;
            bottom = y + chipHeight;
        }
        const juce::Rectangle<int> r (x, y, w, chipHeight);
        x += w + gap;
        return r;
    };
    auto add = [&] (Hit hit)
    {
        if (store)
            hits.push_back (hit);
    };

    for (size_t i = 0; i < fixedChips.size(); ++i)
        add ({ place (chipWidth (fixedChips[i], font)), {}, (int) i, false, false });

    if (! pinnedChips.empty())
    {
        const auto slot = place (7);
        // The divider takes a 7-pixel slot but stores only a 1 by 16 line. Index -1 without isAdd
        // marks it, which makes chipOf return null, so it has no tooltip or click.
        add ({ { slot.getX() + 3, slot.getY() + 3, 1, 16 }, {}, -1, false, false });
        for (size_t j = 0; j < pinnedChips.size(); ++j)
        {
            const auto r = place (chipWidth (pinnedChips[j], font));
            add ({ r, { r.getRight() - unpinWidth, r.getY(), unpinWidth, chipHeight }, (int) j, true, false });
        }
    }

    add ({ place (plusSize), {}, -1, false, true });
    return bottom + margin;
}

void PinnedBrowseChipsBar::setChips (std::vector<Chip> fixed, std::vector<Chip> pinned)
{
    fixedChips = std::move (fixed);
    pinnedChips = std::move (pinned);

    juce::StringArray keys;
    for (const auto& chip : pinnedChips)
    {
        keys.add (chip.key);
        // Compared with the last set only, so a key that was unpinned and comes back pops in
        // again, and on the first call each pinned chip with a key does. Chips without a key can't
        // be tracked and just appear.
        if (chip.key.isNotEmpty() && ! previousPinnedKeys.contains (chip.key))
        {
            flashStarts[chip.key] = juce::Time::getMillisecondCounter();
            startTimer (16);
        }
    }
    previousPinnedKeys = keys;
    // The old index could now point at a different chip, so the hover is dropped until the next
    // mouse move.
    hoveredIndex = -1;
    hoveredPinned = false;
    repaint();
}

const PinnedBrowseChipsBar::Hit* PinnedBrowseChipsBar::hitAt (juce::Point<int> position) const
{
    for (const auto& hit : hits)
        if (hit.bounds.contains (position))
            return &hit;
    return nullptr;
}

const PinnedBrowseChipsBar::Chip* PinnedBrowseChipsBar::chipOf (const Hit& hit) const
{
    const auto& list = hit.pinned ? pinnedChips : fixedChips;
    // The stored hits can be older than the lists between setChips and the next paint, so the
    // index is checked against the current size.
    if (hit.isAdd || hit.index < 0 || hit.index >= (int) list.size())
        return nullptr;
    return &list[(size_t) hit.index];
}

juce::String PinnedBrowseChipsBar::tooltipAt (juce::Point<int> position) const
{
    const auto* hit = hitAt (position);
    if (hit == nullptr)
        return {};
    if (hit->isAdd)
        return TRANS ("Pin folder or collection");
    const auto* chip = chipOf (*hit);
    if (chip == nullptr)
        return {};
    // Tested before the missing case, so the x of a missing chip still says what it does.
    if (hit->closeBounds.contains (position))
        return TRANS ("Unpin");
    if (chip->missing)
        return TRANS ("Pinned item is missing. Click x to unpin.");
    return chip->label;
}

juce::String PinnedBrowseChipsBar::getTooltip()
{
    return tooltipAt (getMouseXYRelative());
}

void PinnedBrowseChipsBar::hoverAt (juce::Point<int> position)
{
    const auto* hit = hitAt (position);
    // -1 stands for nothing hovered, which includes the divider, and -2 for the plus button; other
    // values index the list that pinned selects.
    int index = -1;
    bool pinned = false;
    float target = 0.0f;
    if (hit != nullptr && hit->isAdd)
    {
        index = -2;
        target = juce::MathConstants<float>::pi / 4.0f;
    }
    else if (hit != nullptr)
    {
        index = hit->index;
        pinned = hit->pinned;
    }
    // Moves within the same item stop here, which avoids a repaint for every mouse event.
    if (index == hoveredIndex && pinned == hoveredPinned)
        return;
    hoveredIndex = index;
    hoveredPinned = pinned;
    plusTargetAngle = target;
    if (std::abs (plusAngle - plusTargetAngle) > 0.01f)
        startTimer (16);
    repaint();
}

void PinnedBrowseChipsBar::mouseMove (const juce::MouseEvent& e) { hoverAt (e.getPosition()); }

// A point far outside every hit area clears the hover and turns the plus sign back.
void PinnedBrowseChipsBar::mouseExit (const juce::MouseEvent&) { hoverAt ({ -1000000, -1000000 }); }

void PinnedBrowseChipsBar::mouseUp (const juce::MouseEvent& e)
{
    const auto position = e.getPosition();
    const auto* hit = hitAt (position);
    if (hit == nullptr)
        return;
    if (hit->isAdd)
    {
        if (auto callback = onAddClicked)
            callback();
        return;
    }
    const auto* found = chipOf (*hit);
    if (found == nullptr)
        return;
    // The owner may rebuild the lists from inside the callback: work on copies.
    const Chip chip = *found;
    // Worked out before any callback, because hit points into the stored areas, which a callback
    // may cause to be rebuilt.
    const bool inUnpin = hit->closeBounds.contains (position);
    // An unavailable but removable chip is removed by a click anywhere on it. One that is neither
    // available nor removable ignores the click.
    if (inUnpin || (! chip.available && chip.removable))
    {
        if (auto callback = onChipRemoved)
            callback (chip);
    }
    else if (chip.available)
    {
        if (auto callback = onChipClicked)
            callback (chip);
    }
}

// The new width may wrap the chips differently; the repaint is what refreshes the hit areas.
void PinnedBrowseChipsBar::resized() { repaint(); }

void PinnedBrowseChipsBar::timerCallback()
{
    bool animating = false;
    if (std::abs (plusAngle - plusTargetAngle) > 0.003f)
    {
        // Each tick closes 28% of the remaining angle, so the turn slows as it nears its target:
        // from 0 towards 0.785 the first step is about 0.22. It would never quite arrive, so the
        // last 0.003 is snapped.
        plusAngle += (plusTargetAngle - plusAngle) * 0.28f;
        animating = true;
    }
    else
    {
        plusAngle = plusTargetAngle;
    }
    const auto now = juce::Time::getMillisecondCounter();
    for (auto it = flashStarts.begin(); it != flashStarts.end();)
    {
        if (now - it->second > popInForgetMs)
            it = flashStarts.erase (it);
        else
        {
            animating = true;
            ++it;
        }
    }
    repaint();
    // The repaint above comes first, so the final resting state is drawn before the ticks end.
    if (! animating)
        stopTimer();
}

void PinnedBrowseChipsBar::paint (juce::Graphics& g)
{
    const int w = getWidth(), h = getHeight();
    g.setColour (juce::Colour (0xd1141414));
    g.fillRect (0, 0, w, h);
    g.setColour (juce::Colour (0xbf3a3a3a));
    g.fillRect (0, h - 1, w, 1);

    // Must come before the loop, which draws from the areas stored here.
    layoutChips (w, true);
    const auto font = chipFont();
    const auto now = juce::Time::getMillisecondCounter();

    for (const auto& hit : hits)
    {
        const auto b = hit.bounds;
        if (hit.isAdd)
        {
            const auto colour = juce::Colour (hoveredIndex == -2 ? 0xe6ff8c00 : 0xe63a3a3a);
            g.setColour (colour);
            g.drawEllipse (b.toFloat().reduced (0.5f), 1.0f);
            const auto centre = juce::Point<float> ((float) (b.getX() + b.getWidth() / 2), (float) (b.getY() + b.getHeight() / 2));
            // Limits the rotation to the plus sign; the state is restored at the end of this
            // iteration, before the next chip is drawn.
            juce::Graphics::ScopedSaveState save (g);
            g.addTransform (juce::AffineTransform::rotation (plusAngle, centre.x, centre.y));
            g.setFont (uiFont (15.0f));
            g.drawText ("+", b, juce::Justification::centred, false);
            continue;
        }
        if (hit.index < 0)
        {
            g.setColour (juce::Colour (0xd93a3a3a));
            g.fillRect (b.withSizeKeepingCentre (1, 16));
            continue;
        }
        const auto* chip = chipOf (hit);
        if (chip == nullptr)
            continue;

        const bool hovered = hoveredIndex == hit.index && hoveredPinned == hit.pinned;
        const float a = chip->available ? 1.0f : 0.48f;
        juce::Graphics::ScopedSaveState save (g);
        if (hit.pinned && chip->key.isNotEmpty())
            if (const auto start = flashStarts.find (chip->key); start != flashStarts.end())
            {
                const float s = popInScale (start->second, now);
                const auto c = b.toFloat().getCentre();
                g.addTransform (juce::AffineTransform::scale (s, s, c.x, c.y));
            }

        g.setColour (withAlphaFactor (chip->active ? 0x29ff8c00 : hovered ? 0xff373737 : 0xff242424, a));
        g.fillRoundedRectangle (b.toFloat(), 11.0f);
        g.setColour (juce::Colour (chip->active ? 0xffff8c00 : 0xff3a3a3a).withAlpha (a));
        g.drawRoundedRectangle (b.toFloat(), 11.0f, 1.0f);

        int left = b.getX() + 9;
        // Each piece taken from the content is capped at what is left, so the width can't go
        // negative. At the minimum chip width of 34 there are 16 pixels: the icon takes 13, the
        // gap the remaining 3, and the text gets none.
        int contentWidth = juce::jmax (0, b.getWidth() - 18);
        if (chip->type == 1)
        {
            const int s = juce::jmin (13, contentWidth);
            const float ix = (float) (left + (s - 12) / 2), iy = (float) (b.getY() + (22 - 10) / 2);
            juce::Path folder;
            folder.startNewSubPath (ix, iy + 3.0f);
            folder.lineTo (ix + 4.0f, iy + 3.0f);
            folder.lineTo (ix + 5.5f, iy + 1.0f);
            folder.lineTo (ix + 12.0f, iy + 1.0f);
            folder.lineTo (ix + 12.0f, iy + 10.0f);
            folder.lineTo (ix, iy + 10.0f);
            folder.closeSubPath();
            g.setColour (juce::Colour (chip->active ? 0xffff8c00 : 0xff8a8a8a).withAlpha (a));
            g.strokePath (folder, juce::PathStrokeType (1.2f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
            left += s;
            contentWidth -= s;
            const int iconGap = juce::jmin (4, contentWidth);
            left += iconGap;
            contentWidth -= iconGap;
        }
        // The x keeps its space even while hidden, so the label doesn't shift when the chip is
        // hovered.
        if (! hit.closeBounds.isEmpty())
            contentWidth -= juce::jmin (unpinWidth, contentWidth);

        g.setFont (font);
        const juce::Rectangle<int> content (left, b.getY(), contentWidth, b.getHeight());
        if (chip->missing)
        {
            g.setColour (juce::Colour (0x998a8a8a));
            g.drawText (TRANS ("Missing"), content, juce::Justification::centred, true);
        }
        else
        {
            g.setColour (juce::Colour (0xffe8e8e8).withAlpha (a));
            g.drawText (chip->label, content, juce::Justification::centred, true);
        }
        if (! hit.closeBounds.isEmpty() && (hovered || chip->missing))
        {
            g.setColour (juce::Colour (hovered ? 0xffe8e8e8 : 0xff8a8a8a).withAlpha (a));
            g.drawText ("x", hit.closeBounds, juce::Justification::centred, false);
        }
    }
}
} // namespace quillo::ui
