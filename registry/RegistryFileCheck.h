#pragma once

#include <juce_core/juce_core.h>

namespace quillo::registry
{
enum class RegistryFileState
{
    missing,
    current, // this build's size, magic and version
    foreign  // another build's: a handle would recreate it
};

// Looks at the file without mapping it. Call with the registry lock held, so no handle
// recreates the file meanwhile. Any thread except an audio thread.
RegistryFileState inspectRegistryFile (const juce::File& registryFile);
} // namespace quillo::registry
