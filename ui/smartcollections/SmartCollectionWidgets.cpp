/*
 * Draws the form's chips, cards and swatches and turns mouse positions into choices. Hit tests
 * give an index or -1, hovering repaints only when that index changes, and a click reports through
 * a callback. The two-way choosers store their new choice before calling back, while the type grid
 * and the colour swatch leave the change to their owner. Disabled or locked controls are drawn
 * dimmed, and the choosers and the grid then ignore clicks.
 */
#include "ui/smartcollections/SmartCollectionWidgets.h"

#include "core/analysis/MidiClassification.h"
#include "core/collections/CollectionIds.h"
#include "ui/toolkit/QuilloFonts.h"

namespace quillo::ui
{
namespace
{
    const juce::Colour orange (0xffff8c00);

    // The component or one of its parents is switched off.
    bool isDimmed (const juce::Component& c) { return ! c.isEnabled(); }
} // namespace

const juce::StringArray& legacyAITypeIds()
{
    return CollectionIds::builtInIds();
}

// Dimming wins over hovering, and a selected chip shows no hover at all. A dimmed selected chip
// keeps the orange at alpha 0x59, about 35 percent, so the choice can still be read.
void paintChoiceChip (juce::Graphics& g, juce::Rectangle<float> area, const juce::String& text, float fontSize,
                      bool selected, bool hovered, bool dimmed)
{
    juce::Colour fill, ink;
    if (selected)
    {
        fill = dimmed ? orange.withAlpha ((juce::uint8) 0x59) : orange;
        ink = dimmed ? juce::Colour (0xff777777) : juce::Colours::white;
    }
    else
    {
        fill = dimmed ? juce::Colour (0xff333333) : juce::Colour (hovered ? 0xff555555 : 0xff444444);
        ink = dimmed ? juce::Colour (0xff777777) : juce::Colour (0xffcccccc);
    }
    g.setColour (fill);
    g.fillRoundedRectangle (area, 4.0f);
    g.setColour (ink);
    g.setFont (uiFont (fontSize, juce::Font::bold));
    g.drawFittedText (text, area.toNearestInt(), juce::Justification::centred, 1, 1.0f);
}

//==============================================================================
SearchTermCard::SearchTermCard (const juce::String& term, std::function<void()> onRemove)
{
    label.setText (term, juce::dontSendNotification);
    label.setFont (uiFont (14.0f));
    label.setJustificationType (juce::Justification::centredLeft);
    // The label covers most of the card, so it lets the mouse through and events there reach the
    // card itself.
    label.setInterceptsMouseClicks (false, false);
    addAndMakeVisible (label);

    removeButton.setColour (juce::TextButton::buttonColourId, juce::Colours::transparentBlack);
    removeButton.setColour (juce::TextButton::buttonOnColourId, juce::Colours::transparentBlack);
    removeButton.setColour (juce::TextButton::textColourOffId, juce::Colour (0xffe8e8e8));
    removeButton.setColour (juce::TextButton::textColourOnId, juce::Colour (0xffe8e8e8));
    removeButton.setColour (juce::ComboBox::outlineColourId, juce::Colours::transparentBlack);
    removeButton.setTooltip (TRANS ("Remove '{term}'").replace ("{term}", term));
    removeButton.onClick = [remove = std::move (onRemove)] {
        // The callback rebuilds the strip and deletes this card: a copy keeps it alive.
        if (auto call = remove)
            call();
    };
    addAndMakeVisible (removeButton);
    applyLabelColour();
}

// Run from the constructor and again from enablementChanged, because the label holds its colour
// and would not follow the enabled state by itself.
void SearchTermCard::applyLabelColour()
{
    label.setColour (juce::Label::textColourId, juce::Colours::white.withAlpha (isEnabled() ? 1.0f : 0.4f));
}

void SearchTermCard::enablementChanged()
{
    applyLabelColour();
    repaint();
}

void SearchTermCard::resized()
{
    // Six pixels stay free on the left and right. At width 100 the inner width is 88, so the label
    // spans 6 to 72 and the button 72 to 94. Below an inner width of 22 the button takes all of it
    // and the label gets none.
    const int inner = getWidth() - 12;
    const int button = juce::jmin (inner, 22);
    removeButton.setBounds (inner - button + 6, 4, button, getHeight() - 8);
    label.setBounds (6, 4, inner - button, getHeight() - 8);
}

void SearchTermCard::paint (juce::Graphics& g)
{
    const bool enabled = isEnabled();
    // The grey is 0x55 (85) divided down: 85 / 1.3 gives 65 when enabled and 85 / 1.6 gives 53
    // when disabled.
    const float divisor = enabled ? 1.3f : 1.6f;
    const auto channel = [divisor] { return (juce::uint8) (0x55 / divisor); }();
    g.setColour (juce::Colour (channel, channel, channel));
    const auto area = getLocalBounds().toFloat();
    g.fillRoundedRectangle (area, 6.0f);
    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) (enabled ? 0x66 : 0x26)));
    // Half a pixel inwards keeps the one-pixel outline inside the component, where it is not
    // clipped.
    g.drawRoundedRectangle (area.reduced (0.5f), 6.0f, 1.0f);
}

