#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

struct NotePattern;

// What a drag of library files out of the browse list carries: the description the
// drop targets read, the transposed copies of files with a per-file offset and the
// drag image. Message thread.
namespace quillo::ui
{
// An object with "paths" and "dbIds", both in the given order.
juce::var makeStackDragDescription (const juce::StringArray& paths, const juce::Array<juce::int64>& ids);

// The image under the pointer: a pattern thumbnail labelled with the file name or the
// count (240 x 128 at scale 2), or without a pattern a 220 x 28 label. axisBeats 0 or
// less takes the pattern's own axis.
juce::ScaledImage makeBrowseDragImage (const juce::StringArray& paths, const NotePattern* pattern, double axisBeats);

namespace FileDragOut
{
// Octave (clamped to -4..4) times 12 plus semitones (clamped to -11..11).
int offsetTotal (int octaveOffset, int semitoneOffset);
// " +1 octave", " +2 octaves +2 st", " -5 st"...; empty for 0.
juce::String changeSuffix (int totalSemitones);
// The copy's name in the cache: stem, suffix, "_", the path's hash and ".mid".
juce::String copyFileName (const juce::File& source, int totalSemitones);

// The file to drag for a row: the source itself without offset, else a transposed copy
// in the cache folder (purged of ".mid" files older than an hour first), or the source
// again when it cannot be read or the copy cannot be written.
juce::File fileToDrag (const juce::File& source, int octaveOffset, int semitoneOffset, const juce::File& cacheFolder,
                       juce::int64 nowMs);
} // namespace FileDragOut
} // namespace quillo::ui
