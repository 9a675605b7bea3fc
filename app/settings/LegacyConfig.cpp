/*
 * Reads single top-level values out of the earlier config.json. Each lookup goes through
 * readObject(), which opens and parses the file again, and failures along the way end in a void
 * var instead of an error. Collections take one more step that forces drum exclusion on the
 * built-in names before they are returned; the file itself is not written.
 */
#include "app/settings/LegacyConfig.h"

#include "app/json/JsonReader.h"
#include "app/paths/PathProvider.h"
#include "app/text/CaseMapping.h"
#include "app/text/Utf8Text.h"

namespace quillo::LegacyConfig
{
juce::var readObject (const juce::File& configFile)
{
    // A default-constructed File has an empty path and selects the standard location.
    const auto file = configFile.getFullPathName().isNotEmpty() ? configFile : PathProvider::legacyChild ("config.json");
    if (! file.existsAsFile())
        return {};

    juce::var parsed;
    // Valid JSON of another shape, such as an array, is turned away here, so callers can look up
    // keys directly.
    if (quillo::json::parse (quillo::text::loadTextFile (file), parsed).failed() || parsed.getDynamicObject() == nullptr)
        return {};
    return parsed;
}

juce::var genres (const juce::File& configFile)
{
    return value ("genres", configFile);
}

juce::var flexibleCollections (const juce::File& configFile)
{
    const auto config = readObject (configFile);
    // The raw pointer borrows from config, which must stay in scope while it is used.
    const auto* object = config.getDynamicObject();
    if (object == nullptr)
        return {};
    // Presence decides, not content: an empty "collections" still hides "flexible_collections".
    if (object->hasProperty ("collections"))
        return forceDrumExclusionOnBuiltIns (object->getProperty ("collections"));
    if (object->hasProperty ("flexible_collections"))
        return forceDrumExclusionOnBuiltIns (object->getProperty ("flexible_collections"));
    return {};
}

juce::var value (const juce::String& key, const juce::File& configFile)
{
    const auto config = readObject (configFile);
    const auto* object = config.getDynamicObject();
    if (object == nullptr || key.isEmpty() || ! object->hasProperty (key))
        return {};
    return object->getProperty (key);
}

// Passing by value copies only the handle; the object behind it is shared, so the caller's var
// sees the changes too.
juce::var forceDrumExclusionOnBuiltIns (juce::var collections)
{
    static const char* const builtInNames[] = { "bass", "chord", "pad", "melody", "plucks", "arpeggios" };

    if (auto* object = collections.getDynamicObject())
    {
        auto& properties = object->getProperties();
        for (int i = 0; i < properties.size(); ++i)
        {
            auto* collection = properties.getValueAt (i).getDynamicObject();
            if (collection == nullptr)
                continue;
            const auto name = properties.getName (i).toString();
            // An existing "exclude_drums" of false is overwritten. Only the nested collection
            // changes, so the property set being walked stays as it is.
            for (const auto* builtIn : builtInNames)
                if (text::equalsIgnoringCase (name, builtIn))
                    collection->setProperty ("exclude_drums", true);
        }
    }
    return collections;
}
} // namespace quillo::LegacyConfig
