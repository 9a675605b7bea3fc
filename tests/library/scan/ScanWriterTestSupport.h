#pragma once

#include "library/db/QuilloDatabase.h"
#include "library/scan/MidiFileWrite.h"

#include <juce_core/juce_core.h>

namespace quillo::test
{
// A real MIDI file at the path (folders made); more notes make a larger file.
juce::File writeScanMidi (const juce::File& file, int notes = 2);

// The write record the scan analysis would make of the file: its size and time, fixed
// musical values, a fingerprint and a 58-value vector of version 2.
MidiFileWrite scanRecordFor (const juce::File& file, std::int64_t folderId, const juce::File& root);

// A folder of the test's home, made fresh.
juce::File freshScanFolder (const juce::String& name);
} // namespace quillo::test
