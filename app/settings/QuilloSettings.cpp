/*
 * Gives typed access to settings.json: getters load the stored object through a SettingsFileStore
 * and pick out a key, setters hand that store a change to a single key. Nothing read is kept here
 * between calls. Tabs, pinned items and collections pass through BrowseStateCodec, while the
 * legacy loaders forward to LegacyConfig and its separate config file. The constructor must set
 * both file paths before the migration, which may turn settings.xml into settings.json.
 */
#include "app/settings/QuilloSettings.h"

#include "app/json/FiniteNumber.h"
#include "app/log/QuilloLog.h"
#include "app/paths/PathProvider.h"
#include "app/platform/DirectoryReader.h"
#include "app/platform/FileSystem.h"
#include "app/settings/BrowseStateCodec.h"
#include "app/settings/LegacyConfig.h"
#include "app/settings/SettingsFileStore.h"
#include "app/settings/SettingsValues.h"
#include "app/settings/SettingsXmlMigration.h"

namespace
{
// A store is made for each operation from the path alone, so callers need not hold one between
// calls.
quillo::SettingsFileStore storeOf (const juce::File& settingsFile)
{
    return quillo::SettingsFileStore (settingsFile);
}
} // namespace

QuilloSettings::QuilloSettings (const juce::File& dataFolder)
{
    const auto folder = dataFolder.getFullPathName().isEmpty() ? PathProvider::defaultDataFolder() : dataFolder;
    // The folder has to exist before the migration below can write settings.json into it.
    quillo::platform::createFolderTree (folder);
    settingsFile = folder.getChildFile ("settings.json");
    legacySettingsFile = folder.getChildFile ("settings.xml");
    migrateFromLegacyIfNeeded();
}

juce::var QuilloSettings::loadObject() const
{
    return storeOf (settingsFile).load();
}

void QuilloSettings::writeObject (const juce::var& object) const
{
    storeOf (settingsFile).write (object);
}

// The change receives the whole settings object and edits it in place; keys it leaves alone keep
// their values. Use this for anything that must alter or remove keys without replacing the rest,
// and writeObject() only to replace everything.
void QuilloSettings::updateObject (const std::function<void (juce::DynamicObject&)>& change) const
{
    storeOf (settingsFile).update (change);
}

juce::var QuilloSettings::getValue (const juce::Identifier& key, const juce::var& fallback) const
{
    const auto object = loadObject();
    const auto* properties = object.getDynamicObject();
    // Tests for presence, not for a usable value: a key stored as null or false returns just that,
    // and the fallback serves a missing key only.
    return properties->hasProperty (key) ? properties->getProperty (key) : fallback;
}

void QuilloSettings::setValue (const juce::Identifier& key, const juce::var& value) const
{
    // The lambda borrows key and value by reference, so it must run before updateObject() returns.
    updateObject ([&] (juce::DynamicObject& object) { object.setProperty (key, value); });
}

juce::String QuilloSettings::sanitiseUiLanguage (const juce::String& language) const
{
    static const juce::StringArray known { "auto", "en", "de", "es", "fr", "it", "nl", "pl", "pt", "ja", "ru", "uk" };
    // The comparison is case-sensitive: "de" passes, while "DE" or an unknown code becomes "auto".
    return known.contains (language, false) ? language : juce::String ("auto");
}

void QuilloSettings::migrateFromLegacyIfNeeded()
{
    const auto needed = [this]
    {
        // All three must hold. A file named "settings.json.corrupt-*" shows that a settings.json
        // existed once, so the older XML must not bring its outdated values back.
        return ! settingsFile.existsAsFile() && legacySettingsFile.existsAsFile()
               && quillo::platform::listFiles (settingsFile.getParentDirectory(), "settings.json.corrupt-*").isEmpty();
    };
    // The usual start ends here, without taking the lock.
    if (! needed())
        return;

    // Asked again under the lock: another writer may have created "settings.json" meanwhile.
    const auto store = storeOf (settingsFile);
    store.underLock ([&]
    {
        if (! needed())
            return;
        juce::var converted;
        if (const auto read = quillo::SettingsXmlMigration::convert (legacySettingsFile, converted); read.failed())
        {
            // Kept aside for a person to look at; nothing of it is carried over.
            const auto target = quillo::SettingsFileStore::moveAside (legacySettingsFile);
            QuilloLog::write (target != juce::File()
                                  ? "QuilloSettings: quarantined unreadable settings.xml to " + target.getFileName() + " - " + read.getErrorMessage()
                                  : "QuilloSettings: failed to quarantine unreadable settings.xml - " + read.getErrorMessage());
        }
        // Once settings.json stands, needed() is false and later constructions skip the
        // conversion.
        store.write (converted);
        QuilloLog::write ("QuilloSettings: migrated settings.xml -> settings.json");
    });
}

juce::var QuilloSettings::loadLegacyGenres (const juce::File& configFile) const
{
    return quillo::LegacyConfig::genres (configFile);
}

juce::var QuilloSettings::loadLegacyFlexibleCollections (const juce::File& configFile) const
{
    return quillo::LegacyConfig::flexibleCollections (configFile);
}

juce::var QuilloSettings::loadLegacyConfigValue (const juce::String& key, const juce::File& configFile) const
{
    return quillo::LegacyConfig::value (key, configFile);
}

// Edits the collections in place through the shared object, so the argument's other holders see
// "exclude_drums" as well.
juce::var QuilloSettings::forceDrumExclusionOnLegacyBuiltIns (juce::var collections)
{
    return quillo::LegacyConfig::forceDrumExclusionOnBuiltIns (std::move (collections));
}

