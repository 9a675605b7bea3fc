#pragma once

#include <juce_core/juce_core.h>

// Where this platform keeps a user's application data and personal folders.
// Nothing is cached: each call reads the environment again. Any thread.
namespace quillo::platform
{
// The folder that holds the system's shared state for this user.
juce::File userDataFolder();

// The folder for this user's files that may be thrown away at any time.
juce::File userCacheFolder();

// The system-wide counterpart of userDataFolder(), for files an installer places.
juce::File systemDataFolder();

// Where other desktop applications keep their own data and settings for this user.
juce::File desktopAppsFolder();

// The environment variable's value; empty when unset or not valid UTF-8.
juce::String environmentText (const char* name);

juce::File userMusicFolder();
juce::File userDownloadsFolder();
juce::File userDesktopFolder();
} // namespace quillo::platform
