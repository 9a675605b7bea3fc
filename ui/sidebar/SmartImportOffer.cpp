/*
 * Collects dropped folders whose files have generic names and makes one rename offer for all of
 * them. A folder is noted first, its finished scan then asks for its files, and each answer is
 * filtered and merged into smartImportInputs. The offer waits until no noted folder is still
 * scanning and no check is still out. Answers may come late, so the callbacks test that the window
 * and this object still exist.
 */
#include "ui/sidebar/SmartImportOffer.h"

#include "app/log/QuilloLog.h"
#include "core/rename/GenericNameDetector.h"

#include <set>

namespace quillo::ui
{
SmartImportOffer::SmartImportOffer (Hooks h, std::shared_ptr<std::atomic<bool>> flag) : hooks (std::move (h)), goneFlag (std::move (flag)) {}

SmartImportOffer::~SmartImportOffer()
{
    *alive = false;
}

void SmartImportOffer::noteDroppedFolder (juce::int64 watchedFolderId, const juce::String& path)
{
    // Noting the same id again replaces its path, so it is checked once.
    smartImportPendingFolders[watchedFolderId] = path;
}

void SmartImportOffer::onFolderScanFinished (juce::int64 watchedFolderId, bool completed)
{
    // Scans of folders that were not noted have nothing to offer.
    const auto it = smartImportPendingFolders.find (watchedFolderId);
    if (it == smartImportPendingFolders.end())
        return;
    // Copied before the erase, which destroys the stored string.
    const auto path = it->second;
    smartImportPendingFolders.erase (it);
    if (! completed || ! hooks.loadInputsUnderFolder)
    {
        QuilloLog::write ("SmartImport: scan did not finish, skipped " + path);
        // This folder may have been the last one the offer was waiting for.
        offerSmartImportWhenAllChecked();
        return;
    }
    // Raised before the hook runs, as the answer may come within the call and lowers it again.
    ++smartImportPendingChecks;
    std::weak_ptr<bool> life = alive;
    hooks.loadInputsUnderFolder (path, [this, life, flag = goneFlag, path] (RenameInputs inputs)
    {
        // Both tests use the callback's own captures, so no member is touched once this object is
        // gone.
        if (flag->load() || life.expired())
            return;
        checkReturned (path, std::move (inputs));
    });
}

RenameInputs SmartImportOffer::keepGenericRows (RenameInputs inputs)
{
    // File names per containing folder, in row order; folders ascending.
    std::map<juce::String, juce::StringArray> byFolder;
    // "/a/b/1.wav" is filed as "1.wav" under "/a/b", so the names of one folder are judged
    // together.
    for (const auto& row : inputs.inputs)
        byFolder[row.path.upToLastOccurrenceOf ("/", false, false)].add (row.path.fromLastOccurrenceOf ("/", false, false));

    std::set<juce::String> generic;
    for (const auto& [folder, names] : byFolder)
        for (const auto& group : QuilloRename::findGenericNameGroups (names, folder.fromLastOccurrenceOf ("/", false, false)))
            for (const auto& name : group.files)
                generic.insert (folder + "/" + name);

    std::vector<QuilloRename::PreviewInput> kept;
    for (auto& row : inputs.inputs)
        if (generic.count (row.path) > 0)
            kept.push_back (std::move (row));
    // Only the rows are narrowed; folderNames and loaded pass through as they came.
    inputs.inputs = std::move (kept);
    return inputs;
}

void SmartImportOffer::checkReturned (const juce::String& path, RenameInputs inputs)
{
    // Lowered first, so that the last answer finds nothing outstanding and can trigger the offer.
    --smartImportPendingChecks;
    auto kept = keepGenericRows (std::move (inputs));
    QuilloLog::write ("SmartImport: " + juce::String ((int) kept.inputs.size()) + " generic names under " + path);
    for (auto& row : kept.inputs)
        smartImportInputs.inputs.push_back (std::move (row));
    for (auto& [folder, names] : kept.folderNames)
        smartImportInputs.folderNames[folder] = names;
    // One loaded answer is enough to mark the merged set as loaded.
    smartImportInputs.loaded = smartImportInputs.loaded || kept.loaded;
    offerSmartImportWhenAllChecked();
}

void SmartImportOffer::offerSmartImportWhenAllChecked()
{
    if (! smartImportPendingFolders.empty() || smartImportPendingChecks > 0)
        return;
    auto inputs = std::move (smartImportInputs);
    // Cleared before asking, so that folders dropped later start a new set.
    smartImportInputs = {};
    if (inputs.inputs.empty())
        return;
    offerSmartImportRename (std::move (inputs));
}

void SmartImportOffer::offerSmartImportRename (RenameInputs inputs)
{
    if (! hooks.askOkCancel)
        return;
    const int count = (int) inputs.inputs.size();
    // std::function copies its callable, so the rows sit in a shared holder rather than being
    // copied with it.
    auto holder = std::make_shared<RenameInputs> (std::move (inputs));
    std::weak_ptr<bool> life = alive;
    hooks.askOkCancel (TRANS ("Rename Files"),
                       TRANS ("{count} files have names that say nothing about their content. Rename them now?").replace ("{count}", juce::String (count)),
                       TRANS ("Rename..."), TRANS ("Later"),
                       [this, life, flag = goneFlag, holder, count] (bool ok)
                       {
                           if (! ok || flag->load() || life.expired() || ! hooks.openRename)
                               return;
                           // Empties the holder, so the rows can be handed over just once.
                           hooks.openRename (count, std::move (*holder));
                       });
}
} // namespace quillo::ui
