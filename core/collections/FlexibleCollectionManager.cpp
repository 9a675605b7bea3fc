/*
 * Keeps the collections in one map keyed by id, which the methods here read or change.
 * Construction fills it with the built-ins; a load clears it, fills them in again and lays the
 * valid stored entries on top, so a stored entry wins over a built-in with the same id. Single
 * lookups hand out pointers into the map, while the list getters hand out copies. Adding, updating
 * and setting store what they are given without calling the validation, so a caller that takes
 * user input has to run that first.
 */
#include "core/collections/FlexibleCollectionManager.h"

FlexibleCollectionManager::FlexibleCollectionManager()
{
    setupDefaultCollections();
}

void FlexibleCollectionManager::setupDefaultCollections()
{
    // These calls all end in addCollection, which overwrites by id. On a filled map this resets
    // the built-in ids to their defaults and leaves entries under other ids alone.
    createDefaultBassCollection();
    createDefaultChordCollection();
    createDefaultDrumsCollection();
    createDefaultPadCollection();
    createDefaultMelodyCollection();
    createDefaultPlucksCollection();
    createDefaultArpeggiosCollection();
}

void FlexibleCollectionManager::createBuiltIn (const char* id, const char* name, const char* icon, bool excludeDrums,
                                               std::initializer_list<const char*> terms)
{
    juce::StringArray searchTerms;
    for (const auto* term : terms)
        searchTerms.add (term);

    FlexibleCollection collection (id, name, icon, searchTerms);
    // The id doubles as the classification type, so a built-in meets the last validation rule even
    // with no search terms.
    collection.aiClassificationTypes.add (id);
    collection.excludeDrums = excludeDrums;
    addCollection (collection);
}

void FlexibleCollectionManager::createDefaultBassCollection()
{
    // Terms may repeat between collections: "808" is here and in the drums list, just as "arp" is
    // under both melody and arpeggios.
    createBuiltIn ("bass", "Bass", "=", true, { "bass", "reese", "sub", "low", "wobble", "dubstep", "808", "303" });
}

void FlexibleCollectionManager::createDefaultChordCollection()
{
    createBuiltIn ("chord", "Chord", "+", true,
                   { "chord", "progression", "harmony", "voicing", "triad", "seventh", "sus", "maj", "min", "dim", "aug",
                     "stabs", "block" });
}

void FlexibleCollectionManager::createDefaultDrumsCollection()
{
    // The one built-in that passes false for excludeDrums: its own terms, such as "snare" and
    // "kick", are words the drum test looks for.
    createBuiltIn ("drums", "Drums & Percussion", "*", false,
                   { "drum", "snare", "kick", "hihat", "hh", "clap", "perc", "808", "909", "tom", "crash", "fill",
                     "tops", "effects", "fx", "break", "rim", "ride", "cymbal", "shaker", "tambourine", "cowbell",
                     "conga", "bongo", "latin", "afro", "tribal", "boom_bap", "swing", "shuffle", "linn", "punchy",
                     "tight", "loose", "groove", "grv" });
}

void FlexibleCollectionManager::createDefaultPadCollection()
{
    createBuiltIn ("pad", "Pad", "~", true,
                   { "pad", "string", "ambient", "atmosphere", "texture", "warm", "soft", "smooth", "choir", "voice",
                     "oooh", "aaah", "sustain", "long", "sweep", "evolving", "cinematic", "film", "movie", "ethereal",
                     "floating", "drone" });
}

void FlexibleCollectionManager::createDefaultMelodyCollection()
{
    createBuiltIn ("melody", "Melody", "^", true,
                   { "melody", "riff", "organ", "synth", "keys", "lead", "guitar", "rhodes", "melodic", "tune", "theme",
                     "motif", "solo", "main", "top", "sequence", "seq", "arp", "bell", "piano", "electric", "acoustic",
                     "clean", "distorted", "lick", "phrase", "scale", "run", "walkdown", "walkup", "hammer", "trill",
                     "legato", "staccato", "portamento" });
}

void FlexibleCollectionManager::createDefaultPlucksCollection()
{
    createBuiltIn ("plucks", "Plucks & Stab", "!", true,
                   { "pluck", "stab", "pizz", "short", "sharp", "attack", "punch", "accent", "hit", "strike",
                     "mandolin", "banjo", "harp", "mallet", "marimba", "xylophone", "bell", "chime", "metallic",
                     "crystal", "glass", "bright", "crisp", "tight" });
}

void FlexibleCollectionManager::createDefaultArpeggiosCollection()
{
    createBuiltIn ("arpeggios", "Arpeggios & Sequences", ">", true,
                   { "arp", "seq", "repeat", "cycling", "trance", "uplifting", "cascade", "alberti", "picking",
                     "gallop", "polyrhythm", "euclidean", "generative", "algorithmic", "hypnotic", "repetitive" });
}

