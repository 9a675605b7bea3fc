/*
 * Drives window code in tests without a live library session, using three routes for an answer.
 * Plain getters return a public field at once. Asynchronous reads copy the field into a lambda and
 * post it under the caller's flags, so a later change to the field does not reach an answer
 * already under way. The sidebar's folder counts and membership builds go through the caller's
 * lane first and post from there. A test has to fill the fields before the window asks, let the
 * posted messages run, and only then look at `calls` or raise a stored callback.
 */
#pragma once

#include "library/db/LegacyLibraryImport.h"
#include "ui/session/LibraryPort.h"

#include <map>

namespace quillo::test
{
// The library port with no processor, database or thread: every read answers from the
// public fields a test sets, every write lands in a field or in `calls` (one line per
// asked verb, "name arguments"), and each completion the window hands over is kept
// in a field for the test to run when it chooses. The window's handlers are kept as
// set, so a test raises the library's answers by calling them.
class FakeLibraryPort final : public ui::LibraryPort
{
public:
    // What the reads answer.
    juce::File databaseFile;
    // Open by default, so a test touches this only for the case of a closed library.
    bool libraryOpen = true;
    std::vector<juce::String> timeSignatures;
    std::vector<LibraryBrowse::SuggestionRecord> similarFiles;
    // One number for every question: the file ids, the octave or semitone choice and the direction
    // change only the line in `calls`. A test that needs two different answers has to change this
    // field between the two requests.
    int filesAtTransposeLimit = 0;
    std::map<int64_t, LibraryBrowse::FileRecord> files;
    std::map<int64_t, int> ratings; // an unknown file's rating reads -1, as the library's does
    std::vector<std::pair<juce::String, int>> genreCounts;
    std::vector<LibraryBrowse::WatchedFolder> watchedFolders;
    std::map<juce::String, int> filesUnderPath;
    std::map<juce::String, std::vector<LibraryBrowse::FolderFileItem>> fileItemsUnderPath;
    // Looked up by the exact folder string. A key of "/a" answers "/a" but neither "/a/b" nor
    // "/a/", and a folder without a key answers an empty list.
    std::map<juce::String, std::vector<int64_t>> fileIdsUnderPath;
    std::vector<std::pair<juce::String, int>> genreFolderBreakdown;
    std::map<int64_t, juce::StringArray> drumSubfolderPaths;
    std::map<int64_t, std::set<juce::String>> excludedSubfolders;
    // Kept as a manager and not as a list, so smartCollectionExists resolves an id through the
    // manager's own getCollection, where null means there is no such collection. smartCollections
    // returns the manager by value, so the window works on an object of its own.
    FlexibleCollectionManager collections;
    std::vector<GenreDefinition> genres;
    std::vector<std::pair<int64_t, std::vector<float>>> galaxyVectors;
    std::vector<LibraryBrowse::BrowseRow> browseRows;
    mutable int browseRowReads = 0; // getBrowseRowsByIds calls
    // Starts null, so a test that sets neither this nor an entry for the path gets a null answer.
    // The pointee is const and shared, so one object can serve many answers without being copied.
    std::shared_ptr<const MidiAlgorithms::ChordFitData> chordData;
    // A file's own chords, by full path; a path not here answers `chordData`.
    std::map<juce::String, std::shared_ptr<const MidiAlgorithms::ChordFitData>> chordDataByPath;
    int chordReadsAnswered = 0; // answers of buildChordDataForFile taken, dropped ones not counted
    // Returned whole, whatever count was asked: with two entries here and a count of 8,
    // generateVariationsToTransforms returns two and records the 8 in `variationsAsked`.
    std::vector<GeneratedVariation> generatedVariations;
    // The last variations asked: written on the panel's worker, read once its answer is back.
    struct VariationsAsked
    {
        juce::String sourcePath;
        juce::StringArray algorithmIds;
        int count = 0;
    };
    // Empty until the first request, which tells a request that was never made from one made with
    // a count of 0.
    std::optional<VariationsAsked> variationsAsked;
    // When set, this owns the whole pass, its end included: countCollections does not call
    // sink.done after it, so the function has to do that itself once its counts are delivered.
    std::function<void (const CollectionCountPass::Input&, const CollectionCountPass::Sink&)> countAnswer;
    // From here to `workProgress` these are plain values without a lock, and the getters return
    // them directly, so set them on the thread that calls the getters.
    bool scanning = false;
    std::int64_t lastScanMs = 0;
    std::uint32_t changeCounter = 0;
    std::int64_t contentSeq = 0;
    bool genreRedetectionRunning = false;
    WorkProgress workProgress;
    bool renameAvailable = true;
    bool renameRunning = false;

