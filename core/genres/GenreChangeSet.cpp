/*
 * Applies a batch of create, update and delete requests to a genre list, and works out what a
 * file's genre text becomes afterwards. apply() edits a copy of the list change by change and
 * returns at the first error, so the caller gets either the whole new list or just an error. The
 * renames and removed names it records are what genreAfterSave() replays on genre lists set by
 * hand. Genres are looked up by name, ignoring letter case.
 */
#include "core/genres/GenreChangeSet.h"

#include "app/text/CaseMapping.h"
#include "app/json/ChangeFields.h"

#include <algorithm>

namespace
{
const juce::StringArray& knownKeys()
{
    static const juce::StringArray keys { "operation", "name", "new_name", "keywords", "pinned_folders", "color", "enabled" };
    return keys;
}

bool containsIgnoringCase (const juce::StringArray& names, const juce::String& name)
{
    return std::any_of (names.begin(), names.end(), [&] (const juce::String& n) { return quillo::text::equalsIgnoringCase (n, name); });
}

// ";" separates the names in a file's genre list, so a genre called "Rock;Pop" would be read back
// as two by genreAfterSave().
juce::String nameError (const juce::String& name)
{
    if (name.isEmpty())
        return "genre name cannot be empty";
    if (name.containsChar (';'))
        return "genre name cannot contain ';'";
    return {};
}

juce::String touchedTwice (const juce::String& name)
{
    return "'" + name + "' is touched twice; use one change per genre";
}

// Starts from a fresh result, so names and renames gathered before the error do not reach the
// caller.
GenreChangeSet failure (const juce::String& error)
{
    GenreChangeSet result;
    result.error = error;
    return result;
}
} // namespace

int GenreChangeSet::indexOfName (const std::vector<GenreDefinition>& genres, const juce::String& name)
{
    for (size_t i = 0; i < genres.size(); ++i)
        if (quillo::text::equalsIgnoringCase (genres[i].name, name))
            return (int) i;
    return -1;
}

// Fills genre from the change and returns the first error, in the order of the array. All four
// fields are read before any error is looked at, so genre may be partly changed on failure;
// apply() passes a local object and drops it then.
juce::String GenreChangeSet::readDefinition (const juce::var& change, GenreDefinition& genre)
{
    const juce::String errors[] = { ChangeFields::readList (change, "keywords", genre.keywords),
                                    ChangeFields::readList (change, "pinned_folders", genre.pinnedFolders),
                                    ChangeFields::readColour (change, "color", genre.colour),
                                    ChangeFields::readSwitch (change, "enabled", genre.enabled) };
    for (const auto& error : errors)
        if (error.isNotEmpty())
            return error;

    for (auto& folder : genre.pinnedFolders)
    {
        if (! folder.startsWithChar ('/'))
            return "pinned_folders must be absolute folder paths";
        folder = GenreDefinition::withoutTrailingSeparators (folder);
    }
    return {};
}

