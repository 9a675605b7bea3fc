#pragma once

#include "core/chords/ChordFitData.h"
#include "core/genres/FolderClusterEngine.h"
#include "core/genres/GenreDefinition.h"
#include "library/db/QuilloDatabase.h"
#include "library/rename/BatchRenameRunner.h"
#include "library/rename/RenameInputs.h"
#include "master/libraryops/WatchedFolders.h"
#include "master/playback/RandomSets.h"
#include "master/transforms/VariationGeneration.h"
#include "ui/session/GalaxyScopePass.h"
#include "ui/session/GenreFolderScan.h"
#include "ui/session/GenreTestRun.h"
#include "ui/session/LibraryReads.h"
#include "ui/session/WindowWorkers.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <utility>
#include <vector>

class FlexibleCollectionManager;
struct FlexibleCollection;
class QuilloMasterProcessor;

namespace quillo
{
class ThreadRole;
}

namespace quillo::master
{
class DrumFolders;
class FolderRelocation;
class FolderRemoval;
struct LibraryCallbacks;
}

namespace quillo::ui
{
// The library as the window's panels use it: the file, its records and counts, the
// definitions the editors save, saved variations and the library file swap. Message
// thread, except generateVariationsToTransforms (any thread: a worker runs it).
class LibraryPort
{
public:
    using GeneratedVariation = quillo::master::GeneratedVariation;

    LibraryPort (QuilloMasterProcessor&, const quillo::ThreadRole& messageThread);

    // Resolved anew on every call; a job opens its own connection to it.
    juce::File getDatabaseFile() const;
    // Whether the processor's library connection is open; the reads below answer empty while not.
    bool isLibraryOpen() const;
    // The time signatures the list's filter offers.
    std::vector<juce::String> getDistinctTimeSignatures() const;
    // The files nearest to one by fingerprint, best first.
    std::vector<QuilloDatabase::SuggestionRecord> findSimilarFiles (int64_t fileId, int limit,
                                                                    QuilloDatabase::SimilarityMode mode) const;
    // How many of the files hold the octave (else the semitone) offset at the upper (else lower) limit.
    int countFilesAtTransposeLimit (const std::vector<int64_t>& fileIds, bool octave, bool up) const;
    // A random set's draws: a key weighted by how common it is, and drum files not yet taken.
    juce::String getRandomKeyWeighted() const;
    std::vector<int64_t> getRandomDrumIds (int count, const std::vector<int64_t>& excludedIds) const;
    QuilloDatabase::FileRecord getLibraryFileById (int64_t id) const;
    int getLibraryFileRating (int64_t id) const;
    std::vector<std::pair<juce::String, int>> getGenreCounts() const;
    std::vector<QuilloDatabase::WatchedFolder> getWatchedFolders() const;
    int countFilesUnderPath (const juce::String& folderPath) const;
    std::vector<std::pair<juce::String, int>> getGenreFolderBreakdown (const juce::String& genre, int maxCount) const;
    // The watched folders: added, restored subfolders, order, presence, and the scans asked of them.
    quillo::master::AddFolderResult addWatchedFolder (const juce::File& folder);
    // False when none of the subfolders came back.
    bool includeSubfolders (int64_t watchedFolderId, const juce::StringArray& subfolderPaths);
    void reorderWatchedFolders (const std::vector<int64_t>& folderIds);
    bool setWatchedFolderOnline (int64_t folderId, bool online);
    // False when the scan was not queued.
    bool requestFolderScan (const juce::File& folder, int64_t watchedFolderId);
    void requestLibraryRescan (bool full);
    void requestGalaxyRebuild();
    void clearRecentCollection();
    // Vacuums and optimises the library; only the maintenance token's holder may.
    void shrinkDatabase();
    // The watched folders' drum marks, relocation and removal, as the sidebar uses them.
    quillo::master::DrumFolders& drumFolders();
    quillo::master::FolderRelocation& relocation();
    quillo::master::FolderRemoval& removal();
    bool isLibraryScanning() const;
    // When the running scan last reported a file (ms); the activity line waits for it to settle.
    std::int64_t lastScanActivityMs() const;
    // The running scan job and the backfill stop; false when none ran.
    bool cancelRunningScan();
    // The counters the sidebar's count and membership passes compare their answers with.
    std::uint32_t libraryChangeCounter() const;
    // The registry's library change counter, for the port and the session's poll; 0 while
    // the session registry is not mapped.
    static std::uint32_t libraryChangeCounterOf (QuilloMasterProcessor& processor);
    std::int64_t getCachedContentSeq() const;
    bool isGenreRedetectionRunning() const;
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
    WorkProgress getWorkProgress() const;
    // A user action in the library holds back its background passes for a while.
    void stampActivity();
    bool hasFilesUnderPath (const juce::String& folderPath) const;
    std::vector<QuilloDatabase::FolderFileItem> getFileItemsUnderPath (const juce::String& folderPath) const;
    juce::StringArray getDrumSubfolderPathsForFolder (int64_t watchedFolderId) const;
    // The subfolders excluded from each watched folder, by the folder's id.
    const std::map<int64_t, std::set<juce::String>>& getExcludedSubfolders() const;
    void pinFolderToGenre (const juce::File& folder, const juce::String& genreName, bool applyNow);
    bool smartCollectionExists (const juce::String& collectionId) const;
    const FlexibleCollectionManager& getSmartCollections() const;
    // The smart-collection editor edits the collections in place.
    FlexibleCollectionManager& getSmartCollections();
    std::shared_ptr<const MidiAlgorithms::ChordFitData> buildChordDataForFile (const juce::File& file) const;
    // The genres as stored, in the genre editor's order; the enabled ones and their names.
    std::vector<GenreDefinition> getAllGenres() const;
    std::vector<GenreDefinition> getEnabledGenres() const;
    juce::StringArray enabledGenreNames() const;
    bool isGenre (const juce::String& name) const;
    // Every stored galaxy vector of at least that quality; empty when the read is skipped.
    std::vector<std::pair<int64_t, std::vector<float>>> getAllGalaxyVectors (int minQuality) const;
    // A play of the file counts toward its statistics.
    void trackPlayback (int64_t fileId);
    // Files of the class in the key, nearest to the seed by fingerprint first.
    std::vector<quillo::master::ScoredId> findSimilarByKeyAndClassification (int64_t seedId, const juce::String& key,
                                                                             const juce::String& classification, int limit,
                                                                             const std::vector<int64_t>& excludeIds) const;
    // The rows of those files as the browse list shows them.
    std::vector<QuilloDatabase::BrowseRow> getBrowseRowsByIds (const std::vector<int64_t>& ids) const;
    // The stored pitch offsets of many files at once; done gets the rows changed, or -1.
    void shiftFilesTranspose (const std::vector<int64_t>& fileIds, int octaveDelta, int semitoneDelta,
                              std::function<void (int)> done);
    void resetFilesTranspose (const std::vector<int64_t>& fileIds, bool octave, std::function<void (int)> done);
    // Each file's new type list; false when refused at once (no completion follows).
    bool updateFileTypes (const std::vector<std::pair<int64_t, juce::String>>& edits,
                          std::function<void (bool ok, juce::String message)> done);

