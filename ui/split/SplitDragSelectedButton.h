#pragma once

#include "ui/toolkit/StyledButton.h"

#include <functional>

// The Split panel's "Drag Selected" button: a styled button that drags the files
// its provider returns once the mouse has moved 6 px from the press.
// Message thread.
class SplitDragSelectedButton : public quillo::ui::StyledButton
{
public:
    SplitDragSelectedButton();

    void mouseDrag (const juce::MouseEvent&) override;

    std::function<juce::StringArray()> partsProvider;
};
