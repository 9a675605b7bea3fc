/*
 * Trims the typed text, has KeyDisplayHelper put it into display form and returns that only if
 * KeyRootParser finds a root in it.
 */
#include "ui/fileops/KeyInput.h"

#include "core/analysis/KeyDisplayHelper.h"
#include "core/analysis/KeyRootParser.h"

namespace quillo::ui
{
juce::String normalizeManualKeyInput (const juce::String& text)
{
    const auto trimmed = text.trim();
    if (trimmed.isEmpty())
        return {};
    const auto found = KeyDisplayHelper::generateKeyDisplayText ({}, trimmed);
    if (found == "-" || ! KeyRootParser::parseKeyRoot (found).has_value())
        return {};
    return found;
}
} // namespace quillo::ui
