#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <vector>

class LibraryConnection;

// The library reads behind a random grid set: the seed file, the key-and-class
// candidates and the class-only top-up, each in random order. Keys are matched
// by prefix comparison, so no character of a key acts as a pattern. A statement
// that does not prepare yields nothing. Pure functions; the connection's thread.
struct RandomSetQueries
{
    // A random file with a key outside the drums, else any file with a key, else any
    // file; 0 when the library has none.
    static std::int64_t pickSeedId (const LibraryConnection& db);

    // Up to 100 ids whose key begins with key (or with alternative, when not empty),
    // whose class is classification or begins with it and ";", not among excluded;
    // outside the drum folders and free of "drums" unless the class is "drums".
    static std::vector<std::int64_t> keyAndClassCandidates (const LibraryConnection& db, const juce::String& key,
                                                            const juce::String& alternative, const juce::String& classification,
                                                            const std::vector<std::int64_t>& excluded);

    // Up to limit ids of the class alone, with the same class and drum rules.
    static std::vector<std::int64_t> classTopUp (const LibraryConnection& db, const juce::String& classification,
                                                 const std::vector<std::int64_t>& excluded, int limit);
};
