#pragma once

#include "master/libraryops/BackgroundMaintenance.h"
#include "master/libraryops/ClassificationEdits.h"
#include "master/libraryops/DrumFolders.h"
#include "master/libraryops/FileDiskEdits.h"
#include "master/libraryops/FileMetadataWrites.h"
#include "master/libraryops/FolderRelocation.h"
#include "master/libraryops/FolderRemoval.h"
#include "master/libraryops/GenreDefinitionChanges.h"
#include "master/libraryops/GenreRedetectWorker.h"
#include "master/libraryops/LibraryJobContext.h"
#include "master/libraryops/LibraryOpen.h"
#include "master/libraryops/LibraryReads.h"
#include "master/libraryops/LibraryWorkers.h"
#include "master/libraryops/RenameInputLoads.h"
#include "master/libraryops/TempoEdits.h"
#include "master/libraryops/TransposeWrites.h"
#include "master/libraryops/WatchedFolders.h"

namespace quillo::master
{
// The Doruvu's operations on the shared library: the write jobs, the message thread's
// reads and the rename-input loads, over the state they share (the library shutdown
// flag, the processor's own connection, the callbacks).
//
// Threads: every member runs on the message thread; each job's worker is a thread of
// its own with its own connection, and hands back one completion through the message
// loop, which does nothing once the library shutdown flag is set. The workers see
// nothing of this object but the copies they were given.
class LibraryOperations
{
public:
    using Owner = LibraryJobContext::Owner;

    explicit LibraryOperations (Owner owner);
    // Sets the library shutdown flag; the module's last one waits for the workers.
    ~LibraryOperations();

    //==== The processor's connection ==========================================
    // The library open, its scanner and caches; the owner sets its hooks first.
    LibraryOpen& libraryOpen() noexcept { return opening; }
    void openDatabaseOnMessageThread() { opening.openDatabaseOnMessageThread(); }
    // A bare connection on the given file (tests and benchmarks), without the open's wiring.
    bool openConnection (const juce::File& databaseFile);
    void closeConnection();
    QuilloDatabase* getConnection() const noexcept { return context.connection.get(); }

    // Workers skip their work and completions do nothing from here on.
    void shutdown() noexcept { context.shutdownFlag->store (true); }
    LibraryJobContext::Flag shutdownFlagShare() const { return context.shutdownFlag; }

    LibraryCallbacks& callbacks() noexcept { return context.callbacks; }
    // The user worked in the window: background scans hold off for a while.
    void stampActivity() { context.stampActivity(); }
    LibraryFileLayer& fileLayer() noexcept { return context.fileLayer; }
    std::int64_t getLastActivityMs() const noexcept { return context.lastActivityMs.load(); }
    // The wall clock of the activity time and the maintenance timings (tests set it first).
    std::function<std::int64_t()>& wallClock() noexcept { return context.wallClockMs; }
    std::int64_t getCachedContentSeq() const noexcept { return context.cachedContentSeq.load(); }
    // Another process wrote to the library: the cached sequence follows its write.
    void rereadContentSeq() { context.rereadContentSeq(); }
    void announceLibraryChange() { context.announceLibraryChange(); }

    //==== Watched folders and scan requests ====================================
    WatchedFolders& watchedFolders() noexcept { return folders; }
    DrumFolders& drumFolders() noexcept { return drums; }
    FolderRelocation& relocation() noexcept { return relocations; }
    FolderRemoval& removal() noexcept { return removals; }

    //==== Write jobs ===========================================================
    bool setFileRating (std::int64_t fileId, int rating) { return metadata.setFileRating (fileId, rating); }
    bool setFilesRating (const std::vector<std::int64_t>& fileIds, int rating) { return metadata.setFilesRating (fileIds, rating); }
    void updateFileDescription (std::int64_t fileId, const juce::String& text) { metadata.updateFileDescription (fileId, text); }
    void updateFileOctave (std::int64_t fileId, int octave) { metadata.updateFileOctave (fileId, octave); }
    void updateFileSemitone (std::int64_t fileId, int semitone) { metadata.updateFileSemitone (fileId, semitone); }
    void trackPlayback (std::vector<std::int64_t> fileIds) { metadata.trackPlayback (std::move (fileIds)); }
    void trackPlayback (std::int64_t fileId) { metadata.trackPlayback (fileId); }

    void runTransposeWrite (const std::vector<std::int64_t>& fileIds, TransposeWrites::Write write, const juce::String& label,
                            TransposeWrites::Done done)
    {
        transpose.runTransposeWrite (fileIds, std::move (write), label, std::move (done));
    }
    void shiftFilesTranspose (const std::vector<std::int64_t>& fileIds, int octaveDelta, int semitoneDelta, TransposeWrites::Done done)
    {
        transpose.shiftFilesTranspose (fileIds, octaveDelta, semitoneDelta, std::move (done));
    }
    void resetFilesTranspose (const std::vector<std::int64_t>& fileIds, bool octave, TransposeWrites::Done done)
    {
        transpose.resetFilesTranspose (fileIds, octave, std::move (done));
    }

