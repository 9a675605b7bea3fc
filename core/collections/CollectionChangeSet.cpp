/*
 * Turns a JSON change list into a new list of collections, or into an error alone. Changes run in
 * order against a working copy, so each one sees the results of those before it. A create builds a
 * fresh collection and an update edits a copy of the existing one; both pass through the same rule
 * reader, and only a collection that passes is stored in the working copy. The first failure
 * returns a fresh result holding just the message, so partly applied changes never reach the
 * caller.
 */
#include "core/collections/CollectionChangeSet.h"

#include "app/text/CaseMapping.h"
#include "app/json/ChangeFields.h"
#include "core/collections/CollectionIds.h"

namespace
{
constexpr int maxSearchTerms = 20;

const juce::StringArray& knownKeys()
{
    static const juce::StringArray keys { "operation", "name", "new_name", "search_terms", "ai_types", "use_search_terms",
                                          "match_all", "search_in_path", "exclude_drums", "enabled", "icon", "color" };
    return keys;
}

CollectionChangeSet failure (const juce::String& error)
{
    CollectionChangeSet result;
    result.error = error;
    return result;
}

// Ids are searched through completely before names, so a collection whose id matches wins over an
// earlier one that merely has that name. Gives -1 when neither matches.
int findTarget (const std::vector<FlexibleCollection>& collections, const juce::String& name)
{
    for (size_t i = 0; i < collections.size(); ++i)
        if (quillo::text::equalsIgnoringCase (collections[i].id, name))
            return (int) i;
    for (size_t i = 0; i < collections.size(); ++i)
        if (quillo::text::equalsIgnoringCase (collections[i].name, name))
            return (int) i;
    return -1;
}

juce::String alreadyExists (const juce::String& name)
{
    return "collection '" + name + "' already exists";
}

// The constructor derives a colour from the id; it is reset here so that a new collection starts
// with the default unless the change gives a colour.
FlexibleCollection newCollection (const juce::String& name, const juce::String& id)
{
    FlexibleCollection collection (id, name, "+");
    collection.colour = FlexibleCollection::defaultColour;
    return collection;
}
} // namespace

// Writes into `c` while still checking, so `c` may be half changed when an error comes back.
// Callers pass their own copy and discard it on failure. The later checks look at the merged
// collection, not just at the fields in the change.
juce::String CollectionChangeSet::readRules (const juce::var& change, FlexibleCollection& c)
{
    if (CollectionIds::isBuiltIn (c.id) && ChangeFields::has (change, "ai_types"))
        return "the detected types of a built-in collection cannot be changed";

    // All nine readers run before any error is looked at, in the order listed, so the topmost
    // failing field is the one reported.
    const juce::String readerErrors[] = {
        ChangeFields::readList (change, "search_terms", c.searchTerms),
        ChangeFields::readList (change, "ai_types", c.aiClassificationTypes),
        ChangeFields::readSwitch (change, "use_search_terms", c.useSearchTerms),
        ChangeFields::readSwitch (change, "match_all", c.searchTermsUseAnd),
        ChangeFields::readSwitch (change, "search_in_path", c.searchInFilePath),
        ChangeFields::readSwitch (change, "exclude_drums", c.excludeDrums),
        ChangeFields::readSwitch (change, "enabled", c.enabled),
        ChangeFields::readText (change, "icon", c.icon),
        ChangeFields::readColour (change, "color", c.colour),
    };
    for (const auto& error : readerErrors)
        if (error.isNotEmpty())
            return error;

    for (auto& type : c.aiClassificationTypes)
    {
        // Stored in lower case because matchesFile compares types with the classification's tokens
        // case-sensitively: "Bass" is accepted and kept as "bass".
        type = quillo::text::toLowerCase (type);
        if (! CollectionIds::isBuiltIn (type))
            return "unknown ai type '" + type + "' (known: " + CollectionIds::builtInIds().joinIntoString (", ") + ")";
    }

    // matchesFile prefers these copies to searchTerms, so they must be rebuilt whenever the terms
    // may have changed; otherwise the old terms would go on matching.
    c.searchTermsLower = FlexibleCollection::lowerCaseTerms (c.searchTerms);

    // Characters that would break the editor's own term syntax.
    for (const auto& term : c.searchTerms)
        if (term.containsAnyOf ("\"\\{}[]:,"))
            return "search term '" + term + "' contains a character the editor does not allow";

    // Only terms the change gives: built-ins carry more (drums has 36), and an
    // update that leaves them alone, such as disabling one, must still pass.
    if (ChangeFields::has (change, "search_terms") && c.searchTerms.size() > maxSearchTerms)
        return "a collection takes at most " + juce::String (maxSearchTerms) + " search terms";
    // Counts Unicode characters, not bytes: one accented letter passes, an emoji built from
    // several code points does not.
    if (c.icon.length() != 1)
        return "icon must be exactly one character";
    // Judged after merging: an update that empties ai_types passes only if the collection has
    // search terms and their switch is on.
    if (c.aiClassificationTypes.isEmpty() && (! c.useSearchTerms || c.searchTerms.isEmpty()))
        return "'" + c.name + "' needs search_terms (with use_search_terms) or ai_types";
    return {};
}

