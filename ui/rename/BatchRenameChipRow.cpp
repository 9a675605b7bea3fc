/*
 * Lays out chips in lines that wrap, and turns presses into either a switch or a move. slotsFor is
 * the single source of positions: the height query, the layout and the drop test all pass it
 * widths, so they agree on where lines break. A press runs through mouseDown, mouseDrag and
 * mouseUp, which share pressedIndex, dragging, dropSlot and grabOffset. The chips vector is
 * reordered at the release, not during the drag, and callbacks run last, after that state is
 * cleared. The free functions at the end tie the word-stem chip to its text field.
 */
#include "ui/rename/BatchRenameChipRow.h"

#include <algorithm>
#include <cmath>

namespace quillo::ui
{
namespace
{
constexpr int chipHeight = 22;
constexpr int lineStep = 28;
constexpr int chipGap = 6;
constexpr int editorGap = 2;
constexpr int editorWidth = 130;
constexpr int dragThreshold = 4;
constexpr int lineSlack = 3;
} // namespace

juce::String BatchRenameChipRow::labelFor (QuilloRename::InfoPart part)
{
    // Indexed by the part's numeric value, so the entries must keep the order of the enum. A value
    // out of range gets an empty label.
    static const char* const labels[] = { NEEDS_TRANS ("Word stem"), NEEDS_TRANS ("Keep old name"), NEEDS_TRANS ("Type"), NEEDS_TRANS ("BPM"), NEEDS_TRANS ("Key"), NEEDS_TRANS ("Bars"), NEEDS_TRANS ("Genre"), NEEDS_TRANS ("Folder") };
    const auto value = static_cast<int> (part);
    if (value < 0 || value >= QuilloRename::infoPartCount)
        return {};
    return juce::translate (labels[value]);
}

BatchRenameChipRow::BatchRenameChipRow (const std::vector<QuilloRename::InfoPart>& parts)
{
    for (auto part : parts)
    {
        auto toggle = std::make_unique<PillToggle> (labelFor (part), PillToggle::Chip);
        // The row handles presses itself, so a drag never starts a toggle click.
        toggle->setInterceptsMouseClicks (false, false);
        toggle->setVisible (true);
        addAndMakeVisible (*toggle);
        chips.push_back ({ part, std::move (toggle), nullptr });
    }
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
    setTooltip (juce::translate ("Click to switch on or off, drag to change the order"));
}

// A toggle and its editor count as one block, so a line break never falls between them: a 60 pixel
// toggle with an editor takes 60 + 2 + 130 = 192.
int BatchRenameChipRow::chipWidth (const Chip& chip) const
{
    return chip.toggle->preferredChipWidth() + (chip.editor != nullptr ? editorGap + editorWidth : 0);
}

std::vector<juce::Rectangle<int>> BatchRenameChipRow::slotsFor (const std::vector<int>& widths, int maxWidth) const
{
    std::vector<juce::Rectangle<int>> slots;
    slots.reserve (widths.size());
    int x = 0, y = 0;
    for (auto w : widths)
    {
        // The x > 0 test keeps a block wider than the row from leaving an empty line before it.
        // With a maxWidth of 220, three widths of 100 land at x 0 and 106, then at 0 on the next
        // line, since 212 + 100 is too wide.
        if (x > 0 && x + w > maxWidth)
        {
            x = 0;
            y += lineStep;
        }
        slots.emplace_back (x, y, w, chipHeight);
        x += w + chipGap;
    }
    return slots;
}

int BatchRenameChipRow::getIdealHeight (int width) const
{
    // Calling back() on an empty vector is undefined, so an empty row reports one line. Two lines
    // give 28 + 22 = 50.
    if (chips.empty())
        return chipHeight;
    std::vector<int> widths;
    for (auto& chip : chips)
        widths.push_back (chipWidth (chip));
    return slotsFor (widths, width).back().getBottom();
}

void BatchRenameChipRow::layoutChips()
{
    std::vector<int> listed;
    for (int i = 0; i < (int) chips.size(); ++i)
        if (! (dragging && i == pressedIndex))
            listed.push_back (i);
    // The dragged chip goes back into the list at dropSlot, which leaves a gap of its width where
    // it would land. With A B C D, A dragged and dropSlot 2, the slots are dealt out as B C A D.
    if (dragging && pressedIndex >= 0)
    {
        const auto at = std::min (std::max (dropSlot, 0), (int) listed.size());
        listed.insert (listed.begin() + at, pressedIndex);
    }

    std::vector<int> widths;
    for (auto i : listed)
        widths.push_back (chipWidth (chips[(size_t) i]));
    const auto slots = slotsFor (widths, getWidth());

    for (size_t n = 0; n < listed.size(); ++n)
    {
        if (dragging && listed[n] == pressedIndex)
            continue; // follows the mouse
        auto& chip = chips[(size_t) listed[n]];
        const auto w = std::max (0, chip.toggle->preferredChipWidth());
        chip.toggle->setBounds (slots[n].getX(), slots[n].getY(), w, chipHeight);
        if (chip.editor != nullptr)
            chip.editor->setBounds (slots[n].getX() + w + editorGap, slots[n].getY(), editorWidth, chipHeight);
    }
}

void BatchRenameChipRow::setOrder (const std::vector<QuilloRename::InfoPart>& order)
{
    // Parts missing from the order share the last rank, and the stable sort keeps their present
    // sequence: chips type, bpm, key with the order key, type become key, type, bpm.
    const auto rank = [&order] (QuilloRename::InfoPart part)
    {
        const auto it = std::find (order.begin(), order.end(), part);
        return it == order.end() ? order.size() : (size_t) (it - order.begin());
    };
    std::stable_sort (chips.begin(), chips.end(), [&rank] (const Chip& a, const Chip& b) { return rank (a.part) < rank (b.part); });
    // After the sort the old index could point at a different chip.
    setHovered (-1);
    layoutChips();
}

void BatchRenameChipRow::resized()
{
    layoutChips();
}


// Tests the toggles alone; a point on an editor or between chips gives -1, which the mouse methods
// treat as no chip.
int BatchRenameChipRow::chipAt (juce::Point<int> position) const
{
    for (int i = 0; i < (int) chips.size(); ++i)
        if (chips[(size_t) i].toggle->getBounds().contains (position))
            return i;
    return -1;
}

void BatchRenameChipRow::setHovered (int index)
{
    if (hoveredIndex == index)
        return;
    hoveredIndex = index;
    repaint();
}

std::vector<QuilloRename::InfoPart> BatchRenameChipRow::currentOrder() const
{
    std::vector<QuilloRename::InfoPart> order;
    for (auto& chip : chips)
        order.push_back (chip.part);
    return order;
}

void BatchRenameChipRow::mouseMove (const juce::MouseEvent& e)
{
    setHovered (isEnabled() ? chipAt (e.getPosition()) : -1);
}

void BatchRenameChipRow::mouseExit (const juce::MouseEvent&)
{
    setHovered (-1);
}

void BatchRenameChipRow::mouseDown (const juce::MouseEvent& e)
{
    dragging = false;
    pressedIndex = isEnabled() ? chipAt (e.getPosition()) : -1;
    if (pressedIndex >= 0)
        grabOffset = e.getPosition() - chips[(size_t) pressedIndex].toggle->getPosition();
}

void BatchRenameChipRow::mouseDrag (const juce::MouseEvent& e)
{
    if (pressedIndex < 0)
        return;
    if (! dragging)
    {
        // Small movements stay a click: a distance of 3.4 rounds to 3 and is ignored, 3.6 rounds
        // to 4 and starts the drag. Moving back afterwards does not turn it into a click again.
        if (juce::roundToInt (e.position.getDistanceFrom (e.mouseDownPosition)) < dragThreshold)
            return;
        dragging = true;
        setHovered (-1);
    }

    // The other chips are laid out as if the dragged one were gone, so the slot is an index into
    // the list without it. layoutChips and mouseUp insert by the same rule.
    std::vector<int> widths;
    for (int i = 0; i < (int) chips.size(); ++i)
        if (i != pressedIndex)
            widths.push_back (chipWidth (chips[(size_t) i]));
    const auto mx = e.getPosition().x, my = e.getPosition().y;
    int slot = 0;
    for (auto& s : slotsFor (widths, getWidth()))
    {
        // Lines are 22 high and 28 apart; the slack of 3 splits the gap, so the first line covers
        // y up to 24 and the second starts at 25. Blocks on earlier lines count as passed, as do
        // those on the pointer's line whose middle lies left of it.
        const bool lineAbove = my >= s.getBottom() + lineSlack;
        const bool leftOnLine = my >= s.getY() - lineSlack && my < s.getBottom() + lineSlack && s.getX() + s.getWidth() / 2 < mx;
        if (lineAbove || leftOnLine)
            ++slot;
    }
    dropSlot = slot;

    auto& chip = chips[(size_t) pressedIndex];
    chip.toggle->setTopLeftPosition (mx - grabOffset.x, my - grabOffset.y);
    chip.toggle->toFront (false);
    if (chip.editor != nullptr)
        chip.editor->setBounds (chip.toggle->getRight() + editorGap, chip.toggle->getY(), editorWidth, chip.toggle->getHeight());
    layoutChips();
}

void BatchRenameChipRow::mouseUp (const juce::MouseEvent&)
{
    if (pressedIndex < 0)
        return;
    if (dragging)
    {
        auto moved = std::move (chips[(size_t) pressedIndex]);
        chips.erase (chips.begin() + pressedIndex);
        const auto at = std::min (std::max (dropSlot, 0), (int) chips.size());
        chips.insert (chips.begin() + at, std::move (moved));
        // Cleared before the layout, which would otherwise skip the chip as still dragged, and
        // before the callback, from which the owner may call setOrder. The order is reported even
        // if the chip lands where it was.
        dragging = false;
        pressedIndex = -1;
        layoutChips();
        if (onOrderChange)
            onOrderChange (currentOrder());
        return;
    }

    auto& chip = chips[(size_t) pressedIndex];
    const auto on = ! chip.toggle->getToggleState();
    chip.toggle->setOn (on, false);
    // Copied before the callback, which may reorder the chips and leave the reference on another
    // one.
    const auto part = chip.part;
    pressedIndex = -1;
    if (onToggle)
        onToggle (part, on);
}

void BatchRenameChipRow::paintOverChildren (juce::Graphics& g)
{
    if (dragging || hoveredIndex < 0 || hoveredIndex >= (int) chips.size() || ! isEnabled())
        return;
    // Drawn over the children because the toggles would cover it otherwise. The half-pixel inset
    // keeps the outline inside the toggle's bounds.
    const auto b = chips[(size_t) hoveredIndex].toggle->getBounds().toFloat();
    const juce::Rectangle<float> mark (b.getX() + 0.5f, b.getY() + 0.5f, std::max (0.0f, b.getWidth() - 1.0f),
                                       std::max (0.0f, b.getHeight() - 1.0f));
    const auto corner = mark.getHeight() / 2.0f;
    g.setColour (juce::Colour (0x14ffffff));
    g.fillRoundedRectangle (mark, corner);
    g.setColour (juce::Colour (0x8cffffff));
    g.drawRoundedRectangle (mark, corner, 1.0f);
}

bool firstChipOn (const BatchRenameChipRow& row, QuilloRename::InfoPart part)
{
    for (auto& chip : row.chips)
        if (chip.part == part)
            return chip.toggle->getToggleState();
    return false;
}

void setChipsOn (BatchRenameChipRow& row, QuilloRename::InfoPart part, bool on)
{
    for (auto& chip : row.chips)
        if (chip.part == part)
            chip.toggle->setOn (on, false);
}

void refreshStemFieldOpacity (const BatchRenameChipRow& row, juce::TextEditor& field)
{
    field.setAlpha (firstChipOn (row, QuilloRename::InfoPart::stem) ? 1.0f : 0.5f);
}

void stemEdited (BatchRenameChipRow& row, juce::TextEditor& field, bool& stemHadText)
{
    const auto hasText = field.getText().trim().isNotEmpty();
    // Only the step from empty to filled acts, so a chip switched off while the field has text
    // stays off during further typing. Spaces alone count as empty.
    if (hasText && ! stemHadText)
        setChipsOn (row, QuilloRename::InfoPart::stem, true);
    stemHadText = hasText;
    refreshStemFieldOpacity (row, field);
}
} // namespace quillo::ui
