#pragma once

#include "registry/CellSnapshot.h"
#include "registry/SessionRegistry.h"

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace quillo::test
{
using namespace std::chrono_literals;

// The helper test every registry child process runs (see RegistryChildRoles.cpp).
inline const char* const registryChildTest = "RegistryChild.Run";

// Lock waits for tests that expect a time-out.
constexpr int shortLockTimeoutMs = 200;

// Counts a message in the shared log from the moment the mark was made.
class LogMark
{
public:
    LogMark();
    int count (const juce::String& text) const;

private:
    juce::int64 startOffset = 0;
};

// A snapshot whose every field and note carries its id, so a torn copy shows.
std::unique_ptr<CellSnapshot> makeTaggedSnapshot (uint64_t id);
// True when the snapshot is the empty one or a whole tagged one.
bool isWholeTaggedSnapshot (const CellSnapshot& snapshot);

// A receiver slot claimed by this process, adopted into `sessionId` on `row`.
struct AdoptedReceiver
{
    int slot = -1;
    juce::String uuid;
    juce::String ownerToken;
};
AdoptedReceiver claimAndAdopt (SessionRegistry& registry, const juce::String& sessionId, int row);

// Takes every entry waiting in the slot's MIDI ring, as the Receiver would.
std::vector<quillo::registry::MidiRingEntry> drainRing (SessionRegistry& registry, int slot);
} // namespace quillo::test

namespace quillo::test
{
class ChildTestProcess;

// The id of a process that has just exited and been reaped.
int deadProcessId();

// Starts two children in a role that replies "ready" and waits; then lets both go
// at once, to race each other.
::testing::AssertionResult startRacingPair (ChildTestProcess& first, ChildTestProcess& second, const std::string& role);
} // namespace quillo::test