//==============================================================================
TermMatchingContainer::TermMatchingContainer (juce::String leftText, juce::String rightText)
    : texts { std::move (leftText), std::move (rightText) }
{
}

// Uses the fixed chip geometry, not the component's size, so these numbers must change together
// with those in paint. The gap between the chips counts as neither: x 57 gives 0, x 60 gives -1
// and x 62 gives 1.
int TermMatchingContainer::chipAt (juce::Point<int> p)
{
    if (p.y < 0 || p.y >= 26)
        return -1;
    if (p.x >= 0 && p.x < 58)
        return 0;
    if (p.x >= 62 && p.x < 120)
        return 1;
    return -1;
}

void TermMatchingContainer::paintCard (juce::Graphics& g, juce::Rectangle<float> area, const juce::String& text,
                                       bool selected, bool hovered, bool dimmed)
{
    paintChoiceChip (g, area, text, 12.0f, selected, hovered, dimmed);
}

void TermMatchingContainer::paint (juce::Graphics& g)
{
    const bool dimmed = isDimmed (*this);
    // The comparison selects the left chip while choice is false and the right one while it is
    // true. The texts are stored untranslated and looked up at each paint, so a repaint picks up a
    // changed language.
    for (int i = 0; i < 2; ++i)
        paintCard (g, { (float) (i * 62), 0.0f, 58.0f, 26.0f }, juce::translate (texts[i]), choice == (i == 1), ! dimmed && hoveredChip == i, dimmed);
}

void TermMatchingContainer::mouseMove (const juce::MouseEvent& e)
{
    // A disabled component reports no chip, which also clears a highlight left from before.
    const int chip = isEnabled() ? chipAt (e.getPosition()) : -1;
    if (chip != hoveredChip)
    {
        hoveredChip = chip;
        repaint();
    }
}

void TermMatchingContainer::mouseExit (const juce::MouseEvent&)
{
    if (hoveredChip != -1)
    {
        hoveredChip = -1;
        repaint();
    }
}

void TermMatchingContainer::mouseDown (const juce::MouseEvent& e)
{
    if (! isEnabled())
        return;
    const int chip = chipAt (e.getPosition());
    if (chip < 0)
        return;
    // A click on the chip already chosen still calls onChange, with the same value.
    choice = chip == 1;
    repaint();
    if (onChange)
        onChange (choice);
}

//==============================================================================
int AIModeSegment::halfAt (juce::Point<int> p) const
{
    if (p.y < 0 || p.y >= getHeight() || p.x < 0 || p.x >= getWidth())
        return -1;
    // The halves meet without a gap, so the two pixels between the drawn chips belong to the right
    // half. At width 200 the left chip is drawn from 0 to 100 and the right from 102 to 198, but x
    // 100 already counts as right.
    return p.x < getWidth() / 2 ? 0 : 1;
}

void AIModeSegment::paint (juce::Graphics& g)
{
    const int w = getWidth(), h = getHeight();
    // Locked looks the same as disabled here, and both switch the hover colour off.
    const bool dimmed = locked || isDimmed (*this);
    paintChoiceChip (g, { 0.0f, 0.0f, (float) (w / 2), (float) h }, TRANS ("No AI filter"), 11.0f, ! choice,
                     ! dimmed && hoveredHalf == 0, dimmed);
    paintChoiceChip (g, { (float) (w / 2 + 2), 0.0f, (float) (w - w / 2 - 4), (float) h }, TRANS ("Match these types"), 11.0f,
                     choice, ! dimmed && hoveredHalf == 1, dimmed);
}

void AIModeSegment::mouseMove (const juce::MouseEvent& e)
{
    const int half = locked || ! isEnabled() ? -1 : halfAt (e.getPosition());
    if (half != hoveredHalf)
    {
        hoveredHalf = half;
        repaint();
    }
}

void AIModeSegment::mouseExit (const juce::MouseEvent&)
{
    if (hoveredHalf != -1)
    {
        hoveredHalf = -1;
        repaint();
    }
}

void AIModeSegment::mouseDown (const juce::MouseEvent& e)
{
    // The lock has to be tested separately, since a locked segment can still be enabled and
    // receive clicks.
    if (locked || ! isEnabled())
        return;
    const int half = halfAt (e.getPosition());
    if (half < 0)
        return;
    choice = half == 1;
    repaint();
    if (onChange)
        onChange (choice);
}

