#pragma once

#include "core/audition/AuditionEngine.h"

#include <juce_core/juce_core.h>

#include <memory>

// Reads a local-audition command file (".qlac") that a Doruvu wrote for this
// Receiver: the clip's length, start, library id and events, each checked. None
// when any check fails. Reads only. Heartbeat thread (never the audio thread).
std::unique_ptr<AuditionEngine::AuditionClip> readLocalAuditionFile (const juce::File& file);
