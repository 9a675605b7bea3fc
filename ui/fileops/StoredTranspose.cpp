/*
 * Describes the pitch actions, words the bulk question and holds back single-file steps until a
 * short pause. A step goes through prepareFile into the pending fields and restarts the timer;
 * timerCallback then hands over to commitNow, which calls the writers. One file at a time can be
 * pending, with an octave and a semitone value side by side.
 */
#include "ui/fileops/StoredTranspose.h"

#include <algorithm>

namespace quillo::ui
{
juce::String transposeActionName (TransposeAction action)
{
    switch (action)
    {
        // NEEDS_TRANS merely marks the literal for translation; describeBulkTranspose passes the
        // returned name to TRANS.
        case TransposeAction::OctaveUp: return NEEDS_TRANS ("Octave Up");
        case TransposeAction::OctaveDown: return NEEDS_TRANS ("Octave Down");
        case TransposeAction::SemitoneUp: return NEEDS_TRANS ("Semitone Up");
        case TransposeAction::SemitoneDown: return NEEDS_TRANS ("Semitone Down");
        case TransposeAction::ResetOctave: return NEEDS_TRANS ("Reset Octave to 0");
        case TransposeAction::ResetSemitone: return NEEDS_TRANS ("Reset Semitone to 0");
    }
    return {};
}

int transposeOctaveDelta (TransposeAction action)
{
    return action == TransposeAction::OctaveUp ? 1 : action == TransposeAction::OctaveDown ? -1 : 0;
}

int transposeSemitoneDelta (TransposeAction action)
{
    return action == TransposeAction::SemitoneUp ? 1 : action == TransposeAction::SemitoneDown ? -1 : 0;
}

std::vector<std::int64_t> validFileIds (std::vector<std::int64_t> ids)
{
    // remove_if keeps the remaining ids in order, and duplicates stay in the list.
    ids.erase (std::remove_if (ids.begin(), ids.end(), [] (std::int64_t id) { return id < 1; }), ids.end());
    return ids;
}

BulkTransposeQuestion describeBulkTranspose (int count, TransposeAction action, const juce::String& folderName, int atLimit)
{
    const juce::String n (count);
    const auto name = TRANS (transposeActionName (action));
    BulkTransposeQuestion question;
    question.message = folderName.isNotEmpty()
                           ? TRANS ("The folder \"%NAME%\" and its subfolders contain %COUNT% files.")
                                 .replace ("%NAME%", folderName)
                                 .replace ("%COUNT%", n)
                           : TRANS ("Quillo changes the stored pitch of %COUNT% files.").replace ("%COUNT%", n);
    question.message << " " << TRANS ("Playback and drag use the new value.");
    if (atLimit > 0)
        question.message << "\n\n" << TRANS ("Files already at the limit stay as they are: %COUNT%").replace ("%COUNT%", juce::String (atLimit));
    question.message << "\n\n" << TRANS ("The MIDI files themselves stay unchanged.");
    if (action == TransposeAction::ResetOctave)
        question.title = TRANS ("Reset the octave of %COUNT% files to 0?");
    else if (action == TransposeAction::ResetSemitone)
        question.title = TRANS ("Reset the semitone of %COUNT% files to 0?");
    else
        question.title = TRANS ("%ACTION% for %COUNT% files?").replace ("%ACTION%", name);
    // All three titles carry %COUNT%, so it is filled in once here.
    question.title = question.title.replace ("%COUNT%", n);
    question.okText = name;
    return question;
}

TransposeCoalescer::TransposeCoalescer (Write octaveWriter, Write semitoneWriter, std::shared_ptr<std::atomic<bool>> closing)
    : writeOctave (std::move (octaveWriter)), writeSemitone (std::move (semitoneWriter)), closingFlag (std::move (closing))
{
}

TransposeCoalescer::~TransposeCoalescer()
{
    // Values still pending are dropped, not written; to keep them, commitNow has to run before
    // destruction.
    stopTimer();
}

std::optional<int> TransposeCoalescer::step (std::int64_t fileId, bool octave, int delta, int shownValue)
{
    const int limit = octave ? octaveOffsetLimit : semitoneOffsetLimit;
    int current = juce::jlimit (-limit, limit, shownValue);
    // A pending value of the same file and kind outranks the shown one, so quick steps add up even
    // when the caller still passes the old value: shown 0, pending 1 and a step of +1 give 2 where
    // the limit allows.
    if (pendingFileId == fileId && (octave ? hasOctave : hasSemitone))
        current = octave ? pendingOctave : pendingSemitone;
    const int value = juce::jlimit (-limit, limit, current + delta);
    // Leaving here, before prepareFile and startTimer, means a step at the limit neither flushes
    // another file nor prolongs a running delay.
    if (value == current)
        return std::nullopt;
    // Must come before the fields are set: it may commit the previous file, which would otherwise
    // be written with this file's new value.
    prepareFile (fileId);
    (octave ? hasOctave : hasSemitone) = true;
    (octave ? pendingOctave : pendingSemitone) = value;
    // Restarts a running countdown, so the delay counts from the latest step.
    startTimer (delayMs);
    return value;
}

void TransposeCoalescer::prepareFile (std::int64_t fileId)
{
    if (pendingFileId > 0 && pendingFileId != fileId && (hasOctave || hasSemitone))
        commitNow();
    pendingFileId = fileId;
}

void TransposeCoalescer::discardIfPending (const std::vector<std::int64_t>& fileIds)
{
    if (pendingFileId > 0 && std::find (fileIds.begin(), fileIds.end(), pendingFileId) != fileIds.end())
    {
        stopTimer();
        clearPending();
    }
}

void TransposeCoalescer::timerCallback()
{
    // Once closing has begun, the timer discards instead of writing. A null flag counts as not
    // closing.
    if (closingFlag != nullptr && closingFlag->load())
    {
        stopTimer();
        clearPending();
        return;
    }
    commitNow();
}

void TransposeCoalescer::commitNow()
{
    stopTimer();
    // The values are copied and cleared before the writers run, so a writer that calls back into
    // this object finds nothing pending and cannot write them twice.
    const auto id = pendingFileId;
    const bool octave = hasOctave, semitone = hasSemitone;
    const int octaveValue = pendingOctave, semitoneValue = pendingSemitone;
    clearPending();
    if (id > 0)
        write (id, octave, octaveValue, semitone, semitoneValue);
}

void TransposeCoalescer::clearPending()
{
    pendingFileId = 0;
    hasOctave = hasSemitone = false;
    pendingOctave = pendingSemitone = 0;
}

void TransposeCoalescer::write (std::int64_t fileId, bool octave, int octaveValue, bool semitone, int semitoneValue)
{
    // Both kinds can be due in one commit; the octave goes first, and an empty writer is skipped.
    if (octave && writeOctave)
        writeOctave (fileId, octaveValue);
    if (semitone && writeSemitone)
        writeSemitone (fileId, semitoneValue);
}
} // namespace quillo::ui