    // What the writes answer.
    quillo::master::AddFolderResult addFolderResult;
    // buildCollectionMembership copies this when asked, so a build already queued on the lane
    // keeps the old value if the test flips it afterwards.
    bool accepts = true;       // the boolean answer of every edit and request
    int subfoldersExcluded = 0; // excludeSubfolders' count
    bool maintenanceClaimed = true;

    // What the window asked, in order.
    juce::StringArray calls;
    // Goes up on open and down on close with no floor: 0 means balanced, and a negative value
    // means more closes than opens were reported.
    int openDefinitionEditorCount = 0;

    // The completions and receivers handed over, the latest of each.
    std::function<void (int)> transposeDone;
    // The type, delete, rename, tempo, key and genre edits all take a completion of this one
    // shape. A test that needs the answer to two of them should run the first before the window
    // asks for the second.
    std::function<void (bool, juce::String)> editDone;
    std::function<void (int, int, juce::String, juce::String, juce::StringArray)> tempoInFilesDone;
    std::function<void (quillo::master::RelocateProbeOutcome)> probeDone;
    std::function<void (quillo::master::RelocateFoldersResult)> relocateDone;
    std::function<void()> genresSaved;
    std::function<void (int, int)> renameProgress;
    std::function<void (BatchRenameRunner::Result)> renameFinished;
    std::function<void (RenameInputs)> renameInputsReceiver;
    // The window's own library jobs: nothing runs; each answer is kept as handed over.
    std::function<void (master::SimilarSearchResult)> similarAnswer;
    std::function<void (master::SmartCollectionMatchCounts)> matchCountsAnswer;
    std::function<void (master::GenreFolderScan::Result)> folderNamesAnswer;
    std::function<void (std::vector<FolderClusterEngine::Cluster>, std::map<juce::String, int>)> genreSuggestionsAnswer;
    // countGenreTest takes two endings, and the test picks the one the window sees by calling
    // either this or `genreTestFailed`.
    std::function<void (master::GenreTestRun::Totals)> genreTestDone;
    std::function<void()> genreTestFailed;
    std::function<void (std::optional<std::vector<std::vector<LibraryBrowse::SuggestionRecord>>>)> cellSuggestionsAnswer;
    // The latest cell job's queries and the flag that stops it.
    std::vector<master::CellSuggestionQuery> cellSuggestionQueries;
    // A handle to the window's own atomic and not a copy of its value, so a cancel made after the
    // request shows up here too.
    ui::WindowWorkers::Flag cellSuggestionsStopped;
    std::optional<master::GalaxyScopePass::Job> galaxyScopeJob;
    std::function<void (const master::GalaxyLayoutRows&)> galaxyLayoutBuild;
    std::vector<LibraryBrowse::EarthCoord> storedEarthCoords;
    // Works in two steps: the test calls this with the counts, or with no value, and gets back a
    // second function. That one has to be called as well for the window's remaining work to run.
    std::function<std::function<void()> (std::optional<LibraryStatistics::Counts>)> statisticsThen;

    // The window's handlers as it set them.
    FileEditHandlers fileEditHandlers;
    std::function<void (int64_t, bool, bool)> folderScanFinished;
    std::function<void()> galaxyDataChanged;
    std::function<void()> recentChanged;

