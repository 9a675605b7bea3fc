#pragma once

#include <juce_core/juce_core.h>

namespace quillo::test
{
// Makes a table's text the current translation for one test; English again afterwards.
struct ScopedTranslation
{
    explicit ScopedTranslation (const juce::String& table)
    {
        juce::LocalisedStrings::setCurrentMappings (new juce::LocalisedStrings (table, false));
    }
    ~ScopedTranslation() { juce::LocalisedStrings::setCurrentMappings (nullptr); }
    ScopedTranslation (const ScopedTranslation&) = delete;
    ScopedTranslation& operator= (const ScopedTranslation&) = delete;
};
} // namespace quillo::test
