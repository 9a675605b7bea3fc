#include "app/settings/SettingsXmlMigration.h"

#include "app/settings/SettingsXmlCheck.h"
#include "app/text/Utf8Text.h"

#include <juce_data_structures/juce_data_structures.h>

#include <cmath>
#include <cstdlib>

namespace quillo::SettingsXmlMigration
{
namespace
{
    // The whole text must be a finite number; anything else reads as the fallback.
    double numberOr (const juce::String& text, double fallback)
    {
        const auto trimmed = text.trim();
        char* end = nullptr;
        const double value = std::strtod (trimmed.toRawUTF8(), &end);
        return trimmed.isNotEmpty() && end != nullptr && *end == 0 && std::isfinite (value) ? value : fallback;
    }

    // The framework's properties file in its XML form, read as the framework reads
    // that form but from checked text: its own reader tries a binary form first and
    // takes every text of either form into juce::String unchecked.
    juce::PropertySet readXmlProperties (const juce::String& text)
    {
        juce::PropertySet properties;
        if (const auto document = juce::parseXMLIfTagMatches (text, "PROPERTIES"))
        {
            for (auto* element : document->getChildWithTagNameIterator ("VALUE"))
            {
                const auto name = element->getStringAttribute ("name");
                if (name.isEmpty())
                    continue;
                const auto* inner = element->getFirstChildElement();
                properties.setValue (name, inner != nullptr ? inner->toString (juce::XmlElement::TextFormat().singleLine().withoutHeader())
                                                            : element->getStringAttribute ("val"));
            }
        }
        return properties;
    }
} // namespace

juce::Result convert (const juce::File& settingsXml, juce::var& result)
{
    auto* converted = new juce::DynamicObject();
    result = juce::var (converted);

    if (settingsXml.getSize() > maxFileSize)
        return juce::Result::fail ("larger than " + juce::String (maxFileSize) + " bytes");
    const auto text = quillo::text::loadTextFile (settingsXml);
    if (const auto checked = SettingsXmlCheck::check (text); checked.failed())
        return checked;
    const auto old = readXmlProperties (text);

    if (old.containsKey ("uiScaleFactor"))
        converted->setProperty ("uiScaleFactor", juce::jlimit (0.5, 2.0, numberOr (old.getValue ("uiScaleFactor"), 1.0)));
    if (old.containsKey ("drawerHeightStep"))
        // An integer above 0 is a number of 1 or more: compared as it is, a huge one needs no int.
        converted->setProperty ("drawerHeightStep", numberOr (old.getValue ("drawerHeightStep"), 1.0) >= 1.0 ? 1 : 0);
    if (old.containsKey ("drawerCollapsed"))
        converted->setProperty ("drawerCollapsed", old.getBoolValue ("drawerCollapsed", false));

    return juce::Result::ok();
}
} // namespace quillo::SettingsXmlMigration