    juce::File getDatabaseFile() const override { return databaseFile; }
    bool isLibraryOpen() const override { return libraryOpen; }
    std::vector<juce::String> getDistinctTimeSignatures() const override { return timeSignatures; }
    LibraryBrowse::FileRecord getLibraryFileById (int64_t id) const override;
    int getLibraryFileRating (int64_t id) const override;
    // Answers `genreCounts` as they stand when asked, posted.
    void getGenreCounts (Flags flags, std::function<void (std::vector<std::pair<juce::String, int>>)> answer) override
    {
        // The lambda holds copies of the counts and of `answer` but not `this`, so it reads
        // nothing from the fake when the message finally runs. The other inline answers below do
        // the same, and a new one should too.
        ui::WindowWorkers::postIfAlive (std::move (flags), [answer, counts = genreCounts] { answer (counts); });
    }
    std::vector<LibraryBrowse::WatchedFolder> getWatchedFolders() const override { return watchedFolders; }
    // Answer `filesUnderPath` and `genreFolderBreakdown` (up to maxCount) as they stand when asked, posted.
    void countFilesUnderPath (juce::String folderPath, Flags flags, std::function<void (int)> answer) override;
    void getGenreFolderBreakdown (juce::String, int maxCount, Flags flags,
                                  std::function<void (std::vector<std::pair<juce::String, int>>)> answer) override;
    quillo::master::AddFolderResult addWatchedFolder (const juce::File& folder) override;
    bool includeSubfolders (int64_t watchedFolderId, const juce::StringArray& subfolderPaths) override;
    void reorderWatchedFolders (const std::vector<int64_t>& folderIds) override;
    bool setWatchedFolderOnline (int64_t folderId, bool online) override;
    bool requestFolderScan (const juce::File& folder, int64_t watchedFolderId) override;
    void requestLibraryRescan (bool full) override;
    // A verb logged without arguments leaves just its name in `calls`, so a test can compare the
    // entry exactly.
    void requestGalaxyRebuild() override { calls.add ("requestGalaxyRebuild"); }
    void clearRecentCollection() override { calls.add ("clearRecentCollection"); }
    void shrinkDatabase() override { calls.add ("shrinkDatabase"); }
    void setWatchedFolderIsDrum (int64_t watchedFolderId, bool isDrum) override;
    void addDrumSubfolderPath (int64_t watchedFolderId, const juce::String& subfolderPath) override;
    void removeDrumSubfolderPath (int64_t watchedFolderId, const juce::String& subfolderPath) override;
    void probeRelocateAsync (int64_t watchedFolderId, juce::String newRoot, int sampleLimit,
                             std::function<void (quillo::master::RelocateProbeOutcome)> callback) override;
    void relocateFoldersAsync (std::vector<LibraryBrowse::RelocateItem> moves,
                               std::function<void (quillo::master::RelocateFoldersResult)> callback) override;
    bool removeWatchedFolder (int64_t watchedFolderId) override;
    int excludeSubfolders (const std::vector<juce::String>& paths) override;
    bool isLibraryScanning() const override { return scanning; }
    std::int64_t lastScanActivityMs() const override { return lastScanMs; }
    bool cancelRunningScan() override;
    std::uint32_t libraryChangeCounter() const override { return changeCounter; }
    std::int64_t getCachedContentSeq() const override { return contentSeq; }
    bool isGenreRedetectionRunning() const override { return genreRedetectionRunning; }
    WorkProgress getWorkProgress() const override { return workProgress; }
    // Logged like the other verbs, so activity stamps can stand between requests. A test that
    // compares the whole list has to expect them, or look for single entries instead.
    void stampActivity() override { calls.add ("stampActivity"); }
    bool hasFilesUnderPath (const juce::String& folderPath) const override;
    std::vector<LibraryBrowse::FolderFileItem> getFileItemsUnderPath (const juce::String& folderPath) const override;
    juce::StringArray getDrumSubfolderPathsForFolder (int64_t watchedFolderId) const override;
    std::set<juce::String> getExcludedSubfolders (int64_t watchedFolderId) const override;
    void pinFolderToGenre (const juce::File& folder, const juce::String& genreName, bool applyNow) override;
    bool smartCollectionExists (const juce::String& collectionId) const override { return collections.getCollection (collectionId) != nullptr; }
    FlexibleCollectionManager smartCollections() const override { return collections; }
    std::optional<FlexibleCollection> findSmartCollection (const juce::String& collectionId) const override;
    std::vector<GenreDefinition> getAllGenres() const override { return genres; }
    std::vector<GenreDefinition> getEnabledGenres() const override;
    juce::StringArray enabledGenreNames() const override;
    bool isGenre (const juce::String& name) const override;
    void trackPlayback (int64_t fileId) override;
    // The rows of `browseRows` as they stand when asked, in the order of the ids; posted.
    void getBrowseRowsByIds (ui::WindowWorkers::Lane&, std::vector<int64_t> ids, Flags flags,
                             std::function<void (std::vector<LibraryBrowse::BrowseRow>)> answer) override;
    // Takes no lane and posts nothing, so drawRandomSet can call it to build its rows inside its
    // own call.
    std::vector<LibraryBrowse::BrowseRow> rowsOf (const std::vector<int64_t>& ids) const;
    void shiftFilesTranspose (const std::vector<int64_t>& fileIds, int octaveDelta, int semitoneDelta, std::function<void (int)> done) override;
    void resetFilesTranspose (const std::vector<int64_t>& fileIds, bool octave, std::function<void (int)> done) override;
    bool updateFileTypes (const std::vector<std::pair<int64_t, juce::String>>& edits, std::function<void (bool, juce::String)> done) override;
    bool setFileRating (int64_t fileId, int rating) override;
    bool setFilesRating (const std::vector<int64_t>& fileIds, int rating) override;
    void updateFileDescription (int64_t fileId, const juce::String& text) override;
    void updateFileOctave (int64_t fileId, int octave) override;
    void updateFileSemitone (int64_t fileId, int semitone) override;
    void deleteFiles (const std::vector<int64_t>& fileIds, const juce::StringArray& paths, std::function<void (bool, juce::String)> done) override;
    void renameFile (int64_t fileId, const juce::String& oldPath, const juce::String& newName,
                     std::function<void (bool, juce::String)> done) override;
    void updateFileTempoBatch (const std::vector<int64_t>& fileIds, int bpm, std::function<void (bool, juce::String)> done) override;
    void updateFileTempoInFiles (const std::vector<int64_t>& fileIds, int bpm,
                                 std::function<void (int, int, juce::String, juce::String, juce::StringArray)> done) override;
    void updateFileKeyBatch (const std::vector<int64_t>& fileIds, const juce::String& keyText, std::function<void (bool, juce::String)> done) override;
    void setFilesGenre (const std::vector<int64_t>& fileIds, const juce::String& genre, std::function<void (bool, juce::String)> done) override;
    void clearFilesGenre (const std::vector<int64_t>& fileIds, std::function<void (bool, juce::String)> done) override;
    void setFileEditHandlers (FileEditHandlers handlers) override { fileEditHandlers = std::move (handlers); }
    void setFolderScanFinishedHandler (std::function<void (int64_t, bool, bool)> handler) override { folderScanFinished = std::move (handler); }
    void setLibraryNotificationHandlers (std::function<void()> galaxy, std::function<void()> recent) override;
    void clearHandlers() override;
    void definitionEditorOpened() override { ++openDefinitionEditorCount; }
    void definitionEditorClosed() override { --openDefinitionEditorCount; }
    bool saveGenresFromEditor (const std::vector<GenreDefinition>& newGenres, const std::vector<GenreDefinition>& previousGenres,
                               const juce::StringArray& removedNames, std::function<void()> completion) override;
    void saveFlexibleCollections() override { calls.add ("saveFlexibleCollections"); }
    void setSmartCollections (const std::vector<FlexibleCollection>& list) override;
    void removeSmartCollection (const juce::String& collectionId) override;
    bool renameSmartCollection (const juce::String& collectionId, const juce::String& newName) override;
    bool saveVariationToLibrary (const juce::File& source, const juce::String& suggestedName) override;
    // The unnamed arguments, the bool callback among them, are neither read nor called, so a
    // request cannot be stopped half way. The record is written before the return, so it is in
    // place by the time the answer gets back to the window.
    std::vector<GeneratedVariation> generateVariationsToTransforms (const juce::String& sourcePath, const juce::StringArray& algorithmIds,
                                                                    int count, const juce::String&, const juce::String&, double,
                                                                    const juce::var&, const juce::var&, const std::function<bool()>&) override
    {
        variationsAsked = VariationsAsked { sourcePath, algorithmIds, count };
        return generatedVariations;
    }
    // Counts: the test's answer runs on the counts' worker; without one the pass only ends.
    void countCollections (const CollectionCountPass::Input& input, const CollectionCountPass::Sink& sink) override
    {
        // Both branches run inside this call, on the asking thread. `done` is tested first because
        // a sink may come without one, and calling an empty std::function throws.
        if (countAnswer)
            countAnswer (input, sink);
        else if (sink.done)
            sink.done();
    }
    bool batchRenameAvailable() const override { return renameAvailable; }
    bool isBatchRenameRunning() const override { return renameRunning; }
    // Only logged: `renameRunning` keeps its value and `renameFinished` is not called. The test
    // plays the end of the run by changing the flag and calling the finish function itself.
    void stopBatchRename() override { calls.add ("stopBatchRename"); }
    void startBatchRename (std::vector<BatchRenameRunner::Item> items, std::function<void (int, int)> progress,
                           std::function<void (BatchRenameRunner::Result)> finish) override;
    void loadBatchRenameInputs (std::vector<RenameInputItem> items, std::function<void (RenameInputs)> receiver) override;
    void loadBatchRenameInputsUnderFolder (const juce::String& folderPath, std::function<void (RenameInputs)> receiver) override;
    bool tryClaimMaintenance() override;
    // Only logged: `databaseFile` and `libraryOpen` keep their values, so a test that wants the
    // library to look closed during a swap sets them itself.
    void releaseDatabaseForSwap() override { calls.add ("releaseDatabaseForSwap"); }
    // Both quiesce functions say true on the first ask, so a caller that polls them until the work
    // is quiet goes on at once. They capture nothing and so do not depend on the fake's lifetime.
    std::function<bool()> makeBackfillQuiesce() const override { return [] { return true; }; }
    std::function<bool()> makeGenreRedetectQuiesce() const override { return [] { return true; }; }
    void finishDatabaseSwap (bool imported) override;
    void findSimilar (ui::WindowWorkers::Lane&, std::int64_t fileId, int mode, int strictness, ui::WindowWorkers::Flag, Flags,
                      std::function<void (master::SimilarSearchResult)> answer) override;
    void countSmartCollectionMatches (ui::WindowWorkers::Lane&, const FlexibleCollection& rules, ui::WindowWorkers::Flag, Flags,
                                      std::function<void (master::SmartCollectionMatchCounts)> answer) override;
    // Answers the file's `chordDataByPath` entry, else `chordData`, as they stand when asked, posted.
    void buildChordDataForFile (juce::File file, Flags flags,
                                std::function<void (std::shared_ptr<const MidiAlgorithms::ChordFitData>)> answer) override;
    void countLibraryFolderNames (Flags, std::function<void (master::GenreFolderScan::Result)> answer) override;
    void suggestGenresFromFolderNames (std::vector<GenreDefinition>, int maxSuggestions, std::function<bool()>, Flags,
                                       std::function<void (std::vector<FolderClusterEngine::Cluster>, std::map<juce::String, int>)> answer) override;
    void countGenreTest (master::GenreTestRun::Input input, Flags, std::function<void (master::GenreTestRun::Totals)> done,
                         std::function<void()> failed) override;
    void findCellSuggestions (std::vector<master::CellSuggestionQuery> queries, ui::WindowWorkers::Flag,
                              std::function<void (std::optional<std::vector<std::vector<LibraryBrowse::SuggestionRecord>>>)> answer) override;
    // Answers `galaxyVectors` as they stand when asked, posted.
    void getAllGalaxyVectors (ui::WindowWorkers::Lane&, int, Flags flags, std::function<void (master::GalaxyVectors)> answer) override
    {
        calls.add ("getAllGalaxyVectors");
        // Packed on the calling thread, since the message has to carry finished data. The lane and
        // the int argument go unused.
        master::GalaxyVectors vectors;
        // Entries go in by list order, and an id listed twice is handed to `add` twice.
        for (const auto& [fileId, vector] : galaxyVectors)
            vectors.add (fileId, vector);
        ui::WindowWorkers::postIfAlive (std::move (flags), [answer, vectors = std::move (vectors)] { answer (vectors); });
    }
    void readGalaxyLayout (ui::WindowWorkers::Lane&, std::function<void (const master::GalaxyLayoutRows&)> build) override;
    void readGalaxyScope (ui::WindowWorkers::Lane&, master::GalaxyScopePass::Job job) override;
    void storeEarthCoords (ui::WindowWorkers::Lane&, std::int64_t layoutVersion, std::vector<LibraryBrowse::EarthCoord> coords, int gridSize,
                           ui::WindowWorkers::Flag) override;
    void readLibraryStatistics (Flags, std::function<std::function<void()> (std::optional<LibraryStatistics::Counts>)> then) override;

