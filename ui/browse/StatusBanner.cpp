/*
 * Paints a one-line summary strip in one of three layouts chosen by mode, and answers the mouse
 * from the rectangles that painting left behind. paint empties the button and count areas and then
 * sets those its layout uses; buttonAt reads the button areas for hovering and clicking, so a
 * click is judged by the last painted layout. The public fields are plain state: changing one
 * repaints nothing, so whoever sets them must also ask for a repaint.
 */
#include "ui/browse/StatusBanner.h"

#include "ui/toolkit/CountText.h"
#include "ui/toolkit/QuilloFonts.h"

#include <cmath>

namespace quillo::ui
{
namespace
{
// Measuring and drawing share this font; a different one in either place would make the widths
// worked out in paint wrong.
juce::Font bannerFont()
{
    return uiFont (11.0f);
}

// Rounded up, so that a fraction of a pixel does not cost the last letter its room.
int textWidth (const juce::String& text)
{
    return (int) std::ceil (bannerFont().getStringWidthFloat (text));
}

void drawLine (juce::Graphics& g, const juce::String& text, juce::Colour colour, juce::Rectangle<int> area,
               juce::Justification justification = juce::Justification::centredLeft)
{
    g.setColour (colour);
    g.setFont (bannerFont());
    g.drawFittedText (text, area, justification, 1, 0.75f);
}

// Left and top edges count as inside, right and bottom do not: x 10 with width 5 covers 10 to 14.
// An empty area contains no point, which makes a button that was not laid out impossible to click.
bool insideArea (juce::Rectangle<int> r, juce::Point<int> p)
{
    return r.getWidth() > 0 && r.getHeight() > 0 && p.x >= r.getX() && p.x < r.getRight() && p.y >= r.getY() && p.y < r.getBottom();
}
} // namespace

juce::String formatThousands (std::int64_t value)
{
    const bool negative = value < 0;
    // Through unsigned, so the lowest value has a magnitude too.
    const auto magnitude = negative ? (std::uint64_t) 0 - (std::uint64_t) value : (std::uint64_t) value;
    auto digits = juce::String (magnitude);
    juce::String out;
    const int n = digits.length();
    for (int i = 0; i < n; ++i)
    {
        // For 1234567 there are 7 digits, so commas go in before index 1 (6 digits left) and index
        // 4 (3 left). The test for i > 0 keeps 123456 from starting with a comma.
        if (i > 0 && (n - i) % 3 == 0)
            out << ",";
        out << digits.substring (i, i + 1);
    }
    return negative ? "-" + out : out;
}

StatusBanner::StatusBanner() = default;
StatusBanner::~StatusBanner() = default;

juce::String StatusBanner::countText() const
{
    return formatThousands (total);
}

juce::String StatusBanner::neutralText (bool withSelection) const
{
    juce::String text;
    if (searchText.isNotEmpty())
    {
        // Placeholders are filled after translation, so a translated sentence may put them
        // anywhere. The search text and the source title are replaced in separate pieces, so a
        // search for "{source}" stays as typed.
        text << quillo::ui::countText (total, countText(), NEEDS_TRANS ("%d result for \"{search}\""), NEEDS_TRANS ("%d results for \"{search}\""))
                    .replace ("{search}", searchText)
             << " " << juce::String::fromUTF8 ("\xc2\xb7") << " " << TRANS ("in {source}").replace ("{source}", sourceTitle);
        if (global)
            text << " " << TRANS ("(global)");
    }
    else
    {
        text << quillo::ui::countText (total, countText(), NEEDS_TRANS ("%d file in \"{source}\""), NEEDS_TRANS ("%d files in \"{source}\""))
                    .replace ("{source}", sourceTitle);
    }
    if (counting)
        text << " " << TRANS ("(counting...)");
    if (withSelection && selected > 1)
        text << " " << juce::String::fromUTF8 ("\xc2\xb7") << " " << TRANS ("{count} selected").replace ("{count}", formatThousands (selected));
    return text;
}

// The 24 covers the margins of paint's combined branch. A sentence 100 wide asks for 124; paint
// takes 4 off for the border and 16 for insets, which leaves 104 for the text.
int StatusBanner::getCombinedWidth() const
{
    return mode != 0 ? -1 : textWidth (neutralText (true)) + 24;
}

int StatusBanner::buttonAt (juce::Point<int> p) const
{
    if (insideArea (clearButtonArea, p))
        return 1;
    if (insideArea (rerollButtonArea, p))
        return 2;
    return 0;
}

void StatusBanner::paintButton (juce::Graphics& g, juce::Rectangle<int> area, const juce::String& text, bool hovered)
{
    // The visible face is 4 pixels shorter at top and bottom than the area, yet buttonAt tests the
    // whole area, so a click just above or below the face still counts.
    const juce::Rectangle<int> face (area.getX(), area.getY() + 4, area.getWidth(), juce::jmax (area.getHeight() - 8, 0));
    g.setColour (juce::Colour (hovered ? 0x3dff8c00 : 0xdb242424));
    g.fillRoundedRectangle (face.toFloat(), 4.0f);
    g.setColour (juce::Colour (hovered ? 0xffff8c00 : 0xff3a3a3a));
    g.drawRoundedRectangle ((float) face.getX() + 0.5f, (float) face.getY() + 0.5f, (float) face.getWidth() - 1.0f,
                            (float) face.getHeight() - 1.0f, 4.0f, 1.0f);
    drawLine (g, text, juce::Colour (hovered ? 0xffe8e8e8 : 0xff8a8a8a),
              { area.getX() + 7, area.getY() + 4, juce::jmax (area.getWidth(), 14) - 14, juce::jmax (area.getHeight() - 8, 0) },
              juce::Justification::centred);
}

void StatusBanner::paint (juce::Graphics& g)
{
    // Emptied before the first early return, so a banner too small to paint, or one that changed
    // mode, keeps no clickable button from the layout before.
    clearButtonArea = {};
    rerollButtonArea = {};
    countTextArea = {};
    const auto inner = getLocalBounds().reduced (2);
    if (inner.getWidth() < 1 || inner.getHeight() < 1)
        return;
    const int H = inner.getHeight();
    // At least 16, so that O cannot go negative. A banner 400 wide has an inner width of 396, so D
    // is 396 and O is 380.
    const int D = juce::jmax (inner.getWidth(), 16);
    const int O = D - 16;
    const auto accent = juce::Colour (mode == 2 ? 0xff3498db : 0xffff8c00);
    const auto grey = juce::Colour (0xff8a8a8a);
    const auto clearText = juce::String::fromUTF8 ("\xc3\x97") + " " + TRANS ("Clear");

    if (mode != 0)
    {
        g.setColour (accent.withAlpha ((juce::uint8) 0x1f));
        g.fillRoundedRectangle (inner.toFloat(), 4.0f);
        g.setColour (accent.withAlpha ((juce::uint8) 0x7a));
        g.drawRoundedRectangle ((float) inner.getX() + 0.5f, (float) inner.getY() + 0.5f, (float) inner.getWidth() - 1.0f,
                                (float) inner.getHeight() - 1.0f, 4.0f, 1.0f);
    }

    if (mode == 0 && combined)
    {
        drawLine (g, neutralText (true), grey, { 10, 2, O, H });
        return;
    }

    // The right area takes at most half the room. With O at 380, Q is 190 and rightX is 200; L is
    // 380 - 190 - 8 = 182, so the text runs from 10 to 192 and stays 8 pixels clear of the right
    // area.
    const int Q = juce::jmin (O / 2, 230);
    const int rightX = D - Q - 6;
    // The text's room left of a right area of the given width.
    const auto textRoom = [O] (int rightWidth) { return O - rightWidth - juce::jmin (O - rightWidth, 8); };
    const int L = textRoom (Q);

    if (mode == 0)
    {
        // The selection has its own spot on the right in this layout, so the sentence on the left
        // is asked for without it.
        if (selected >= 2)
            drawLine (g, TRANS ("{count} selected").replace ("{count}", formatThousands (selected)), juce::Colour (0xffff8c00), { rightX, 2, Q, H },
                      juce::Justification::centredRight);
        drawLine (g, neutralText (false), grey, { 10, 2, L, H });
        return;
    }

    if (mode == 1)
    {
        // The right area holds only the Clear button here, so the rest of it goes to the
        // reference's name instead of standing empty while the name is cut short.
        const int clearW = juce::jmin (Q, 82);
        // With O at 380 the button is 82 wide and nameRoom is 290, against 182 if the whole right
        // area were kept free.
        const int nameRoom = textRoom (clearW);
        clearButtonArea = { D - clearW - 6, 2, clearW, H };
        if (clearButtonArea.getWidth() > 0 && clearButtonArea.getHeight() > 0)
            paintButton (g, clearButtonArea, clearText, hoveredButton == 1);
        auto count = quillo::ui::countText (total, countText(), NEEDS_TRANS ("%d result"), NEEDS_TRANS ("%d results")) + " " + juce::String::fromUTF8 ("\xc2\xb7") + " "
                     + TRANS ("global");
        if (counting)
            count << " " << TRANS ("(counting...)");
        // The count keeps its width; the reference name, which shortens well, gives way.
        const int titleW = juce::jmin (juce::jmax (nameRoom - 40, 0), nameRoom, 260, juce::jmax (0, nameRoom - textWidth (count) - 10));
        drawLine (g, juce::String::fromUTF8 ("\xe2\x89\x88") + " " + TRANS ("Similar to: {name}").replace ("{name}", referenceTitle), accent, { 10, 2, titleW, H });
        // For a nameRoom of 290 and a count 90 wide, titleW is the smallest of 250, 290, 260 and
        // 190. The count then starts at 200 and has 100 pixels, its own width plus 10.
        countTextArea = { titleW + 10, 2, nameRoom - titleW, H };
        drawLine (g, count, grey, countTextArea);
        return;
    }

    // Random set.
    rerollButtonArea = { rightX, 2, juce::jmin (O / 2, 108), H };
    // Re-roll is served first and Clear gets what is left. For Q at 190 and O at 380, Re-roll
    // takes 108, the gap 6 and Clear the last 76, ending 6 pixels before D. In a narrow banner the
    // Clear area shrinks to width 0 and is neither painted nor clickable.
    int remaining = Q - rerollButtonArea.getWidth();
    const int gap = juce::jmin (juce::jmax (remaining, 0), 6);
    remaining -= gap;
    clearButtonArea = { rerollButtonArea.getRight() + gap, 2, juce::jmin (juce::jmax (remaining, 0), 82), H };
    if (O >= 2 && H != 0)
        paintButton (g, rerollButtonArea, juce::String::fromUTF8 ("\xe2\x9f\xb3") + " " + TRANS ("Re-roll"), hoveredButton == 2);
    if (clearButtonArea.getWidth() > 0 && clearButtonArea.getHeight() > 0)
        paintButton (g, clearButtonArea, clearText, hoveredButton == 1);

    const auto count = quillo::ui::countText (total, countText(), NEEDS_TRANS ("%d result"), NEEDS_TRANS ("%d results"));
    // As for a similarity list: the count keeps its width, the reference name gives way.
    const int titleW = juce::jmin (juce::jmax (L - 40, 0), L, 245, juce::jmax (0, L - textWidth (count) - 18));
    drawLine (g, juce::String::fromUTF8 ("\xe2\x9f\xb3") + " " + TRANS ("Random Set: {name}").replace ("{name}", referenceTitle), accent, { 10, 2, titleW, H });

    // Of the 18 pixels held back from the title, 8 pad the count here; the rest stays in left.
    // Chips and key text share left, so they drop out first when the banner gets narrow.
    const int countW = juce::jmin (textWidth (count) + 8, L - titleW);
    int cursor = titleW + 10;
    countTextArea = { cursor, 2, countW, H };
    drawLine (g, count, grey, countTextArea);
    cursor += countW;
    int left = L - titleW - countW;

    if (! chips.empty() && left >= 25)
    {
        const int chipH = juce::jmax (H, 8) - 8;
        for (const auto& chip : chips)
        {
            const auto text = chip.label + " " + juce::String (chip.count);
            // The last chip is narrowed to the room that remains. With 100 left, a text of 46
            // makes a chip of 60 and a step of 64; the next chip gets at most 36.
            const int chipW = juce::jmin (textWidth (text) + 14, left);
            const auto colour = juce::Colour (chip.colour);
            g.setColour (colour.withAlpha ((juce::uint8) 0x2e));
            g.fillRoundedRectangle ((float) cursor, 6.0f, (float) chipW, (float) chipH, 4.0f);
            g.setColour (colour.withAlpha ((juce::uint8) 0xb8));
            g.drawRoundedRectangle ((float) cursor + 0.5f, 6.5f, (float) chipW - 1.0f, (float) chipH - 1.0f, 4.0f, 1.0f);
            drawLine (g, text, colour, { cursor + 6, 6, juce::jmax (chipW, 12) - 12, chipH }, juce::Justification::centred);
            // The gap is capped by the room behind the chip, so left cannot fall below 0.
            const int step = chipW + juce::jmin (left - chipW, 4);
            cursor += step;
            left -= step;
            if (left <= 24)
                break;
        }
    }
    // Starts where the chips ended; with less than 61 pixels left the key is dropped rather than
    // squeezed.
    if (keyText.isNotEmpty() && left >= 61)
        drawLine (g, TRANS ("Key: {key}").replace ("{key}", keyText), grey, { cursor, 2, left, H });
}

// Returns early while the pointer stays over the same button, so moving within it causes no
// repaint. paint reads hoveredButton to pick the button colours.
void StatusBanner::hoverAt (juce::Point<int> p)
{
    const int b = buttonAt (p);
    if (b == hoveredButton)
        return;
    hoveredButton = b;
    setMouseCursor (b != 0 ? juce::MouseCursor::PointingHandCursor : juce::MouseCursor::NormalCursor);
    repaint();
}

void StatusBanner::mouseMove (const juce::MouseEvent& e)
{
    hoverAt (e.getPosition());
}

void StatusBanner::mouseEnter (const juce::MouseEvent& e)
{
    hoverAt (e.getPosition());
}

// Clears the hover without a hit test, since the pointer is no longer over the banner.
void StatusBanner::mouseExit (const juce::MouseEvent&)
{
    if (hoveredButton == 0)
        return;
    hoveredButton = 0;
    setMouseCursor (juce::MouseCursor::NormalCursor);
    repaint();
}

void StatusBanner::mouseDown (const juce::MouseEvent& e)
{
    // The area is tested anew at the click instead of trusting hoveredButton. A button whose
    // callback is not set does nothing.
    const int b = buttonAt (e.getPosition());
    if (b == 1 && onClear)
        onClear();
    else if (b == 2 && onReroll)
        onReroll();
}
} // namespace quillo::ui
