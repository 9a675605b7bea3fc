#pragma once

#include <juce_core/juce_core.h>

#include <string>

namespace quillo::test
{
// Points every web address of the settings in `dataFolder` (empty: the user's)
// at `baseUrl` with the maker's paths, so no test request leaves 127.0.0.1.
void pointEndpointsAt (const std::string& baseUrl, const juce::File& dataFolder = {});
} // namespace quillo::test
