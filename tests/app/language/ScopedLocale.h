#pragma once

#include <juce_core/juce_core.h>

namespace quillo::test
{
// Makes the system locale's language code read as `code` for one scope.
class ScopedLocale
{
public:
    explicit ScopedLocale (const juce::String& code);
    ~ScopedLocale();

    ScopedLocale (const ScopedLocale&) = delete;
    ScopedLocale& operator= (const ScopedLocale&) = delete;
};
} // namespace quillo::test
