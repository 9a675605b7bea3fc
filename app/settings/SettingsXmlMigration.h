#pragma once

#include <juce_core/juce_core.h>

// The conversion of the older "settings.xml" (the framework's XML properties
// file) into the keys "settings.json" carries over. Any thread.
namespace quillo::SettingsXmlMigration
{
// Larger than any properties file the framework wrote for these settings.
inline constexpr juce::int64 maxFileSize = 1 << 20;

// Sets `converted` to an object with "uiScaleFactor", "drawerHeightStep" and
// "drawerCollapsed", each only when the old file has it. Fails, leaving the object
// empty, when the file is larger than maxFileSize or its text fails
// SettingsXmlCheck: a partly written file must not reach the framework's reader.
juce::Result convert (const juce::File& settingsXml, juce::var& converted);
} // namespace quillo::SettingsXmlMigration
