#pragma once

#include "core/audition/AuditionClip.h"

#include <juce_core/juce_core.h>

#include <cstdint>

// The guess of a General MIDI instrument for an auditioned file: a program, or the
// drum channel, from the collection the user browses, the file's classification,
// words in its name, whether it lies in a drum folder and the channels it uses.
// Plain functions, any thread.
namespace AutoInstrument
{
struct Inputs
{
    bool internalSynth = false;
    bool drumsOnChannel10 = false;
    bool gmDrumsChosen = false;
    int32_t gmInstrument = -1;
    juce::String collection;
    bool inDrumFolder = false;
    juce::String classification;
    juce::String fileName;
    bool hasNotes = false;
    bool singleChannel = false;
    bool usesChannel10 = false;
};

struct Choice
{
    bool drums = false;
    int32_t program = -1;
    bool externalOutput = false;

    bool isNothing() const noexcept { return ! drums && program < 0; }
};

Choice resolveLadder (const Inputs& inputs);
bool classificationIsDrumsOnly (const juce::String& classification);

// The output gate and the ladder together; `clip` gives the channel evidence.
Choice resolveForClip (Inputs inputs, const AuditionClip& clip);
void applyToClip (AuditionClip& clip, const Choice& choice);

// True when the path lies below one of the folders (the folder itself and siblings
// that merely share its name's start do not count).
bool isInDrumFolder (const juce::String& path, const juce::StringArray& drumFolders);
} // namespace AutoInstrument
