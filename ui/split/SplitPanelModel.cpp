/*
 * Holds the split panel's state without touching any component: the file and its source parts,
 * split options, extraction flags, programs, remap, and mute and solo. Setters record a change and
 * raise extractPending where the part files must be made again; beginExtraction and
 * finishExtraction then bracket the run. Many methods return whether anything was accepted, so the
 * panel can skip needless work. remap runs parallel to parts and programs is indexed by channel -
 * 1, so their sizes and offsets must be kept.
 */
#include "ui/split/SplitPanelModel.h"

#include "core/split/SplitModeDetect.h"

#include <algorithm>

namespace
{
// One instrument family. A trigger word selects it, the first matching refinement gives the
// program, and otherwise applies when no refinement matches. Programs count from 0.
struct NameGroup
{
    std::vector<const char*> triggers;
    std::vector<std::pair<std::vector<const char*>, int>> refinements;
    int otherwise;
};

// The comparison is case-sensitive and the tables are lower case, so the text must be lowered
// first, as guessInstrumentFromName does.
bool containsAny (const juce::String& text, const std::vector<const char*>& words)
{
    return std::any_of (words.begin(), words.end(), [&] (const char* w) { return text.contains (w); });
}

// Tried in order; the first group whose trigger matches decides. Plain substring
// tests, so "perc" in "Percussive Organ" makes a drum name.
const std::vector<NameGroup>& nameGroups()
{
    // Order matters both between groups and within refinements. "Bass Drum" meets the drum group
    // before the bass group and gives 0; "Synth Strings" skips the plucked and tremolo entries and
    // gives 50.
    static const std::vector<NameGroup> groups {
        { { "drum", "perc", "kit", "beat", "groove", "rhythm", "808", "hi-hat", "hihat", "snare", "kick", "cymbal", "conga",
            "bongo", "shaker", "tambourine", "clap" },
          {},
          0 },
        { { "bass", "bass line", "bassline", "sub" },
          { { { "synth", "syn" }, 38 }, { { "slap" }, 36 }, { { "pick" }, 34 }, { { "fret" }, 35 }, { { "acoustic" }, 32 } },
          33 },
        { { "piano", "keys", "keyboard" }, { { { "electric", "rhodes", "ep" }, 4 }, { { "honky" }, 3 }, { { "bright" }, 1 } }, 0 },
        { { "guitar", "gtr" },
          { { { "distort", "dist", "overdrive", "rock" }, 30 },
            { { "mute", "muted" }, 28 },
            { { "clean" }, 27 },
            { { "jazz" }, 26 },
            { { "acoustic", "nylon" }, 24 },
            { { "steel" }, 25 } },
          27 },
        { { "organ" }, { { { "rock" }, 18 }, { { "church" }, 19 }, { { "reed" }, 20 } }, 16 },
        { { "string", "violin", "cello", "viola", "orchestr" },
          { { { "pizz" }, 45 }, { { "tremolo" }, 44 }, { { "synth" }, 50 }, { { "violin" }, 40 }, { { "cello" }, 42 } },
          48 },
        { { "brass", "trumpet", "trombone", "horn", "tuba" },
          { { { "trumpet" }, 56 }, { { "trombone" }, 57 }, { { "tuba" }, 58 }, { { "synth" }, 62 } },
          61 },
        { { "lead", "synth lead" }, { { { "saw", "sawtooth" }, 81 } }, 80 },
        { { "pad" }, { { { "warm" }, 89 }, { { "choir" }, 91 } }, 88 },
        { { "flute", "piccolo", "whistle" }, {}, 73 },
        { { "sax" }, { { { "alto" }, 65 }, { { "tenor" }, 66 }, { { "bari" }, 67 } }, 65 },
    };
    return groups;
}
} // namespace

SplitPanelModel::SplitPanelModel (const std::array<int, 16>& initialPrograms, int voiceCount, int voiceDirection)
    : voices (voiceCount), direction (voiceDirection), programs (initialPrograms)
{
}

