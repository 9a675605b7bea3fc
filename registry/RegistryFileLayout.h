/*
 * Fixes the byte layout of the mapped registry: a 16-byte header, 128 receiver slots, 8 master
 * slots and an 88-byte tail, end to end. Processes use these structs in place, so the field
 * offsets are the file format itself. The assertions at the end stop the build when a field moves.
 */
#pragma once

#include "registry/MasterSlot.h"
#include "registry/ReceiverSlot.h"

#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace quillo::registry
{
struct RegistryHeader
{
    uint32_t magic;
    uint32_t version;
    int32_t changeCounter;
    int32_t activeReceiverCount;
};

struct RegistryTail
{
    char midiInputOwnerToken[40];
    char maintenanceHolderToken[40];
    // notifyLibraryChanged raises this without the registry lock, so it needs atomic access.
    int32_t libraryChangeCounter;
    // Explicit filling: 40 + 40 + 4 + 4 gives the 88 bytes asserted below.
    uint8_t reserved84[4];
};

// The whole of registry.dat, as it lies in the mapping.
struct RegistryFileLayout
{
    static constexpr uint32_t magicValue = 0x516c526d;
    // Another number here makes a file foreign. A changed layout needs a new one, or files of the
    // same size would be read with the wrong offsets.
    static constexpr uint32_t layoutVersion = 22;
    static constexpr int numReceiverSlots = 128;
    static constexpr int numMasterSlots = 8;
    // The tail's offset plus its size: 50733968 + 88. Receiver slots take 396352 bytes each,
    // master slots 112.
    static constexpr int64_t fileSize = 50734056;
    static constexpr int32_t idleSnapshotIndexWord = 2; // middle buffer 2, nothing fresh, generation 0

    RegistryHeader header;
    ReceiverSlot receivers[numReceiverSlots];
    MasterSlot masters[numMasterSlots];
    RegistryTail tail;
};

static_assert (std::is_trivial_v<RegistryHeader> && sizeof (RegistryHeader) == 16);
static_assert (offsetof (RegistryHeader, magic) == 0);
static_assert (offsetof (RegistryHeader, version) == 4);
static_assert (offsetof (RegistryHeader, changeCounter) == 8);
static_assert (offsetof (RegistryHeader, activeReceiverCount) == 12);

static_assert (std::is_trivial_v<RegistryTail> && sizeof (RegistryTail) == 88);
static_assert (offsetof (RegistryTail, midiInputOwnerToken) == 0);
static_assert (offsetof (RegistryTail, maintenanceHolderToken) == 40);
static_assert (offsetof (RegistryTail, libraryChangeCounter) == 80);
static_assert (offsetof (RegistryTail, reserved84) == 84);

// Trivial types let the mapped bytes serve as the struct without a constructor running over them.
static_assert (std::is_trivial_v<RegistryFileLayout> && std::is_standard_layout_v<RegistryFileLayout>);
static_assert (sizeof (RegistryFileLayout) == RegistryFileLayout::fileSize);
static_assert (offsetof (RegistryFileLayout, header) == 0);
static_assert (offsetof (RegistryFileLayout, receivers) == 16);
static_assert (offsetof (RegistryFileLayout, masters) == 50733072);
static_assert (offsetof (RegistryFileLayout, tail) == 50733968);
static_assert (offsetof (RegistryFileLayout, tail) + offsetof (RegistryTail, maintenanceHolderToken) == 50734008);
static_assert (offsetof (RegistryFileLayout, tail) + offsetof (RegistryTail, libraryChangeCounter) == 50734048);
} // namespace quillo::registry
