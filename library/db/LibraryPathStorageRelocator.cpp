/*
 * Carries moved folders and files over into the paths kept in JSON files beside the library
 * database. Loop regions come first, then the saved sets, then the settings, and a failure in one
 * of the first two ends the run before the next begins. Each path goes through one helper that
 * answers only when the path really changes, so the counts in the result are of real changes. The
 * loop-region file is read, rebuilt and written under a named lock, while the settings go through
 * the settings class's own update call.
 */
#include "library/db/LibraryPathStorageRelocator.h"

#include "app/json/JsonFile.h"
#include "app/json/JsonReader.h"
#include "app/locks/NamedLock.h"
#include "app/log/QuilloLog.h"
#include "app/paths/PathProvider.h"
#include "app/platform/DirectoryReader.h"
#include "app/settings/QuilloSettings.h"
#include "app/text/Utf8Text.h"
#include "core/stack/MidiStackModel.h"

namespace LibraryPathStorageRelocator
{
namespace
{
    using Relocations = std::vector<PathPrefixRelocation>;

    // Always returns false, so that a failing step can record its error and leave in one
    // statement.
    bool fail (PathStorageRelocateResult& result, const char* error, const juce::String& path)
    {
        result.ok = false;
        result.error = error;
        result.errorPath = path;
        return false;
    }

    // Gives a value only for a real change. An empty path, or a relocation that yields the same
    // text, gives none, so callers can count and save on the strength of the answer alone.
    std::optional<juce::String> relocated (const juce::String& path, const Relocations& relocations)
    {
        if (path.isEmpty())
            return {};
        auto moved = PathPrefixRelocator::relocatePathByPrefix (path, relocations);
        if (moved && *moved == path)
            return {};
        return moved;
    }

    // A missing file is a success with nothing to do. The keys are the paths here, so the object
    // is rebuilt under new keys instead of being edited, and the file is replaced only after the
    // whole rebuild has succeeded.
    bool relocateLoopRegions (const juce::File& file, const Relocations& relocations, PathStorageRelocateResult& result)
    {
        if (! file.existsAsFile())
            return true;
        // Open windows merge their loop edits into the file under the same lock.
        const quillo::ScopedNamedLock held (
            quillo::NamedLock::forFile (quillo::NamedLock::lockFileFor (file.getParentDirectory(), PathProvider::loopRegionsLockName)), 2000);
        if (! held.isEntered())
            return fail (result, "loop-regions-lock-failed", file.getFullPathName());
        // Read only once the lock is held; a copy read earlier could lack another window's edits,
        // and writing it back would lose them.
        const auto parsed = quillo::json::parse (quillo::text::loadTextFile (file));
        auto* regions = parsed.getDynamicObject();
        if (regions == nullptr)
            return fail (result, "loop-regions-parse-failed", file.getFullPathName());

        auto* rewritten = new juce::DynamicObject();
        // The object is reference counted and this var owns it, so the early return on a collision
        // frees it as well.
        const juce::var keep (rewritten);
        int changed = 0;
        for (const auto& property : regions->getProperties())
        {
            auto key = property.name.toString();
            if (const auto moved = relocated (key, relocations))
            {
                key = *moved;
                ++changed;
            }
            // Two old keys can end up as one: if C:/A/x.mid moves to D:/A/x.mid and the file
            // already has D:/A/x.mid, one region would replace the other. Unmoved keys are tested
            // too, as a moved key may have been added before them. The file is still untouched at
            // this point.
            if (rewritten->hasProperty (key))
                return fail (result, "loop-regions-collision", key);
            rewritten->setProperty (key, property.value);
        }

        result.loopKeys += changed;
        if (changed > 0 && ! quillo::JsonFile::write (file, keep))
            return fail (result, "loop-regions-write-failed", file.getFullPathName());
        return true;
    }

    // Sets are saved one at a time, so those before a failing file stay relocated and are counted
    // in setFiles.
    bool relocateSets (const juce::File& setsFolder, const Relocations& relocations, PathStorageRelocateResult& result)
    {
        if (! setsFolder.isDirectory())
            return true;
        auto files = quillo::platform::listFiles (setsFolder, "*.json");
        // A fixed order makes the same file the first to fail on each run.
        files.sort();
        for (const auto& file : files)
        {
            MidiStackModel model;
            if (! model.loadFromFile (file))
                return fail (result, "set-load-failed", file.getFullPathName());

            bool changed = false;
            for (int row = 0; row < MidiStackModel::numRows; ++row)
                for (int column = 0; column < MidiStackModel::numColumns; ++column)
                {
                    // Changed as a copy and put back with setCell, so the cell's other values go
                    // back with it.
                    auto cell = model.getCell (row, column);
                    if (const auto moved = relocated (cell.filePath, relocations))
                    {
                        cell.filePath = *moved;
                        model.setCell (row, column, cell);
                        changed = true;
                    }
                }

            // A set without a moved path is not saved again, which leaves its file as it was.
            if (! changed)
                continue;
            if (! model.saveToFile (file))
                return fail (result, "set-save-failed", file.getFullPathName());
            ++result.setFiles;
        }
        return true;
    }

