#include "app/settings/SettingsXmlMigration.h"

#include <juce_data_structures/juce_data_structures.h>

#include <cstdlib>

namespace quillo::SettingsXmlMigration
{
namespace
{
    // The whole text must be a number; anything else reads as the fallback.
    double numberOr (const juce::String& text, double fallback)
    {
        const auto trimmed = text.trim();
        char* end = nullptr;
        const double value = std::strtod (trimmed.toRawUTF8(), &end);
        return trimmed.isNotEmpty() && end != nullptr && *end == 0 ? value : fallback;
    }
} // namespace

juce::var convert (const juce::File& settingsXml)
{
    juce::PropertiesFile::Options options;
    options.storageFormat = juce::PropertiesFile::storeAsXML;
    options.millisecondsBeforeSaving = -1;
    const juce::PropertiesFile old (settingsXml, options);

    auto* converted = new juce::DynamicObject();
    juce::var result (converted);

    if (old.containsKey ("uiScaleFactor"))
        converted->setProperty ("uiScaleFactor", juce::jlimit (0.5, 2.0, numberOr (old.getValue ("uiScaleFactor"), 1.0)));
    if (old.containsKey ("drawerHeightStep"))
        converted->setProperty ("drawerHeightStep", (int) numberOr (old.getValue ("drawerHeightStep"), 1.0) > 0 ? 1 : 0);
    if (old.containsKey ("drawerCollapsed"))
        converted->setProperty ("drawerCollapsed", old.getBoolValue ("drawerCollapsed", false));

    return result;
}
} // namespace quillo::SettingsXmlMigration
