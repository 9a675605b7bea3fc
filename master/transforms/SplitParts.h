#pragma once

#include "core/midi/NotePattern.h"
#include "core/split/ChannelInfo.h"
#include "core/split/SplitPartOptions.h"
#include "library/records/FileRecord.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <map>
#include <vector>

namespace quillo::master
{
// One written part as the split tool shows it.
struct SplitPartDto
{
    juce::String name;
    int channel = 0;
    int sourceChannel = 0;
    int minPitch = 127;
    int maxPitch = 0;
    int noteCount = 0;
    int trackIndex = 0;
    int suggestedRow = 3;
    juce::File file;
};

struct AutoSplitProposal
{
    std::vector<SplitPartDto> parts;
    std::vector<int> rows;
    bool partsLeftOver = false;
    double lengthBeats = 0.0;
    bool keyShiftBaked = false; // the part files already carry the key shift
};

// The processor's side of the split tool: a library file's channel parts, the part
// files written into "transforms" (reused by name when the source and options are
// unchanged) with a grid row for each, the automatic split into the four rows and
// the parts' common loop length. Touches neither the grid nor the database.
// Message thread (the split tool calls it synchronously); holds no state.
struct SplitParts
{
    static bool loadChannelParts (const LibraryBrowse::FileRecord& record, juce::MidiFile& fileOut,
                                  juce::MidiMessageSequence& mergedOut, int& ticksPerQuarterOut,
                                  std::vector<ChannelInfo>& channelsOut);
    static std::vector<SplitPartDto> extractSplitPartsFromRecord (const LibraryBrowse::FileRecord& record,
                                                                  const SplitPartOptions& options, bool* writeFailed,
                                                                  NotePattern* patternOut);
    static AutoSplitProposal prepareAutoSplitFromRecord (const LibraryBrowse::FileRecord& record);
    static double computeSplitCommonLengthBeats (const juce::File& file);

    // "part>channel;..." read into part index -> channel 1-16; bad tokens are skipped.
    static std::map<int, int> parseRemap (const juce::String& remapText);
    // The identity id of a source outside the library: negative and odd; -1 for no path.
    static juce::int64 pathIdentityId (const juce::String& path);
};
} // namespace quillo::master
