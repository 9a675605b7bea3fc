/*
 * Gives a window's UI one object through which it reads and edits the library without touching the
 * processor itself. Quick questions and commands return their value directly, while longer reads
 * take their inputs and hand the result to a callback. Some of those reads run on a lane the
 * caller passes in; jobs without one use the port's own. The processor and the thread role are
 * held by reference, so both must outlive the port. Handlers installed through the port have to be
 * cleared before whatever they capture is destroyed.
 */
#pragma once

#include "ui/session/LibraryPort.h"

// A forward declaration is enough because the class below holds only a reference; code that calls
// a member through it needs the full definition.
class QuilloMasterProcessor;

namespace quillo
{
class ThreadRole;
}

namespace quillo::ui
{
// The library port over the Doruvu's processor: each member asserts the message thread
// (generateVariationsToTransforms excepted) and hands over to the processor's library
// operations, genres and smart collections.
class ProcessorLibraryPort final : public LibraryPort
{
public:
    // The processor and the role are kept as references, not copied. The class has no member that
    // refers to workers; what the port keeps for background work is its count pass and its own
    // lane.
    ProcessorLibraryPort (QuilloMasterProcessor&, const quillo::ThreadRole& messageThread, WindowWorkers& workers);

    // The registry's library change counter, for the port and the session's poll; 0 while
    // the session registry is not mapped.
    static std::uint32_t libraryChangeCounterOf (QuilloMasterProcessor& processor);

