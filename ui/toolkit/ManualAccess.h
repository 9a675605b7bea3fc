#pragma once

#include <juce_core/juce_core.h>

// The user manual: the installed PDF when it is there, else its web copy.
// Message thread.
namespace quillo::ui::ManualAccess
{
// "Quillo/Quillo_Manual.pdf" in the first system data folder ($XDG_DATA_DIRS).
juce::File installedManual();

// The web copy: the settings' "manualWebAddress" when set, else the maker's page.
juce::String webAddress();

// Opens the installed manual when it is a file and the desktop takes it, else
// the web copy. Reports nothing.
void open();
} // namespace quillo::ui::ManualAccess
