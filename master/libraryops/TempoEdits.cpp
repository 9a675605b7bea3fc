/*
 * Sets one tempo for a list of file ids, in the library rows alone or in the MIDI files as well.
 * Both entry points pass the same acceptance step, then start a job that receives a database
 * pointer, null when the library could not be opened. The library edit stops at the first failed
 * write to a row that may exist. The file edit goes through the whole list, counts the failures
 * and keeps the details of the first one.
 */
#include "master/libraryops/TempoEdits.h"

#include "app/platform/FileIdentity.h"
#include "core/midi/MidiFileTempoWriter.h"
#include "library/browse/FileRecordReads.h"
#include "library/db/FileRowCheck.h"
#include "library/db/QuilloDatabase.h"
#include "library/db/RowWrites.h"
#include "master/libraryops/LibraryJobContext.h"

namespace quillo::master
{
namespace
{
// Filled by the job and read by its completion. A file can count as failed and still have its
// folder listed, because the folder is added before the row is updated.
struct TempoReport
{
    int failed = 0;
    int total = 0;
    juce::String firstError;
    juce::String firstFailedPath;
    juce::StringArray rewrittenFolders;
};

// Deep enough for any real chain; a loop of links ends there and fails as unavailable.
constexpr int maxLinkHops = 40;

// One file of the selection: its error, or empty.
juce::String rewriteOne (QuilloDatabase& db, std::int64_t id, int bpm, const LibraryBrowse::FileRecord& row, TempoReport& report)
{
    if (! row.found)
        return "Database file record was not found";
    const juce::File libraryFile (row.filePath);
    // The rewrite replaces the file it is given: a link's target, never the link.
    const auto target = juce::File::isAbsolutePath (row.filePath)
                            ? quillo::platform::followSymbolicLinks (libraryFile, maxLinkHops)
                            : juce::File();
    // A row path that is not absolute was turned into an empty File above, so it ends here as
    // well, together with targets that are missing.
    if (target.getFullPathName().isEmpty() || ! target.existsAsFile())
        return "MIDI file is unavailable";

    juce::String error;
    if (! MidiFileTempoWriter::writeTempo (target, (double) bpm, error))
        return error;
    // Listed as soon as the file is written, since the file has changed even if the row update
    // below fails, and the completion announces the change by this list. The folder is the one the
    // library knows, not that of a link's target.
    report.rewrittenFolders.addIfNotAlreadyThere (libraryFile.getParentDirectory().getFullPathName());
    // The file comes first, so a failed file write leaves the row alone and the library does not
    // show a tempo the file never got.
    if (! RowWrites::updateTempo (db, id, bpm))
        return "Could not update the database tempo";
    return {};
}
} // namespace

// The bounds are inclusive: 20 and 1000 pass, 19 and 1001 do not. After a rejection the callers
// return without starting a job or calling done.
bool TempoEdits::accept (const char* member, const std::vector<std::int64_t>& fileIds, int bpm, bool inFile)
{
    context.stampActivity();
    if (! LibraryJob::guard (member) || bpm < 20 || bpm > 1000 || fileIds.empty())
        return false;
    if (inFile)
        LibraryJob::dispatchEvent ("file.bpm.set", "Set file BPM",
                                   { { "count", juce::String ((int) fileIds.size()) }, { "bpm", juce::String (bpm) }, { "inFile", "1" } });
    else
        LibraryJob::dispatchEvent ("file.bpm.set", "Set file BPM",
                                   { { "count", juce::String ((int) fileIds.size()) }, { "bpm", juce::String (bpm) } });
    return true;
}

void TempoEdits::updateFileTempoBatch (const std::vector<std::int64_t>& fileIds, int bpm, BatchDone done)
{
    if (! accept ("updateFileTempoBatch", fileIds, bpm, false))
        return;
    LibraryJob::runEdit (
        context, "update tempo",
        [fileIds, bpm] (QuilloDatabase* db) {
            LibraryJob::EditOutcome outcome;
            if (db == nullptr)
                outcome.message = juce::translate ("Could not open the Quillo database.");
            else
                for (const auto id : fileIds)
                {
                    if (RowWrites::updateTempo (*db, id, bpm))
                    {
                        // Stays true if a later id fails, so one outcome can carry both a change
                        // and an error message.
                        outcome.changed = true;
                        continue;
                    }
                    // Only an id without a row stays silent; a failed write is reported.
                    if (! FileRowCheck::mayExist (*db, id))
                        continue;
                    // The write's statement is gone by now, so SQLite's own text is too.
                    outcome.message = juce::translate ("Could not write to the Quillo database.");
                    // With ids 1, 2 and 3 and a failed write on an existing 2, id 3 is not tried.
                    break;
                }
            return outcome;
        },
        std::move (done));
}

void TempoEdits::updateFileTempoInFiles (const std::vector<std::int64_t>& fileIds, int bpm, InFilesDone done)
{
    if (! accept ("updateFileTempoInFiles", fileIds, bpm, true))
        return;
    // The completion holds the context and not this object, so it does not depend on this
    // TempoEdits still existing when it runs.
    auto* owner = &context;
    LibraryJob::start<TempoReport> (
        context.shutdownFlag, "update tempo in files",
        [fileIds, bpm, file = LibraryJob::databaseFile()] (QuilloDatabase* db) {
            TempoReport report;
            report.total = (int) fileIds.size();
            // Without a database every id counts as failed, and the path reported is that of the
            // database file, not of a MIDI file.
            if (db == nullptr)
            {
                report.failed = report.total;
                report.firstError = "Could not open the Quillo database";
                report.firstFailedPath = file.getFullPathName();
                return report;
            }
            for (const auto id : fileIds)
            {
                const auto row = FileRecordReads::getMidiFileById (*db, id);
                const auto error = rewriteOne (*db, id, bpm, row, report);
                if (error.isEmpty())
                    continue;
                // The comparison sees the count before the increment, so just the first failure
                // stores its text and path. An id without a row has no path to give.
                if (report.failed++ == 0)
                {
                    report.firstError = error;
                    report.firstFailedPath = row.found ? row.filePath : juce::String();
                }
            }
            return report;
        },
        [owner, done = std::move (done)] (const TempoReport& report) {
            // The rewritten folders decide, not the failure count: a run with some failures still
            // announces, and does so before done is called.
            if (! report.rewrittenFolders.isEmpty())
                owner->announceLibraryChange();
            if (done)
                done (report.failed, report.total, report.firstError, report.firstFailedPath, report.rewrittenFolders);
        });
}
} // namespace quillo::master