    // The per-file edits of the list, its keys and the inspector; the library answers
    // each through the window's callbacks.
    bool setFileRating (int64_t fileId, int rating);
    bool setFilesRating (const std::vector<int64_t>& fileIds, int rating);
    void updateFileDescription (int64_t fileId, const juce::String& text);
    void updateFileOctave (int64_t fileId, int octave);
    void updateFileSemitone (int64_t fileId, int semitone);
    // The file menu's disk and library edits; done runs on the message thread.
    void deleteFiles (const std::vector<int64_t>& fileIds, const juce::StringArray& paths,
                      std::function<void (bool ok, juce::String error)> done);
    void renameFile (int64_t fileId, const juce::String& oldPath, const juce::String& newName,
                     std::function<void (bool ok, juce::String error)> done);
    void updateFileTempoBatch (const std::vector<int64_t>& fileIds, int bpm, std::function<void (bool ok, juce::String error)> done);
    // Also rewrites the tempo in the MIDI files; done gets the failures and the folders rewritten.
    void updateFileTempoInFiles (const std::vector<int64_t>& fileIds, int bpm,
                                 std::function<void (int failed, int total, juce::String firstError, juce::String firstFailedPath,
                                                     juce::StringArray rewrittenFolders)> done);
    void updateFileKeyBatch (const std::vector<int64_t>& fileIds, const juce::String& keyText,
                             std::function<void (bool ok, juce::String error)> done);
    // The files' genre set or cleared.
    void setFilesGenre (const std::vector<int64_t>& fileIds, const juce::String& genre, std::function<void (bool ok, juce::String message)> done);
    void clearFilesGenre (const std::vector<int64_t>& fileIds, std::function<void (bool ok, juce::String message)> done);
    // What the library's jobs tell the window; the window's teardown empties it.
    quillo::master::LibraryCallbacks& callbacks();

    // A genre or smart-collection editor counts itself in while open; remote definition
    // saves and show_browse wait until none is.
    void definitionEditorOpened();
    void definitionEditorClosed();
    // The completion runs once the re-detection this save started has finished anywhere.
    bool saveGenresFromEditor (const std::vector<GenreDefinition>& newGenres,
                               const std::vector<GenreDefinition>& previousGenres, const juce::StringArray& removedNames,
                               std::function<void()> completion);
    void saveFlexibleCollections();
    // Changes to the stored smart collections; saveFlexibleCollections keeps them.
    void removeSmartCollection (const juce::String& collectionId);
    // False when no collection has the id.
    bool renameSmartCollection (const juce::String& collectionId, const juce::String& newName);