//==== The file and its source parts ===========================================
void SplitPanelModel::setFile (const LibraryBrowse::FileRecord& record)
{
    // Both the id and the path must match, and both records must be found, for a reload to keep
    // the parts and the remap.
    const bool sameFile = currentFile.found && record.found && currentFile.id == record.id
                          && currentFile.filePath == record.filePath;
    currentFile = record;
    // The generations advance even when the same file is set again, so numbers noted earlier no
    // longer match.
    ++extractGeneration;
    ++cardGeneration;
    ++originalGeneration;
    if (! sameFile)
    {
        parts.clear();
        remap.clear();
    }
    // Stays true only for the same file; a different one allows startSourceAnalysis to succeed
    // again.
    analyzed = analyzed && sameFile;
    extractPending = currentFile.found;
}

juce::String SplitPanelModel::sourceStem() const
{
    return currentFile.found ? juce::File (currentFile.filePath).getFileNameWithoutExtension() : juce::String();
}

// Gives true once per file. The flag is set when analysis starts, not when it ends, so a second
// call meanwhile doesn't start another.
bool SplitPanelModel::startSourceAnalysis()
{
    if (analyzed || ! hasFile())
        return false;
    analyzed = true;
    return true;
}

void SplitPanelModel::setSourceParts (std::vector<SourcePart> newParts, SplitMode detected)
{
    parts = std::move (newParts);
    // One entry per part, all 0, meaning no remap. Earlier choices are dropped because the indices
    // may now denote other parts.
    remap.assign (parts.size(), 0);
    // Detection sets the mode only the first time; later results don't override the mode in use.
    if (! modeDetected)
    {
        splitMode = detected;
        modeDetected = true;
    }
}

int SplitPanelModel::detectedSourcePartIndex() const
{
    // The rule lives with the split itself; it needs only channels, names and counts.
    std::vector<ChannelInfo> infos;
    for (const auto& part : parts)
    {
        ChannelInfo info;
        info.name = part.name;
        info.channel = part.channel;
        info.noteCount = part.noteCount;
        infos.push_back (info);
    }
    // With fewer than two parts there is nothing to choose between, so the answer is 0 without
    // asking the detector.
    return infos.size() < 2 ? 0 : SplitModeDetect::autoDetectSourcePart (infos, splitMode);
}

// Ids are list positions plus 1. Id 0, which a combo box gives for no selection, becomes index -1
// and returns channel 0.
int SplitPanelModel::sourceChannelOf (int sourcePartId) const
{
    const int index = sourcePartId - 1;
    return index >= 0 && (size_t) index < parts.size() ? parts[(size_t) index].channel : 0;
}

//==== Mode and options ==========================================================
bool SplitPanelModel::switchMode (SplitMode newMode)
{
    if (newMode == splitMode)
        return false;
    splitMode = newMode;
    extractPending = true;
    return true;
}

void SplitPanelModel::setVoiceCount (int count)
{
    voices = count;
    extractPending = true;
}

void SplitPanelModel::setVoiceDirection (int newDirection)
{
    direction = newDirection;
    extractPending = true;
}

juce::String SplitPanelModel::drumMapFileOf (int drumMapId) const
{
    // Map ids start at 2: id 3 gives drumMaps[1]. Lower or too large ids give an empty name.
    return drumMapId >= 2 && drumMapId - 2 < drumMaps.size() ? drumMaps[drumMapId - 2] : juce::String();
}

SplitPartOptions SplitPanelModel::options (int sourcePartId, int drumMapId) const
{
    SplitPartOptions options;
    options.mode = splitMode;
    // Ids 1 and below give part 0, id 2 gives part 1, and so on.
    options.sourcePart = sourcePartId < 2 ? 0 : sourcePartId - 1;
    // At least two voices are always requested, whatever the stored setting.
    options.voiceCount = std::max (2, voices);
    // Values other than 2 and 3 fall back to BottomUp.
    options.direction = direction == 2 ? VoiceDirection::TopDown
                        : direction == 3 ? VoiceDirection::PitchRange
                                         : VoiceDirection::BottomUp;
    options.drumMap = drumMapFileOf (drumMapId);
    options.remap = splitMode == SplitMode::ByChannel ? remapState() : juce::String();
    return options;
}

