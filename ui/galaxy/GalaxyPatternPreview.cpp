#include "ui/galaxy/GalaxyPatternPreview.h"

#include "core/midi/NotePattern.h"

// The pattern cache and the note picture painter live with the note views; until
// they are in the build the galaxy shows no previews.
#if __has_include("ui/notes/NotePatternCache.h") && __has_include("ui/notes/NoteThumbnailRenderer.h")
#include "core/audition/AuditionEngine.h"
#include "ui/notes/NotePatternCache.h"
#include "ui/notes/NoteThumbnailRenderer.h"
#define QUILLO_GALAXY_HAS_NOTE_VIEWS 1
#else
#define QUILLO_GALAXY_HAS_NOTE_VIEWS 0
#endif

namespace GalaxyPatternPreview
{
const NotePattern* readyPattern (const NotePatternCache* cache, juce::int64 fileId)
{
#if QUILLO_GALAXY_HAS_NOTE_VIEWS
    if (cache == nullptr)
        return nullptr;
    const auto ready = cache->getReady (fileId);
    return ready ? &*ready : nullptr;
#else
    juce::ignoreUnused (cache, fileId);
    return nullptr;
#endif
}

void request (NotePatternCache* cache, juce::int64 fileId, const juce::String& filePath, juce::int64 lastModifiedMs)
{
#if QUILLO_GALAXY_HAS_NOTE_VIEWS
    if (cache != nullptr)
        cache->request (fileId, filePath, lastModifiedMs);
#else
    juce::ignoreUnused (cache, fileId, filePath, lastModifiedMs);
#endif
}

void paint (juce::Graphics& g, juce::Rectangle<int> bounds, const NotePattern& pattern)
{
#if QUILLO_GALAXY_HAS_NOTE_VIEWS
    const auto axis = AuditionEngine::displayAxisBeats (pattern.lastEventBeats, pattern.lastNoteEndBeats, pattern.beatsPerBar);
    NoteThumbnailRenderer::paint (g, bounds, pattern, NoteThumbnailRenderer::Style {}, -1.0f, axis, false, 0.0f, 1.0f, false, false);
#else
    juce::ignoreUnused (g, bounds, pattern);
#endif
}
} // namespace GalaxyPatternPreview