CollectionChangeSet CollectionChangeSet::apply (const std::vector<FlexibleCollection>& current, const juce::var& changes)
{
    if (auto error = ChangeFields::checkList (changes); error.isNotEmpty())
        return failure (error);
    // The loop dereferences this pointer, and getArray gives null for anything but an array, so
    // checkList has to come first.
    const auto* list = changes.getArray();

    CollectionChangeSet result;
    auto working = current;
    juce::StringArray touched;

    for (const auto& change : *list)
    {
        juce::String operation, name, newName;
        if (auto error = ChangeFields::readHeader (change, knownKeys(), operation, name, newName); error.isNotEmpty())
            return failure (error);

        if (name.isEmpty())
            return failure ("collection name cannot be empty");

        // Looked up anew for each change, because an earlier delete shifts the indexes and an
        // earlier rename changes the names.
        const auto target = findTarget (working, name);

        if (operation == "create")
        {
            if (target >= 0)
                return failure (alreadyExists (name));
            if (ChangeFields::has (change, "new_name"))
                return failure ("create takes name, not new_name");

            // A deleted id stays taken, so a re-created name never reuses it.
            const auto id = CollectionIds::makeUserId (name, [&] (const juce::String& candidate)
            {
                // Names are compared as well as ids because findTarget accepts both, and an id
                // equal to another collection's name would take over that name.
                for (const auto& c : working)
                    if (quillo::text::equalsIgnoringCase (c.id, candidate) || quillo::text::equalsIgnoringCase (c.name, candidate))
                        return true;
                // Deleting "lofi_user_defined" and then creating "Lofi" in the same list therefore
                // gives "lofi_user_defined_2".
                return result.deleted.contains (candidate);
            });
            auto collection = newCollection (name, id);
            if (auto error = readRules (change, collection); error.isNotEmpty())
                return failure (error);

            working.push_back (std::move (collection));
            result.created.add (id);
            touched.add (id);
            continue;
        }

        if (operation != "update" && operation != "delete")
            return failure ("operation must be create, update or delete");
        if (target < 0)
            return failure ("unknown collection '" + name + "'");

        auto copy = working[(size_t) target];
        // Compares ids, so addressing one collection first by id and then by name is still caught.
        // Created ids are in the list too, so a create cannot be followed by an update or delete
        // of the same collection.
        if (touched.contains (copy.id))
            return failure ("'" + name + "' is touched twice; use one change per collection");
        touched.add (copy.id);
        const auto builtIn = CollectionIds::isBuiltIn (copy.id);

        if (operation == "delete")
        {
            if (builtIn)
                return failure ("built-in collections cannot be deleted; set enabled to false instead");
            working.erase (working.begin() + target);
            result.deleted.add (copy.id);
            continue;
        }

        // Repeating the current name exactly is no rename, so it is accepted even for a built-in.
        // A change of letter case is a rename, and passes for a user collection because the loop
        // below skips the collection itself.
        if (ChangeFields::has (change, "new_name") && newName != copy.name)
        {
            if (builtIn)
                return failure ("built-in collections cannot be renamed");
            if (newName.isEmpty())
                return failure ("collection name cannot be empty");
            for (size_t i = 0; i < working.size(); ++i)
                if ((int) i != target && quillo::text::equalsIgnoringCase (working[i].name, newName))
                    return failure (alreadyExists (newName));
            copy.name = newName;
        }
        if (auto error = readRules (change, copy); error.isNotEmpty())
            return failure (error);

        // The index still holds, since nothing was inserted or erased after the lookup. The id is
        // read from the list because `copy` has been moved from.
        working[(size_t) target] = std::move (copy);
        result.updated.add (working[(size_t) target].id);
    }

    result.collections = std::move (working);
    return result;
}
