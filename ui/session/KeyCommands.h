#pragma once

#include <juce_core/juce_core.h>
#include <juce_gui_basics/juce_gui_basics.h>

namespace quillo::ui
{
// The verbs the window's keys does.
namespace command
{
// A key pressed in the file table; true when the window took it.
struct FileTableKey
{
    using Result = bool;
    juce::KeyPress key;
};
} // namespace command
} // namespace quillo::ui
