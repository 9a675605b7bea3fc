#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>

namespace quillo::mcp
{
// Deletes the work folders ("cmd_", "rhythm_", "lx_", "split_") left in the work
// root by tool programs that ended mid-call, once they are at least ageMs old.
// Links are neither followed nor deleted. Returns the number of folders deleted.
// Start-up, on the request thread.
int scavengeStaleWorkDirs (const juce::File& workRoot, int64_t ageMs);
} // namespace quillo::mcp
