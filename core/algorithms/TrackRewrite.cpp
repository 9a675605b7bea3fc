/*
 * Produces the output of track-based algorithms. rewriteTracks() fills a file in memory, and
 * write() or copy() hands complete bytes to VariantFile::publish and records the outcome in the
 * caller's result.
 */
#include "core/algorithms/TrackRewrite.h"

#include "core/algorithms/VariantFile.h"
#include "core/midi/MidiConverter.h"

namespace TrackRewrite
{
void rewriteTracks (const juce::MidiFile& input, juce::MidiFile& output, int ticksPerQuarter, const Rewrite& rewrite)
{
    for (int t = 0; t < input.getNumTracks(); ++t)
    {
        const auto* track = input.getTrack (t);
        // An empty sequence is still added so that later tracks keep their source index.
        if (track == nullptr || track->getNumEvents() == 0)
            output.addTrack (juce::MidiMessageSequence());
        else if (ticksPerQuarter < 1)
            output.addTrack (*track);
        else
            output.addTrack (rewrite (t, *track, MidiAlgorithms::MidiConverter::fromJuce (*track, ticksPerQuarter)));
    }
}

void write (const juce::MidiFile& file, const juce::File& target, BaseAlgorithm::Result& result)
{
    // The whole file is serialised first, so a failure here is reported before the target is
    // touched.
    juce::MemoryOutputStream bytes (16384);
    if (! file.writeTo (bytes, 1))
    {
        result.error = "Failed to write MIDI file";
        return;
    }
    if (! VariantFile::publish (target, bytes.getMemoryBlock()))
    {
        result.error = "Failed to create output file";
        return;
    }
    result.outputPath = target.getFullPathName();
    result.success = true;
}

void copy (const juce::File& source, const juce::File& target, BaseAlgorithm::Result& result)
{
    juce::MemoryBlock bytes;
    if (! source.loadFileAsData (bytes) || ! VariantFile::publish (target, bytes))
    {
        result.error = "Failed to copy file";
        return;
    }
    // Path and success are set only once the file is published; a failure leaves both as the
    // caller had them.
    result.outputPath = target.getFullPathName();
    result.success = true;
}
} // namespace TrackRewrite
