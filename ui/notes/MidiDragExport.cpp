/*
 * Turns a source pattern, a list of note events or a loop region of a file into a .mid file on
 * disk that a drag can carry. A render reads the source, runs the notes through the transform
 * chain, puts them back into the source's tracks where its timing allows, and may then be followed
 * by a second file moved to channel 10. Folder, name and bytes are settled in that order, and
 * writing goes through one helper that needs a target which does not exist yet. Failure travels
 * upward as an empty File, except in the drum step, which falls back to the file it was given.
 */
#include "ui/notes/MidiDragExport.h"

#include "app/log/QuilloLog.h"
#include "app/paths/PathProvider.h"
#include "app/platform/DirectoryReader.h"
#include "app/platform/FileSystem.h"
#include "app/platform/McpWorkRoot.h"
#include "core/midi/MidiChannelUtils.h"
#include "core/midi/MidiFileLoader.h"
#include "core/midi/MidiTempoMap.h"
#include "core/midi/RebuildWithTransformedNotes.h"
#include "core/stack/MidiStackBuilder.h"
#include "ui/notes/LoopRegionCut.h"

#include <cmath>

namespace
{
constexpr int outputBufferBytes = 16384;
// 3,600,000 ms. The age limit for render folders that are empty without this purge having emptied
// them; files are measured by olderThanAnHour.
constexpr juce::int64 purgeAgeMs = 60LL * 60 * 1000;

bool olderThanAnHour (const juce::File& file, juce::int64 nowMs)
{
    // A time that cannot be read comes back as 0: such a file counts as old.
    const auto modified = file.getLastModificationTime().toMilliseconds();
    // Strictly more than one hour: a file aged exactly 3,600,000 ms gives 1.0 and stays. A
    // modification time ahead of nowMs gives a negative age, so that file stays too.
    return (double) (nowMs - modified) / 1000.0 / 3600.0 > 1.0;
}

juce::Array<juce::File> midiFilesIn (const juce::File& folder)
{
    return quillo::platform::listFiles (folder, "*.mid", false, true);
}

// Counts a file only when its deletion succeeded. One that cannot be deleted is passed over and
// the rest are still tried, so the next purge meets it again.
int purgeFolderFiles (const juce::File& folder, juce::int64 nowMs)
{
    int removed = 0;
    for (const auto& file : midiFilesIn (folder))
        if (olderThanAnHour (file, nowMs) && file.deleteFile())
            ++removed;
    return removed;
}

bool folderIsEmpty (const juce::File& folder)
{
    bool opened = false;
    // An unreadable folder also yields an empty list, so opened tells the two apart and such a
    // folder counts as not empty. The read must stay left of the && because it is what sets
    // opened.
    return quillo::platform::readFolder (folder.getFullPathName().toStdString(), &opened).empty() && opened;
}

// A fresh folder of its own for every render into the drag cache, so that no
// render replaces a file another render handed out or still writes.
juce::File freshRenderFolder (const juce::File& cache)
{
    const auto folder = cache.getChildFile (juce::Uuid().toString());
    return folder.createDirectory() ? folder : juce::File();
}

// The output folder of a render: the caller's, else a fresh one in the purged drag cache.
juce::File renderFolderFor (const juce::File& outputFolder)
{
    // A folder named by the caller is used directly and created when missing. It is not purged and
    // gets no subfolder, so file names inside it have to differ by themselves.
    if (outputFolder.getFullPathName().isNotEmpty())
        return (outputFolder.isDirectory() || outputFolder.createDirectory()) ? outputFolder : juce::File();

    const auto cache = MidiDragExport::dragCacheFolder();
    if (! cache.isDirectory() && ! cache.createDirectory())
        return {};
    // The clock is read once and passed down, so that all files of one purge are judged against
    // the same moment.
    MidiDragExport::purgeDragCache (cache, juce::Time::currentTimeMillis());
    return freshRenderFolder (cache);
}

bool writeMidiFile (const juce::MidiFile& midi, const juce::File& target, int type)
{
    juce::FileOutputStream stream (target, outputBufferBytes);
    if (! stream.openedOk())
        return false;
    if (! midi.writeTo (stream, type))
        return false;
    // Pushes the buffered bytes out before the status is read. Left to the destructor, a failure
    // in the last block, on a full disk for instance, would come after the function had already
    // reported success.
    stream.flush();
    return stream.getStatus().wasOk();
}

juce::MidiMessage timeSignatureEvent (int numerator, int denominator)
{
    // The exponent of the smallest power of two not below the denominator: 6 is written as 8.
    int exponent = 0;
    // Counts up until 2^exponent reaches the denominator: 8 passes 1, 2 and 4 and stops at
    // exponent 3. A denominator of 1 or less gives 0, and the bound of 30 keeps the shift inside a
    // positive int.
    while (exponent < 30 && (1 << exponent) < denominator)
        ++exponent;
    // A raw time signature meta event, with 0xff 0x58 as its type and four data bytes. The
    // numerator is limited to what one byte holds and the denominator is stored as its exponent,
    // so 7/8 is written as 7 and 3.
    const juce::uint8 bytes[] = { 0xff, 0x58, 0x04, (juce::uint8) juce::jlimit (0, 255, numerator),
                                  (juce::uint8) juce::jmin (255, exponent), 1, 96 };
    return juce::MidiMessage (bytes, (int) sizeof (bytes), 0.0);
}

// In Standard MIDI Files meta type 3 is the track name and type 4 the instrument name; callers
// pass one of these two.
bool isNameEvent (const juce::MidiMessage& m, int type)
{
    return m.isMetaEvent() && m.getMetaEventType() == type;
}

// Builds the one-track form used when the source's own tracks cannot be kept. Tempo, time
// signature and both names come from the spec at time 0, and the names found in the notes'
// sequence are left out so that the display name is the only one.
juce::MidiMessageSequence mergedExport (const juce::MidiMessageSequence& transformed, const MidiDragExport::DragRenderSpec& spec)
{
    juce::MidiMessageSequence merged;
    // Microseconds per quarter note, cut to a whole number: 120 BPM gives 500000 and 140 BPM gives
    // 428571. A tempo of zero or below falls back to 120 BPM, which also avoids the division by
    // zero.
    const int microseconds = spec.tempoBpm > 0.0 ? (int) (60000000.0 / spec.tempoBpm) : 500000;
    merged.addEvent (juce::MidiMessage::tempoMetaEvent (microseconds));
    merged.addEvent (timeSignatureEvent (spec.timeSigNumerator, spec.timeSigDenominator));
    merged.addEvent (juce::MidiMessage::textMetaEvent (3, spec.displayName));
    merged.addEvent (juce::MidiMessage::textMetaEvent (4, spec.displayName));
    for (const auto* holder : transformed)
        if (! isNameEvent (holder->message, 3) && ! isNameEvent (holder->message, 4))
            merged.addEvent (holder->message);
    // addEvent copies bare messages without their links from note-on to note-off, so the pairs are
    // built anew for this sequence.
    merged.updateMatchedPairs();
    merged.sort();
    return merged;
}

// The source's tracks, meta events and resolution with the transformed notes;
// the first track named after the display name.
juce::MidiFile rebuiltExport (const juce::MidiFile& loaded, const juce::MidiMessageSequence& transformed, int ticksPerQuarter,
                              const MidiDragExport::DragRenderSpec& spec)
{
    auto output = rebuildWithTransformedNotes (loaded, transformed, ticksPerQuarter);
    // The loops below dereference track 0, so an output without tracks gets an empty one first.
    if (output.getNumTracks() == 0)
        output.addTrack (juce::MidiMessageSequence());

    // A time signature in any track counts, not just in the first. The spec's signature is only a
    // substitute for a missing one and does not override the file's.
    bool hasTimeSignature = false;
    for (int i = 0; i < output.getNumTracks() && ! hasTimeSignature; ++i)
        for (const auto* holder : *output.getTrack (i))
            if (holder->message.isTimeSignatureMetaEvent())
                hasTimeSignature = true;

    // MidiFile gives out its tracks as const, so the first track is copied event by event into a
    // new sequence and the other tracks are carried over unchanged further down.
    juce::MidiMessageSequence first;
    bool named = false;
    for (const auto* holder : *output.getTrack (0))
    {
        const auto& m = holder->message;
        if (isNameEvent (m, 4))
            continue;
        // Only the first track name is replaced, and the new one keeps its time stamp. Later type
        // 3 events in this track pass through as they are, while type 4 events were dropped above.
        if (isNameEvent (m, 3) && ! named)
        {
            named = true;
            auto name = juce::MidiMessage::textMetaEvent (3, spec.displayName);
            name.setTimeStamp (m.getTimeStamp());
            first.addEvent (name);
            continue;
        }
        first.addEvent (m);
    }
    if (! named)
        first.addEvent (juce::MidiMessage::textMetaEvent (3, spec.displayName));
    if (! hasTimeSignature)
        first.addEvent (timeSignatureEvent (spec.timeSigNumerator, spec.timeSigDenominator));
    first.sort();

    juce::MidiFile result;
    result.setTicksPerQuarterNote (output.getTimeFormat());
    result.addTrack (first);
    for (int i = 1; i < output.getNumTracks(); ++i)
        result.addTrack (*output.getTrack (i));

    // The tempo map is touched only when its first tempo, rounded to whole BPM, differs from the
    // target or is missing. With a target of 120, a file at 120.4 keeps its map untouched, while
    // one at 120.6 rounds to 121 and is scaled.
    const double target = spec.tempoBpm > 0.0 ? spec.tempoBpm : 120.0;
    const auto firstTempo = MidiTempoMap::firstTempoBpm (result);
    if (! firstTempo || std::llround (*firstTempo) != std::llround (target))
        MidiTempoMap::scaleTempoMap (result, target);
    return result;
}

// juce::Random changes its state with each draw and has no lock, so threads must not share one.
juce::Random& namingRandom()
{
    thread_local juce::Random random; // seeded from the system in each thread
    return random;
}

// Called twice for each candidate: first with assumed values, then with what the file's events
// show.
void applyDrumChannelEvidence (AutoInstrument::Inputs& inputs, bool hasNotes, bool singleChannel, bool usesChannel10)
{
    inputs.hasNotes = hasNotes;
    inputs.singleChannel = singleChannel;
    inputs.usesChannel10 = usesChannel10;
}

// The gate decides whether the ladder is asked at all. With the internal synth it is open only
// while no GM drums and no GM instrument (0 or above) have been chosen; otherwise drumsOnChannel10
// alone decides.
bool answersDrums (const AutoInstrument::Inputs& inputs)
{
    const bool gateOpen = inputs.internalSynth ? (! inputs.gmDrumsChosen && inputs.gmInstrument < 0)
                                               : inputs.drumsOnChannel10;
    return gateOpen && AutoInstrument::resolveLadder (inputs).drums;
}

// A drum part on one channel other than 10 also goes out as a copy on channel 10.
juce::File withDrumChannelCopy (const juce::File& result, const MidiDragExport::DragRenderSpec& spec,
                                const juce::File& outputFolder)
{
    if (! spec.autoInstrument || ! result.existsAsFile())
        return result;

    auto inputs = *spec.autoInstrument;
    // First pass without reading the file: it assumes notes on a single channel other than 10.
    // When even that does not answer drums, the load is saved.
    applyDrumChannelEvidence (inputs, true, true, false);
    if (! answersDrums (inputs))
        return result;

    juce::MidiFile loaded;
    const auto load = MidiFileLoader::load (result, loaded, false);
    // A negative time format is SMPTE timing and 0 is no usable resolution. Either way the drag
    // goes on with the file it already has.
    if (! load.ok || loaded.getTimeFormat() <= 0)
    {
        QuilloLog::write ("[DragExport] drum channel skipped, file not readable or SMPTE: " + result.getFileName());
        return result;
    }

    // One bit for each channel that carries note events. Status bytes 0x80 to 0x9f are note-offs
    // and note-ons with the channel in the low four bits, so 0x99 sets bit 9, which is channel 10.
    uint16_t channels = 0;
    for (int i = 0; i < loaded.getNumTracks(); ++i)
        for (const auto* holder : *loaded.getTrack (i))
        {
            const auto* raw = holder->message.getRawData();
            if (holder->message.getRawDataSize() > 0 && raw[0] >= 0x80 && raw[0] <= 0x9f)
                channels = (uint16_t) (channels | (1u << (raw[0] & 0x0f)));
        }
    // channels & (channels - 1) clears the lowest set bit, so a zero result means that just one
    // channel is used: 0x0200 leaves 0, while 0x0201 leaves 0x0200. The test against 0 comes first
    // because an empty mask would pass as well.
    const bool single = channels != 0 && (channels & (channels - 1)) == 0;
    applyDrumChannelEvidence (inputs, channels != 0, single, (channels & (1u << 9)) != 0);
    // Second pass, now with the evidence from the file. A part that already sits on channel 10 or
    // spreads over several channels can change the answer here.
    if (! answersDrums (inputs))
        return result;

    const auto copy = MidiChannelUtils::remapFileChannel (loaded, 10);
    // With an empty output folder this makes another fresh cache folder, so the copy does not land
    // beside the render it was made from.
    const auto folder = renderFolderFor (outputFolder);
    if (folder == juce::File())
        return result;
    // The path hash separates files of the same name from different folders, and the random part
    // separates repeated drags of one file. This matters in a folder given by the caller, since an
    // existing target is not deleted here before writing.
    const auto target = quillo::platform::fileBelow (folder, juce::File::createLegalFileName (result.getFileNameWithoutExtension()) + "_"
                                                             + juce::String (result.getFullPathName().hashCode()) + "_"
                                                             + juce::String::toHexString (namingRandom().nextInt()) + "_ch10.mid");
    // Keeps the loaded file's type when it is known; otherwise two or more tracks mean type 1 and
    // a single one type 0.
    const int type = load.fileType >= 0 ? load.fileType : (copy.getNumTracks() >= 2 ? 1 : 0);
    if (! writeMidiFile (copy, target, type))
    {
        QuilloLog::write ("[DragExport] drum channel: could not write " + target.getFileName());
        return result;
    }
    QuilloLog::write ("[DragExport] drum file moved to channel 10: " + result.getFileName());
    return target;
}

juce::File renderThroughChain (const MidiDragExport::DragRenderSpec& spec, const juce::File& outputFolder)
{
    const juce::File source (spec.sourcePath);
    juce::MidiFile loaded;
    // The parsed file serves twice: the cell reader takes its notes from it, and rebuiltExport
    // takes its tracks and meta events. When loading fails, the reader gets only the cell with the
    // path, and the export becomes the merged one.
    const bool loadedOk = spec.sourcePath.isNotEmpty() && MidiFileLoader::load (source, loaded, true).ok;

    MidiStack::Cell cell;
    cell.state = MidiStack::Cell::Filled;
    cell.filePath = spec.sourcePath;
    short ticksPerQuarter = 480;
    auto sequence = loadedOk ? MidiStackBuilder::readCellPreservingProgramsForAudition (cell, ticksPerQuarter, loaded)
                             : MidiStackBuilder::readCellPreservingProgramsForAudition (cell, ticksPerQuarter);
    // Leaves before any folder is created, so a source without events leaves nothing behind on
    // disk.
    if (ticksPerQuarter < 1 || sequence.getNumEvents() == 0)
        return {};

    applyChain (sequence, spec.chain, ticksPerQuarter);
    // The chain may have moved notes in time. Pairing looks forward from each note-on for its
    // note-off, so the events must be in order before the pairs are rebuilt.
    sequence.sort();
    sequence.updateMatchedPairs();
    const auto merged = mergedExport (sequence, spec);

    const auto folder = renderFolderFor (outputFolder);
    if (folder == juce::File())
        return {};
    // The hash of the source path keeps two patterns with the same display name apart in a shared
    // folder. Rendering the same source under the same name leads to the same target, so an
    // earlier render is deleted first, and the render gives up if that fails.
    const auto target = quillo::platform::fileBelow (folder, juce::File::createLegalFileName (spec.displayName) + "_"
                                                             + juce::String (spec.sourcePath.hashCode()) + ".mid");
    if (target.exists() && ! target.deleteFile())
        return {};

    juce::MidiFile output;
    int type = 0;
    // Ticks per quarter exist only for a positive time format. SMPTE sources therefore take the
    // merged branch, where type stays 0 because there is a single track.
    if (loadedOk && loaded.getTimeFormat() > 0)
    {
        output = rebuiltExport (loaded, sequence, ticksPerQuarter, spec);
        type = output.getNumTracks() >= 2 ? 1 : 0;
    }
    else
    {
        QuilloLog::write ((loadedOk ? "[DragExport] original MIDI uses SMPTE timing; using merged export: "
                                    : "[DragExport] original MIDI load failed; using merged export: ")
                          + spec.sourcePath);
        output.setTicksPerQuarterNote (ticksPerQuarter);
        output.addTrack (merged);
    }

    if (! writeMidiFile (output, target, type))
        return {};

    const auto& keyShift = spec.chain.keyShift;
    QuilloLog::write ("[DragExport] rendered transform: " + target.getFileName() + " transpose="
                      + juce::String (spec.chain.semitones) + " keyShift=" + juce::String (keyShift.enabled ? 1 : 0)
                      + " src=" + juce::String (keyShift.sourceRoot) + " tgt=" + juce::String (keyShift.targetRoot));
    return target;
}

// The fresh folder for each file lets the target carry the plain name without a hash or a counter.
juce::File writeDragTempFile (const juce::MidiFile& midi, const juce::String& name)
{
    const auto shared = MidiDragExport::privateTemporaryDragFolder();
    const auto folder = shared.getChildFile (juce::Uuid().toString());
    // shared is tested first, so no folder is created below an empty path. Building the child path
    // above does not touch the disk.
    if (shared == juce::File() || ! folder.createDirectory())
        return {};
    const auto target = quillo::platform::fileBelow (folder, name + ".mid");
    return writeMidiFile (midi, target, 0) ? target : juce::File();
}
} // namespace

