/*
 * Wraps the note pattern cache and the thumbnail painter in stateless functions, where a null
 * cache means no pattern and an ignored request.
 */
#include "ui/galaxy/GalaxyPatternPreview.h"

#include "core/audition/AuditionEngine.h"
#include "core/midi/NotePattern.h"
#include "ui/notes/NotePatternCache.h"
#include "ui/notes/NoteThumbnailRenderer.h"

namespace GalaxyPatternPreview
{
const NotePattern* readyPattern (const NotePatternCache* cache, juce::int64 fileId)
{
    return cache != nullptr ? cache->getReady (fileId) : nullptr;
}

void request (NotePatternCache* cache, juce::int64 fileId, const juce::String& filePath, juce::int64 lastModifiedMs)
{
    if (cache != nullptr)
        cache->request (fileId, filePath, lastModifiedMs);
}

void paint (juce::Graphics& g, juce::Rectangle<int> bounds, const NotePattern& pattern)
{
    // The axis is derived from the pattern's own last event, last note end and bar length, so each
    // preview is scaled to its content.
    const auto axis = AuditionEngine::displayAxisBeats (pattern.lastEventBeats, pattern.lastNoteEndBeats, pattern.beatsPerBar);
    NoteThumbnailRenderer::paint (g, bounds, pattern, NoteThumbnailRenderer::Style {}, -1.0f, axis, false, 0.0f, 1.0f, false, false);
}
} // namespace GalaxyPatternPreview