    bool saveVariationToLibrary (const juce::File& source, const juce::String& suggestedName);
    std::vector<GeneratedVariation> generateVariationsToTransforms (const juce::String& sourcePath,
                                                                    const juce::StringArray& algorithmIds, int count,
                                                                    const juce::String& expansionFactor,
                                                                    const juce::String& arrangement, double temperature,
                                                                    const juce::var& mirrorParameters,
                                                                    const juce::var& chordgenParameters,
                                                                    const std::function<bool()>& aborted);

    // The batch rename: whether a library is open to run one, whether one runs, its stop
    // after the current file and its start (progress and result come back on the
    // message thread). The inputs of the files, or of every file under a folder, are
    // read on a worker and handed to the receiver on the message thread.
    bool batchRenameAvailable() const;
    bool isBatchRenameRunning() const;
    void stopBatchRename();
    void startBatchRename (std::vector<BatchRenameRunner::Item> items, std::function<void (int done, int total)> progress,
                           std::function<void (BatchRenameRunner::Result)> finish);
    void loadBatchRenameInputs (std::vector<RenameInputItem> items, std::function<void (RenameInputs)> receiver);
    // The rename inputs of the library files under the folder, read on a worker; the
    // receiver runs on the message thread.
    void loadBatchRenameInputsUnderFolder (const juce::String& folderPath, std::function<void (RenameInputs)> receiver);

    // The library file swap of the earlier generation's import.
    bool tryClaimMaintenance();
    void releaseDatabaseForSwap();
    std::function<bool()> makeBackfillQuiesce() const;
    std::function<bool()> makeGenreRedetectQuiesce() const;
    void finishDatabaseSwap (bool imported);

    // The window's own library jobs: each runs on a worker with a connection of its own
    // (on the caller's lane where it passes one, else on the port's) and posts its answer
    // to the message thread, where it runs only while none of the flags is raised.
    using Flags = std::vector<WindowWorkers::Flag>;
    // The file's duplicates, then (unless cancel is raised by then) its nearest by fingerprint.
    void findSimilar (WindowWorkers::Lane& lane, std::int64_t fileId, int mode, int strictness, WindowWorkers::Flag cancel,
                      Flags flags, std::function<void (SimilarSearchResult)> answer);
    // How many files the collection's rules match, of how many; cancel stops the count.
    void countSmartCollectionMatches (WindowWorkers::Lane& lane, const FlexibleCollection& rules, WindowWorkers::Flag cancel,
                                      Flags flags, std::function<void (SmartCollectionMatchCounts)> answer);
    // The library files counted per parent-folder name.
    void countLibraryFolderNames (Flags flags, std::function<void (GenreFolderScan::Result)> answer);
    // The same counts and the genres suggested from them; abandoned (asked on the worker)
    // skips the clustering.
    void suggestGenresFromFolderNames (std::vector<GenreDefinition> genres, int maxSuggestions, std::function<bool()> abandoned,
                                       Flags flags,
                                       std::function<void (std::vector<FolderClusterEngine::Cluster>, std::map<juce::String, int>)> answer);
    // The genre editor's Test count; failed runs when the library did not open, neither
    // when the run was cancelled.
    void countGenreTest (GenreTestRun::Input input, Flags flags, std::function<void (GenreTestRun::Totals)> done,
                         std::function<void()> failed);
    // Each grid cell query's candidates in order; none when the library did not open.
    // Raising stopped ends the job between two queries.
    void findCellSuggestions (std::vector<CellSuggestionQuery> queries, WindowWorkers::Flag stopped,
                              std::function<void (std::optional<std::vector<std::vector<QuilloDatabase::SuggestionRecord>>>)> answer);
    // A pass of the galaxy's scope; its answers go through the job's own post.
    void readGalaxyScope (WindowWorkers::Lane& lane, GalaxyScopePass::Job job);
    // Stores a galaxy layout's earth grid positions unless closing is raised first.
    void storeEarthCoords (WindowWorkers::Lane& lane, std::int64_t layoutVersion, std::vector<QuilloDatabase::EarthCoord> coords,
                           int gridSize, WindowWorkers::Flag closing);
    // The library's statistics (none when it does not open), handed on the worker to
    // then, whose returned answer is posted.
    void readLibraryStatistics (Flags flags,
                                std::function<std::function<void()> (std::optional<LibraryStatistics::Counts>)> then);

private:
    QuilloMasterProcessor& processor;
    const quillo::ThreadRole& messageThread;
    // The jobs that bring no lane of their own; each carries all it uses.
    WindowWorkers::Lane jobs { 4, juce::Thread::Priority::normal, WindowWorkers::Lane::Going::leavesItsJobs };
};
} // namespace quillo::ui
