#pragma once

// The shape of a galaxy feature vector and the weight of each slot in the distances
// between vectors (nearest-file search and layout alike). The drums flag weighs 25 times
// a normal slot, so drum files and melodic files never become close neighbours.
namespace GalaxyVectorWeights
{
constexpr int vectorSize = 58;
constexpr int drumsSlot = 30;
constexpr float drumsWeight = 25.0f;

constexpr float slotWeight (int slot) noexcept
{
    return slot == drumsSlot ? drumsWeight : 1.0f;
}
} // namespace GalaxyVectorWeights
