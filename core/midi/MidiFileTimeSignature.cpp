/*
 * Finds the metre of a file and turns it into a bar length. The first time-signature event in
 * track order wins, whatever its tick: one at tick 960 of track 0 beats one at tick 0 of track 1.
 * beatsPerBarOf then replaces an unusable fraction with 4 beats.
 */
#include "core/midi/MidiFileTimeSignature.h"

#include "core/midi/MidiFileLoader.h"

#include <cmath>

std::pair<int, int> timeSignatureOf (const juce::MidiMessage& message)
{
    const auto* data = message.getMetaEventData();
    const auto exponent = (int) data[1];
    // A second byte of 3 gives 1 << 3 = 8; 30 is the largest shift whose result a 32-bit int can
    // hold.
    return { (int) data[0], exponent <= 30 ? 1 << exponent : 0 };
}

std::pair<int, int> midiFileTimeSignature (const juce::MidiFile& file)
{
    for (int t = 0; t < file.getNumTracks(); ++t)
    {
        const auto* track = file.getTrack (t);
        if (track == nullptr)
            continue;

        for (const auto* holder : *track)
        {
            if (holder->message.isTimeSignatureMetaEvent())
                return timeSignatureOf (holder->message);
        }
    }
    return { 4, 4 };
}

std::optional<std::pair<int, int>> timeSignatureOfText (const juce::String& text)
{
    if (! text.contains ("/"))
        return std::nullopt;
    // getIntValue gives 0 for text without leading digits, so "x/4" is refused by the check below.
    const int n = text.upToFirstOccurrenceOf ("/", false, false).trim().getIntValue();
    const int d = text.fromFirstOccurrenceOf ("/", false, false).trim().getIntValue();
    if (n <= 0 || d <= 0)
        return std::nullopt;
    return std::make_pair (n, d);
}

std::pair<int, int> midiFileTimeSignature (const juce::File& file)
{
    juce::MidiFile midi;
    if (! MidiFileLoader::load (file, midi, true).ok)
        return { 4, 4 };
    return midiFileTimeSignature (midi);
}

double beatsPerBarOf (std::pair<int, int> timeSignature)
{
    const auto [numerator, denominator] = timeSignature;
    // 7/8 gives 7 * 4 / 8 = 3.5; a zero denominator gives 0 and so ends at the fallback.
    const double beats = denominator != 0 ? numerator * 4.0 / denominator : 0.0;
    return std::isfinite (beats) && beats > 0.0 ? beats : 4.0;
}

double midiFileBeatsPerBar (const juce::MidiFile& file)
{
    return beatsPerBarOf (midiFileTimeSignature (file));
}