//==============================================================================
void QuilloSettings::setBrowseTabs (const std::vector<BrowseTabPersisted>& tabs)
{
    // Replaces the whole stored list; tabs missing from the argument are gone afterwards.
    setValue ("browseTabs", quillo::SettingsValues::arrayOf (tabs, quillo::BrowseStateCodec::tabToVar));
}

std::vector<QuilloSettings::BrowseTabPersisted> QuilloSettings::getBrowseTabs() const
{
    std::vector<BrowseTabPersisted> tabs;
    quillo::SettingsValues::forEachObject (getValue ("browseTabs", {}), [&] (const juce::DynamicObject& object)
    {
        tabs.push_back (quillo::BrowseStateCodec::tabFromObject (object));
    });
    return tabs;
}

void QuilloSettings::setBrowsePinnedItems (const std::vector<BrowsePinnedItem>& items)
{
    setValue ("browsePinnedItems", quillo::SettingsValues::arrayOf (items, quillo::BrowseStateCodec::pinnedItemToVar));
}

std::vector<QuilloSettings::BrowsePinnedItem> QuilloSettings::getBrowsePinnedItems() const
{
    std::vector<BrowsePinnedItem> items;
    quillo::SettingsValues::forEachObject (getValue ("browsePinnedItems", {}), [&] (const juce::DynamicObject& object)
    {
        // Unusable entries are dropped, so the result can be shorter than the stored array and its
        // positions need not match.
        if (auto item = quillo::BrowseStateCodec::pinnedItemFromObject (object))
            items.push_back (std::move (*item));
    });
    return items;
}

void QuilloSettings::setLastBrowseCollection (const BrowseCollectionState& collection)
{
    setValue ("lastBrowseCollection", quillo::BrowseStateCodec::collectionToVar (collection));
}

void QuilloSettings::clearLastBrowseCollection()
{
    // Removes the key instead of storing an empty record, so a later lookup finds it missing.
    updateObject ([] (juce::DynamicObject& object) { object.removeProperty ("lastBrowseCollection"); });
}

void QuilloSettings::setBrowseFolderSelectedPaths (const juce::StringArray& paths)
{
    setValue ("browseFolderSelectedPaths", quillo::SettingsValues::toArray (paths));
}

void QuilloSettings::setBrowseFolderExpandedPaths (const juce::StringArray& paths)
{
    setValue ("browseFolderExpandedPaths", quillo::SettingsValues::toArray (paths));
}

juce::StringArray QuilloSettings::getBrowseFolderSelectedPaths() const
{
    const auto object = loadObject();
    // The reference points into the loaded object, which is why that is held in a local for the
    // whole method.
    const auto& paths = object.getDynamicObject()->getProperty ("browseFolderSelectedPaths");
    // An array wins even when it is empty: a selection the user has cleared must not revive the
    // single path of an older file.
    if (paths.isArray())
        return quillo::SettingsValues::stringList (paths, true);

    // Older files hold one path.
    const auto single = object.getDynamicObject()->getProperty ("browseFolderSelectedPath").toString();
    return single.isNotEmpty() ? juce::StringArray (single) : juce::StringArray();
}

juce::StringArray QuilloSettings::getBrowseFolderExpandedPaths() const
{
    return quillo::SettingsValues::stringList (getValue ("browseFolderExpandedPaths", {}), false);
}

// Adds to the selection without emptying it first, so pass a fresh one to get exactly what is
// stored, as the tab decoder does.
void QuilloSettings::readFolderSelection (const juce::DynamicObject& tab, FolderSelection& selection)
{
    // addRoot() filters while reading: stored ids 5, 0, 5, 7 give 5, 7. Without an array the older
    // single "folderId" is read; if that is missing too it counts as 0 and adds nothing.
    if (const auto* ids = tab.getProperty ("folderIds").getArray())
        for (const auto& id : *ids)
            selection.addRoot (quillo::json::wholeNumberOr (id, (juce::int64) 0));
    else
        selection.addRoot (quillo::json::wholeNumberOr (tab.getProperty ("folderId"), (juce::int64) 0));

    // Prefixes have no counterpart to addRoot(), so empty and repeated ones are kept out here. The
    // order of first appearance stays.
    auto addPrefix = [&selection] (const juce::String& prefix)
    {
        auto& prefixes = selection.folderPathPrefixes;
        if (prefix.isNotEmpty() && std::find (prefixes.begin(), prefixes.end(), prefix) == prefixes.end())
            prefixes.push_back (prefix);
    };

    // As with the ids, any array takes precedence over the older single key, even an empty one.
    const auto& prefixes = tab.getProperty ("folderPathPrefixes");
    if (prefixes.isArray())
        for (const auto& prefix : quillo::SettingsValues::stringList (prefixes, false))
            addPrefix (prefix);
    else
        addPrefix (tab.getProperty ("folderPathPrefix").toString());
}

// Writes the list keys only. The older "folderId" and "folderPathPrefix" are neither written nor
// removed, and readFolderSelection() ignores them once the arrays are there.
void QuilloSettings::writeFolderSelection (juce::DynamicObject& tab, const FolderSelection& selection)
{
    // Generic, so that one lambda serves both the 64-bit ids and the path strings.
    const auto asValue = [] (const auto& element) { return juce::var (element); };
    tab.setProperty ("folderIds", quillo::SettingsValues::arrayOf (selection.folderIds, asValue));
    tab.setProperty ("folderPathPrefixes", quillo::SettingsValues::arrayOf (selection.folderPathPrefixes, asValue));
}
