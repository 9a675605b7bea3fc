/*
 * Lays out and paints the page inside the setup card. The import and consent pages consist of
 * child components, while the plug-in page also paints two option cards, a table and a footer by
 * hand. resized() stores the areas that painting and mouse handling use later, so it has to run
 * first. A click changes selectedOption, and the repaint after it restyles the cards and fades the
 * table rows that don't go with the choice.
 */
#include "ui/setup/SetupPagerOverlay.h"

#include "ui/toolkit/QuilloFonts.h"

#include <array>
#include <cmath>

namespace quillo::ui
{
namespace
{
    // Set behind the kGroupOne hosts, which the footer calls untested. CharPointer_UTF8 is needed
    // because a plain char pointer is taken as ASCII by juce::String.
    const juce::String kUntestedMark (juce::CharPointer_UTF8 ("\xc2\xb0"));

    // formats and use hold untranslated keys: NEEDS_TRANS just marks a literal for translation,
    // and paintPluginTable() looks it up when drawing. The name is drawn as it stands.
    struct PluginRow
    {
        const char* name;
        const char* formats;
        const char* use;
        bool earlierGeneration;
        int height;
        int optionMask; // bit 0: "Doruvu alone", bit 1: "Doruvu + Receiver"
    };

    // Mask 3 keeps Doruvu lit for both options, mask 2 lights the Receiver rows for option 1, and
    // mask 0 fades the Connector row as soon as either option is selected.
    const std::array<PluginRow, 4> kPluginRows { {
        { "Quillo Doruvu", NEEDS_TRANS ("VST3 / AU"), NEEDS_TRANS ("Browse and play your library. One per project."), false, 40, 3 },
        { "Quillo Receiver", NEEDS_TRANS ("VST3 / AU"), NEEDS_TRANS ("One per instrument track. Some hosts list it under audio effects."), false, 40, 2 },
        { "Quillo Receiver Instrument", NEEDS_TRANS ("VST3 only - instrument"), NEEDS_TRANS ("Same job, for hosts without MIDI effect chains."), false, 40, 2 },
        { "Quillo Connector Plugin", NEEDS_TRANS ("VST3 / AU"), NEEDS_TRANS ("Belongs to Quillo 1. Quillo 2 does not use it."), true, 40, 0 },
    } };

    // Same names and grouping as SetupPagerOverlay::hostGroupFor(), so a change to one has to be
    // made in the other. The spelling counts too, as names in the first list are compared with
    // hostName to highlight the running host.
    const std::array<const char*, 4> kGroupZero { { "Bitwig", "Ableton", "Cakewalk", "Pro Tools" } };
    const std::array<const char*, 4> kGroupOne { { "Reaper", "Cubase", "Studio One", "FL Studio" } };

    int textWidth (const juce::Font& font, const juce::String& text)
    {
        // Rounded up, so a width of 40.2 gives 41 and the last letter is not cut off.
        return (int) std::ceil (font.getStringWidthFloat (text));
    }

