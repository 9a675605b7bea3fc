#pragma once

#include "core/rename/RenameSettings.h"
#include "ui/toolkit/PillToggle.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

// The information parts of a file name as a wrapping row of chips: a click switches a
// part, a drag moves it. The row only reports; its owners turn clicks and orders into
// settings. Message thread only.
namespace quillo::ui
{
class BatchRenameChipRow : public juce::Component, public juce::SettableTooltipClient
{
public:
    struct Chip
    {
        QuilloRename::InfoPart part;
        std::unique_ptr<PillToggle> toggle;
        juce::TextEditor* editor = nullptr; // not owned; shown beside the chip
    };

    explicit BatchRenameChipRow (const std::vector<QuilloRename::InfoPart>& parts);

    void setOrder (const std::vector<QuilloRename::InfoPart>& order);
    void layoutChips();
    int getIdealHeight (int width) const;
    std::vector<juce::Rectangle<int>> slotsFor (const std::vector<int>& widths, int maxWidth) const;

    void resized() override;
    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void paintOverChildren (juce::Graphics&) override;

    static juce::String labelFor (QuilloRename::InfoPart part);

    std::function<void (QuilloRename::InfoPart, bool)> onToggle;
    std::function<void (std::vector<QuilloRename::InfoPart>)> onOrderChange;
    std::vector<Chip> chips;
    int pressedIndex = -1;
    int hoveredIndex = -1;
    bool dragging = false;
    int dropSlot = -1;
    juce::Point<int> grabOffset;

private:
    int chipWidth (const Chip&) const;
    int chipAt (juce::Point<int> position) const;
    void setHovered (int index);
    std::vector<QuilloRename::InfoPart> currentOrder() const;
};

// Whether the first chip of the part is on; false when the row has none.
bool firstChipOn (const BatchRenameChipRow& row, QuilloRename::InfoPart part);
// Sets every chip of the part, without notification.
void setChipsOn (BatchRenameChipRow& row, QuilloRename::InfoPart part, bool on);
// The word-stem field beside the row's chip is drawn at half opacity while the chip is off.
void refreshStemFieldOpacity (const BatchRenameChipRow& row, juce::TextEditor& field);
// After an edit of the word-stem field: a field that goes from empty to filled switches
// the word-stem chip on (without notification); the opacity follows.
void stemEdited (BatchRenameChipRow& row, juce::TextEditor& field, bool& stemHadText);
} // namespace quillo::ui
