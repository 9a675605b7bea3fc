/*
 * Writes to the log what the synthesiser, the MIDI output, the grid and the stream have counted or
 * flagged, and gives a snapshot of the audition's state. Logging is driven by polling:
 * getAuditionState calls drainDiagnostics before it reads the state. One-shot values are taken and
 * cleared by an exchange, while running counters are compared with the value last logged, so
 * several changes between two polls make a single line.
 */
#include "master/audition/AuditionStateReport.h"

#include "app/log/QuilloLog.h"
#include "core/audition/AuditionEngine.h"
#include "master/audition/AuditionController.h"
#include "master/midiout/MidiOutputSink.h"
#include "master/playback/AuditionStream.h"
#include "master/playback/BlockStatus.h"
#include "master/playback/GridRows.h"
#include "master/playback/PreviewPath.h"
#include "master/synth/SystemSynthEngine.h"

namespace quillo::master
{
namespace
{
juce::String alignText (int reason)
{
    switch (reason)
    {
        case 0: return "aligned";
        case 1: return "skipped (nothing sounding)";
        case 2: return "skipped (launch armed, anchors itself)";
        case 3: return "skipped (audition tempo differs from host)";
        default: return "skipped (no clip length)";
    }
}
} // namespace

AuditionStateReport::AuditionStateReport (Owner o) : owner (std::move (o)) {}

void AuditionStateReport::drainDiagnostics()
{
    auto& synth = owner.synth;
    // The exchange reads and clears in one step, so an error raised between the two cannot be
    // lost. It also limits the log to one line a poll, however many blocks failed.
    if (synth.blockTooLarge.exchange (false))
        logSystemSynth ("ERROR: Audio block exceeded prepared MaximumFramesPerSlice");
    if (const auto error = synth.firstRenderError.exchange (0); error != 0)
        logSystemSynth ("ERROR: AudioUnitRender failed with status: " + juce::String (error));

    // Loaded once into locals, so that the values compared, remembered and logged are the same
    // even if the counters move meanwhile. A change in any of the four writes the line.
    const int deferred = synth.deferredNotes.load(), flushed = synth.flushedNotes.load(),
              overflow = synth.overflowNotes.load(), droppedByNext = synth.droppedByNextEstablish.load();
    if (deferred != lastDeferred || flushed != lastFlushed || overflow != lastOverflow || droppedByNext != lastDroppedByNext)
    {
        lastDeferred = deferred;
        lastFlushed = flushed;
        lastOverflow = overflow;
        lastDroppedByNext = droppedByNext;
        // A negative value means no note yet. Otherwise the low byte is the velocity and the byte
        // above it the note: 15460 is 60 * 256 + 100 and prints as "60/vel100".
        const int note = synth.lastNote.load();
        const juce::String noteText = note < 0 ? juce::String ("n/a")
                                               : juce::String ((note >> 8) & 0xff) + "/vel" + juce::String (note & 0xff);
        logSystemSynth ("First-note defer: establishes=" + juce::String (synth.establishes.load()) + " deferred="
                        + juce::String (deferred) + " flushed=" + juce::String (flushed) + " overflow="
                        + juce::String (overflow) + " droppedByNextEstablish=" + juce::String (droppedByNext)
                        + " lastNote=" + noteText);
    }

    auto& engine = owner.sink.getEngine();
    if (const auto dropped = engine.longMessageCount.exchange (0); dropped > 0)
        QuilloLog::write ("[MidiOutSink] Dropped long/SysEx message(s): " + juce::String (dropped));
    // The engine just flags that its selection needs saving; the saving itself is done here, on
    // the polling thread.
    if (engine.takePersistPending())
        owner.sink.persistSelection();

    const auto state = owner.engine.getState();
    const bool libraryClipPlaying = state.playing;
    // Logs on the change from not playing to playing as seen by two polls. A clip that replaces a
    // playing one between them shows no such change and writes nothing.
    if (libraryClipPlaying && ! lastLibraryClipPlaying && owner.warmupHeldBlocks.load() > 0)
        QuilloLog::write ("[Audition] GM warmup: clock held " + juce::String (owner.warmupHeldBlocks.load())
                          + " block(s) at clip start, then released (beat-0 not lost)");
    lastLibraryClipPlaying = libraryClipPlaying;

    const auto& status = owner.status;
    // The count, not the reason, shows that something happened: two transport starts with the same
    // reason are still two events. The position is printed only for reason 0, the aligned case.
    if (const int count = status.previewAlignCount.load(); count != lastAlignCount)
    {
        lastAlignCount = count;
        const int reason = status.previewAlignReason.load();
        QuilloLog::write ("[PreviewAlign] transport start -> " + alignText (reason)
                          + (reason == 0 ? " norm=" + juce::String (status.previewAlignNorm.load(), 4) : juce::String()));
    }

    auto& grid = owner.gridRows;
    // Only a change in the number of active rows writes this line; the other totals are printed as
    // they stand then.
    if (const int active = grid.activeRows.load(); active != lastActiveRows)
    {
        lastActiveRows = active;
        QuilloLog::write ("[GridGM] activeRows=" + juce::String (active) + " scheduledBlocks="
                          + juce::String (grid.gridBlocksWithEvents.load()) + " scheduledEvents="
                          + juce::String (grid.gridEvents.load()) + " warmupHeld=0 coldNoteOns="
                          + juce::String (owner.preview.gridNotesBeforeSynthReady.load()));
    }

    const int t = status.target.load(), s = status.rowsOnSynth.load(), p = status.hasHostPosition.load(),
              h = status.hostPlaying.load(), i = status.internalClock.load();
    // Packs the clock's state into one number to compare: the target plus one in the low four
    // bits, so that -1 fits as 0, then one bit for each flag. Target 2 with rows on the
    // synthesiser, a host position, a stopped host and the internal clock gives 3 + 16 + 32 + 0 +
    // 128 = 179. The flags must be 0 or 1, or they would spill into their neighbours' bits.
    const int32_t signature = (t + 1) | s << 4 | p << 5 | h << 6 | i << 7;
    if (signature != lastClockSignature)
    {
        lastClockSignature = signature;
        // The host counts as stopped only when its position is known; without one, both
        // hostPlaying and hostStopped can be 0. The fed position is left out of the signature, as
        // a moving position would write a line at nearly every poll.
        QuilloLog::write ("[GridClock] outTarget=" + juce::String (t) + " systemSynth=" + juce::String (s) + " hasPos="
                          + juce::String (p) + " hostPlaying=" + juce::String (h) + " hostStopped="
                          + juce::String (p == 1 && h == 0 ? 1 : 0) + " useInternalClock=" + juce::String (i)
                          + " heldWarmup=0 fedPpq=" + juce::String (status.gridBlockPpq.load(), 3)
                          + "  (outTarget: 0=Direct 1=ViaReceiver 2=InternalGM)");
    }

    if (const int flushes = grid.gridClockFlushes.load(); flushes != lastClockFlushes)
    {
        lastClockFlushes = flushes;
        QuilloLog::write ("[GridDomainSwitch] count=" + juce::String (flushes) + " flushedNoteOffs="
                          + juce::String (grid.gridClockFlushedNotes.load()));
    }
    if (const auto panics = grid.hostPanicCount.load(); panics != lastPanicCount)
    {
        lastPanicCount = panics;
        QuilloLog::write ("[OutputPanic] count=" + juce::String (panics));
    }
    const auto runs = grid.ghostMopRuns.load(), noteOffs = grid.ghostMopNoteOffs.load();
    // Either total may move alone, since a launch need not emit notes, so both are compared.
    if (runs != lastMopRuns || noteOffs != lastMopNoteOffs)
    {
        lastMopRuns = runs;
        lastMopNoteOffs = noteOffs;
        QuilloLog::write ("[GhostMop] launches=" + juce::String (runs) + " notesEmitted=" + juce::String (noteOffs));
    }

    const auto& note = owner.stream.firstStreamedNote;
    // The count is loaded first, with acquire order, so the reads of the note's fields below
    // cannot move ahead of it. Moving this load after them would lose that order.
    if (const int count = note.count.load (std::memory_order_acquire); count != lastStreamedNoteCount)
    {
        lastStreamedNoteCount = count;
        QuilloLog::write ("[REC-DIAG][NOTE-TX] ringSeq=" + juce::String (note.ringSequence.load()) + " slot="
                          + juce::String (note.slot.load()) + " epoch=" + juce::String (note.epoch.load()) + " status=0x"
                          + juce::String::toHexString (note.status.load()) + " ch=" + juce::String (note.channel.load())
                          + " note=" + juce::String (note.pitch.load()) + " vel=" + juce::String (note.velocity.load())
                          + " rawOffset=" + juce::String (note.sampleOffset.load()) + " sourceBlock="
                          + juce::String (note.blockNumber.load()) + " sr=" + juce::String (note.sampleRate.load(), 1)
                          + " hostPpq=" + juce::String (note.hostPpq.load(), 6) + ".." + juce::String (note.hostPpqEnd.load(), 6));
    }
}

// More than a getter: each call also writes pending log lines, clears the one-shot flags and may
// save the MIDI output's selection.
AuditionStateReport::AuditionState AuditionStateReport::getAuditionState()
{
    drainDiagnostics();

    const auto state = owner.engine.getState();
    AuditionState result;
    result.playing = state.playing;
    result.active = state.sounding;
    result.dbId = state.dbId;
    result.lengthBeats = state.lengthBeats;
    result.launchArmed = state.launchArmed;
    result.armedDbId = state.armedDbId;
    result.armedLaunchMode = state.armedLaunchMode;
    result.autoDrums = state.autoDrums;
    result.autoProgram = state.autoProgram;
    // A clip from the library is known by its id. A negative id on a sounding clip means a file
    // played by path, so the path the controller kept is reported.
    if (state.sounding && state.dbId < 0)
    {
        result.filePath = owner.audition.fileAuditionPath;
        result.fileDbId = owner.audition.fileAuditionDbId;
    }
    // A clip without length gives 0 rather than a division by zero, and the result is held within
    // 0 to 1: 3 of 4 beats is 0.75, 5 of 4 is 1.0.
    result.progress = state.lengthBeats > 0.0
                          ? (float) juce::jlimit (0.0, 1.0, state.positionBeats / state.lengthBeats)
                          : 0.0f;
    // Without the callback this is 0, the same as when no Receiver is missing.
    result.receiverMissing = owner.receiverMissing && owner.receiverMissing() ? 1 : 0;
    return result;
}
} // namespace quillo::master
