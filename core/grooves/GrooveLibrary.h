#pragma once

#include "core/grooves/GrooveEntry.h"

#include <juce_core/juce_core.h>

#include <vector>

// The grooves the groove panel offers: seven factory grooves, then the user's
// preset files ("*.json") in the grooves folder, sorted by name. A plain object
// owned by its creator: one thread at a time, no lock. Every change goes to
// disk at once and is followed by a full reload of the user grooves.
class GrooveLibrary
{
public:
    explicit GrooveLibrary (const juce::File& groovesFolder);

    const juce::File& getFolder() const noexcept { return groovesFolder; }
    const std::vector<GrooveEntry>& getFactoryEntries() const noexcept { return factoryEntries; }
    const std::vector<GrooveEntry>& getUserEntries() const noexcept { return userEntries; }

    static std::vector<GrooveEntry> makeFactoryEntries();
    // Odd steps late by the base's step length at 480 x amount; even steps on the grid.
    static GrooveTemplate buildSwing (GrooveBase base, int steps, double amount);
    // Every step moved by the base's step length at 480 x amount.
    static GrooveTemplate buildShift (GrooveBase base, int steps, double amount);

    void reloadUserGrooves();

    // The preset file format (also the template form of the plug-in state).
    static juce::String templateToJsonString (const GrooveTemplate& grooveTemplate, const juce::String& name, const juce::String& sourceExt);
    static juce::String presetToJsonString (const GrooveTemplate& grooveTemplate, const GrooveSettings& settings,
                                            const juce::String& name, const juce::String& sourceExt);
    static GrooveTemplate templateFromVar (const juce::var& json);
    static GrooveSettings settingsFromVar (const juce::var& config);
    static GrooveEntry entryFromJsonString (const juce::String& text, const juce::File& file);

    // An entry with an empty name and no file on failure.
    GrooveEntry addUserGroove (const GrooveTemplate& grooveTemplate, const juce::String& name, const juce::String& sourceExt,
                               const GrooveSettings& settings);
    // "<name>.json", or "<name> (n).json" when taken by another file than mayKeep.
    juce::File collisionSafeFileForName (const juce::String& name, const juce::File& mayKeep) const;
    // The file that now holds the preset; no file on failure (the preset is left as it was).
    juce::File renameUserGroove (const juce::File& presetFile, const juce::String& newName);
    bool removeUserGroove (const juce::File& presetFile);

private:
    juce::File groovesFolder;
    std::vector<GrooveEntry> factoryEntries;
    std::vector<GrooveEntry> userEntries;
};
