#pragma once

#include <juce_core/juce_core.h>

namespace LibraryScan
{
// A symbolic link that a walk kept inside its folder did not follow: its target lies
// outside the folder walked. Both paths as shown (bad UTF-8 bytes escaped).
struct RefusedLink
{
    juce::String path;
    juce::String target;
};

// Whether a walk follows links whose targets lie outside the folder it walks.
enum class OutsideLinks
{
    follow,
    refuse
};
} // namespace LibraryScan
