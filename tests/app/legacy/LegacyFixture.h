#pragma once

#include <juce_core/juce_core.h>

#include <string>

namespace quillo::test
{
// A fresh earlier-generation folder and a fresh target data folder, both inside
// the test's home, with writers for the earlier folder's entries.
struct LegacyFixture
{
    explicit LegacyFixture (const juce::String& name);

    juce::File root;
    juce::File target;

    // Writes `bytes` to the entry (folders created as needed).
    juce::File put (const juce::String& relativePath, const std::string& bytes) const;
    // The entry as a folder.
    juce::File folder (const juce::String& relativePath) const;
    // Every earlier kind of data, each with content.
    void fillEverything() const;
};
} // namespace quillo::test