//==============================================================================
juce::Rectangle<int> AITypesContainer::chipBounds (int index)
{
    // Columns are 62 pixels apart and rows 30, leaving gaps of 4. Index 5 is column 1 in row 1, at
    // x 62 and y 30. Painting and hit testing both use these bounds.
    return { (index % 4) * 62, (index / 4) * 30, 58, 26 };
}

int AITypesContainer::requiredHeight()
{
    // Rounds up to whole rows and drops the gap under the last one: 9 ids need 3 rows, so 90 - 4 =
    // 86 pixels.
    const int rows = (legacyAITypeIds().size() + 3) / 4;
    return rows * 30 - 4;
}

// The index found here is a position in legacyAITypeIds. Gaps and the empty places after the last
// chip give -1.
int AITypesContainer::findCardAtPosition (juce::Point<int> p)
{
    for (int i = 0; i < legacyAITypeIds().size(); ++i)
        if (chipBounds (i).contains (p))
            return i;
    return -1;
}

juce::String AITypesContainer::chipLabel (const juce::String& id)
{
    // Letter case is ignored in the match, and an id without a matching type is shown
    // untranslated.
    for (const auto& type : MidiClassification::getAllTypes())
        if (type.name.equalsIgnoreCase (id))
            return juce::translate (type.displayName);
    return id;
}

void AITypesContainer::paint (juce::Graphics& g)
{
    const bool locked = lockedNow();
    const bool dimmed = locked || isDimmed (*this);
    const auto& ids = legacyAITypeIds();
    for (int i = 0; i < ids.size(); ++i)
    {
        // The picks are read through a pointer to the caller's array. That array must outlive the
        // grid, and a change to it shows only after a repaint.
        const bool selected = picked != nullptr && picked->contains (ids[i]);
        const auto area = chipBounds (i).toFloat();
        if (selected)
        {
            // A picked type stays plainly visible even on a locked built-in collection.
            g.setColour (orange);
            g.fillRoundedRectangle (area, 4.0f);
            g.setColour (juce::Colours::white);
        }
        else
        {
            g.setColour (dimmed ? juce::Colour (0xff333333) : juce::Colour (hoveredChip == i ? 0xff555555 : 0xff444444));
            g.fillRoundedRectangle (area, 4.0f);
            // The lock is tested first, as a locked grid also counts as dimmed and would otherwise
            // get the lighter ink of a disabled one.
            g.setColour (locked ? juce::Colour (0xff666666) : dimmed ? juce::Colour (0xff777777) : juce::Colour (0xffcccccc));
        }
        g.setFont (uiFont (12.0f, juce::Font::bold));
        g.drawText (chipLabel (ids[i]), area, juce::Justification::centred, true);
    }
}

void AITypesContainer::mouseMove (const juce::MouseEvent& e)
{
    // The lock is asked for anew at each move, so a change takes effect without telling the grid.
    const int chip = lockedNow() || ! isEnabled() ? -1 : findCardAtPosition (e.getPosition());
    if (chip != hoveredChip)
    {
        hoveredChip = chip;
        repaint();
    }
}

void AITypesContainer::mouseExit (const juce::MouseEvent&)
{
    if (hoveredChip != -1)
    {
        hoveredChip = -1;
        repaint();
    }
}

void AITypesContainer::mouseDown (const juce::MouseEvent& e)
{
    if (lockedNow() || ! isEnabled())
        return;
    const int chip = findCardAtPosition (e.getPosition());
    // The grid does not touch the picks; it passes on the chip's index and the receiver changes
    // the array.
    if (chip >= 0 && onToggle)
        onToggle (chip);
}

//==============================================================================
void CollectionColorSwatch::paint (juce::Graphics& g)
{
    const auto bounds = getLocalBounds().toFloat();
    // The circle is inset by three pixels to leave room around it for the selection ring.
    const auto circle = bounds.reduced (3.0f);
    g.setColour (juce::Colour (colour));
    g.fillEllipse (circle);
    if (selected)
    {
        g.setColour (juce::Colours::white);
        g.drawEllipse (circle.reduced (1.0f), 1.5f);
        g.setColour (orange);
        g.drawEllipse (bounds.expanded (1.0f), 1.0f);
    }
    else
    {
        g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0x59));
        g.drawEllipse (circle, 1.0f);
    }
}

void CollectionColorSwatch::mouseDown (const juce::MouseEvent&)
{
    // Only the colour is reported. The selected flag stays as it is until the owner sets it.
    if (onClick)
        onClick (colour);
}
} // namespace quillo::ui
