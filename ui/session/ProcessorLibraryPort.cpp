/*
 * Gives a window access to the library by forwarding calls to the processor and its library
 * operations, and by running longer database reads as jobs on worker lanes. Direct calls assert
 * the message thread and hand their arguments on. A job copies or moves what it needs into its
 * closure on the message thread, reads on a worker, and sends the answer back through postIfAlive
 * with the caller's flags. Jobs use the port's own lane or one passed in by the caller, and reach
 * the data either by database path or through a shared connection slot. Handlers for library
 * events live in the processor's callbacks and stay there until they are replaced or cleared.
 */
#include "ui/session/ProcessorLibraryPort.h"

#include "app/log/QuilloLog.h"
#include "core/collections/FlexibleCollectionManager.h"
#include "core/genres/GenreManager.h"
#include "library/browse/BrowseReads.h"
#include "library/browse/SimilarFileReads.h"
#include "library/rename/BatchRenameService.h"
#include "master/libraryops/DrumFolders.h"
#include "master/libraryops/FolderRemoval.h"
#include "master/libraryops/LibraryJobContext.h"
#include "master/libraryops/LibraryOpen.h"
#include "master/libraryops/LibraryOperations.h"
#include "master/processor/MasterProcessor.h"
#include "registry/SessionRegistry.h"