MidiDragExport::DragRenderSpec::DragRenderSpec() = default;
MidiDragExport::DragRenderSpec::DragRenderSpec (const DragRenderSpec&) = default;
MidiDragExport::DragRenderSpec& MidiDragExport::DragRenderSpec::operator= (const DragRenderSpec&) = default;
MidiDragExport::DragRenderSpec::DragRenderSpec (DragRenderSpec&&) = default;
MidiDragExport::DragRenderSpec& MidiDragExport::DragRenderSpec::operator= (DragRenderSpec&&) = default;
MidiDragExport::DragRenderSpec::~DragRenderSpec() = default;

// Only composes the path; nothing is created or checked. Code that writes there goes through
// privateTemporaryDragFolder.
juce::File MidiDragExport::temporaryDragFolder()
{
    return juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("quillo_drag");
}

juce::File MidiDragExport::privateTemporaryDragFolder()
{
    const auto folder = temporaryDragFolder();
    return quillo::platform::preparePrivateFolder (folder) ? folder : juce::File();
}

juce::File MidiDragExport::dragCacheFolder()
{
    return PathProvider::getDragCacheFolder();
}

int MidiDragExport::purgeDragCacheFiles (const juce::File& cache, juce::int64 nowMs)
{
    return cache.isDirectory() ? purgeFolderFiles (cache, nowMs) : 0;
}

