#pragma once

#include "library/records/BrowseRow.h"
#include "master/playback/RandomSets.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <map>
#include <vector>

class LibraryConnectionSlot;

// The random sets' draws as the window runs them on a worker, on a connection that is
// not the processor's. Any thread.
namespace quillo::master
{
// A random set for the list around the reference: the reference, then up to 5 drum,
// bass, chord and melody files in the order drawn, in the reference's key (a drawn one
// for a drum reference or one without a key). No ids when the reference is not in the
// library or the library does not open.
struct RandomSetDraw
{
    std::vector<juce::int64> ids;
    std::map<juce::int64, float> scores;
    juce::String referenceName, key;
    int drums = 0, bass = 0, chords = 0, melodies = 0;
    // From the reference's read to the last role's.
    double elapsedMs = 0.0;
    // The list rows of the set's files, read right after the draw on the same connection
    // (the draw's time leaves them out).
    std::vector<LibraryBrowse::BrowseRow> rows;
};
RandomSetDraw drawRandomSet (LibraryConnectionSlot& kept, std::int64_t referenceId);

// The grid's random set on a connection of its own, with its log lines; no placements
// when the library does not open.
std::vector<RandomSetPlacement> drawRandomSetForGrid (const juce::File& databaseFile,
                                              const RandomSetTargets& targets, bool fillEmpty);
} // namespace quillo::master
