#pragma once

#include "core/algorithms/BaseAlgorithm.h"
#include "core/model/MidiPattern.h"

#include <array>
#include <vector>

// "shrinkexpand": time-scaled copies of a file, every start, length and timed
// event multiplied by a factor from a fixed table, neighbours of the requested
// factor as the variants. No state: any number of threads may call process().
class ShrinkExpandAlgorithm : public BaseAlgorithm
{
public:
    static constexpr std::array<double, 9> factors { 0.1, 0.25, 0.5, 0.75, 1.25, 1.5, 2.0, 3.0, 4.0 };

    juce::String getName() const override { return "shrinkexpand"; }
    juce::String getDisplayName() const override { return "Shrink or Expand"; }
    juce::String getFileTag() const override { return "ShrinkExpand"; }
    juce::String getInfoText() const override { return "Shorten or lengthen notes"; }
    int getExpectedVariantCount() const override { return 1; }
    bool requiresParameters() const override { return true; }
    std::vector<Result> process (const juce::File& source, const juce::File& outputFolder, const Parameters& parameters) override;

    Result processWithFactor (const juce::File& source, const juce::File& outputFolder, double factor) const;
    void scaleEventTiming (MidiAlgorithms::MidiPattern& pattern, double factor) const;
    void scaleDurations (MidiAlgorithms::MidiPattern& pattern, double factor) const;

    // The table entries a parameter value asks for, ascending.
    static std::vector<double> chooseFactors (const juce::var& params);
    // "0_25x" for 0.25.
    static juce::String labelFor (double factor);
    // The leading decimal number of a trimmed text with one trailing "x" or "X"
    // dropped; 1.25 for an empty text, 0 without a leading number.
    static double parseFactor (const juce::String& text);
};