int MidiDragExport::purgeDragCache (const juce::File& cache, juce::int64 nowMs)
{
    if (! cache.isDirectory())
        return 0;

    int removed = purgeFolderFiles (cache, nowMs);
    for (const auto& entry : quillo::platform::readFolder (cache.getFullPathName().toStdString()))
    {
        // Links are passed over, so the purge does not follow one out of the cache. A name that is
        // not valid UTF-8 could not be turned into a juce::String that still names the same
        // folder.
        if (entry.isLink || ! entry.isDirectory
            || ! juce::CharPointer_UTF8::isValidString (entry.name.c_str(), (int) entry.name.size()))
            continue;
        const auto folder = quillo::platform::fileBelow (cache, juce::String::fromUTF8 (entry.name.c_str(), (int) entry.name.size()));
        // The files go before the emptiness test. Deleting a file usually renews the folder's
        // modification time, so here > 0 lets a folder just emptied go at once instead of waiting
        // another hour. deleteFile removes a directory only when it is empty, so a file arriving
        // in between keeps its folder.
        const int here = purgeFolderFiles (folder, nowMs);
        removed += here;
        // A folder another render just made is still empty and new: it stays.
        if (folderIsEmpty (folder) && (here > 0 || folder.getLastModificationTime().toMilliseconds() < nowMs - purgeAgeMs))
            folder.deleteFile();
    }
    return removed;
}

