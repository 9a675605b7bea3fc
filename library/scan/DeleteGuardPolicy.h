#pragma once

#include <juce_core/juce_core.h>

#include <functional>

namespace LibraryScan
{
// The delete guard's questions to the file system; an empty hook uses the built-in rule
// (DeleteGuard.h). Tests replace them to play an incomplete network listing.
struct DeleteGuardPolicy
{
    std::function<bool (const juce::File& folder)> isNetworkVolume;
    std::function<juce::StringArray (const juce::File& folder)> enumerateFolder;
    std::function<bool (const juce::String& path)> candidateExists;
};
} // namespace LibraryScan
