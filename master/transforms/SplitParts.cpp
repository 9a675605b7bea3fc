/*
 * Splits a library MIDI file into parts, writes them as files and describes them for the split
 * tool. A record is loaded and separated into channels, the builder turns these into parts under
 * the given options, and the writer stores them; the returned entries join the writer's results
 * with the builder's. The automatic split runs the same path with fixed options and then spreads
 * the parts over the grid rows. Nothing is kept between calls: results travel through return
 * values and out parameters, and refusals during loading and writing are logged.
 */
#include "master/transforms/SplitParts.h"

#include "app/log/QuilloLog.h"
#include "app/paths/PathProvider.h"
#include "core/midi/MidiChannelUtils.h"
#include "core/midi/MidiFileLoader.h"
#include "core/midi/MidiFileTimeSignature.h"
#include "core/midi/NotePatternExtractor.h"
#include "core/split/ChannelExtractor.h"
#include "core/split/SplitModeDetect.h"
#include "core/split/SplitPartBuilder.h"
#include "core/split/SplitPartWriter.h"
#include "master/transforms/TransformNames.h"

#include <juce_events/juce_events.h>

#include <cmath>

namespace quillo::master
{
namespace
{
// Can be called repeatedly on one pattern: notes are appended, and the pitch range and end only
// widen. A note at beat 3.5 lasting 1 beat moves an end of 4.0 to 4.5. The channel given replaces
// the note's own and serves as a label for the part.
void addNotes (NotePattern& pattern, const juce::MidiMessageSequence& events, int ticksPerQuarter, int channel)
{
    const auto part = NotePatternExtractor::fromSequence (events, ticksPerQuarter);
    for (auto note : part.notes)
    {
        note.channel = channel;
        pattern.lowestPitch = std::min (pattern.lowestPitch, note.pitch);
        pattern.highestPitch = std::max (pattern.highestPitch, note.pitch);
        pattern.lastNoteEndBeats = std::max (pattern.lastNoteEndBeats, note.startBeats + note.lengthBeats);
        pattern.notes.push_back (note);
    }
}
} // namespace

std::map<int, int> SplitParts::parseRemap (const juce::String& remapText)
{
    std::map<int, int> table;
    for (auto token : juce::StringArray::fromTokens (remapText, ";", {}))
    {
        token = token.trim();
        const int arrow = token.indexOfChar ('>');
        // Skips tokens with no arrow (-1) and those with nothing before it (0).
        if (arrow <= 0)
            continue;
        const int index = token.substring (0, arrow).trim().getIntValue();
        const int channel = token.substring (arrow + 1).trim().getIntValue();
        // A later token for the same part wins: "0>10; 2>3; 0>4; 5>17" gives part 0 channel 4 and
        // part 2 channel 3, and drops the last token.
        if (index >= 0 && channel >= 1 && channel <= 16)
            table[index] = channel;
    }
    return table;
}

juce::int64 SplitParts::pathIdentityId (const juce::String& path)
{
    if (path.isEmpty())
        return -1;
    // A base-101 hash over the characters, wrapping in 64 bits. The inversion and the mask set the
    // two top bits and the lowest, so the id can't meet a database id, which is 1 or more. "a"
    // (97) gives -97. Different paths may still share an id, and another formula would give known
    // sources new ids.
    uint64_t h = 0;
    for (auto p = path.getCharPointer(); ! p.isEmpty(); ++p)
        h = h * 101u + (uint64_t) *p;
    return (juce::int64) (~h | 0xC000000000000001ull);
}

// On true, all four outputs are filled and there is at least one channel. On false the reason has
// been logged, and the outputs may be partly filled and should not be used.
bool SplitParts::loadChannelParts (const LibraryBrowse::FileRecord& record, juce::MidiFile& fileOut,
                                   juce::MidiMessageSequence& mergedOut, int& ticksPerQuarterOut,
                                   std::vector<ChannelInfo>& channelsOut)
{
    const auto& path = record.filePath;
    const juce::File source (path);
    if (path.isEmpty() || ! source.existsAsFile())
    {
        QuilloLog::write (record.id >= 1 ? "Split skipped: source file missing for db id " + juce::String (record.id) + " at " + path
                                         : "Split skipped: source file missing at " + path);
        return false;
    }
    const auto loaded = MidiFileLoader::load (source, fileOut, true);
    if (! loaded.ok)
    {
        QuilloLog::write ((loaded.opened ? "Split skipped: could not read source " : "Split skipped: could not open source ") + path);
        return false;
    }
    // SMPTE files count ticks per frame, not per quarter note, so positions in beats can't be
    // worked out from the header.
    if (fileOut.getTimeFormat() <= 0)
    {
        QuilloLog::write ("Split skipped: SMPTE time format not supported: " + source.getFileName());
        return false;
    }
    channelsOut = ChannelExtractor::extractChannels (fileOut, mergedOut, ticksPerQuarterOut);
    if (channelsOut.empty())
    {
        QuilloLog::write ("Split skipped: no channel parts found in " + source.getFileName());
        return false;
    }
    return true;
}

// An empty result has several causes, and writeFailed tells them apart: it turns true only when
// the folders or the part files could not be written, and stays false for a missing record, an
// unusable source or no parts.
std::vector<SplitPartDto> SplitParts::extractSplitPartsFromRecord (const LibraryBrowse::FileRecord& record,
                                                                   const SplitPartOptions& options, bool* writeFailed,
                                                                   NotePattern* patternOut)
{
    if (writeFailed != nullptr)
        *writeFailed = false;
    if (! record.found)
    {
        QuilloLog::write (record.id >= 1 ? "Split skipped: db id not found " + juce::String (record.id)
                                         : "Split skipped: source record not found for " + record.filePath);
        return {};
    }
    juce::MidiFile file;
    juce::MidiMessageSequence merged;
    int ticksPerQuarter = 480;
    std::vector<ChannelInfo> channels;
    if (! loadChannelParts (record, file, merged, ticksPerQuarter, channels))
        return {};

    const auto paths = PathProvider::forUser();
    auto parts = SplitPartBuilder::build (channels, merged, ticksPerQuarter, options, paths.dataFolder.getChildFile ("drum_mappings"));
    // The remap applies to the by-channel mode only. Its keys are zero-based positions in the part
    // list; positions past the end are ignored, and the parser has already dropped negative ones.
    if (options.mode == SplitMode::ByChannel && options.remap.isNotEmpty())
        for (const auto& [index, channel] : parseRemap (options.remap))
            if (index < (int) parts.size())
            {
                auto& part = parts[(size_t) index];
                // Events and channel change together so that the written notes and the reported
                // channel agree. sourceChannel is left alone and still tells where the part came
                // from.
                part.events = MidiChannelUtils::remapSequenceChannel (part.events, channel);
                part.channel = channel;
            }
    if (parts.empty())
        return {};

    // Filled before anything is written, so the caller gets the pattern even when writing then
    // fails.
    if (patternOut != nullptr)
    {
        NotePattern pattern;
        for (size_t i = 0; i < parts.size(); ++i)
            addNotes (pattern, parts[i].events, ticksPerQuarter, (int) i + 1);
        // In the other modes the channels that were not split are added under label 0, apart from
        // the parts, which count from 1. With three channels, sourcePart 1 and two resulting
        // parts, the parts get 1 and 2, and channels 0 and 2 get 0.
        if (options.mode != SplitMode::ByChannel)
            for (size_t i = 0; i < channels.size(); ++i)
                if ((int) i != options.sourcePart)
                    addNotes (pattern, channels[i].events, ticksPerQuarter, 0);
        pattern.beatsPerBar = midiFileBeatsPerBar (file);
        *patternOut = pattern;
    }

    if (! paths.ensureDirectories())
    {
        QuilloLog::write ("Split skipped: could not create Quillo directories");
        if (writeFailed != nullptr)
            *writeFailed = true;
        return {};
    }
    const juce::File source (record.filePath);
    const auto identity = SplitPartWriter::makeSourceIdentity (record.id >= 1 ? record.id : pathIdentityId (record.filePath),
                                                               source);
    std::vector<SplitPartWriter::WrittenPart> written;
    juce::String error;
    if (! SplitPartWriter::writeParts (paths.getTransformsDirectory(), sanitizedTransformStem (source.getFileName()), identity,
                                       options, parts, merged, ticksPerQuarter, written, &error, -1))
    {
        QuilloLog::write ("Split skipped: " + error);
        if (writeFailed != nullptr)
            *writeFailed = true;
        return {};
    }

    std::vector<SplitPartDto> result;
    // The two lists are matched by position, so their order must stay the same. The braces fill
    // SplitPartDto by field order; a field moved there has to move here too.
    for (size_t i = 0; i < written.size() && i < parts.size(); ++i)
    {
        const auto& part = written[i];
        result.push_back ({ part.name, part.channel, parts[i].sourceChannel, part.minNote, part.maxNote, part.noteCount,
                            part.trackIndex, SplitModeDetect::smartRowForChannel (parts[i]), part.file });
    }
    return result;
}

AutoSplitProposal SplitParts::prepareAutoSplitFromRecord (const LibraryBrowse::FileRecord& record)
{
    AutoSplitProposal proposal;
    // Off the message thread, or without a found record, the proposal comes back empty with length
    // 0.
    if (! juce::MessageManager::existsAndIsCurrentThread() || ! record.found)
        return proposal;
    // Measured before the split, so a file without a usable length leaves no part files behind.
    proposal.lengthBeats = computeSplitCommonLengthBeats (juce::File (record.filePath));
    if (proposal.lengthBeats <= 0.0)
        return proposal;

    SplitPartOptions options;
    options.mode = SplitMode::ByChannel;
    options.sourcePart = 0;
    options.voiceCount = 2;
    options.direction = VoiceDirection::BottomUp;
    bool failed = false;
    auto parts = extractSplitPartsFromRecord (record, options, &failed, nullptr);
    // After a failed write the proposal keeps its length but has no parts, so a length alone does
    // not mean success.
    if (failed)
        return proposal;

    // Pairs of suggested row and note count, in part order, collected before the parts are moved
    // into the proposal.
    std::vector<std::pair<int, int>> laneAndWeight;
    for (const auto& part : parts)
        laneAndWeight.emplace_back (part.suggestedRow, part.noteCount);
    const auto assignment = SplitModeDetect::assignPartsToRows (laneAndWeight);
    proposal.parts = std::move (parts);
    proposal.rows = assignment.rowOfPart;
    proposal.partsLeftOver = assignment.partsLeftOver;
    return proposal;
}

double SplitParts::computeSplitCommonLengthBeats (const juce::File& file)
{
    juce::MidiFile midi;
    if (! MidiFileLoader::load (file, midi, true).ok || midi.getTimeFormat() <= 0)
        return 0.0;
    double endTick = 0.0;
    // Events are in time order, so the last one in a track ends it. Any kind of event counts, not
    // just notes; empty tracks are passed over.
    for (int t = 0; t < midi.getNumTracks(); ++t)
        if (const auto* track = midi.getTrack (t); track != nullptr && track->getNumEvents() > 0)
            endTick = std::max (endTick, track->getEventPointer (track->getNumEvents() - 1)->message.getTimeStamp());
    if (endTick <= 0.0)
        return 0.0;
    const double beatsPerBar = midiFileBeatsPerBar (midi);
    // Rounded up to whole bars. At 480 ticks and 4 beats per bar, tick 1920 gives 4 beats and tick
    // 2000 (4.17 beats) gives 8.
    return std::ceil (endTick / midi.getTimeFormat() / beatsPerBar) * beatsPerBar;
}
} // namespace quillo::master
