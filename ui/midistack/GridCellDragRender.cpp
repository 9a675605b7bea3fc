/*
 * Turns a grid cell into a file on disk that a drag can carry. fileToDrag first rules out cells
 * with nothing to give, then returns the cell's own file when no octave, key shift or loop alters
 * it. Otherwise it reads the notes, shifts them, builds one track round them and writes that below
 * the cache folder under a name made from the cell. A write that fails falls back to the source
 * file. No state is kept between calls.
 */
#include "ui/midistack/GridCellDragRender.h"

#include "app/platform/FileSystem.h"
#include "core/stack/MidiStackBuilder.h"

#include <juce_audio_basics/juce_audio_basics.h>

namespace GridCellDragRender
{
namespace
{
// Four decimals fix the text that goes into the hash: 1.5 becomes "1.5000", and positions that
// agree to four places give the same name.
juce::String fixed4 (double value) { return juce::String (value, 4); }

bool isNameMeta (const juce::MidiMessage& m)
{
    return m.isMetaEvent() && (m.getMetaEventType() == 3 || m.getMetaEventType() == 4);
}

bool writeFormat0 (const juce::MidiMessageSequence& track, short ticksPerQuarter, const juce::File& target)
{
    juce::MidiFile midi;
    midi.setTicksPerQuarterNote (ticksPerQuarter);
    midi.addTrack (track);
    // The stream would append to what is there.
    if (target.exists() && ! target.deleteFile())
        return false;
    juce::FileOutputStream stream (target, 16384);
    if (stream.failedToOpen() || ! stream.openedOk())
        return false;
    if (! midi.writeTo (stream, 0))
        return false;
    // Bytes still in the buffer go out first, so that a full disk shows in the status.
    stream.flush();
    return stream.getStatus().wasOk();
}
} // namespace

juce::String renderedStem (const MidiStack::Cell& cell, bool keyShiftApplies)
{
    auto stem = juce::File (cell.filePath).getFileNameWithoutExtension();
    // A negative offset brings its own minus sign: "bass" at -1 becomes "bass -1oct".
    if (cell.octaveOffset != 0)
        stem << (cell.octaveOffset > 0 ? " +" : " ") << juce::String (cell.octaveOffset) << "oct";
    if (keyShiftApplies)
        stem << " +key";
    if (cell.loopLenBeats > 0.0)
        stem << " +loop";
    return stem;
}

juce::String renderedFileName (const MidiStack::Cell& cell, bool keyShiftApplies)
{
    // juce::String::hashCode is h = 31 h + code point over the text, wrapping at 32 bits.
    const auto hashed = cell.filePath + "|" + fixed4 (cell.loopStartBeats) + "|" + fixed4 (cell.loopLenBeats);
    // The hash keeps equal stems from different folders apart. The key shift's settings are not
    // part of the name, so an existing file cannot be reused for a later drag.
    return renderedStem (cell, keyShiftApplies) + "_" + juce::String (hashed.hashCode()) + ".mid";
}

juce::File fileToDrag (const MidiStack::Cell& cell, const KeyShiftProcessor::KeyShiftParams& keyShift,
                       const juce::File& cacheFolder)
{
    if (cell.state == MidiStack::Cell::Empty || cell.filePath.isEmpty() || cell.fileMissing)
        return {};
    const juce::File own (cell.filePath);
    if (! own.existsAsFile())
        return {};

    const bool keyShiftApplies = keyShift.enabled;
    if (cell.octaveOffset == 0 && ! keyShiftApplies && cell.loopLenBeats <= 0.0)
        return own;

    short ticksPerQuarter = 480;
    auto sequence = MidiStackBuilder::readCellPreservingChannels (cell, ticksPerQuarter);
    // An empty sequence with a loop goes on: it renders as silence of the loop's length.
    if (ticksPerQuarter < 1 || (sequence.getNumEvents() == 0 && cell.loopLenBeats <= 0.0))
        return own;

    MidiStackBuilder::applyOctaveShift (sequence, cell.octaveOffset);
    if (keyShiftApplies)
        KeyShiftProcessor::applySequence (sequence, keyShift);

    juce::MidiMessageSequence track;
    // A tempo of 120 gives 500000 microseconds per quarter, which also stands in for an unset
    // tempo and avoids a division by zero.
    const int microsPerQuarter = cell.tempo > 0 ? (int) (60000000 / cell.tempo) : 500000;
    track.addEvent (juce::MidiMessage::tempoMetaEvent (microsPerQuarter), 0.0);
    const juce::uint8 timeSignature[] = { 0xff, 0x58, 0x04, 0x04, 0x02, 0x01, 0x60 };
    track.addEvent (juce::MidiMessage (timeSignature, (int) sizeof (timeSignature), 0.0));
    track.addEvent (juce::MidiMessage::textMetaEvent (3, renderedStem (cell, keyShiftApplies)), 0.0);
    // The file's own end marker would cut the track short of the loop, or end it twice.
    for (const auto* holder : sequence)
        if (! isNameMeta (holder->message) && ! holder->message.isEndOfTrackMetaEvent())
            track.addEvent (holder->message);
    // Four beats at 480 ticks put the end at 1920, so silence after the last note stays part of
    // the loop.
    if (cell.loopLenBeats > 0.0)
        track.addEvent (juce::MidiMessage::endOfTrack(), cell.loopLenBeats * ticksPerQuarter);
    track.updateMatchedPairs();
    track.sort();

    if (! cacheFolder.createDirectory().wasOk() || ! cacheFolder.isDirectory())
        return own;
    const auto target = quillo::platform::fileBelow (cacheFolder, renderedFileName (cell, keyShiftApplies));
    return writeFormat0 (track, ticksPerQuarter, target) ? target : own;
}
} // namespace GridCellDragRender
