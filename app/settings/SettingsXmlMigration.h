#pragma once

#include <juce_core/juce_core.h>

// The conversion of the older "settings.xml" (the framework's XML properties
// file) into the keys "settings.json" carries over. Any thread.
namespace quillo::SettingsXmlMigration
{
// An object with "uiScaleFactor", "drawerHeightStep" and "drawerCollapsed",
// each only when the old file has it.
juce::var convert (const juce::File& settingsXml);
} // namespace quillo::SettingsXmlMigration
