// The import's single items: settings keys, single files and folders of files.
#include "app/legacy/LegacyMigration.h"
#include "app/text/Utf8Text.h"

#include "app/json/JsonReader.h"
#include "app/legacy/LegacyLayout.h"
#include "app/platform/FileSystem.h"
#include "app/settings/QuilloSettings.h"

using quillo::LegacyLayout::hasNonEmptyValue;
using quillo::LegacyLayout::isFound;

namespace
{
using Item = LegacyMigration::Item;
using ItemResult = LegacyMigration::ItemResult;

// Byte for byte; false unless every byte reached the disk (the framework's copy
// reports success before its final flush).
bool copyBytes (const juce::File& source, const juce::File& destination)
{
    // The source opens first, so an unreadable one fails before any output file is created.
    juce::FileInputStream in (source);
    if (! in.openedOk())
        return false;
    juce::FileOutputStream out (destination);
    if (! out.openedOk())
        return false;
    // The length is read before copying, and the number of bytes written must match it exactly, so
    // a short write or a source that changed size meanwhile fails.
    const auto expected = in.getTotalLength();
    if (out.writeFromInputStream (in, -1) != expected)
        return false;
    // The stream buffers its writes, so a full disk may show only at the flush; the status has to
    // be read after it.
    out.flush();
    return out.getStatus().wasOk();
}

// Routes a legacy value to the typed setter for its key. An unmatched key stores nothing, so one
// added to playbackKeys() needs a branch here too.
void storePlaybackValue (QuilloSettings& settings, const juce::String& key, const juce::var& value)
{
    if (key == "stopPlaybackOnDrag")
        settings.setStopPlaybackOnDrag ((bool) value);
    else if (key == "stopPlaybackOnFocusLost")
        settings.setStopPlaybackOnFocusLost ((bool) value);
    else if (key == "playbackQuantization")
        settings.setPlaybackQuantization (value.toString());
    else if (key == "dawSyncEnabled")
        settings.setDawSyncEnabled ((bool) value);
    else if (key == "autoFollowDAWTransport")
        settings.setAutoFollowDAWTransport ((bool) value);
}
} // namespace

// Treats any item but Genres as Collections, so callers should pass just those two. The target is
// checked before the legacy config is read: without overwrite, an existing key gives SkippedExists
// even when there is nothing to import.
LegacyMigration::ItemResult LegacyMigration::migrateSettings (Item item, bool overwrite)
{
    const juce::String key = item == Item::Genres ? "genres" : "flexibleCollections";
    if (! overwrite && targetSettingsHasKey (key))
        return { item, ItemResult::SkippedExists, NEEDS_TRANS ("settings key already exists") };

    QuilloSettings settings (targetFolder);
    const auto value = item == Item::Genres ? settings.loadLegacyGenres (configFile)
                                            : settings.loadLegacyFlexibleCollections (configFile);
    // An empty legacy value stops here, ahead of the setters, so even an overwrite leaves the
    // current setting alone.
    if (! hasNonEmptyValue (value))
        return { item, ItemResult::NotFound, NEEDS_TRANS ("legacy config key not found") };

    if (item == Item::Genres)
        settings.setGenres (value);
    else
        settings.setFlexibleCollections (value);

    if (! targetSettingsHasKey (key))
        return { item, ItemResult::Failed, NEEDS_TRANS ("could not write settings key") };
    return { item, ItemResult::Migrated, {} };
}

// Decides key by key, so some prefs may be imported while others stay as they are. With three keys
// found and one of them already set, the result is Migrated with "1 pref(s) already set, skipped".
LegacyMigration::ItemResult LegacyMigration::migratePlaybackPrefs (bool overwrite)
{
    QuilloSettings settings (targetFolder);
    int found = 0;
    int migrated = 0;
    int skipped = 0;
    for (const auto& key : quillo::LegacyLayout::playbackKeys())
    {
        const auto value = settings.loadLegacyConfigValue (key, configFile);
        if (! isFound (value))
            continue;
        ++found;
        if (! overwrite && targetSettingsHasKey (key))
        {
            ++skipped;
            continue;
        }
        storePlaybackValue (settings, key, value);
        ++migrated;
    }

    // Tested before the migrated count, which is also 0 here; otherwise a config without prefs
    // would be reported as already set.
    if (found == 0)
        return { Item::PlaybackPrefs, ItemResult::NotFound, NEEDS_TRANS ("legacy playback prefs not found") };
    if (migrated == 0)
        return { Item::PlaybackPrefs, ItemResult::SkippedExists, NEEDS_TRANS ("playback prefs already set") };
    return { Item::PlaybackPrefs, ItemResult::Migrated,
             skipped > 0 ? juce::String (skipped) + " pref(s) already set, skipped" : juce::String() };
}

