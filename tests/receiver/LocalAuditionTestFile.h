#pragma once

#include "core/audition/LocalAuditionFile.h"

#include <juce_core/juce_core.h>

class SessionRegistry;

#include <cstdint>
#include <vector>

namespace quillo::test
{
// A local-audition command file (".qlac") built field by field, so a test can
// break any one of them.
struct LocalAuditionTestFile
{
    struct Event
    {
        double beats = 0.0;
        std::vector<uint8_t> bytes;
        int lengthByte = -1; // -1: the number of bytes
    };

    uint32_t magic = LocalAuditionFile::magic;
    uint32_t version = LocalAuditionFile::version;
    double lengthBeats = 4.0;
    double startNorm = 0.0;
    int64_t dbId = 42;
    int64_t eventCount = -1; // -1: the number of events
    std::vector<Event> events { { 0.0, { 0x90, 60, 100 } }, { 1.0, { 0x80, 60, 0 } } };

    juce::MemoryBlock bytes() const;
    juce::File writeTo (const juce::File& file) const;
};

// Writes a clip file, publishes a play command for it (launch at once) into an
// adopted slot, and waits up to 3 s for the Receiver's acknowledgement. True once
// acknowledged.
bool publishClipAndAwaitLoad (SessionRegistry& registry, int slot, const juce::String& uuid,
                              const juce::String& sessionId, uint64_t generation, const juce::String& fileName);
} // namespace quillo::test
