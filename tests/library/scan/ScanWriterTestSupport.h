#pragma once

#include "library/scan/MidiFileWrite.h"

#include <juce_core/juce_core.h>

namespace quillo::test
{
// A real MIDI file at the path (folders made); more notes make a larger file.
juce::File writeScanMidi (const juce::File& file, int notes = 2);

// The write record the scan analysis would make of the file: its size and time, fixed
// musical values, a fingerprint and a 58-value vector of version 2.
MidiFileWrite scanRecordFor (const juce::File& file, std::int64_t folderId, const juce::File& root);

// Every stored value of every file, keyed by path, and each folder's file count (ids and
// the times a row was added or changed differ between two libraries by design).
juce::StringArray storedScanValues (const juce::File& libraryFile);

// Every schema object's type, name, table and stored text, by name; the planner's
// statistics tables are left out (a close's optimize may add them).
juce::StringArray schemaText (const juce::File& libraryFile);

// A folder of the test's home, made fresh.
juce::File freshScanFolder (const juce::String& name);
} // namespace quillo::test
