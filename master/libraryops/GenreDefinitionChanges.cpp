/*
 * Turns an edit of the genre definitions into journal steps and lets the new definitions in
 * through a callback. An editor save goes through `deriveTagWork`, which compares the name lists
 * by position; a pin has no tag work and, when it is to apply now, just raises the journal's
 * revision. Both hand `beginGenreChange` the code that replaces and saves the definitions, so a
 * refused journal leaves the old ones in place. After that the scanner gets the new match entries
 * and the worker is asked to start, in that order.
 */
#include "master/libraryops/GenreDefinitionChanges.h"

#include "app/log/QuilloLog.h"
#include "core/genres/GenreManager.h"
#include "core/genres/GenreRedetectLock.h"
#include "master/libraryops/GenreRedetectWorker.h"
#include "master/libraryops/LibraryJobContext.h"
#include "master/libraryops/LibraryOpen.h"

#include <set>

namespace quillo::master
{
namespace
{
juce::StringArray namesOf (const std::vector<GenreDefinition>& genres)
{
    juce::StringArray names;
    for (const auto& genre : genres)
        names.add (genre.name);
    return names;
}
} // namespace

GenreTagMaintenance GenreDefinitionChanges::deriveTagWork (const std::vector<GenreDefinition>& next,
                                                           const std::vector<GenreDefinition>& previous,
                                                           const juce::StringArray& removedNames)
{
    // Positions are compared after the removed names are taken out. With previous A, B, C, removed
    // B and next A, D, the remaining names are A, C; C is missing from next and D at its index 1
    // is new, so C is renamed to D. With previous A, C, nothing removed and next just C, A faces C
    // at index 0, a name already known, so A's tags are removed instead.
    const auto nextNames = namesOf (next);
    const auto previousNames = namesOf (previous);
    juce::StringArray remaining;
    for (const auto& name : previousNames)
        if (! removedNames.contains (name))
            remaining.add (name);

    GenreTagMaintenance work;
    for (int i = 0; i < remaining.size(); ++i)
    {
        if (nextNames.contains (remaining[i]))
            continue;
        if (i < nextNames.size() && ! previousNames.contains (nextNames[i]))
            work.renames.emplace_back (remaining[i], nextNames[i]);
        else
            work.removedNames.add (remaining[i]);
    }
    // A name removed and then added again in the same edit is still in `next`, so its tags stay.
    for (const auto& name : removedNames)
        if (! nextNames.contains (name))
            work.removedNames.add (name);
    return work;
}

bool GenreDefinitionChanges::beginGenreChange (const GenreTagMaintenance& maintenance, const std::function<void()>& apply)
{
    const auto journal = GenreRedetectWorker::journalFile();
    // Held until the function returns, so `apply` runs before another process that waits for the
    // lock can read the new revision.
    const GenreRedetectJournalLock lock (journal.getFile().getParentDirectory());
    if (! lock.isHeld())
    {
        QuilloLog::write ("genre change: journal is locked, not saved");
        return false;
    }
    // Steps of an earlier change that still wait are kept and the new ones go behind them; the job
    // applies them from the front.
    auto record = journal.read().value_or (GenreRedetectJournal {});
    for (const auto& [from, to] : maintenance.renames)
        record.steps.push_back ({ from, to });
    // An empty target marks a removal rather than a rename.
    for (const auto& name : maintenance.removedNames)
        record.steps.push_back ({ name, {} });
    // Raised even when there are no steps: a pass already running compares revisions and gives way
    // to a new one with the changed definitions.
    ++record.revision;
    record.processed = 0;
    record.total = 0;
    if (! journal.write (record))
    {
        QuilloLog::write ("genre change: journal write failed, not saved");
        return false;
    }
    if (apply)
        apply();
    // Lifts the delay left by a busy or failed run, which would otherwise hold back the start that
    // follows this change.
    open.genreRedetectState->notBeforeMs.exchange (0);
    return true;
}

void GenreDefinitionChanges::refreshScannerSnapshot()
{
    if (auto* scanner = open.getScanner(); scanner != nullptr && owner.genres != nullptr)
        scanner->setGenreSnapshot (GenreManager::buildMatchSnapshot (owner.genres->getAllGenres()));
}

void GenreDefinitionChanges::pinFolderToGenre (const juce::File& folder, const juce::String& genreName, bool applyNow)
{
    if (! LibraryJob::guard ("pinFolderToGenre") || genreName.isEmpty() || owner.genres == nullptr)
        return;
    auto genre = owner.genres->getGenre (genreName);
    if (! genre.has_value())
    {
        QuilloLog::write ("pinFolderToGenre skipped: genre not found: " + genreName);
        return;
    }
    // Trailing separators go, so "/Music/House/" and "/Music/House" count as the same pin. A path
    // of separators alone ends up empty and is refused.
    const auto path = folder.getFullPathName().trimCharactersAtEnd ("/\\");
    if (path.isEmpty())
        return;
    for (const auto& pinned : genre->pinnedFolders)
        if (pinned.equalsIgnoreCase (path))
        {
            QuilloLog::write ("pinFolderToGenre skipped: folder already pinned to " + genreName + ": " + path);
            return;
        }
    // Changes the local copy; the manager sees the folder when `replace` runs, so a failed journal
    // write leaves the pin out.
    genre->pinnedFolders.add (path);

    auto replace = [this, &genre, &genreName] {
        owner.genres->updateGenre (genreName, *genre);
        if (owner.saveGenresToConfig)
            owner.saveGenresToConfig();
    };
    // Without `applyNow` the journal is not touched, so this pin asks for no re-detection; the
    // refreshed snapshot still gives it to the scanner.
    if (applyNow)
    {
        if (! beginGenreChange ({}, replace))
            return;
    }
    else
    {
        replace();
    }
    refreshScannerSnapshot();
    QuilloLog::write ("Pinned folder to " + genreName + ": " + path + (applyNow ? " (apply now)" : " (later)"));
    if (applyNow)
        worker.startGenreRedetectWorker();
}

bool GenreDefinitionChanges::saveGenresFromEditor (const std::vector<GenreDefinition>& newGenres,
                                                   const std::vector<GenreDefinition>& previousGenres,
                                                   const juce::StringArray& removedNames, std::function<void()> completion)
{
    context.stampActivity();
    if (! LibraryJob::guard ("saveGenresFromEditor") || owner.genres == nullptr)
        return false;
    const auto work = deriveTagWork (newGenres, previousGenres, removedNames);
    // `newGenres` is captured by reference, which holds because `beginGenreChange` calls this
    // before it returns or not at all.
    const bool recorded = beginGenreChange (work, [this, &newGenres] {
        std::set<juce::String> kept;
        for (const auto& genre : newGenres)
            kept.insert (genre.name);
        // Everything is taken out and added again rather than updated in place, so that the genres
        // go in by the editor's order.
        for (const auto& genre : owner.genres->getAllGenres())
            owner.genres->removeGenre (genre.name);
        for (const auto& genre : newGenres)
            owner.genres->addGenre (genre);
        // Sweeps names still present after the refill that the editor's list does not hold.
        for (const auto& genre : owner.genres->getAllGenres())
            if (kept.count (genre.name) == 0)
                owner.genres->removeGenre (genre.name);
        if (owner.saveGenresToConfig)
            owner.saveGenresToConfig();
    });
    if (! recorded)
        return false;
    refreshScannerSnapshot();
    // Set before the start, and after the journal was written: a refused save returns false with
    // its completion neither stored nor called.
    worker.pendingGenreChangeDone = std::move (completion);
    worker.genreChangePending = true;
    worker.startGenreRedetectWorker();
    context.announceLibraryChange();
    return true;
}
} // namespace quillo::master
