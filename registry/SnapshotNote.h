/*
 * Fixes a note's byte layout: two 8-byte doubles, three 4-byte integers and 4 reserved bytes fill
 * exactly 32, and the assertions stop the build if that changes.
 */
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

// One note of a cell snapshot, in quarter-note beats from the loop start.
struct SnapshotNote
{
    double start;
    double length;
    int32_t note;     // 0-127
    int32_t velocity; // 1-127
    int32_t channel;  // 1-16
    // Names bytes 28-31, which would otherwise be unnamed tail padding.
    uint8_t reserved[4];
};

static_assert (std::is_trivial_v<SnapshotNote> && std::is_standard_layout_v<SnapshotNote>);
static_assert (sizeof (SnapshotNote) == 32);
static_assert (offsetof (SnapshotNote, start) == 0);
static_assert (offsetof (SnapshotNote, length) == 8);
static_assert (offsetof (SnapshotNote, note) == 16);
static_assert (offsetof (SnapshotNote, velocity) == 20);
static_assert (offsetof (SnapshotNote, channel) == 24);
static_assert (offsetof (SnapshotNote, reserved) == 28);