void FlexibleCollectionManager::loadFromConfiguration (const juce::var& stored)
{
    // Entries added since the last load are dropped here, and a built-in that was removed comes
    // back with its defaults if nothing is stored under its id.
    collectionsById.clear();
    setupDefaultCollections();

    // Any value that is not an object, such as the void var of a first start, leaves just the
    // built-ins.
    auto* object = stored.getDynamicObject();
    if (object == nullptr)
        return;

    const auto& properties = object->getProperties();
    for (int i = 0; i < properties.size(); ++i)
    {
        const auto id = properties.getName (i).toString();
        auto collection = FlexibleCollection::fromVar (id, properties.getValueAt (i));
        juce::String error;
        // An entry that fails writes nothing, so a broken stored "bass" leaves the built-in "bass"
        // in place. The error text is dropped.
        if (validateCollection (collection, error))
            collectionsById.insert_or_assign (id, std::move (collection));
    }
}

juce::var FlexibleCollectionManager::saveToConfiguration() const
{
    auto* object = new juce::DynamicObject();
    // The var takes a reference to the new object at once and so owns it; the raw pointer stays
    // valid for the loop and needs no delete.
    juce::var result (object);
    for (const auto& [id, collection] : collectionsById)
        object->setProperty (id, collection.toVar());
    return result;
}

// The rules are tried in order and the first failure is reported: an empty name with a
// two-character icon yields the name message. On success the error text is left as it was.
bool FlexibleCollectionManager::validateCollection (const FlexibleCollection& collection, juce::String& error) const
{
    if (collection.id.isEmpty())
        error = "Collection ID cannot be empty";
    else if (collection.name.isEmpty())
        error = "Collection name cannot be empty";
    else if (collection.icon.length() != 1)
        error = "Collection icon must be a single character";
    else if (collection.searchTerms.isEmpty() && collection.aiClassificationTypes.isEmpty())
        error = "Collection must have search terms or AI classification types";
    else
        return true;
    return false;
}

void FlexibleCollectionManager::addCollection (const FlexibleCollection& collection)
{
    // Assigns over an existing id, so the last collection added under an id is the one kept.
    collectionsById.insert_or_assign (collection.id, collection);
}

void FlexibleCollectionManager::setCollections (const std::vector<FlexibleCollection>& collections)
{
    // The list replaces everything, built-ins included.
    collectionsById.clear();
    for (const auto& collection : collections)
        addCollection (collection);
}

void FlexibleCollectionManager::removeCollection (const juce::String& id)
{
    collectionsById.erase (id);
}

void FlexibleCollectionManager::updateCollection (const juce::String& id, const FlexibleCollection& collection)
{
    // An unknown id is ignored rather than inserted; new collections go through addCollection.
    if (auto found = collectionsById.find (id); found != collectionsById.end())
        found->second = collection;
}

FlexibleCollection* FlexibleCollectionManager::getCollection (const juce::String& id)
{
    // The pointer leads into the map's own node. It survives changes to other entries, but dangles
    // once this entry is removed or the map is cleared by a load or setCollections.
    const auto found = collectionsById.find (id);
    return found != collectionsById.end() ? &found->second : nullptr;
}

const FlexibleCollection* FlexibleCollectionManager::getCollection (const juce::String& id) const
{
    // The cast relies on the non-const overload doing nothing but read. A lookup there that
    // inserts, as operator[] does, would change a const manager.
    return const_cast<FlexibleCollectionManager*> (this)->getCollection (id);
}

FlexibleCollection* FlexibleCollectionManager::getCollectionByName (const juce::String& name)
{
    // Names need not be unique. The walk goes in id order and the first exact, case-sensitive
    // match wins.
    for (auto& [id, collection] : collectionsById)
        if (collection.name == name)
            return &collection;
    return nullptr;
}

const FlexibleCollection* FlexibleCollectionManager::getCollectionByName (const juce::String& name) const
{
    return const_cast<FlexibleCollectionManager*> (this)->getCollectionByName (name);
}

std::vector<FlexibleCollection> FlexibleCollectionManager::getAllCollections() const
{
    std::vector<FlexibleCollection> all;
    all.reserve (collectionsById.size());
    for (const auto& [id, collection] : collectionsById)
        all.push_back (collection);
    return all;
}

std::vector<FlexibleCollection> FlexibleCollectionManager::getEnabledCollections() const
{
    std::vector<FlexibleCollection> enabled;
    for (const auto& [id, collection] : collectionsById)
        if (collection.enabled)
            enabled.push_back (collection);
    return enabled;
}

void FlexibleCollectionManager::setDrumFolderPaths (const std::vector<juce::String>& folderPaths)
{
    // Reaches the collections present now. Ones added or loaded later do not get the paths from
    // here, so call this again after such a change.
    for (auto& [id, collection] : collectionsById)
        collection.drumFolderPaths = folderPaths;
}