    // The five settings entries, relocated in one object: the number of entries changed.
    int relocateSettingsObject (juce::DynamicObject& settings, const Relocations& relocations)
    {
        int changed = 0;
        const auto rewriteArray = [&] (const char* key)
        {
            // getArray points into the stored value, so the paths change in place and need no
            // setProperty. A missing entry, or one that is no array, gives null and is skipped.
            if (auto* paths = settings.getProperty (key).getArray())
                changed += rewriteStringArray (*paths, relocations);
        };
        // These two lists are written back whether or not an entry moved.
        for (const auto* key : { "browseChordFitRecentRefs", "browseFolderExpandedPaths" })
        {
            // Worked on as a copy that starts empty, so an entry that is missing or no array is
            // stored as an empty list.
            juce::Array<juce::var> paths;
            if (const auto* stored = settings.getProperty (key).getArray())
                paths = *stored;
            changed += rewriteStringArray (paths, relocations);
            settings.setProperty (key, paths);
        }

        // The list form wins: the single path is looked at only when there is no list. When it
        // moves, the new path goes into the list and the old entry itself stays.
        if (settings.getProperty ("browseFolderSelectedPaths").isArray())
        {
            rewriteArray ("browseFolderSelectedPaths");
        }
        else if (const auto moved = relocated (settings.getProperty ("browseFolderSelectedPath").toString(), relocations))
        {
            // Older files hold one selected path; it is written back in the list form.
            settings.setProperty ("browseFolderSelectedPaths", juce::Array<juce::var> { *moved });
            ++changed;
        }

        if (auto* items = settings.getProperty ("browsePinnedItems").getArray())
            for (auto& item : *items)
                if (auto* pinned = item.getDynamicObject())
                    if (const auto moved = relocated (pinned->getProperty ("path").toString(), relocations))
                    {
                        pinned->setProperty ("path", *moved);
                        ++changed;
                    }

        if (auto* tabs = settings.getProperty ("browseTabs").getArray())
            for (auto& item : *tabs)
                if (auto* tab = item.getDynamicObject())
                {
                    // Read and written through the settings class's own helpers, so that the
                    // stored form of a selection is known in one place. A tab is written back only
                    // when a prefix moved.
                    FolderSelection selection;
                    QuilloSettings::readFolderSelection (*tab, selection);
                    int tabChanged = 0;
                    for (auto& prefix : selection.folderPathPrefixes)
                        if (const auto moved = relocated (prefix, relocations))
                        {
                            prefix = *moved;
                            ++tabChanged;
                        }
                    if (tabChanged > 0)
                        QuilloSettings::writeFolderSelection (*tab, selection);
                    changed += tabChanged;
                }
        return changed;
    }

    int relocateSettings (const juce::File& dataFolder, const Relocations& relocations)
    {
        const QuilloSettings settings (dataFolder);
        int changed = 0;
        // The count is assigned inside the callback and stays 0 if the callback is not run.
        settings.updateObject ([&] (juce::DynamicObject& object) { changed = relocateSettingsObject (object, relocations); });
        return changed;
    }
} // namespace

// Elements that are not strings are passed over, and order and length stay the same. Two entries
// that become the same path are both kept.
int rewriteStringArray (juce::Array<juce::var>& paths, const std::vector<PathPrefixRelocation>& relocations)
{
    int changed = 0;
    for (auto& path : paths)
        if (path.isString())
            if (const auto moved = relocated (path.toString(), relocations))
            {
                path = *moved;
                ++changed;
            }
    return changed;
}

PathStorageRelocateResult relocateLibraryPathStorage (const std::vector<PathPrefixRelocation>& relocations, const juce::File& dataFolder)
{
    // Starts out as a success with zero counts, which is the answer for an empty relocation list;
    // no file is opened then.
    PathStorageRelocateResult result;
    if (relocations.empty())
        return result;

    const auto folder = dataFolder.getFullPathName().isEmpty() ? PathProvider::defaultDataFolder() : dataFolder;
    // The "or" stops at the first step that returns false, with the error already in the result,
    // so the settings are changed only after both steps succeeded.
    if (! relocateLoopRegions (folder.getChildFile ("loop_regions.json"), relocations, result)
        || ! relocateSets (folder.getChildFile ("sets"), relocations, result))
        return result;

    result.settings = relocateSettings (folder, relocations);
    QuilloLog::write ("Relocate storage: loopKeys=" + juce::String (result.loopKeys) + " setFiles=" + juce::String (result.setFiles)
                      + " settings=" + juce::String (result.settings));
    return result;
}
} // namespace LibraryPathStorageRelocator
