/*
 * Fetches a language table through a lookup function registered at run time, parses it and
 * installs it as the framework's process-wide mappings.
 */
#include "app/language/QuilloLocalisation.h"

#include "app/language/QuilloLanguage.h"
#include "app/settings/QuilloSettings.h"

#include <atomic>

namespace QuilloLocalisation
{
namespace
{
    std::atomic<ResourceLookup> tables { nullptr };
} // namespace

void setBuiltInTables (ResourceLookup lookup)
{
    tables.store (lookup);
}

juce::String builtInTable (const juce::String& code)
{
    const auto lookup = tables.load();
    // Codes outside the list, "en" included, never reach the lookup.
    if (lookup == nullptr || ! QuilloLanguage::supportedCodes().contains (code, false))
        return {};

    // The binary-data library names "de.txt" as "de_txt".
    int size = 0;
    // The temporary name lives until the end of this statement, long enough for the call.
    const auto* data = lookup ((code + "_txt").toRawUTF8(), size);
    if (data == nullptr || size <= 0)
        return {};
    return juce::String::fromUTF8 (data, size);
}

void installFromTranslation (const juce::String& translationText)
{
    if (translationText.isEmpty())
        return;
    // The framework takes ownership of the new object.
    juce::LocalisedStrings::setCurrentMappings (new juce::LocalisedStrings (translationText, true));
}

// A code whose table is empty leaves the previous mappings in place.
void installForLanguage (const juce::String& code)
{
    if (code == "en")
        juce::LocalisedStrings::setCurrentMappings (nullptr);
    else
        installFromTranslation (builtInTable (code));
}

void installForWindow()
{
    const auto code = QuilloLanguage::resolve (QuilloSettings().getUiLanguage());
    installForLanguage (code);
    // Set last, once the install call has returned.
    activeUiLanguage() = code;
}

juce::String& activeUiLanguage()
{
    static juce::String code { "en" };
    return code;
}
} // namespace QuilloLocalisation
