// One repaint of a panel of 40 styled buttons whose texts must be shortened, the
// way a dialog-heavy panel repaints; the CPU time should stay under a millisecond.
#include "ui/toolkit/StyledButton.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace
{
void StyledButtonRepaint40 (benchmark::State& state)
{
    juce::Component panel;
    panel.setSize (800, 400);
    std::vector<std::unique_ptr<quillo::ui::StyledButton>> buttons;
    for (int i = 0; i < 40; ++i)
    {
        const auto tier = static_cast<quillo::ui::StyledButton::Tier> (i % 4);
        auto button = std::make_unique<quillo::ui::StyledButton> ("Send the selected variations to MidiStack " + juce::String (i), tier);
        button->setBounds ((i % 8) * 100, (i / 8) * 40, 96, 32);
        panel.addAndMakeVisible (*button);
        buttons.push_back (std::move (button));
    }

    juce::Image image (juce::Image::ARGB, panel.getWidth(), panel.getHeight(), true);
    for (auto _ : state)
    {
        juce::Graphics g (image);
        panel.paintEntireComponent (g, true);
        benchmark::DoNotOptimize (image.getPixelAt (50, 16));
    }
}
} // namespace

BENCHMARK (StyledButtonRepaint40)->Unit (benchmark::kMicrosecond)->MeasureProcessCPUTime();
