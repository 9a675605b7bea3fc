/*
 * Handles a genre edit in two steps: a preview applies the change list to the loaded genres in
 * memory and counts the effect on the library, and a later call passes its arguments on through
 * the caller's send function. The plan id from the preview ties the two together.
 */
#include "mcp/cores/GenreEditTool.h"

#include "core/collections/DefinitionPlanId.h"
#include "core/genres/GenreChangeSet.h"
#include "library/db/QuilloDatabase.h"
#include "mcp/cores/DefinitionLoad.h"
#include "mcp/cores/DefinitionReadTools.h"
#include "mcp/cores/GenreImpact.h"
#include "mcp/cores/ToolResultObject.h"
#include "mcp/server/ToolArguments.h"

namespace quillo::mcp
{
juce::var previewGenreEdit (const juce::File& databaseFile, const juce::var& arguments)
{
    const auto configured = loadConfiguredGenres();
    const auto& changes = argValue (arguments, "changes");
    // Applied before the library is opened, so an invalid change list is refused without touching
    // the database.
    const auto changeSet = GenreChangeSet::apply (configured, changes);
    if (changeSet.error.isNotEmpty())
        return definitionFailure (changeSet.error);

    QuilloDatabase db;
    if (! db.openReadOnly (databaseFile))
        return definitionFailure (cannotOpenText (db, databaseFile));

    auto preview = computeGenreImpact (db, changeSet);
    db.close();
    result::put (preview, "ok", true);
    result::put (preview, "status", "preview");
    // Computed from the genres as loaded above and the raw change list, so it stands for both.
    result::put (preview, "plan_id", computeGenrePlanId (configured, changes));
    result::put (preview, "note",
                 "Nothing changed yet. Show this to the user and call genre_edit again with the same changes and plan_id "
                 "only after they agree.");
    return preview;
}

juce::var applyGenreEdit (const juce::var& arguments, const SendCommand& send)
{
    return sendDefinitionApply ("genre_apply", arguments, send);
}
} // namespace quillo::mcp
