/*
 * Makes random identifiers as plain lower-case hex text; the token's group size of 0 keeps
 * toHexString from putting spaces between the bytes.
 */
#include "master/processor/ProcessorIdentity.h"

#include "app/platform/RandomBytes.h"

#include <array>

namespace quillo::master
{
juce::String makePlainUuid()
{
    return juce::Uuid().toString().toLowerCase();
}

juce::String makeAccessToken()
{
    std::array<uint8_t, 32> bytes {};
    quillo::platform::fillRandomBytes (bytes.data(), bytes.size());
    return juce::String::toHexString (bytes.data(), (int) bytes.size(), 0).toLowerCase();
}
} // namespace quillo::master
