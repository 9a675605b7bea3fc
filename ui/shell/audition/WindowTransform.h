#pragma once

#include "core/audition/TransformChain.h"
#include "core/midi/NotePattern.h"
#include "ui/keyshift/KeyShiftBadge.h"

#include <juce_core/juce_core.h>

#include <cstdint>

// The window's one transform chain: the processor's tool settings plus the stored
// shift of a library file, and the small questions asked about it. Every call reads
// the settings anew through the tool settings' copy getters; nothing is kept.
// Message thread.
namespace quillo::ui
{
class FileTableModel;
class ToolSettingsPort;

namespace WindowTransform
{
// The four tool steps as configured (a disabled tool travels as a disabled step).
TransformChain toolChain (const ToolSettingsPort& tools);
// The drum mapping alone, on and with octave equivalence whatever the panel says.
TransformChain drumMapOnly (const ToolSettingsPort& tools);
// The chain's plain semitones replaced by the file's stored shift plus extraOctaves.
TransformChain withOctave (TransformChain chain, const FileTableModel* model, std::int64_t fileId, int extraOctaves);
// Key Shift, Chord Fit or Drum Map on; groove and plain semitones do not count.
bool chainRemapsPitch (const ToolSettingsPort& tools);
// Any of the four tools on, or a stored shift.
bool detailOverlayNeedsChainRender (const ToolSettingsPort& tools, int octaveOffset, int semitoneOffset);
// The detail piano roll's picture of a file through a chain; empty when unreadable. Any thread.
NotePattern buildOverlayTransformedPattern (const juce::String& path, const TransformChain& chain);
} // namespace WindowTransform
} // namespace quillo::ui