    // The sidebar's jobs: each read runs on the caller's lane and its answer is posted
    // as the session's is. Unless a test sets the read, the counts answer
    // `filesUnderPath` (as it stands when asked) and a build answers `accepts`.
    std::function<master::FolderFileCounts (const juce::StringArray& paths, const std::atomic<bool>& cancel)> folderCountsRead;
    std::function<bool (std::int64_t ref, const FlexibleCollection&, const juce::String& token, const std::atomic<bool>& cancel)> membershipBuild;
    void countFolderFiles (ui::WindowWorkers::Lane& lane, juce::StringArray paths, ui::WindowWorkers::Flag cancel, Flags flags,
                           std::function<void (master::FolderFileCounts)> answer) override
    {
        // The paths are joined with single spaces: "/a" and "/b" give "countFolderFiles /a /b". An
        // empty list leaves the name with a trailing space.
        calls.add ("countFolderFiles " + paths.joinIntoString (" "));
        // Copied while still inside the call, because the job runs later and the test may reassign
        // the field meanwhile. A function set after the request therefore applies from the next
        // one on.
        auto read = folderCountsRead;
        if (! read)
            read = [known = filesUnderPath] (const juce::StringArray& asked, const std::atomic<bool>&)
            {
                master::FolderFileCounts found;
                // A path that is not in the map gets no entry at all, which is different from a
                // count of 0. With `filesUnderPath` holding only "/a" as 3, asking for "/a" and
                // "/b" yields one entry, "/a" with 3.
                for (const auto& p : asked)
                    if (const auto it = known.find (p); it != known.end())
                        found.counts[p] = it->second;
                return found;
            };
        // The job does not test `cancel` itself: it passes the flag to the read and posts whatever
        // comes back. After a cancel an answer is still posted, subject to `flags`, so the window
        // has to cope with a late one.
        lane.addJob ([read, paths, cancel, flags, answer]
                     {
                         // Held by shared_ptr so that the posted lambda stays cheap to copy and
                         // can still move the counts out, although its captures are const. The
                         // move empties the result, so the message is good for one run.
                         auto found = std::make_shared<master::FolderFileCounts> (read (paths, *cancel));
                         ui::WindowWorkers::postIfAlive (flags, [answer, found] { answer (std::move (*found)); });
                     });
    }
    void buildCollectionMembership (ui::WindowWorkers::Lane& lane, std::int64_t ref, FlexibleCollection collection, juce::String token,
                                    ui::WindowWorkers::Flag cancel, Flags flags, std::function<void (bool)> answer) override
    {
        // With a ref of 5 and a collection id of "abc" the line reads "buildCollectionMembership 5
        // abc". The token is left out, so a test that cares about it has to set `membershipBuild`
        // and look at the argument there.
        calls.add ("buildCollectionMembership " + juce::String (ref) + " " + collection.id);
        auto build = membershipBuild;
        // The default ignores the rules, the token and the cancel flag, and gives the answer that
        // `accepts` held when the window asked.
        if (! build)
            build = [accepted = accepts] (std::int64_t, const FlexibleCollection&, const juce::String&, const std::atomic<bool>&) { return accepted; };
        lane.addJob ([build, ref, collection, token, cancel, flags, answer]
                     {
                         // False is posted just as true is, so a refused build still completes for
                         // the window.
                         const bool built = build (ref, collection, token, *cancel);
                         ui::WindowWorkers::postIfAlive (flags, [answer, built] { answer (built); });
                     });
    }
    // Answers `filesAtTransposeLimit` as it stands when asked, posted.
    void countFilesAtTransposeLimit (std::vector<int64_t> fileIds, bool octave, bool up, Flags flags, std::function<void (int)> answer) override
    {
        // Logs how many ids were asked, not which ones: three ids with `octave` false and `up`
        // true give "countFilesAtTransposeLimit 3 semitone up".
        calls.add ("countFilesAtTransposeLimit " + juce::String ((int) fileIds.size()) + (octave ? " octave" : " semitone") + (up ? " up" : " down"));
        ui::WindowWorkers::postIfAlive (flags, [answer, atLimit = filesAtTransposeLimit] { answer (atLimit); });
    }
    // Answers `fileIdsUnderPath` as it stands when asked, posted.
    void getFileIdsUnderPath (juce::String folderPath, Flags flags, std::function<void (std::vector<int64_t>)> answer) override
    {
        calls.add ("getFileIdsUnderPath " + folderPath);
        const auto found = fileIdsUnderPath.find (folderPath);
        auto ids = found != fileIdsUnderPath.end() ? found->second : std::vector<int64_t> {};
        ui::WindowWorkers::postIfAlive (flags, [answer, ids] { answer (ids); });
    }
    // The list's Find Similar: the source is found when `files` holds it, and the
    // nearest are `similarFiles` up to the limit; posted.
    void findSimilarFiles (ui::WindowWorkers::Lane&, int64_t fileId, int limit, LibraryBrowse::SimilarityMode mode, Flags flags,
                           std::function<void (ui::SimilarFilesFound)> answer) override;
    // Answers `randomSetDraw` as it stands when asked, with the rows of its files, posted.
    void drawRandomSet (ui::WindowWorkers::Lane&, int64_t referenceId, Flags flags, std::function<void (ui::RandomSetDraw)> answer) override
    {
        calls.add ("drawRandomSet " + juce::String (referenceId));
        // A copy, so that the rows filled in next do not stay behind in the field and each draw
        // starts from what the test set.
        auto set = randomSetDraw;
        // Replaces any rows the test put into `randomSetDraw`. They are derived from its `ids` and
        // from `browseRows`, so those are the two to set. The ids are copied through iterators to
        // give rowsOf the vector it takes.
        set.rows = rowsOf (std::vector<int64_t> (set.ids.begin(), set.ids.end()));
        ui::WindowWorkers::postIfAlive (flags, [answer, set] { answer (set); });
    }
    ui::RandomSetDraw randomSetDraw;

    // The real import, between the files the flow names: a window test's import writes a
    // library file as the session's port does.
    LibraryBrowse::DbImportResult importLegacyLibrary (const juce::File& source, const juce::File& target,
                                                       const std::function<void (LibraryBrowse::DbImportProgress)>& progress,
                                                       std::atomic<bool>& cancel) override
    {
        // Unlike the other verbs this one works on the disk, so a test has to pass files it can
        // afford to have written. Nothing is added to `calls` and no public field changes:
        // `databaseFile` still names the earlier file afterwards. The caller's progress function
        // and cancel flag go straight through to the import.
        return LegacyLibraryImport::importLegacyDatabaseSafe (source, target, progress, cancel);
    }
};
} // namespace quillo::test
