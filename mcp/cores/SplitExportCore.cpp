/*
 * Cuts one MIDI source into parts and writes each part as its own file. splitOneFile guards split,
 * which checks and parses the source, gathers its channels into one merged sequence, has the
 * builder cut that into parts and passes them in turn to publishPart. A part is written into the
 * work folder first and only then published into the output folder. The outcome is filled step by
 * step, so a refusal after extraction still carries the channel parts. A part that can't be
 * written or published records its own error and the next one goes on.
 */
#include "mcp/cores/SplitExportCore.h"

#include "core/midi/MidiFileLoader.h"
#include "core/split/ChannelExtractor.h"
#include "core/split/SplitModeDetect.h"
#include "core/split/SplitPartBuilder.h"
#include "core/split/SplitPartWriter.h"
#include "mcp/cores/FileExportUtil.h"
#include "mcp/cores/MidiReadable.h"

namespace quillo::mcp
{
namespace
{
SplitSourceOutcome& fail (SplitSourceOutcome& outcome, const juce::String& error)
{
    outcome.status = "error";
    outcome.error = error;
    return outcome;
}

// Renders, writes and publishes one part into the outcome.
void publishPart (const juce::File& source, int index, const juce::MidiMessageSequence& merged, int ticksPerQuarter,
                  const juce::File& outputFolder, const juce::File& workFolder, SplitPartOutcome& outcome)
{
    const auto& part = outcome.part;
    const auto written = workFolder.getChildFile (freshPlainUuid() + ".mid");
    // The guard is set before the write, so the early return below is covered too. The fresh UUID
    // keeps two parts of the same name apart in the work folder.
    const ScopedFileRemover removeWritten (written);

    juce::String reason;
    if (! writeMidiFile (ChannelExtractor::createChannelMidiFile (part, part.name, merged, ticksPerQuarter), written, 1)
        || ! validateMidiReadable (written, reason))
    {
        outcome.status = "error";
        outcome.error = "could not write split part";
        return;
    }

    const auto hash = hashFileHex (written);
    PublishResult result;
    // Without a hash nothing is published, and result goes to the checks below as constructed.
    if (hash.isNotEmpty())
        result = publishAtomic (written, outputFolder, splitPartFileName (source, index, part.name), hash, CollisionPolicy::AltName);
    if (result.status == PublishResult::Created || result.status == PublishResult::Existing)
    {
        outcome.outputPath = result.path;
        outcome.status = result.status == PublishResult::Created ? "created" : "existing";
        return;
    }
    outcome.status = "error";
    outcome.error = result.error.isNotEmpty() ? result.error : juce::String ("could not publish split part");
}

SplitSourceOutcome split (const juce::File& source, const SplitRequest& request, const juce::File& outputFolder,
                          const juce::File& workFolder, const juce::File& drumMappingFolder)
{
    SplitSourceOutcome outcome;
    juce::String reason;
    if (! validateMidiReadable (source, reason))
        return fail (outcome, "source_path not a readable MIDI file: " + reason);

    juce::MidiFile midi;
    if (! MidiFileLoader::load (source, midi, true).ok)
        return fail (outcome, "failed to parse MIDI file");
    // JUCE gives ticks per quarter note as a positive number and SMPTE formats as a negative one;
    // zero is refused as well.
    if (midi.getTimeFormat() <= 0)
        return fail (outcome, "SMPTE time format is not supported");

    juce::MidiMessageSequence merged;
    int ticksPerQuarter = 0;
    outcome.channelParts = ChannelExtractor::extractChannels (midi, merged, ticksPerQuarter);
    if (outcome.channelParts.empty())
        return (outcome.status = "no_parts"), outcome;

    SplitPartOptions options;
    // The casts check no range, so mode and voiceOrder must already hold values the enums define.
    options.mode = (SplitMode) request.mode;
    options.voiceCount = request.voices;
    options.direction = (VoiceDirection) request.voiceOrder;
    options.drumMap = request.drumMapFileName;
    if (options.mode != SplitMode::ByChannel)
    {
        // A negative request asks for detection, and both choices pass the same range test: with
        // three channel parts, 2 is the last index accepted and 3 is refused.
        const auto chosen = request.sourcePart >= 0 ? request.sourcePart
                                                    : SplitModeDetect::autoDetectSourcePart (outcome.channelParts, options.mode);
        if (chosen < 0 || chosen >= (int) outcome.channelParts.size())
            return fail (outcome, "source_part out of range");
        options.sourcePart = chosen;
        outcome.sourcePart = chosen;
        outcome.sourceChannel = outcome.channelParts[(size_t) chosen].channel;
    }

    const auto built = SplitPartBuilder::build (outcome.channelParts, merged, ticksPerQuarter, options, drumMappingFolder);
    if (built.empty())
        return (outcome.status = "no_parts"), outcome;
    // Set before any part is published and not changed afterwards, so callers must read each
    // part's own status to learn of failures.
    outcome.status = "split";

    for (size_t i = 0; i < built.size(); ++i)
    {
        outcome.parts.push_back ({ built[i], {}, {}, {} });
        if (! request.dryRun)
            publishPart (source, (int) i, merged, ticksPerQuarter, outputFolder, workFolder, outcome.parts.back());
    }
    return outcome;
}
} // namespace

juce::String splitPartFileName (const juce::File& source, int index, const juce::String& partName)
{
    // The number counts from 1 and is padded, not cut: index 0 gives "_01_" and index 100 gives
    // "_101_".
    return source.getFileNameWithoutExtension() + "_" + juce::String (index + 1).paddedLeft ('0', 2) + "_"
           + SplitPartWriter::cleanPartName (partName) + ".mid";
}

SplitSourceOutcome splitOneFile (const juce::File& source, const SplitRequest& request, const juce::File& outputFolder,
                                 const juce::File& workFolder, const juce::File& drumMappingFolder)
{
    try
    {
        return split (source, request, outputFolder, workFolder, drumMappingFolder);
    }
    catch (...)
    {
        // A fresh outcome replaces the partly filled one, so parts already published are no longer
        // listed although their files remain.
        SplitSourceOutcome outcome;
        return fail (outcome, "split failed");
    }
}
} // namespace quillo::mcp
