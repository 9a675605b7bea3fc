/*
 * Cuts one accompaniment line out of a multi-channel result file and words the outcome of sending
 * such lines. The part keeps the result's tick resolution, so its timing needs no conversion.
 */
#include "ui/rhythm/RhythmStackSend.h"

#include "app/platform/FileSystem.h"

#include <juce_audio_basics/juce_audio_basics.h>

namespace RhythmStackSend
{
juce::File writeCompanionPart (const juce::File& resultFile, const RhythmCompanion& companion, const juce::File& folder)
{
    juce::MidiFile source;
    {
        juce::FileInputStream in (resultFile);
        if (! in.openedOk() || ! source.readFrom (in, true))
            return {};
    }
    const int timeFormat = source.getTimeFormat();
    // A positive time format is ticks per quarter note; SMPTE formats are negative and are refused
    // here.
    if (timeFormat <= 0 || companion.channel < 1 || companion.channel > 16)
        return {};

    juce::MidiMessageSequence track;
    for (int t = 0; t < source.getNumTracks(); ++t)
        for (const auto* holder : *source.getTrack (t))
        {
            const auto& message = holder->message;
            // Each source track brings its own end marker; merged into one track, an early one
            // would sit in the middle of the music.
            if (message.isEndOfTrackMetaEvent())
                continue;
            // JUCE reports channel 0 for meta and system-exclusive events, which is how tempo and
            // time signature get through the filter.
            const bool channelEvent = message.getChannel() > 0;
            if (! channelEvent || message.getChannel() == companion.channel)
                track.addEvent (message);
        }
    // Tracks were appended one after another, so time order must be restored before note-ons are
    // paired with note-offs.
    track.sort();
    track.updateMatchedPairs();

    juce::MidiFile part;
    part.setTicksPerQuarterNote (timeFormat);
    part.addTrack (track);

    const auto target = quillo::platform::fileBelow (folder, juce::File::createLegalFileName (resultFile.getFileNameWithoutExtension() + " "
                                                                                              + companion.id + ".mid"));
    // FileOutputStream appends to an existing file, so an earlier part of the same name has to go
    // first.
    target.deleteFile();
    bool written = false;
    {
        juce::FileOutputStream out (target);
        written = out.openedOk() && part.writeTo (out);
        if (written)
        {
            out.flush();
            written = out.getStatus().wasOk();
        }
    }
    if (! written)
    {
        target.deleteFile();
        return {};
    }
    return target;
}

juce::String companionSendStatus (const juce::StringArray& placements, bool didNotFit, bool failed)
{
    if (placements.isEmpty())
        return TRANS (didNotFit ? "That MidiStack row is full" : "Variation send failed");
    const auto text = failed      ? TRANS ("Sent to {place} - the rest could not be sent")
                      : didNotFit ? TRANS ("Sent to {place} - the rest did not fit")
                                  : TRANS ("Sent to {place}");
    return text.replace ("{place}", placements.joinIntoString (", "));
}
} // namespace RhythmStackSend
