/*
 * Fixes the byte layout of one receiver slot in the mapped registry file, so that the processes
 * sharing it agree on where each field lies. A slot joins identity and liveness fields, three
 * snapshot buffers steered by one index word, a MIDI ring with its two sequences, and an audition
 * command. The types stay trivial and standard-layout because the mapped bytes are used as they
 * lie, without a constructor. A changed field shows up as a failed assertion below.
 */
#pragma once

#include "registry/CellSnapshot.h"

#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace quillo::registry
{
// One raw MIDI message in a receiver slot's ring.
struct MidiRingEntry
{
    int32_t sampleOffset; // within the producer's audio block
    uint8_t length;       // 1-3
    uint8_t data[3];      // unused bytes are 0
};

// The local-audition command a Doruvu leaves in a receiver slot.
struct AuditionCommandBlock
{
    // The three generations are 0 in an idle command and are reset with atomic stores, which need
    // their 8-byte alignment.
    uint64_t publishedGeneration;
    uint64_t loadedGeneration;
    uint64_t activatedGeneration;
    int32_t commandKind;
    int32_t launchMode;
    char path[512];
    // -1 in an idle command.
    int64_t databaseId;
    double speed;
    uint8_t loop;
    uint8_t region;
    // Explicit padding: `region` ends at byte 562, and six bytes bring regionStart to 568, a
    // multiple of 8.
    uint8_t reserved562[6];
    double regionStart;
    double regionEnd;
    uint8_t resumeInPlace;
    uint8_t songAligned;
    // Fills the block up to 592 bytes, again a multiple of 8.
    uint8_t reserved586[6];
};

// One Receiver's slot of the registry file, as it lies in the mapping.
struct ReceiverSlot
{
    // At 8 bytes an entry the ring takes 2048 bytes; another size moves every field behind it and
    // so changes the file layout.
    static constexpr int ringSize = 256;

    // The texts include their terminator: 40 bytes hold an id of at most 39, 32 bytes a name of at
    // most 31.
    char uuid[40];
    char displayName[32];
    char masterSessionId[40]; // empty = not adopted by any Doruvu
    char ownerToken[40];
    // Bit 0 marks the slot as held. A claim moves the flag from 0 to 1 by compare-and-swap.
    uint8_t active;
    uint8_t reserved153[7];
    int64_t heartbeat;        // wall-clock ms of the Receiver's last stamp
    int32_t rowId;            // -1 = none
    // A value below 1 makes the slot count as dead, whatever its heartbeat says.
    int32_t pid;
    // One word, so that all three parts change in a single atomic step. For example, 14 (binary
    // 1110) means middle buffer 2, fresh, generation 1.
    int32_t snapshotIndexWord; // bits 0-1 middle buffer, bit 2 fresh, 3-31 generation (SnapshotIndexWord)
    // Brings the snapshots to offset 184, since they are copied as aligned 8-byte words.
    uint8_t reserved180[4];
    CellSnapshot snapshots[3];
    uint32_t streamGeneration;
    // The ring is empty when both sequences are equal; emptying it moves the read sequence up to
    // the write sequence.
    uint32_t ringWriteSequence;
    uint32_t ringReadSequence;
    int32_t overflowFlag;
    int32_t blockCounter;
    MidiRingEntry ring[ringSize];
    // The ring ends at 395756; four bytes bring the command block, with its 64-bit fields, to a
    // multiple of 8.
    uint8_t reserved395756[4];
    AuditionCommandBlock command;
};

static_assert (std::is_trivial_v<MidiRingEntry> && std::is_standard_layout_v<MidiRingEntry>);
static_assert (sizeof (MidiRingEntry) == 8);
static_assert (offsetof (MidiRingEntry, sampleOffset) == 0);
static_assert (offsetof (MidiRingEntry, length) == 4);
static_assert (offsetof (MidiRingEntry, data) == 5);

static_assert (std::is_trivial_v<AuditionCommandBlock> && std::is_standard_layout_v<AuditionCommandBlock>);
static_assert (sizeof (AuditionCommandBlock) == 592);

static_assert (std::is_trivial_v<ReceiverSlot> && std::is_standard_layout_v<ReceiverSlot>);
// 395760 bytes up to the command plus its 592. As a multiple of 8, this keeps the 64-bit fields
// aligned in every element of a slot array.
static_assert (sizeof (ReceiverSlot) == 396352);
static_assert (offsetof (ReceiverSlot, uuid) == 0);
static_assert (offsetof (ReceiverSlot, displayName) == 40);
static_assert (offsetof (ReceiverSlot, masterSessionId) == 72);
static_assert (offsetof (ReceiverSlot, ownerToken) == 112);
static_assert (offsetof (ReceiverSlot, active) == 152);
static_assert (offsetof (ReceiverSlot, reserved153) == 153);
static_assert (offsetof (ReceiverSlot, heartbeat) == 160);
static_assert (offsetof (ReceiverSlot, rowId) == 168);
static_assert (offsetof (ReceiverSlot, pid) == 172);
static_assert (offsetof (ReceiverSlot, snapshotIndexWord) == 176);
static_assert (offsetof (ReceiverSlot, reserved180) == 180);
static_assert (offsetof (ReceiverSlot, snapshots) == 184);
// The second and third buffers follow without a gap, 131168 bytes apart.
static_assert (offsetof (ReceiverSlot, snapshots) + sizeof (CellSnapshot) == 131352);
static_assert (offsetof (ReceiverSlot, snapshots) + 2 * sizeof (CellSnapshot) == 262520);
static_assert (offsetof (ReceiverSlot, streamGeneration) == 393688);
static_assert (offsetof (ReceiverSlot, ringWriteSequence) == 393692);
static_assert (offsetof (ReceiverSlot, ringReadSequence) == 393696);
static_assert (offsetof (ReceiverSlot, overflowFlag) == 393700);
static_assert (offsetof (ReceiverSlot, blockCounter) == 393704);
static_assert (offsetof (ReceiverSlot, ring) == 393708);
static_assert (offsetof (ReceiverSlot, reserved395756) == 395756);
static_assert (offsetof (ReceiverSlot, command) == 395760);
// Command offsets are checked from the start of the slot: databaseId, at byte 544 of the block,
// lies at 395760 + 544 = 396304.
static_assert (offsetof (ReceiverSlot, command) + offsetof (AuditionCommandBlock, publishedGeneration) == 395760);
static_assert (offsetof (ReceiverSlot, command) + offsetof (AuditionCommandBlock, loadedGeneration) == 395768);
static_assert (offsetof (ReceiverSlot, command) + offsetof (AuditionCommandBlock, activatedGeneration) == 395776);
static_assert (offsetof (ReceiverSlot, command) + offsetof (AuditionCommandBlock, commandKind) == 395784);
static_assert (offsetof (ReceiverSlot, command) + offsetof (AuditionCommandBlock, launchMode) == 395788);
static_assert (offsetof (ReceiverSlot, command) + offsetof (AuditionCommandBlock, path) == 395792);
static_assert (offsetof (ReceiverSlot, command) + offsetof (AuditionCommandBlock, databaseId) == 396304);
static_assert (offsetof (ReceiverSlot, command) + offsetof (AuditionCommandBlock, speed) == 396312);
static_assert (offsetof (ReceiverSlot, command) + offsetof (AuditionCommandBlock, loop) == 396320);
static_assert (offsetof (ReceiverSlot, command) + offsetof (AuditionCommandBlock, region) == 396321);
static_assert (offsetof (ReceiverSlot, command) + offsetof (AuditionCommandBlock, reserved562) == 396322);
static_assert (offsetof (ReceiverSlot, command) + offsetof (AuditionCommandBlock, regionStart) == 396328);
static_assert (offsetof (ReceiverSlot, command) + offsetof (AuditionCommandBlock, regionEnd) == 396336);
static_assert (offsetof (ReceiverSlot, command) + offsetof (AuditionCommandBlock, resumeInPlace) == 396344);
static_assert (offsetof (ReceiverSlot, command) + offsetof (AuditionCommandBlock, songAligned) == 396345);
static_assert (offsetof (ReceiverSlot, command) + offsetof (AuditionCommandBlock, reserved586) == 396346);
} // namespace quillo::registry