GenreChangeSet GenreChangeSet::apply (const std::vector<GenreDefinition>& current, const juce::var& changes)
{
    if (auto error = ChangeFields::checkList (changes); error.isNotEmpty())
        return failure (error);
    const auto* list = changes.getArray();

    GenreChangeSet result;
    // Edits go to this copy. New genres wait in toCreate, so lookups by later changes do not see
    // them and they end up behind the existing ones.
    auto working = current;
    std::vector<GenreDefinition> toCreate;
    juce::StringArray touched;

    for (const auto& change : *list)
    {
        juce::String operation, name, newName;
        if (auto error = ChangeFields::readHeader (change, knownKeys(), operation, name, newName); error.isNotEmpty())
            return failure (error);

        if (auto error = nameError (name); error.isNotEmpty())
            return failure (error);
        // touched holds the names of earlier changes, including the new names of renames. After
        // "Rap" is renamed to "Hip Hop", creating "Rap" in the same batch is refused.
        if (containsIgnoringCase (touched, name))
            return failure (touchedTwice (name));
        touched.add (name);

        // Looked up afresh for each change, because a delete shifts the positions behind it.
        const auto index = indexOfName (working, name);

        if (operation == "create")
        {
            if (index >= 0)
                return failure ("genre '" + name + "' already exists");
            if (ChangeFields::has (change, "new_name"))
                return failure ("create takes name, not new_name");

            GenreDefinition genre;
            genre.name = name;
            // Counts the original list plus the genres queued so far: with 5 genres, two creates
            // ask for colours 5 and 6, whatever was deleted before. Set ahead of readDefinition(),
            // so a colour given in the change takes precedence.
            genre.colour = nextColour (current.size() + toCreate.size());
            if (auto error = readDefinition (change, genre); error.isNotEmpty())
                return failure (error);
            toCreate.push_back (genre);
            result.createdNames.add (name);
            continue;
        }

        if (operation != "update" && operation != "delete")
            return failure ("operation must be create, update or delete");
        if (index < 0)
            return failure ("unknown genre '" + name + "'");

        if (operation == "delete")
        {
            // Records the stored spelling, not the one in the request, and must run before the
            // erase.
            result.removedNames.add (working[(size_t) index].name);
            working.erase (working.begin() + index);
            continue;
        }

        auto genre = working[(size_t) index];
        if (auto error = readDefinition (change, genre); error.isNotEmpty())
            return failure (error);

        if (ChangeFields::has (change, "new_name"))
        {
            if (auto error = nameError (newName); error.isNotEmpty())
                return failure (error);

            // An exact comparison: a new_name equal to the stored name records no rename, while
            // "jazz" to "Jazz" does.
            if (newName != genre.name)
            {
                // A change of letter case only is no new name to touch, and is checked
                // only against a genre of exactly that name: two genres of one name would
                // collapse into one when the list is stored.
                const bool caseOnly = quillo::text::equalsIgnoringCase (newName, name);
                // For a change of case the old name, already in touched, would match newName and
                // the rename would be refused as touched twice.
                if (! caseOnly)
                {
                    if (containsIgnoringCase (touched, newName))
                        return failure (touchedTwice (newName));
                    touched.add (newName);
                }
                // working already reflects the earlier deletes and renames. Genres waiting in
                // toCreate need no check here, as their names are in touched.
                for (size_t other = 0; other < working.size(); ++other)
                    if ((int) other != index
                        && (caseOnly ? working[other].name == newName : quillo::text::equalsIgnoringCase (working[other].name, newName)))
                        return failure ("genre '" + newName + "' already exists");
                result.renames.emplace_back (genre.name, newName);
                genre.name = newName;
            }
        }
        working[(size_t) index] = genre;
    }

    working.insert (working.end(), toCreate.begin(), toCreate.end());
    result.genres = std::move (working);
    return result;
}

juce::String GenreChangeSet::genreAfterSave (const juce::String& filePath, const juce::String& currentList, bool setByHand,
                                             const GenreManager::MatchSnapshot& newSnapshot) const
{
    // A genre not set by hand is matched anew, so currentList plays no part.
    if (! setByHand)
        return GenreManager::matchGenre (filePath, newSnapshot);

    juce::StringArray pieces, items;
    pieces.addTokens (currentList, ";", "");
    for (const auto& piece : pieces)
        if (! piece.trim().isEmpty())
            items.add (piece); // kept untrimmed

    // An item is not renamed twice, nor removed after its rename, because apply() refuses a new
    // name that another change has touched. A replaced item loses its surrounding blanks: renaming
    // "Blues" to "Soul" turns "Jazz; Blues" into "Jazz;Soul".
    for (const auto& [oldName, newName] : renames)
        for (auto& item : items)
            if (quillo::text::equalsIgnoringCase (item.trim(), oldName))
                item = newName;

    // A list that was empty from the start skips this block and stays empty, so a genre cleared by
    // hand is not filled in again.
    if (! removedNames.isEmpty() && ! items.isEmpty())
    {
        const auto before = items.size();
        for (const auto& removed : removedNames)
            items.strings.removeIf ([&] (const juce::String& item) { return quillo::text::equalsIgnoringCase (item.trim(), removed); });
        // When the removals take the last item, the file falls back to automatic matching. With
        // "Jazz" removed, "Jazz" is matched anew, while "Jazz;Blues" becomes "Blues".
        if (items.size() < before && items.isEmpty())
            return GenreManager::matchGenre (filePath, newSnapshot);
    }
    // Items that no change concerns keep their blanks, but empty pieces are gone: "Jazz;; Blues"
    // comes back as "Jazz; Blues".
    return items.joinIntoString (";");
}
