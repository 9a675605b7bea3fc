#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace quillo::ui
{
// A one-line label that shows its text whole or not at all: where its room is too narrow
// it draws nothing rather than a cut remainder. Message thread.
class WholeTextLabel : public juce::Label
{
public:
    void paint (juce::Graphics& g) override;

    // The text fits the label's text area on one line, squeezed at most as far as the
    // label allows.
    bool textShowsWhole() const;
};
} // namespace quillo::ui
