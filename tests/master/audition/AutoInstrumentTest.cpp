// The automatic General MIDI instrument of an audition: the output gate and the ladder.
#include "master/audition/AutoInstrument.h"

#include <gtest/gtest.h>

namespace
{
// Gives each listed channel one half-beat note, a beat apart, so events come out in time order and
// the first is the first channel's note-on. The length is fixed at 4 beats, which holds up to four
// channels.
AuditionClip clipOnChannels (std::initializer_list<int> channels)
{
    AuditionClip clip;
    clip.lengthBeats = 4.0;
    double at = 0.0;
    for (int channel : channels)
    {
        clip.events.push_back ({ at, juce::MidiMessage::noteOn (channel, 40, (juce::uint8) 100) });
        clip.events.push_back ({ at + 0.5, juce::MidiMessage::noteOff (channel, 40) });
        at += 1.0;
    }
    return clip;
}

// One row of the ladder table; a program of -1 means none is chosen. The channel list only points
// at its numbers, which live as long as the array the row is written in, so a row must not be
// copied out to outlast it.
struct LadderCase
{
    const char* name;
    std::initializer_list<int> channels;
    const char* collection;
    const char* fileName;
    const char* classification;
    bool inDrumFolder;
    bool drums;
    int program;
};

TEST (AutoInstrumentTest, LadderOnTheInternalSynth)
{
    // The rows show which clue wins. Several channels, or channel 10, end the search even in a
    // bass collection or with a kick name. A drum folder beats a melodic word, and a melodic word
    // beats both the drums collection and a drum word. " Drums ;" counts as drums alone, so case,
    // spaces and an empty part don't matter.
    const LadderCase cases[] = {
        { "multi-channel keeps its programs", { 1, 2 }, "bass", "x", "", false, false, -1 },
        { "channel 10 is already drums", { 10 }, "", "kick", "drums", false, false, -1 },
        { "bass collection", { 1 }, "bass", "x", "", false, false, 33 },
        { "pad collection", { 3 }, "pad", "x", "", false, false, 89 },
        { "plucks collection", { 3 }, "plucks", "x", "", false, false, 45 },
        { "arpeggios collection", { 3 }, "arpeggios", "x", "", false, false, 81 },
        { "collection names are case-sensitive", { 1 }, "Bass", "x", "", false, false, -1 },
        { "drums collection, plain name", { 1 }, "drums", "loop 01", "", false, true, -1 },
        { "drums collection, melodic name", { 1 }, "drums", "melodic loop", "", false, false, -1 },
        { "drums collection, melodic name in a drum folder", { 1 }, "drums", "melodic loop", "", true, true, -1 },
        { "melodic word beats a drum word", { 1 }, "", "melodic perc", "", false, false, -1 },
        { "drum folder beats both words", { 1 }, "", "melodic perc", "", true, true, -1 },
        { "drums-only classification", { 1 }, "", "take 3", " Drums ;", false, true, -1 },
        { "drums and bass is not drums-only", { 1 }, "", "take 3", "drums;bass", false, false, -1 },
        { "a drum word", { 1 }, "", "KickGroove01", "", false, true, -1 },
        { "nothing to go on", { 1 }, "", "take 3", "", false, false, -1 },
    };
    for (const auto& c : cases)
    {
        // Built afresh for each row, so no clue carries over from the row before.
        AutoInstrument::Inputs in;
        in.internalSynth = true;
        in.collection = c.collection;
        in.fileName = c.fileName;
        in.classification = c.classification;
        in.inDrumFolder = c.inDrumFolder;
        const auto choice = AutoInstrument::resolveForClip (in, clipOnChannels (c.channels));
        EXPECT_EQ (choice.drums, c.drums) << c.name;
        EXPECT_EQ (choice.program, c.program) << c.name;
        EXPECT_FALSE (choice.externalOutput) << c.name;
    }
}

TEST (AutoInstrumentTest, TheUsersPickOrAnExternalOutputGatesTheLadder)
{
    AutoInstrument::Inputs in;
    in.collection = "bass";
    const auto clip = clipOnChannels ({ 1 });

    // This bass clip would get program 33 on the synthesiser, so an empty choice shows that the
    // user's pick stopped the ladder.
    in.internalSynth = true;
    in.gmInstrument = 5;
    EXPECT_TRUE (AutoInstrument::resolveForClip (in, clip).isNothing());
    // Takes the picked instrument back, leaving the drums choice as the only thing that can stop
    // the ladder.
    in.gmInstrument = -1;
    in.gmDrumsChosen = true;
    EXPECT_TRUE (AutoInstrument::resolveForClip (in, clip).isNothing());

    // A Receiver or direct output: only the drum routing, and only when asked for.
    in.internalSynth = false;
    in.gmDrumsChosen = false;
    EXPECT_TRUE (AutoInstrument::resolveForClip (in, clip).isNothing());
    in.drumsOnChannel10 = true;
    EXPECT_TRUE (AutoInstrument::resolveForClip (in, clip).isNothing()); // bass: no program outside the synth
    // Clears the bass collection so that the name and classification can lead to drums.
    in.collection = {};
    in.fileName = "kick groove 01";
    in.classification = "drums";
    auto drumClip = clipOnChannels ({ 1 });
    const auto choice = AutoInstrument::resolveForClip (in, drumClip);
    EXPECT_TRUE (choice.drums);
    EXPECT_TRUE (choice.externalOutput);
    AutoInstrument::applyToClip (drumClip, choice);
    // For an external output the notes move to channel 10, but the clip isn't marked as automatic
    // drums.
    EXPECT_FALSE (drumClip.autoDrums);
    EXPECT_EQ (drumClip.events.front().message.getChannel(), 10);
}

TEST (AutoInstrumentTest, AppliedProgramsAndDrumsMarkTheClip)
{
    auto clip = clipOnChannels ({ 1 });
    AutoInstrument::applyToClip (clip, { false, 33, false });
    EXPECT_EQ (clip.autoProgram, 33);
    // The program change goes in ahead of the first note, so that note already sounds with the new
    // instrument.
    ASSERT_TRUE (clip.events.front().message.isProgramChange());
    EXPECT_EQ (clip.events.front().message.getProgramChangeNumber(), 33);

    auto drums = clipOnChannels ({ 2 });
    AutoInstrument::applyToClip (drums, { true, -1, false });
    EXPECT_TRUE (drums.autoDrums);
    // Note-offs must move along with their note-ons: one left on channel 2 would not end a note
    // started on channel 10.
    for (const auto& event : drums.events)
        EXPECT_EQ (event.message.getChannel(), 10);
}

TEST (AutoInstrumentTest, DrumFolderNeedsTheSeparator)
{
    const juce::StringArray folders { "/A/Drums" };
    EXPECT_TRUE (AutoInstrument::isInDrumFolder ("/A/Drums/kick.mid", folders));
    EXPECT_TRUE (AutoInstrument::isInDrumFolder ("/A/Drums/deep/kick.mid", folders));
    // "/A/Drums2" begins with the text "/A/Drums", so comparing without the separator would
    // wrongly match it.
    EXPECT_FALSE (AutoInstrument::isInDrumFolder ("/A/Drums2/kick.mid", folders));
    // The folder's own path is not inside itself, and with no drum folders listed nothing matches.
    EXPECT_FALSE (AutoInstrument::isInDrumFolder ("/A/Drums", folders));
    EXPECT_FALSE (AutoInstrument::isInDrumFolder ("/A/Drums/kick.mid", {}));
}
} // namespace
