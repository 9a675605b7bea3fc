#pragma once

#include <juce_core/juce_core.h>

// The built-in synthesiser's instrument for a grid row from a file's program
// changes. Stateless; any thread (the Doruvu calls it before it takes its lock).
struct QuilloInstrumentDetect
{
    // Row 0 gives the drum kit (-2) unread; rows 1-3 the first program of the row's
    // family, else the row's default instrument, also for an unreadable file.
    static int detectSystemSynthInstrumentForCell (int row, const juce::File& file);
};
