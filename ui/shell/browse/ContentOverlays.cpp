/*
 * These are stateless painters plus the one test that decides whether the welcome text shows, all
 * working from rectangles the caller passes in. The welcome painter takes its title box from
 * welcomeTitleArea and hangs the second line on the same left edge and width, so moving the box
 * moves both lines sideways together. Each painter leaves its last colour, and the welcome one its
 * font, set on the Graphics.
 */
#include "ui/shell/browse/ContentOverlays.h"

#include "ui/shell/frame/UiScale.h"
#include "ui/toolkit/QuilloFonts.h"

namespace quillo::ui::ContentOverlays
{
void paintMagnifier (juce::Graphics& g, juce::Rectangle<int> searchField)
{
    const juce::Point<float> centre ((float) searchField.getX() + 13.0f, (float) searchField.getCentreY() - 2.5f);
    g.setColour (juce::Colour (0xff8a8a8a));
    g.drawEllipse (centre.x - 4.5f, centre.y - 4.5f, 9.0f, 9.0f, 1.5f);
    g.drawLine (centre.x + 3.2f, centre.y + 3.2f, centre.x + 7.0f, centre.y + 7.0f, 1.8f);
}

void paintSearchButtonsFrame (juce::Graphics& g, juce::Rectangle<int> recentButton, juce::Rectangle<int> clearButton)
{
    if (recentButton.getWidth() <= 0 || recentButton.getHeight() <= 0)
        return;
    const bool both = ! clearButton.isEmpty();
    // A recent button spanning x 100 to 124 beside a clear button at 126 to 150 gives a frame from
    // 98 to 152, with the divider at x = 125.
    const auto frame = (both ? recentButton.getUnion (clearButton) : recentButton).expanded (2);
    g.setColour (juce::Colour (0xff3a3a3a));
    // Half a pixel in, so the 1-pixel line covers whole pixels.
    g.drawRoundedRectangle (frame.toFloat().reduced (0.5f), 3.0f, 1.0f);
    if (both)
    {
        const int x = (recentButton.getRight() + clearButton.getX()) / 2;
        g.fillRect (x, frame.getY() + 3, 1, juce::jmax (0, frame.getHeight() - 6));
    }
}

juce::Rectangle<int> welcomeTitleArea (juce::Rectangle<int> table)
{
    // A table 500 wide gives a 300-wide box starting 100 in. The title ends 7 above the table's
    // centre and the second line starts 1 above it, which leaves a 6-pixel gap.
    const int boxW = Ui::roundHalfAway (table.getWidth() * 0.6);
    return { table.getX() + (table.getWidth() - boxW) / 2, table.getCentreY() - 35, boxW, 28 };
}

void paintWelcome (juce::Graphics& g, juce::Rectangle<int> table)
{
    const auto title = welcomeTitleArea (table);
    g.setColour (juce::Colour (0xffe8e8e8));
    g.setFont (uiFont (16.0f));
    g.drawText (TRANS ("Welcome to Quillo"), title, juce::Justification::centred, true);
    g.setColour (juce::Colour (0xff8a8a8a));
    g.setFont (uiFont (13.0f));
    g.drawFittedText (TRANS ("Drop a folder of MIDI files on the left - or use the + button. Quillo takes it from there."),
                      { title.getX(), table.getCentreY() - 1, title.getWidth(), 36 }, juce::Justification::centred, 2);
}

bool welcomeShown (const WelcomeInputs& in)
{
    return in.listView && in.tableVisible && in.table.getWidth() > 0 && in.table.getHeight() > 0 && in.noWatchedFolders && ! in.scanning
           && ! in.legacyImportRunning && ! in.emptyStateShown && ! in.helpOpen && ! in.learnOverlayShown;
}
} // namespace quillo::ui::ContentOverlays