LegacyMigration::ItemResult LegacyMigration::migrateFile (Item item, const juce::File& source, const juce::File& destination,
                                                          bool overwrite) const
{
    if (! quillo::LegacyLayout::isNonEmptyFile (source))
        return { item, ItemResult::NotFound, NEEDS_TRANS ("legacy source not found") };
    if (! overwrite && destination.exists())
        return { item, ItemResult::SkippedExists, NEEDS_TRANS ("target already exists") };
    if (! copyFileAtomically (source, destination))
        return { item, ItemResult::Failed, "could not copy " + itemName (item) };
    return { item, ItemResult::Migrated, {} };
}

// Copies files one at a time and stops at the first failure, leaving those already copied in
// place; a later run without overwrite skips them and goes on with the rest.
LegacyMigration::ItemResult LegacyMigration::migrateFolder (Item item, const juce::File& sourceFolder,
                                                            const juce::File& destinationFolder, const juce::String& wildcard,
                                                            bool recursive, bool overwrite) const
{
    const auto files = quillo::LegacyLayout::listFiles (sourceFolder, wildcard, recursive);
    if (files.isEmpty())
        return { item, ItemResult::NotFound, NEEDS_TRANS ("legacy source not found") };

    int copied = 0;
    int skipped = 0;
    for (const auto& file : files)
    {
        // The relative path keeps subfolders: "a/b.json" below the source lands at "a/b.json"
        // below the destination, and copyFileAtomically creates "a".
        const auto destination = quillo::platform::fileBelow (destinationFolder, file.getRelativePathFrom (sourceFolder));
        if (! overwrite && destination.exists())
        {
            ++skipped;
            continue;
        }
        if (! copyFileAtomically (file, destination))
            return { item, ItemResult::Failed, "could not copy " + file.getFileName() };
        ++copied;
    }

    if (overwrite)
        return { item, ItemResult::Migrated, {} };
    // Of five files with two already present, three are copied and the message counts 2; with all
    // five present the item is SkippedExists.
    if (copied == 0)
        return { item, ItemResult::SkippedExists, NEEDS_TRANS ("target files already exist") };
    return { item, ItemResult::Migrated,
             skipped > 0 ? juce::String (skipped) + " existing file(s) skipped" : juce::String() };
}

bool LegacyMigration::copyFileAtomically (const juce::File& source, const juce::File& destination)
{
    if (! quillo::platform::createFolderTree (destination.getParentDirectory()))
        return false;

    const auto temporary = quillo::platform::fileBelow (destination.getParentDirectory(), destination.getFileName() + ".migration.tmp");
    // An output stream on an existing file appends, so a leftover temporary file would end up in
    // front of the new bytes.
    temporary.deleteFile();
    // A failed copy takes its temporary file with it, so nothing half-written stays.
    if (! copyBytes (source, temporary))
    {
        temporary.deleteFile();
        return false;
    }
    if (! quillo::platform::renameReplacing (temporary, destination))
    {
        temporary.deleteFile();
        return false;
    }
    return true;
}

// Parses the file again on each call, so it sees what has reached the disk since the last one. A
// missing file, or JSON whose root is not an object, holds no key.
bool LegacyMigration::targetSettingsHasKey (const juce::String& key) const
{
    const auto file = targetFolder.getChildFile ("settings.json");
    if (! file.existsAsFile())
        return false;
    const auto parsed = quillo::json::parse (quillo::text::loadTextFile (file));
    const auto* object = parsed.getDynamicObject();
    return object != nullptr && object->hasProperty (key);
}