    juce::File getDatabaseFile() const override;
    bool isLibraryOpen() const override;
    std::vector<juce::String> getDistinctTimeSignatures() const override;
    LibraryBrowse::FileRecord getLibraryFileById (int64_t id) const override;
    int getLibraryFileRating (int64_t id) const override;
    std::vector<LibraryBrowse::WatchedFolder> getWatchedFolders() const override;
    quillo::master::AddFolderResult addWatchedFolder (const juce::File& folder) override;
    // Takes the watched folder's id along with the paths and returns a bool, whereas
    // excludeSubfolders takes paths alone and returns an int. The two are not mirror images, so
    // their results must not be read the same way.
    bool includeSubfolders (int64_t watchedFolderId, const juce::StringArray& subfolderPaths) override;
    void reorderWatchedFolders (const std::vector<int64_t>& folderIds) override;
    bool setWatchedFolderOnline (int64_t folderId, bool online) override;
    bool requestFolderScan (const juce::File& folder, int64_t watchedFolderId) override;
    void requestLibraryRescan (bool full) override;
    void requestGalaxyRebuild() override;
    void clearRecentCollection() override;
    void shrinkDatabase() override;
    void setWatchedFolderIsDrum (int64_t watchedFolderId, bool isDrum) override;
    void addDrumSubfolderPath (int64_t watchedFolderId, const juce::String& subfolderPath) override;
    void removeDrumSubfolderPath (int64_t watchedFolderId, const juce::String& subfolderPath) override;
    // The new root and the callback are taken by value, so work that continues after the return
    // has its own copies. The outcome comes only through the callback; the return itself says
    // nothing about it.
    void probeRelocateAsync (int64_t watchedFolderId, juce::String newRoot, int sampleLimit,
                             std::function<void (quillo::master::RelocateProbeOutcome)> callback) override;
    void relocateFoldersAsync (std::vector<LibraryBrowse::RelocateItem> moves,
                               std::function<void (quillo::master::RelocateFoldersResult)> callback) override;
    bool removeWatchedFolder (int64_t watchedFolderId) override;
    int excludeSubfolders (const std::vector<juce::String>& paths) override;
    bool isLibraryScanning() const override;
    std::int64_t lastScanActivityMs() const override;
    bool cancelRunningScan() override;
    // Member form of libraryChangeCounterOf, for code that holds a LibraryPort and no processor. A
    // value is useful only against an earlier one: 41 and then 42 means a change, while 0 may just
    // mean the registry is not mapped.
    std::uint32_t libraryChangeCounter() const override;
    std::int64_t getCachedContentSeq() const override;
    bool isGenreRedetectionRunning() const override;
    WorkProgress getWorkProgress() const override;
    void stampActivity() override;
    bool hasFilesUnderPath (const juce::String& folderPath) const override;
    std::vector<LibraryBrowse::FolderFileItem> getFileItemsUnderPath (const juce::String& folderPath) const override;
    juce::StringArray getDrumSubfolderPathsForFolder (int64_t watchedFolderId) const override;
    std::set<juce::String> getExcludedSubfolders (int64_t watchedFolderId) const override;
    void pinFolderToGenre (const juce::File& folder, const juce::String& genreName, bool applyNow) override;
    bool smartCollectionExists (const juce::String& collectionId) const override;
    FlexibleCollectionManager smartCollections() const override;
    // An empty optional stands for an id without a collection, so test it before use.
    std::optional<FlexibleCollection> findSmartCollection (const juce::String& collectionId) const override;
    std::vector<GenreDefinition> getAllGenres() const override;
    std::vector<GenreDefinition> getEnabledGenres() const override;
    juce::StringArray enabledGenreNames() const override;
    bool isGenre (const juce::String& name) const override;
    void trackPlayback (int64_t fileId) override;
    // The deltas are relative and can be combined: octaveDelta 1 with semitoneDelta -2 is a net
    // shift of ten semitones. updateFileOctave and updateFileSemitone take the value itself
    // instead.
    void shiftFilesTranspose (const std::vector<int64_t>& fileIds, int octaveDelta, int semitoneDelta,
                              std::function<void (int)> done) override;
    // The flag picks one of the two shifts, so resetting both octave and semitone takes two calls,
    // one with true and one with false.
    void resetFilesTranspose (const std::vector<int64_t>& fileIds, bool octave, std::function<void (int)> done) override;
    // Each pair carries its own type, so files 7 and 9 can get different types in one call.
    // updateFileTempoBatch, by contrast, applies a single bpm to its whole list.
    bool updateFileTypes (const std::vector<std::pair<int64_t, juce::String>>& edits,
                          std::function<void (bool ok, juce::String message)> done) override;
    bool setFileRating (int64_t fileId, int rating) override;
    bool setFilesRating (const std::vector<int64_t>& fileIds, int rating) override;
    void updateFileDescription (int64_t fileId, const juce::String& text) override;
    void updateFileOctave (int64_t fileId, int octave) override;
    void updateFileSemitone (int64_t fileId, int semitone) override;
    // Ids and paths travel as separate lists, so the caller has to keep them describing the same
    // files.
    void deleteFiles (const std::vector<int64_t>& fileIds, const juce::StringArray& paths,
                      std::function<void (bool ok, juce::String error)> done) override;
    void renameFile (int64_t fileId, const juce::String& oldPath, const juce::String& newName,
                     std::function<void (bool ok, juce::String error)> done) override;
    void updateFileTempoBatch (const std::vector<int64_t>& fileIds, int bpm, std::function<void (bool ok, juce::String error)> done) override;
    // A partial failure is a normal outcome here: with 2 failures among 10 files, done gets 2 and
    // 10 together with the error and path of the first one only.
    void updateFileTempoInFiles (const std::vector<int64_t>& fileIds, int bpm,
                                 std::function<void (int failed, int total, juce::String firstError, juce::String firstFailedPath,
                                                     juce::StringArray rewrittenFolders)> done) override;
    void updateFileKeyBatch (const std::vector<int64_t>& fileIds, const juce::String& keyText,
                             std::function<void (bool ok, juce::String error)> done) override;
    void setFilesGenre (const std::vector<int64_t>& fileIds, const juce::String& genre, std::function<void (bool ok, juce::String message)> done) override;
    void clearFilesGenre (const std::vector<int64_t>& fileIds, std::function<void (bool ok, juce::String message)> done) override;
    void setFileEditHandlers (FileEditHandlers handlers) override;
    void setFolderScanFinishedHandler (std::function<void (int64_t folderId, bool success, bool changed)> handler) override;
    void setLibraryNotificationHandlers (std::function<void()> galaxyDataChanged, std::function<void()> recentChanged) override;
    // Counterpart of the three setters above. Call it before the objects their handlers capture go
    // away, or a later notification would reach a destroyed object.
    void clearHandlers() override;
    void definitionEditorOpened() override;
    void definitionEditorClosed() override;
    // Needs the genres as they were before the edit as well as after it, so the caller must keep a
    // copy from before editing. The bool is the immediate answer and completion a separate signal;
    // the return does not mark the end of the work.
    bool saveGenresFromEditor (const std::vector<GenreDefinition>& newGenres,
                               const std::vector<GenreDefinition>& previousGenres, const juce::StringArray& removedNames,
                               std::function<void()> completion) override;
    void saveFlexibleCollections() override;
    void setSmartCollections (const std::vector<FlexibleCollection>& collections) override;
    void removeSmartCollection (const juce::String& collectionId) override;
    bool renameSmartCollection (const juce::String& collectionId, const juce::String& newName) override;
    void countCollections (const CollectionCountPass::Input& input, const CollectionCountPass::Sink& sink) override;
    bool saveVariationToLibrary (const juce::File& source, const juce::String& suggestedName) override;
    // Hands its results back directly, so the calling thread is held until they are ready. The
    // aborted callback is borrowed by reference and has to stay valid until the call returns.
    std::vector<GeneratedVariation> generateVariationsToTransforms (const juce::String& sourcePath,
                                                                    const juce::StringArray& algorithmIds, int count,
                                                                    const juce::String& expansionFactor,
                                                                    const juce::String& arrangement, double temperature,
                                                                    const juce::var& mirrorParameters,
                                                                    const juce::var& chordgenParameters,
                                                                    const std::function<bool()>& aborted) override;
    bool batchRenameAvailable() const override;
    bool isBatchRenameRunning() const override;
    void stopBatchRename() override;
    // Progress receives counts such as 3 of 12, and finish receives the result. Both are passed by
    // value and may run after this returns, so their captures must still exist then.
    void startBatchRename (std::vector<BatchRenameRunner::Item> items, std::function<void (int done, int total)> progress,
                           std::function<void (BatchRenameRunner::Result)> finish) override;
    void loadBatchRenameInputs (std::vector<RenameInputItem> items, std::function<void (RenameInputs)> receiver) override;
    void loadBatchRenameInputsUnderFolder (const juce::String& folderPath, std::function<void (RenameInputs)> receiver) override;
    bool tryClaimMaintenance() override;
    void releaseDatabaseForSwap() override;
    std::function<bool()> makeBackfillQuiesce() const override;
    std::function<bool()> makeGenreRedetectQuiesce() const override;
    // The outcome comes in as a flag, so the step that ends a swap can also be called after an
    // import that failed, with false.
    void finishDatabaseSwap (bool imported) override;
    // The lane belongs to the caller and comes by reference, so it must stay alive while it has
    // work. The cancel flag and the answer are passed by value and can travel with the job.
    void findSimilar (WindowWorkers::Lane& lane, std::int64_t fileId, int mode, int strictness, WindowWorkers::Flag cancel,
                      Flags flags, std::function<void (SimilarSearchResult)> answer) override;
    // The rules come by reference although the answer comes through a callback, so a job that
    // outlives the call needs its own copy of them.
    void countSmartCollectionMatches (WindowWorkers::Lane& lane, const FlexibleCollection& rules, WindowWorkers::Flag cancel,
                                      Flags flags, std::function<void (SmartCollectionMatchCounts)> answer) override;
    void getGenreCounts (Flags flags, std::function<void (std::vector<std::pair<juce::String, int>>)> answer) override;
    void countFilesUnderPath (juce::String folderPath, Flags flags, std::function<void (int)> answer) override;
    void getGenreFolderBreakdown (juce::String genre, int maxCount, Flags flags,
                                  std::function<void (std::vector<std::pair<juce::String, int>>)> answer) override;
    // The answer shares read-only data, so several holders can keep it without copying. The
    // pointer type allows null; test it before use.
    void buildChordDataForFile (juce::File file, Flags flags,
                                std::function<void (std::shared_ptr<const MidiAlgorithms::ChordFitData>)> answer) override;
    void countLibraryFolderNames (Flags flags, std::function<void (GenreFolderScan::Result)> answer) override;
    // Unlike the aborted callback of generateVariationsToTransforms, abandoned is taken by value:
    // it may still be asked after this call has returned.
    void suggestGenresFromFolderNames (std::vector<GenreDefinition> genres, int maxSuggestions, std::function<bool()> abandoned,
                                       Flags flags,
                                       std::function<void (std::vector<FolderClusterEngine::Cluster>, std::map<juce::String, int>)> answer) override;
    // Success and failure have separate callbacks, so cleanup that must happen either way belongs
    // in both.
    void countGenreTest (GenreTestRun::Input input, Flags flags, std::function<void (GenreTestRun::Totals)> done,
                         std::function<void()> failed) override;
    // The optional keeps an absent answer apart from a present one whose lists are empty; a caller
    // should not treat the two alike.
    void findCellSuggestions (std::vector<CellSuggestionQuery> queries, WindowWorkers::Flag stopped,
                              std::function<void (std::optional<std::vector<std::vector<LibraryBrowse::SuggestionRecord>>>)> answer) override;
    void getAllGalaxyVectors (WindowWorkers::Lane& lane, int minQuality, Flags flags, std::function<void (GalaxyVectors)> answer) override;
    // The rows are lent to build by const reference, so it should copy whatever it wants to keep
    // beyond its own run.
    void readGalaxyLayout (WindowWorkers::Lane& lane, std::function<void (const GalaxyLayoutRows&)> build) override;
    // There is no answer parameter, so anything the caller wants back has to go through the job it
    // passes.
    void readGalaxyScope (WindowWorkers::Lane& lane, GalaxyScopePass::Job job) override;
    void storeEarthCoords (WindowWorkers::Lane& lane, std::int64_t layoutVersion, std::vector<LibraryBrowse::EarthCoord> coords,
                           int gridSize, WindowWorkers::Flag closing) override;
    // Works in two stages: then receives the counts, or an empty optional, and returns a second
    // function that holds the remaining work. Preparation belongs in the first and the follow-up
    // in the returned one.
    void readLibraryStatistics (Flags flags,
                                std::function<std::function<void()> (std::optional<LibraryStatistics::Counts>)> then) override;
    void countFolderFiles (WindowWorkers::Lane& lane, juce::StringArray paths, WindowWorkers::Flag cancel, Flags flags,
                           std::function<void (FolderFileCounts)> answer) override;
    void buildCollectionMembership (WindowWorkers::Lane& lane, std::int64_t ref, FlexibleCollection collection, juce::String token,
                                    WindowWorkers::Flag cancel, Flags flags, std::function<void (bool built)> answer) override;
    void countFilesAtTransposeLimit (std::vector<int64_t> fileIds, bool octave, bool up, Flags flags,
                                     std::function<void (int atLimit)> answer) override;
    void getFileIdsUnderPath (juce::String folderPath, Flags flags, std::function<void (std::vector<int64_t>)> answer) override;
    void findSimilarFiles (WindowWorkers::Lane& lane, int64_t fileId, int limit, LibraryBrowse::SimilarityMode mode, Flags flags,
                           std::function<void (SimilarFilesFound)> answer) override;
    void drawRandomSet (WindowWorkers::Lane& lane, int64_t referenceId, Flags flags, std::function<void (RandomSetDraw)> answer) override;
    void getBrowseRowsByIds (WindowWorkers::Lane& lane, std::vector<int64_t> ids, Flags flags,
                             std::function<void (std::vector<LibraryBrowse::BrowseRow>)> answer) override;
    // Returns the result directly, so progress and cancel need to live only for the duration of
    // the call. Because cancel is atomic, another thread can set it while the import runs.
    LibraryBrowse::DbImportResult importLegacyLibrary (const juce::File& source, const juce::File& target,
                                                       const std::function<void (LibraryBrowse::DbImportProgress)>& progress,
                                                       std::atomic<bool>& cancel) override;

private:
    // The list's similarity and random-set reads' connection: the library's one, shared
    // by every window and read ahead as the library opens.
    std::shared_ptr<LibraryConnectionSlot> keptReadsConnection();

    // Const on a member function does not pass through a reference, so the const members above can
    // still call non-const functions of the processor.
    QuilloMasterProcessor& processor;
    const quillo::ThreadRole& messageThread;
    // The counts' connection, kept from pass to pass while the window lives.
    CollectionCountPass countPass;
    // The jobs that bring no lane of their own; each carries all it uses.
    WindowWorkers::Lane jobs;
};
} // namespace quillo::ui
