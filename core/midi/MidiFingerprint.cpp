#include "core/midi/MidiFingerprint.h"

#include "core/midi/MidiFileLoader.h"

#include <algorithm>
#include <cmath>

namespace
{
// SMPTE files have no quarter note; they are read as if at 480 ticks.
constexpr int fallbackTicksPerQuarter = 480;

uint64_t keyOf (int pitch, double tick, double sixteenthTicks)
{
    const auto step = std::round (tick / sixteenthTicks); // halves away from zero
    // Steps wrap after 65,536 sixteenths; fmod keeps huge or odd stamps defined.
    const auto wrapped = std::isfinite (step) ? std::fmod (step, 65536.0) : 0.0;
    const auto lowBits = (uint64_t) ((int64_t) wrapped & 0xffff);
    return ((uint64_t) std::clamp (pitch, 0, 127) << 16) | lowBits;
}
} // namespace

MidiFingerprint::Fingerprint MidiFingerprint::compute (const juce::String& path)
{
    Fingerprint fingerprint;
    // A relative path would resolve against whatever folder the host runs in.
    if (! juce::File::isAbsolutePath (path))
        return fingerprint;
    const juce::File file (path);
    if (! file.existsAsFile())
        return fingerprint;

    juce::MidiFile midiFile;
    if (! MidiFileLoader::load (file, midiFile, true).ok)
        return fingerprint;

    const auto timeFormat = midiFile.getTimeFormat();
    const auto sixteenthTicks = (timeFormat > 0 ? timeFormat : fallbackTicksPerQuarter) * 0.25;
    for (int t = 0; t < midiFile.getNumTracks(); ++t)
    {
        for (const auto* holder : *midiFile.getTrack (t))
        {
            if (! holder->message.isNoteOn())
                continue;
            ++fingerprint.counts[keyOf (holder->message.getNoteNumber(), holder->message.getTimeStamp(), sixteenthTicks)];
            ++fingerprint.total;
        }
    }
    return fingerprint;
}

double MidiFingerprint::weightedJaccard (const Fingerprint& a, const Fingerprint& b)
{
    if (a.counts.empty() && b.counts.empty())
        return 1.0;

    // Wide sums: counts of huge files must not overflow.
    long long intersection = 0, unionCount = 0;
    auto left = a.counts.begin();
    auto right = b.counts.begin();
    while (left != a.counts.end() || right != b.counts.end())
    {
        if (right == b.counts.end() || (left != a.counts.end() && left->first < right->first))
            unionCount += (left++)->second;
        else if (left == a.counts.end() || right->first < left->first)
            unionCount += (right++)->second;
        else
        {
            intersection += std::min (left->second, right->second);
            unionCount += std::max (left->second, right->second);
            ++left;
            ++right;
        }
    }
    return unionCount < 1 ? 1.0 : (double) intersection / (double) unionCount;
}
