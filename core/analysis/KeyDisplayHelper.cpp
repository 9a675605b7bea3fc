/*
 * Builds the key text of a file by shortening the name's key and the stored key and joining them,
 * with the name's key leading.
 */
#include "core/analysis/KeyDisplayHelper.h"

#include "core/analysis/KeyDetector.h"

juce::String KeyDisplayHelper::generateKeyDisplayText (const juce::String& storedKey, const juce::String& fileName)
{
    return keyDisplayText (storedKey, KeyDetector::getKeyFromFilename (fileName));
}

juce::String KeyDisplayHelper::keyDisplayText (const juce::String& storedKey, const juce::String& nameKeyName)
{
    // Both sides are shortened before they are compared, so a stored "C# minor" equals a name key
    // "C# min" and is not repeated in parentheses.
    const auto nameKey = shortenKey (nameKeyName);
    const auto stored = shortenKey (storedKey);

    if (nameKey.isNotEmpty())
        return stored.isNotEmpty() && stored != nameKey ? nameKey + " (" + stored + ")" : nameKey;
    return stored.isNotEmpty() ? stored : juce::String ("-");
}

juce::String KeyDisplayHelper::shortenKey (const juce::String& key)
{
    if (key.isEmpty())
        return {};
    return key.replace (" major", " maj").replace (" minor", " min");
}
