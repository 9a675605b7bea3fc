#pragma once

#include "core/chords/ChordFitData.h"
#include "core/collections/FlexibleCollectionManager.h"
#include "core/genres/FolderClusterEngine.h"
#include "core/genres/GenreDefinition.h"
#include "library/browse/CollectionCountPass.h"
#include "library/records/BrowseRow.h"
#include "library/records/DbImportResult.h"
#include "library/records/FileRecord.h"
#include "library/records/FolderFileItem.h"
#include "library/records/GalaxyLayoutPoint.h"
#include "library/records/RelocateItem.h"
#include "library/records/SimilarityMode.h"
#include "library/records/SuggestionRecord.h"
#include "library/records/WatchedFolder.h"
#include "library/rename/BatchRenameRunner.h"
#include "library/rename/RenameInputs.h"
#include "master/libraryops/FolderRelocation.h"
#include "master/libraryops/GalaxyScopePass.h"
#include "master/libraryops/GenreFolderScan.h"
#include "master/libraryops/GenreTestRun.h"
#include "master/libraryops/WatchedFolders.h"
#include "master/libraryops/WindowLibraryJobs.h"
#include "master/playback/RandomSetDraws.h"
#include "master/playback/RandomSets.h"
#include "master/transforms/VariationGeneration.h"
#include "ui/session/WindowWorkers.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <utility>
#include <vector>

namespace quillo::ui
{
// The records of the reads the session runs on connections of its own (master/libraryops).
using master::CellSuggestionQuery;
using master::FolderFileCounts;
using master::GalaxyVectors;
using master::GalaxyLayoutRows;
using master::GalaxyScopePass;
using master::GenreFolderScan;
using master::GenreTestRun;
using master::RandomSetDraw;
using master::SimilarFilesFound;
using master::SimilarSearchResult;
using master::SmartCollectionMatchCounts;

// The library as the window's panels use it: the file, its records and counts, the
// definitions the editors save, saved variations and the library file swap. Message
// thread, except generateVariationsToTransforms and countCollections (any thread: a
// worker runs them). The
// session's implementation works on the processor; tests build the window on a fake.
//
// A read takes a callback: it runs on a worker with a connection of its own and its
// answer comes back through WindowWorkers::postIfAlive, dropped once a flag is raised.
// Answered at once on the message thread, each with why:
// - getDatabaseFile: the path alone, which a job takes along to open.
// - isLibraryOpen: a flag; a menu or a command asks it before it offers anything.
// - isLibraryScanning: a flag the activity line and the poll read on every tick.
// - lastScanActivityMs: a counter the activity line reads on every tick.
// - libraryChangeCounter: a counter a pass compares its answer with as the answer lands.
// - getCachedContentSeq: a counter a pass compares its answer with as the answer lands.
// - isGenreRedetectionRunning: a flag the poll and the genre editor read as they draw.
// - getWorkProgress: counters the activity line draws on every tick.
// - getExcludedSubfolders: the open library's set held in memory, for the folder menu being built.
// - smartCollectionExists: the collections held in memory, asked as a click is handled.
// - smartCollections: a copy of the collections held in memory, for the query being built.
// - findSmartCollection: one of the collections held in memory, for the editor or menu opening.
// - getAllGenres: the genres held in memory, for the editor and menus being built.
// - getEnabledGenres: the genres held in memory, for the menus being built.
// - enabledGenreNames: the genres held in memory, for the menus being built.
// - isGenre: the genres held in memory, asked as a typed name is checked.
// - batchRenameAvailable: a flag the file menu asks as it is built.
// - isBatchRenameRunning: a flag the rename card asks as it opens and draws.
// - makeBackfillQuiesce: hands out a function for the swap's worker and reads nothing.
// - makeGenreRedetectQuiesce: hands out a function for the swap's worker and reads nothing.
// - getLibraryFileById: one row by its key, which the drag, the menu, the tooltip or the
//   audition's press being handled needs within that event.
// - getLibraryFileRating: one column by its key, for the cell menu being built and the
//   inspector's stars as a selection without a loaded row is shown.
// - getWatchedFolders: the few watched-folder rows, for the folder tree, the menus and
//   the removal question being built.
// - getDrumSubfolderPathsForFolder: the folder's few drum marks, for the folder menu and
//   the tree's nodes being built.
// - hasFilesUnderPath: one indexed probe per folder node, as the tree builds its nodes.
// - getFileItemsUnderPath: the files of the folder that a drag out of the window hands
//   the system within the drag, and that the folder menu counts as it is built.
// - getDistinctTimeSignatures: the entries of the time-signature filter menu as it opens.
class LibraryPort
{
public:
    using GeneratedVariation = quillo::master::GeneratedVariation;

