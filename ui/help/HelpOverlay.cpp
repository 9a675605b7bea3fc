/*
 * Draws a help layer over the window: a dark veil, numbered frames around the four main areas,
 * notes on the library and a card about MIDI routing. The areas are given in the overlay's own
 * coordinates, and the card's place follows from the overlay's size and the header. Single-line
 * texts are laid out as Line values by separate methods and then drawn by one routine, while
 * wrapped bodies are drawn directly and must repeat the same offsets. A click on the overlay or a
 * plain Escape asks the owner to close it through onClose, and the button asks for the DAW setup.
 */
#include "ui/help/HelpOverlay.h"

#include "ui/controller/RoutingDiagram.h"
#include "ui/toolkit/QuilloFonts.h"

#include <cmath>

namespace quillo::ui
{
namespace
{
// The colours are ARGB, so the first byte is the opacity: the veil's 0xad covers about 68 percent.
const juce::Colour veil (0xad000000), regionFill (0x57242424), orange (0xffff8c00), titleText (0xffe8e8e8), bodyText (0xcce8e8e8),
    badgeDigit (0xff1a1a1a), divider (0xb2ff8c00), cardFill (0xff242424), secondary (0xff8a8a8a), closeFill (0xff141414),
    closeLine (0xff3a3a3a), hint (0xbfe8e8e8);

// Rounded up, since a box a fraction of a pixel too narrow would cut the text short.
int textWidth (const juce::Font& font, const juce::String& text) { return (int) std::ceil (font.getStringWidthFloat (text)); }

void drawBadge (juce::Graphics& g, juce::Rectangle<int> circle, const juce::String& number)
{
    g.setColour (orange);
    g.fillEllipse (circle.toFloat());
    g.setColour (badgeDigit);
    g.setFont (diagramFont (13.0f, true));
    g.drawText (number, circle, juce::Justification::centred, false);
}

juce::Font titleFont() { return diagramFont (16.0f, true); }
juce::Font bodyFont() { return diagramFont (14.0f, false); }

void drawLines (juce::Graphics& g, const std::vector<HelpOverlay::Line>& lines)
{
    for (const auto& l : lines)
    {
        g.setColour (l.colour);
        g.setFont (l.text.font);
        // Plain lines end in an ellipsis when their width runs out.
        if (l.fitted)
            g.drawFittedText (l.text.text, l.text.x, l.y, l.text.width, l.height, l.justification, 1, 1.0f);
        else
            g.drawText (l.text.text, l.text.x, l.y, l.text.width, l.height, l.justification, true);
    }
}

// Draws the frame, then the lines from regionLines, then the badge and any wrapped body. The width
// test and offsets here repeat those in regionLines, so the two must change together.
void drawRegion (juce::Graphics& g, const HelpOverlay::Region& region)
{
    const auto& area = region.area;
    const int x = area.getX(), y = area.getY(), w = area.getWidth(), h = area.getHeight();
    if (w < 1 || h < 1)
        return;
    g.setColour (regionFill);
    g.fillRoundedRectangle (area.toFloat(), 8.0f);
    g.setColour (orange);
    // A two-pixel stroke is centred on its path, so the inset of one pixel keeps it inside the
    // area.
    g.drawRoundedRectangle ((float) x + 1.0f, (float) y + 1.0f, (float) juce::jmax (w - 2, 0), (float) juce::jmax (h - 2, 0), 8.0f, 2.0f);
    const auto lines = HelpOverlay::regionLines (region);
    drawLines (g, lines);

    if (w > 179)
    {
        drawBadge (g, { x + 8, y + 8, 24, 24 }, region.number);
        if (! region.inlineTitle && region.body.isNotEmpty())
        {
            // The same title height as in regionLines, so the body starts below the title. At h =
            // 200 the title takes 22, and the body runs from y + 34 to y + 192, leaving 8 below.
            const int th = juce::jmin (juce::jmax (h, 16) - 16, 22);
            g.setColour (bodyText);
            g.setFont (bodyFont());
            g.drawFittedText (region.body, x + 40, y + 12 + th, w - 48, juce::jmax (0, juce::jmax (h, 16) - th - 20), juce::Justification::topLeft, 3, 1.0f);
        }
        return;
    }
    // No lines means the callout has no room, so its badge and body are left out too.
    if (lines.empty())
        return;
    // Same anchor as in regionLines: the badge never starts left of 8, and the text ends 12 before
    // the region. At x = 300, ax is 360 and off is -60, so the text starts at 40, is 248 wide and
    // ends at 288.
    const int ax = juce::jmax (x, 360), off = x - ax, m = y + h / 2;
    drawBadge (g, { ax - 352, m - 56, 24, 24 }, region.number);
    if (region.body.isNotEmpty())
    {
        g.setColour (bodyText);
        g.setFont (bodyFont());
        g.drawFittedText (region.body, ax - 320, m - 30, off + 308, 54, juce::Justification::topLeft, 3, 1.0f);
    }
}
} // namespace

HelpOverlay::HelpOverlay()
    : dawSetupButton (juce::translate ("Open DAW setup"), StyledButton::Secondary)
{
    // The overlay itself takes clicks, which is how mouseDown closes it, while its button still
    // gets its own.
    setInterceptsMouseClicks (true, true);
    setWantsKeyboardFocus (true);
    addAndMakeVisible (dawSetupButton);
    // The callback is looked up at click time, so the owner may set it after construction.
    dawSetupButton.onClick = [this]
    {
        if (onOpenDawSetup != nullptr)
            onOpenDawSetup();
    };
}

HelpOverlay::~HelpOverlay()
{
    dawSetupButton.onClick = nullptr;
    onClose = nullptr;
    onOpenDawSetup = nullptr;
}

// Centres the routing card and picks its size. The large card needs 112 below the header, its own
// 401 and 34 at the bottom, which makes the 547, and 20 on either side of its 712. With a 1000 by
// 800 overlay and a header ending at 60, it sits at x = 144, y = 199.
HelpOverlay::Card HelpOverlay::cardFor (int width, int height, juce::Rectangle<int> header)
{
    const int headerBottom = header.getBottom();
    const bool large = height >= headerBottom + 547 && width >= 752;
    const int cw = large ? 712 : 600, ch = large ? 401 : 134;
    const int cx = (width - cw) / 2;
    // The bottom limit is applied last, so in a short window the card moves up towards the header
    // before it gives up the 34 pixels that hold the closing hint.
    const int cy = juce::jmin (height - ch - 34, juce::jmax ((height - ch) / 2, headerBottom + 112));
    return { { cx, cy, cw, ch }, large };
}

// The order is fixed because paint picks the regions by position. The library has no body here;
// its notes come from libraryLines.
std::vector<HelpOverlay::Region> HelpOverlay::regions() const
{
    return {
        { headerArea, "1", juce::translate ("TOP - OUTPUT AND TRANSPORT"),
          juce::translate ("Pick where notes play (Internal / Doruvu / Receiver), Stop All, window scale, Settings."), true },
        { libraryArea, "2", juce::translate ("YOUR LIBRARY"), {}, false },
        { browseArea, "3", juce::translate ("BROWSE AND PREVIEW"),
          juce::translate ("Top: Inspector shows the file you're previewing. Below: search and filter with tabs, drag a clip to your DAW or into MidiStack."),
          false },
        { toolsArea, "4", juce::translate ("TOOLS (TABS)"),
          juce::translate ("MidiStack (clip-launcher lanes), Variations, Split, Key Shift, Chord Fit, DrumMap, Groove, Analysis, Hooks, Rhythm Transform."),
          false },
    };
}

// Lays out a region's single-line texts without drawing them. An empty result means the region has
// no area, or is narrow with too little space to its left.
std::vector<HelpOverlay::Line> HelpOverlay::regionLines (const Region& region)
{
    const int x = region.area.getX(), y = region.area.getY(), w = region.area.getWidth(), h = region.area.getHeight();
    if (w < 1 || h < 1)
        return {};
    std::vector<Line> lines;
    const auto left = juce::Justification::centredLeft, top = juce::Justification::topLeft;
    if (w > 179)
    {
        // Eight pixels of padding above and below; a height under 16 gives 0, not a negative
        // value.
        const int a = juce::jmax (h, 16) - 16;
        if (region.inlineTitle)
        {
            // The title takes its measured width and the body gets the rest of the line, after 40
            // for the badge and 8 on the right. With w = 400 and a title of 250, the gap is 12 and
            // the body has 90.
            const int tt = juce::jmin (textWidth (titleFont(), region.title), w - 48);
            lines.push_back ({ { region.title, titleFont(), x + 40, tt }, y + 8, a, left, false, titleText });
            if (region.body.isNotEmpty())
            {
                const int gap = juce::jmin (12, w - 48 - tt);
                lines.push_back ({ { region.body, bodyFont(), x + 40 + tt + gap, w - 48 - tt - gap }, y + 8, a, left, false, bodyText });
            }
        }
        else
        {
            lines.push_back ({ { region.title, titleFont(), x + 40, w - 48 }, y + 8, juce::jmin (a, 22), top, false, titleText });
        }
        return lines;
    }

    // Narrow (a collapsed column): a callout to its left.
    const int ax = juce::jmax (x, 360), off = x - ax, m = y + h / 2;
    // Gives up when the region starts left of x = 120, where fewer than 68 pixels would remain for
    // the text.
    if (off + 340 < 100)
        return {};
    lines.push_back ({ { region.title, titleFont(), ax - 320, off + 308 }, m - 56, 22, top, false, titleText });
    // The body drawn in drawRegion ends at m + 24, so the notice goes there; without a body it
    // moves up to directly under the title.
    const int t = region.body.isNotEmpty() ? m + 24 : m - 34;
    lines.push_back ({ { juce::translate ("Collapsed - open it on the right edge."), diagramFont (13.0f, true), ax - 320, off + 308 }, t, 20, top, true, orange });
    return lines;
}

std::vector<HelpOverlay::Line> HelpOverlay::libraryLines() const
{
    const auto& L = libraryArea;
    if (L.getWidth() <= 0 || L.getHeight() <= 0)
        return {};
    // Ten pixels of margin on each side, with a width of 0 for areas narrower than 20.
    const int w = juce::jmax (L.getWidth(), 20) - 20;
    const auto heading = diagramFont (14.0f, true), note = diagramFont (12.0f, false);
    const auto top = juce::Justification::topLeft;
    std::vector<Line> lines { { { juce::translate ("FOLDERS"), heading, L.getX() + 10, w }, L.getY() + 52, 16, top, false, titleText },
                              { { juce::translate ("added MIDI folders on disk"), note, L.getX() + 10, w }, L.getY() + 70, 14, top, false, bodyText } };
    // Zero or less means there is no divider, and the collections heading goes with it. The value
    // is a y position in the overlay, not relative to the library area.
    if (collectionsDividerY > 0)
    {
        const int D = collectionsDividerY;
        lines.push_back ({ { juce::translate ("COLLECTIONS"), heading, L.getX() + 10, w }, D + 8, 16, top, false, titleText });
        lines.push_back ({ { juce::translate ("smart and manual groupings"), note, L.getX() + 10, w }, D + 26, 14, top, false, bodyText });
    }
    return lines;
}

std::vector<HelpOverlay::Line> HelpOverlay::routingCardLines() const
{
    const auto card = cardFor (getWidth(), getHeight(), headerArea).bounds;
    const int cx = card.getX(), cy = card.getY(), cw = card.getWidth();
    const auto titleFont = diagramFont (17.0f, true);
    const auto title = juce::translate ("MIDI Routing");
    // Splits the line as regionLines does for an inline title: title first, then a gap of up to 8,
    // then the remaining width for the subtitle.
    const int tw = juce::jmin (textWidth (titleFont, title), cw - 40);
    const int gap = juce::jmin (8, cw - 40 - tw);
    const auto left = juce::Justification::centredLeft;
    return { { { title, titleFont, cx + 20, tw }, cy + 14, 24, left, false, titleText },
             { { "- " + juce::translate ("How Quillo is wired"), diagramFont (13.0f, false), cx + 20 + tw + gap, cw - 40 - tw - gap }, cy + 14, 24, left, false, secondary } };
}

void HelpOverlay::mouseDown (const juce::MouseEvent&)
{
    if (onClose != nullptr)
        onClose();
}

bool HelpOverlay::keyPressed (const juce::KeyPress& key)
{
    const auto mods = key.getModifiers();
    // Only Escape without modifiers is handled; returning false lets other keys travel on to the
    // parent components.
    if (key.getKeyCode() != juce::KeyPress::escapeKey || mods.isShiftDown() || mods.isCtrlDown() || mods.isAltDown() || mods.isCommandDown())
        return false;
    if (onClose != nullptr)
        onClose();
    return true;
}

void HelpOverlay::resized()
{
    // The button's place depends on headerArea as well as on the size, so it matches the painted
    // card only if this runs after headerArea is set.
    const auto card = cardFor (getWidth(), getHeight(), headerArea).bounds;
    const int w = textWidth (uiFont (13.0f), dawSetupButton.getButtonText()) + 28;
    dawSetupButton.setBounds (card.getX() + 20, card.getBottom() - 42, w, 28);
}

void HelpOverlay::paint (juce::Graphics& g)
{
    const int W = getWidth(), H = getHeight();
    // The veil goes down first, so that everything after it is drawn at full strength on top.
    g.fillAll (veil);

    const auto shown = regions();
    drawRegion (g, shown[0]);
    drawRegion (g, shown[1]);

    if (libraryArea.getWidth() > 0 && libraryArea.getHeight() > 0)
    {
        const auto& L = libraryArea;
        const int w = juce::jmax (L.getWidth(), 20) - 20;
        if (collectionsDividerY > 0)
        {
            const int D = collectionsDividerY;
            // Four pixels drawn, three skipped.
            const float dashes[] = { 4.0f, 3.0f };
            g.setColour (divider);
            g.drawDashedLine (juce::Line<float> ((float) L.getX() + 10.0f, (float) D, (float) (L.getX() + 10 + w), (float) D), dashes, 2, 1.0f);
        }
        drawLines (g, libraryLines());
    }

    drawRegion (g, shown[2]);
    drawRegion (g, shown[3]);

    // The routing card.
    const auto card = cardFor (W, H, headerArea);
    const int cx = card.bounds.getX(), cy = card.bounds.getY(), cw = card.bounds.getWidth(), ch = card.bounds.getHeight();
    g.setColour (cardFill);
    g.fillRoundedRectangle (card.bounds.toFloat(), 10.0f);
    g.setColour (orange);
    g.drawRoundedRectangle ((float) cx + 0.5f, (float) cy + 0.5f, (float) cw - 1.0f, (float) ch - 1.0f, 10.0f, 1.0f);
    drawLines (g, routingCardLines());
    g.setColour (secondary);
    g.setFont (diagramFont (13.0f, false));
    g.drawFittedText (card.large ? juce::translate ("One brain, several destinations. The glossary and the DAW guide are in DAW setup.")
                                 : juce::translate ("One brain, several destinations. The full drawing, the glossary and the DAW guide are in DAW setup."),
                      cx + 20, cy + 38, cw - 40, 40, juce::Justification::topLeft, 2, 1.0f);
    // Only the large card has room for the drawing. It ends at cy + 349 (88 + 363 - 102), ten
    // pixels above the setup button at cy + 359.
    if (card.large)
        RoutingDiagram::draw (g, { cx + 20, cy + 88, cw - 40, juce::jmin (ch, 363) - 102 });

    // The close box is decoration: the overlay's own click closes.
    g.setColour (closeFill);
    g.fillRoundedRectangle ((float) (W - 40), 8.0f, 32.0f, 32.0f, 6.0f);
    g.setColour (closeLine);
    g.drawRoundedRectangle ((float) (W - 40) + 0.5f, 8.5f, 31.0f, 31.0f, 6.0f, 1.0f);
    g.setColour (titleText);
    g.setFont (diagramFont (21.0f, true));
    g.drawText (juce::String (juce::CharPointer_UTF8 ("\xc3\x97")), W - 40, 8, 32, 32, juce::Justification::centred, false);

    // The hint's band is 24 high, or the whole height of an overlay smaller than that.
    const int b = juce::jmin (H, 24);
    g.setColour (hint);
    g.setFont (diagramFont (11.0f, false));
    g.drawText (closingHint(), 0, H - b, W, b, juce::Justification::centred, false);
}

// The key name stays outside the translated phrase, so it reads the same in every language.
juce::String HelpOverlay::closingHint() { return juce::translate ("Click anywhere to close") + " (Esc)"; }
} // namespace quillo::ui
