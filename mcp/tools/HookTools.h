#pragma once

#include "core/hooks/HookFinder.h"

#include <juce_core/juce_core.h>

#include <vector>

// hooks_find and hooks_export: the hooks of MIDI files found with the hooks panel's
// settings, reported or written as short files into a folder. Request thread.
namespace quillo::mcp
{
juce::var toolHooksFind (const juce::var& arguments);
juce::var toolHooksExport (const juce::var& arguments);

// An entry of hooks_export's write list.
struct ChosenHook
{
    juce::String label;  // "A".. by rank, or "Hidden Gem"
    juce::String suffix; // "Hook_A".., or "HiddenGem"
    int score = 0;
    HookClip::Clip clip;
};

// The hooks that repeat, in rank order, then the gem; "all" keeps them, "hidden_gem" only
// the gem, "best" the highest score (the earliest on a tie).
std::vector<ChosenHook> chooseHooks (const HookFinder::Result& found, const juce::String& which);
} // namespace quillo::mcp
