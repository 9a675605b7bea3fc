#pragma once

#include <juce_core/juce_core.h>

// Publishing a generated variant file without ever touching a file that already
// stands at its name: the bytes go to a hidden temporary beside the target, which
// is then renamed only if the name is still free. Any thread.
namespace VariantFile
{
// False (and nothing left behind) when the folder cannot be written or the
// name was taken meanwhile; an existing file at `target` is never changed.
bool publish (const juce::File& target, const juce::MemoryBlock& bytes);
} // namespace VariantFile
