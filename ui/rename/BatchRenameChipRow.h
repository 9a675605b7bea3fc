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
} // namespace quillo::ui
