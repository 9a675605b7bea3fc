#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace quillo::registry
{
// One Doruvu's slot of the registry file, as it lies in the mapping.
struct MasterSlot
{
    char sessionId[40];
    char ownerToken[40];
    uint8_t active;
    uint8_t reserved81[7];
    int64_t heartbeat;        // wall-clock ms of the last stamp
    int32_t pid;
    uint8_t reserved100[4];
    int64_t processStartTime; // microseconds; 0 = unknown, the pid alone decides
};

static_assert (std::is_trivial_v<MasterSlot> && std::is_standard_layout_v<MasterSlot>);
static_assert (sizeof (MasterSlot) == 112);
static_assert (offsetof (MasterSlot, sessionId) == 0);
static_assert (offsetof (MasterSlot, ownerToken) == 40);
static_assert (offsetof (MasterSlot, active) == 80);
static_assert (offsetof (MasterSlot, reserved81) == 81);
static_assert (offsetof (MasterSlot, heartbeat) == 88);
static_assert (offsetof (MasterSlot, pid) == 96);
static_assert (offsetof (MasterSlot, reserved100) == 100);
static_assert (offsetof (MasterSlot, processStartTime) == 104);
} // namespace quillo::registry
