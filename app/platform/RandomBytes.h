#pragma once

#include <cstddef>
#include <cstdint>

// Random bytes from the operating system's generator, for identifiers that must
// not repeat across processes and machines. Any thread.
namespace quillo::platform
{
void fillRandomBytes (std::uint8_t* bytes, std::size_t count);
} // namespace quillo::platform