    // Draws one piece of a single-line run at x and returns the x behind it.
    int drawRun (juce::Graphics& g, const juce::String& text, const juce::Font& font, juce::Colour colour, int x,
                 juce::Rectangle<int> row)
    {
        const int w = textWidth (font, text);
        g.setFont (font);
        g.setColour (colour);
        g.drawText (text, x, row.getY(), w, row.getHeight(), juce::Justification::centredLeft, false);
        return x + w;
    }
} // namespace

SetupPagerOverlay::PageContent::PageContent (int s) : step (s)
{
    addAndMakeVisible (titleLabel);
    addAndMakeVisible (bodyLabel);
    // Added without being made visible; refresh() shows the link on the consent page.
    addChildComponent (privacyLink);
}

SetupPagerOverlay::PageContent::~PageContent() = default;

bool SetupPagerOverlay::PageContent::isOverview() const noexcept
{
    return step == (int) SetupFlow::Step::PluginOverview;
}

// Returns -1 if there is nothing to recommend: no host name, or group 3 for a host on neither
// list. Group 2 leads to option 1, groups 0 and 1 to option 0.
int SetupPagerOverlay::PageContent::recommendedOption() const
{
    if (hostName.isEmpty() || hostGroup < 0 || hostGroup > 2)
        return -1;
    return hostGroup == 2 ? 1 : 0;
}

// Painting and hit testing both get the cards from here, so they stay in step. At a width of 556
// the left card is 546 * 0.55, rounded to 300, and the right one starts at 310 with the remaining
// 246.
juce::Rectangle<int> SetupPagerOverlay::PageContent::optionCard (int option) const
{
    const int leftW = juce::jmax (0, juce::roundToInt ((optionsArea.getWidth() - 10) * 0.55));
    if (option == 0)
        return { optionsArea.getX(), optionsArea.getY(), leftW, optionsArea.getHeight() };
    return { optionsArea.getX() + leftW + 10, optionsArea.getY(), juce::jmax (0, optionsArea.getWidth() - leftW - 10),
             optionsArea.getHeight() };
}

void SetupPagerOverlay::PageContent::resized()
{
    auto area = getLocalBounds();
    if (! isOverview())
    {
        titleLabel.setBounds (area.removeFromTop (juce::jmin (area.getHeight(), 34)));
        if (step == (int) SetupFlow::Step::UsageConsent)
        {
            // The link is cut from the bottom before the body takes the rest, so the two do not
            // overlap.
            auto link = area.removeFromBottom (juce::jmin (area.getHeight(), 30));
            privacyLink.setBounds (link.withWidth (juce::jmin (link.getWidth(), 180)));
        }
        bodyLabel.setBounds (area);
        return;
    }
    // Limits each request to the height that is left. With 50 pixels in all, the title gets 28,
    // the body 22 and the options none.
    const auto take = [&area] (int h) { return area.removeFromTop (juce::jmax (0, juce::jmin (h, area.getHeight()))); };
    titleLabel.setBounds (take (28));
    bodyLabel.setBounds (take (34));
    optionsArea = take (88);
    take (6);
    // The footer is cut off before the table, which gets what remains. At full size the content is
    // 380 high: 156 go to the parts above and 36 to the footer, and the two trims leave 184,
    // exactly the table's header of 24 plus four rows of 40. A further or taller row needs a
    // larger contentHeightFor().
    auto footerZone = area.removeFromBottom (juce::jmin (36, area.getHeight()));
    footerArea = { footerZone.getX(), footerZone.getY() + 2, footerZone.getWidth(), 32 };
    tableArea = area;
    tableArea.removeFromTop (juce::jmin (2, tableArea.getHeight()));
    tableArea.removeFromBottom (juce::jmin (2, tableArea.getHeight()));
}

void SetupPagerOverlay::PageContent::paint (juce::Graphics& g)
{
    if (! isOverview())
        return;
    paintUseCases (g);
    paintPluginTable (g);
    paintFooter (g);
}

// The box is as wide as its text plus 6 pixels on either side. Returns the x behind the box, where
// the caller puts the arrow.
int SetupPagerOverlay::PageContent::paintChainNode (juce::Graphics& g, juce::Rectangle<int> row, int x,
                                                    const juce::String& text, juce::Colour colour) const
{
    const auto font = uiFont (11.0f);
    const int w = textWidth (font, text) + 12;
    g.setColour (colour);
    // The half-pixel offset makes the one-pixel outline fall on whole pixels, so it looks sharp.
    g.drawRoundedRectangle ((float) x + 0.5f, (float) row.getY() + 0.5f, (float) w - 1.0f, 17.0f, 4.0f, 1.0f);
    g.setFont (font);
    g.setColour (juce::Colour (0xffb8b8b8));
    g.drawText (text, x, row.getY(), w, 18, juce::Justification::centred, false);
    return x + w;
}

void SetupPagerOverlay::PageContent::paintUseCases (juce::Graphics& g) const
{
    // Takes the x a node returned and gives back the x behind the arrow, so nodes and arrows form
    // one run from left to right.
    const auto arrow = [&g] (juce::Rectangle<int> row, int x) {
        g.setFont (uiFont (11.0f));
        g.setColour (juce::Colour (0xff6f6f6f));
        g.drawText (juce::String (juce::CharPointer_UTF8 ("\xe2\x86\x92")), x, row.getY(), 14, 18, juce::Justification::centred, false);
        return x + 14;
    };

    for (int option = 0; option < 2; ++option)
    {
        const auto card = optionCard (option);
        const auto cardF = card.toFloat();
        const bool selected = option == selectedOption;
        const bool hovered = option == hoverOption;
        g.setColour (juce::Colour (selected ? 0xff1e1e1e : hovered ? 0xff191919 : 0xff141414));
        g.fillRoundedRectangle (cardF, 6.0f);
        g.setColour (juce::Colour (selected ? 0xffff8c00 : hovered ? 0xff6a6a6a : 0xff3a3a3a));
        g.drawRoundedRectangle (cardF.reduced (0.5f), 6.0f, selected ? 1.6f : 1.0f);

        // A card 88 high has 72 left after the insets, and the rows and gaps below use it up: 17 +
        // 3 + 18 + 3 + 15 + 2 + 14. Making one of them taller cuts into the host names in dawRow.
        auto inner = card.reduced (10, 8);
        const auto take = [&inner] (int h) { return inner.removeFromTop (juce::jmax (0, juce::jmin (h, inner.getHeight()))); };
        const auto titleRow = take (17);
        take (3);
        const auto chainRow = take (18);
        take (3);
        const auto noteRow = take (15);
        take (2);
        const auto dawRow = take (14);

        g.setFont (uiFont (13.0f, juce::Font::bold));
        g.setColour (juce::Colour (0xffe8e8e8));
        g.drawText (option == 0 ? TRANS ("Doruvu alone") : TRANS ("Doruvu + Receiver"), titleRow, juce::Justification::centredLeft, true);
        // Follows the detected host and not the selection, so the host name stays on its card when
        // the user picks the other one.
        if (option == recommendedOption())
        {
            g.setFont (uiFont (11.0f, juce::Font::bold));
            g.setColour (juce::Colour (0xffff8c00));
            g.drawText (hostName + (hostGroup == 1 ? kUntestedMark : juce::String()), titleRow, juce::Justification::centredRight, false);
        }

        int x = chainRow.getX();
        if (option == 0)
        {
            x = arrow (chainRow, paintChainNode (g, chainRow, x, "Quillo Doruvu", juce::Colour (0xffff8c00)));
            paintChainNode (g, chainRow, x, TRANS ("your instrument"), juce::Colour (0xff3a3a3a));
        }
        else
        {
            x = arrow (chainRow, paintChainNode (g, chainRow, x, "Doruvu", juce::Colour (0xffff8c00)));
            x = arrow (chainRow, paintChainNode (g, chainRow, x, "Receiver", juce::Colour (0xff6a6a6a)));
            paintChainNode (g, chainRow, x, TRANS ("instrument"), juce::Colour (0xff3a3a3a));
        }

        g.setFont (uiFont (12.0f));
        g.setColour (juce::Colour (0xff8a8a8a));
        g.drawFittedText (option == 0 ? TRANS ("No Receiver.") : TRANS ("Also for any 2nd instrument."), noteRow,
                          juce::Justification::topLeft, 1);

        const auto regular = uiFont (11.0f);
        const auto bold = uiFont (11.0f, juce::Font::bold);
        const auto grey = juce::Colour (0xff6f6f6f);
        x = dawRow.getX();
        juce::StringArray names;
        if (option == 0)
            for (const auto* name : kGroupZero)
                names.add (name);
        else
            names.add ("Logic");
        for (int i = 0; i < names.size(); ++i)
        {
            if (i > 0)
                x = drawRun (g, juce::String (juce::CharPointer_UTF8 (" \xc2\xb7 ")), regular, grey, x, dawRow);
            // The host is highlighted if its name is in this card's list. A group 1 host is not,
            // and falls under the "more" count below.
            const bool isHost = names[i] == hostName;
            x = drawRun (g, names[i], isHost ? bold : regular, juce::Colour (isHost ? 0xffff8c00 : 0xffb8b8b8), x, dawRow);
        }
        // With four names in kGroupOne this reads "+ 4 more", followed by the mark.
        if (option == 0)
            drawRun (g, " " + TRANS ("+ %d more").replace ("%d", juce::String ((int) kGroupOne.size())) + kUntestedMark, regular,
                     grey, x, dawRow);
    }
}

void SetupPagerOverlay::PageContent::paintPluginTable (juce::Graphics& g) const
{
    const auto table = tableArea;
    const int tx = table.getX(), tw = table.getWidth();
    const auto boldName = uiFont (13.0f, juce::Font::bold);
    int widest = 0;
    for (const auto& row : kPluginRows)
        widest = juce::jmax (widest, textWidth (boldName, row.name));
    // The widest name plus 8 pixels on either side, capped so that 256 remain for the other
    // columns. The last column starts 64 behind the name column and keeps 8 free at the right, so
    // at the cap it still has 184 for its text.
    const int nameColumn = juce::jmin (widest + 16, tw - 256);

    int y = table.getY();
    // Counts down the height still free, so that header and rows stay inside tableArea.
    int left = table.getHeight();
    const int headerH = juce::jmin (left, 24);
    g.setFont (uiFont (11.0f, juce::Font::bold));
    g.setColour (juce::Colour (0xff8a8a8a));
    g.drawText (TRANS ("Plugin"), tx + 8, y, nameColumn - 16, headerH, juce::Justification::centredLeft, true);
    g.drawText (TRANS ("Version"), tx + 8 + nameColumn, y, 40, headerH, juce::Justification::centredLeft, true);
    g.drawText (TRANS ("Use it for"), tx + nameColumn + 64, y, tw - nameColumn - 72, headerH, juce::Justification::centredLeft, true);
    if (headerH > 0)
    {
        g.setColour (juce::Colour (0xff4a4a4a));
        g.fillRect (tx, y + headerH - 1, tw, 1);
    }
    y += headerH;
    left -= headerH;

    for (const auto& row : kPluginRows)
    {
        // A row that does not fit whole gets the rest, and the next one ends the loop. With 70
        // left, the rows get 40 and 30, then 0.
        const int h = juce::jmin (row.height, left);
        if (h <= 0)
            break;
        // The test for no selection comes first because shifting by -1 is undefined. Option 1
        // gives the bit value 2, which matches masks 3 and 2 but not 0.
        const bool relevant = selectedOption < 0 || (row.optionMask & (1 << selectedOption)) != 0;
        const auto shade = [relevant] (juce::uint32 argb) {
            const juce::Colour colour (argb);
            // The cast picks the overload that takes 0 to 255; 0x47 is 71, about 28 percent
            // opacity.
            return relevant ? colour : colour.withAlpha ((juce::uint8) 0x47);
        };

        g.setFont (row.earlierGeneration ? uiFont (13.0f) : boldName);
        g.setColour (shade (row.earlierGeneration ? 0xff8a8a8a : 0xffe8e8e8));
        g.drawText (row.name, tx + 8, y + 6, nameColumn - 16, juce::jmin (h - 12, 17), juce::Justification::centredLeft, true);

        g.setFont (uiFont (11.0f));
        g.setColour (shade (0xff6f6f6f));
        g.drawFittedText (juce::translate (row.formats), tx + 8, y + 24, nameColumn - 16, 14, juce::Justification::topLeft, 1);

        const auto badgeColour = shade (row.earlierGeneration ? 0xff5a5a5a : 0xffff8c00);
        const juce::Rectangle<int> badge (tx + 8 + nameColumn, y + 8, 40, juce::jmin (h - 16, 17));
        g.setColour (badgeColour);
        g.drawRoundedRectangle (badge.toFloat(), 4.0f, 1.0f);
        g.setFont (uiFont (11.0f, juce::Font::bold));
        g.drawText (row.earlierGeneration ? "1" : "2", badge, juce::Justification::centred, false);

        g.setFont (uiFont (13.0f));
        g.setColour (shade (row.earlierGeneration ? 0xff7a7a7a : 0xffb8b8b8));
        g.drawFittedText (juce::translate (row.use), tx + nameColumn + 64, y + 6, tw - nameColumn - 72, h - 12,
                          juce::Justification::topLeft, 4);

        g.setColour (juce::Colour (0xff282828));
        g.fillRect (tx, y + h - 1, tw, 1);
        y += h;
        left -= h;
    }
}

void SetupPagerOverlay::PageContent::paintFooter (juce::Graphics& g) const
{
    juce::String first;
    // A named host on neither list gets a hint of its own. The other cases, an undetected host
    // included, get the kGroupOne names, each with its mark.
    if (hostName.isNotEmpty() && hostGroup == 3)
        first = TRANS ("%s is on neither list - try Doruvu alone, then a Receiver.").replace ("%s", hostName);
    else
    {
        juce::StringArray untested;
        for (const auto* name : kGroupOne)
            untested.add (juce::String (name) + kUntestedMark);
        first = TRANS ("Doruvu alone also in %s (untested).").replace ("%s", untested.joinIntoString (", "));
    }
    g.setFont (uiFont (12.0f));
    g.setColour (juce::Colour (0xff6f6f6f));
    g.drawFittedText (first + "\n" + TRANS ("You can open this overview again from Settings > General."), footerArea,
                      juce::Justification::topLeft, 2);
}

void SetupPagerOverlay::PageContent::mouseMove (const juce::MouseEvent& event)
{
    if (! isOverview())
        return;
    const auto p = event.getPosition();
    // The gap between the cards and the rest of the page give -1.
    const int hovered = optionCard (0).contains (p) ? 0 : optionCard (1).contains (p) ? 1 : -1;
    // Moves within the same card end here, so the page is repainted when the hovered card changes
    // and not on every mouse event.
    if (hovered == hoverOption)
        return;
    hoverOption = hovered;
    setMouseCursor (hovered >= 0 ? juce::MouseCursor::PointingHandCursor : juce::MouseCursor::NormalCursor);
    repaint();
}

// Needed when the pointer leaves the page straight from a card: no further mouseMove arrives to
// clear the highlight.
void SetupPagerOverlay::PageContent::mouseExit (const juce::MouseEvent&)
{
    if (! isOverview() || hoverOption < 0)
        return;
    hoverOption = -1;
    setMouseCursor (juce::MouseCursor::NormalCursor);
    repaint();
}

void SetupPagerOverlay::PageContent::mouseUp (const juce::MouseEvent& event)
{
    if (! isOverview())
        return;
    const auto p = event.getPosition();
    // Looked up again from the release position, because mouseMove is not called while a button is
    // held and hoverOption may be out of date after a drag.
    const int card = optionCard (0).contains (p) ? 0 : optionCard (1).contains (p) ? 1 : -1;
    if (card < 0)
        return;
    // A second click on the selected card clears the selection, which lights the whole table
    // again.
    selectedOption = selectedOption == card ? -1 : card;
    repaint();
}
} // namespace quillo::ui
