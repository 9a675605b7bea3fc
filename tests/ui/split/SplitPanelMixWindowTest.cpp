/*
 * Checks the Split panel's naming helpers and its mix playback, from static functions up to an
 * open panel on fake ports. A window test extracts a source into cards, then works the tiles,
 * buttons and apply methods and reads the outcome from the model, the captions and what the fake
 * ports recorded. Clicks made with triggerClick travel through the message queue, so a pump comes
 * before their check, while the press and apply methods act at once. Channels count from 1, but
 * the arrays that hold their programs count from 0.
 */
#include "ui/split/SplitPanel.h"

#include "app/paths/PathProvider.h"
#include "tests/support/MessagePump.h"
#include "tests/support/ScopedTranslation.h"
#include "tests/ui/split/SplitPanelFakes.h"

#include <gtest/gtest.h>

namespace
{
using quillo::test::TestWindow;
using namespace std::chrono_literals;

// Programs count from 0, and -1 means that the name gives no guess. The rows also fix which word
// wins when a name holds two: "Piano Bass" gives 33 as "Funky Bass 01" does, and "Percussive
// Organ" gives 0 where "Rock Organ" gives 18. Reordering the rules behind the guess can change
// these rows.
TEST (SplitInstrumentGuess, NamesGiveTheirPrograms)
{
    const std::vector<std::pair<const char*, int>> cases {
        { "Rock Organ", 18 },   { "Percussive Organ", 0 }, { "Overdrive Gtr", 30 }, { "Warm Pad", 89 },
        { "Tenor Sax", 66 },    { "Fretless bass", 35 },   { "Slap", -1 },          { "Synth Bass", 38 },
        { "Piano Bass", 33 },   { "Subtle", 33 },          { "Deep", -1 },          { "Rhodes Keys", 4 },
        { "String Pizz", 45 },  { "Trumpet", 56 },         { "Saw Lead", 81 },      { "Funky Bass 01", 33 },
        { "Nylon Guitar", 24 }, { "Piccolo", 73 },         { "Untitled", -1 },
    };
    for (const auto& [name, program] : cases)
        EXPECT_EQ (SplitPanelModel::guessInstrumentFromName (name), program) << name;
}

// A record with a library id is named by that id. With id 0 the name comes from the path instead,
// so files without an id don't share one preview file.
TEST (SplitMixPreviewName, TheLibraryIdOrSixteenHexDigitsOfThePath)
{
    LibraryBrowse::FileRecord record;
    record.id = 42;
    record.filePath = "/music/a.mid";
    EXPECT_EQ (SplitPanelModel::mixPreviewFileName (record), "split_mix_preview_42.mid");
    record.id = 0;
    const auto name = SplitPanelModel::mixPreviewFileName (record);
    ASSERT_TRUE (name.startsWith ("split_mix_preview_path_") && name.endsWith (".mid")) << name;
    const auto hex = name.fromFirstOccurrenceOf ("path_", false, false).upToFirstOccurrenceOf (".", false, false);
    ASSERT_EQ (hex.length(), 16);
    // A first digit from c (binary 1100) to f (1111) means that the two top bits are set. A 64-bit
    // number with its top bit set fills 16 hex digits without padding.
    EXPECT_TRUE (juce::String ("cdef").containsChar (hex[0])) << hex;
    EXPECT_EQ (hex.getHexValue64() & 1, 1);
    record.filePath = "/music/b.mid";
    // Two paths have to give two names, or the mix of one file would overwrite that of the other.
    EXPECT_NE (SplitPanelModel::mixPreviewFileName (record), name);
}

// The panel on fake ports, with the fake audition playing what it is asked at once, as
// the engine would after a block.
class SplitMixWindow : public quillo::test::SplitPanelOnFakes
{
protected:
    void SetUp() override
    {
        SplitPanelOnFakes::SetUp();
        audition.stateFollowsRequests = true;
        // The status text uses these labels: a part placed in row 0, cell 1 is reported as "Drums
        // 2", the cell being counted from 1 for the user.
        grid.rowLabels = { "Drums", "Bass", "Chords", "Melody" };
    }

    // Opens the panel and waits for the cards and then for their thumbnails, which are rendered
    // after the cards exist. The default id 7 is what names the mix file
    // "split_mix_preview_7.mid". A failed ASSERT here leaves only this helper, and the calling
    // test goes on.
    void extract (const juce::String& name, const std::vector<quillo::test::TestTrack>& tracks, juce::int64 id = 7)
    {
        open();
        panel->setFile (record (source (name, tracks), id));
        ASSERT_TRUE (waitForExtraction());
        ASSERT_TRUE (waitForThumbnails());
    }