// Lists only remapped parts as zero-based index and channel. A remap of 5, 0, 0, 10 becomes
// "0>5;3>10", and no remap gives an empty string.
juce::String SplitPanelModel::remapState() const
{
    juce::StringArray items;
    for (size_t i = 0; i < remap.size(); ++i)
        if (remap[i] >= 1 && remap[i] <= 16)
            items.add (juce::String ((int) i) + ">" + juce::String (remap[i]));
    return items.joinIntoString (";");
}

// The remap isn't included, so changing only an output channel gives the same key.
juce::String SplitPanelModel::extractionKey (const juce::String& path, const SplitPartOptions& options)
{
    return path + "|" + juce::String ((int) options.mode) + "|" + juce::String (options.sourcePart) + "|"
           + juce::String (options.voiceCount) + "|" + juce::String ((int) options.direction) + "|" + options.drumMap;
}

bool SplitPanelModel::isDrumPart (const quillo::master::SplitPartDto& part) const
{
    // In channel mode the source channel decides, not the remapped one; channel 10 is the General
    // MIDI drum channel.
    return splitMode == SplitMode::ByDrum || (splitMode == SplitMode::ByChannel && part.sourceChannel == 10);
}

//==== Extraction bookkeeping ===================================================
void SplitPanelModel::noteExtractionScheduled (double nowMs)
{
    // Keeps the time of the first request when several are scheduled before a run finishes; 0
    // means none is waiting.
    if (extractRequestedAtMs <= 0.0)
        extractRequestedAtMs = nowMs;
}

void SplitPanelModel::beginExtraction()
{
    // Cleared at the start, not the end, so a change made during the run can raise it again and
    // isn't lost.
    extractPending = false;
    extractRunning = true;
    ++cardGeneration;
}

double SplitPanelModel::finishExtraction()
{
    extractRunning = false;
    // Returns the request time and resets it in one step, ready for the next request; the result
    // is 0 if none was noted.
    return std::exchange (extractRequestedAtMs, 0.0);
}

//==== Output channels and instruments ==========================================
int SplitPanelModel::guessInstrumentFromName (const juce::String& name)
{
    const auto text = name.toLowerCase();
    for (const auto& group : nameGroups())
    {
        if (! containsAny (text, group.triggers))
            continue;
        for (const auto& [words, program] : group.refinements)
            if (containsAny (text, words))
                return program;
        return group.otherwise;
    }
    return -1;
}

bool SplitPanelModel::applyInstrumentChoice (int channel, int menuResult)
{
    if (channel < 1 || channel > 16 || menuResult <= 0)
        return false;
    // Undoes the menu's offset, so result 34 stores program 33. The Auto id is tested first
    // because it is a menu id, not a program.
    programs[(size_t) channel - 1] = menuResult == autoFileId ? -1 : juce::jlimit (0, 127, menuResult - 1);
    return true;
}

void SplitPanelModel::autoAssign()
{
    const auto stem = sourceStem();
    for (size_t i = 0; i < parts.size(); ++i)
    {
        const auto& source = parts[i];
        // The guess goes to the channel the part will sound on, which is the remapped one in
        // channel mode. If two parts share a channel, the later one wins.
        const int channel = splitMode == SplitMode::ByChannel && isRemapped (i) ? remap[i] : source.channel;
        if (channel < 1 || channel > 16)
            continue;
        // A lone part is named after the file more often than by its track.
        int guess = parts.size() == 1 ? guessInstrumentFromName (stem) : -1;
        if (guess < 0)
            guess = guessInstrumentFromName (source.name);
        if (guess < 0)
            guess = source.program > 0 ? source.program : 0;
        programs[(size_t) channel - 1] = std::min (guess, 127);
    }
}

