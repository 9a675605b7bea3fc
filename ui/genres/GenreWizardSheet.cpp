/*
 * Lays out, paints and handles the mouse for a grid of genre cards in two sections, standard
 * genres first, then suggestions taken from folder names. computeSectionGeometry is the one source
 * of positions: painting, hit testing and tooltips recompute it from the current width, so they
 * agree without stored rectangles. A rectangle's index leads back to its card, directly for
 * standard cards and through filteredIndices for suggestions, so the standard cards must stand
 * first in cards. A press changes selected flags or opens a menu that adds a keyword to a genre
 * and refreshes the filter. During a scan a message replaces the cards and presses do nothing.
 */
#include "app/log/QuilloLog.h"
#include "ui/browse/StatusBanner.h"
#include "ui/genres/GenreWizardPanel.h"
#include "ui/toolkit/QuilloFonts.h"

namespace quillo::ui
{
using Wizard = GenreEditorPanel::GenreWizardPanel;

// Places count cards in rows of one to three columns and moves y past them, so the caller can
// stack the next section below. At width 500 there are 492 / 160 = 3 columns of (500 - 18 - 2) / 3
// = 160 px, at x 4, 170 and 336. With no cards y stays as it was.
std::vector<juce::Rectangle<int>> Wizard::getSectionBounds (int count, int width, int& y) const
{
    std::vector<juce::Rectangle<int>> rects;
    if (count <= 0)
        return rects;
    const int w = juce::jmax (width, 8);
    const int columns = juce::jlimit (1, 3, (w - 8) / 160);
    // The floor of 40 keeps a card's width positive in a very narrow view, where the cards may
    // then run past the right edge.
    const int cardWidth = juce::jmax (40, (w - 6 * columns - 2) / columns);
    for (int i = 0; i < count; ++i)
    {
        rects.emplace_back (4 + (i % columns) * (cardWidth + 6), y, cardWidth, 48);
        // A row ends at its last column or at the last card, so a part-filled row still takes its
        // 54 px: 48 for the card and 6 for the gap. Four cards in three columns move y by 108.
        if (i % columns == columns - 1 || i == count - 1)
            y += 54;
    }
    return rects;
}

// Counts the standard cards, then stacks both sections from the top. Four standard cards at width
// 500 bring y from 26 to 134, which puts the second heading at 142, the slider at 160 and the
// suggestions at 190. One row of suggestions ends at 244, for a total height of 252.
Wizard::SectionGeometry Wizard::computeSectionGeometry (int width) const
{
    SectionGeometry geometry;
    int standard = 0;
    bool anyFromFolders = false;
    for (const auto& card : cards)
    {
        if (card.fromFolders)
            anyFromFolders = true;
        else
            ++standard;
    }
    // The first 26 px are kept for the standard heading. standardHeaderY is not set here and keeps
    // the value the struct gives it.
    int y = 26;
    geometry.standardCards = getSectionBounds (standard, width, y);
    if (! filteredIndices.empty())
    {
        geometry.suggestionsHeaderY = y + 8;
        geometry.sliderY = y + 26;
        geometry.suggestionCardsY = y + 56;
        y += 56;
        geometry.suggestionCards = getSectionBounds ((int) filteredIndices.size(), width, y);
    }
    else if (anyFromFolders)
    {
        // Folder cards exist but none passes the filter. The heading and slider keep their places,
        // so the threshold can still be lowered, and the 80 px leave room for the 20 px message
        // that paint puts 30 px below sliderY. With no folder cards at all, suggestionsHeaderY is
        // left untouched and readers take a negative value as no section.
        geometry.suggestionsHeaderY = y + 8;
        geometry.sliderY = y + 26;
        y += 80;
    }
    geometry.totalHeight = y + 8;
    return geometry;
}

//==============================================================================
namespace
{
juce::String countText (int fileCount)
{
    return "(" + formatThousands (fileCount) + ")";
}
} // namespace

// Draws from the same geometry that zoneAt and cardAt test against, so a change to positions
// belongs in computeSectionGeometry and not here.
void Wizard::WizardContent::paint (juce::Graphics& g)
{
    const int w = getWidth(), h = getHeight();
    // The scan message returns before cards or filteredIndices are read.
    if (wizard.scanning)
    {
        g.setColour (juce::Colour (0xff808080));
        g.setFont (uiFont (12.0f));
        g.drawText (juce::translate ("Scanning your library..."), juce::Rectangle<int> (0, 40, w, juce::jmax (0, h - 40)),
                    juce::Justification::centredTop);
        g.setColour (juce::Colour (0xff606060));
        g.setFont (uiFont (11.0f));
        g.drawText (juce::translate ("Large libraries (>1M files) may take a few seconds."),
                    juce::Rectangle<int> (0, 60, w, juce::jmax (0, h - 60)), juce::Justification::centredTop);
        return;
    }
    const auto geometry = wizard.computeSectionGeometry (w);
    g.setColour (juce::Colour (0xffb8b8b8));
    g.setFont (uiFont (12.0f, juce::Font::bold));
    g.drawText (juce::translate ("STANDARD GENRES"), juce::Rectangle<int> (8, geometry.standardHeaderY, w - 50, 16),
                juce::Justification::centredLeft);

    // The select-all and deselect-all marks. Grown by 2 px for the hover box, they cover x from w
    // - 40 to w - 20 and from w - 20 to w, the very areas zoneAt reports as 1 and 2. Move the two
    // together.
    const juce::Rectangle<int> marks[] { { w - 38, geometry.standardHeaderY - 1, 16, 16 }, { w - 18, geometry.standardHeaderY - 1, 16, 16 } };
    g.setFont (uiFont (11.0f, juce::Font::bold));
    for (int m = 0; m < 2; ++m)
    {
        const bool hot = hoverZone == m + 1;
        if (hot)
        {
            g.setColour (juce::Colour (0x30ffffff));
            g.fillRoundedRectangle (marks[m].expanded (2).toFloat(), 3.0f);
        }
        g.setColour (hot ? juce::Colours::white : juce::Colour (0x88ffffff));
        g.drawText (m == 0 ? "+" : "-", marks[m], juce::Justification::centred);
    }
    // Using i for both lists holds only while the standard cards come before the folder cards in
    // cards.
    for (size_t i = 0; i < geometry.standardCards.size(); ++i)
        paintCard (g, wizard.cards[i], geometry.standardCards[i]);

    if (geometry.suggestionsHeaderY < 0)
        return;
    g.setColour (juce::Colour (0xffb8b8b8));
    g.setFont (uiFont (12.0f, juce::Font::bold));
    g.drawText (juce::translate ("UNCATEGORIZED (suggestions from your folders)"), juce::Rectangle<int> (8, geometry.suggestionsHeaderY, w, 16),
                juce::Justification::centredLeft);
    if (wizard.filteredIndices.empty())
    {
        g.setColour (juce::Colour (0xff606060));
        g.setFont (uiFont (11.0f));
        g.drawText (juce::translate ("No genres match this threshold. Try lowering the slider."),
                    juce::Rectangle<int> (8, geometry.sliderY + 30, w - 16, 20), juce::Justification::centred);
        return;
    }
    // filteredIndices holds positions in cards, so the i-th rectangle belongs to the card at
    // filteredIndices[i].
    for (size_t i = 0; i < geometry.suggestionCards.size(); ++i)
        paintCard (g, wizard.cards[(size_t) wizard.filteredIndices[i]], geometry.suggestionCards[i]);
}

// Shares the width out from the left: check box, colour dot, name, then a badge at the right edge.
// At width 160 the inner width is 154, of which 22 go to the check box, 15 to the dot and 56 to
// the badge. The name runs from x + 44 for 59 px and stops 1 px short of the badge at x + 104.
void Wizard::WizardContent::paintCard (juce::Graphics& g, const WizardGenreCard& card, juce::Rectangle<int> r) const
{
    const int x = r.getX(), y = r.getY(), w = r.getWidth(), h = r.getHeight();
    const int inner = juce::jmax (0, w - 6), check = juce::jmin (inner, 22);
    const juce::Colour orange (0xffff8c00);
    g.setColour (card.selected ? juce::Colour (0xff1e1e1e) : juce::Colour (0xff161616));
    g.fillRoundedRectangle (r.toFloat(), 6.0f);
    if (card.selected)
    {
        g.setColour (orange);
        g.fillRoundedRectangle (juce::Rectangle<int> (x, y + 2, 3, h - 4).toFloat(), 2.0f);
    }
    g.setColour (card.selected ? orange : juce::Colour (0xff4a4a4a));
    g.drawRoundedRectangle (juce::Rectangle<int> (x + 9, y + 14, juce::jmax (6, check) - 6, juce::jmax (0, h - 28)).toFloat(), 2.0f, 1.2f);
    if (card.selected)
    {
        g.setFont (uiFont (11.0f, juce::Font::bold));
        g.drawText ("v", juce::Rectangle<int> (x + 6, y, check, h), juce::Justification::centred);
    }
    g.setColour (card.color);
    g.fillEllipse ((float) (x + check + 7), (float) (y + h / 2 - 5), 10.0f, 10.0f);

    // Each part takes at most what the earlier ones left, so widths fall to zero in a narrow card
    // instead of going negative. At width 40 the dot gets 12 px, and badge and name get none.
    const int rest = inner - check, dot = juce::jmin (rest, 15), rest2 = rest - dot;
    const int badge = juce::jmin (rest2, 56), badgeX = x + 6 + inner - badge;
    g.setFont (uiFont (9.0f));
    // A standard genre not yet in the library shows its file count alone, centred over the full
    // height. Other cards carry a pill in the upper half and the count in the lower.
    if (! card.exists && ! card.fromFolders)
    {
        if (card.fileCount >= 1)
        {
            g.setColour (juce::Colour (0xff707070));
            g.drawText (countText (card.fileCount), juce::Rectangle<int> (badgeX, y, badge, h), juce::Justification::centred);
        }
    }
    else
    {
        // Centres a 16 px pill in the upper half: at height 48, half is 24 and the pill starts at
        // y + 4. An odd half adds one pixel to the height to stay centred.
        const int half = h / 2, top = y + half / 2 - 8, height = 16 + half % 2;
        const auto pill = card.exists ? juce::Rectangle<int> (badgeX + 2, top, juce::jmax (4, badge) - 4, height)
                                      : juce::Rectangle<int> (badgeX + 6, top, juce::jmax (12, badge) - 12, height);
        g.setColour (card.exists ? juce::Colour (0xff2e2e1e) : juce::Colour (0xff1e2e1e));
        g.fillRoundedRectangle (pill.toFloat(), 6.0f);
        g.setColour (card.exists ? juce::Colour (0xffffca28) : juce::Colour (0xff66bb6a));
        g.setFont (uiFont (9.0f, juce::Font::bold));
        g.drawText (card.exists ? juce::translate ("exists") : juce::translate ("new"), pill, juce::Justification::centred);
        if (card.fileCount >= 1)
        {
            g.setColour (juce::Colour (0xff707070));
            g.setFont (uiFont (9.0f));
            g.drawText (countText (card.fileCount), juce::Rectangle<int> (badgeX, y + half, badge, h - half), juce::Justification::centredTop);
        }
    }
    g.setColour (card.selected ? juce::Colours::white : juce::Colour (0xffb0b0b0));
    g.setFont (uiFont (12.0f, card.selected ? juce::Font::bold : juce::Font::plain));
    g.drawText (card.name, juce::Rectangle<int> (x + check + 7 + dot, y, juce::jmax (0, rest2 - badge - 2), h), juce::Justification::centredLeft, true);
}

// Returns 1 over the plus mark, 2 over the minus mark and 0 elsewhere. Right and bottom limits are
// exclusive, so x = w - 20 belongs to the minus mark alone.
int Wizard::WizardContent::zoneAt (juce::Point<int> p) const
{
    const int top = wizard.computeSectionGeometry (getWidth()).standardHeaderY;
    if (p.y < top - 3 || p.y >= top + 17)
        return 0;
    const int w = getWidth();
    if (p.x >= w - 40 && p.x < w - 20)
        return 1;
    if (p.x >= w - 20 && p.x < w)
        return 2;
    return 0;
}

// Returns a position in cards, not in the section's rectangles, or -1 in gaps and headings.
// Suggestions are translated through filteredIndices.
int Wizard::WizardContent::cardAt (juce::Point<int> p) const
{
    const auto geometry = wizard.computeSectionGeometry (getWidth());
    for (size_t i = 0; i < geometry.standardCards.size(); ++i)
        if (geometry.standardCards[i].contains (p))
            return (int) i;
    for (size_t i = 0; i < geometry.suggestionCards.size(); ++i)
        if (geometry.suggestionCards[i].contains (p))
            return wizard.filteredIndices[i];
    return -1;
}

// Used when selection or the filter changes, which concerns the wizard as well. A hover change
// repaints the content alone.
void Wizard::WizardContent::repaintAll()
{
    repaint();
    wizard.repaint();
}

void Wizard::WizardContent::mouseMove (const juce::MouseEvent& e)
{
    if (wizard.scanning)
        return;
    const int zone = zoneAt (e.getPosition());
    // Repaints when the zone changes, not on every mouse move.
    if (zone != hoverZone)
    {
        hoverZone = zone;
        repaint();
    }
}

void Wizard::WizardContent::mouseExit (const juce::MouseEvent&)
{
    if (wizard.scanning || hoverZone == 0)
        return;
    hoverZone = 0;
    repaint();
}

void Wizard::WizardContent::mouseDown (const juce::MouseEvent& e)
{
    press (e.getPosition(), e.mods.isRightButtonDown());
}

// The marks are tested first, then the cards. A right press on a folder card opens the keyword
// menu and leaves its selection alone; other card presses toggle it, including a right press on a
// standard card.
void Wizard::WizardContent::press (juce::Point<int> p, bool menu)
{
    if (wizard.scanning)
        return;
    if (const int zone = zoneAt (p); zone != 0)
    {
        // Zone 1 selects and zone 2 deselects. Folder cards keep their selection, whether or not
        // the filter shows them.
        for (auto& card : wizard.cards)
            if (! card.fromFolders)
                card.selected = zone == 1;
        repaintAll();
        return;
    }
    const int index = cardAt (p);
    if (index < 0)
        return;
    auto& card = wizard.cards[(size_t) index];
    if (card.fromFolders && menu)
    {
        juce::PopupMenu popup;
        popup.setLookAndFeel (&wizard.owner.getLookAndFeel());
        popup.addSectionHeader (juce::translate ("Add keyword to..."));
        // Item ids start at 1 because a popup menu reports 0 when it is dismissed.
        // applyKeywordMenuChoice takes the 1 off again.
        for (size_t i = 0; i < wizard.owner.model().getGenres().size(); ++i)
            popup.addItem ((int) i + 1, wizard.owner.model().getGenres()[i].name);
        // The menu returns at once and answers later, when this component may be gone, hence the
        // SafePointer. The card is captured as an index and not as a reference, since cards may be
        // rebuilt meanwhile.
        popup.showMenuAsync (juce::PopupMenu::Options().withTargetScreenArea (juce::Rectangle<int> {}.withPosition (
                                 juce::Desktop::getMousePosition())),
                             [safe = juce::Component::SafePointer<WizardContent> (this), index] (int id) {
                                 if (safe != nullptr)
                                     safe->applyKeywordMenuChoice (index, id);
                             });
        return;
    }
    card.selected = ! card.selected;
    repaintAll();
}

void Wizard::WizardContent::applyKeywordMenuChoice (int cardIndex, int itemId)
{
    auto& owner = wizard.owner;
    // Both numbers are checked again because cards and genres may have changed while the menu was
    // open. A dismissed menu arrives as 0 and ends here.
    if (itemId < 1 || itemId > (int) owner.model().getGenres().size() || cardIndex < 0 || cardIndex >= (int) wizard.cards.size())
        return;
    const auto keyword = wizard.cards[(size_t) cardIndex].name.toLowerCase();
    // A log line is written only when addKeywordOnce reports true; the filter is recomputed either
    // way.
    if (owner.addKeywordOnce (itemId - 1, keyword))
        QuilloLog::write ("Genre Wizard: added keyword '" + keyword + "' to genre '" + owner.model().getGenres()[(size_t) itemId - 1].name + "'");
    wizard.recomputeFilteredIndices();
    repaintAll();
}

juce::String Wizard::WizardContent::getTooltip()
{
    return tooltipAt (getMouseXYRelative());
}

// The marks lie within the standard heading's row, and that test ignores x, so they must be asked
// first or the heading's text would hide theirs.
juce::String Wizard::WizardContent::tooltipAt (juce::Point<int> p) const
{
    if (wizard.scanning)
        return {};
    if (const int zone = zoneAt (p); zone != 0)
        return juce::translate (zone == 1 ? "Select all standard genres" : "Deselect all standard genres");
    const auto geometry = wizard.computeSectionGeometry (getWidth());
    if (p.y >= geometry.standardHeaderY && p.y < geometry.standardHeaderY + 18)
        return juce::translate ("Pre-defined genre categories. Select the ones you want to add to your library.");
    for (size_t i = 0; i < geometry.standardCards.size(); ++i)
    {
        if (! geometry.standardCards[i].contains (p))
            continue;
        const auto& card = wizard.cards[i];
        if (! card.exists)
            return juce::translate ("New genre. Will be created with keywords: {keywords}").replace ("{keywords}", card.keywords.joinIntoString (", "));
        // Finds the library genre by name, ignoring case, and lists the card's keywords it lacks,
        // also ignoring case. A card with "house" and "deep" against a genre holding "House"
        // reports "deep". The first genre with that name decides.
        for (const auto& genre : wizard.owner.model().getGenres())
        {
            if (! genre.name.equalsIgnoreCase (card.name))
                continue;
            juce::StringArray lacking;
            for (const auto& keyword : card.keywords)
                if (! genre.keywords.contains (keyword, true))
                    lacking.add (keyword);
            return lacking.isEmpty() ? juce::translate ("Already exists. No new keywords to merge.")
                                     : juce::translate ("Already exists. Will merge keywords: {keywords}").replace ("{keywords}", lacking.joinIntoString (", "));
        }
        // Reached when the card is marked as existing but the model has no genre of that name.
        return juce::translate ("Already exists in your library.");
    }
    // The check for a negative value keeps an absent section from claiming a band at the top of
    // the view.
    if (geometry.suggestionsHeaderY >= 0 && p.y >= geometry.suggestionsHeaderY && p.y < geometry.suggestionsHeaderY + 18)
        return juce::translate ("Genres detected from your folder names. Select to add them as new genre categories.");
    for (size_t i = 0; i < geometry.suggestionCards.size(); ++i)
        if (geometry.suggestionCards[i].contains (p))
            return juce::translate ("Discovered from folder names. Will be created with keywords: {keywords}")
                .replace ("{keywords}", wizard.cards[(size_t) wizard.filteredIndices[i]].keywords.joinIntoString (", "));
    return {};
}
} // namespace quillo::ui
