/*
 * Decides whether a library file belongs to a smart collection, and converts collections to and
 * from their JSON form. A match first has to pass the enabled switch and the drum exclusion; after
 * that, a hit by search terms, by classification or, for the drums collection, by folder is
 * enough. Two per-thread caches hold the last lower-cased search text and the last drum answer, so
 * that testing many collections against one file does not repeat that work and needs no lock.
 * Loading and saving share the same property names and hex colour form.
 */
#include "core/collections/FlexibleCollection.h"

#include "app/settings/SettingsValues.h"
#include "app/text/CaseMapping.h"
#include "app/text/TextContains.h"
#include "core/analysis/MidiClassification.h"

#include <algorithm>

namespace
{
const MidiClassification::TypeInfo* typeNamed (const juce::String& id)
{
    for (const auto& type : MidiClassification::getAllTypes())
        if (quillo::text::equalsIgnoringCase (id, type.name))
            return &type;
    return nullptr;
}

uint32_t colourForId (const juce::String& id)
{
    const auto* type = typeNamed (id);
    return type != nullptr ? type->accentColour : FlexibleCollection::defaultColour;
}

// Prefix test that needs a "/" after the folder, so /m/drums does not hold /m/drumsets.
bool isInFolder (const juce::String& filePath, const std::vector<juce::String>& folders)
{
    const auto path = quillo::text::utf8View (filePath);
    for (const auto& folder : folders)
    {
        // The size test comes first so that the index below is in range. With folder "/m/drums" (8
        // bytes), "/m/drums/a.mid" has its "/" at index 8 and matches; the folder's own path does
        // not. Letter case counts.
        const auto prefix = quillo::text::utf8View (folder);
        if (path.size() > prefix.size() && path[prefix.size()] == '/' && path.compare (0, prefix.size(), prefix) == 0)
            return true;
    }
    return false;
}

// The classification holds "drums" in any letter case; this thread's last answer is
// kept, as for the search text below.
bool classificationNamesDrums (const juce::String& classification)
{
    thread_local juce::String last;
    thread_local bool valid = false, answer = false;
    if (! valid || classification != last)
    {
        // A plain substring test, unlike the whole-token comparison in matchesFile: "Bass;Drums"
        // counts as drums here.
        answer = quillo::text::containsExactly (quillo::text::utf8View (quillo::text::toLowerCase (classification)), "drums");
        last = classification;
        valid = true;
    }
    return answer;
}

// The lower-cased text the search terms are looked for in. A count asks every collection
// about one file in a row, so this thread's last text is kept for the next.
const juce::String& searchTextOf (const juce::String& fileName, const juce::String& filePath, const juce::String& instrumentText,
                                  bool withPath)
{
    // The returned reference points at this thread's `text`, which the next call with other input
    // overwrites, so a caller must be done with it by then.
    thread_local juce::String name, path, instruments, text;
    thread_local bool valid = false, pathIncluded = false;
    // The path is compared only when it is part of the text; without it, files of the same name
    // and instruments in different folders share one entry.
    if (valid && withPath == pathIncluded && fileName == name && instrumentText == instruments && (! withPath || filePath == path))
        return text;
    text = quillo::text::toLowerCase (fileName);
    if (withPath)
        text << " " << quillo::text::toLowerCase (filePath);
    if (instrumentText.isNotEmpty())
        text << " " << quillo::text::toLowerCase (instrumentText);
    name = fileName;
    path = withPath ? filePath : juce::String();
    instruments = instrumentText;
    pathIncluded = withPath;
    valid = true;
    return text;
}

juce::StringArray textsOf (const juce::var& array)
{
    return quillo::SettingsValues::stringList (array, false);
}
} // namespace

// Members are initialised in the order they are declared, so `id` is already filled when the
// colour is looked up from it; moving `colour` above `id` in the struct would break this.
// searchTermsLower stays empty, which makes matchesFile lower-case the terms on each call.
FlexibleCollection::FlexibleCollection (juce::String collectionId, juce::String collectionName, juce::String collectionIcon, juce::StringArray terms)
    : id (std::move (collectionId)), name (std::move (collectionName)), icon (std::move (collectionIcon)), colour (colourForId (id)),
      searchTerms (std::move (terms))
{
}

// A value that is not an object still gives a usable collection: the id, the default fields and
// the colour that belongs to the id.
FlexibleCollection FlexibleCollection::fromVar (const juce::String& collectionId, const juce::var& value)
{
    FlexibleCollection collection;
    collection.id = collectionId;

    const auto* object = value.getDynamicObject();
    bool hasColour = false;
    if (object != nullptr)
    {
        auto has = [object] (const char* key) { return object->hasProperty (key); };
        auto get = [object] (const char* key) { return object->getProperty (key); };

        if (has ("color"))
        {
            // No alpha is added: "#3498db" reads as 003498db.
            collection.colour = (uint32_t) get ("color").toString().getHexValue32();
            // Set even if the text holds no hex digits; such a colour becomes 0 and is not
            // replaced by the id's colour below.
            hasColour = true;
        }
        collection.name = get ("name").toString();
        collection.icon = get ("icon").toString();
        collection.enabled = has ("enabled") ? (bool) get ("enabled") : true;
        if (has ("use_search_terms"))
            collection.useSearchTerms = (bool) get ("use_search_terms");
        if (has ("exclude_drums"))
            collection.excludeDrums = (bool) get ("exclude_drums");
        if (has ("search_terms_use_and"))
            collection.searchTermsUseAnd = (bool) get ("search_terms_use_and");
        if (has ("search_in_file_path"))
            collection.searchInFilePath = (bool) get ("search_in_file_path");

        // The older switch is read only when the list is absent, so a saved empty list stays
        // empty. With the old form, id "bass" becomes the list ["bass"], while an id that is no
        // type name adds nothing.
        if (has ("ai_classification_types"))
            collection.aiClassificationTypes = textsOf (get ("ai_classification_types"));
        else if (has ("use_midi_classification") && (bool) get ("use_midi_classification") && collection.isKnownCollectionType())
            collection.aiClassificationTypes.add (collection.id); // the earlier form: the id was the type

        collection.searchTerms = textsOf (get ("search_terms"));
        collection.searchTermsLower = lowerCaseTerms (collection.searchTerms);
    }

    if (! hasColour)
        collection.colour = colourForId (collection.id);
    return collection;
}