juce::File MidiDragExport::renderDragFile (DragRenderSpec spec, const juce::File& outputFolder)
{
    // Without a render the source path itself is the result, and an empty path ends as an empty
    // File. Both kinds of result go through the drum step, so a file that needs no render can
    // still be replaced by a channel 10 copy.
    const auto result = spec.needsRender ? renderThroughChain (spec, outputFolder) : juce::File (spec.sourcePath);
    if (result == juce::File())
        return {};
    return withDrumChannelCopy (result, spec, outputFolder);
}

juce::File MidiDragExport::writeEventsAsMidiFile (const std::vector<MidiAlgorithms::NoteEvent>& events, int ticksPerQuarter,
                                                  double tempoBpm, const juce::String& name)
{
    if (ticksPerQuarter <= 0 || events.empty())
        return {};
    return writeDragTempFile (NoteEventsMidiFile::build (events, ticksPerQuarter, tempoBpm), name);
}

juce::File MidiDragExport::writeEventsAsMidiFile (const std::vector<MidiAlgorithms::NoteEvent>& events, int ticksPerQuarter,
                                                  double tempoBpm, const NoteEventsMidiFile::Window& window,
                                                  const juce::String& name)
{
    // The range is tested before anything is built or written, so an empty window leaves no folder
    // behind.
    if (ticksPerQuarter <= 0 || events.empty() || window.startTick >= window.endTick)
        return {};
    return writeDragTempFile (NoteEventsMidiFile::build (events, ticksPerQuarter, tempoBpm, window), name);
}