    virtual ~LibraryPort() = default;

    // Resolved anew on every call; a job opens its own connection to it.
    virtual juce::File getDatabaseFile() const = 0;
    // Whether the processor's library connection is open; the reads below answer empty while not.
    virtual bool isLibraryOpen() const = 0;
    // The time signatures the list's filter offers.
    virtual std::vector<juce::String> getDistinctTimeSignatures() const = 0;
    virtual LibraryBrowse::FileRecord getLibraryFileById (int64_t id) const = 0;
    virtual int getLibraryFileRating (int64_t id) const = 0;
    virtual std::vector<LibraryBrowse::WatchedFolder> getWatchedFolders() const = 0;
    // The watched folders: added, restored subfolders, order, presence, and the scans asked of them.
    virtual quillo::master::AddFolderResult addWatchedFolder (const juce::File& folder) = 0;
    // False when none of the subfolders came back.
    virtual bool includeSubfolders (int64_t watchedFolderId, const juce::StringArray& subfolderPaths) = 0;
    virtual void reorderWatchedFolders (const std::vector<int64_t>& folderIds) = 0;
    virtual bool setWatchedFolderOnline (int64_t folderId, bool online) = 0;
    // False when the scan was not queued.
    virtual bool requestFolderScan (const juce::File& folder, int64_t watchedFolderId) = 0;
    virtual void requestLibraryRescan (bool full) = 0;
    virtual void requestGalaxyRebuild() = 0;
    virtual void clearRecentCollection() = 0;
    // Vacuums and optimises the library; only the maintenance token's holder may.
    virtual void shrinkDatabase() = 0;
    // The watched folders' drum marks: library write jobs, run one at a time in call order.
    virtual void setWatchedFolderIsDrum (int64_t watchedFolderId, bool isDrum) = 0;
    virtual void addDrumSubfolderPath (int64_t watchedFolderId, const juce::String& subfolderPath) = 0;
    virtual void removeDrumSubfolderPath (int64_t watchedFolderId, const juce::String& subfolderPath) = 0;
    // A watched folder pointed at where it moved: the probe of a candidate root and the
    // move itself, each on a library worker; the callback runs on the message thread.
    virtual void probeRelocateAsync (int64_t watchedFolderId, juce::String newRoot, int sampleLimit,
                                     std::function<void (quillo::master::RelocateProbeOutcome)> callback) = 0;
    virtual void relocateFoldersAsync (std::vector<LibraryBrowse::RelocateItem> moves,
                                       std::function<void (quillo::master::RelocateFoldersResult)> callback) = 0;
    // Watched folders removed with their files' library data (true when removed), and
    // subfolders excluded (how many of the paths were written); files on disk stay.
    virtual bool removeWatchedFolder (int64_t watchedFolderId) = 0;
    virtual int excludeSubfolders (const std::vector<juce::String>& paths) = 0;
    virtual bool isLibraryScanning() const = 0;
    // When the running scan last reported a file (ms); the activity line waits for it to settle.
    virtual std::int64_t lastScanActivityMs() const = 0;
    // The running scan job and the backfill stop; false when none ran.
    virtual bool cancelRunningScan() = 0;
    // The counters the sidebar's count and membership passes compare their answers with.
    virtual std::uint32_t libraryChangeCounter() const = 0;
    virtual std::int64_t getCachedContentSeq() const = 0;
    virtual bool isGenreRedetectionRunning() const = 0;
    // How far the scan, the backfill and the genre re-detection are, read at once.
    struct WorkProgress
    {
        struct Part
        {
            bool running = false;
            std::int64_t done = 0, total = 0;
            int phase = 0; // the scan's: 0 files, 1 galaxy layout, 2 database optimisation
        };
        Part scan, backfill, redetect;
    };
    virtual WorkProgress getWorkProgress() const = 0;
    // A user action in the library holds back its background passes for a while.
    virtual void stampActivity() = 0;
    virtual bool hasFilesUnderPath (const juce::String& folderPath) const = 0;
    virtual std::vector<LibraryBrowse::FolderFileItem> getFileItemsUnderPath (const juce::String& folderPath) const = 0;
    virtual juce::StringArray getDrumSubfolderPathsForFolder (int64_t watchedFolderId) const = 0;
    // The subfolders excluded from the watched folder; empty for an unknown one.
    virtual std::set<juce::String> getExcludedSubfolders (int64_t watchedFolderId) const = 0;
    virtual void pinFolderToGenre (const juce::File& folder, const juce::String& genreName, bool applyNow) = 0;
    virtual bool smartCollectionExists (const juce::String& collectionId) const = 0;
    // A copy of the smart collections as they stand, and of one of them (none for an unknown id).
    virtual FlexibleCollectionManager smartCollections() const = 0;
    virtual std::optional<FlexibleCollection> findSmartCollection (const juce::String& collectionId) const = 0;
    // The genres as stored, in the genre editor's order; the enabled ones and their names.
    virtual std::vector<GenreDefinition> getAllGenres() const = 0;
    virtual std::vector<GenreDefinition> getEnabledGenres() const = 0;
    virtual juce::StringArray enabledGenreNames() const = 0;
    virtual bool isGenre (const juce::String& name) const = 0;
    // A play of the file counts toward its statistics.
    virtual void trackPlayback (int64_t fileId) = 0;
    // The stored pitch offsets of many files at once; done gets the rows changed, or -1.
    virtual void shiftFilesTranspose (const std::vector<int64_t>& fileIds, int octaveDelta, int semitoneDelta,
                                      std::function<void (int)> done) = 0;
    virtual void resetFilesTranspose (const std::vector<int64_t>& fileIds, bool octave, std::function<void (int)> done) = 0;
    // Each file's new type list; false when refused at once (no completion follows).
    virtual bool updateFileTypes (const std::vector<std::pair<int64_t, juce::String>>& edits,
                                  std::function<void (bool ok, juce::String message)> done) = 0;

