#pragma once

#include <juce_core/juce_core.h>

namespace quillo::master
{
// A fresh UUID in the plain form: 32 lower-case hex digits.
juce::String makePlainUuid();
// The loopback access token: 64 lower-case hex digits of 32 bytes from the
// operating system's random source. Any thread.
juce::String makeAccessToken();
} // namespace quillo::master
