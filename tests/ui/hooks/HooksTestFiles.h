/*
 * Writes short four-note MIDI riffs into the test home's hooks folder and wraps a file in a record
 * marked as found.
 */
#pragma once

#include "library/records/FileRecord.h"
#include "tests/support/MidiFileBuilder.h"
#include "tests/support/TestHome.h"

#include <vector>

namespace quillo::test::hooks
{
// Bars of one four-note figure: motifs, and (eight bars) a loop suggestion of 2 bars x 4.
inline juce::File writeRiff (const juce::String& name, int barsCount = 8)
{
    std::vector<TestNote> notes;
    const int figure[] = { 60, 64, 67, 72 };
    // A 4/4 bar is 4 x 480 = 1920 ticks, so bar 1, note 2 starts at 1920 + 960 = 2880.
    for (int b = 0; b < barsCount; ++b)
        for (int i = 0; i < 4; ++i)
            notes.push_back ({ figure[i], b * 1920 + i * 480, 400, 100 });
    return MidiFileBuilder().ticksPerQuarter (480).tempo (120.0).timeSignature (4, 4).notes (0, notes)
        .writeTo (TestHome::folder().getChildFile ("hooks").getChildFile (name));
}

inline LibraryBrowse::FileRecord recordFor (const juce::File& file)
{
    LibraryBrowse::FileRecord r;
    r.found = true;
    // The id is fixed, so records of two different files cannot be told apart by it.
    r.id = 5;
    r.filePath = file.getFullPathName();
    r.fileName = file.getFileName();
    return r;
}
} // namespace quillo::test::hooks