    // The per-file edits of the list, its keys and the inspector; the library answers
    // each through the window's callbacks.
    virtual bool setFileRating (int64_t fileId, int rating) = 0;
    virtual bool setFilesRating (const std::vector<int64_t>& fileIds, int rating) = 0;
    virtual void updateFileDescription (int64_t fileId, const juce::String& text) = 0;
    virtual void updateFileOctave (int64_t fileId, int octave) = 0;
    virtual void updateFileSemitone (int64_t fileId, int semitone) = 0;
    // The file menu's disk and library edits; done runs on the message thread.
    virtual void deleteFiles (const std::vector<int64_t>& fileIds, const juce::StringArray& paths,
                              std::function<void (bool ok, juce::String error)> done) = 0;
    virtual void renameFile (int64_t fileId, const juce::String& oldPath, const juce::String& newName,
                             std::function<void (bool ok, juce::String error)> done) = 0;
    virtual void updateFileTempoBatch (const std::vector<int64_t>& fileIds, int bpm, std::function<void (bool ok, juce::String error)> done) = 0;
    // Also rewrites the tempo in the MIDI files; done gets the failures and the folders rewritten.
    virtual void updateFileTempoInFiles (const std::vector<int64_t>& fileIds, int bpm,
                                         std::function<void (int failed, int total, juce::String firstError, juce::String firstFailedPath,
                                                             juce::StringArray rewrittenFolders)> done) = 0;
    virtual void updateFileKeyBatch (const std::vector<int64_t>& fileIds, const juce::String& keyText,
                                     std::function<void (bool ok, juce::String error)> done) = 0;
    // The files' genre set or cleared.
    virtual void setFilesGenre (const std::vector<int64_t>& fileIds, const juce::String& genre, std::function<void (bool ok, juce::String message)> done) = 0;
    virtual void clearFilesGenre (const std::vector<int64_t>& fileIds, std::function<void (bool ok, juce::String message)> done) = 0;
    // The library's answers to the per-file edits, each run on the message thread. The
    // offsets' answers say which offset: true the octave, false the semitone.
    struct FileEditHandlers
    {
        std::function<void (int64_t fileId, int rating)> onFileRatingSaved;
        std::function<void (int64_t fileId, int rating)> onFileRatingWriteFailed;
        std::function<void (int64_t fileId, juce::String text)> onFileDescriptionSaved;
        std::function<void (int64_t fileId, juce::String text)> onFileDescriptionWriteFailed;
        std::function<void (int64_t fileId, bool octave)> onFileOffsetSaved;
        std::function<void (int64_t fileId, bool octave)> onFileOffsetWriteFailed;
        // The stored (file id, type text) pairs of a type edit that changed a row.
        std::function<void (const std::vector<std::pair<int64_t, juce::String>>& stored)> onFileTypesChanged;
    };
    // What the library's jobs tell the window: each setter replaces its handlers; the
    // window's teardown empties them all.
    virtual void setFileEditHandlers (FileEditHandlers handlers) = 0;
    virtual void setFolderScanFinishedHandler (std::function<void (int64_t folderId, bool success, bool changed)> handler) = 0;
    virtual void setLibraryNotificationHandlers (std::function<void()> galaxyDataChanged, std::function<void()> recentChanged) = 0;
    virtual void clearHandlers() = 0;

