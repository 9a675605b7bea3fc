#pragma once

#include <juce_core/juce_core.h>
#include <juce_graphics/juce_graphics.h>

namespace quillo::ui
{
// The verbs the header does.
namespace command
{
// The MIDI controller call-out beside the target (screen coordinates).
struct ShowMidiControllerPopover
{
    juce::Rectangle<int> target;
};

// The MIDI controller call-out is open.
struct ControllerCalloutOpen
{
    using Result = bool;
};
} // namespace command
} // namespace quillo::ui
