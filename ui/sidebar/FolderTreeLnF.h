#pragma once

#include "ui/toolkit/QuilloLookAndFeel.h"

namespace quillo::ui
{
// The folder tree's look: chevrons for the open and closed rows.
class FolderTreeLnF : public QuilloLookAndFeel
{
public:
    void drawTreeviewPlusMinusBox (juce::Graphics&, const juce::Rectangle<float>& area, juce::Colour background, bool isOpen,
                                   bool isMouseOver) override;
};
} // namespace quillo::ui
