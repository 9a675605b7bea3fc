#pragma once

#include "core/hooks/HookFinder.h"
#include "library/db/QuilloDatabase.h"

#include <juce_core/juce_core.h>

#include <vector>

// What the file tools (analysis, hooks, split) share: the source arguments, the hook
// settings, one file's hook analysis and the library's tempo and key of a file.
// Request thread.
namespace quillo::mcp
{
// "source_path" or "source_paths" (1..50 strings), exactly one; throws RpcError -32602.
juce::StringArray parseHookSources (const juce::var& arguments);

// "min_score" 0..100; absent or null is 0 (no filter). Throws RpcError -32602.
int parseHookMinScore (const juce::var& arguments);

// The hooks panel's settings as the settings file holds them now.
HookFinder::Knobs savedHookKnobs();

struct HookAnalysis
{
    std::vector<MidiAlgorithms::NoteEvent> notes;
    int ppq = 0;
    double tempo = 120.0;
    HookFinder::Result result; // gem absent with score -1 until analysed

    // The highest hook score (-1 without hooks), or the gem's when it is at least that.
    int bestScore() const;
};

// False with the file's refusal in error when it cannot be read or analysed.
bool analyzeHooks (const juce::String& path, const HookFinder::Knobs& knobs, HookAnalysis& analysis, juce::String& error);

// {"label", "score", "note_count", "channel", "start_beat", "length_beats"}.
juce::var hookToJson (const juce::String& label, int score, const HookClip::Clip& clip,
                      const std::vector<MidiAlgorithms::NoteEvent>& notes, int ppq);

// The library opened read-only for one call; one that does not open finds no file.
class LibraryLookup
{
public:
    LibraryLookup();

    // "tempo" and "key" of the path's library row; 0 and "" when it has none.
    void addTempoAndKey (juce::DynamicObject& result, const juce::String& path) const;

private:
    QuilloDatabase db;
    bool open = false;
};
} // namespace quillo::mcp
