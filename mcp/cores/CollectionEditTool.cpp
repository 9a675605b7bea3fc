/*
 * Handles a collection edit in two calls. The preview applies the change list to the configured
 * collections in memory, reads counts and examples from a read-only database, and returns a plan
 * id. The apply call passes the changes and that id to the send function; nothing is saved in this
 * code itself.
 */
#include "mcp/cores/CollectionEditTool.h"

#include "core/collections/CollectionChangeSet.h"
#include "core/collections/DefinitionPlanId.h"
#include "library/browse/BrowseReads.h"
#include "library/browse/CollectionMembership.h"
#include "library/db/QuilloDatabase.h"
#include "mcp/cores/DefinitionJson.h"
#include "mcp/cores/DefinitionLoad.h"
#include "mcp/cores/DefinitionReadTools.h"
#include "mcp/cores/ToolResultObject.h"
#include "mcp/server/ToolArguments.h"

namespace quillo::mcp
{
namespace
{
using result::put;

// The count and examples come from the prepared copy, which is switched on, while the entry is
// written from the collection as given. A switched-off collection therefore shows "enabled" false
// next to a real file count.
juce::var previewEntry (const QuilloDatabase& db, const FlexibleCollection& collection)
{
    const auto prepared = preparedForMatching (collection, db);
    LibraryBrowse::BrowseQuery query;
    // The query keeps only a pointer, so the prepared copy must outlive the read below.
    query.flexibleCollection = &prepared;
    query.sortColumn = 0;
    query.sortAscending = true;
    query.limit = 5;
    query.offset = 0;
    juce::Array<juce::var> examples;
    for (const auto& row : BrowseReads::browseMidiFiles (db, query))
        examples.add (row.fileName);

    auto entry = collectionToMcp (collection);
    put (entry, "file_count", CollectionMembership::getFlexibleCollectionMatchCount (db, prepared));
    put (entry, "example_files", examples);
    return entry;
}
} // namespace

juce::var previewCollectionEdit (const juce::File& databaseFile, const juce::var& arguments)
{
    const auto configured = loadConfiguredCollections();
    const auto& changes = argValue (arguments, "changes");
    // Applied before the database is opened, so a faulty change list is reported even when the
    // library cannot be read.
    const auto changeSet = CollectionChangeSet::apply (configured, changes);
    if (changeSet.error.isNotEmpty())
        return definitionFailure (changeSet.error);

    QuilloDatabase db;
    if (! db.openReadOnly (databaseFile))
        return definitionFailure (cannotOpenText (db, databaseFile));

    juce::Array<juce::var> created, updated, deleted;
    for (const auto& collection : changeSet.collections)
    {
        if (changeSet.created.contains (collection.id))
            created.add (previewEntry (db, collection));
        else if (changeSet.updated.contains (collection.id))
            updated.add (previewEntry (db, collection));
    }
    // Deleted ids are looked up in the list from before the change, which still has their names.
    for (const auto& collection : configured)
        if (changeSet.deleted.contains (collection.id))
            deleted.add (collection.name);
    db.close();

    auto preview = result::object();
    put (preview, "ok", true);
    put (preview, "status", "preview");
    put (preview, "created", created);
    put (preview, "updated", updated);
    put (preview, "deleted", deleted);
    // Computed from the collections as loaded above and the change list exactly as passed, so the
    // later call has to repeat the same changes.
    put (preview, "plan_id", computeCollectionPlanId (configured, changes));
    put (preview, "note",
         "Nothing changed yet. Show this to the user and call collection_edit again with the same changes and plan_id "
         "only after they agree. Deleting a collection never deletes files.");
    return preview;
}

juce::var applyCollectionEdit (const juce::var& arguments, const SendCommand& send)
{
    return sendDefinitionApply ("collection_apply", arguments, send);
}
} // namespace quillo::mcp
