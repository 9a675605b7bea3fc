// A random set in the list: a reference file with drum, bass, chord and melody files
// drawn around one key, shown in the build order as the tab's local list.
#include "ui/shell/browse/BrowseController.h"
#include "ui/session/WindowCommands.h"
#include "ui/session/WindowContext.h"

#include "app/activity/QuilloActivity.h"
#include "app/log/QuilloLog.h"
#include "library/records/FileRecord.h"
#include "ui/browse/FileTableBox.h"
#include "ui/browse/FileTableModel.h"
#include "ui/session/LibraryPort.h"
#include "ui/shell/browse/BrowseTabs.h"

namespace
{
struct RandomSet
{
    std::vector<juce::int64> ids;
    std::map<juce::int64, float> scores;
    juce::String referenceName, key;
    int drums = 0, bass = 0, chords = 0, melodies = 0;
};

// A drum reference says nothing about harmony: the key is drawn, weighted by how common it is.
juce::String chooseKey (const quillo::ui::LibraryPort& library, const LibraryBrowse::FileRecord& reference)
{
    auto key = reference.midiClassification.containsIgnoreCase ("drums") ? library.getRandomKeyWeighted() : reference.key;
    if (key.isEmpty())
        key = library.getRandomKeyWeighted();
    if (key.contains ("("))
        key = key.upToFirstOccurrenceOf ("(", false, false).trim();
    return key;
}

RandomSet drawRandomSet (const quillo::ui::LibraryPort& library, juce::int64 referenceId)
{
    RandomSet set;
    const auto started = juce::Time::getHighResolutionTicks();
    const auto reference = library.getLibraryFileById (referenceId);
    if (! reference.found)
        return set;
    std::vector<std::int64_t> excluded { referenceId };
    set.ids.push_back (referenceId);
    set.scores[referenceId] = 1.0f;
    set.referenceName = reference.fileName;
    set.key = chooseKey (library, reference);

    for (const auto id : library.getRandomDrumIds (5, excluded))
    {
        set.ids.push_back (id);
        excluded.push_back (id);
        ++set.drums;
    }
    const std::pair<const char*, int*> roles[] = { { "bass", &set.bass }, { "chord", &set.chords }, { "melody", &set.melodies } };
    for (const auto& [classification, count] : roles)
        for (const auto& found : library.findSimilarByKeyAndClassification (referenceId, set.key, classification, 5, excluded))
        {
            set.ids.push_back (found.id);
            excluded.push_back (found.id);
            if (found.score > 0.0f)
                set.scores[found.id] = found.score;
            ++*count;
        }

    const double elapsedMs = juce::Time::highResolutionTicksToSeconds (juce::Time::getHighResolutionTicks() - started) * 1000.0;
    QuilloLog::write ("createRandomSet id=" + juce::String (referenceId) + " count=" + juce::String ((int) set.ids.size())
                      + " drums=" + juce::String (set.drums) + " bass=" + juce::String (set.bass) + " chords=" + juce::String (set.chords)
                      + " melodies=" + juce::String (set.melodies) + " elapsedMs=" + juce::String (elapsedMs, 1));
    ActivityEvent event;
    event.category = ActivityCategory::Browse;
    event.name = "randomset.create";
    event.message = "Created random set";
    event.details.set ("count", juce::String ((int) set.ids.size()));
    QuilloActivity::dispatch (event);
    return set;
}
} // namespace

namespace quillo::ui
{
void BrowseController::createRandomSetInList (juce::int64 referenceId)
{
    auto* liveModel = getLiveModel();
    if (liveModel == nullptr)
        return;
    RandomSet set;
    // The port answers on the message thread only.
    if (! juce::MessageManager::existsAndIsCurrentThread())
        QuilloLog::write ("createRandomSet skipped: not on message thread");
    else if (! library.isLibraryOpen())
        QuilloLog::write ("createRandomSet skipped: database not ready");
    else
        set = drawRandomSet (library, referenceId);
    if (set.ids.empty())
    {
        // A reference deleted since the last roll leaves the set on screen as it is.
        QuilloLog::write ("Create Random Set List: empty result id=" + juce::String (referenceId));
        return;
    }
    BrowseLocalList list;
    list.active = list.preserveOrder = list.isRandomSet = true;
    list.resultIds = std::move (set.ids);
    list.scores = std::move (set.scores);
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
