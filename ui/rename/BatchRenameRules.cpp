/*
 * Builds six blocks of rename rules in a scrolling content and converts between their controls and
 * a RenameSettings. The constructor creates the controls in a fixed order, and setSettings and
 * getSettings reach them by their index in fields and chips, so the creation order is part of the
 * contract. A user's change runs through controlChanged, which switches the block on and calls
 * onChange. resized flows each block's items into rows and stores the area that Content::paint
 * fills behind them.
 */
#include "ui/rename/BatchRenameRules.h"

#include "ui/toolkit/QuilloFonts.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace quillo::ui
{
namespace
{
const juce::Colour grey { 0xff8a8a8a };
constexpr int rowHeight = 24;
constexpr int flowLeft = 8;
constexpr int separatorField = 0;

// An empty field reads as 0, so callers that need another lowest value raise it themselves.
int numberOf (const juce::TextEditor& field)
{
    return std::atoi (field.getText().toRawUTF8());
}
} // namespace

BatchRenameRules::BatchRenameRules()
    : resetButton (juce::translate ("Reset all"), StyledButton::Quiet), infoOrder (QuilloRename::RenameSettings().infoOrder),
      chipRow (QuilloRename::RenameSettings().infoOrder)
{
    // Room for all six blocks up front, so adding one never moves the others and the references
    // returned by addBlock stay valid.
    blocks.reserve (6);
    resetButton.setName ("reset");
    resetButton.onClick = [this]
    {
        if (onReset)
            onReset();
    };
    addAndMakeVisible (resetButton);
    viewport.setViewedComponent (&content, false);
    viewport.setScrollBarsShown (true, false);
    addAndMakeVisible (viewport);

    auto& infoBlock = addBlock (juce::translate ("Info parts"));
    chipRow.setOrder (infoOrder);
    chipRow.onToggle = [this] (QuilloRename::InfoPart, bool)
    {
        refreshStemOpacity();
        controlChanged (info);
    };
    wordStemEditor.setFont (uiFont (12.0f, juce::Font::plain));
    wordStemEditor.setTextToShowWhenEmpty (juce::translate ("e.g. Bass Loop"), grey);
    wordStemEditor.onTextChange = [this]
    {
        stemEdited (chipRow, wordStemEditor, stemHadText);
        controlChanged (info);
    };
    // The stem chip carries the word field. The chip only points to the editor, which belongs to
    // this object, and the row is laid out after the two are joined.
    for (auto& chip : chipRow.chips)
        if (chip.part == QuilloRename::InfoPart::stem)
        {
            chip.editor = &wordStemEditor;
            chipRow.addAndMakeVisible (wordStemEditor);
        }
    chipRow.layoutChips();
    refreshStemOpacity();
    chipRow.onOrderChange = [this] (std::vector<QuilloRename::InfoPart> order)
    {
        controlChanged (info);
        if (onOrderChange)
            onOrderChange (std::move (order));
    };
    content.addAndMakeVisible (chipRow);
    infoBlock.items.push_back (&chipRow);
    // A null item is no control but a row break for resized.
    infoBlock.items.push_back (nullptr);
    // This label and the field after it have to stay the first ones created: resized reads them as
    // labels[0] and fields[separatorField].
    addLabel (infoBlock, juce::translate ("Sep."));
    addField (infoBlock, 34, false);
    unsureSwitch.onChange = [this] { controlChanged (info); };
    content.addAndMakeVisible (unsureSwitch);
    infoBlock.items.push_back (&unsureSwitch);

    auto& replaceBlock = addBlock (juce::translate ("Replace"));
    addSentence (replaceBlock, juce::translate ("Find {find} with {with}"), { "{find}", "{with}" }, 92);
    addChip (replaceBlock, juce::translate ("Match case"));

    auto& removeBlock = addBlock (juce::translate ("Remove"));
    addLabel (removeBlock, juce::translate ("First"));
    addField (removeBlock, 34, true);
    addLabel (removeBlock, juce::translate ("Last"));
    addField (removeBlock, 34, true);
    addChip (removeBlock, juce::translate ("Digits"));
    addChip (removeBlock, juce::translate ("Spaces"));

    auto& moveBlock = addBlock (juce::translate ("Number in old name"));
    addChip (moveBlock, juce::translate ("Keep at end"));
    addChip (moveBlock, juce::translate ("Move from front to back"));
    // The chips all share content as their parent, so each pair needs a group number of its own;
    // with the same number, choosing a place for the number would clear the choice in another
    // pair.
    chips[3]->setRadioGroupId (1);
    chips[4]->setRadioGroupId (1);
    moveBlock.items.push_back (nullptr);
    addLabel (moveBlock, juce::translate ("Prefix"));
    addField (moveBlock, 40, false);
    moveBlock.items.push_back (nullptr);
    moveExample = addLabel (moveBlock, {});
    // addLabel measured an empty text and made the label 6 wide, so it gets a fixed width for the
    // example that updateMoveExample writes later.
    moveExample->setSize (230, moveExample->getHeight());

    auto& addTextBlock = addBlock (juce::translate ("Add"));
    auto* prefixLabel = addLabel (addTextBlock, juce::translate ("Prefix"));
    addField (addTextBlock, 120, false);
    addTextBlock.items.push_back (nullptr);
    auto* suffixLabel = addLabel (addTextBlock, juce::translate ("Suffix"));
    addField (addTextBlock, 120, false);
    addTextBlock.items.push_back (nullptr);
    auto* insertLabel = addLabel (addTextBlock, juce::translate ("Insert"));
    addField (addTextBlock, 120, false);
    addLabel (addTextBlock, juce::translate ("At"));
    addField (addTextBlock, 34, true);
    // One width for the three labels, so their fields line up.
    const auto widest = std::max ({ prefixLabel->getWidth(), suffixLabel->getWidth(), insertLabel->getWidth() });
    for (auto* label : { prefixLabel, suffixLabel, insertLabel })
        label->setSize (widest, label->getHeight());

    auto& numberingBlock = addBlock (juce::translate ("Numbering"));
    addLabel (numberingBlock, juce::translate ("Start"));
    addField (numberingBlock, 40, true);
    addLabel (numberingBlock, juce::translate ("Increment"));
    addField (numberingBlock, 34, true);
    addLabel (numberingBlock, juce::translate ("Places"));
    addField (numberingBlock, 34, true);
    numberingBlock.items.push_back (nullptr);
    addChip (numberingBlock, juce::translate ("At end"));
    addChip (numberingBlock, juce::translate ("At start"));
    chips[5]->setRadioGroupId (2);
    chips[6]->setRadioGroupId (2);
    numberingBlock.items.push_back (nullptr);
    addChip (numberingBlock, juce::translate ("Per folder"));
    addChip (numberingBlock, juce::translate ("Continuous"));
    chips[7]->setRadioGroupId (3);
    chips[8]->setRadioGroupId (3);
}

// Appends a block and its switch. Blocks are looked up with BlockId as the index, so they have to
// be added in that order, and a block's controls before the next block is added. The switch does
// not go through controlChanged, which would turn a block back on right after the user turned it
// off.
BatchRenameRules::Block& BatchRenameRules::addBlock (const juce::String& title)
{
    auto header = std::make_unique<PillToggle> (title, PillToggle::LabelledSwitch);
    header->onChange = [this] (bool)
    {
        // The content paints a block's background by its switch, so it is redrawn on a flip.
        content.repaint();
        if (onChange)
            onChange();
    };
    content.addAndMakeVisible (*header);
    blocks.push_back ({ std::move (header), {}, {} });
    return blocks.back();
}

juce::Label* BatchRenameRules::addLabel (Block& block, const juce::String& text)
{
    auto* label = labels.add (new juce::Label ({}, text));
    const auto font = uiFont (12.0f, juce::Font::plain);
    label->setFont (font);
    label->setColour (juce::Label::textColourId, grey);
    label->setBorderSize ({ 0, 2, 0, 2 });
    label->setMinimumHorizontalScale (1.0f);
    // Rounded up plus 6: the border takes 2 on each side and 2 are spare, so the text fits without
    // being squeezed.
    label->setSize ((int) std::ceil (font.getStringWidthFloat (text)) + 6, 20);
    content.addAndMakeVisible (label);
    block.items.push_back (label);
    return label;
}

// Creates a field and adds it to fields, but does not place it in the block. addSentence needs the
// two steps apart, because its fields may stand in another order than they are numbered. The block
// it reports to is the last one added.
juce::TextEditor* BatchRenameRules::makeField (int width, bool digitsOnly)
{
    const auto id = static_cast<BlockId> (blocks.size() - 1);
    auto* field = fields.add (new juce::TextEditor());
    field->setFont (uiFont (12.0f, juce::Font::plain));
    field->setIndents (4, 3);
    if (digitsOnly)
        field->setInputRestrictions (4, "0123456789");
    field->setSize (width, 22);
    field->onTextChange = [this, id] { controlChanged (id); };
    content.addAndMakeVisible (field);
    return field;
}

void BatchRenameRules::addField (Block& block, int width, bool digitsOnly)
{
    block.items.push_back (makeField (width, digitsOnly));
}

// Turns a sentence into labels and fields. In "Find {find} with {with}" the placeholders start at
// 5 and 17, which gives the label Find, a field, the label with and a second field; nothing
// follows the last placeholder, so no empty label is made.
void BatchRenameRules::addSentence (Block& block, const juce::String& sentence, const juce::StringArray& placeholders, int fieldWidth)
{
    // The fields keep the placeholders' order in the list the settings read; the words
    // around them, and where each field stands, come from the shown language.
    struct Slot
    {
        int index, length;
        juce::TextEditor* field;
    };
    std::vector<Slot> slots;
    for (const auto& placeholder : placeholders)
        slots.push_back ({ sentence.indexOf (placeholder), placeholder.length(), makeField (fieldWidth, false) });
    // A missing placeholder has index -1, which as unsigned is the largest value, so it sorts
    // behind those found.
    std::stable_sort (slots.begin(), slots.end(), [] (const Slot& a, const Slot& b) { return (unsigned) a.index < (unsigned) b.index; });
    int from = 0;
    const auto wordsUpTo = [&] (int end)
    {
        if (const auto run = sentence.substring (from, end).trim(); run.isNotEmpty())
            addLabel (block, run);
    };
    for (const auto& slot : slots)
        if (slot.index >= 0)
        {
            wordsUpTo (slot.index);
            from = slot.index + slot.length;
            block.items.push_back (slot.field);
        }
    wordsUpTo (sentence.length());
    // Fields whose placeholder the sentence lacks still go at the end of the block. They are
    // visible children already, and resized places only what is in items.
    for (const auto& slot : slots)
        if (slot.index < 0)
            block.items.push_back (slot.field);
}

void BatchRenameRules::addChip (Block& block, const juce::String& text)
{
    const auto id = static_cast<BlockId> (blocks.size() - 1);
    auto* chip = chips.add (new PillToggle (text, PillToggle::Chip));
    chip->setSize (chip->preferredChipWidth(), 20);
    chip->onChange = [this, id] (bool) { controlChanged (id); };
    content.addAndMakeVisible (chip);
    block.items.push_back (chip);
}

bool BatchRenameRules::blockOn (BlockId block) const
{
    return blocks[(size_t) block].header->getToggleState();
}

// A change in a block that is off switches it on, so the edit takes effect without a second click.
// The example is brought up to date before onChange tells the owner.
void BatchRenameRules::controlChanged (BlockId block)
{
    auto& header = *blocks[(size_t) block].header;
    if (! header.getToggleState())
        header.setOn (true, true);
    updateMoveExample();
    content.repaint();
    if (onChange)
        onChange();
}

void BatchRenameRules::refreshStemOpacity()
{
    refreshStemFieldOpacity (chipRow, wordStemEditor);
}

// Shows the chosen mode on a fixed name. With the prefix "No." the first mode gives "Fusion1 →
// Fusion No.1", the second "01 Chorus → Chorus No.01".
void BatchRenameRules::updateMoveExample()
{
    const auto p = fields[5]->getText();
    const auto arrow = juce::String::fromUTF8 (" \xe2\x86\x92 ");
    const auto example = chips[3]->getToggleState() ? "Fusion1" + arrow + "Fusion " + p + "1"
                                                    : "01 Chorus" + arrow + "Chorus " + p + "01";
    moveExample->setText (juce::translate ("Example: %s").replace ("%s", example), juce::dontSendNotification);
}

// Fills the controls from the settings. The text fields are set without a change message;
// otherwise each would run controlChanged and switch its block on, whatever the settings say.
void BatchRenameRules::setSettings (const QuilloRename::RenameSettings& s, const juce::String& startedFrom)
{
    // Kept whole, because getSettings starts from it and so carries along the values that no
    // control here shows.
    baseSettings = s;
    noteText = juce::translate ("Started from \"%s\". Rules run from top to bottom.").replace ("%s", startedFrom);

    // In the order of the blocks, one value for each.
    const bool switches[] = { s.useInfo, s.replaceEnabled, s.removeEnabled, s.moveNumberEnabled, s.addEnabled, s.numberingEnabled };
    for (size_t i = 0; i < blocks.size(); ++i)
        blocks[i].header->setOn (switches[i], false);

    for (auto part : s.infoOrder)
        setChipsOn (chipRow, part, QuilloRename::isInfoPartOn (s, part));
    infoOrder = s.infoOrder;
    chipRow.setOrder (infoOrder);
    wordStemEditor.setText (s.wordStem, false);
    unsureSwitch.toggle.setOn (s.writeUnsure, false);
    unsureSwitch.repaint();
    stemHadText = s.wordStem.trim().isNotEmpty();
    refreshStemOpacity();

    const auto atEnd = s.moveNumberMode == QuilloRename::MoveNumberMode::numberAtEnd;
    // One value per chip in creation order. The loop runs over chips, so a new chip needs its
    // entry at the same position here, and the indices in getSettings shift with it. Each pair
    // gets opposite values, so exactly one of the two is on.
    const bool chipStates[] = { s.matchCase, s.removeDigits, s.removeSpaces, atEnd, ! atEnd,
                                s.numberingAtEnd, ! s.numberingAtEnd, s.numberingPerFolder, ! s.numberingPerFolder };
    for (int i = 0; i < chips.size(); ++i)
        chips[i]->setOn (chipStates[i], false);

    // One text per field in creation order, from the separator at 0 to the number of places at 12;
    // the same care applies as with the chip states.
    const juce::String texts[] = { s.separator, s.find, s.with, juce::String (s.firstN), juce::String (s.lastN),
                                   s.moveNumberPrefix, s.prefix, s.suffix, s.insertText, juce::String (s.insertAt),
                                   juce::String (s.numberingStart), juce::String (s.numberingStep), juce::String (s.numberingDigits) };
    for (int i = 0; i < fields.size(); ++i)
        fields[i]->setText (texts[i], false);

    updateMoveExample();
    content.repaint();
    repaint();
}

// Reads the controls back over a copy of the settings last handed in. The result is always a
// custom card, whichever card those settings had. Of a chip pair only the first is read, since the
// second is its opposite.
QuilloRename::RenameSettings BatchRenameRules::getSettings() const
{
    auto r = baseSettings;
    r.card = QuilloRename::RenameCard::custom;
    r.useInfo = blockOn (info);
    r.infoOrder = infoOrder;
    for (auto part : infoOrder)
        QuilloRename::setInfoPartOn (r, part, firstChipOn (chipRow, part));
    // The stem is trimmed, while the separator and the other texts keep their spaces, which may be
    // meant as part of the name.
    r.wordStem = wordStemEditor.getText().trim();
    r.writeUnsure = unsureSwitch.toggle.getToggleState();
    r.separator = fields[0]->getText();

    r.replaceEnabled = blockOn (replace);
    r.find = fields[1]->getText();
    r.with = fields[2]->getText();
    r.matchCase = chips[0]->getToggleState();

    r.removeEnabled = blockOn (remove);
    r.firstN = numberOf (*fields[3]);
    r.lastN = numberOf (*fields[4]);
    r.removeDigits = chips[1]->getToggleState();
    r.removeSpaces = chips[2]->getToggleState();

    r.moveNumberEnabled = blockOn (moveNumber);
    r.moveNumberMode = chips[3]->getToggleState() ? QuilloRename::MoveNumberMode::numberAtEnd
                                                  : QuilloRename::MoveNumberMode::leadingNumberToBack;
    r.moveNumberPrefix = fields[5]->getText();

    r.addEnabled = blockOn (add);
    r.prefix = fields[6]->getText();
    r.suffix = fields[7]->getText();
    r.insertText = fields[8]->getText();
    r.insertAt = numberOf (*fields[9]);

    r.numberingEnabled = blockOn (numbering);
    r.numberingStart = numberOf (*fields[10]);
    // An empty or zero increment becomes 1, as a step of 0 would give each file the same number.
    // The places are held between 0 and 6, so 9 becomes 6.
    r.numberingStep = std::max (1, numberOf (*fields[11]));
    r.numberingDigits = juce::jlimit (0, 6, numberOf (*fields[12]));
    r.numberingAtEnd = chips[5]->getToggleState();
    r.numberingPerFolder = chips[7]->getToggleState();
    return r;
}

void BatchRenameRules::resized()
{
    const auto W = getWidth(), H = getHeight();
    const auto t = std::min (H, 30);
    const auto rw = std::min (W, 90);
    resetButton.setBounds (W - rw, 3, rw, std::max (t - 6, 0));
    viewport.setBounds (0, t, W, H - t);

    const auto s = viewport.getScrollBarThickness();
    // The scroll bar's width is set aside whether or not it shows, so the layout does not jump.
    // With W 300 and a bar of 8, the content is 290 wide, the controls get 274 and rows end at
    // 282, 8 pixels from either edge.
    const auto cw = W - s - 2, c = W - s - 18, limit = W - s - 10;
    int y = 0;
    for (size_t b = 0; b < blocks.size(); ++b)
    {
        auto& block = blocks[b];
        block.header->setBounds (8, y + 6, std::min (c, 220), 20);
        if (b == info)
        {
            // Both heights depend on the width, so these two are sized before the flow below reads
            // their sizes.
            chipRow.setSize (c, chipRow.getIdealHeight (c));
            // The switch stands beside the separator if at least 280 remain for it, else it takes
            // the full width and wraps. The 24 are the gaps of 6 and 18 after label and field:
            // with c 400, a label of 36 and a field of 34, it starts at 102, is 306 wide and ends
            // exactly at the limit of 408.
            const auto beside = c - (labels[0]->getWidth() + fields[separatorField]->getWidth());
            const auto u = beside < 304 ? c : beside - 24;
            unsureSwitch.setSize (u, unsureSwitch.getIdealHeight (u));
        }

        // r is the top of the current row, h its height so far and x the next free place. The
        // first row starts 4 pixels below the block's switch.
        int r = y + 30, h = rowHeight, x = flowLeft;
        const auto newRow = [&]
        {
            r += h;
            h = rowHeight;
            x = flowLeft;
        };
        for (auto* item : block.items)
        {
            if (item == nullptr)
            {
                // A break at the start of a row does nothing, so no empty row appears after an
                // item that has just wrapped.
                if (x > flowLeft)
                    newRow();
                continue;
            }
            const auto w = item->getWidth(), ch = item->getHeight();
            // The first item of a row is never wrapped, however wide it is; it would not fit
            // better on the next one.
            if (x > flowLeft && x + w > limit)
                newRow();
            // Centres low items in the 24-pixel row, with at least 2 pixels above. A 20-pixel
            // label and a 22-pixel field both get 2, and an item 40 high stretches its row to 44.
            auto d = (rowHeight - ch) / 2;
            if (d < 3)
                d = 2;
            item->setTopLeftPosition (x, r + d);
            h = std::max (h, ch + 4);
            x += w + (item == fields[separatorField] ? 18 : 6);
        }
        // The area ends 6 below the last row and the next block starts 5 after that. A single row
        // at y 0 gives an area 60 high and the next block at 65.
        block.area = { 0, y, cw, r + h - y + 6 };
        y = r + h + 11;
    }
    content.setSize (cw, y);
}

void BatchRenameRules::paint (juce::Graphics& g)
{
    g.setColour (grey);
    g.setFont (uiFont (11.0f, juce::Font::plain));
    // The note stops 8 pixels before the reset button, which takes the rightmost 90, and may run
    // over two lines.
    g.drawFittedText (noteText, 2, 0, std::max (getWidth() - 100, 0), std::min (getHeight(), 30), juce::Justification::centredLeft, 2, 1.0f);
}

// Draws the boxes behind the controls from the areas that resized stored. A block that is off gets
// a fainter fill, so a flipped switch has to repaint the content and not just itself.
void BatchRenameRules::Content::paint (juce::Graphics& g)
{
    for (auto& block : owner.blocks)
    {
        const auto a = block.area.toFloat();
        const juce::Rectangle<float> r (a.getX() + 0.5f, a.getY() + 0.5f, std::max (0.0f, a.getWidth() - 1.0f), std::max (0.0f, a.getHeight() - 1.0f));
        g.setColour (juce::Colour (0xff141414).withAlpha (block.header->getToggleState() ? 1.0f : 0.55f));
        g.fillRoundedRectangle (r, 4.0f);
        g.setColour (juce::Colour (0xff3a3a3a));
        g.drawRoundedRectangle (r, 4.0f, 1.0f);
    }
}
} // namespace quillo::ui
