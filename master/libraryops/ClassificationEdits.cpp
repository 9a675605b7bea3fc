/*
 * Applies key, type and genre edits to library files. Each edit stamps the user's activity,
 * refuses bad input on the calling thread, dispatches an event and then passes a job to a library
 * worker with copies of its arguments. The job reports through an outcome that holds two separate
 * facts, whether rows changed and an error text, since a batch can fail after some rows are
 * written. An edit refused at the start never calls its completion.
 */
#include "master/libraryops/ClassificationEdits.h"

#include "core/analysis/KeyEvidence.h"
#include "core/midi/MidiFileLoader.h"
#include "library/browse/FileRecordReads.h"
#include "library/db/ClassificationWrites.h"
#include "library/db/QuilloDatabase.h"
#include "library/db/RowWrites.h"

namespace quillo::master
{
namespace
{
// NEEDS_TRANS only marks the literal for translation; the lookup itself takes a juce::translate
// call at run time.
const char* const openFailedMessage = NEEDS_TRANS ("Could not open the Quillo database.");

// A write that failed part way: the rows already changed still count.
LibraryJob::EditOutcome failedAfter (const ClassificationWrites::Outcome& failure, const LibraryJob::EditOutcome& sofar)
{
    // Carries over the changed mark and replaces the message, which is never left empty here: a
    // failure without a text of its own gets the general one.
    LibraryJob::EditOutcome outcome;
    outcome.changed = sofar.changed;
    outcome.message = failure.error.isNotEmpty() ? failure.error : juce::translate ("Could not write to the Quillo database.");
    return outcome;
}

// A manual genre edit: SQLite's text when its write failed.
LibraryJob::EditOutcome genreOutcome (const QuilloDatabase& db, bool changed)
{
    LibraryJob::EditOutcome outcome;
    outcome.changed = changed;
    // With nothing changed, an empty error text means there was nothing to do, which is not
    // reported as a failure.
    if (! changed)
        outcome.message = db.lastWriteError();
    return outcome;
}

// An empty key means that nothing was detected; the batch then leaves the file's stored key alone.
struct DetectedKey
{
    juce::String key;
    bool unsure = false;
};

// Empty when the file is gone, unreadable, without tracks, or says nothing of its key.
DetectedKey detectKey (const QuilloDatabase& db, std::int64_t fileId)
{
    const auto path = FileRecordReads::getMidiFileById (db, fileId).filePath;
    // juce::File expects an absolute path, so an empty or relative one is turned away before the
    // file object is made.
    if (path.isEmpty() || ! juce::File::isAbsolutePath (path))
        return {};
    const juce::File file (path);
    if (! file.existsAsFile())
        return {};
    juce::MidiFile midi;
    if (! MidiFileLoader::load (file, midi, true).ok || midi.getNumTracks() == 0)
        return {};
    // The notes and the file name are weighed together, so the name can bear on the result; the
    // doubt is returned with the key and stored beside it.
    const auto decision = KeyEvidence::decide (KeyEvidence::fromAnalysis (MidiMetadata::analyzeKey (midi)), file.getFileName());
    return { decision.key, decision.unsure };
}
} // namespace

void ClassificationEdits::updateFileKeyBatch (const std::vector<std::int64_t>& fileIds, const juce::String& keyText,
                                              LibraryJob::EditDone done)
{
    context.stampActivity();
    if (! LibraryJob::guard ("updateFileKeyBatch") || fileIds.empty())
        return;
    // The trimmed text decides the mode for the whole batch: "  Am " is stored as "Am" for each
    // file, while "   " becomes empty and has each key detected.
    const auto key = keyText.trim();
    LibraryJob::dispatchEvent ("file.key.set", "Set file key",
                               { { "count", juce::String ((int) fileIds.size()) }, { "key", key.isEmpty() ? juce::String ("(detected)") : key } });
    // The job runs after this call may have returned, so the ids and the key are captured by
    // value.
    LibraryJob::runEdit (
        context, "update key",
        [fileIds, key] (QuilloDatabase* db) {
            LibraryJob::EditOutcome outcome;
            if (db == nullptr)
            {
                outcome.message = juce::translate (openFailedMessage);
                return outcome;
            }
            const bool manual = key.isNotEmpty();
            // Goes on past ids that cannot be used but stops at a failed write. For {4, 0, 7, 9}
            // where 4 is written and 7 fails, 0 is skipped, 9 is never tried, and the outcome has
            // both changed and a message.
            for (const auto id : fileIds)
            {
                if (id <= 0)
                    continue;
                // A typed key is never unsure. Detection reads and analyses the MIDI file here on
                // the worker, one file at a time.
                const auto detected = manual ? DetectedKey { key, false } : detectKey (*db, id);
                if (detected.key.isEmpty())
                    continue;
                const auto write = ClassificationWrites::setFileKey (*db, id, detected.key, manual, detected.unsure);
                // A failed write is reported; only an id without a row stays silent.
                if (write.failed)
                    return failedAfter (write, outcome);
                if (! write.changed)
                    continue;
                outcome.changed = true;
            }
            return outcome;
        },
        std::move (done));
}

// The result says only that the job was started; whether the types were written is known when the
// completion runs.
bool ClassificationEdits::updateFileTypes (const std::vector<TypeEdit>& edits, LibraryJob::EditDone done)
{
    context.stampActivity();
    if (! LibraryJob::guard ("updateFileTypes") || edits.empty())
        return false;
    LibraryJob::dispatchEvent ("file.type.set", "Set file type", { { "count", juce::String ((int) edits.size()) } });
    // The completion captures the context's address and not `this`, so it relies on the context's
    // lifetime and not on this object's.
    auto* owner = &context;
    LibraryJob::start<ClassificationWrites::TypesOutcome> (
        context.shutdownFlag, "update type",
        [edits] (QuilloDatabase* db) {
            if (db == nullptr)
                return ClassificationWrites::TypesOutcome { { true, false, juce::translate (openFailedMessage) }, {} };
            return ClassificationWrites::setFileTypes (*db, edits);
        },
        [owner, done = std::move (done)] (const ClassificationWrites::TypesOutcome& outcome) {
            // Listeners get the stored types before the general library change is announced. A
            // database that did not open gives an empty list, so neither happens and only the
            // error goes on to the caller.
            if (outcome.write.changed && ! outcome.stored.empty())
            {
                if (owner->callbacks.onFileTypesChanged)
                    owner->callbacks.onFileTypesChanged (outcome.stored);
                owner->announceLibraryChange();
            }
            // Success means no error text; an edit that changed nothing without failing is
            // reported as true.
            if (done)
                done (outcome.write.error.isEmpty(), outcome.write.error);
        });
    return true;
}

void ClassificationEdits::setFilesGenre (const std::vector<std::int64_t>& fileIds, const juce::String& genre, LibraryJob::EditDone done)
{
    context.stampActivity();
    if (! LibraryJob::guard ("setFilesGenre") || fileIds.empty() || genre.trim().isEmpty())
        return;
    LibraryJob::dispatchEvent ("file.genre.set", "Set file genre", { { "count", juce::String ((int) fileIds.size()) }, { "genre", genre } });
    LibraryJob::runEdit (
        context, "set files genre",
        [fileIds, genre] (QuilloDatabase* db) {
            if (db == nullptr)
                return LibraryJob::EditOutcome { false, openFailedMessage };
            // The length of the list picks the operation, not the number of usable ids: {7}
            // toggles the genre on file 7, while {7, 0} takes the adding path.
            if (fileIds.size() > 1)
                return genreOutcome (*db, RowWrites::setFileGenreBatchAdd (*db, fileIds, genre) > 0);
            // An id below 1 is none: nothing is written and nothing fails.
            if (fileIds.front() <= 0)
                return LibraryJob::EditOutcome {};
            return genreOutcome (*db, RowWrites::setFileGenreManual (*db, fileIds.front(), genre));
        },
        std::move (done));
}

void ClassificationEdits::clearFilesGenre (const std::vector<std::int64_t>& fileIds, LibraryJob::EditDone done)
{
    context.stampActivity();
    if (! LibraryJob::guard ("clearFilesGenre") || fileIds.empty())
        return;
    LibraryJob::dispatchEvent ("file.genre.set", "Cleared file genre", { { "count", juce::String ((int) fileIds.size()) }, { "genre", "" } });
    LibraryJob::runEdit (
        context, "clear files genre",
        [fileIds] (QuilloDatabase* db) {
            LibraryJob::EditOutcome outcome;
            if (db == nullptr)
                return LibraryJob::EditOutcome { false, openFailedMessage };
            // A false result has two meanings, told apart by the error text. For {3, 8, 12} where
            // 3 is cleared, 8 gives false without an error and 12 fails, the loop passes over 8,
            // stops at 12 and returns changed together with the message.
            for (const auto id : fileIds)
            {
                if (id <= 0)
                    continue;
                if (RowWrites::clearFileGenreManual (*db, id))
                {
                    outcome.changed = true;
                    continue;
                }
                // The rows cleared so far stay cleared, each committed by itself.
                outcome.message = db->lastWriteError();
                if (outcome.message.isNotEmpty())
                    break;
            }
            return outcome;
        },
        std::move (done));
}
} // namespace quillo::master