    // A genre or smart-collection editor counts itself in while open; remote definition
    // saves and show_browse wait until none is.
    virtual void definitionEditorOpened() = 0;
    virtual void definitionEditorClosed() = 0;
    // The completion runs once the re-detection this save started has finished anywhere.
    virtual bool saveGenresFromEditor (const std::vector<GenreDefinition>& newGenres,
                                       const std::vector<GenreDefinition>& previousGenres, const juce::StringArray& removedNames,
                                       std::function<void()> completion) = 0;
    virtual void saveFlexibleCollections() = 0;
    // Changes to the stored smart collections; saveFlexibleCollections keeps them. The
    // smart-collection editor hands back its whole working list.
    virtual void setSmartCollections (const std::vector<FlexibleCollection>& collections) = 0;
    virtual void removeSmartCollection (const juce::String& collectionId) = 0;
    // False when no collection has the id.
    virtual bool renameSmartCollection (const juce::String& collectionId, const juce::String& newName) = 0;

    // One collection count pass, run on the calling worker (one pass at a time) on the
    // connection the session keeps for them, its records handed to the sink there.
    virtual void countCollections (const CollectionCountPass::Input& input, const CollectionCountPass::Sink& sink) = 0;

    virtual bool saveVariationToLibrary (const juce::File& source, const juce::String& suggestedName) = 0;
    virtual std::vector<GeneratedVariation> generateVariationsToTransforms (const juce::String& sourcePath,
                                                                            const juce::StringArray& algorithmIds, int count,
                                                                            const juce::String& expansionFactor,
                                                                            const juce::String& arrangement, double temperature,
                                                                            const juce::var& mirrorParameters,
                                                                            const juce::var& chordgenParameters,
                                                                            const std::function<bool()>& aborted) = 0;

