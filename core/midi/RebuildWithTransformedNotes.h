#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

// Puts transformed notes back into the source file's track layout: each note
// goes to the track that plays its channel most, and every non-note event of
// the source stays where it was (drag rendering of transformed files).
// transformedPpq is the resolution of the transformed time stamps. A source
// whose time format or a transformedPpq below 1 gives a file without tracks.
// Stateless; any thread.
juce::MidiFile rebuildWithTransformedNotes (const juce::MidiFile& source, const juce::MidiMessageSequence& transformedNotes, int transformedPpq);
