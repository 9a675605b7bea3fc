#pragma once

#include "master/loopback/LoopbackCommandServer.h"

#include <juce_audio_basics/juce_audio_basics.h>

class QuilloMasterProcessor;

// The Doruvu's handlers of the audition, output, Receiver, tempo and controller
// commands (play, set_output, audition_stop, audition_seek, set_receiver,
// midi_trigger, set_tempo). The arguments arrive checked. Message thread.
namespace quillo::loopback
{
// Fills those members of the dispatcher set; the processor outlives the server.
void installRemoteAuditionCommands (LoopbackCommandServer::Dispatches& dispatches, QuilloMasterProcessor& processor);
// midi_trigger's message: note-on or note-off on the channel (1-16, clamped), no source.
juce::MidiMessage remoteTriggerMessage (int note, int channel, int velocity, bool noteOn);
} // namespace quillo::loopback
