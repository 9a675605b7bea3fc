/*
 * Shared pieces for modal cards: the dimmed background, the card with title and message, the
 * placing of card and buttons, and the handling of Return and Escape. The functions keep no state;
 * callers pass in bounds and texts.
 */
#include "ui/fileops/ModalOverlay.h"

#include "ui/toolkit/QuilloFonts.h"

#include <cmath>

namespace quillo::ui
{
void paintDimLayer (juce::Graphics& g, juce::Rectangle<int> overlayBounds)
{
    g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0x9e));
    g.fillRect (overlayBounds);
}

void paintOverlayCard (juce::Graphics& g, juce::Rectangle<int> overlayBounds, juce::Rectangle<int> card, const OverlayCardText& text)
{
    paintDimLayer (g, overlayBounds);

    const auto cardF = card.toFloat();
    g.setColour (juce::Colour (0xff141414));
    g.fillRoundedRectangle (cardF, 8.0f);
    g.setColour (juce::Colour (0xff3a3a3a));
    g.drawRoundedRectangle (cardF, 8.0f, 1.0f);

    const int innerX = card.getX() + 22;
    // Leaves 22 pixels free at each side, and never goes below 0 on a very narrow card.
    const int innerW = juce::jmax (card.getWidth() - 44, 0);
    g.setFont (uiFont (16.0f, juce::Font::bold));
    g.setColour (juce::Colour (0xffe8e8e8));
    g.drawText (text.title, innerX, card.getY() + 22, innerW, 28, juce::Justification::centredLeft, true);

    g.setFont (uiFont (13.0f));
    g.setColour (juce::Colour (0xff8a8a8a));
    g.drawFittedText (text.message, innerX, card.getY() + 60, innerW, text.messageHeight, juce::Justification::topLeft,
                      text.messageLines, text.minimumHorizontalScale);
}

juce::Rectangle<int> centredCard (int w, int h, int minW, int maxW, int minH, int maxH)
{
    // The limits win over the window's size. A width of 500 with limits 320 and 460 gives 460 at x
    // 20; a width of 300 gives 320 at x -10, past both edges.
    const int cw = juce::jlimit (minW, maxW, w - 32);
    const int ch = juce::jlimit (minH, maxH, h - 32);
    return { w / 2 - cw / 2, h / 2 - ch / 2, cw, ch };
}

int captionWidth (const juce::String& caption, const juce::Font& font)
{
    return (int) std::ceil (font.getStringWidthFloat (caption));
}

ButtonRow confirmButtonRow (int left, int width, int y, const juce::String& confirmCaption, const juce::String& cancelCaption)
{
    // Cancel is served first and sits at the right; the gap and then the confirm button get what
    // remains. With 300 pixels and short captions, confirm covers 116 to 204 and cancel 212 to
    // 300. With 90, cancel keeps 88 and confirm shrinks to 0.
    const int cancelW = juce::jmin (width, juce::jmax (88, captionWidth (cancelCaption, uiFont (13.0f)) + 28));
    int rest = width - cancelW;
    const int gap = juce::jmin (rest, 8);
    rest -= gap;
    // Measured in bold, unlike the cancel caption.
    const int confirmW = juce::jmin (rest, juce::jmax (88, captionWidth (confirmCaption, uiFont (13.0f, juce::Font::bold)) + 28));
    return { { left + rest - confirmW, y, confirmW, 32 }, { left + width - cancelW, y, cancelW, 32 } };
}

bool isPlainKey (const juce::KeyPress& key, int keyCode)
{
    const auto mods = key.getModifiers();
    return key.getKeyCode() == keyCode && ! mods.isShiftDown() && ! mods.isCtrlDown() && ! mods.isAltDown() && ! mods.isCommandDown();
}

bool handleSubmitOrCancelKey (juce::Component& card, const juce::KeyPress& key, const std::function<void()>& submit)
{
    if (isPlainKey (key, juce::KeyPress::returnKey))
    {
        // Return counts as handled even without a submit function. The card is not closed here;
        // that is left to submit.
        if (submit)
            submit();
        return true;
    }
    if (isPlainKey (key, juce::KeyPress::escapeKey))
    {
        card.exitModalState (0);
        return true;
    }
    return false;
}
} // namespace quillo::ui
