#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <set>

// The instrument text the library indexes for search: track names, instrument
// names, text events that name an instrument, and the General MIDI names of the
// programs used, joined with "; ". Texts of tracks outside noteTrackIndices are
// left out (an empty set counts every track). Reads at most 1000 events per
// track. Pure; any thread, concurrently.
juce::String extractInstrumentMetadata (const juce::MidiFile& file, const juce::String& fileNameWithoutExtension,
                                        const std::set<int>& noteTrackIndices);
