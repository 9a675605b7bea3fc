#pragma once

#include "core/galaxy/GalaxyFingerprintData.h"

#include <juce_audio_basics/juce_audio_basics.h>

// The fingerprint of a parsed file whose time stamps are still in ticks, with
// the file's key as the library holds it ("C# minor"; empty for none). A file
// without usable content gives the default record. Pure: reads only its
// arguments and read-only tables, so the scanner's threads call it concurrently.
GalaxyFingerprintData extractGalaxyFingerprint (const juce::MidiFile& file, const juce::String& key);
