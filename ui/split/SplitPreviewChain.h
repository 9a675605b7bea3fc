#pragma once

#include "core/audition/TransformChain.h"
#include "core/midi/NotePattern.h"

#include <juce_core/juce_core.h>

#include <functional>

// How the Split tool previews its parts through the browser's transforms. Pure
// functions; any thread.

// The global chain adapted to one part: the shown file's key is the source key,
// drum parts keep their pitch, and plain transposition and the drum map never apply.
TransformChain splitPreviewChain (TransformChain chain, const juce::String& sourceKey, bool drums);

// Whether a chain changes any note.
bool chainActs (const TransformChain& chain);

// The name of a part file with a chain baked in: "<stem>_fx_<12 hex>.mid", the hex
// from the MD5 of the rendered contents, so identical renders share one file.
juce::String bakedPartFileName (const juce::File& partFile, const juce::MemoryBlock& renderedContents);

// The notes grouped by their channel tag, each group through the chain the function
// gives for its tag; the result keeps the tags and is ordered by start beat.
NotePattern patternThroughChain (const NotePattern& source, const std::function<TransformChain (int)>& chainForTag);

// The colour of a part or voice number: five colours in turn from 1.
juce::uint32 splitVoiceColour (int value);
