/*
 * Paints push buttons whose look follows from tier, selection, enabled state, focus and a short
 * flash after a click. paintButton picks the colours, gets the outlines from faceShapes and draws
 * the face, either through an image kept by drawCachedFace or directly with paintFace; the icon
 * and text follow on top. textSlotFor is the basis for where text goes and whether it fits, so
 * painting and the width queries agree. A click sets pressFlash to 1 and the timer lowers it to 0,
 * with a repaint on each step. PlayStyledButton adds a play or stop symbol over the finished face.
 */
#include "ui/toolkit/StyledButton.h"

#include "ui/toolkit/QuilloFonts.h"
#include "ui/toolkit/SharedPainters.h"

#include <cmath>
#include <tuple>
#include <utility>

namespace quillo::ui
{
namespace
{
// Whole pixels that a filled rounded rectangle covers fully, with a pixel to spare
// inside its straight edges and away from its corners.
juce::Rectangle<int> coveredByFace (juce::Rectangle<float> face, float corner)
{
    // For a face at (3, 3) of 94 x 24 with corner 5 this gives x 9 to 91 and y 4 to 26. A face too
    // small for that yields an empty rectangle, which the caller must check.
    const int left = (int) std::ceil (face.getX() + corner) + 1, right = (int) std::floor (face.getRight() - corner) - 1;
    const int top = (int) std::ceil (face.getY()) + 1, bottom = (int) std::floor (face.getBottom()) - 1;
    return right > left && bottom > top ? juce::Rectangle<int>::leftTopRightBottom (left, top, right, bottom) : juce::Rectangle<int>();
}

// The light band across the top of the face.
juce::Rectangle<float> glossOf (juce::Rectangle<float> face)
{
    return { face.getX() + 1.0f, face.getY() + 1.0f, juce::jmax (face.getWidth() - 2.0f, 0.0f),
             juce::jmax (juce::jmin (face.getHeight() - 2.0f, 9.0f), 0.0f) };
}
} // namespace

StyledButton::StyledButton (const juce::String& text, Tier t) : juce::Button (text), tier (t)
{
    setButtonText (text);
    setWantsKeyboardFocus (true);
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

StyledButton::~StyledButton() = default;

void StyledButton::setTier (Tier newTier)
{
    if (tier == newTier)
        return;
    tier = newTier;
    repaint();
}

void StyledButton::setSelected (bool shouldBeSelected)
{
    if (selected == shouldBeSelected)
        return;
    selected = shouldBeSelected;
    repaint();
}

void StyledButton::focusGained (FocusChangeType cause)
{
    // The ring is for focus that did not come from a mouse click. A clicked button still has the
    // focus, so paintButton gives it the active colours, just without the ring.
    focusRingVisible = cause != focusChangedByMouseClick;
    repaint();
}

void StyledButton::focusLost (FocusChangeType)
{
    focusRingVisible = false;
    repaint();
}

void StyledButton::clicked()
{
    if (! isEnabled())
        return;
    // Each click restarts the flash at full strength, while a timer that already runs is left
    // alone so that its rhythm is not disturbed.
    pressFlash = 1.0f;
    if (! isTimerRunning())
        startTimer (16);
    repaint();
}

void StyledButton::timerCallback()
{
    // 24 steps of 16 ms make a flash of about 0.4 s. The clamp makes it end at exactly 0, and the
    // last repaint then draws the resting face.
    pressFlash = juce::jmax (0.0f, pressFlash - 1.0f / 24.0f);
    repaint();
    if (pressFlash <= 0.0f)
        stopTimer();
}

// Returns the text unchanged if it fits, otherwise its longest prefix that fits together with
// "...". The result can still be wider than asked: a width of 0 or less, a text of one or two
// characters without a space, and a width too small for the dots all skip the search. textIsCut
// measures the shown text again for this reason.
juce::String StyledButton::fitText (const juce::String& text, const juce::Font& font, int width)
{
    if (width <= 0 || text.isEmpty())
        return text;

    // One layout of the text gives every prefix's width, so the search below
    // measures nothing again; a text whose glyphs do not match its characters
    // one to one (combining marks) is measured prefix by prefix instead.
    juce::Array<int> glyphs;
    juce::Array<float> offsets;
    font.getGlyphPositions (text, glyphs, offsets);
    const int length = text.length();
    const bool oneGlyphPerCharacter = glyphs.size() == length && offsets.size() == length + 1;
    const auto prefixWidth = [&] (int characters) {
        const float w = oneGlyphPerCharacter ? offsets[characters] : font.getStringWidthFloat (text.substring (0, characters));
        return static_cast<int> (std::ceil (w));
    };

    if (prefixWidth (length) <= width)
        return text;
    if (! text.containsChar (' ') && length <= 2)
        return text;

    const juce::String ellipsis ("...");
    const int e = textWidth (font, ellipsis);
    if (e >= width)
        return ellipsis;

    int low = 0, high = length;
    // The prefix of length low always fits with the dots, and no prefix longer than high does.
    // Rounding mid up is needed for the loop to end: with low 4 and high 5, rounding down would
    // test 4 again for ever. With 8 characters of 7 px, dots of 10 px and a width of 50, it tries
    // 4 (38 fits), 6 (52 does not) and 5 (45 fits), and keeps 5.
    while (low < high)
    {
        const int mid = (low + high + 1) / 2;
        if (prefixWidth (mid) + e <= width)
            low = mid;
        else
            high = mid - 1;
    }
    return text.substring (0, low) + ellipsis;
}

void StyledButton::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    const bool enabled = isEnabled();
    // The same test is in textSlotFor, where it selects the bold font; change both together, or
    // dark text on a filled face loses its weight.
    const bool filled = selected || tier == Primary || tier == Danger;
    // Selection wins over the danger tier: a selected Danger button is orange like the other
    // selected ones.
    const bool danger = tier == Danger && ! selected;
    const auto accent = danger ? juce::Colour (0xffd05050) : juce::Colour (0xffff8c00);
    const bool active = highlighted || down || hasKeyboardFocus (true);

    const float wb = static_cast<float> (juce::jmax (getWidth() - 6, 0));
    const float hb = static_cast<float> (juce::jmax (getHeight() - 6, 0));
    // The flash shrinks the face by up to 3 % about its centre: a 100 px button has a 94 px face,
    // 91.18 px at the start of the flash. Icon and text are placed from the unshrunk size and stay
    // still.
    const float scale = 1.0f - 0.03f * pressFlash;
    const float fw = wb * scale, fh = hb * scale;
    const float fx = 3.0f + (wb - fw) / 2.0f, fy = 3.0f + (hb - fh) / 2.0f;
    const juce::Rectangle<float> face (fx, fy, fw, fh);

    juce::Colour top, bottom, outline, text;
    if (! enabled)
    {
        top = bottom = juce::Colour (0xff222222);
        outline = juce::Colour (0xff2a2a2a);
        text = juce::Colour (0xff5a5a5a);
    }
    else if (filled && ! danger)
    {
        top = active ? juce::Colour (0xffffae46) : juce::Colour (0xffffa530);
        bottom = active ? juce::Colour (0xffe2861c) : juce::Colour (0xffe07d0a);
        outline = juce::Colour (0xff9c5a06);
        text = juce::Colour (0xff241300);
    }
    else if (danger)
    {
        top = active ? juce::Colour (0xffb14f4f) : juce::Colour (0xffa83a3a);
        bottom = active ? juce::Colour (0xff883939) : juce::Colour (0xff7f2a2a);
        outline = juce::Colour (0xff5e1c1c);
        text = juce::Colour (0xfff6ecec);
    }
    else if (tier == Quiet)
    {
        top = bottom = active ? juce::Colour (0xff404040) : juce::Colour (0xff262626);
        outline = active ? juce::Colour (0xbf3a3a3a) : juce::Colour (0x8c3a3a3a);
        text = active ? juce::Colour (0xffe8e8e8) : juce::Colour (0xffa1a1a1);
    }
    else
    {
        top = active ? juce::Colour (0xff494949) : juce::Colour (0xff343434);
        bottom = active ? juce::Colour (0xff393939) : juce::Colour (0xff262626);
        outline = juce::Colour (0xff1c1c1c);
        if (pressFlash > 0.0f)
        {
            top = brightened (top, 0.12f * pressFlash);
            bottom = brightened (bottom, 0.08f * pressFlash);
            outline = outline.interpolatedWith (juce::Colours::white, pressFlash);
        }
        text = juce::Colour (0xffe8e8e8);
    }

    // A button of 6 px or less has no face to draw: not even an outline.
    if (fw > 0.0f && fh > 0.0f)
    {
        const bool flashingSecondary = tier == Secondary && ! filled && enabled && pressFlash > 0.0f;
        // This refers to the button's single cached set of shapes, so it holds only until the next
        // faceShapes call.
        const auto& shapes = faceShapes (face, flashingSecondary ? 2.0f : 1.0f, g.getInternalContext().getPhysicalPixelScaleFactor());
        // A gloss alpha of 0 does more than hide the gloss: paintFace takes it as the sign to
        // leave out the shadow too, which gives a disabled button its flat look.
        const FaceLook look { top, bottom, outline, enabled ? (juce::uint8) (filled ? 0x24 : 0x0f) : (juce::uint8) 0 };
        // A flashing face changes every frame: drawn directly.
        if (pressFlash > 0.0f || ! drawCachedFace (g, shapes, look))
            paintFace (g, shapes, look);

        if (enabled && focusRingVisible)
        {
            const juce::Rectangle<float> ring (fx + 1.5f, fy + 1.5f, juce::jmax (fw - 3.0f, 0.0f), juce::jmax (fh - 3.0f, 0.0f));
            g.setColour (accent.withAlpha ((juce::uint8) (filled ? 0x9e : 0xb8)));
            g.drawRoundedRectangle (ring, 4.0f, 1.0f);
        }

        if (enabled && pressFlash > 0.0f)
        {
            const float f = pressFlash;
            const juce::Rectangle<float> inner (fx + 1.0f, fy + 1.0f, juce::jmax (fw - 2.0f, 0.0f), juce::jmax (fh - 2.0f, 0.0f));
            if (filled)
            {
                g.setColour (accent.withAlpha (alphaFromFraction (0.75f * f)));
                // The halo starts from the unshrunk face and draws in as the flash fades. At full
                // flash it lies 2 px outside the face with a 1.5 px stroke, reaching 2.75 px into
                // the 3 px margin, so the component's bounds do not clip it.
                g.drawRoundedRectangle (juce::Rectangle<float> (3.0f, 3.0f, wb, hb).expanded (2.0f * f), 5.0f + 2.0f * f, 1.5f);
                g.setColour (accent.withAlpha (alphaFromFraction (0.35f * f)));
                g.drawRoundedRectangle (inner, 4.0f, 1.0f);
            }
            else if (tier == Quiet)
            {
                g.setColour (juce::Colour (0xffff8c00).withAlpha (alphaFromFraction (0.3f * f)));
                g.fillRoundedRectangle (inner, 4.0f);
            }
        }

    }

    const auto slots = textSlot();
    const auto& font = slots.font;
    if (slots.iconWidth > 0)
    {
        const int slot = slots.iconWidth;
        const int slotX = slots.iconX;
        // The 18 px box is centred on the slot, so in a slot narrower than 18 px it sticks out
        // equally on both sides.
        const juce::Rectangle<float> iconBox (static_cast<float> (slotX) + static_cast<float> (slot - 18) / 2.0f,
                                              3.0f + (hb - 18.0f) / 2.0f, 18.0f, 18.0f);
        // A path takes precedence over an image. An icon slot exists only if one of them is set,
        // so the other branch can divide by the image's size.
        if (iconPath != nullptr)
        {
            const auto icon = iconPath (iconBox);
            if (! icon.isEmpty())
            {
                g.setColour (text);
                g.fillPath (icon);
            }
        }
        else
        {
            // The image is fitted into 16 x 16 with its proportions kept: 32 x 16 is scaled by 0.5
            // to 16 x 8 and moved 4 px down to the middle.
            const float imageScale = juce::jmin (16.0f / static_cast<float> (iconImage.getWidth()),
                                                 16.0f / static_cast<float> (iconImage.getHeight()));
            const float iw = static_cast<float> (iconImage.getWidth()) * imageScale;
            const float ih = static_cast<float> (iconImage.getHeight()) * imageScale;
            g.setOpacity (1.0f);
            g.drawImage (iconImage, juce::Rectangle<float> (iconBox.getX() + 1.0f + (16.0f - iw) / 2.0f,
                                                            iconBox.getY() + 1.0f + (16.0f - ih) / 2.0f, iw, ih));
        }
    }

    g.setFont (font);
    g.setColour (text);
    faceTexts.drawText (g, shownText(), juce::Rectangle<int> (slots.x, 3, slots.width, slots.height), juce::Justification::centred, false);
}

// The order matters: the body covers the shadow's inner part, the gloss lightens the body, and the
// outline goes last so that its edge stays clear. Both the direct path and the cached image are
// drawn here, which keeps them alike.
void StyledButton::paintFace (juce::Graphics& g, const FaceShapes& shapes, const FaceLook& look)
{
    const auto face = shapes.face;
    if (look.glossAlpha > 0)
    {
        // The face is opaque: the shadow shows only around it, so its middle is not filled.
        juce::Graphics::ScopedSaveState rim (g);
        // The saved state ends with this block, so the excluded middle is open again for the body.
        if (const auto covered = coveredByFace (face, 5.0f); ! covered.isEmpty())
            g.excludeClipRegion (covered);
        g.setColour (juce::Colour (0x4c000000));
        g.fillPath (shapes.shadow);
    }

    if (look.top == look.bottom)
        g.setColour (look.top);
    else
        g.setGradientFill (juce::ColourGradient (look.top, face.getX(), face.getY(), look.bottom, face.getX(), face.getBottom(), false));
    g.fillPath (shapes.body);

    if (look.glossAlpha > 0)
    {
        const auto gloss = glossOf (face);
        g.setGradientFill (juce::ColourGradient (juce::Colours::white.withAlpha (look.glossAlpha), 0.0f, gloss.getY(),
                                                 juce::Colours::white.withAlpha ((juce::uint8) 0), 0.0f, gloss.getBottom(), false));
        g.fillPath (shapes.gloss);
    }

    g.setColour (look.outline);
    g.fillPath (shapes.outline);
}

// Returns false without drawing when the display scale is not 1, and the caller must then paint
// the face itself: the image has one pixel per unit and would be stretched. The caller also
// ensures a face larger than 0, so the image's width and height are positive.
bool StyledButton::drawCachedFace (juce::Graphics& g, const FaceShapes& shapes, const FaceLook& look)
{
    if (shapes.pixelScale != 1.0f)
        return false;
    auto& c = faceImageCache;
    const int width = getWidth(), height = getHeight();
    // All that paintFace reads is compared here. A new property of the look has to take part in
    // the comparison as well, or the button keeps showing an old face.
    if (! c.image.isValid() || c.image.getWidth() != width || c.image.getHeight() != height || c.face != shapes.face
        || c.outlineThickness != shapes.outlineThickness || ! (c.look == look))
    {
        // An image of the right size is reused, but has to be cleared first: the shadow and the
        // smoothed edges are partly transparent and would build up over the old ones.
        if (! c.image.isValid() || c.image.getWidth() != width || c.image.getHeight() != height)
            c.image = juce::Image (juce::Image::ARGB, width, height, true, juce::SoftwareImageType());
        else
            c.image.clear (c.image.getBounds());
        juce::Graphics ig (c.image);
        paintFace (ig, shapes, look);
        c.face = shapes.face;
        c.outlineThickness = shapes.outlineThickness;
        c.look = look;
    }
    // An image is drawn at the fill's opacity.
    g.setOpacity (1.0f);
    g.drawImageAt (c.image, 0, 0);
    return true;
}

// Keeps one set of paths and rebuilds it when the face, the outline thickness or the scale
// differs. At rest each repaint reuses it; during a flash the face changes size with every step
// and the paths are built anew.
const StyledButton::FaceShapes& StyledButton::faceShapes (juce::Rectangle<float> face, float outlineThickness, float pixelScale)
{
    auto& c = faceShapesCache;
    if (c.face == face && c.outlineThickness == outlineThickness && c.pixelScale == pixelScale)
        return c;
    c.face = face;
    c.outlineThickness = outlineThickness;
    c.pixelScale = pixelScale;
    // The same paths and stroke the framework's rounded-rectangle calls build.
    c.shadow.clear();
    c.shadow.addRoundedRectangle (face.translated (0.0f, 1.0f), 5.0f);
    c.body.clear();
    c.body.addRoundedRectangle (face, 5.0f);
    c.gloss.clear();
    c.gloss.addRoundedRectangle (glossOf (face), 4.0f);
    c.outline.clear();
    // The outline is stored as the area of the stroke, so paintFace fills it. It is made from the
    // body, which must be complete by now.
    juce::PathStrokeType (outlineThickness).createStrokedPath (c.outline, c.body, {}, pixelScale);
    return c;
}

namespace
{
// The text area of a face: its left edge and width, between the face's margins.
std::pair<int, int> textSpan (int width)
{
    const float wb = static_cast<float> (juce::jmax (width - 6, 0));
    // The margin is 18 % of the face but at most 10 px a side: a 100 px button has text from x 13
    // over 74 px, a 40 px button from x 9 over 22 px.
    const float p = juce::jmin (0.18f * wb, 10.0f);
    return { juce::roundToInt (3.0f + p), juce::roundToInt (juce::jmax (wb - 2.0f * p, 0.0f)) };
}

juce::Font faceFont (bool filled) { return uiFont (13.0f, filled ? juce::Font::bold : juce::Font::plain); }
} // namespace

// Finds the smallest width whose text span holds the text, for a face without an icon. The margin
// depends on the width, so it is searched upwards: a text of 50 px starts at 56 and ends at 76,
// where 70 - 2 * 10 = 50. The cap on the margin makes sure that the search ends.
int StyledButton::widthToFit (const juce::String& text, bool filled)
{
    const int needed = (int) std::ceil (faceFont (filled).getStringWidthFloat (text));
    int width = needed + 6;
    while (textSpan (width).second < needed)
        ++width;
    return width;
}

int StyledButton::widthAtLeast (int width) const
{
    // The font does not depend on the width, so its weight simply tells whether the face is
    // filled.
    return juce::jmax (width, widthToFit (getButtonText(), textSlotFor (width).font.isBold()));
}

StyledButton::TextSlot StyledButton::textSlotFor (int width) const
{
    const bool filled = selected || tier == Primary || tier == Danger;
    TextSlot slots;
    slots.font = faceFont (filled);
    std::tie (slots.x, slots.width) = textSpan (width);
    slots.height = juce::roundToInt (static_cast<float> (juce::jmax (getHeight() - 6, 0)));
    if (iconPath != nullptr || iconImage.isValid())
    {
        // The icon takes up to 18 px from the text span, on the side iconOnRight names. At width
        // 100 a left icon sits at x 13 and leaves the text 56 px from x 31; a right icon sits at x
        // 69 and the text stays at x 13.
        slots.iconWidth = juce::jmin (slots.width, 18);
        slots.iconX = iconOnRight ? slots.x + slots.width - slots.iconWidth : slots.x;
        if (! iconOnRight)
            slots.x += slots.iconWidth;
        slots.width -= slots.iconWidth;
    }
    return slots;
}

// Prefers the full text, then compactText, and shortens whichever of them is used last. The result
// is kept until the text, the compact text, the font or the width changes, so repaints during a
// flash do not measure again.
juce::String StyledButton::shownText() const
{
    const auto slots = textSlot();
    const auto text = getButtonText();
    auto& c = shownTextCache;
    if (c.width == slots.width && c.text == text && c.compact == compactText && c.font == slots.font)
        return c.shown;
    const auto fitted = fitText (text, slots.font, slots.width);
    // A fitted text equal to the original was not shortened, so the compact one is not needed.
    c.shown = fitted == text || compactText.isEmpty() ? fitted : fitText (compactText, slots.font, slots.width);
    c.text = text;
    c.compact = compactText;
    c.font = slots.font;
    c.width = slots.width;
    return c.shown;
}

// Asks about the full label at a width the button need not have yet; a fitting compactText does
// not count.
bool StyledButton::textFitsWidth (int width) const
{
    const auto slots = textSlotFor (width);
    return std::ceil (slots.font.getStringWidthFloat (getButtonText())) <= (float) slots.width;
}

bool StyledButton::textIsCut() const
{
    const auto shown = shownText();
    // Showing compactText whole does not count as cut; a text equal to neither of the two was
    // shortened with dots.
    if (shown != getButtonText() && shown != compactText)
        return true;
    // A text too short to shorten ("...", "+") is cut by the face's edge instead.
    const auto slots = textSlot();
    return shown.isNotEmpty() && std::ceil (slots.font.getStringWidthFloat (shown)) > (float) slots.width;
}

PlayStyledButton::PlayStyledButton() : StyledButton ({}, Secondary) {}

PlayStyledButton::~PlayStyledButton() = default;

void PlayStyledButton::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    // The base class paints the whole button, so it has to run before the symbol is drawn.
    StyledButton::paintButton (g, highlighted, down);

    const float alpha = isEnabled() ? 1.0f : 0.4f;
    // The playing flag chooses only the symbol and its colour here; an orange face behind the dark
    // symbol comes from the base class's selection or tier.
    g.setColour ((playing ? juce::Colour (0xff241300) : juce::Colour (0xffff8c00)).withAlpha (alpha));
    const float aw = static_cast<float> (juce::jmax (getWidth() - 10, 0));
    const float ah = static_cast<float> (juce::jmax (getHeight() - 10, 0));
    if (playing)
    {
        g.fillRoundedRectangle ((aw - 7.0f) / 2.0f + 5.0f, (ah - 7.0f) / 2.0f + 5.0f, 7.0f, 7.0f, 1.5f);
        return;
    }
    // Centres an 8 x 10 px triangle: in a 30 x 30 button it starts at x 11 and y 10, with its tip
    // at x 19 and y 15.
    const float x0 = (aw - 8.0f) / 2.0f + 5.0f;
    const float y0 = (ah - 10.0f) / 2.0f + 5.0f;
    juce::Path triangle;
    triangle.addTriangle (x0, y0, x0, y0 + 10.0f, x0 + 8.0f, y0 + 5.0f);
    g.fillPath (triangle);
}
} // namespace quillo::ui
