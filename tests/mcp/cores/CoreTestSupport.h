#pragma once

#include "core/algorithms/BaseAlgorithm.h"
#include "mcp/cores/StackGenerateCore.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <vector>

// Fixtures shared by the tool-core tests: small real MIDI files and a look at
// what publishing left in a folder.
namespace quillo::test
{
// A short melodic file on channel 1; the pitch shift makes other bytes.
juce::File writeMelody (const juce::File& file, int pitchShift = 0);
// A melody with one extra note that encodes the tag: other tags, other bytes.
juce::File writeTagged (const juce::File& file, uint32_t tag);
// Four bars of kick, snare and hats on channel 10.
juce::File writeDrumGroove (const juce::File& file, int ticksPerQuarter = 480);

// Names of the stage and probe files left in the folder (hidden names too).
juce::StringArray publishLeftovers (const juce::File& folder);
// Names of the files in the folder, sorted.
juce::StringArray fileNamesIn (const juce::File& folder);

// A variation algorithm for the generation cores: `variants` files per run,
// different per seed and index unless constant, all flagged noop or throwing
// on request. Counts its runs.
struct FakeAlgorithmSpec
{
    int variants = 3;
    bool constant = false;
    bool allNoop = false;
    bool throws = false;
    std::atomic<int>* runs = nullptr;
};

class FakeVariantAlgorithm : public BaseAlgorithm
{
public:
    explicit FakeVariantAlgorithm (FakeAlgorithmSpec s) : spec (s) {}

    juce::String getName() const override { return "fake"; }
    juce::String getDisplayName() const override { return "Fake"; }
    int getExpectedVariantCount() const override { return spec.variants; }
    std::vector<Result> process (const juce::File& source, const juce::File& outputFolder, const Parameters& parameters) override;

private:
    FakeAlgorithmSpec spec;
};

// A registry holding the fake under that id (a phase 1 id, so the cores run it locally).
mcp::AlgorithmManagerFactory fakeAlgorithms (const juce::String& id, FakeAlgorithmSpec spec);
} // namespace quillo::test
