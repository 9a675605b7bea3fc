/*
 * Fills buffers from the kernel's generator and builds UUIDs on top of that, with JUCE's shared
 * generator finishing the buffer on the non-Apple path if getrandom gives up.
 */
#include "app/platform/RandomBytes.h"

#include <juce_core/juce_core.h>

#include <cerrno>
#if defined(__APPLE__)
 #include <cstdlib>
#else
 #include <sys/random.h>
#endif

namespace quillo::platform
{
void fillRandomBytes (std::uint8_t* bytes, std::size_t count)
{
#if defined(__APPLE__)
    ::arc4random_buf (bytes, count);
#else
    std::size_t filled = 0;
    while (filled < count)
    {
        const auto got = ::getrandom (bytes + filled, count - filled, 0);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        // getrandom may deliver fewer bytes than asked, so the loop continues behind those already
        // filled.
        filled += (std::size_t) got;
    }
    // Only when the system refuses: the framework's generator for the rest.
    auto& fallback = juce::Random::getSystemRandom();
    for (; filled < count; ++filled)
        bytes[filled] = (std::uint8_t) fallback.nextInt (256);
#endif
}

juce::Uuid randomUuid()
{
    std::uint8_t bytes[16];
    fillRandomBytes (bytes, sizeof (bytes));
    // The high half of byte 6 holds version 4 and the top two bits of byte 8 the variant: 0xab
    // becomes 0x4b, 0xff becomes 0xbf.
    bytes[6] = (std::uint8_t) ((bytes[6] & 0x0f) | 0x40);
    bytes[8] = (std::uint8_t) ((bytes[8] & 0x3f) | 0x80);
    return juce::Uuid (bytes);
}
} // namespace quillo::platform
