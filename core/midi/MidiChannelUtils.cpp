/*
 * Rebuilds MIDI sequences with their channel messages on one channel, leaving the source
 * untouched. A file goes track by track through the sequence version, which copies each message,
 * drops the ones that pick an instrument and links the notes again at the end.
 */
#include "core/midi/MidiChannelUtils.h"

bool MidiChannelUtils::isBankSelect (const juce::MidiMessage& message)
{
    return message.isController() && (message.getControllerNumber() == 0 || message.getControllerNumber() == 32);
}

bool MidiChannelUtils::isProgramOrBankSelect (const juce::MidiMessage& message)
{
    return message.isProgramChange() || isBankSelect (message);
}

juce::MidiMessageSequence MidiChannelUtils::remapSequenceChannel (const juce::MidiMessageSequence& source, int channel)
{
    const auto target = juce::jlimit (1, 16, channel);
    juce::MidiMessageSequence result;

    for (const auto* holder : source)
    {
        auto m = holder->message;
        if (m.isMetaEvent() || m.isSysEx())
        {
            // Meta events and sysex carry no channel, so they pass as they are.
            result.addEvent (m);
            continue;
        }
        if (isProgramOrBankSelect (m))
            continue;
        if (m.isNoteOnOrOff() || m.isController() || m.isPitchWheel() || m.isChannelPressure() || m.isAftertouch())
            m.setChannel (target);
        result.addEvent (m);
    }

    result.sort();
    // addEvent makes new holders without note-off links, so the pairs are rebuilt, after sorting
    // because the pairing searches forward.
    result.updateMatchedPairs();
    return result;
}

juce::MidiFile MidiChannelUtils::remapFileChannel (const juce::MidiFile& source, int channel)
{
    // JUCE gives SMPTE formats as negative numbers, while the result below is built with ticks per
    // quarter note.
    if (source.getTimeFormat() <= 0)
        return source;

    juce::MidiFile result;
    result.setTicksPerQuarterNote (source.getTimeFormat());
    for (int t = 0; t < source.getNumTracks(); ++t)
        if (const auto* track = source.getTrack (t))
            result.addTrack (remapSequenceChannel (*track, channel));
    return result;
}
