/*
 * Translates browse tabs, pinned items and the last collection between their structs and the JSON
 * objects kept in the settings. Writing puts the fields under fixed key names, and reading looks
 * up the same names, so a renamed key must change on both sides or stored values fall back to
 * defaults. Reading tolerates hand-edited input: numbers pass through wholeNumberOr() with a
 * fallback, and a list of the wrong type leaves its field empty. The folder selection is delegated
 * to QuilloSettings, which also understands its older keys.
 */
#include "app/settings/BrowseStateCodec.h"

#include "app/json/FiniteNumber.h"
#include "app/settings/SettingsValues.h"

namespace quillo::BrowseStateCodec
{
juce::var tabToVar (const QuilloSettings::BrowseTabPersisted& tab)
{
    auto* object = new juce::DynamicObject();
    // The var takes the reference count of the new object at once and so owns it from here on.
    juce::var result (object);

    object->setProperty ("kind", tab.kind);
    object->setProperty ("param", tab.param);
    object->setProperty ("tempoIdx", tab.tempoIdx);
    QuilloSettings::writeFolderSelection (*object, tab.folderSelection);
    object->setProperty ("search", tab.search);
    object->setProperty ("sortColumnId", tab.sortColumnId);
    object->setProperty ("sortForwards", tab.sortForwards);
    object->setProperty ("columnFilters", tab.columnFilters);
    object->setProperty ("similarityActive", tab.similarityActive);
    object->setProperty ("similarityIsRandomSet", tab.similarityIsRandomSet);
    object->setProperty ("similarityPreserveOrder", tab.similarityPreserveOrder);
    object->setProperty ("similaritySourceName", tab.similaritySourceName);
    object->setProperty ("randomSetDrums", tab.randomSetDrums);
    object->setProperty ("randomSetBass", tab.randomSetBass);
    object->setProperty ("randomSetChords", tab.randomSetChords);
    object->setProperty ("randomSetMelodies", tab.randomSetMelodies);
    object->setProperty ("randomSetKey", tab.randomSetKey);
    object->setProperty ("randomSetActive", tab.randomSetActive);
    object->setProperty ("randomSetReferenceId", tab.randomSetReferenceId);

    // Ids are stored as 64-bit values, since a library id need not fit an int.
    object->setProperty ("similarityResultIds",
                         SettingsValues::arrayOf (tab.similarityResultIds, [] (juce::int64 id) { return juce::var (id); }));

    // One member per id: a repeated id keeps its first place and its last score.
    auto* scores = new juce::DynamicObject();
    // Attached before it is filled: the var owns the object, and the raw pointer stays usable
    // because the parent keeps it alive.
    object->setProperty ("similarityScores", juce::var (scores));
    for (const auto& [id, score] : tab.similarityScores)
        scores->setProperty (juce::String (id), (double) score);

    return result;
}

// Starts from a default tab and overwrites it key by key, so an object written before a key
// existed still yields a usable tab.
QuilloSettings::BrowseTabPersisted tabFromObject (const juce::DynamicObject& object)
{
    QuilloSettings::BrowseTabPersisted tab;
    tab.kind = object.getProperty ("kind").toString();
    tab.param = object.getProperty ("param").toString();
    // A number no field can hold (1e300 in a hand-edited file) reads as the field's default.
    tab.tempoIdx = json::wholeNumberOr (object.getProperty ("tempoIdx"), 0);
    QuilloSettings::readFolderSelection (object, tab.folderSelection);
    tab.search = object.getProperty ("search").toString();
    tab.sortColumnId = json::wholeNumberOr (object.getProperty ("sortColumnId"), 0);
    tab.sortForwards = (bool) object.getProperty ("sortForwards");
    // Taken over without a look inside. A JSON object in here is shared by reference with the
    // source, not cloned, so changing it in place would show in both.
    tab.columnFilters = object.getProperty ("columnFilters");
    tab.similarityActive = (bool) object.getProperty ("similarityActive");
    tab.similarityIsRandomSet = (bool) object.getProperty ("similarityIsRandomSet");
    tab.similarityPreserveOrder = (bool) object.getProperty ("similarityPreserveOrder");
    tab.similaritySourceName = object.getProperty ("similaritySourceName").toString();
    tab.randomSetDrums = json::wholeNumberOr (object.getProperty ("randomSetDrums"), 0);
    tab.randomSetBass = json::wholeNumberOr (object.getProperty ("randomSetBass"), 0);
    tab.randomSetChords = json::wholeNumberOr (object.getProperty ("randomSetChords"), 0);
    tab.randomSetMelodies = json::wholeNumberOr (object.getProperty ("randomSetMelodies"), 0);
    tab.randomSetKey = object.getProperty ("randomSetKey").toString();
    tab.randomSetActive = (bool) object.getProperty ("randomSetActive");
    tab.randomSetReferenceId = json::wholeNumberOr (object.getProperty ("randomSetReferenceId"), (juce::int64) 0);

    // An entry that is no whole number becomes 0 and keeps its place, so the list has as many ids
    // as the stored array.
    if (const auto* ids = object.getProperty ("similarityResultIds").getArray())
        for (const auto& id : *ids)
            tab.similarityResultIds.push_back (json::wholeNumberOr (id, (juce::int64) 0));

    // JSON member names are text, so the id is parsed back from the name: a member "42" with 0.5
    // gives the pair (42, 0.5). The pairs follow the order of the members.
    if (auto* scores = object.getProperty ("similarityScores").getDynamicObject())
    {
        const auto& members = scores->getProperties();
        for (int i = 0; i < members.size(); ++i)
            tab.similarityScores.emplace_back (SettingsValues::parseInt64 (members.getName (i).toString()),
                                               (float) (double) members.getValueAt (i));
    }
    return tab;
}

// Writes the item unchecked; one without a kind, or without both id and path, is stored but
// dropped by pinnedItemFromObject() on the way back.
juce::var pinnedItemToVar (const QuilloSettings::BrowsePinnedItem& item)
{
    return SettingsValues::objectWith ({ { "kind", item.kind }, { "id", item.id }, { "path", item.path } });
}

std::optional<QuilloSettings::BrowsePinnedItem> pinnedItemFromObject (const juce::DynamicObject& object)
{
    QuilloSettings::BrowsePinnedItem item { object.getProperty ("kind").toString(),
                                            object.getProperty ("id").toString(),
                                            object.getProperty ("path").toString() };
    // Either id or path is enough to find the item again, so only the lack of both counts against
    // it.
    if (item.kind.isEmpty() || (item.id.isEmpty() && item.path.isEmpty()))
        return std::nullopt;
    return item;
}

// Uses the same three key names as the start of a tab, "kind", "param" and "tempoIdx", in an
// object of its own.
juce::var collectionToVar (const QuilloSettings::BrowseCollectionState& collection)
{
    return SettingsValues::objectWith ({ { "kind", collection.kind }, { "param", collection.param }, { "tempoIdx", collection.tempoIdx } });
}
} // namespace quillo::BrowseStateCodec
