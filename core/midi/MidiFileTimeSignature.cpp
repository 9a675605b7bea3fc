#include "core/midi/MidiFileTimeSignature.h"

#include "core/midi/MidiFileLoader.h"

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
            {
                int numerator = 4, denominator = 4;
                holder->message.getTimeSignatureInfo (numerator, denominator);
                return { numerator, denominator };
            }
        }
    }
    return { 4, 4 };
}

std::pair<int, int> midiFileTimeSignature (const juce::File& file)
{
    juce::MidiFile midi;
    if (! MidiFileLoader::load (file, midi, true).ok)
        return { 4, 4 };
    return midiFileTimeSignature (midi);
}
