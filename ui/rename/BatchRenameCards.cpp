/*
 * Shows three cards for naming files in a batch, each with an example result, and turns the inputs
 * of cards 0 and 1 into rename settings. selectedCard drives the rest: resized derives the card
 * bounds from it and shows the matching controls, and the paint and mouse methods work from those
 * bounds. Edits go to the owner through onChange, onOrderChange and onEditRules. The examples on
 * cards 0 and 1 are computed from getCardSettings at paint time, so text edits and chip toggles
 * also repaint.
 */
#include "ui/rename/BatchRenameCards.h"

#include "core/rename/RenameRules.h"
#include "ui/toolkit/QuilloFonts.h"

#include <algorithm>
#include <cmath>

namespace quillo::ui
{
namespace
{
const juce::Colour grey { 0xff8a8a8a };
const juce::Colour bright { 0xffe8e8e8 };
const juce::Colour accent { 0xffff8c00 };
const juce::String arrow = juce::String::fromUTF8 ("\xe2\x86\x92 ");

} // namespace

// Measures the text wrapped by word, rounded up so that the last line is not cut. A width below 1
// counts as 1, which keeps a narrow window from passing zero or a negative width to the layout.
int BatchRenameCards::textHeight (const juce::String& text, const juce::Font& font, int width)
{
    juce::AttributedString s;
    s.setJustification (juce::Justification::topLeft);
    s.setWordWrap (juce::AttributedString::byWord);
    s.setLineSpacing (0.0f);
    s.append (text, font);
    juce::TextLayout layout;
    layout.createLayout (s, (float) std::max (1, width));
    return (int) std::ceil (layout.getHeight());
}

namespace
{
juce::Font exampleFont()
{
    return juce::Font (juce::Font::getDefaultMonospacedFontName(), 12.0f, juce::Font::plain);
}

// One list both builds the chip row and is read back in getCardSettings, so a part added here
// reaches both. It is built on first use and lives on, so the reference stays valid.
const std::vector<QuilloRename::InfoPart>& metadataParts()
{
    using P = QuilloRename::InfoPart;
    static const std::vector<P> parts { P::stem, P::oldName, P::type, P::bpm, P::key, P::bars };
    return parts;
}

// Match the sample file name on cards 0 and 1, so the line above the arrow and the result beside
// it speak of the same file.
QuilloRename::FileFacts exampleFacts()
{
    QuilloRename::FileFacts facts;
    facts.oldName = "Pattern_0003";
    facts.extension = ".mid";
    facts.type = "bass";
    facts.key = "F min";
    facts.tempo = 124;
    facts.bars = 4;
    return facts;
}
} // namespace

BatchRenameCards::BatchRenameCards()
    : chipRow (metadataParts()), editRulesButton (juce::translate ("Edit rules") + " " + juce::String::fromUTF8 ("\xe2\x80\xba"), StyledButton::Quiet)
{
    cardTexts[0] = { juce::translate ("SMART"), juce::translate ("Name from metadata"),
                     juce::translate ("Old name, type, tempo, key and bars from the library, plus a number. Drag the chips to change the order. Unknown parts are left out."),
                     "Pattern_0003.mid" };
    cardTexts[1] = { juce::translate ("SIMPLE"), juce::translate ("One name + number"),
                     juce::translate ("The same name for all files, numbered in list order."), "Pattern_0003.mid" };
    cardTexts[2] = { juce::translate ("ADVANCED"), juce::translate ("Custom rules"),
                     juce::translate ("Replace, remove, add text, move numbers. For full control."), "01 Trap Chorus 74bpm.mid" };
    infoOrder = QuilloRename::RenameSettings().infoOrder;

    nameLabel.setText (juce::translate ("Name"), juce::dontSendNotification);
    nameLabel.setFont (uiFont (12.0f, juce::Font::plain));
    nameLabel.setColour (juce::Label::textColourId, grey);
    nameEditor.setFont (uiFont (12.0f, juce::Font::plain));
    nameEditor.setText (juce::translate ("My Ideas"), false);
    wordStemEditor.setFont (uiFont (12.0f, juce::Font::plain));
    wordStemEditor.setTextToShowWhenEmpty (juce::translate ("e.g. Bass Loop"), grey);
    editRulesButton.setName ("editRules");

    const auto defaults = QuilloRename::RenameSettings::fileInfoDefaults();
    for (auto part : defaults.infoOrder)
        setChipsOn (chipRow, part, QuilloRename::isInfoPartOn (defaults, part));
    chipRow.setOrder (infoOrder);

    chipRow.onToggle = [this] (QuilloRename::InfoPart, bool)
    {
        refreshStemOpacity();
        repaint();
        if (onChange)
            onChange();
    };
    // The new order is handed on only: infoOrder, which getCardSettings reads, is not written
    // here, and onChange is not called.
    chipRow.onOrderChange = [this] (std::vector<QuilloRename::InfoPart> order)
    {
        if (onOrderChange)
            onOrderChange (std::move (order));
    };
    nameEditor.onTextChange = [this]
    {
        repaint();
        if (onChange)
            onChange();
    };
    wordStemEditor.onTextChange = [this]
    {
        stemEdited (chipRow, wordStemEditor, stemHadText);
        repaint();
        if (onChange)
            onChange();
    };
    unsureSwitch.onChange = [this]
    {
        if (onChange)
            onChange();
    };
    editRulesButton.onClick = [this]
    {
        if (onEditRules)
            onEditRules();
    };

    // The stem chip carries the text field: as a child of chipRow it hides and moves with the row.
    // addChildComponent leaves visibility as it is, hence the setVisible call before it.
    for (auto& chip : chipRow.chips)
        if (chip.part == QuilloRename::InfoPart::stem)
        {
            chip.editor = &wordStemEditor;
            wordStemEditor.setVisible (true);
            chipRow.addChildComponent (wordStemEditor);
        }
    chipRow.layoutChips();
    refreshStemOpacity();

    // These are added without being shown; resized decides which of them appear.
    addChildComponent (chipRow);
    addChildComponent (nameLabel);
    addChildComponent (nameEditor);
    addChildComponent (unsureSwitch);
    addChildComponent (editRulesButton);
}

void BatchRenameCards::refreshStemOpacity()
{
    refreshStemFieldOpacity (chipRow, wordStemEditor);
}

int BatchRenameCards::descriptionHeight (int card, int width) const
{
    return textHeight (cardTexts[(size_t) card].description, uiFont (12.0f, juce::Font::plain), width - 47);
}

// Heights follow paintCardBody: 36 px of head, t of description, 8 px, the 38 px example box and
// 16 px below make t + 98. An input row adds 30, and card 2 has one even when unselected, for its
// edit button. Card 0 when selected holds the chips and the switch instead.
int BatchRenameCards::cardHeight (int card, int width) const
{
    const auto t = descriptionHeight (card, width);
    if (card == 0 && selectedCard == 0)
        return t + std::max (22, chipRow.getIdealHeight (width - 47)) + unsureSwitch.getIdealHeight (width - 47) + 116;
    return t + 98 + ((card == selectedCard || card == 2) ? 30 : 0);
}

void BatchRenameCards::resized()
{
    const auto W = getWidth(), H = getHeight();
    if (selectedCard != 2)
    {
        // The 30 px above the first card hold the question, and 8 px part the cards. The sums for
        // cards 1 and 2 must give the same as cardHeight.
        cardBounds[0] = { 0, 30, W, cardHeight (0, W) };
        cardBounds[1] = { 0, cardBounds[0].getBottom() + 8, W, descriptionHeight (1, W) + 98 + (selectedCard == 1 ? 30 : 0) };
        cardBounds[2] = { 0, cardBounds[1].getBottom() + 8, W, descriptionHeight (2, W) + 128 };
    }
    else
    {
        cardBounds[0] = { 0, 0, W, 38 };
        cardBounds[1] = { 0, 46, W, 38 };
        cardBounds[2] = { 0, 92, W, std::max (0, H - 92) };
    }
    chipRow.setVisible (selectedCard == 0);
    unsureSwitch.setVisible (selectedCard == 0);
    nameLabel.setVisible (selectedCard == 1);
    nameEditor.setVisible (selectedCard == 1);
    editRulesButton.setVisible (selectedCard != 2);

    // The inputs of cards 0 and 1 and the edit button are hidden while card 2 is selected, so
    // their old bounds may stay.
    if (W <= 0 || selectedCard == 2)
        return;
    const auto card = cardBounds[(size_t) selectedCard];
    const auto cw = card.getWidth() - 47;
    const auto x = card.getX() + 35;
    if (selectedCard == 0)
    {
        const auto chipsIdeal = chipRow.getIdealHeight (cw);
        const auto switchIdeal = unsureSwitch.getIdealHeight (cw);
        // Matches cardHeight so that the controls start 10 px under the example box. With t = 30,
        // chips 22 and switch 20 the card is 188 high and o is 60: the box ends at 30 + 82 = 112,
        // the chips start at 188 - 66 = 122, and the switch runs from 154 to 174.
        const auto o = std::max (22, chipsIdeal) + switchIdeal + 18;
        chipRow.setBounds (x, card.getBottom() - o - 6, cw, std::min (o - 8, chipsIdeal));
        const auto g = std::min (10, o - 8 - chipRow.getHeight());
        unsureSwitch.setBounds (x, chipRow.getBottom() + g, cw, std::min (o - 8 - chipRow.getHeight() - g, switchIdeal));
    }
    else
    {
        const auto y = card.getBottom() - 36;
        nameLabel.setBounds (x, y, std::min (48, cw), 22);
        nameEditor.setBounds (nameLabel.getRight(), y, std::min (220, cw - nameLabel.getWidth()), 22);
    }
    const auto c2 = cardBounds[2];
    // Starts 35 px from the card's left edge and is at most 187 - 47 = 140 px wide.
    editRulesButton.setBounds (c2.getX() + 35, c2.getBottom() - 36, std::min (187, c2.getWidth()) - 47, 22);
}

// Card 2 shows a fixed sample, as nothing here reads its rules. For the others the card index is
// cast to RenameCard, so card order and enum order must agree.
juce::String BatchRenameCards::exampleNewName (int card) const
{
    if (card == 2)
        return "Trap Chorus No01 74bpm.mid";
    const auto settings = getCardSettings (static_cast<QuilloRename::RenameCard> (card));
    return QuilloRename::applyRules (exampleFacts(), settings, 2).name + ".mid";
}

// Reads the controls as they stand now, so the entries of a hidden card count too. Any value but
// oneName gives the file-info settings.
QuilloRename::RenameSettings BatchRenameCards::getCardSettings (QuilloRename::RenameCard card) const
{
    if (card == QuilloRename::RenameCard::oneName)
    {
        auto settings = QuilloRename::RenameSettings::oneNameDefaults (nameEditor.getText().trim());
        settings.infoOrder = infoOrder;
        return settings;
    }
    auto settings = QuilloRename::RenameSettings::fileInfoDefaults();
    settings.infoOrder = infoOrder;
    for (auto part : metadataParts())
        QuilloRename::setInfoPartOn (settings, part, firstChipOn (chipRow, part));
    settings.wordStem = wordStemEditor.getText().trim();
    settings.writeUnsure = unsureSwitch.toggle.getToggleState();
    return settings;
}

juce::Rectangle<int> BatchRenameCards::paintCardFrame (juce::Graphics& g, int card) const
{
    const auto bounds = cardBounds[(size_t) card];
    const auto selected = card == selectedCard;
    const auto b = bounds.toFloat();
    g.setColour (juce::Colour (card == hoveredCard && ! selected ? 0xff333333 : 0xff141414));
    g.fillRoundedRectangle (b, 6.0f);
    if (selected)
    {
        g.setColour (accent);
        g.drawRoundedRectangle (b.reduced (1.0f), 6.0f, 2.0f);
    }
    else
    {
        g.setColour (juce::Colour (0xff3a3a3a));
        g.drawRoundedRectangle (b.reduced (0.5f), 6.0f, 1.0f);
    }
    return bounds;
}

// Draws the radio mark, tag pill and title, and returns where the title ends, capped at the area's
// right edge; paintSlimCard starts its example from there. The pill grows with its text: a tag
// 34.2 px wide gives pw = 35 + 10 = 45 and puts the title 76 px in, 8 px after the pill.
int BatchRenameCards::paintCardHead (juce::Graphics& g, int card, juce::Rectangle<int> area) const
{
    const auto selected = card == selectedCard;
    const auto x = (float) area.getX(), y = (float) area.getY();
    g.setColour (selected ? accent : grey);
    g.drawEllipse (x + 0.5f, y + 3.5f, 13.0f, 13.0f, 1.0f);
    if (selected)
        g.fillEllipse (x + 4.0f, y + 7.0f, 6.0f, 6.0f);

    const auto& text = cardTexts[(size_t) card];
    const auto tagFont = uiFont (10.0f, juce::Font::bold);
    const auto pw = (int) std::ceil (tagFont.getStringWidthFloat (text.tag)) + 10;
    const juce::Rectangle<int> pill (area.getX() + 23, area.getY() + 3, pw, 15);
    g.setColour (juce::Colour (selected ? 0x38ff8c00 : 0x1fff8c00));
    g.fillRoundedRectangle (pill.toFloat(), 3.0f);
    g.setColour (selected ? accent : juce::Colour (0xb2ff8c00));
    g.setFont (tagFont);
    g.drawText (text.tag, pill, juce::Justification::centred, false);

    const auto titleFont = uiFont (14.0f, juce::Font::bold);
    g.setColour (bright);
    g.setFont (titleFont);
    g.drawText (text.title, area.getX() + pw + 31, area.getY(), area.getWidth() - pw - 31, 20, juce::Justification::centredLeft, true);
    return std::min (area.getX() + pw + 31 + (int) std::ceil (titleFont.getStringWidthFloat (text.title)), area.getRight());
}

void BatchRenameCards::paintCardBody (juce::Graphics& g, int card) const
{
    const auto b = paintCardFrame (g, card);
    const auto x = b.getX(), y = b.getY(), w = b.getWidth();
    paintCardHead (g, card, { x + 12, y + 12, w - 24, 20 });
    const auto t = descriptionHeight (card, w);
    g.setColour (grey);
    g.setFont (uiFont (12.0f, juce::Font::plain));
    g.drawFittedText (cardTexts[(size_t) card].description, x + 35, y + 36, w - 47, t, juce::Justification::topLeft, 4, 1.0f);

    const auto by = y + 36 + t + 8;
    const juce::Rectangle<float> box ((float) x + 35.0f, (float) by, (float) w - 47.0f, 38.0f);
    g.setColour (juce::Colour (0xff1a1a1a));
    g.fillRoundedRectangle (box, 4.0f);
    g.setColour (juce::Colour (0xff3a3a3a));
    g.drawRoundedRectangle (box, 4.0f, 1.0f);
    g.setFont (exampleFont());
    g.setColour (grey);
    // Two 17 px rows with 2 px above and below fill the 38 px box.
    g.drawText (cardTexts[(size_t) card].example, x + 43, by + 2, w - 63, 17, juce::Justification::centredLeft, true);
    g.setColour (bright);
    g.drawText (arrow + exampleNewName (card), x + 43, by + 19, w - 63, 17, juce::Justification::centredLeft, true);
}

void BatchRenameCards::paintSlimCard (juce::Graphics& g, int card) const
{
    const auto b = paintCardFrame (g, card);
    const auto x = b.getX(), y = b.getY(), w = b.getWidth(), h = b.getHeight();
    const auto a = w - 24;
    const auto headY = y + (std::max (0, h) - 20) / 2;
    // The head gets about two thirds of the inner width: w = 324 gives a = 300 and 300 - (300 -
    // 100) / 2 = 200. The example takes what the title leaves free, from 14 px after it to 12 px
    // before the card's edge.
    const auto e = paintCardHead (g, card, { x + 12, headY, std::max (0, a - (a - a / 3) / 2), 20 });
    g.setColour (grey);
    g.setFont (exampleFont());
    g.drawText (arrow + exampleNewName (card), e + 14, headY, std::max (0, x + w - 12 - (e + 14)), 20, juce::Justification::centredRight, true);
}

void BatchRenameCards::paint (juce::Graphics& g)
{
    if (selectedCard != 2)
    {
        g.setColour (grey);
        g.setFont (uiFont (12.0f, juce::Font::plain));
        g.drawText (juce::translate ("How should the files be named?"), 2, 4, getWidth() - 4, 20, juce::Justification::centredLeft, true);
        for (int card = 0; card < 3; ++card)
            paintCardBody (g, card);
        return;
    }
    paintSlimCard (g, 0);
    paintSlimCard (g, 1);
    // Only the frame and head of card 2 are drawn here; the area below the head stays free.
    const auto b = paintCardFrame (g, 2);
    paintCardHead (g, 2, { b.getX() + 12, b.getY() + 12, std::max (0, b.getWidth() - 24), 20 });
}


void BatchRenameCards::mouseMove (const juce::MouseEvent& e)
{
    int hit = -1;
    for (int card = 0; card < 3 && hit < 0; ++card)
        if (cardBounds[(size_t) card].contains (e.getPosition()))
            hit = card;
    if (hit != hoveredCard)
    {
        hoveredCard = hit;
        repaint();
    }
}

void BatchRenameCards::mouseExit (const juce::MouseEvent&)
{
    if (hoveredCard != -1)
    {
        hoveredCard = -1;
        repaint();
    }
}

// Cards 0 and 1 are selected on release. The layout is redone before the repaint because bounds
// and visible controls depend on selectedCard, and onChange comes last. Releasing on the selected
// one of these two does nothing. Card 2 is never selected here: it calls onEditRules and leaves
// the selection as it is.
void BatchRenameCards::mouseUp (const juce::MouseEvent& e)
{
    if (! isEnabled())
        return;
    const auto at = e.getPosition();
    for (int card = 0; card < 2; ++card)
        if (cardBounds[(size_t) card].contains (at))
        {
            if (selectedCard != card)
            {
                selectedCard = card;
                resized();
                repaint();
                if (onChange)
                    onChange();
            }
            return;
        }
    if (cardBounds[2].contains (at) && onEditRules)
        onEditRules();
}
} // namespace quillo::ui
