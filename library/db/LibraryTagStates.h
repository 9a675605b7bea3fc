#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <vector>

class LibraryConnection;

// A file's rating and genre list as stored, read before and after a tool's tag edit.
struct LibraryTagState
{
    std::int64_t id = 0;
    int rating = 0;
    juce::String genre;             // ";"-separated; empty when none
    juce::String genreSource = "auto";
};

// One state per id that has a row, in the order of the ids; false when a read fails.
// On the connection's own thread.
bool readLibraryTagStates (const LibraryConnection& db, const std::vector<std::int64_t>& ids, std::vector<LibraryTagState>& states);
