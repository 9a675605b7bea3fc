#pragma once

#include <juce_core/juce_core.h>

// What the Doruvu's and the Receiver's plug-in states share.
namespace QuilloState
{
// The format version of a saved state tree; a tree without it is version 0.
inline const juce::Identifier formatVersionProp ("formatVersion");
} // namespace QuilloState