// Leaves out the id, which fromVar takes as a separate argument, as well as the lower-case terms,
// which it rebuilds, and the drum folders, which exist only at run time.
juce::var FlexibleCollection::toVar() const
{
    auto* object = new juce::DynamicObject();
    object->setProperty ("name", name);
    object->setProperty ("icon", icon);
    // Written with its alpha and without "#", so the default gives "ff78909c", which fromVar reads
    // back to the same value.
    object->setProperty ("color", juce::String::toHexString ((juce::uint32) colour));
    object->setProperty ("enabled", enabled);
    object->setProperty ("use_search_terms", useSearchTerms);
    object->setProperty ("exclude_drums", excludeDrums);
    object->setProperty ("search_terms_use_and", searchTermsUseAnd);
    object->setProperty ("ai_classification_types", quillo::SettingsValues::toArray (aiClassificationTypes));
    object->setProperty ("search_terms", quillo::SettingsValues::toArray (searchTerms));
    // Written only when on; a missing property reads back as off.
    if (searchInFilePath)
        object->setProperty ("search_in_file_path", true);
    return juce::var (object);
}

// The exclusion is tested before any rule, so a drum file stays out even if a search term names
// it. The rules are alternatives: a miss by the terms still leaves the classification and the
// folder to be tried.
bool FlexibleCollection::matchesFile (const juce::String& filePath, const juce::String& fileName, const juce::String& instrumentText,
                                      const juce::String& classification) const
{
    if (! enabled || ! passesDrumExclusion (filePath, fileName, classification))
        return false;

    if (useSearchTerms && ! searchTerms.isEmpty())
    {
        const auto& text = searchTextOf (fileName, filePath, instrumentText, searchInFilePath);
        // Covers collections whose lower-case copies were never filled. `terms` then refers to
        // this local list, otherwise to the stored one without copying it.
        const auto lowered = searchTermsLower.isEmpty() ? lowerCaseTerms (searchTerms) : juce::StringArray();
        const auto& terms = searchTermsLower.isEmpty() ? lowered : searchTermsLower;
        const auto haystack = quillo::text::utf8View (text);
        auto occurs = [haystack] (const juce::String& term) { return quillo::text::containsExactly (haystack, quillo::text::utf8View (term)); };
        // all_of is true for an empty list, so the check for empty searchTerms above is what keeps
        // a collection without terms from matching everything here.
        const bool hit = searchTermsUseAnd ? std::all_of (terms.begin(), terms.end(), occurs) : std::any_of (terms.begin(), terms.end(), occurs);
        if (hit)
            return true;
    }

    if (! aiClassificationTypes.isEmpty() && classification.isNotEmpty())
    {
        const auto tokens = juce::StringArray::fromTokens (classification, ";", "");
        // When the id is itself a type name, only the id is looked for and the listed types merely
        // switch the test on: id "bass" listing "pad" matches "drums;bass" but not "pad". Tokens
        // are compared whole and with their letter case.
        if (isKnownCollectionType())
        {
            if (tokens.contains (id))
                return true;
        }
        else
        {
            for (const auto& type : aiClassificationTypes)
                if (tokens.contains (type))
                    return true;
        }
    }

    // Marked folders add files to the drums collection alone. If that collection also excludes
    // drums, they have already been turned away above.
    return id == "drums" && isInFolder (filePath, drumFolderPaths);
}

// Any one sign of drums is enough to reject. A melodic word in the file name only cancels the name
// test; the classification or a marked folder can still exclude the file.
bool FlexibleCollection::passesDrumExclusion (const juce::String& filePath, const juce::String& fileName, const juce::String& classification) const
{
    if (! excludeDrums)
        return true;
    if (hasDrumIndicatorsInFilename (fileName))
        return false;
    if (classificationNamesDrums (classification))
        return false;
    return ! isInFolder (filePath, drumFolderPaths);
}

// Keeps order and count, so each entry lines up with its original term.
juce::StringArray FlexibleCollection::lowerCaseTerms (const juce::StringArray& terms)
{
    juce::StringArray lower;
    for (const auto& term : terms)
        lower.add (quillo::text::toLowerCase (term));
    return lower;
}

bool FlexibleCollection::isKnownCollectionType() const
{
    return typeNamed (id) != nullptr;
}