    // The batch rename: whether a library is open to run one, whether one runs, its stop
    // after the current file and its start (progress and result come back on the
    // message thread). The inputs of the files, or of every file under a folder, are
    // read on a worker and handed to the receiver on the message thread.
    virtual bool batchRenameAvailable() const = 0;
    virtual bool isBatchRenameRunning() const = 0;
    virtual void stopBatchRename() = 0;
    virtual void startBatchRename (std::vector<BatchRenameRunner::Item> items, std::function<void (int done, int total)> progress,
                                   std::function<void (BatchRenameRunner::Result)> finish) = 0;
    virtual void loadBatchRenameInputs (std::vector<RenameInputItem> items, std::function<void (RenameInputs)> receiver) = 0;
    // The rename inputs of the library files under the folder, read on a worker; the
    // receiver runs on the message thread.
    virtual void loadBatchRenameInputsUnderFolder (const juce::String& folderPath, std::function<void (RenameInputs)> receiver) = 0;

    // The library file swap of the earlier generation's import.
    virtual bool tryClaimMaintenance() = 0;
    virtual void releaseDatabaseForSwap() = 0;
    virtual std::function<bool()> makeBackfillQuiesce() const = 0;
    virtual std::function<bool()> makeGenreRedetectQuiesce() const = 0;
    virtual void finishDatabaseSwap (bool imported) = 0;

    // The window's own library jobs: each runs on a worker with a connection of its own
    // (on the caller's lane where it passes one, else on the port's) and posts its answer
    // to the message thread, where it runs only while none of the flags is raised.
    using Flags = std::vector<WindowWorkers::Flag>;
    // The file's duplicates, then (unless cancel is raised by then) its nearest by fingerprint.
    virtual void findSimilar (WindowWorkers::Lane& lane, std::int64_t fileId, int mode, int strictness, WindowWorkers::Flag cancel,
                              Flags flags, std::function<void (SimilarSearchResult)> answer) = 0;
    // How many files the collection's rules match, of how many; cancel stops the count.
    virtual void countSmartCollectionMatches (WindowWorkers::Lane& lane, const FlexibleCollection& rules, WindowWorkers::Flag cancel,
                                              Flags flags, std::function<void (SmartCollectionMatchCounts)> answer) = 0;
    // The files per stored genre; none when the library does not open.
    virtual void getGenreCounts (Flags flags, std::function<void (std::vector<std::pair<juce::String, int>>)> answer) = 0;
    // The library files under the folder; 0 when the library does not open.
    virtual void countFilesUnderPath (juce::String folderPath, Flags flags, std::function<void (int)> answer) = 0;
    // The folders holding most files of the genre, busiest first, at most maxCount.
    virtual void getGenreFolderBreakdown (juce::String genre, int maxCount, Flags flags,
                                          std::function<void (std::vector<std::pair<juce::String, int>>)> answer) = 0;
    // The chords of the MIDI file; none when it holds none.
    virtual void buildChordDataForFile (juce::File file, Flags flags,
                                        std::function<void (std::shared_ptr<const MidiAlgorithms::ChordFitData>)> answer) = 0;
    // The library files counted per parent-folder name.
    virtual void countLibraryFolderNames (Flags flags, std::function<void (GenreFolderScan::Result)> answer) = 0;
    // The same counts and the genres suggested from them; abandoned (asked on the worker)
    // skips the clustering.
    virtual void suggestGenresFromFolderNames (std::vector<GenreDefinition> genres, int maxSuggestions, std::function<bool()> abandoned,
                                               Flags flags,
                                               std::function<void (std::vector<FolderClusterEngine::Cluster>, std::map<juce::String, int>)> answer) = 0;
    // The genre editor's Test count; failed runs when the library did not open, neither
    // when the run was cancelled.
    virtual void countGenreTest (GenreTestRun::Input input, Flags flags, std::function<void (GenreTestRun::Totals)> done,
                                 std::function<void()> failed) = 0;
    // Each grid cell query's candidates in order; none when the library did not open.
    // Raising stopped ends the job between two queries.
    virtual void findCellSuggestions (std::vector<CellSuggestionQuery> queries, WindowWorkers::Flag stopped,
                                      std::function<void (std::optional<std::vector<std::vector<LibraryBrowse::SuggestionRecord>>>)> answer) = 0;
    // Every stored galaxy vector of at least that quality, read on the lane on the
    // connection the list's similar reads keep; none when the library is not open or the
    // read fails.
    virtual void getAllGalaxyVectors (WindowWorkers::Lane& lane, int minQuality, Flags flags, std::function<void (GalaxyVectors)> answer) = 0;
    // Reads the newest galaxy layout on the lane and hands it to build there.
    virtual void readGalaxyLayout (WindowWorkers::Lane& lane, std::function<void (const GalaxyLayoutRows&)> build) = 0;
    // A pass of the galaxy's scope; its answers go through the job's own post.
    virtual void readGalaxyScope (WindowWorkers::Lane& lane, GalaxyScopePass::Job job) = 0;
    // Stores a galaxy layout's earth grid positions unless closing is raised first.
    virtual void storeEarthCoords (WindowWorkers::Lane& lane, std::int64_t layoutVersion, std::vector<LibraryBrowse::EarthCoord> coords,
                                   int gridSize, WindowWorkers::Flag closing) = 0;
    // The library's statistics (none when it does not open), handed on the worker to
    // then, whose returned answer is posted.
    virtual void readLibraryStatistics (Flags flags,
                                        std::function<std::function<void()> (std::optional<LibraryStatistics::Counts>)> then) = 0;

