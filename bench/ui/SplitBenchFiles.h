#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

namespace quillo::bench
{
// A type-1 file with one track per channel in [firstChannel, lastChannel], each of
// notesPerChannel short notes a sixteenth apart (channel 10 a drum range).
// With a conductor track first, as the split writes its parts: tempo and time signature.
inline juce::File writeChannelTracks (const juce::File& target, int firstChannel, int lastChannel, int notesPerChannel,
                                      bool conductor = false)
{
    juce::MidiFile file;
    file.setTicksPerQuarterNote (480);
    if (conductor)
    {
        juce::MidiMessageSequence track;
        track.addEvent (juce::MidiMessage::tempoMetaEvent (500000), 0.0);
        track.addEvent (juce::MidiMessage::timeSignatureMetaEvent (4, 4), 0.0);
        file.addTrack (track);
    }
    for (int channel = firstChannel; channel <= lastChannel; ++channel)
    {
        juce::MidiMessageSequence track;
        for (int i = 0; i < notesPerChannel; ++i)
        {
            const double tick = i * 120.0;
            const int note = (channel == 10 ? 35 : 36) + (i * 5 + channel) % 48;
            track.addEvent (juce::MidiMessage::noteOn (channel, note, (juce::uint8) 100), tick);
            track.addEvent (juce::MidiMessage::noteOff (channel, note), tick + 100.0);
        }
        track.updateMatchedPairs();
        file.addTrack (track);
    }
    target.deleteFile();
    juce::FileOutputStream out (target);
    file.writeTo (out, 1);
    return target;
}
} // namespace quillo::bench
