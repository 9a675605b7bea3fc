#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace quillo::ui
{
// The key with none of Shift, Control, Option (Alt) or Command held: Return and
// Escape act on dialogs and cards only when pressed alone. Any thread.
bool isPlainKey (const juce::KeyPress& key, int keyCode);
} // namespace quillo::ui
