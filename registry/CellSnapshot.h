#pragma once

#include "registry/SnapshotNote.h"

#include <cstddef>
#include <cstdint>
#include <type_traits>

// The fixed-size, pointer-free picture of one grid cell that cell schedulers
// render. It is copied byte for byte between threads and into the registry file,
// so its layout is part of the file format. A plain record: start every one from
// emptyCellSnapshot(). Any thread.
struct CellSnapshot
{
    static constexpr int maxNotes = 4096;
    // The key of a grid cell (rows and columns from 0).
    static constexpr uint64_t keyOf (int row, int column) noexcept { return (uint64_t) (row * 4 + column + 1); }

    uint64_t snapshotId;      // 0 = no snapshot
    uint64_t cellKey;         // keyOf (row, column); 0 = no grid cell
    uint8_t hasNotes;
    uint8_t fileMissing;
    uint8_t muted;
    uint8_t reserved19;
    uint8_t startWithTransport;
    uint8_t reserved21[3];
    int32_t program;          // 0-127, -1 none, -2 none (kept as a marker)
    int32_t channel;          // 1-16
    double loopLengthBeats;   // <= 0 plays every note once
    int32_t transpose;
    uint8_t reserved44[4];
    double tempoBpm;
    double launchPpq;         // > 0 launch there, 0 at once, < 0 cancel a pending launch
    uint8_t launchOnHost;
    uint8_t realign;
    uint8_t reserved66[6];
    double anchorPosition;
    uint8_t realignOnHost;
    uint8_t reserved81[3];
    int32_t noteCount;
    int32_t sourceNoteCount;
    uint8_t reserved92[4];
    SnapshotNote notes[maxNotes];
};

// The snapshot every builder and every reset starts from: all zero except
// program -1, channel 1 and notes of note 60, velocity 100, channel 1.
const CellSnapshot& emptyCellSnapshot() noexcept;

bool operator== (const CellSnapshot& a, const CellSnapshot& b) noexcept;

static_assert (std::is_trivial_v<CellSnapshot> && std::is_standard_layout_v<CellSnapshot>);
static_assert (sizeof (CellSnapshot) == 131168);
static_assert (offsetof (CellSnapshot, snapshotId) == 0);
static_assert (offsetof (CellSnapshot, cellKey) == 8);
static_assert (offsetof (CellSnapshot, hasNotes) == 16);
static_assert (offsetof (CellSnapshot, fileMissing) == 17);
static_assert (offsetof (CellSnapshot, muted) == 18);
static_assert (offsetof (CellSnapshot, reserved19) == 19);
static_assert (offsetof (CellSnapshot, startWithTransport) == 20);
static_assert (offsetof (CellSnapshot, reserved21) == 21);
static_assert (offsetof (CellSnapshot, program) == 24);
static_assert (offsetof (CellSnapshot, channel) == 28);
static_assert (offsetof (CellSnapshot, loopLengthBeats) == 32);
static_assert (offsetof (CellSnapshot, transpose) == 40);
static_assert (offsetof (CellSnapshot, reserved44) == 44);
static_assert (offsetof (CellSnapshot, tempoBpm) == 48);
static_assert (offsetof (CellSnapshot, launchPpq) == 56);
static_assert (offsetof (CellSnapshot, launchOnHost) == 64);
static_assert (offsetof (CellSnapshot, realign) == 65);
static_assert (offsetof (CellSnapshot, reserved66) == 66);
static_assert (offsetof (CellSnapshot, anchorPosition) == 72);
static_assert (offsetof (CellSnapshot, realignOnHost) == 80);
static_assert (offsetof (CellSnapshot, reserved81) == 81);
static_assert (offsetof (CellSnapshot, noteCount) == 84);
static_assert (offsetof (CellSnapshot, sourceNoteCount) == 88);
static_assert (offsetof (CellSnapshot, reserved92) == 92);
static_assert (offsetof (CellSnapshot, notes) == 96);