    void updateFileTempoBatch (const std::vector<std::int64_t>& fileIds, int bpm, TempoEdits::BatchDone done)
    {
        tempo.updateFileTempoBatch (fileIds, bpm, std::move (done));
    }
    void updateFileTempoInFiles (const std::vector<std::int64_t>& fileIds, int bpm, TempoEdits::InFilesDone done)
    {
        tempo.updateFileTempoInFiles (fileIds, bpm, std::move (done));
    }

    void deleteFiles (const std::vector<std::int64_t>& fileIds, const juce::StringArray& paths, FileDiskEdits::Done done)
    {
        files.deleteFiles (fileIds, paths, std::move (done));
    }
    void renameFile (std::int64_t fileId, const juce::String& oldPath, const juce::String& newName, FileDiskEdits::Done done)
    {
        files.renameFile (fileId, oldPath, newName, std::move (done));
    }

    //==== Keys, types and genres ===============================================
    ClassificationEdits& classification() noexcept { return classifications; }
    GenreDefinitionChanges& genreChanges() noexcept { return definitions; }
    GenreRedetectWorker& genreRedetect() noexcept { return redetect; }
    BackgroundMaintenance& backgroundMaintenance() noexcept { return background; }

    //==== Reads on the processor's connection ==================================
    LibraryBrowse::FileRecord getLibraryFileById (std::int64_t id) const { return readSide.getLibraryFileById (id); }
    std::vector<LibraryBrowse::WatchedFolder> getWatchedFolders() const { return readSide.getWatchedFolders(); }
    std::vector<LibraryBrowse::BrowseRow> getBrowseRowsByIds (const std::vector<std::int64_t>& ids) const
    {
        return readSide.getBrowseRowsByIds (ids);
    }
    std::vector<LibraryBrowse::FolderFileItem> getFileItemsUnderPath (const juce::String& folderPath) const
    {
        return readSide.getFileItemsUnderPath (folderPath);
    }
    juce::StringArray getDrumSubfolderPathsForFolder (std::int64_t watchedFolderId) const
    {
        return readSide.getDrumSubfolderPathsForFolder (watchedFolderId);
    }
    bool hasFilesUnderPath (const juce::String& folderPath) const { return readSide.hasFilesUnderPath (folderPath); }
    int getLibraryFileRating (std::int64_t id) const { return readSide.getLibraryFileRating (id); }
    std::vector<std::pair<juce::String, int>> getGenreCounts() const { return readSide.getGenreCounts(); }
    int countFilesUnderPath (const juce::String& folderPath) const { return readSide.countFilesUnderPath (folderPath); }
    std::vector<std::pair<juce::String, int>> getGenreFolderBreakdown (const juce::String& genre, int maxCount) const
    {
        return readSide.getGenreFolderBreakdown (genre, maxCount);
    }

    //==== Batch-rename inputs ==================================================
    void launchRenameInputLoad (RenameInputLoads::Loader loader, RenameInputLoads::Receiver receiver)
    {
        renameInputs.launchRenameInputLoad (std::move (loader), std::move (receiver));
    }
    void loadBatchRenameInputs (std::vector<RenameInputItem> items, RenameInputLoads::Receiver receiver)
    {
        renameInputs.loadBatchRenameInputs (std::move (items), std::move (receiver));
    }
    void loadBatchRenameInputsUnderFolder (juce::String folderPath, RenameInputLoads::Receiver receiver)
    {
        renameInputs.loadBatchRenameInputsUnderFolder (std::move (folderPath), std::move (receiver));
    }

private:
    LibraryWorkers::ModuleUse moduleUse;
    LibraryJobContext context;
    FileMetadataWrites metadata { context };
    TransposeWrites transpose { context };
    TempoEdits tempo { context };
    FileDiskEdits files { context };
    LibraryReads readSide { context };
    RenameInputLoads renameInputs { context };
    // Last, so its scanner stops before the connection closes.
    LibraryOpen opening { context, {} };
    WatchedFolders folders { context, opening };
    DrumFolders drums { context, opening };
    FolderRelocation relocations { context, opening };
    FolderRemoval removals { context, opening };
    ClassificationEdits classifications { context };
    GenreRedetectWorker redetect { context, opening };
    GenreDefinitionChanges definitions { context, opening, redetect };
    BackgroundMaintenance background { context, opening, folders, redetect };

    JUCE_DECLARE_NON_COPYABLE (LibraryOperations)
};
} // namespace quillo::master
