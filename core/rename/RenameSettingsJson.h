#pragma once

#include "core/rename/RenameSettings.h"

#include <juce_core/juce_core.h>

// The stored JSON form of the rename settings (one object per naming card inside the
// dialog state under the settings key "batchRename"). Read tolerantly: a missing key or
// a key of the wrong type or range keeps its default. Pure functions; any thread.
namespace QuilloRename
{
juce::var settingsToVar (const RenameSettings& settings);
// Never fails; anything but an object gives the defaults in full.
RenameSettings settingsFromVar (const juce::var& value);

// "custom", "oneName", else "fileInfo".
juce::String cardToName (RenameCard card);
// The card whose name equals the text exactly, else the fallback.
RenameCard cardFromName (const juce::String& text, RenameCard fallback);

// A copy of the stored dialog state that opens on the fileInfo card without the old
// name (the smart-import offer); every other property is kept.
juce::var withFileInfoWithoutOldName (const juce::var& stored);
} // namespace QuilloRename
