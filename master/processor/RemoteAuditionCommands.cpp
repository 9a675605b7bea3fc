/*
 * Runs remote audition commands against the processor and turns each outcome into a result with an
 * ok flag and, where it applies, an error text or a route name. The installer fills the dispatcher
 * set with lambdas that mostly hold a raw processor pointer, so the processor must stay alive as
 * long as they can be called. A play checks the file first, then looks up its library record for
 * tempo and classification, and only then starts the audition.
 */
#include "master/processor/RemoteAuditionCommands.h"

#include "master/controller/MidiInputAdapter.h"

#include "app/log/QuilloLog.h"
#include "core/audition/AuditionEngine.h"
#include "core/audition/TransformChain.h"
#include "library/browse/FileRecordReads.h"
#include "master/libraryops/LibraryOperations.h"
#include "master/processor/MasterProcessor.h"

namespace quillo::loopback
{
namespace
{
using Mode = QuilloMasterProcessor::UnifiedOutputMode;

constexpr juce::int64 maxPlayBytes = 16 * 1024 * 1024;

RemoteAuditionResult success (const juce::String& route = {})
{
    RemoteAuditionResult r;
    r.ok = true;
    r.route = route;
    return r;
}

// Modes other than receiver and direct, systemSynth among them, report internalGM.
juce::String routeOf (Mode mode)
{
    if (mode == Mode::receiver)
        return "viaReceiver";
    if (mode == Mode::direct)
        return "direct";
    return "internalGM";
}

RemoteAuditionResult play (QuilloMasterProcessor& processor, const juce::File& file)
{
    const auto path = file.getFullPathName();
    if (path.isEmpty() || ! file.existsAsFile())
        return RemoteAuditionResult::failure ("file not found: " + path);
    // An empty file is refused too; one of exactly 16 MiB still passes.
    const auto size = file.getSize();
    if (size < 1 || size > maxPlayBytes)
        return RemoteAuditionResult::failure ("file size out of range");

    // Read before the audition starts, so the answer names the route that was set when the command
    // came in.
    const auto route = routeOf (processor.getUnifiedOutputMode());
    LibraryBrowse::FileRecord record;
    if (auto* db = processor.getLibraryOperations().getConnection())
        record = FileRecordReads::getMidiFileByPath (*db, path);
    // A file outside the library still plays, but with a tempo of 0.0 and no classification hint.
    const bool known = record.id > 0;
    const juce::String hint = record.midiClassification;
    // Remote plays ignore the panels' transforms and start at once.
    processor.auditionFile (file, TransformChain(), 0.0, nullptr, nullptr, false, AuditionLaunchMode::Immediate,
                            known && record.tempo > 0 ? (double) record.tempo : 0.0, false, 0, known ? &hint : nullptr);
    // The -1 marks a file with no library record, so the id of an earlier audition does not
    // linger.
    processor.getAuditionController().fileAuditionDbId = known ? record.id : -1;
    return success (route);
}

RemoteAuditionResult setOutput (QuilloMasterProcessor& processor, const juce::String& text)
{
    const auto name = text.trim();
    Mode mode;
    if (name.equalsIgnoreCase ("systemSynth"))
        mode = Mode::systemSynth;
    else if (name.equalsIgnoreCase ("receiver"))
        mode = Mode::receiver;
    else if (name.equalsIgnoreCase ("direct"))
        mode = Mode::direct;
    else
        return RemoteAuditionResult::failure ("unknown mode '" + name + "' (systemSynth|receiver|direct)");
    processor.applyUnifiedOutputMode (mode, true);
    // Asked of the processor again instead of being derived from the requested name, so the answer
    // shows the mode in force after the switch.
    const auto route = routeOf (processor.getUnifiedOutputMode());
    QuilloLog::write ("LoopbackCommandServer: set_output '" + name + "' applied, route=" + route);
    return success (route);
}

} // namespace

juce::MidiMessage remoteTriggerMessage (int note, int channel, int velocity, bool noteOn)
{
    // Channels 1 to 16 become 0 to 15 in the status byte: a note-on on channel 10 gives 0x99, on
    // channel 0 it gives 0x90 and on channel 20 it gives 0x9f. A note-off carries velocity 0
    // whatever was passed.
    const int channelNibble = channel < 1 ? 0 : channel > 16 ? 15 : channel - 1;
    const auto status = (noteOn ? 0x90 : 0x80) | channelNibble;
    return juce::MidiMessage (status, note & 0xff, noteOn ? (velocity & 0xff) : 0, 0.0);
}

void installRemoteAuditionCommands (LoopbackCommandServer::Dispatches& d, QuilloMasterProcessor& processor)
{
    auto* p = &processor;
    d.play = [p] (const juce::File& file) { return play (*p, file); };
    d.setOutput = [p] (const juce::String& mode) { return setOutput (*p, mode); };
    d.auditionStop = [p] {
        p->stopAudition();
        return success();
    };
    d.auditionSeek = [p] (double position) {
        p->getAuditionEngine().seekToNorm (position);
        return success();
    };
    d.setReceiver = [p] (const juce::String& uuid) {
        return p->selectLiveAuditionReceiver (uuid) ? success() : RemoteAuditionResult::failure ("receiver not live");
    };
    d.midiTrigger = [p] (int note, int channel, int velocity, bool noteOn) {
        auto* adapter = p->getMidiInputAdapter();
        if (adapter == nullptr)
            return RemoteAuditionResult::failure ("MIDI adapter unavailable");
        // As if a controller had sent it: a mapping or an armed learn takes the note.
        adapter->handleIncomingMidiMessage (nullptr, remoteTriggerMessage (note, channel, velocity, noteOn));
        return success();
    };
    // The Doruvu always plays at its host's tempo.
    d.setTempo = [] (int) {
        return RemoteAuditionResult::failure (
            "Quillo runs inside a DAW: it plays at the DAW's tempo. Change the tempo in the DAW.");
    };
}
} // namespace quillo::loopback
