#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>
#include <cstdint>

// Random bytes from the operating system's generator, for identifiers that must
// not repeat across processes and machines. Any thread.
namespace quillo::platform
{
void fillRandomBytes (std::uint8_t* bytes, std::size_t count);

// A version-4 UUID from those bytes (the framework's own draws from a clock-seeded
// generator, which two processes started together can share).
juce::Uuid randomUuid();
} // namespace quillo::platform