const std::array<int, 16>& SplitPanelModel::clampedPrograms()
{
    // Works in place, with -1 kept as Auto, and hands out a reference to the model's own table.
    for (auto& program : programs)
        program = juce::jlimit (-1, 127, program);
    return programs;
}

int SplitPanelModel::outputChannelOf (size_t index, int sourceChannel) const
{
    return isRemapped (index) ? remap[index] : sourceChannel;
}

bool SplitPanelModel::applyRemapChoice (size_t index, int ownChannel, int chosenChannel)
{
    if (index >= remap.size() || chosenChannel < 1 || chosenChannel > 16)
        return false;
    // Choosing the part's own channel stores 0 and so removes the remap, which also drops it from
    // remapState.
    remap[index] = chosenChannel == ownChannel ? 0 : chosenChannel;
    extractPending = true;
    return true;
}

//==== Mute, solo and the mix ===================================================
void SplitPanelModel::resetMuteSolo (size_t count, bool keep)
{
    // Flags survive only if asked for and the part count is unchanged; otherwise they would fall
    // on the wrong parts.
    if (keep && muted.size() == count)
        return;
    muted.assign (count, false);
    soloed.assign (count, false);
}

bool SplitPanelModel::anySoloed() const { return std::find (soloed.begin(), soloed.end(), true) != soloed.end(); }

bool SplitPanelModel::isPartAudible (size_t index) const
{
    if (index >= muted.size())
        return false;
    // Any solo overrides mute, so a part that is both muted and soloed is heard.
    if (anySoloed())
        return isSoloed (index);
    return ! muted[index];
}

bool SplitPanelModel::toggle (std::vector<bool>& flags, size_t index)
{
    if (index >= flags.size())
        return false;
    flags[index] = ! flags[index];
    return true;
}

SplitPanelModel::MixChange SplitPanelModel::playInMix (size_t index, bool showsPlaying, size_t audibleCount)
{
    if (index >= muted.size())
        return MixChange::none;
    const bool soloMode = anySoloed();
    // The solo flags are brought to the length of the mute flags before the writes below index
    // them.
    if (index >= soloed.size())
        soloed.resize (muted.size(), false);
    if (showsPlaying)
    {
        // Taking out the last audible part stops the mix and leaves the flags alone. In solo mode,
        // clearing the last solo would instead bring back the un-muted parts.
        if (audibleCount <= 1)
            return MixChange::stopMix;
        // With parts 1 and 3 soloed, taking out 3 leaves only 1 playing; setting its mute flag
        // would have no effect while a solo is active.
        if (soloMode)
            soloed[index] = false;
        else
            muted[index] = true;
    }
    else if (soloMode)
    {
        soloed[index] = true;
    }
    else
    {
        muted[index] = false;
    }
    return MixChange::restartMix;
}

juce::String SplitPanelModel::mixPreviewFileName (const LibraryBrowse::FileRecord& record)
{
    // A record with a database id keeps the same name on each run, so id 42 gives
    // split_mix_preview_42.mid and a new mix replaces the old one. Other records are told apart by
    // path.
    if (record.id >= 1)
        return "split_mix_preview_" + juce::String (record.id) + ".mid";
    // The path's hash with the top two bits and the lowest bit set: always 16 hex digits.
    auto hash = ~(juce::uint64) record.filePath.hashCode64();
    hash |= 0xc000000000000001ull;
    return "split_mix_preview_path_" + juce::String::toHexString ((juce::int64) hash).toLowerCase() + ".mid";
}

//==== View =====================================================================
bool SplitPanelModel::setViewMode (ViewMode v)
{
    // An unchanged view returns false, so the caller can skip its layout work.
    if (v == view)
        return false;
    view = v;
    return true;
}
