#pragma once

#include <juce_graphics/juce_graphics.h>

class NotePatternCache;
struct NotePattern;

// The galaxy's only contact with the window's borrowed pattern cache and the note
// picture painter: the ready pattern of a file, a request for one, and a preview
// in a box. Message thread.
namespace GalaxyPatternPreview
{
// Null without a cache or while the pattern is not ready.
const NotePattern* readyPattern (const NotePatternCache* cache, juce::int64 fileId);

void request (NotePatternCache* cache, juce::int64 fileId, const juce::String& filePath, juce::int64 lastModifiedMs);

// The pattern in the default note-picture style, without playhead or loop, on an
// axis of whole bars.
void paint (juce::Graphics& g, juce::Rectangle<int> bounds, const NotePattern& pattern);
} // namespace GalaxyPatternPreview