    // The sidebar's and the transpose question's jobs, each with a connection of its own.
    // On the caller's lane: the library files below each folder; cancel stops the count
    // between two folders.
    virtual void countFolderFiles (WindowWorkers::Lane& lane, juce::StringArray paths, WindowWorkers::Flag cancel, Flags flags,
                                   std::function<void (FolderFileCounts)> answer) = 0;
    // On the caller's lane: stores the collection's members under the token; built is
    // false when the build failed or was cancelled.
    virtual void buildCollectionMembership (WindowWorkers::Lane& lane, std::int64_t ref, FlexibleCollection collection, juce::String token,
                                            WindowWorkers::Flag cancel, Flags flags, std::function<void (bool built)> answer) = 0;
    // How many of the files hold the octave (else the semitone) offset at the upper (else
    // lower) limit, on the port's workers; 0 when the library does not open.
    virtual void countFilesAtTransposeLimit (std::vector<int64_t> fileIds, bool octave, bool up, Flags flags,
                                             std::function<void (int atLimit)> answer) = 0;
    // On the port's workers: the library files under the folder (not its namesake
    // siblings); none when the library does not open.
    virtual void getFileIdsUnderPath (juce::String folderPath, Flags flags, std::function<void (std::vector<int64_t>)> answer) = 0;

    // The list's Find Similar and random set, on the caller's lane, on a connection the
    // port keeps while the window lives (the search keeps the columns it reads there
    // until something is written). The files nearest to one by fingerprint, best first;
    // the source not found when it left the library or the library does not open.
    virtual void findSimilarFiles (WindowWorkers::Lane& lane, int64_t fileId, int limit, LibraryBrowse::SimilarityMode mode, Flags flags,
                                   std::function<void (SimilarFilesFound)> answer) = 0;
    // A random set drawn around the reference, with its files' rows; no ids when it is not
    // in the library.
    virtual void drawRandomSet (WindowWorkers::Lane& lane, int64_t referenceId, Flags flags, std::function<void (RandomSetDraw)> answer) = 0;
    // The rows of those files as the browse list shows them, in the ids' order; none when
    // the library does not open.
    virtual void getBrowseRowsByIds (WindowWorkers::Lane& lane, std::vector<int64_t> ids, Flags flags,
                                     std::function<void (std::vector<LibraryBrowse::BrowseRow>)> answer) = 0;

    // The legacy import's job: replaces the target library file with a checked and
    // upgraded copy of the source, on the calling worker, which it blocks; progress as it
    // goes, cancel stops it.
    virtual LibraryBrowse::DbImportResult importLegacyLibrary (const juce::File& source, const juce::File& target,
                                                               const std::function<void (LibraryBrowse::DbImportProgress)>& progress,
                                                               std::atomic<bool>& cancel) = 0;
};
} // namespace quillo::ui
