/*
 * Compares the key code and requires all four modifiers to be up, so Shift+Return doesn't count as
 * Return.
 */
#include "ui/toolkit/PlainKey.h"

namespace quillo::ui
{
bool isPlainKey (const juce::KeyPress& key, int keyCode)
{
    const auto mods = key.getModifiers();
    return key.getKeyCode() == keyCode && ! mods.isShiftDown() && ! mods.isCtrlDown() && ! mods.isAltDown()
        && ! mods.isCommandDown();
}
} // namespace quillo::ui
