#pragma once

#include <juce_core/juce_core.h>

#include <functional>

// Note number -> drum-sound name.
using DrumNameFunction = std::function<juce::String (int note)>;

// Names from a drum-mapping file's source-instrument column, read once when the
// lookup is built; notes the file does not name are answered by the fallback.
// An empty function (no lookup at all) when the file is missing or a folder.
// The returned function keeps its own copy of the table and may be called on
// any thread.
DrumNameFunction buildDrumNameLookup (const juce::File& file, DrumNameFunction fallback);
