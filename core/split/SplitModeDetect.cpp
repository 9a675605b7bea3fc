/*
 * Makes the choices around a split: where to cut a pitch range, which part to cut, which mode
 * suits a file and which grid row suits a part. The choices rest on channel, program, track name,
 * note range and the number of notes sounding together. smartRowForChannel picks a row for one
 * part alone, while assignPartsToRows settles which of several parts gets each row.
 */
#include "core/split/SplitModeDetect.h"

#include "app/text/CaseMapping.h"
#include "core/drums/DrumTrackClassifier.h"

#include <algorithm>
#include <array>

std::vector<int> SplitModeDetect::computeEqualSplitPoints (const ChannelInfo& part, int count)
{
    // A part without notes has maxNote below minNote and gets no points, which leaves it in one
    // range.
    if (count < 2 || part.maxNote < part.minNote)
        return {};

    const auto span = part.maxNote - part.minNote;
    std::vector<int> points;
    points.reserve ((size_t) count - 1);
    // Notes 48 to 72 cut in 3 give 56 and 64. The product is 64-bit so that a large count cannot
    // overflow it. A count above the span repeats points, and the ranges between equal points stay
    // empty.
    for (int k = 1; k < count; ++k)
        points.push_back (part.minNote + (int) (((juce::int64) k * span) / count));
    return points;
}

int SplitModeDetect::autoDetectSourcePart (const std::vector<ChannelInfo>& channelParts, SplitMode mode)
{
    if (channelParts.size() < 2)
        return 0;
    const auto count = (int) channelParts.size();

    if (mode == SplitMode::ByDrum)
    {
        // Channel 10 is looked for in all parts before any name counts, so a later channel-10 part
        // wins over an earlier one named "drum".
        for (int i = 0; i < count; ++i)
            if (channelParts[(size_t) i].channel == 10)
                return i;
        for (int i = 0; i < count; ++i)
            if (channelParts[(size_t) i].name.containsIgnoreCase ("drum"))
                return i;
        return 0;
    }

    if (mode == SplitMode::ByVoice)
    {
        int best = -1;
        for (int i = 0; i < count; ++i)
        {
            const auto& part = channelParts[(size_t) i];
            if (part.channel != 10 && part.noteCount > 0 && (best < 0 || part.noteCount > channelParts[(size_t) best].noteCount))
                best = i;
        }
        // best is still -1 when each part is on channel 10 or has no notes; the first part is then
        // taken.
        return juce::jmax (0, best);
    }
    return 0;
}

// Weights 10 and 25 in lane 0 and 5 in lane 1 give rows -1, 0 and 1, with partsLeftOver set. Parts
// of weight 0 or less are ignored, and on a tie the earlier part keeps the row.
SplitModeDetect::RowAssignment SplitModeDetect::assignPartsToRows (const std::vector<std::pair<int, int>>& laneAndWeight)
{
    constexpr int rowCount = 4;
    std::array<int, rowCount> holder;
    holder.fill (-1);

    RowAssignment result;
    result.rowOfPart.assign (laneAndWeight.size(), -1);

    int counted = 0;
    for (int i = 0; i < (int) laneAndWeight.size(); ++i)
    {
        const auto [lane, weight] = laneAndWeight[(size_t) i];
        if (weight <= 0)
            continue;
        ++counted;
        if (lane < 0 || lane >= rowCount)
            continue;

        auto& current = holder[(size_t) lane];
        if (current < 0)
        {
            current = i;
            continue;
        }
        result.partsLeftOver = true;
        if (weight > laneAndWeight[(size_t) current].second)
            current = i;
    }

    if (counted > rowCount)
        result.partsLeftOver = true;
    // Rows are filled in only now, so a part that lost its lane to a heavier one keeps -1.
    for (int row = 0; row < rowCount; ++row)
        if (holder[(size_t) row] >= 0)
            result.rowOfPart[(size_t) holder[(size_t) row]] = row;
    return result;
}

namespace
{
// Case matters here; the caller passes lower-case text.
bool containsAny (const juce::String& text, std::initializer_list<const char*> words)
{
    for (const auto* word : words)
        if (text.contains (word))
            return true;
    return false;
}

// Needs events in time order. The count stops at 0, so a stray note-off does not hide a later
// note.
int mostNotesAtOnce (const juce::MidiMessageSequence& events)
{
    int sounding = 0;
    int most = 0;
    for (const auto* holder : events)
    {
        const auto& message = holder->message;
        if (message.isNoteOn() && message.getVelocity() > 0)
            most = std::max (most, ++sounding);
        else if (message.isNoteOff() || message.isNoteOn())
            sounding = std::max (0, sounding - 1);
    }
    return most;
}
} // namespace

// The first test that matches decides, so their order matters: a bass program wins over a track
// name with "piano" in it.
int SplitModeDetect::smartRowForChannel (const ChannelInfo& part)
{
    if (part.channel == 10 || DrumTrackClassifier::looksLikeDrums (part.events, part.channel, part.minNote, part.maxNote))
        return 0;
    if (part.program >= 32 && part.program <= 39)
        return 1;
    const auto name = quillo::text::toLowerCase (part.trackName);
    // Tested before "bass", so a track called "bass drum" counts as drums.
    if (containsAny (name, { "drum", "kick", "perc" }))
        return 0;
    if (name.contains ("bass"))
        return 1;
    if (containsAny (name, { "pad", "piano", "keys", "chord", "string", "organ" }))
        return 2;
    if (containsAny (name, { "lead", "melody", "vocal", "flute", "sax" }))
        return 3;
    // A maxNote of 0 is also the starting value of a part without notes, so it does not count as a
    // low range.
    if (part.maxNote >= 1 && part.maxNote <= 55)
        return 1;
    return mostNotesAtOnce (part.events) < 3 ? 3 : 2;
}

SplitMode SplitModeDetect::detectMode (const std::vector<ChannelInfo>& channelParts)
{
    if (channelParts.empty())
        return SplitMode::ByChannel;
    if (channelParts.size() == 1)
    {
        const auto& part = channelParts.front();
        if (DrumTrackClassifier::looksLikeDrums (part.events, part.channel, part.minNote, part.maxNote))
            return SplitMode::ByDrum;
        return mostNotesAtOnce (part.events) >= 3 ? SplitMode::ByVoice : SplitMode::ByChannel;
    }
    const bool allDrums = std::all_of (channelParts.begin(), channelParts.end(),
                                       [] (const ChannelInfo& part) { return part.channel == 10; });
    return allDrums ? SplitMode::ByDrum : SplitMode::ByChannel;
}
