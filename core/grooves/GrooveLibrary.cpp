/*
 * Holds two lists of grooves: a fixed factory set built in memory and the user's presets read from
 * the JSON files of one folder. The files are what counts: adding, renaming and removing change a
 * file first and then rebuild the whole user list, so references and indices into that list do not
 * outlive such a call. A change that fails says so in its return value and skips the reload.
 */
#include "core/grooves/GrooveLibrary.h"

#include "app/json/JsonFile.h"
#include "app/platform/DirectoryReader.h"
#include "app/platform/FileSystem.h"
#include "app/text/Utf8Text.h"

#include <algorithm>

namespace
{
GrooveEntry factoryEntry (const char* name, GrooveTemplate grooveTemplate, int swing, GrooveBase settingsBase)
{
    GrooveEntry entry;
    entry.name = name;
    entry.isFactory = true;
    entry.grooveTemplate = std::move (grooveTemplate);
    entry.settings.swing = swing;
    entry.settings.base = (int) settingsBase;
    return entry;
}

// Keeps lengthSteps equal to the number of steps. A negative count becomes 0 first, since the cast
// to size_t would turn it into a huge size.
GrooveTemplate templateOfSteps (GrooveBase base, int steps)
{
    GrooveTemplate grooveTemplate;
    grooveTemplate.base = base;
    grooveTemplate.lengthSteps = std::max (0, steps);
    grooveTemplate.steps.assign ((size_t) grooveTemplate.lengthSteps, {});
    return grooveTemplate;
}
} // namespace

GrooveLibrary::GrooveLibrary (const juce::File& folder)
    : groovesFolder (folder), factoryEntries (makeFactoryEntries())
{
    reloadUserGrooves();
}

std::vector<GrooveEntry> GrooveLibrary::makeFactoryEntries()
{
    using B = GrooveBase;
    return {
        factoryEntry ("Swing 1/16 Light", buildSwing (B::Sixteenth, 16, 0.12), 33, B::Sixteenth),
        factoryEntry ("Swing 1/16 Medium", buildSwing (B::Sixteenth, 16, 0.20), 50, B::Sixteenth),
        factoryEntry ("Swing 1/16 Hard", buildSwing (B::Sixteenth, 16, 0.28), 66, B::Sixteenth),
        factoryEntry ("Swing 1/8 Light", buildSwing (B::Eighth, 8, 0.12), 33, B::Eighth),
        factoryEntry ("Swing 1/8 Medium", buildSwing (B::Eighth, 8, 0.20), 50, B::Eighth),
        factoryEntry ("Laid-Back", buildShift (B::Sixteenth, 16, 0.06), 0, B::Sixteenth),
        factoryEntry ("Push", buildShift (B::Sixteenth, 16, -0.06), 0, B::Sixteenth),
    };
}

// On the 1/16 grid a step is 120 ticks at 480, so an amount of 0.20 makes steps 1, 3, 5 and so on
// 24 ticks late.
GrooveTemplate GrooveLibrary::buildSwing (GrooveBase base, int steps, double amount)
{
    auto grooveTemplate = templateOfSteps (base, steps);
    const auto offset = GrooveBaseInfo::stepTicks (base, 480) * amount;
    for (size_t i = 1; i < grooveTemplate.steps.size(); i += 2)
        grooveTemplate.steps[i].offset = offset;
    return grooveTemplate;
}

// A negative amount plays early: -0.06 on the 1/16 grid moves every step by -7.2 ticks.
GrooveTemplate GrooveLibrary::buildShift (GrooveBase base, int steps, double amount)
{
    auto grooveTemplate = templateOfSteps (base, steps);
    const auto offset = GrooveBaseInfo::stepTicks (base, 480) * amount;
    for (auto& step : grooveTemplate.steps)
        step.offset = offset;
    return grooveTemplate;
}

