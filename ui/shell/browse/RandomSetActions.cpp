// A random set in the list: a reference file with drum, bass, chord and melody files
// drawn around one key, shown in the build order as the tab's local list.
#include "ui/shell/browse/BrowseController.h"
#include "ui/session/WindowCommands.h"
#include "ui/session/WindowContext.h"

#include "app/activity/QuilloActivity.h"
#include "app/log/QuilloLog.h"
#include "ui/browse/FileTableBox.h"
#include "ui/browse/FileTableModel.h"
#include "ui/session/LibraryPort.h"
#include "ui/shell/browse/BrowseTabs.h"

namespace quillo::ui
{
void BrowseController::createRandomSetInList (juce::int64 referenceId)
{
    if (getLiveModel() == nullptr)
        return;
    // The port answers on the message thread only.
    const auto skipped = ! juce::MessageManager::existsAndIsCurrentThread() ? "createRandomSet skipped: not on message thread"
                         : ! library.isLibraryOpen()                       ? "createRandomSet skipped: database not ready"
                                                                            : nullptr;
    if (skipped != nullptr)
    {
        QuilloLog::write (skipped);
        showRandomSet (referenceId, {});
        return;
    }
    // The draws read the library for a while: the set shows once its answer is back.
    library.drawRandomSet (localListReads, referenceId, askForLocalList(),
                           [self = juce::WeakReference<BrowseController> (this), referenceId] (RandomSetDraw set)
                           {
                               if (self != nullptr)
                                   self->showRandomSet (referenceId, set);
                           });
}

void BrowseController::showRandomSet (juce::int64 referenceId, const RandomSetDraw& set)
{
    auto* liveModel = getLiveModel();
    if (liveModel == nullptr)
        return;
    // A reference deleted since the last roll leaves the set on screen as it is.
    if (set.ids.empty())
    {
        QuilloLog::write ("Create Random Set List: empty result id=" + juce::String (referenceId));
        return;
    }
    QuilloLog::write ("createRandomSet id=" + juce::String (referenceId) + " count=" + juce::String ((int) set.ids.size())
                      + " drums=" + juce::String (set.drums) + " bass=" + juce::String (set.bass) + " chords=" + juce::String (set.chords)
                      + " melodies=" + juce::String (set.melodies) + " elapsedMs=" + juce::String (set.elapsedMs, 1));
    ActivityEvent event;
    event.category = ActivityCategory::Browse;
    event.name = "randomset.create";
    event.message = "Created random set";
    event.details.set ("count", juce::String ((int) set.ids.size()));
    QuilloActivity::dispatch (event);

    BrowseLocalList list;
    list.active = list.preserveOrder = list.isRandomSet = true;
    list.resultIds = set.ids;
    list.scores = set.scores;
    list.sourceName = set.referenceName;
    list.drums = set.drums;
    list.bass = set.bass;
    list.chords = set.chords;
    list.melodies = set.melodies;
    list.key = set.key;
    browseSource.setLocalList (std::move (list));
    liveModel->listing.randomSetActive = true;
    liveModel->listing.randomSetReferenceId = referenceId;
    browseSource.setSelectedFile (referenceId, false);
    setActiveCenterTab (0);
    refreshFiles(); // reads the rows by id in the set's order and selects the reference
    auto& fileTable = getFileTable();
    if (const int row = fileTable.getSelectedRow(); row >= 0)
        fileTable.scrollToEnsureRowIsOnscreen (row);
}
} // namespace quillo::ui
