/*
 * Applies genre and smart collection edits that were previewed earlier, and switches the browser
 * to one entry. Both saves take the same path: look for a blocker, recompute the plan id, build
 * the changed set, hand it to the processor, tell the window, then compare the settings file with
 * what the manager holds. The first step that fails ends the command with a refusal. A refusal
 * from that last comparison comes after the change was handed over, and nothing is rolled back
 * here.
 */
#include "master/processor/RemoteDefinitionCommands.h"

#include "app/log/QuilloLog.h"
#include "app/settings/QuilloSettings.h"
#include "core/collections/CollectionChangeSet.h"
#include "core/collections/DefinitionPlanId.h"
#include "core/collections/FlexibleCollectionManager.h"
#include "core/collections/SingleLineJson.h"
#include "core/genres/GenreChangeSet.h"
#include "core/genres/GenreManager.h"
#include "master/libraryops/LibraryOperations.h"
#include "master/processor/MasterProcessor.h"
#include "registry/SessionRegistry.h"

namespace quillo::loopback
{
namespace
{
const char* const editorOpenText = "the genre or smart collection editor is open in Quillo; close it, then retry";
const char* const staleText = "the definitions changed since the preview; preview again";
const char* const settingsLostText = "Quillo could not write its settings file; the change would be lost on restart";

// An empty text leaves the member out, so a success with nothing to add is just ok = true. The
// returned var keeps the reference-counted object alive.
juce::var answer (bool ok, const char* member, const juce::String& text)
{
    auto* made = new juce::DynamicObject();
    made->setProperty ("ok", ok);
    if (text.isNotEmpty())
        made->setProperty (member, text);
    return juce::var (made);
}

juce::var refused (const juce::String& text)
{
    return answer (false, "error", text);
}

// The first reason a definition save may not run now; empty when it may.
juce::String saveBlocker (QuilloMasterProcessor& processor)
{
    if (processor.openDefinitionEditorCount > 0)
        return editorOpenText;
    // Without a registry the other instances cannot be counted, so that case is refused as if one
    // were open.
    auto* registry = processor.getSessionRegistry();
    if (registry == nullptr || registry->countOtherLiveMasters (processor.getOwnerToken()) != 0)
        return "another Quillo window may be open; it would overwrite the change. Close all but one, then retry";
    auto* connection = processor.getLibraryOperations().getConnection();
    if (connection == nullptr || ! connection->isOpen())
        return "the Quillo library is not ready yet";
    return {};
}

// The settings file read again must hold exactly what the manager holds.
bool savedAsHeld (const juce::var& stored, const juce::var& held)
{
    return SingleLineJson::toText (stored) == SingleLineJson::toText (held);
}

juce::String changeCount (const juce::var& request)
{
    return juce::String (request["changes"].size());
}

juce::var genreApply (QuilloMasterProcessor& processor, const juce::var& request)
{
    if (const auto blocker = saveBlocker (processor); blocker.isNotEmpty())
        return refused (blocker);
    auto& genres = processor.getGenreManager();
    // The same value serves the plan check, the change set and the save, so all three refer to one
    // state of the definitions.
    const auto current = genres.getAllGenres();
    const auto changes = request["changes"];
    // The id is computed from the present definitions and the requested changes. An edit made
    // since the preview, or a request with different changes, leads to another id and is refused
    // before anything is saved.
    if (computeGenrePlanId (current, changes) != request["plan_id"].toString())
        return refused (staleText);
    auto changeSet = GenreChangeSet::apply (current, changes);
    if (changeSet.error.isNotEmpty())
        return refused (changeSet.error);
    // The former definitions and the removed names go along with the new set. A false result ends
    // the command before the window hears of any change.
    if (! processor.saveGenresFromEditor (changeSet.genres, current, changeSet.removedNames, nullptr))
        return refused ("Quillo could not write to its data folder; nothing was saved");
    // The callback may be unset. It runs before the settings check because the save has already
    // succeeded by then, even if that check goes on to refuse.
    if (processor.onRemoteDefinitionChange)
        processor.onRemoteDefinitionChange ({ changeSet.renames, changeSet.removedNames, {} });
    // A new settings object supplies the stored side. On a mismatch the caller gets an error
    // although the genres above stay changed.
    if (! savedAsHeld (QuilloSettings().getGenres(), genres.saveToConfiguration()))
        return refused (settingsLostText);
    QuilloLog::write ("MCP genre edit saved: " + changeCount (request) + " changes");
    return answer (true, "note", "Saved. Quillo is re-assigning the files in the background; on a large library this "
                                 "takes minutes. genre_list shows 'reassigning' until it is done.");
}

juce::var collectionApply (QuilloMasterProcessor& processor, const juce::var& request)
{
    if (const auto blocker = saveBlocker (processor); blocker.isNotEmpty())
        return refused (blocker);
    auto& collections = processor.getFlexibleCollectionManager();
    const auto current = collections.getAllCollections();
    const auto changes = request["changes"];
    if (computeCollectionPlanId (current, changes) != request["plan_id"].toString())
        return refused (staleText);
    // Works from the value read above, so an error here leaves the manager's collections as they
    // were.
    auto changeSet = CollectionChangeSet::apply (current, changes);
    if (changeSet.error.isNotEmpty())
        return refused (changeSet.error);
    // No result of the setter or the save is tested, so the comparison further down is what tells
    // the caller whether the collections reached the settings file.
    collections.setCollections (changeSet.collections);
    processor.saveFlexibleCollections();
    if (processor.onRemoteDefinitionChange)
        processor.onRemoteDefinitionChange ({ {}, {}, changeSet.deleted });
    // The content sequence, the registry counter and the window's refresh, as every library write.
    processor.getLibraryOperations().announceLibraryChange();
    if (! savedAsHeld (QuilloSettings().getFlexibleCollections(), collections.saveToConfiguration()))
        return refused (settingsLostText);
    QuilloLog::write ("MCP collection edit saved: " + changeCount (request) + " changes");
    return answer (true, "note", "Saved.");
}

juce::var showBrowse (QuilloMasterProcessor& processor, const juce::var& request)
{
    const auto kind = request["kind"].toString();
    const bool isGenre = kind == "genre";
    const auto name = request["value"].toString();
    if (processor.openDefinitionEditorCount > 0)
        return refused (editorOpenText);
    // An unset callback is taken to mean that there is no open window to switch.
    if (! processor.onRemoteShowBrowse)
        return refused ("the Quillo window is closed; open it, then retry");
    if (! processor.onRemoteShowBrowse (isGenre, name))
        return refused ("Quillo has no such entry in its list (is it switched off?)");
    QuilloLog::write ("MCP show: " + kind + " " + name);
    // The warning needs a genre request and a running pass with a total above 0; a collection is
    // shown without it.
    const auto& redetect = *processor.getLibraryOperations().libraryOpen().genreRedetectState;
    if (isGenre && redetect.running.load() && redetect.total.load() > 0)
        return answer (true, "note", "Shown. Quillo is still re-assigning genres, so the list is incomplete.");
    return answer (true, "note", {});
}
} // namespace

void installRemoteDefinitionCommands (LoopbackCommandServer::Dispatches& d, QuilloMasterProcessor& processor)
{
    auto* p = &processor;
    d.genreApply = [p] (const juce::var& request) { return genreApply (*p, request); };
    d.collectionApply = [p] (const juce::var& request) { return collectionApply (*p, request); };
    d.showBrowse = [p] (const juce::var& request) { return showBrowse (*p, request); };
}
} // namespace quillo::loopback