void GrooveLibrary::reloadUserGrooves()
{
    // Cleared before the folder check, so a folder that has gone leaves an empty list and not the
    // old one.
    userEntries.clear();
    if (! groovesFolder.isDirectory())
        return;

    // Hidden files are the writer's temporary files, never presets.
    const auto files = quillo::platform::listFiles (groovesFolder, "*.json", false, false);
    for (const auto& file : files)
    {
        auto entry = entryFromJsonString (quillo::text::loadTextFile (file), file);
        // Text that does not parse comes back as an entry with a default template, so this one
        // test drops broken files as well as presets without a usable groove.
        if (entry.grooveTemplate.isUsable())
            userEntries.push_back (std::move (entry));
    }

    std::stable_sort (userEntries.begin(), userEntries.end(),
                      [] (const GrooveEntry& a, const GrooveEntry& b) { return a.name.compareIgnoreCase (b.name) < 0; });
}

// With "Funk.json" taken the next tries are "Funk (2).json", "Funk (3).json" and so on. Nothing is
// reserved: the name is only free at the moment of the check, so callers use it at once.
juce::File GrooveLibrary::collisionSafeFileForName (const juce::String& name, const juce::File& mayKeep) const
{
    auto stem = juce::File::createLegalFileName (name.trim());
    if (stem.isEmpty())
        stem = "Groove";

    // Appended, not getChildFile: a name starting with "~" would become a home path.
    auto candidate = quillo::platform::plainChildFile (groovesFolder, stem + ".json");
    for (int n = 2; candidate.exists() && candidate != mayKeep; ++n)
        candidate = quillo::platform::plainChildFile (groovesFolder, stem + " (" + juce::String (n) + ").json");
    return candidate;
}

GrooveEntry GrooveLibrary::addUserGroove (const GrooveTemplate& grooveTemplate, const juce::String& name, const juce::String& sourceExt,
                                          const GrooveSettings& settings)
{
    if (! grooveTemplate.isUsable())
        return {};

    const auto target = collisionSafeFileForName (name, {});
    if (! groovesFolder.isDirectory() && ! quillo::platform::createFolderTree (groovesFolder))
        return {};

    const auto text = presetToJsonString (grooveTemplate, settings, name, sourceExt);
    if (text.isEmpty() || ! quillo::JsonFile::replaceWithText (target, text))
        return {};

    // The list is rebuilt from disk, while the entry returned is a separate copy made from the
    // arguments. Its file tells the caller whether a number was added to the name.
    reloadUserGrooves();
    GrooveEntry entry;
    entry.name = name;
    entry.sourceExt = sourceExt;
    entry.grooveTemplate = grooveTemplate;
    entry.settings = settings;
    entry.file = target;
    return entry;
}

// The preset's name is stored in its text as well as in its file name, so both change: the file
// moves first, then its text is written anew with the new name. Template, settings and sourceExt
// are carried over from the old text.
juce::File GrooveLibrary::renameUserGroove (const juce::File& presetFile, const juce::String& newName)
{
    // Only presets of this library's folder are renamed.
    if (presetFile.getParentDirectory() != groovesFolder || ! presetFile.existsAsFile())
        return {};
    const auto entry = entryFromJsonString (quillo::text::loadTextFile (presetFile), presetFile);
    if (! entry.grooveTemplate.isUsable())
        return {};

    // Passing the preset itself lets it keep its file when the new name leads to the same one:
    // "Funk" renamed to "Funk?" still maps to "Funk.json", as "?" is dropped, and only the text
    // changes.
    const auto target = collisionSafeFileForName (newName, presetFile);
    const bool moved = target != presetFile;
    if (moved && ! quillo::platform::renameWithoutReplacing (presetFile, target))
        return {};

    const auto text = presetToJsonString (entry.grooveTemplate, entry.settings, newName, entry.sourceExt);
    if (text.isEmpty() || ! quillo::JsonFile::replaceWithText (target, text))
    {
        // Takes the move back, so that a failed write does not leave the old text under the new
        // file name.
        if (moved)
            quillo::platform::renameWithoutReplacing (target, presetFile);
        return {};
    }

    reloadUserGrooves();
    return target;
}

bool GrooveLibrary::removeUserGroove (const juce::File& presetFile)
{
    // Only presets of this library's folder are deleted.
    if (presetFile.getParentDirectory() != groovesFolder || ! presetFile.existsAsFile() || ! presetFile.deleteFile())
        return false;
    reloadUserGrooves();
    return true;
}
