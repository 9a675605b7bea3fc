#pragma once

#include "core/midi/NotePattern.h"

#include <juce_core/juce_core.h>

#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace quillo::ui
{
class LibraryPort;
}

// What one press of Generate asks for, and the rules that turn the panel's chips
// into it: the method table, the token tables and the file estimate. Values only;
// the request runs on the panel's worker and reads nothing of the panel.
namespace VariationRequest
{
// The 13 methods in request order (the on-screen order swaps the last two).
constexpr int methodCount = 13;
enum Method
{
    melodyY, melodyMarkov, bassFromChord, drumVariation, shuffle, shrinkExpand, motifExtractor, mirror, chordGenerator,
    melodyContinuation, chordBasedMelody, drumPattern, pianoBassDrums
};
const std::array<const char*, methodCount>& algorithmIds();
bool isAiMethod (int method);

// The chips that are on, in request order, with the amount and the mirror types.
struct Selection
{
    std::array<bool, methodCount> on {};
    std::array<bool, 3> mirrorTypes {}; // "pitch", "time", "both"
    int amount = 4;
};

int methodCountOf (const Selection&);
std::vector<juce::String> mirrorTypesOf (const Selection&);
// Files a press would make, by each method's own reading of the amount.
int expectedFileCount (const Selection&);
// The line under the amount row.
juce::String infoLine (const Selection&);

juce::String motifFormToken (int itemId);
juce::String mirrorAxisToken (int itemId);
juce::String chordRhythmToken (int itemId);
juce::String chordTypeToken (int itemId);
juce::String scaleToken (int itemId);

juce::var mirrorParameters (const std::vector<juce::String>& types, int axisId, int scaleId, std::optional<int> keyRoot);
juce::var chordParameters (int rhythmId, int typeId);

// One generated file with its notes, read on the worker.
struct GeneratedCardData
{
    juce::File file;
    juce::String algorithmId;
    juce::String label;
    NotePattern pattern;
};

struct Request
{
    juce::String sourcePath;
    juce::StringArray algorithmIds;
    int amount = 4;
    juce::String expansionFactor;
    juce::String arrangement;
    double temperature = 1.0;
    juce::var mirrorParameters;
    juce::var chordParameters;
    int serial = 0;
};

// Runs the request on the calling thread; `aborted` is asked between methods, so a
// closing panel waits for one algorithm at most.
std::vector<GeneratedCardData> run (quillo::ui::LibraryPort& library, const Request& request,
                                    const std::function<bool()>& aborted);
} // namespace VariationRequest