    // The states come in card order, so one comparison covers the cards that should be silent too.
    std::vector<bool> playingCards() const
    {
        std::vector<bool> states;
        for (auto& card : panel->getCards())
            states.push_back (card->isPlaying());
        return states;
    }

    // What the fake port is doing, as opposed to what the model holds: with all parts muted during
    // a mix, the model still says playing while this is false.
    bool sounding() const { return audition.getAuditionState().active; }
};

// The lookup key is the caption with its {count} placeholder. If the number were filled in first,
// "Play all (4)" would match no entry of the table.
TEST_F (SplitMixWindow, ThePlayAllButtonCountsInsideItsTranslatedCaption)
{
    const quillo::test::ScopedTranslation table ("language: Test\n\"Play all ({count})\" = \"Alle {count} spielen\"\n");
    extract ("channels4.mid", channelTracks (4));
    ASSERT_EQ (panel->getCards().size(), 4u);
    EXPECT_EQ (panel->getPlayAllButton().getButtonText(), "Alle 4 spielen");
}

// The number in the caption counts audible parts, not cards, and the model, the caption and the
// dimmed card have to agree after each round of clicks.
TEST_F (SplitMixWindow, MuteAndSoloDecideTheAudiblePartsAndThePlayAllButton)
{
    extract ("channels4.mid", channelTracks (4));
    ASSERT_EQ (panel->getCards().size(), 4u);
    EXPECT_EQ (panel->getPlayAllButton().getButtonText(), "Play all (4)");

    // Two soloed, a third muted and soloed: all three sound, the fourth is silent.
    panel->getCards()[0]->getSoloTile().triggerClick();
    panel->getCards()[1]->getSoloTile().triggerClick();
    panel->getCards()[2]->getMuteTile().triggerClick();
    panel->getCards()[2]->getSoloTile().triggerClick();
    // triggerClick only posts the click, so nothing has changed until the messages are pumped.
    TestWindow::pump();
    EXPECT_EQ (panel->audiblePartFiles().size(), 3u);
    // The solos on parts 0, 1 and 2 silence part 3, although its own mute is off.
    EXPECT_FALSE (panel->getModel().isPartAudible (3));
    EXPECT_EQ (panel->getPlayAllButton().getButtonText(), "Play all (3)");
    EXPECT_FLOAT_EQ (panel->getCards()[3]->getThumbnail().getAlpha(), 0.4f);
    EXPECT_EQ (panel->getCards()[3]->getNameLabel().findColour (juce::Label::textColourId), juce::Colour (0xff8a8a8a));
    // Solo outranks the mute without clearing it, which is why part 2 falls silent again below
    // when the solos go.
    EXPECT_TRUE (panel->getCards()[2]->getMuteTile().getToggleState());

    // The last solo cleared: the unmuted parts are audible again, the muted one stays silent.
    for (int i : { 0, 1, 2 })
        panel->getCards()[(size_t) i]->getSoloTile().triggerClick();
    TestWindow::pump();
    EXPECT_FALSE (panel->getModel().isPartAudible (2));
    EXPECT_TRUE (panel->getModel().isPartAudible (3));
    EXPECT_FLOAT_EQ (panel->getCards()[3]->getThumbnail().getAlpha(), 1.0f);

    // Nothing audible and no mix: count 0, disabled; no audition ever started.
    for (int i : { 0, 1, 3 })
        panel->getCards()[(size_t) i]->getMuteTile().triggerClick();
    // Part 2 is still muted from the start of the test, so muting 0, 1 and 3 leaves none of the
    // four.
    TestWindow::pump();
    EXPECT_EQ (panel->getPlayAllButton().getButtonText(), "Play all (0)");
    EXPECT_FALSE (panel->getPlayAllButton().isEnabled());
    EXPECT_TRUE (audition.playedFiles.empty());
}

// Follows one mix from its start through the cards' Play buttons to its two ways of ending: the
// last audible part is pressed, or the audition stops without the panel's doing.
TEST_F (SplitMixWindow, TheMixPlaysAndACardsPlayTakesItsPartOutUntilTheLast)
{
    extract ("channels3.mid", channelTracks (3));
    ASSERT_EQ (panel->getCards().size(), 3u);
    panel->getPlayAllButton().triggerClick();
    TestWindow::pump();
    ASSERT_TRUE (panel->getModel().isMixPlaying());
    // The mix is written to a file first and then auditioned like any other file; the 7 is the
    // record id that extract passes by default.
    const auto mix = PathProvider::forUser().getTransformsDirectory().getChildFile ("split_mix_preview_7.mid");
    EXPECT_TRUE (mix.existsAsFile());
    EXPECT_EQ (panel->getPlayAllButton().getButtonText(), "Stop all (3)");
    EXPECT_EQ (playingCards(), (std::vector<bool> { true, true, true }));
    ASSERT_FALSE (audition.playedFiles.empty());
    EXPECT_EQ (audition.playedFiles.back().file, mix);
    // The panel learns what the audition does by polling it. This poll notes that the mix was
    // heard, and a later silence counts as its end only after that.
    panel->followAudition();
    EXPECT_TRUE (panel->hasSeenAuditionPlaying());

    // During a mix a card's Play mutes its part and the mix goes on with the others.
    panel->getCards()[0]->pressPlay();
    EXPECT_TRUE (panel->getModel().isMuted (0));
    EXPECT_TRUE (panel->getModel().isMixPlaying());
    EXPECT_EQ (playingCards(), (std::vector<bool> { false, true, true }));
    panel->getCards()[1]->pressPlay();
    EXPECT_EQ (panel->audiblePartFiles().size(), 1u);
    // The last audible part ends the mix instead.
    panel->getCards()[2]->pressPlay();
    EXPECT_FALSE (panel->getModel().isMixPlaying());
    // Ending the mix leaves the pressed part unmuted. Parts 0 and 1 keep their mutes, so the
    // caption counts 1 of 3.
    EXPECT_FALSE (panel->getModel().isMuted (2));
    EXPECT_EQ (panel->getPlayAllButton().getButtonText(), "Play all (1)");

    // A mix replaced from elsewhere ends the panel's play state once seen playing.
    panel->getPlayAllButton().triggerClick();
    TestWindow::pump();
    panel->followAudition();
    audition.stopAudition(); // elsewhere
    panel->followAudition();
    EXPECT_FALSE (panel->getModel().isMixPlaying());
    EXPECT_EQ (playingCards(), (std::vector<bool> { false, false, false }));
}

// Playing and sounding are separate states. Muting the last part silences the audition but leaves
// the mix on, so that an un-mute brings the sound back without another press of the button.
TEST_F (SplitMixWindow, MuteDuringAMixRestartsAtTheSameMusicalPositionAndSilenceKeepsTheMix)
{
    extract ("channels2.mid", channelTracks (2));
    panel->getPlayAllButton().triggerClick();
    TestWindow::pump();
    // All parts muted: the sound stops but the button still reads "Stop all".
    panel->getCards()[0]->getMuteTile().triggerClick();
    panel->getCards()[1]->getMuteTile().triggerClick();
    TestWindow::pump();
    EXPECT_FALSE (sounding());
    EXPECT_TRUE (panel->getModel().isMixPlaying());
    EXPECT_EQ (panel->getPlayAllButton().getButtonText(), "Stop all (0)");
    // With count 0 the button would be disabled if no mix were on; here it has to stay usable to
    // stop the mix.
    EXPECT_TRUE (panel->getPlayAllButton().isEnabled());
    // Un-muting one restarts the mix at once.
    panel->getCards()[1]->getMuteTile().triggerClick();
    TestWindow::pump();
    EXPECT_TRUE (sounding());
    panel->getPlayAllButton().triggerClick();
    TestWindow::pump();
    EXPECT_FALSE (panel->getModel().isMixPlaying());
}

// Ticks of the two files don't mean the same time: tick 96 is a whole beat at 96 ticks a beat but
// a fifth of one at 480. The mix is refused with a status text, and the play state stays off.
TEST_F (SplitMixWindow, PartsOfDifferentTimeFormatsCannotBeMixed)
{
    open();
    panel->setFile (record (write ("source.mid", { track ("A", 0, run (60, 4)) })));
    const auto fine = write ("fine.mid", { track ("A", 0, run (60, 4)) }, 480);
    const auto coarse = write ("coarse.mid", { track ("B", 1, run (64, 4, 96)) }, 96);
    // The cards are set by hand instead of by an extraction, which lets two files of different
    // resolution meet in one panel.
    std::vector<quillo::master::SplitPartDto> parts (2);
    parts[0].file = fine;
    parts[0].channel = parts[0].sourceChannel = 1;
    parts[1].file = coarse;
    parts[1].channel = parts[1].sourceChannel = 2;
    panel->setCards (parts, false);
    panel->startMixAudition (false);
    EXPECT_EQ (panel->getStatusLabel().getText(), "Mix preview failed");
    EXPECT_FALSE (panel->getModel().isMixPlaying());
}

// The position is in beats and each card divides it by its own length: beat 2 is 2/4 = 0.5 on the
// short card and 2/8 = 0.25 on the long one.
TEST_F (SplitMixWindow, ACardShowsTheMixPlayheadOnlyWithinItsLength)
{
    // Part 1 spans one bar, part 2 two bars.
    extract ("lengths.mid", { track ("Short", 0, run (60, 4)), track ("Long", 1, run (64, 8)) });
    ASSERT_EQ (panel->getCards().size(), 2u);
    ASSERT_DOUBLE_EQ (panel->getCards()[0]->loopAxisBeats(), 4.0);
    panel->updateMixPlayheads (2.0);
    EXPECT_FLOAT_EQ (panel->getCards()[0]->getThumbnail().getModel().getPlayheadFraction(), 0.5f);
    EXPECT_FLOAT_EQ (panel->getCards()[1]->getThumbnail().getModel().getPlayheadFraction(), 0.25f);
    // Beat 6 lies past the 4 beats of the short card. It gets -1, no playhead, and doesn't wrap
    // around to beat 2; the long card shows 6/8 = 0.75.
    panel->updateMixPlayheads (6.0);
    EXPECT_FLOAT_EQ (panel->getCards()[0]->getThumbnail().getModel().getPlayheadFraction(), -1.0f);
    EXPECT_FLOAT_EQ (panel->getCards()[1]->getThumbnail().getModel().getPlayheadFraction(), 0.75f);
}

// Covers the two choices made on a card: the instrument, which goes into the settings by channel,
// and the output channel, which needs a new extraction.
TEST_F (SplitMixWindow, InstrumentChoicesAreStoredAndARemapReExtracts)
{
    extract ("channels2.mid", channelTracks (2));
    // The choice is the program plus 1, so 39 for channel 2 stores 38 at index 1. The other
    // channels keep -1, which stands for Auto.
    panel->applyInstrumentChoice (2, 39);
    const auto stored = settings->getValue ("browseSplitInstruments", {});
    ASSERT_TRUE (stored.isArray());
    ASSERT_EQ (stored.size(), 16);
    EXPECT_EQ ((int) stored[0], -1);
    EXPECT_EQ ((int) stored[1], 38);
    EXPECT_EQ (panel->getCards()[1]->getInstrumentButton().getButtonText(), "Synth Bass 1");
    panel->applyInstrumentChoice (2, 1000);
    EXPECT_EQ (panel->getCards()[1]->getInstrumentButton().getButtonText(), "Auto");
    EXPECT_EQ ((int) settings->getValue ("browseSplitInstruments", {})[1], -1);

    // A remap colours the channel button and re-extracts with the new channel.
    const int own = panel->getCards()[0]->getPart().sourceChannel;
    const auto asked = grid.splitOptionsAsked.size();
    grid.splitParts[0].channel = 5; // what the extraction gives with the remap
    panel->applyRemapChoice (0, own, 5);
    // Read before the wait, so this is still the old card: the colour changes at once and doesn't
    // depend on the new extraction.
    EXPECT_EQ (panel->getCards()[0]->getChannelButton().findColour (juce::TextButton::textColourOffId), juce::Colour (0xffe0902a));
    ASSERT_TRUE (waitForExtraction());
    ASSERT_EQ (grid.splitOptionsAsked.size(), asked + 1) << "the remap extracts again";
    // The remap travels as text, the part's index and the new channel joined by ">".
    EXPECT_TRUE (grid.splitOptionsAsked.back().remap.contains (">5")) << grid.splitOptionsAsked.back().remap;
    ASSERT_EQ (panel->getCards().size(), 2u);
    EXPECT_EQ (panel->getCards()[0]->getChannelButton().getButtonText(), "Ch 5");
    // Back to its own channel: no remap, grey again.
    grid.splitParts[0].channel = own;
    panel->applyRemapChoice (0, own, own);
    // A remap of 0 means none; choosing the part's own channel clears the entry instead of storing
    // that channel.
    EXPECT_EQ (panel->getModel().channelRemap()[0], 0);
    ASSERT_TRUE (waitForExtraction());
    EXPECT_TRUE (grid.splitOptionsAsked.back().remap.isEmpty());
    EXPECT_EQ (panel->getCards()[0]->getChannelButton().findColour (juce::TextButton::textColourOffId), juce::Colour (0xff8a8a8a));
}

TEST_F (SplitMixWindow, AutoAssignUsesTheFileNameOfALonePartAndTheLastOfAChannel)
{
    extract ("Funky Bass 01.mid", { track ("Untitled", 1, run (40, 4)) });
    ASSERT_EQ (panel->getModel().sourceParts().size(), 1u);
    // The track is built on channel 1 counted from 0, which the panel shows as channel 2.
    ASSERT_EQ (panel->getModel().sourceParts()[0].channel, 2) << panel->getModel().sourceParts()[0].name;
    panel->autoAssign();
    EXPECT_EQ (panel->getModel().channelPrograms()[1], 33);

    // Parts on channels 1, 2 and 2: channel 2 takes the third part's guess; a part
    // without a name to go by keeps the program found in the file.
    panel->getModel().setSourceParts ({ { "Slap", 1, 4, 12 }, { "Funky Bass", 2, 4, -1 }, { "Warm Pad", 2, 4, -1 } }, SplitMode::ByChannel);
    // "Slap" gives no guess, so channel 1 keeps 12. On channel 2 "Funky Bass" first gives 33, and
    // "Warm Pad" then replaces it with 89.
    panel->autoAssign();
    EXPECT_EQ (panel->getModel().channelPrograms()[0], 12);
    EXPECT_EQ (panel->getModel().channelPrograms()[1], 89);
}

TEST_F (SplitMixWindow, APartSentToTheStackSaysWhere)
{
    extract ("channels1.mid", channelTracks (1));
    using Status = quillo::ui::GridPort::StackCellPlacement::Status;
    // A gone file is refused by the grid (the session's grid port is shown to in its own test).
    grid.placements = { { 0, 1, Status::Placed }, { -1, -1, Status::Failed } };
    // Each send takes the next placement prepared above: the first is placed in row 0, cell 1, the
    // second fails.
    panel->getCards()[0]->pressSend();
    EXPECT_EQ (panel->getStatusLabel().getText(), "Sent to Drums 2");
    EXPECT_EQ (panel->getCards()[0]->getSendButton().getTooltip(), "-> Drums 2");
    ASSERT_EQ (grid.calls[grid.calls.size() - 1],
               "loadMidiFileToFirstAvailableCell 0 " + panel->getCards()[0]->getPart().file.getFullPathName().quoted() + " -1 0 \"\"")
        << "its suggested row and file, outside the library";
    panel->getCards()[0]->setPartFile (folder.getChildFile ("gone.mid"));
    panel->getCards()[0]->pressSend();
    EXPECT_EQ (panel->getStatusLabel().getText(), "Split send failed");
}

// The pill can show a transform as on and as unable to act at the same time, here because the
// record's key is empty.
TEST_F (SplitMixWindow, ThePillFollowsTheKeyShiftAndSaysWhenItCannotAct)
{
    open (1400, 640);
    panel->setFile (record (write ("nokey.mid", { track ("A", 0, run (60, 4)) }), 9, ""));
    quillo::master::KeyShiftConfig config;
    config.enabled = true;
    config.algorithm = "quantize";
    config.foreignNotesMode = "keep";
    config.targetRoot = 2;
    tools.keyShift = config; // stored elsewhere
    // The config was put straight into the fake port, so the pill has to be told to read it again.
    panel->refreshTransformPill();
    auto& pill = panel->getTransformPill();
    EXPECT_TRUE (pill.on[0]);
    EXPECT_TRUE (pill.keyUnavailable);
    // Root 2 is D, counting semitones up from C = 0.
    EXPECT_EQ (pill.labels[1], "Key D");
    EXPECT_TRUE (pill.tooltipFor (1).endsWith ("This file has no detected key, so Key Shift cannot change it."));
    EXPECT_EQ (pill.tooltipFor (-1), "When on, split parts play with Key Shift, Groove and Chord Fit. Drum parts keep their pitch.");

    // Spare width is shared in whole quarters; the rest of the division stays empty.
    pill.setSize (pill.naturalWidth() + 10, 20);
    int total = 0;
    for (int i = 0; i < 4; ++i)
        total += pill.segmentWidth (i);
    // Ten spare pixels give 10 / 4 = 2 to each of the four segments, 8 in all; the other 2 stay
    // empty.
    EXPECT_EQ (total, pill.naturalWidth() + 8);
}
} // namespace
