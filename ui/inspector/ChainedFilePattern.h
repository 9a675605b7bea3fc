#pragma once

#include "core/audition/TransformChain.h"
#include "core/midi/NotePattern.h"

#include <juce_core/juce_core.h>

#include <optional>

// A library file read as the audition reads it (programs kept), sent through a transform
// chain, and what the inspector and the detail piano roll show of the result. Workers
// and the message thread; touches nothing but the file.
namespace quillo::ui::ChainedFilePattern
{
struct Result
{
    // Lowest and highest sounding note after the chain, "-" when none or unreadable.
    juce::String rangeText { "-" };
    // Only when asked for: the transformed notes (empty when unreadable), beats per bar
    // from the file's first time signature, 4 when that is unusable.
    std::optional<NotePattern> pattern;
};

Result read (const juce::String& path, const TransformChain& chain, bool wantPattern);
} // namespace quillo::ui::ChainedFilePattern