namespace quillo::ui
{
// The processor is held by reference, so it must outlive the port. The port's own lane is built on
// the window's workers at normal priority; methods that take a Lane parameter queue there instead,
// which lets a caller keep its work apart from the jobs queued here.
ProcessorLibraryPort::ProcessorLibraryPort (QuilloMasterProcessor& p, const quillo::ThreadRole& role, WindowWorkers& workers)
    : processor (p), messageThread (role), jobs (workers, 4, juce::Thread::Priority::normal, WindowWorkers::Lane::Going::leavesItsJobs)
{
}

// Fetches the slot on the message thread while a job is being built. The job captures the
// shared_ptr, so the slot object exists until the job is done with it, even if the library lets go
// of its own share in the meantime.
std::shared_ptr<LibraryConnectionSlot> ProcessorLibraryPort::keptReadsConnection()
{
    messageThread.assertCurrentThread();
    return processor.getLibraryOperations().libraryOpen().similarReadsConnection();
}

// Because of the thread assertion, jobs call this in their capture list, which is evaluated while
// still on the message thread. Moving the call into a job's body would run it on a worker and
// break that rule.
juce::File ProcessorLibraryPort::getDatabaseFile() const
{
    messageThread.assertCurrentThread();
    return processor.getDatabaseFile();
}

namespace
{
// The processor's connection while it is open, else null.
const QuilloDatabase* openConnection (QuilloMasterProcessor& processor)
{
    // Both tests are needed: a connection object can exist while its database is closed. Callers
    // of this helper therefore see one answer, null, for "no object" and for "object but not
    // open".
    const auto* db = processor.getLibraryOperations().getConnection();
    return db != nullptr && db->isOpen() ? db : nullptr;
}
} // namespace

// Serves as the gate for getGenreCounts and getAllGalaxyVectors. The result holds for the moment
// of the call; a job queued after a true answer runs later and has to cope with what it then
// finds.
bool ProcessorLibraryPort::isLibraryOpen() const
{
    messageThread.assertCurrentThread();
    return openConnection (processor) != nullptr;
}

std::vector<juce::String> ProcessorLibraryPort::getDistinctTimeSignatures() const
{
    messageThread.assertCurrentThread();
    return BrowseReads::getDistinctTimeSignatures (processor.getLibraryOperations().getConnection());
}

LibraryBrowse::FileRecord ProcessorLibraryPort::getLibraryFileById (int64_t id) const
{
    messageThread.assertCurrentThread();
    return processor.getLibraryOperations().getLibraryFileById (id);
}

int ProcessorLibraryPort::getLibraryFileRating (int64_t id) const
{
    messageThread.assertCurrentThread();
    return processor.getLibraryOperations().getLibraryFileRating (id);
}

// Answers in both cases: with an empty list when the database is not open, otherwise with the
// counts a worker has read. An empty list therefore does not tell the caller whether the library
// has no genres or was not ready; only the log shows the difference.
void ProcessorLibraryPort::getGenreCounts (Flags flags, std::function<void (std::vector<std::pair<juce::String, int>>)> answer)
{
    messageThread.assertCurrentThread();
    if (! isLibraryOpen())
    {
        QuilloLog::write ("getGenreCounts skipped: database not ready");
        // The empty answer takes the same postIfAlive route as a real one, so the caller's flags
        // apply to it too. Moving flags is fine here because the method returns before the job
        // below could use them.
        WindowWorkers::postIfAlive (std::move (flags), [answer] { answer ({}); });
        return;
    }
    // The init-captures run now, on the message thread, so the worker gets its own copy of the
    // path and does not touch the processor. The other job methods of this port follow the same
    // pattern.
    jobs.addJob ([file = getDatabaseFile(), flags = std::move (flags), answer = std::move (answer)]
                 {
                     // The result sits behind a shared_ptr for two reasons. Copying the posted
                     // closure then copies a pointer and not the vector, and the closure is not
                     // mutable, so a vector captured by value would be const and std::move would
                     // quietly copy it. Through the pointer the vector can really be moved into
                     // the answer, which leaves it spent: the closure is good for one call.
                     auto counts = std::make_shared<std::vector<std::pair<juce::String, int>>> (master::readGenreCounts (file));
                     WindowWorkers::postIfAlive (flags, [answer, counts] { answer (std::move (*counts)); });
                 });
}

std::vector<LibraryBrowse::WatchedFolder> ProcessorLibraryPort::getWatchedFolders() const
{
    messageThread.assertCurrentThread();
    return processor.getLibraryOperations().getWatchedFolders();
}

// Takes the path by value because the job runs after this call has returned and must own it.
// Unlike getGenreCounts there is no check for an open library first, so the answer is whatever the
// read yields for that database file.
void ProcessorLibraryPort::countFilesUnderPath (juce::String folderPath, Flags flags, std::function<void (int)> answer)
{
    messageThread.assertCurrentThread();
    jobs.addJob ([file = getDatabaseFile(), folderPath = std::move (folderPath), flags = std::move (flags), answer = std::move (answer)]
                 {
                     // A plain int needs no shared_ptr: it is copied into the posted closure, and
                     // there is nothing to gain from moving it.
                     const int count = master::readFileCountUnderPath (file, folderPath);
                     WindowWorkers::postIfAlive (flags, [answer, count] { answer (count); });
                 });
}

// Works like countFilesUnderPath, but with a list as its result, so the list travels behind a
// shared_ptr and is moved into the answer. The limit maxCount is applied by the read itself;
// nothing is trimmed here afterwards.
void ProcessorLibraryPort::getGenreFolderBreakdown (juce::String genre, int maxCount, Flags flags,
                                                    std::function<void (std::vector<std::pair<juce::String, int>>)> answer)
{
    messageThread.assertCurrentThread();
    jobs.addJob ([file = getDatabaseFile(), genre = std::move (genre), maxCount, flags = std::move (flags), answer = std::move (answer)]
                 {
                     auto folders = std::make_shared<std::vector<std::pair<juce::String, int>>> (master::readGenreFolderBreakdown (file, genre, maxCount));
                     WindowWorkers::postIfAlive (flags, [answer, folders] { answer (std::move (*folders)); });
                 });
}

quillo::master::AddFolderResult ProcessorLibraryPort::addWatchedFolder (const juce::File& folder)
{
    messageThread.assertCurrentThread();
    return processor.getLibraryOperations().watchedFolders().addWatchedFolder (folder);
}

bool ProcessorLibraryPort::includeSubfolders (int64_t watchedFolderId, const juce::StringArray& subfolderPaths)
{
    messageThread.assertCurrentThread();
    return processor.getLibraryOperations().watchedFolders().includeSubfolders (watchedFolderId, subfolderPaths);
}

void ProcessorLibraryPort::reorderWatchedFolders (const std::vector<int64_t>& folderIds)
{
    messageThread.assertCurrentThread();
    processor.getLibraryOperations().watchedFolders().reorderWatchedFolders (folderIds);
}

bool ProcessorLibraryPort::setWatchedFolderOnline (int64_t folderId, bool online)
{
    messageThread.assertCurrentThread();
    return processor.getLibraryOperations().watchedFolders().setWatchedFolderOnline (folderId, online);
}

bool ProcessorLibraryPort::requestFolderScan (const juce::File& folder, int64_t watchedFolderId)
{
    messageThread.assertCurrentThread();
    return processor.getLibraryOperations().watchedFolders().requestLibraryFolderScan (folder, watchedFolderId);
}

void ProcessorLibraryPort::requestLibraryRescan (bool full)
{
    messageThread.assertCurrentThread();
    processor.getLibraryOperations().watchedFolders().requestLibraryRescan (full);
}

void ProcessorLibraryPort::requestGalaxyRebuild()
{
    messageThread.assertCurrentThread();
    processor.getLibraryOperations().watchedFolders().requestGalaxyRebuild();
}

void ProcessorLibraryPort::clearRecentCollection()
{
    messageThread.assertCurrentThread();
    processor.getLibraryOperations().watchedFolders().clearRecentCollection();
}

void ProcessorLibraryPort::shrinkDatabase()
{
    messageThread.assertCurrentThread();
    processor.getLibraryOperations().watchedFolders().shrinkDatabase();
}

void ProcessorLibraryPort::setWatchedFolderIsDrum (int64_t watchedFolderId, bool isDrum)
{
    messageThread.assertCurrentThread();
    processor.getLibraryOperations().drumFolders().setWatchedFolderIsDrum (watchedFolderId, isDrum);
}

void ProcessorLibraryPort::addDrumSubfolderPath (int64_t watchedFolderId, const juce::String& subfolderPath)
{
    messageThread.assertCurrentThread();
    processor.getLibraryOperations().drumFolders().addDrumSubfolderPath (watchedFolderId, subfolderPath);
}

void ProcessorLibraryPort::removeDrumSubfolderPath (int64_t watchedFolderId, const juce::String& subfolderPath)
{
    messageThread.assertCurrentThread();
    processor.getLibraryOperations().drumFolders().removeDrumSubfolderPath (watchedFolderId, subfolderPath);
}

// The callback goes to the relocation code as it is. There is no Flags parameter, so the port does
// not tie this callback to the life of a window; whatever it captures has to be valid when it is
// called.
void ProcessorLibraryPort::probeRelocateAsync (int64_t watchedFolderId, juce::String newRoot, int sampleLimit,
                                               std::function<void (quillo::master::RelocateProbeOutcome)> callback)
{
    messageThread.assertCurrentThread();
    processor.getLibraryOperations().relocation().probeRelocateAsync (watchedFolderId, std::move (newRoot), sampleLimit,
                                                                      std::move (callback));
}

// Takes the moves by value and passes on ownership, so the caller's list need not outlive the
// call. As with probeRelocateAsync, no flags guard the callback here.
void ProcessorLibraryPort::relocateFoldersAsync (std::vector<LibraryBrowse::RelocateItem> moves,
                                                 std::function<void (quillo::master::RelocateFoldersResult)> callback)
{
    messageThread.assertCurrentThread();
    processor.getLibraryOperations().relocation().relocateFoldersAsync (std::move (moves), std::move (callback));
}

bool ProcessorLibraryPort::removeWatchedFolder (int64_t watchedFolderId)
{
    messageThread.assertCurrentThread();
    return processor.getLibraryOperations().removal().removeWatchedFolder (watchedFolderId);
}

int ProcessorLibraryPort::excludeSubfolders (const std::vector<juce::String>& paths)
{
    messageThread.assertCurrentThread();
    return processor.getLibraryOperations().removal().excludeSubfolders (paths);
}

bool ProcessorLibraryPort::isLibraryScanning() const
{
    messageThread.assertCurrentThread();
    return processor.getLibraryOperations().libraryOpen().isLibraryScanning();
}

// Loads an atomic and widens it to a fixed 64-bit type, so callers do not depend on the type the
// library stores.
std::int64_t ProcessorLibraryPort::lastScanActivityMs() const
{
    messageThread.assertCurrentThread();
    return (std::int64_t) processor.getLibraryOperations().libraryOpen().lastScanActivityMs.load();
}

bool ProcessorLibraryPort::cancelRunningScan()
{
    messageThread.assertCurrentThread();
    return processor.getLibraryOperations().libraryOpen().cancelRunningScan();
}

// Compare the value with an earlier one to notice a change; its size alone says little, since 0
// also stands for "no counter available".
std::uint32_t ProcessorLibraryPort::libraryChangeCounter() const
{
    messageThread.assertCurrentThread();
    return libraryChangeCounterOf (processor);
}

// Static, so code that has a processor but no port can ask as well. It asserts no thread itself;
// libraryChangeCounter does that before calling it. A missing registry and one that is not mapped
// both give 0, and the mapped test must come before the counter is read.
std::uint32_t ProcessorLibraryPort::libraryChangeCounterOf (QuilloMasterProcessor& processor)
{
    auto* registry = processor.getSessionRegistry();
    return registry != nullptr && registry->isMapped() ? (std::uint32_t) registry->libraryChangeCounter() : 0u;
}

std::int64_t ProcessorLibraryPort::getCachedContentSeq() const
{
    messageThread.assertCurrentThread();
    return processor.getLibraryOperations().getCachedContentSeq();
}

// Reads the same running flag that getWorkProgress reports in its redetect part, for callers that
// need just the yes or no.
bool ProcessorLibraryPort::isGenreRedetectionRunning() const
{
    messageThread.assertCurrentThread();
    return processor.getLibraryOperations().libraryOpen().genreRedetectState->running.load();
}

// Gathers the progress of three kinds of work in one value. Each number is loaded from its own
// atomic, so the result is not a single snapshot: a worker may advance between two loads, and done
// and total can come from slightly different moments. Code that turns them into a fraction should
// allow for that and for a total of 0.
LibraryPort::WorkProgress ProcessorLibraryPort::getWorkProgress() const
{
    messageThread.assertCurrentThread();
    auto& libraryOpen = processor.getLibraryOperations().libraryOpen();
    WorkProgress progress;
    progress.scan = { libraryOpen.isLibraryScanning(), libraryOpen.scanProgressDone.load(), libraryOpen.scanProgressTotal.load(),
                      libraryOpen.scanProgressPhase.load() };
    const auto& backfill = *libraryOpen.backfillProgress;
    // The last field holds a phase, which is loaded for the scan alone. Backfill and redetect put
    // a constant 0 there, so a reader should not take it as a phase they reported.
    progress.backfill = { backfill.running.load(), backfill.done.load(), backfill.total.load(), 0 };
    const auto& redetect = *libraryOpen.genreRedetectState;
    progress.redetect = { redetect.running.load(), redetect.processed.load(), redetect.total.load(), 0 };
    return progress;
}

void ProcessorLibraryPort::stampActivity()
{
    messageThread.assertCurrentThread();
    processor.getLibraryOperations().stampActivity();
}

bool ProcessorLibraryPort::hasFilesUnderPath (const juce::String& folderPath) const
{
    messageThread.assertCurrentThread();
    return processor.getLibraryOperations().hasFilesUnderPath (folderPath);
}

std::vector<LibraryBrowse::FolderFileItem> ProcessorLibraryPort::getFileItemsUnderPath (const juce::String& folderPath) const
{
    messageThread.assertCurrentThread();
    return processor.getLibraryOperations().getFileItemsUnderPath (folderPath);
}

juce::StringArray ProcessorLibraryPort::getDrumSubfolderPathsForFolder (int64_t watchedFolderId) const
{
    messageThread.assertCurrentThread();
    return processor.getLibraryOperations().getDrumSubfolderPathsForFolder (watchedFolderId);
}

// Returns a copy of the set, so the caller may keep it while the library changes its own map. An
// id that is not in the map gives an empty set, the same as a folder without exclusions. The
// lookup uses find and not operator[], which could not be used on the const map and would
// otherwise add an entry.
std::set<juce::String> ProcessorLibraryPort::getExcludedSubfolders (int64_t watchedFolderId) const
{
    messageThread.assertCurrentThread();
    const auto& excluded = processor.getLibraryOperations().libraryOpen().getExcludedSubfolders();
    const auto it = excluded.find (watchedFolderId);
    return it != excluded.end() ? it->second : std::set<juce::String> {};
}

void ProcessorLibraryPort::pinFolderToGenre (const juce::File& folder, const juce::String& genreName, bool applyNow)
{
    messageThread.assertCurrentThread();
    processor.pinFolderToGenre (folder, genreName, applyNow);
}

// Tests for existence without letting the manager's pointer out. The answer can go stale as soon
// as collections are replaced or removed, so use findSmartCollection when the contents are needed
// too.
bool ProcessorLibraryPort::smartCollectionExists (const juce::String& collectionId) const
{
    messageThread.assertCurrentThread();
    return processor.getFlexibleCollectionManager().getCollection (collectionId) != nullptr;
}

// Returns the manager by value, so the caller works on its own object. Replacing the collections
// in that copy does not replace those of the processor; setSmartCollections does that.
FlexibleCollectionManager ProcessorLibraryPort::smartCollections() const
{
    messageThread.assertCurrentThread();
    return processor.getFlexibleCollectionManager();
}

// Copies the collection out instead of returning the manager's pointer, which a later
// setSmartCollections or removeSmartCollection could leave dangling. An unknown id gives nullopt.
std::optional<FlexibleCollection> ProcessorLibraryPort::findSmartCollection (const juce::String& collectionId) const
{
    messageThread.assertCurrentThread();
    const auto* collection = processor.getFlexibleCollectionManager().getCollection (collectionId);
    return collection != nullptr ? std::optional<FlexibleCollection> (*collection) : std::nullopt;
}

// Needs no database: the job takes the file passed in and calls a static function of the processor
// class, so the worker does not use the processor object. The result is already a shared_ptr to
// const data, so it is captured and handed over directly, without the extra wrapper and move of
// the list reads.
void ProcessorLibraryPort::buildChordDataForFile (juce::File file, Flags flags,
                                                  std::function<void (std::shared_ptr<const MidiAlgorithms::ChordFitData>)> answer)
{
    messageThread.assertCurrentThread();
    jobs.addJob ([file = std::move (file), flags = std::move (flags), answer = std::move (answer)]
                 {
                     auto data = QuilloMasterProcessor::buildChordDataForFile (file);
                     WindowWorkers::postIfAlive (flags, [answer, data] { answer (data); });
                 });
}

std::vector<GenreDefinition> ProcessorLibraryPort::getAllGenres() const
{
    messageThread.assertCurrentThread();
    return processor.getGenreManager().getAllGenres();
}

std::vector<GenreDefinition> ProcessorLibraryPort::getEnabledGenres() const
{
    messageThread.assertCurrentThread();
    return processor.getGenreManager().getEnabledGenres();
}

// Has no thread assertion of its own because getEnabledGenres makes it. The names keep the order
// of that list, and the temporary vector lives until the loop ends.
juce::StringArray ProcessorLibraryPort::enabledGenreNames() const
{
    juce::StringArray names;
    for (const auto& genre : getEnabledGenres())
        names.add (genre.name);
    return names;
}

bool ProcessorLibraryPort::isGenre (const juce::String& name) const
{
    messageThread.assertCurrentThread();
    return processor.getGenreManager().isGenre (name);
}

// The rename service may be missing, in which case getRenameService returns null. Check this
// before startBatchRename, which does nothing without a service.
bool ProcessorLibraryPort::batchRenameAvailable() const
{
    messageThread.assertCurrentThread();
    return processor.getLibraryOperations().libraryOpen().getRenameService() != nullptr;
}

// A missing service counts as not running. The pointer is tested first since the flag can be read
// only through it.
bool ProcessorLibraryPort::isBatchRenameRunning() const
{
    messageThread.assertCurrentThread();
    auto* service = processor.getLibraryOperations().libraryOpen().getRenameService();
    return service != nullptr && service->running->load();
}

// Raises the stop flag and returns at once without waiting for the rename to end. Use
// isBatchRenameRunning, or the finish callback given at the start, to learn when it is over.
// Without a service the call has no effect.
void ProcessorLibraryPort::stopBatchRename()
{
    messageThread.assertCurrentThread();
    if (auto* service = processor.getLibraryOperations().libraryOpen().getRenameService())
        service->stopRequested->exchange (true);
}

// Without a rename service this returns silently and calls neither progress nor finish, so a
// caller waiting for finish must first have seen batchRenameAvailable return true. The service
// also receives the library's shutdown flag, next to its own stopRequested flag that
// stopBatchRename sets.
void ProcessorLibraryPort::startBatchRename (std::vector<BatchRenameRunner::Item> items, std::function<void (int, int)> progress,
                                    std::function<void (BatchRenameRunner::Result)> finish)
{
    messageThread.assertCurrentThread();
    auto& library = processor.getLibraryOperations();
    if (auto* service = library.libraryOpen().getRenameService())
        service->start (std::move (items), std::move (progress), std::move (finish), library.shutdownFlagShare());
}

void ProcessorLibraryPort::loadBatchRenameInputs (std::vector<RenameInputItem> items, std::function<void (RenameInputs)> receiver)
{
    messageThread.assertCurrentThread();
    processor.getLibraryOperations().loadBatchRenameInputs (std::move (items), std::move (receiver));
}

void ProcessorLibraryPort::loadBatchRenameInputsUnderFolder (const juce::String& folderPath, std::function<void (RenameInputs)> receiver)
{
    messageThread.assertCurrentThread();
    processor.getLibraryOperations().loadBatchRenameInputsUnderFolder (folderPath, std::move (receiver));
}

void ProcessorLibraryPort::trackPlayback (int64_t fileId)
{
    messageThread.assertCurrentThread();
    processor.getLibraryOperations().trackPlayback (fileId);
}

void ProcessorLibraryPort::shiftFilesTranspose (const std::vector<int64_t>& fileIds, int octaveDelta, int semitoneDelta,
                                       std::function<void (int)> done)
{
    messageThread.assertCurrentThread();
    processor.getLibraryOperations().shiftFilesTranspose (fileIds, octaveDelta, semitoneDelta, std::move (done));
}

void ProcessorLibraryPort::resetFilesTranspose (const std::vector<int64_t>& fileIds, bool octave, std::function<void (int)> done)
{
    messageThread.assertCurrentThread();
    processor.getLibraryOperations().resetFilesTranspose (fileIds, octave, std::move (done));
}

// Reports in two ways: the bool comes back at once, while done carries its own ok and message. The
// method passes both through unchanged.
bool ProcessorLibraryPort::updateFileTypes (const std::vector<std::pair<int64_t, juce::String>>& edits,
                                   std::function<void (bool ok, juce::String message)> done)
{
    messageThread.assertCurrentThread();
    return processor.getLibraryOperations().classification().updateFileTypes (edits, std::move (done));
}

bool ProcessorLibraryPort::setFileRating (int64_t fileId, int rating)
{
    messageThread.assertCurrentThread();
    return processor.getLibraryOperations().setFileRating (fileId, rating);
}

bool ProcessorLibraryPort::setFilesRating (const std::vector<int64_t>& fileIds, int rating)
{
    messageThread.assertCurrentThread();
    return processor.getLibraryOperations().setFilesRating (fileIds, rating);
}

void ProcessorLibraryPort::updateFileDescription (int64_t fileId, const juce::String& text)
{
    messageThread.assertCurrentThread();
    processor.getLibraryOperations().updateFileDescription (fileId, text);
}

void ProcessorLibraryPort::updateFileOctave (int64_t fileId, int octave)
{
    messageThread.assertCurrentThread();
    processor.getLibraryOperations().updateFileOctave (fileId, octave);
}

void ProcessorLibraryPort::updateFileSemitone (int64_t fileId, int semitone)
{
    messageThread.assertCurrentThread();
    processor.getLibraryOperations().updateFileSemitone (fileId, semitone);
}

void ProcessorLibraryPort::deleteFiles (const std::vector<int64_t>& fileIds, const juce::StringArray& paths,
                               std::function<void (bool ok, juce::String error)> done)
{
    messageThread.assertCurrentThread();
    processor.getLibraryOperations().deleteFiles (fileIds, paths, std::move (done));
}

void ProcessorLibraryPort::renameFile (int64_t fileId, const juce::String& oldPath, const juce::String& newName,
                              std::function<void (bool ok, juce::String error)> done)
{
    messageThread.assertCurrentThread();
    processor.getLibraryOperations().renameFile (fileId, oldPath, newName, std::move (done));
}

void ProcessorLibraryPort::updateFileTempoBatch (const std::vector<int64_t>& fileIds, int bpm, std::function<void (bool ok, juce::String error)> done)
{
    messageThread.assertCurrentThread();
    processor.getLibraryOperations().updateFileTempoBatch (fileIds, bpm, std::move (done));
}

// Its callback differs from that of updateFileTempoBatch: instead of a single ok it gets the
// number of failures out of a total, the first error with its path, and a list of folders. A
// caller can thus report a partly failed batch.
void ProcessorLibraryPort::updateFileTempoInFiles (const std::vector<int64_t>& fileIds, int bpm,
                                          std::function<void (int failed, int total, juce::String firstError,
                                                              juce::String firstFailedPath, juce::StringArray rewrittenFolders)> done)
{
    messageThread.assertCurrentThread();
    processor.getLibraryOperations().updateFileTempoInFiles (fileIds, bpm, std::move (done));
}

void ProcessorLibraryPort::updateFileKeyBatch (const std::vector<int64_t>& fileIds, const juce::String& keyText,
                                      std::function<void (bool ok, juce::String error)> done)
{
    messageThread.assertCurrentThread();
    processor.getLibraryOperations().classification().updateFileKeyBatch (fileIds, keyText, std::move (done));
}

void ProcessorLibraryPort::setFilesGenre (const std::vector<int64_t>& fileIds, const juce::String& genre,
                                 std::function<void (bool ok, juce::String message)> done)
{
    messageThread.assertCurrentThread();
    processor.getLibraryOperations().classification().setFilesGenre (fileIds, genre, std::move (done));
}

void ProcessorLibraryPort::clearFilesGenre (const std::vector<int64_t>& fileIds, std::function<void (bool ok, juce::String message)> done)
{
    messageThread.assertCurrentThread();
    processor.getLibraryOperations().classification().clearFilesGenre (fileIds, std::move (done));
}

// Replaces the stored file-edit callbacks as a group. A handler left empty in the argument clears
// the one stored before, so a caller must pass the full set and not just those it wants to change.
// The folder-scan and notification callbacks are set by the two methods that follow.
void ProcessorLibraryPort::setFileEditHandlers (FileEditHandlers handlers)
{
    messageThread.assertCurrentThread();
    auto& callbacks = processor.getLibraryOperations().callbacks();
    callbacks.onFileRatingSaved = std::move (handlers.onFileRatingSaved);
    callbacks.onFileRatingWriteFailed = std::move (handlers.onFileRatingWriteFailed);
    callbacks.onFileDescriptionSaved = std::move (handlers.onFileDescriptionSaved);
    callbacks.onFileDescriptionWriteFailed = std::move (handlers.onFileDescriptionWriteFailed);
    // The library tells each offset apart; the window answers both with one handler.
    const auto offset = [] (std::function<void (int64_t, bool)> handler, bool octave) -> std::function<void (std::int64_t)>
    {
        // An empty handler must stay empty. Wrapped in the lambda below it would become a
        // non-empty callback, pass a null test, and throw std::bad_function_call when called.
        if (handler == nullptr)
            return nullptr;
        // Binds the octave flag to the handler, turning a two-argument handler into the
        // one-argument callback the library stores. The handler is moved in, so the callback owns
        // it after this method has returned.
        return [handler = std::move (handler), octave] (std::int64_t fileId) { handler (fileId, octave); };
    };
    // Each offset handler is used twice, so it is copied into the helper and not moved; a move in
    // the first line would leave the second callback empty. For example, a saved octave of file 12
    // calls onFileOffsetSaved (12, true), and a saved semitone of the same file calls it with (12,
    // false).
    callbacks.onFileOctaveSaved = offset (handlers.onFileOffsetSaved, true);
    callbacks.onFileSemitoneSaved = offset (handlers.onFileOffsetSaved, false);
    callbacks.onFileOctaveWriteFailed = offset (handlers.onFileOffsetWriteFailed, true);
    callbacks.onFileSemitoneWriteFailed = offset (handlers.onFileOffsetWriteFailed, false);
    callbacks.onFileTypesChanged = std::move (handlers.onFileTypesChanged);
}

// There is one slot, so a new handler replaces the previous one, and an empty function switches
// the notification off.
void ProcessorLibraryPort::setFolderScanFinishedHandler (std::function<void (int64_t folderId, bool success, bool changed)> handler)
{
    messageThread.assertCurrentThread();
    processor.getLibraryOperations().callbacks().onFolderScanFinished = std::move (handler);
}

// Sets both notifications together; passing an empty function for either one clears it.
void ProcessorLibraryPort::setLibraryNotificationHandlers (std::function<void()> galaxyDataChanged, std::function<void()> recentChanged)
{
    messageThread.assertCurrentThread();
    auto& callbacks = processor.getLibraryOperations().callbacks();
    callbacks.onGalaxyDataChanged = std::move (galaxyDataChanged);
    callbacks.onRecentChanged = std::move (recentChanged);
}

// Resets the whole callbacks object to its default, which covers everything set by the three
// setter methods above and any other callback stored in it. Call it before the objects captured by
// the handlers are destroyed, as the processor would otherwise keep functions that refer to them.
void ProcessorLibraryPort::clearHandlers()
{
    messageThread.assertCurrentThread();
    processor.getLibraryOperations().callbacks() = {};
}

// Keeps a count and not a flag so that several editors can be open at once: with two open the
// count is 2, and closing one leaves 1. Each call must be matched by exactly one
// definitionEditorClosed.
void ProcessorLibraryPort::definitionEditorOpened()
{
    messageThread.assertCurrentThread();
    processor.openDefinitionEditorCount += 1;
}

// Takes back one definitionEditorOpened. The count is not checked against going below zero, so
// call it once for each editor that was reported as open.
void ProcessorLibraryPort::definitionEditorClosed()
{
    messageThread.assertCurrentThread();
    processor.openDefinitionEditorCount -= 1;
}

bool ProcessorLibraryPort::saveGenresFromEditor (const std::vector<GenreDefinition>& newGenres,
                                        const std::vector<GenreDefinition>& previousGenres,
                                        const juce::StringArray& removedNames, std::function<void()> completion)
{
    messageThread.assertCurrentThread();
    return processor.saveGenresFromEditor (newGenres, previousGenres, removedNames, std::move (completion));
}

void ProcessorLibraryPort::saveFlexibleCollections()
{
    messageThread.assertCurrentThread();
    processor.saveFlexibleCollections();
}

// Hands the full list to the processor's own manager, unlike edits made on the copy from
// smartCollections. Code that wants the new list written out follows up with
// saveFlexibleCollections.
void ProcessorLibraryPort::setSmartCollections (const std::vector<FlexibleCollection>& collections)
{
    messageThread.assertCurrentThread();
    processor.getFlexibleCollectionManager().setCollections (collections);
}

void ProcessorLibraryPort::removeSmartCollection (const juce::String& collectionId)
{
    messageThread.assertCurrentThread();
    processor.getFlexibleCollectionManager().removeCollection (collectionId);
}

// Edits the collection in place through the manager's pointer, so the id and the rules stay as
// they are. Returns false for an unknown id. The new name is not checked for being empty or
// already in use, and saveFlexibleCollections is left for the caller to call.
bool ProcessorLibraryPort::renameSmartCollection (const juce::String& collectionId, const juce::String& newName)
{
    messageThread.assertCurrentThread();
    auto* collection = processor.getFlexibleCollectionManager().getCollection (collectionId);
    if (collection == nullptr)
        return false;
    collection->name = newName;
    return true;
}

bool ProcessorLibraryPort::saveVariationToLibrary (const juce::File& source, const juce::String& suggestedName)
{
    messageThread.assertCurrentThread();
    return processor.saveVariationToLibrary (source, suggestedName);
}

// Has no message-thread assertion, unlike its neighbours, and returns the variations directly, so
// the calling thread is busy until the work is done. The arguments are passed by reference and
// aborted is handed on for the length of the call, so it must be callable from the thread the work
// runs on.
std::vector<LibraryPort::GeneratedVariation> ProcessorLibraryPort::generateVariationsToTransforms (
    const juce::String& sourcePath, const juce::StringArray& algorithmIds, int count, const juce::String& expansionFactor,
    const juce::String& arrangement, double temperature, const juce::var& mirrorParameters,
    const juce::var& chordgenParameters, const std::function<bool()>& aborted)
{
    return processor.generateVariationsToTransforms (sourcePath, algorithmIds, count, expansionFactor, arrangement,
                                                     temperature, mirrorParameters, chordgenParameters, aborted);
}

// Runs the port's own countPass on the calling thread, with no assertion and no job. Results go to
// the sink, which therefore has to stay valid until the call returns.
void ProcessorLibraryPort::countCollections (const CollectionCountPass::Input& input, const CollectionCountPass::Sink& sink)
{
    countPass.run (input, sink);
}

// A false result means the claim was not obtained, and the caller should then leave the database
// swap alone.
bool ProcessorLibraryPort::tryClaimMaintenance()
{
    messageThread.assertCurrentThread();
    return processor.tryClaimMaintenance();
}

void ProcessorLibraryPort::releaseDatabaseForSwap()
{
    messageThread.assertCurrentThread();
    processor.releaseDatabaseForSwap();
}

// The assertion covers the making of the function, not its later use. The caller can build it here
// and hand it on to the code that carries out the swap; the same goes for
// makeGenreRedetectQuiesce.
std::function<bool()> ProcessorLibraryPort::makeBackfillQuiesce() const
{
    messageThread.assertCurrentThread();
    return processor.makeBackfillQuiesce();
}

std::function<bool()> ProcessorLibraryPort::makeGenreRedetectQuiesce() const
{
    messageThread.assertCurrentThread();
    return processor.makeGenreRedetectQuiesce();
}

// The counterpart of releaseDatabaseForSwap. It takes the outcome as a parameter, so it can be
// called after a failed import as well, with imported set to false.
void ProcessorLibraryPort::finishDatabaseSwap (bool imported)
{
    messageThread.assertCurrentThread();
    processor.finishDatabaseSwap (imported);
}

//==== The window's own library jobs ==================================================
void ProcessorLibraryPort::findSimilar (WindowWorkers::Lane& lane, std::int64_t fileId, int mode, int strictness, WindowWorkers::Flag cancel,
                                        Flags flags, std::function<void (SimilarSearchResult)> answer)
{
    messageThread.assertCurrentThread();
    lane.addJob ([file = getDatabaseFile(), fileId, mode, strictness, cancel, flags = std::move (flags), answer = std::move (answer)]
                 {
                     auto found = std::make_shared<SimilarSearchResult> (master::runSimilarSearch (file, fileId, mode, strictness, *cancel));
                     WindowWorkers::postIfAlive (flags, [answer, found] { answer (std::move (*found)); });
                 });
}

// The rules arrive by reference but are captured as a copy, because the caller may change or
// destroy them before the lane gets to the job. The count receives cancel as a raw pointer, which
// stays valid because the job holds a share of the flag.
void ProcessorLibraryPort::countSmartCollectionMatches (WindowWorkers::Lane& lane, const FlexibleCollection& rules, WindowWorkers::Flag cancel,
                                                        Flags flags, std::function<void (SmartCollectionMatchCounts)> answer)
{
    messageThread.assertCurrentThread();
    lane.addJob ([file = getDatabaseFile(), rules, cancel, flags = std::move (flags), answer = std::move (answer)]
                 {
                     const auto counts = quillo::master::countSmartCollectionMatches (file, rules, cancel.get());
                     WindowWorkers::postIfAlive (flags, [answer, counts] { answer (counts); });
                 });
}

void ProcessorLibraryPort::countLibraryFolderNames (Flags flags, std::function<void (GenreFolderScan::Result)> answer)
{
    messageThread.assertCurrentThread();
    jobs.addJob ([file = getDatabaseFile(), flags = std::move (flags), answer = std::move (answer)]
                 {
                     auto result = std::make_shared<GenreFolderScan::Result> (GenreFolderScan::scan (file));
                     // A false return from postIfAlive means the answer was not scheduled. No
                     // callback tells the caller, so the log line is what this method leaves
                     // behind.
                     if (! WindowWorkers::postIfAlive (flags, [answer, result] { answer (std::move (*result)); }))
                         QuilloLog::write ("genre wizard scheduling failed");
                 });
}

// Scans the folder names, groups them into suggestions, and answers with both the groups and the
// raw counts. The function abandoned is called on the worker, so it must be non-empty and must not
// rely on message-thread state. When it returns true the job ends without any answer.
void ProcessorLibraryPort::suggestGenresFromFolderNames (std::vector<GenreDefinition> genres, int maxSuggestions, std::function<bool()> abandoned,
                                                         Flags flags,
                                                         std::function<void (std::vector<FolderClusterEngine::Cluster>, std::map<juce::String, int>)> answer)
{
    messageThread.assertCurrentThread();
    jobs.addJob ([file = getDatabaseFile(), genres = std::move (genres), maxSuggestions, abandoned = std::move (abandoned),
                  flags = std::move (flags), answer = std::move (answer)]
                 {
                     auto result = GenreFolderScan::scan (file);
                     // Checked between the two steps so that an abandoned request does not go on
                     // to the clustering. Nothing is checked here after that; later on it is the
                     // flags that decide about delivery.
                     if (abandoned())
                         return;
                     // This must stay ahead of the next statement: clustering reads result.counts,
                     // which is then moved into the shared map. In the other order it would work
                     // on a moved-from map.
                     auto suggestions = std::make_shared<std::vector<FolderClusterEngine::Cluster>> (
                         FolderClusterEngine::clusterFolderNames (result.counts, genres, maxSuggestions));
                     auto counts = std::make_shared<std::map<juce::String, int>> (std::move (result.counts));
                     if (! WindowWorkers::postIfAlive (flags, [answer, suggestions, counts] { answer (std::move (*suggestions), std::move (*counts)); }))
                         QuilloLog::write ("genre suggestions scheduling failed");
                 });
}

// Fills in the database path itself, replacing whatever the caller had put there, and then ends in
// one of three ways. If the database did not open, failed is posted. If it opened and there are
// totals, done is posted with them. If it opened but the count gave no totals, neither callback is
// called, so a caller must not wait for one of them without condition.
void ProcessorLibraryPort::countGenreTest (GenreTestRun::Input input, Flags flags, std::function<void (GenreTestRun::Totals)> done,
                                           std::function<void()> failed)
{
    messageThread.assertCurrentThread();
    input.databaseFile = getDatabaseFile();
    jobs.addJob ([input = std::move (input), flags = std::move (flags), done = std::move (done), failed = std::move (failed)]
                 {
                     bool opened = false;
                     // The out-parameter opened separates the two reasons for missing totals: a
                     // database that could not be opened and a count that ended without a result.
                     const auto totals = GenreTestRun::count (input, opened);
                     if (! opened)
                     {
                         if (! WindowWorkers::postIfAlive (flags, failed))
                             QuilloLog::write ("genre test DB-open failure scheduling failed");
                     }
                     else if (totals.has_value() && ! WindowWorkers::postIfAlive (flags, [done, result = *totals] { done (result); }))
                     {
                         QuilloLog::write ("genre test completion scheduling failed");
                     }
                 });
}

// Has no Flags parameter: the one flag stopped ends a waiting job, is passed to the search, and
// guards the delivery. It is dereferenced in the job and so must not be null. The answer takes an
// optional, so the receiver has to handle nullopt as well as lists.
void ProcessorLibraryPort::findCellSuggestions (std::vector<CellSuggestionQuery> queries, WindowWorkers::Flag stopped,
                                                std::function<void (std::optional<std::vector<std::vector<LibraryBrowse::SuggestionRecord>>>)> answer)
{
    messageThread.assertCurrentThread();
    jobs.addJob ([file = getDatabaseFile(), queries = std::move (queries), stopped, answer = std::move (answer)]
                 {
                     // The job may have waited in the queue for some time. Testing the flag first
                     // spares the database read when the request was stopped before its turn came.
                     if (stopped->load())
                         return;
                     auto lists = std::make_shared<std::optional<std::vector<std::vector<LibraryBrowse::SuggestionRecord>>>> (
                         quillo::master::findCellSuggestions (file, queries, *stopped));
                     WindowWorkers::postIfAlive ({ stopped }, [answer, lists] { answer (std::move (*lists)); });
                 });
}

// Like getGenreCounts, this answers with an empty result when the library is not open, by the same
// guarded route. Otherwise it reads through the kept connection slot and not by database path, so
// the slot is fetched here on the message thread and shared with the job.
void ProcessorLibraryPort::getAllGalaxyVectors (WindowWorkers::Lane& lane, int minQuality, Flags flags,
                                                std::function<void (GalaxyVectors)> answer)
{
    messageThread.assertCurrentThread();
    if (! isLibraryOpen())
    {
        QuilloLog::write ("getAllGalaxyVectors skipped: database not ready");
        WindowWorkers::postIfAlive (std::move (flags), [answer] { answer ({}); });
        return;
    }
    lane.addJob ([kept = keptReadsConnection(), minQuality, flags = std::move (flags), answer = std::move (answer)]
                 {
                     auto vectors = std::make_shared<GalaxyVectors> (master::readAllGalaxyVectors (*kept, minQuality));
                     WindowWorkers::postIfAlive (flags, [answer, vectors] { answer (std::move (*vectors)); });
                 });
}

// There is no posted answer: build itself runs on the worker, directly after the read. The rows
// are a temporary that ends with the call, so build must copy what it wants to keep, and it has to
// bring its results to the message thread on its own.
void ProcessorLibraryPort::readGalaxyLayout (WindowWorkers::Lane& lane, std::function<void (const GalaxyLayoutRows&)> build)
{
    messageThread.assertCurrentThread();
    lane.addJob ([file = getDatabaseFile(), build = std::move (build)] { build (quillo::master::readGalaxyLayout (file)); });
}

// Takes the job by value and sets its database path here, overwriting any path already in it,
// since getDatabaseFile may be called on the message thread only. No answer is posted by this
// method; the pass gets the whole job and works from that.
void ProcessorLibraryPort::readGalaxyScope (WindowWorkers::Lane& lane, GalaxyScopePass::Job job)
{
    messageThread.assertCurrentThread();
    job.databaseFile = getDatabaseFile();
    lane.addJob ([job = std::move (job)] { GalaxyScopePass::run (job); });
}

// The job is built on the message thread by earthCoordsStoreJob, which takes over the coordinates
// and the closing flag; the lane then runs it. The method takes no callback, so the caller gets no
// report of the outcome here.
void ProcessorLibraryPort::storeEarthCoords (WindowWorkers::Lane& lane, std::int64_t layoutVersion, std::vector<LibraryBrowse::EarthCoord> coords,
                                             int gridSize, WindowWorkers::Flag closing)
{
    messageThread.assertCurrentThread();
    lane.addJob (master::earthCoordsStoreJob (getDatabaseFile(), layoutVersion, std::move (coords), gridSize, std::move (closing)));
}

// Works in two stages. The function then runs on the worker with the counts, or with nullopt, and
// returns a second function, which is posted to the window. For example, it can prepare the texts
// on the worker and return a closure that shows them. As an argument, then (...) is evaluated
// before postIfAlive looks at the flags, so the first stage runs even if the window is gone and
// must not touch it.
void ProcessorLibraryPort::readLibraryStatistics (Flags flags,
                                                  std::function<std::function<void()> (std::optional<LibraryStatistics::Counts>)> then)
{
    messageThread.assertCurrentThread();
    jobs.addJob ([file = getDatabaseFile(), flags = std::move (flags), then = std::move (then)]
                 { WindowWorkers::postIfAlive (flags, then (quillo::master::readLibraryStatistics (file))); });
}

//==== The sidebar's and the transpose question's jobs ================================
void ProcessorLibraryPort::countFolderFiles (WindowWorkers::Lane& lane, juce::StringArray paths, WindowWorkers::Flag cancel, Flags flags,
                                             std::function<void (FolderFileCounts)> answer)
{
    messageThread.assertCurrentThread();
    lane.addJob ([file = getDatabaseFile(), paths = std::move (paths), cancel = std::move (cancel), flags = std::move (flags),
                  answer = std::move (answer)]
                 {
                     auto counts = std::make_shared<FolderFileCounts> (master::countFilesUnderPaths (file, paths, *cancel));
                     WindowWorkers::postIfAlive (flags, [answer, counts] { answer (std::move (*counts)); });
                 });
}

// Unlike the reads around it, the job's result is a bare success flag. Both outcomes are posted,
// so the caller hears about a build that did not succeed too. The collection is taken by value and
// moved into the job, so later edits to the caller's object do not affect the build.
void ProcessorLibraryPort::buildCollectionMembership (WindowWorkers::Lane& lane, std::int64_t ref, FlexibleCollection collection,
                                                      juce::String token, WindowWorkers::Flag cancel, Flags flags,
                                                      std::function<void (bool built)> answer)
{
    messageThread.assertCurrentThread();
    lane.addJob ([file = getDatabaseFile(), ref, collection = std::move (collection), token = std::move (token), cancel = std::move (cancel),
                  flags = std::move (flags), answer = std::move (answer)]
                 {
                     const bool built = quillo::master::buildCollectionMembership (file, ref, collection, token, *cancel);
                     WindowWorkers::postIfAlive (flags, [answer, built] { answer (built); });
                 });
}

// Takes the ids by value, so the caller's selection may change while the job waits; the answer
// then refers to the ids as they were at the call. The octave and up values choose which limit the
// read looks at.
void ProcessorLibraryPort::countFilesAtTransposeLimit (std::vector<int64_t> fileIds, bool octave, bool up, Flags flags,
                                                       std::function<void (int atLimit)> answer)
{
    messageThread.assertCurrentThread();
    jobs.addJob ([file = getDatabaseFile(), fileIds = std::move (fileIds), octave, up, flags = std::move (flags), answer = std::move (answer)]
                 {
                     const int atLimit = master::readFilesAtTransposeLimit (file, fileIds, octave, up);
                     WindowWorkers::postIfAlive (flags, [answer, atLimit] { answer (atLimit); });
                 });
}

// Gives the ids where countFilesUnderPath gives the number, through a job of its own. Files may
// change between two such jobs, so the size of this list need not match a count taken earlier.
void ProcessorLibraryPort::getFileIdsUnderPath (juce::String folderPath, Flags flags, std::function<void (std::vector<int64_t>)> answer)
{
    messageThread.assertCurrentThread();
    jobs.addJob ([file = getDatabaseFile(), folderPath = std::move (folderPath), flags = std::move (flags), answer = std::move (answer)]
                 {
                     auto ids = std::make_shared<std::vector<int64_t>> (master::readFileIdsUnderPath (file, folderPath));
                     WindowWorkers::postIfAlive (flags, [answer, ids] { answer (std::move (*ids)); });
                 });
}

// Runs on the calling thread and returns when the import is over, with no thread assertion. It
// uses neither the processor nor a lane, and works on the two files passed in rather than on
// getDatabaseFile. Both progress and cancel are references and must outlive the call; cancel is
// atomic so that another thread can set it meanwhile.
LibraryBrowse::DbImportResult ProcessorLibraryPort::importLegacyLibrary (const juce::File& source, const juce::File& target,
                                                                         const std::function<void (LibraryBrowse::DbImportProgress)>& progress,
                                                                         std::atomic<bool>& cancel)
{
    return master::importLegacyLibrary (source, target, progress, cancel);
}

//==== The list's similarity and random-set reads ====================================
void ProcessorLibraryPort::findSimilarFiles (WindowWorkers::Lane& lane, int64_t fileId, int limit, LibraryBrowse::SimilarityMode mode,
                                             Flags flags, std::function<void (SimilarFilesFound)> answer)
{
    messageThread.assertCurrentThread();
    lane.addJob ([kept = keptReadsConnection(), fileId, limit, mode, flags = std::move (flags), answer = std::move (answer)]
                 {
                     auto found = std::make_shared<SimilarFilesFound> (master::findSimilarFiles (*kept, fileId, limit, mode));
                     WindowWorkers::postIfAlive (flags, [answer, found] { answer (std::move (*found)); });
                 });
}

// Shares the slot used by findSimilarFiles and getAllGalaxyVectors. As there, the slot is fetched
// in the capture list, because keptReadsConnection asserts the message thread.
void ProcessorLibraryPort::drawRandomSet (WindowWorkers::Lane& lane, int64_t referenceId, Flags flags, std::function<void (RandomSetDraw)> answer)
{
    messageThread.assertCurrentThread();
    lane.addJob ([kept = keptReadsConnection(), referenceId, flags = std::move (flags), answer = std::move (answer)]
                 {
                     auto set = std::make_shared<RandomSetDraw> (master::drawRandomSet (*kept, referenceId));
                     WindowWorkers::postIfAlive (flags, [answer, set] { answer (std::move (*set)); });
                 });
}

// Owns the ids for the life of the job. Match the rows by their contents and not by position in
// the request, since nothing here checks that each id produced a row.
void ProcessorLibraryPort::getBrowseRowsByIds (WindowWorkers::Lane& lane, std::vector<int64_t> ids, Flags flags,
                                               std::function<void (std::vector<LibraryBrowse::BrowseRow>)> answer)
{
    messageThread.assertCurrentThread();
    lane.addJob ([kept = keptReadsConnection(), ids = std::move (ids), flags = std::move (flags), answer = std::move (answer)]
                 {
                     auto rows = std::make_shared<std::vector<LibraryBrowse::BrowseRow>> (master::readBrowseRowsByIds (*kept, ids));
                     WindowWorkers::postIfAlive (flags, [answer, rows] { answer (std::move (*rows)); });
                 });
}
} // namespace quillo::ui
