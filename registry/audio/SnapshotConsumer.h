#pragma once

#include "registry/CellSnapshot.h"
#include "registry/RegistryFileLayout.h"

#include <cstdint>
#include <memory>

namespace quillo::registry
{
// The Receiver's side of its slot's snapshot triple buffer: takes the newest
// snapshot the Doruvu published and keeps a sanitised copy to render.
// Built on the message thread; takeNewest and current on the audio thread only,
// which they never block: no lock, no allocation, no system call.
class SnapshotConsumer
{
public:
    SnapshotConsumer();

    // Once per block. True when a new snapshot was taken; current() then holds it.
    // A snapshot copied while the slot changed hands is dropped (the previous one
    // stays current), and on every new stream generation the consumer's buffer
    // index goes back to the start value that the owner change gave the slot.
    bool takeNewest (RegistryFileLayout* file, int slotIndex) noexcept;

    // The copy to render: the empty snapshot until the first one is taken.
    const CellSnapshot& current() const noexcept { return copies[currentCopy]; }
    // The same copy for the owner to adjust before it renders it.
    CellSnapshot& current() noexcept { return copies[currentCopy]; }

    // The buffer this consumer owns (valid 0-2).
    uint32_t frontIndex() const noexcept { return front; }

    // Called between reading the index word and swapping it, so a test can hold the
    // consumer in that window while the slot changes hands. Set it before the audio
    // thread runs; none by default.
    using SwapWindowHook = void (*) (void* context) noexcept;
    void setSwapWindowHook (SwapWindowHook hook, void* context) noexcept;

private:
    std::unique_ptr<CellSnapshot[]> copies; // two: current and the one being filled
    int currentCopy = 0;
    int slot = -1;
    uint32_t front = 1;
    uint32_t generation = 0;
    bool generationKnown = false;
    SwapWindowHook swapWindowHook = nullptr;
    void* swapWindowContext = nullptr;
};
} // namespace quillo::registry
