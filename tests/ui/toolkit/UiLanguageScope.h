#pragma once

#include "app/language/QuilloLocalisation.h"

#include <juce_core/juce_core.h>

namespace quillo::test
{
// Makes a UI language active for one test, with its built-in table when asked,
// and restores English afterwards.
class UiLanguageScope
{
public:
    explicit UiLanguageScope (const juce::String& code, bool installTable = false);
    ~UiLanguageScope();
};
} // namespace quillo::test
