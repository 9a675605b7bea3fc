/*
 * Turns a genre into the object kept in the settings and back, and shortens folder paths for
 * comparison with pins. toVar and fromVar share their key names, so a key renamed in only one of
 * them makes that field fall back to its default on the next load.
 */
#include "core/genres/GenreDefinition.h"

#include "app/settings/SettingsValues.h"

namespace SettingsValues = quillo::SettingsValues;

juce::var GenreDefinition::toVar() const
{
    // The colour is stored as hex text: the default 0xff78909c becomes "ff78909c", which fromVar
    // reads back to the same 32 bits.
    auto result = SettingsValues::objectWith ({ { "name", name },
                                                { "color", juce::String::toHexString ((int) colour) },
                                                { "enabled", enabled },
                                                { "keywords", SettingsValues::toArray (keywords) } });
    if (! pinnedFolders.isEmpty())
        result.getDynamicObject()->setProperty ("pinnedFolders", SettingsValues::toArray (pinnedFolders));
    return result;
}

GenreDefinition GenreDefinition::fromVar (const juce::var& value)
{
    GenreDefinition genre;
    const auto* object = value.getDynamicObject();
    if (object == nullptr)
        return genre;

    if (object->hasProperty ("name"))
        genre.name = object->getProperty ("name").toString();
    if (object->hasProperty ("color"))
        // Every hex digit in order, others skipped; the last eight digits count.
        genre.colour = (juce::uint32) object->getProperty ("color").toString().getHexValue32();
    if (object->hasProperty ("enabled"))
        genre.enabled = (bool) object->getProperty ("enabled");
    // Stored lists are kept as they are: no trimming, empty elements included.
    genre.keywords = SettingsValues::stringList (object->getProperty ("keywords"), false);
    genre.pinnedFolders = SettingsValues::stringList (object->getProperty ("pinnedFolders"), false);
    return genre;
}

juce::String GenreDefinition::withoutTrailingSeparators (juce::String folder)
{
    // Strips every separator at the end, so "/Music//" gives "/Music". A lone "/" becomes empty,
    // which startsFolder accepts for any path that begins with a separator.
    while (folder.endsWithChar ('/') || folder.endsWithChar ('\\'))
        folder = folder.dropLastCharacters (1);
    return folder;
}
