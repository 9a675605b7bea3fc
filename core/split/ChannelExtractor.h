#pragma once

#include "core/drummaps/DrumNameLookup.h"
#include "core/split/ChannelInfo.h"
#include "core/split/VoiceDirection.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <map>
#include <set>
#include <vector>

// Cuts a MIDI file into parts and writes parts back as files. Static functions
// on values, no state; they run on the caller's thread (the Doruvu's message
// thread, the tool program's request thread) and touch no shared data.
struct ChannelExtractor
{
    // One part per (track, channel) that plays notes, sorted by track, then
    // channel; globalEvents receives the tempo, signature, marker, SysEx and
    // end-of-track events. SMPTE and 0 time formats report 480 ticks per quarter.
    static std::vector<ChannelInfo> extractChannels (const juce::MidiFile& file, juce::MidiMessageSequence& globalEvents,
                                                     int& ticksPerQuarter);

    static bool isGlobalMetaEvent (const juce::MidiMessage& message);
    static bool isChannelVoiceMessage (const juce::MidiMessage& message);
    static juce::String getTrackNameFromSequence (const juce::MidiMessageSequence* track);
    static juce::String resolveChannelName (int channel, int program, const juce::String& fallback);

    // The ticks per quarter note to use for a file's time format: the format when
    // it counts ticks (above 0), else 480, so an SMPTE format never serves as one.
    static int usableTicksPerQuarter (int timeFormat);

    // One lane per drum note, ascending; lanes named by the lookup (may be empty).
    static std::vector<ChannelInfo> extractByDrumPitch (const ChannelInfo& source, const DrumNameFunction& lookup);

    // Ranges cut at the split points, range r on channel r + 1 (at most 16).
    static std::vector<ChannelInfo> extractByPitchRange (const ChannelInfo& source, const std::vector<int>& splitPoints);

    // Chords (notes within a sixty-fourth of the chord's first note) taken apart
    // by rank into 1-5 voices, voice v on channel v + 1, lowest voice first.
    static std::vector<ChannelInfo> extractByChordVoice (const ChannelInfo& source, int voiceCount,
                                                         VoiceDirection direction, int ticksPerQuarter);

    static juce::String getNoteName (int note);
    static juce::String formatNoteRange (int lowNote, int highNote);

    // The name of a voice past the fifth (more than five pitch ranges), {number} counting from 1.
    static constexpr const char* numberedVoiceName = NEEDS_TRANS ("Voice {number}");

    // Two tracks: a conductor with the global events and one end-of-track, then
    // the part, named (track and instrument name) when the name is not empty.
    static juce::MidiFile createChannelMidiFile (const ChannelInfo& part, const juce::String& name,
                                                 const juce::MidiMessageSequence& globalEvents, int ticksPerQuarter);

    // Bit c - 1 of the mask removes channel c. This form keeps the tracks and
    // drops program changes and bank selects everywhere.
    static juce::MidiFile createFilteredMidiFile (const juce::MidiFile& file, juce::uint16 channelMask);

    // Two tracks: the global events, then every other event of unmasked channels.
    static juce::MidiFile createFilteredMidiFile (const juce::MidiFile& file, juce::uint16 channelMask,
                                                  const juce::MidiMessageSequence& globalEvents, int ticksPerQuarter);

    // Two tracks: the global events, then the parts not excluded, each moved to
    // its remapped channel when the remap names its index.
    static juce::MidiFile createFilteredMidiFileFromParts (const std::vector<ChannelInfo>& parts, const std::set<int>& excludedParts,
                                                           const juce::MidiMessageSequence& globalEvents, int ticksPerQuarter,
                                                           const std::map<int, int>& channelRemap);
};
