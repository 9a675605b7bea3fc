#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace quillo::ui
{
// The header's About button: the product picture on a plate, or the tool-activity
// face while the tool program works (1 "work"), dozes (2) or is done (3). The
// activity tracker sets the state and frame and repaints. Message thread.
class IconPlateButton : public juce::ImageButton
{
public:
    IconPlateButton();

    // The key lit in the work state at a frame: the sequence 0, 2, 4, 1, 3, 5, a step every three frames.
    static int litKey (int frame);

    juce::Image image;
    int activityState = 0;
    int frame = 0;

protected:
    void paintButton (juce::Graphics&, bool highlighted, bool down) override;

private:
    void paintFace (juce::Graphics&) const;
};
} // namespace quillo::ui