juce::File MidiDragExport::filterMidiByLoopRegion (const juce::File& source, float start, float end,
                                                   std::optional<double> axisBeats, juce::String name,
                                                   const juce::File& outputFolder)
{
    // Written as a negated comparison so that NaN is refused too; end <= start would let it
    // through.
    if (source.getFullPathName().isEmpty() || ! source.existsAsFile() || ! (end > start))
        return {};

    juce::MidiFile loaded;
    if (! MidiFileLoader::load (source, loaded, true).ok)
        return {};
    // SMPTE files have no ticks per quarter, so 480 stands in when beats are converted to ticks.
    const int resolution = loaded.getTimeFormat() > 0 ? loaded.getTimeFormat() : 480;

    double axisTicks = 0.0;
    if (axisBeats && *axisBeats > 0.0)
        axisTicks = *axisBeats * resolution;
    else
    {
        if (loaded.getNumTracks() == 0)
            return {};
        // The axis ends where the longest track ends, so both fractions refer to the whole file
        // and not to its first track.
        for (int i = 0; i < loaded.getNumTracks(); ++i)
            axisTicks = std::max (axisTicks, loaded.getTrack (i)->getEndTime());
    }
    if (! (axisTicks > 0.0))
        return {};

    // Fractions become ticks on the axis: 16 beats at 480 are 7680 ticks, so 0.25 to 0.5 gives
    // 1920 to 3840. Each end is rounded by itself, and a region that falls onto a single tick is
    // refused below.
    const auto startTick = (int) std::round (axisTicks * start);
    const auto endTick = (int) std::round (axisTicks * end);
    if (endTick - startTick <= 0)
        return {};

    const auto cut = LoopRegionCut::cut (loaded, startTick, endTick);

    // The folder is chosen only after the cut is made, so a refused region creates none.
    auto folder = outputFolder;
    if (folder.getFullPathName().isEmpty())
    {
        const auto shared = privateTemporaryDragFolder();
        if (shared == juce::File())
            return {};
        folder = shared.getChildFile (juce::Uuid().toDashedString());
    }
    if (! folder.isDirectory() && ! folder.createDirectory())
        return {};

    if (name.isEmpty())
        name = source.getFileNameWithoutExtension() + "_loop";
    const auto target = quillo::platform::fileBelow (folder, name + ".mid");
    // The stream appends to an existing file: a name used before is written afresh.
    if (target.exists() && ! target.deleteFile())
        return {};
    if (! writeMidiFile (cut, target, 1))
        return {};
    QuilloLog::write ("MidiDragExport: loop-filtered drag file " + target.getFileName());
    return target;
}
