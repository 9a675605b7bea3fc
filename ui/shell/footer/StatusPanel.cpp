/*
 * Draws the footer from a few stored values and repaints when a setter changes one of them.
 * showStatus and showNotice write the same rightText, so the later call wins; showNotice alone
 * sets whether that text may take the full width. paint gives the right side its room first and
 * leaves the left text the remainder.
 */
#include "ui/shell/footer/StatusPanel.h"

#include "ui/shell/footer/StatusFooterText.h"
#include "ui/shell/frame/UiScale.h"
#include "ui/toolkit/QuilloFonts.h"

namespace quillo::ui
{
StatusPanel::StatusPanel()
{
    setName ("Status");
}

void StatusPanel::paint (juce::Graphics& g)
{
    const int w = getWidth(), h = getHeight();
    g.fillAll (background);
    // The default of -1 lies outside this range, so no bar is drawn until a progress arrives.
    if (progress >= 0.0 && progress <= 1.0)
    {
        const int barH = juce::jmin (4, h - 2);
        g.setColour (juce::Colour (0xffff8c00));
        g.fillRect (1, h - 1 - barH, Ui::roundHalfAway (progress * (w - 2)), barH);
    }
    g.setColour (juce::Colour (0xff3a3a3a));
    g.drawRect (getLocalBounds(), 1);

    g.setFont (uiFont (11.0f));
    int available = juce::jmax (0, w - 12) - reservedRightWidth;
    if (rightText.isNotEmpty())
    {
        // At w = 400 with nothing reserved, available is 388 and the limit 194; a notice 100
        // pixels wide takes 108, leaving 280 for the left text.
        const int limit = rightTextFullWidth ? available : available / 2;
        const int width = juce::jmin (g.getCurrentFont().getStringWidth (rightText) + 8, limit);
        g.setColour (juce::Colour (0xffe8e8e8));
        g.drawText (rightText, 6 + available - width, 0, width, h, juce::Justification::centredRight, true);
        available -= width;
    }
    g.setColour (juce::Colour (0xff8a8a8a));
    g.drawText (leftText, 6, 0, juce::jmax (0, available), h, juce::Justification::centredLeft, true);
}

void StatusPanel::showStatus (const StatusFooterText& text)
{
    if (! text.differsFrom (leftText, rightText, progress))
        return;
    leftText = text.left;
    rightText = text.right;
    progress = text.progress;
    repaint();
}

void StatusPanel::showNotice (const juce::String& text, bool fullWidth)
{
    if (text == rightText && fullWidth == rightTextFullWidth)
        return;
    rightText = text;
    rightTextFullWidth = fullWidth;
    repaint();
}

void StatusPanel::reserveRightWidth (int width)
{
    if (width == reservedRightWidth)
        return;
    reservedRightWidth = width;
    repaint();
}
} // namespace quillo::ui
