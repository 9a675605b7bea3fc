/*
 * Answers library requests from values a test has set, in one of two ways. Quick reads look up a
 * field and either return it or post it through WindowWorkers::postIfAlive with the data captured
 * at the call. Longer jobs and edits write a line to `calls` and park their callback in a member,
 * which a test runs when it wants the job to end. Several requests share one parking slot, so a
 * second one replaces a callback that has not been run yet. Many verbs that can be refused return
 * `accepts`, which lets a test drive the refusal path.
 */
#include "tests/support/FakeLibraryPort.h"

#include <algorithm>

namespace quillo::test
{
namespace
{
// Keeps a list of ids as one word in a space-separated call line: ids 3 and 7 give "[3,7]". The
// brackets leave an empty list visible as "[]" instead of a gap.
juce::String idsText (const std::vector<int64_t>& ids)
{
    juce::StringArray words;
    for (const auto id : ids)
        words.add (juce::String (id));
    return "[" + words.joinIntoString (",") + "]";
}

// Returns a copy of the entry, or a value-initialised Value when the key is missing: 0 for an int,
// an empty vector for a list. It uses find because operator[] cannot be called on a const map and
// would insert the missing key.
template <typename Value>
Value valueOr (const std::map<juce::String, Value>& values, const juce::String& key)
{
    const auto it = values.find (key);
    return it != values.end() ? it->second : Value {};
}
} // namespace

// The source counts as known when `files` has its id. An unknown id still gets an answer, with
// sourceFound false and no records or rows, so a caller waiting for the callback is not left
// hanging.
void FakeLibraryPort::findSimilarFiles (ui::WindowWorkers::Lane&, int64_t fileId, int limit, LibraryBrowse::SimilarityMode mode,
                                        Flags flags, std::function<void (ui::SimilarFilesFound)> answer)
{
    calls.add ("findSimilarFiles " + juce::String (fileId) + " " + juce::String ((int) mode));
    ui::SimilarFilesFound found;
    found.sourceFound = files.count (fileId) > 0;
    if (found.sourceFound)
        found.records = similarFiles;
    // A negative limit leaves the list whole. The size check matters because resize would
    // otherwise pad the list with default records: with five records, a limit of 2 keeps the first
    // two, 10 keeps five and 0 keeps none.
    if (limit >= 0 && (size_t) limit < found.records.size())
        found.records.resize ((size_t) limit);
    // The rows come with the answer, as they stand at the call.
    std::vector<int64_t> ids { fileId };
    // The source's id already leads the list, so its own row comes first, followed by rows in the
    // order of the records. Records cut off by the limit contribute no row.
    for (const auto& record : found.records)
        ids.push_back (record.id);
    // An id without a browse row is skipped, so there may be fewer rows than ids. The sourceFound
    // test is needed because `browseRows` may hold a row for an id that `files` lacks, and an
    // unknown source must return none.
    for (const auto id : ids)
        for (const auto& row : browseRows)
            if (found.sourceFound && row.id == id)
                found.rows.push_back (row);
    // The lambda owns copies of the callback and the result, because this function's locals are
    // gone once it returns.
    ui::WindowWorkers::postIfAlive (std::move (flags), [answer, found] { answer (found); });
}

// An unknown id gives a default-constructed record and no error, so the caller has to tell from
// the record's own fields.
LibraryBrowse::FileRecord FakeLibraryPort::getLibraryFileById (int64_t id) const
{
    const auto it = files.find (id);
    return it != files.end() ? it->second : LibraryBrowse::FileRecord {};
}

void FakeLibraryPort::buildChordDataForFile (juce::File file, Flags flags,
                                            std::function<void (std::shared_ptr<const MidiAlgorithms::ChordFitData>)> answer)
{
    const auto it = chordDataByPath.find (file.getFullPathName());
    // The data is picked now, not when the lambda runs. A path with its own entry gets that entry,
    // even if it holds a null pointer, and other paths get the shared `chordData`. The lambda also
    // captures `this`, so the fake must still exist when it runs.
    ui::WindowWorkers::postIfAlive (std::move (flags), [this, answer, data = it != chordDataByPath.end() ? it->second : chordData]
                                    {
                                        // Counts answers delivered, not requests made: a lambda
                                        // that never runs adds nothing. It goes up before the
                                        // callback, so code inside the callback already sees its
                                        // own read counted.
                                        ++chordReadsAnswered;
                                        answer (data);
                                    });
}

// A file with no entry reads as -1, which keeps it apart from a file whose stored rating is 0.
int FakeLibraryPort::getLibraryFileRating (int64_t id) const
{
    const auto it = ratings.find (id);
    return it != ratings.end() ? it->second : -1;
}

// Uses the same map as countFilesUnderPath, so the two agree. The path is matched as a whole key:
// a count stored for "/a/b" does not make "/a" report files.
bool FakeLibraryPort::hasFilesUnderPath (const juce::String& folderPath) const { return valueOr (filesUnderPath, folderPath) > 0; }

void FakeLibraryPort::countFilesUnderPath (juce::String folderPath, Flags flags, std::function<void (int)> answer)
{
    // The count is looked up in the capture list, so a later change to the map does not alter an
    // answer already on its way.
    ui::WindowWorkers::postIfAlive (std::move (flags), [answer, count = valueOr (filesUnderPath, folderPath)] { answer (count); });
}

void FakeLibraryPort::getGenreFolderBreakdown (juce::String, int maxCount, Flags flags,
                                               std::function<void (std::vector<std::pair<juce::String, int>>)> answer)
{
    auto breakdown = genreFolderBreakdown;
    // Same rule as in findSimilarFiles: a negative maximum means no cut, and one at or above the
    // size changes nothing. The cut is made on a local copy, so the test's own list stays whole
    // for the next request.
    if (maxCount >= 0 && (size_t) maxCount < breakdown.size())
        breakdown.resize ((size_t) maxCount);
    ui::WindowWorkers::postIfAlive (std::move (flags), [answer, breakdown] { answer (breakdown); });
}

// Records the request and returns the prepared result. No folder is added to any list here, so a
// test that expects one to show up has to supply it.
quillo::master::AddFolderResult FakeLibraryPort::addWatchedFolder (const juce::File& folder)
{
    calls.add ("addWatchedFolder " + folder.getFullPathName());
    return addFolderResult;
}

bool FakeLibraryPort::includeSubfolders (int64_t watchedFolderId, const juce::StringArray& subfolderPaths)
{
    // Paths are joined with "|" and not a space, so a folder name containing spaces can still be
    // told apart from two folders.
    calls.add ("includeSubfolders " + juce::String (watchedFolderId) + " " + subfolderPaths.joinIntoString ("|"));
    return accepts;
}

void FakeLibraryPort::reorderWatchedFolders (const std::vector<int64_t>& folderIds) { calls.add ("reorderWatchedFolders " + idsText (folderIds)); }

bool FakeLibraryPort::setWatchedFolderOnline (int64_t folderId, bool online)
{
    calls.add ("setWatchedFolderOnline " + juce::String (folderId) + " " + juce::String ((int) online));
    return accepts;
}

// Asking for a scan does not set `scanning` or call folderScanFinished. A test plays the scan's
// course by changing the flag and firing the handler itself.
bool FakeLibraryPort::requestFolderScan (const juce::File& folder, int64_t watchedFolderId)
{
    calls.add ("requestFolderScan " + folder.getFullPathName() + " " + juce::String (watchedFolderId));
    return accepts;
}

void FakeLibraryPort::requestLibraryRescan (bool full) { calls.add ("requestLibraryRescan " + juce::String ((int) full)); }

void FakeLibraryPort::setWatchedFolderIsDrum (int64_t watchedFolderId, bool isDrum)
{
    calls.add ("setWatchedFolderIsDrum " + juce::String (watchedFolderId) + " " + juce::String ((int) isDrum));
}

void FakeLibraryPort::addDrumSubfolderPath (int64_t watchedFolderId, const juce::String& subfolderPath)
{
    calls.add ("addDrumSubfolderPath " + juce::String (watchedFolderId) + " " + subfolderPath);
    // Indexing creates the folder's entry on first use. Adding "Loops" twice stores it once but
    // leaves two lines in `calls`, since the call is written before the duplicate check.
    drumSubfolderPaths[watchedFolderId].addIfNotAlreadyThere (subfolderPath);
}

void FakeLibraryPort::removeDrumSubfolderPath (int64_t watchedFolderId, const juce::String& subfolderPath)
{
    calls.add ("removeDrumSubfolderPath " + juce::String (watchedFolderId) + " " + subfolderPath);
    // Removing from a folder with no entry creates an empty one, which
    // getDrumSubfolderPathsForFolder reports just like a missing one.
    drumSubfolderPaths[watchedFolderId].removeString (subfolderPath);
}

void FakeLibraryPort::probeRelocateAsync (int64_t watchedFolderId, juce::String newRoot, int sampleLimit,
                                          std::function<void (quillo::master::RelocateProbeOutcome)> callback)
{
    calls.add ("probeRelocateAsync " + juce::String (watchedFolderId) + " " + newRoot + " " + juce::String (sampleLimit));
    // The callback waits here, so a test can look at the window while the probe is pending and
    // then choose the outcome. A second probe replaces the first callback without running it.
    probeDone = std::move (callback);
}

void FakeLibraryPort::relocateFoldersAsync (std::vector<LibraryBrowse::RelocateItem> moves,
                                            std::function<void (quillo::master::RelocateFoldersResult)> callback)
{
    // The number of moves is all that is kept; the items themselves are gone when the function
    // returns.
    calls.add ("relocateFoldersAsync " + juce::String ((int) moves.size()));
    relocateDone = std::move (callback);
}

bool FakeLibraryPort::removeWatchedFolder (int64_t watchedFolderId)
{
    calls.add ("removeWatchedFolder " + juce::String (watchedFolderId));
    return accepts;
}

int FakeLibraryPort::excludeSubfolders (const std::vector<juce::String>& paths)
{
    calls.add ("excludeSubfolders " + juce::String ((int) paths.size()));
    return subfoldersExcluded;
}

bool FakeLibraryPort::cancelRunningScan()
{
    calls.add ("cancelRunningScan");
    // Returns whether a scan was running and clears the flag in one step. With `scanning` true,
    // the first cancel returns true and a second one returns false.
    return std::exchange (scanning, false);
}

std::vector<LibraryBrowse::FolderFileItem> FakeLibraryPort::getFileItemsUnderPath (const juce::String& folderPath) const
{
    return valueOr (fileItemsUnderPath, folderPath);
}

// Looks up with find because the method is const, so asking about an unknown folder leaves the map
// unchanged.
juce::StringArray FakeLibraryPort::getDrumSubfolderPathsForFolder (int64_t watchedFolderId) const
{
    const auto it = drumSubfolderPaths.find (watchedFolderId);
    return it != drumSubfolderPaths.end() ? it->second : juce::StringArray();
}

std::set<juce::String> FakeLibraryPort::getExcludedSubfolders (int64_t watchedFolderId) const
{
    const auto it = excludedSubfolders.find (watchedFolderId);
    return it != excludedSubfolders.end() ? it->second : std::set<juce::String> {};
}

void FakeLibraryPort::pinFolderToGenre (const juce::File& folder, const juce::String& genreName, bool applyNow)
{
    calls.add ("pinFolderToGenre " + folder.getFullPathName() + " " + genreName + " " + juce::String ((int) applyNow));
}

std::optional<FlexibleCollection> FakeLibraryPort::findSmartCollection (const juce::String& collectionId) const
{
    const auto* collection = collections.getCollection (collectionId);
    // Copies the collection out, so changing the result does not change the stored one. An unknown
    // id becomes nullopt and the null pointer is not dereferenced.
    return collection != nullptr ? std::optional<FlexibleCollection> (*collection) : std::nullopt;
}

std::vector<GenreDefinition> FakeLibraryPort::getEnabledGenres() const
{
    std::vector<GenreDefinition> enabled;
    // Copies in list order, so the enabled genres keep their relative positions from `genres`.
    std::copy_if (genres.begin(), genres.end(), std::back_inserter (enabled), [] (const GenreDefinition& g) { return g.enabled; });
    return enabled;
}

juce::StringArray FakeLibraryPort::enabledGenreNames() const
{
    juce::StringArray names;
    for (const auto& genre : getEnabledGenres())
        names.add (genre.name);
    return names;
}

// Checks the whole list, disabled genres included, with an exact, case-sensitive match. A disabled
// "Jazz" is therefore a genre here while enabledGenreNames leaves it out.
bool FakeLibraryPort::isGenre (const juce::String& name) const
{
    return std::any_of (genres.begin(), genres.end(), [&name] (const GenreDefinition& g) { return g.name == name; });
}

void FakeLibraryPort::trackPlayback (int64_t fileId) { calls.add ("trackPlayback " + juce::String (fileId)); }

void FakeLibraryPort::getBrowseRowsByIds (ui::WindowWorkers::Lane&, std::vector<int64_t> ids, Flags flags,
                                          std::function<void (std::vector<LibraryBrowse::BrowseRow>)> answer)
{
    // Counted when asked, unlike chordReadsAnswered, so a read whose answer is never delivered
    // still shows. The request is not written to `calls`.
    ++browseRowReads;
    ui::WindowWorkers::postIfAlive (std::move (flags), [answer, rows = rowsOf (ids)] { answer (rows); });
}

std::vector<LibraryBrowse::BrowseRow> FakeLibraryPort::rowsOf (const std::vector<int64_t>& ids) const
{
    // In the order of the ids, as the library answers.
    std::vector<LibraryBrowse::BrowseRow> rows;
    // An id with no row drops out and a repeated id repeats its row: for ids 5, 9, 5 with a row
    // only for 5, the result is that row twice. The result can be shorter than the list of ids, so
    // positions in the two do not have to match.
    for (const auto id : ids)
        for (const auto& row : browseRows)
            if (row.id == id)
                rows.push_back (row);
    return rows;
}

void FakeLibraryPort::shiftFilesTranspose (const std::vector<int64_t>& fileIds, int octaveDelta, int semitoneDelta, std::function<void (int)> done)
{
    calls.add ("shiftFilesTranspose " + idsText (fileIds) + " " + juce::String (octaveDelta) + " " + juce::String (semitoneDelta));
    // Shares its slot with resetFilesTranspose. A test that needs both callbacks must run the
    // first before the second request comes in.
    transposeDone = std::move (done);
}

void FakeLibraryPort::resetFilesTranspose (const std::vector<int64_t>& fileIds, bool octave, std::function<void (int)> done)
{
    calls.add ("resetFilesTranspose " + idsText (fileIds) + " " + juce::String ((int) octave));
    transposeDone = std::move (done);
}

bool FakeLibraryPort::updateFileTypes (const std::vector<std::pair<int64_t, juce::String>>& edits, std::function<void (bool, juce::String)> done)
{
    calls.add ("updateFileTypes " + juce::String ((int) edits.size()));
    // A refused edit drops `done` without running it and leaves any earlier callback in editDone.
    // The caller learns of the refusal from the return value alone.
    if (accepts)
        editDone = std::move (done);
    return accepts;
}

bool FakeLibraryPort::setFileRating (int64_t fileId, int rating)
{
    calls.add ("setFileRating " + juce::String (fileId) + " " + juce::String (rating));
    return accepts;
}

bool FakeLibraryPort::setFilesRating (const std::vector<int64_t>& fileIds, int rating)
{
    calls.add ("setFilesRating " + idsText (fileIds) + " " + juce::String (rating));
    return accepts;
}

void FakeLibraryPort::updateFileDescription (int64_t fileId, const juce::String& text)
{
    calls.add ("updateFileDescription " + juce::String (fileId) + " " + text);
}

void FakeLibraryPort::updateFileOctave (int64_t fileId, int octave)
{
    calls.add ("updateFileOctave " + juce::String (fileId) + " " + juce::String (octave));
}

void FakeLibraryPort::updateFileSemitone (int64_t fileId, int semitone)
{
    calls.add ("updateFileSemitone " + juce::String (fileId) + " " + juce::String (semitone));
}

void FakeLibraryPort::deleteFiles (const std::vector<int64_t>& fileIds, const juce::StringArray& paths, std::function<void (bool, juce::String)> done)
{
    calls.add ("deleteFiles " + idsText (fileIds) + " " + paths.joinIntoString ("|"));
    // One slot serves the type, delete, rename, tempo, key and genre edits, which share a callback
    // signature. Run the pending callback before starting the next edit, or it is lost.
    editDone = std::move (done);
}

void FakeLibraryPort::renameFile (int64_t fileId, const juce::String& oldPath, const juce::String& newName,
                                  std::function<void (bool, juce::String)> done)
{
    calls.add ("renameFile " + juce::String (fileId) + " " + oldPath + " " + newName);
    editDone = std::move (done);
}

void FakeLibraryPort::updateFileTempoBatch (const std::vector<int64_t>& fileIds, int bpm, std::function<void (bool, juce::String)> done)
{
    calls.add ("updateFileTempoBatch " + idsText (fileIds) + " " + juce::String (bpm));
    editDone = std::move (done);
}

void FakeLibraryPort::updateFileTempoInFiles (const std::vector<int64_t>& fileIds, int bpm,
                                              std::function<void (int, int, juce::String, juce::String, juce::StringArray)> done)
{
    calls.add ("updateFileTempoInFiles " + idsText (fileIds) + " " + juce::String (bpm));
    // Kept apart from editDone because this callback takes two counts, two strings and a list. A
    // pending edit of the other kind therefore survives this call.
    tempoInFilesDone = std::move (done);
}

void FakeLibraryPort::updateFileKeyBatch (const std::vector<int64_t>& fileIds, const juce::String& keyText,
                                          std::function<void (bool, juce::String)> done)
{
    calls.add ("updateFileKeyBatch " + idsText (fileIds) + " " + keyText);
    editDone = std::move (done);
}

void FakeLibraryPort::setFilesGenre (const std::vector<int64_t>& fileIds, const juce::String& genre, std::function<void (bool, juce::String)> done)
{
    calls.add ("setFilesGenre " + idsText (fileIds) + " " + genre);
    editDone = std::move (done);
}

void FakeLibraryPort::clearFilesGenre (const std::vector<int64_t>& fileIds, std::function<void (bool, juce::String)> done)
{
    calls.add ("clearFilesGenre " + idsText (fileIds));
    editDone = std::move (done);
}

// Replaces both handlers together, so passing an empty function for one disconnects it even if the
// other stays.
void FakeLibraryPort::setLibraryNotificationHandlers (std::function<void()> galaxy, std::function<void()> recent)
{
    galaxyDataChanged = std::move (galaxy);
    recentChanged = std::move (recent);
}

// Drops the standing notification handlers but not the parked one-time callbacks such as editDone
// or renameFinished. A test can still run those afterwards, so whatever they capture must still be
// alive.
void FakeLibraryPort::clearHandlers()
{
    fileEditHandlers = {};
    folderScanFinished = nullptr;
    galaxyDataChanged = nullptr;
    recentChanged = nullptr;
}

bool FakeLibraryPort::saveGenresFromEditor (const std::vector<GenreDefinition>& newGenres, const std::vector<GenreDefinition>&,
                                            const juce::StringArray& removedNames, std::function<void()> completion)
{
    calls.add ("saveGenresFromEditor " + juce::String ((int) newGenres.size()) + " " + removedNames.joinIntoString ("|"));
    // On refusal the genre list stays as it was and `completion` is dropped without being run.
    if (! accepts)
        return false;
    // The new list is in place before the callback is even stored, so code run by genresSaved
    // reads the edited genres.
    genres = newGenres;
    genresSaved = std::move (completion);
    return true;
}

void FakeLibraryPort::setSmartCollections (const std::vector<FlexibleCollection>& list)
{
    calls.add ("setSmartCollections " + juce::String ((int) list.size()));
    collections.setCollections (list);
}

void FakeLibraryPort::removeSmartCollection (const juce::String& collectionId)
{
    calls.add ("removeSmartCollection " + collectionId);
    collections.removeCollection (collectionId);
}

// The request is recorded even when the id is unknown, in which case nothing changes and the
// result is false. The outcome depends on the lookup and not on `accepts`.
bool FakeLibraryPort::renameSmartCollection (const juce::String& collectionId, const juce::String& newName)
{
    calls.add ("renameSmartCollection " + collectionId + " " + newName);
    auto* collection = collections.getCollection (collectionId);
    if (collection == nullptr)
        return false;
    // The pointer leads into `collections` itself, so this assignment renames the stored
    // collection and later lookups see the new name.
    collection->name = newName;
    return true;
}

bool FakeLibraryPort::saveVariationToLibrary (const juce::File& source, const juce::String& suggestedName)
{
    calls.add ("saveVariationToLibrary " + source.getFullPathName() + " " + suggestedName);
    return accepts;
}

void FakeLibraryPort::startBatchRename (std::vector<BatchRenameRunner::Item> items, std::function<void (int, int)> progress,
                                        std::function<void (BatchRenameRunner::Result)> finish)
{
    calls.add ("startBatchRename " + juce::String ((int) items.size()));
    // Set before the callbacks are stored and not cleared in this function. Neither callback runs
    // here: a test plays the job by calling renameProgress with its counts and then
    // renameFinished.
    renameRunning = true;
    renameProgress = std::move (progress);
    renameFinished = std::move (finish);
}

void FakeLibraryPort::loadBatchRenameInputs (std::vector<RenameInputItem> items, std::function<void (RenameInputs)> receiver)
{
    calls.add ("loadBatchRenameInputs " + juce::String ((int) items.size()));
    renameInputsReceiver = std::move (receiver);
}

void FakeLibraryPort::loadBatchRenameInputsUnderFolder (const juce::String& folderPath, std::function<void (RenameInputs)> receiver)
{
    calls.add ("loadBatchRenameInputsUnderFolder " + folderPath);
    // The same slot as loadBatchRenameInputs, so the latest request of either kind receives the
    // inputs.
    renameInputsReceiver = std::move (receiver);
}

bool FakeLibraryPort::tryClaimMaintenance()
{
    calls.add ("tryClaimMaintenance");
    // Claiming does not change the prepared value, so two claims in a row get the same answer
    // unless a test changes it between them.
    return maintenanceClaimed;
}

void FakeLibraryPort::finishDatabaseSwap (bool imported) { calls.add ("finishDatabaseSwap " + juce::String ((int) imported)); }

// The flags are left unnamed and not kept. When a test runs similarAnswer, the callback goes
// straight through with no check that the asker is still alive, unlike the answers sent by
// postIfAlive.
void FakeLibraryPort::findSimilar (ui::WindowWorkers::Lane&, std::int64_t fileId, int mode, int strictness, ui::WindowWorkers::Flag, Flags,
                                   std::function<void (master::SimilarSearchResult)> answer)
{
    calls.add ("findSimilar " + juce::String (fileId) + " " + juce::String (mode) + " " + juce::String (strictness));
    similarAnswer = std::move (answer);
}

void FakeLibraryPort::countSmartCollectionMatches (ui::WindowWorkers::Lane&, const FlexibleCollection& rules, ui::WindowWorkers::Flag,
                                                   Flags, std::function<void (master::SmartCollectionMatchCounts)> answer)
{
    // Only the collection's id reaches the call line, so two requests with the same id but
    // different rules look alike there.
    calls.add ("countSmartCollectionMatches " + rules.id);
    matchCountsAnswer = std::move (answer);
}

void FakeLibraryPort::countLibraryFolderNames (Flags, std::function<void (master::GenreFolderScan::Result)> answer)
{
    calls.add ("countLibraryFolderNames");
    folderNamesAnswer = std::move (answer);
}

void FakeLibraryPort::suggestGenresFromFolderNames (std::vector<GenreDefinition>, int maxSuggestions, std::function<bool()>, Flags,
                                                    std::function<void (std::vector<FolderClusterEngine::Cluster>, std::map<juce::String, int>)> answer)
{
    // The genre list and the bool callback are ignored, so a test cannot see from here whether the
    // window asked to stop.
    calls.add ("suggestGenresFromFolderNames " + juce::String (maxSuggestions));
    genreSuggestionsAnswer = std::move (answer);
}

void FakeLibraryPort::countGenreTest (master::GenreTestRun::Input input, Flags, std::function<void (master::GenreTestRun::Totals)> done,
                                      std::function<void()> failed)
{
    calls.add ("countGenreTest " + input.genreName);
    // The two endings have separate slots, so a test picks success or failure by running one. Both
    // stay set afterwards, and nothing here prevents the other from being run too.
    genreTestDone = std::move (done);
    genreTestFailed = std::move (failed);
}

void FakeLibraryPort::findCellSuggestions (std::vector<master::CellSuggestionQuery> queries, ui::WindowWorkers::Flag stopped,
                                           std::function<void (std::optional<std::vector<std::vector<LibraryBrowse::SuggestionRecord>>>)> answer)
{
    calls.add ("findCellSuggestions " + juce::String ((int) queries.size()));
    // The queries are kept whole, because the call line holds only their number and a test may
    // need to check what was asked for each cell.
    cellSuggestionQueries = std::move (queries);
    // Kept so a test can see whether the window has stopped the request. It does not gate
    // cellSuggestionsAnswer, which runs whenever a test calls it; that callback takes an optional,
    // so nullopt can be told from an empty list of suggestions.
    cellSuggestionsStopped = std::move (stopped);
    cellSuggestionsAnswer = std::move (answer);
}

void FakeLibraryPort::readGalaxyLayout (ui::WindowWorkers::Lane&, std::function<void (const master::GalaxyLayoutRows&)> build)
{
    calls.add ("readGalaxyLayout");
    // Holds the function that turns layout rows into the window's data; a test calls it with rows
    // of its own in place of a read.
    galaxyLayoutBuild = std::move (build);
}

void FakeLibraryPort::readGalaxyScope (ui::WindowWorkers::Lane&, master::GalaxyScopePass::Job job)
{
    // The generation has to be read before the job is moved into its member below, because a
    // moved-from job may no longer hold its values.
    calls.add ("readGalaxyScope " + juce::String (job.request.generation));
    galaxyScopeJob = std::move (job);
}

void FakeLibraryPort::storeEarthCoords (ui::WindowWorkers::Lane&, std::int64_t layoutVersion, std::vector<LibraryBrowse::EarthCoord> coords,
                                        int gridSize, ui::WindowWorkers::Flag)
{
    calls.add ("storeEarthCoords " + juce::String (layoutVersion) + " " + juce::String (gridSize));
    // Each store replaces the coordinates of the one before. Their number is not in the call line,
    // so a test checks it on this vector.
    storedEarthCoords = std::move (coords);
}

void FakeLibraryPort::readLibraryStatistics (Flags, std::function<std::function<void()> (std::optional<LibraryStatistics::Counts>)> then)
{
    calls.add ("readLibraryStatistics");
    // The stored function works in two steps: called with counts, or nullopt for none, it returns
    // a second function. A test must run that one as well to see its effect.
    statisticsThen = std::move (then);
}
} // namespace quillo::test
