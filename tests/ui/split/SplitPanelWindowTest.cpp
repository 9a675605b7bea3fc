/*
 * Drives the Split panel from its stored settings and its first file through extraction and
 * rendering to selecting, sending and dragging parts. The window tests put the parts into the fake
 * grid port, let the panel ask for them, and then compare the cards, the status text, the log and
 * the recorded calls. Extraction is delayed and rendering runs in jobs that answer through the
 * message queue, so a test either waits for them or calls runExtractIfNeeded to skip the delay.
 * The layout tests use a second fixture without a window and read the bounds of child components
 * right after setSize.
 */
#include "ui/split/SplitPanel.h"
#include "ui/toolkit/QuilloFonts.h"

#include "app/paths/PathProvider.h"
#include "ui/fileops/ChangedCopyName.h"
#include "ui/split/SplitPreviewChain.h"
#include "ui/notes/ExternalFileDrag.h"
#include "master/libraryops/LibraryWorkers.h"
#include "tests/library/LibraryTestSupport.h"
#include "tests/master/libraryops/LibraryOpsTestSupport.h"
#include "tests/support/MessagePump.h"
#include "tests/support/MidiFileBuilder.h"
#include "tests/support/TestHome.h"
#include "tests/support/TestWindow.h"
#include "tests/ui/split/SplitPanelFakes.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
using quillo::test::MidiFileBuilder;
using quillo::test::TestNote;
using quillo::test::TestTrack;
using quillo::test::TestWindow;
using namespace std::chrono_literals;

// The panel in a window on fake ports; what it asks of the grid port is in grid.calls.
class SplitPanelWindow : public quillo::test::SplitPanelOnFakes
{
protected:
    // Matches a whole call or its beginning up to a space. "loadChannelParts" counts the calls
    // with whatever arguments, "loadChannelParts 7" those for record 7, and record 70 isn't
    // counted with it.
    int asked (const juce::String& call) const
    {
        int n = 0;
        for (const auto& line : grid.calls)
            n += line == call || line.startsWith (call + " ") ? 1 : 0;
        return n;
    }
};

// The values are stored before the panel opens, because that is when it reads them. They are out
// of range, unknown or name a missing file, and each has to end in a usable choice.
TEST_F (SplitPanelWindow, ReadsItsSettingsAndStoresOrderClicks)
{
    settings->setValue ("browseSplitVoiceCount", 9);
    settings->setValue ("browseSplitVoiceDirection", "Sideways");
    settings->setValue ("browseSplitDrumMap", "gone.csv");
    const auto maps = PathProvider::forUser().getDrumMappingsFolder();
    ASSERT_TRUE (maps.createDirectory());
    maps.getChildFile ("B kit.csv").replaceWithText ("36,36\n");
    maps.getChildFile ("a kit.csv").replaceWithText ("36,36\n");
    open();

    // The stored 9 is brought down to 5, and the unknown order falls back to 1.
    EXPECT_EQ (panel->getModel().voiceCount(), 5);
    EXPECT_EQ (panel->getModel().voiceDirection(), 1);
    EXPECT_EQ (panel->getDrumMapBox().getSelectedId(), 1);
    EXPECT_EQ (panel->getDrumMapBox().getItemText (0), "(GM Standard)");
    EXPECT_EQ (panel->getDrumMapBox().getItemText (1), "a kit");
    // The maps are sorted without regard to case; by plain character codes "B kit" would come
    // before "a kit".
    EXPECT_EQ (panel->getModel().drumMapFiles(), juce::StringArray ({ "a kit.csv", "B kit.csv" }));
    // Falling back to the standard map leaves the stored name alone, so the choice returns when
    // that file does.
    EXPECT_EQ (settings->getValue ("browseSplitDrumMap", {}).toString(), "gone.csv");

    // onClick is called directly and acts at once, unlike triggerClick, so no pump is needed.
    panel->getOrderButtons()[1]->onClick();
    EXPECT_EQ (settings->getValue ("browseSplitVoiceDirection", {}).toString(), "TopDown");
    EXPECT_EQ (panel->getModel().voiceDirection(), 2);

    settings->setBrowseSplitDrumMap ("B kit.csv");
    panel->populateDrumMapBox();
    // Id 1 is the standard map and the files follow in sorted order: "a kit" is 2, "B kit" is 3.
    EXPECT_EQ (panel->getDrumMapBox().getSelectedId(), 3);
    // The maps lie in a folder that later tests may list, so they are removed again.
    maps.getChildFile ("a kit.csv").deleteFile();
    maps.getChildFile ("B kit.csv").deleteFile();
}

// The first file decides the mode from its content: parts that are all on channel 10 give a drum
// split, a single part with three notes at once gives a voice split, and the rest stays with
// channels. Two notes at once are not enough, and neither are chords spread over two channels.
TEST_F (SplitPanelWindow, TheFirstFileChoosesModeAndSourcePart)
{
    struct Case
    {
        const char* what;
        std::vector<TestTrack> tracks;
        SplitMode mode;
        int sourceIndex;
    };
    // Each note is pitch, start and length in ticks; these all start at 0, so they sound together.
    const std::vector<TestNote> chord { { 60, 0, 960 }, { 64, 0, 960 }, { 67, 0, 960 } };
    const std::vector<TestNote> two { { 60, 0, 960 }, { 64, 0, 960 } };
    const Case cases[] = {
        { "one channel-10 part", { track ("Beat", 9, { { 36, 0, 240 }, { 38, 480, 240 }, { 42, 960, 240 } }) }, SplitMode::ByDrum, 0 },
        { "three overlapping notes", { track ("Keys", 0, chord) }, SplitMode::ByVoice, 0 },
        { "two overlapping notes", { track ("Keys", 0, two) }, SplitMode::ByChannel, 0 },
        { "two overlapping channels", { track ("A", 0, chord), track ("B", 1, chord) }, SplitMode::ByChannel, 0 },
        { "two channel-10 parts", { track ("K", 9, run (36, 4)), track ("S", 9, run (38, 4)) }, SplitMode::ByDrum, 0 },
        { "channel 10 and channel 1", { track ("Lead", 0, run (60, 2)), track ("Kit", 9, run (36, 4)) }, SplitMode::ByChannel, 0 },
    };
    int n = 0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Each row needs a panel that hasn't had a file yet, because a later file keeps the mode
        // in use.
        window.reset();
        open();
        // Cleared so that the count of reads below covers this row's file alone.
        grid.calls.clear();
        panel->setFile (record (source ("mode" + juce::String (n++) + ".mid", c.tracks)));
        EXPECT_EQ (panel->getModel().mode(), c.mode);
        EXPECT_EQ (asked ("loadChannelParts"), 1) << "the source is read once, when shown";
        EXPECT_EQ (panel->getSourcePartBox().getSelectedId(), c.sourceIndex + 1);
    }

    // The mode of later files is the one in use; the source part follows the mode.
    panel->setFile (record (source ("kit-and-lead.mid", { track ("Lead", 0, run (60, 2)), track ("Bass", 1, run (40, 6)),
                                                       track ("Kit", 9, run (36, 9)) })));
    // The panel still comes from the last row, which ended in the channel split, and this file
    // keeps that.
    EXPECT_EQ (panel->getModel().mode(), SplitMode::ByChannel);
    panel->getModeTabs()[1]->onClick();
    EXPECT_EQ (panel->getSourcePartBox().getSelectedId(), 3); // the channel-10 part
    panel->getModeTabs()[2]->onClick();
    // The Kit has more notes, 9, but is on channel 10; of the other two, Bass with 6 beats Lead
    // with 2.
    EXPECT_EQ (panel->getSourcePartBox().getSelectedId(), 2); // the most notes off channel 10
}

// One part needs the singular. Each count gets a fresh panel, so the status can't be left over
// from the row before.
TEST_F (SplitPanelWindow, TheStatusCountsPartsInAgreement)
{
    struct Case { int parts; const char* status; };
    for (const auto c : { Case { 1, "1 part extracted" }, Case { 2, "2 parts extracted" } })
    {
        SCOPED_TRACE (c.parts);
        window.reset();
        open();
        panel->setFile (record (sourceOfChannels (c.parts)));
        ASSERT_TRUE (waitForExtraction());
        EXPECT_EQ (panel->getStatusLabel().getText(), c.status);
        EXPECT_EQ (panel->getCards().size(), (size_t) c.parts);
    }
}

// Counts extractions from two sides, the log line written when one ends and the call the grid port
// received, so that a doubled or a missing run shows in either.
TEST_F (SplitPanelWindow, ChangesWithinTheDebounceMergeIntoOneExtraction)
{
    open();
    // Created before the file is set, so that the first extraction is already in the captured log.
    const quillo::test::ScopedLogCapture log;
    panel->setFile (record (sourceOfChannels (3)));
    ASSERT_TRUE (waitForExtraction());
    EXPECT_EQ (log.countStartingWith ("split: extracted 3 parts"), 1);
    EXPECT_EQ (asked ("extractSplitPartsFromRecord"), 1);
    EXPECT_EQ (panel->getStatusLabel().getText(), "3 parts extracted");
    EXPECT_EQ (panel->getCards().size(), 3u);

    // Three clicks in a row: one extraction 80 ms after the first.
    panel->getModeTabs()[2]->onClick();
    panel->getVoiceCountButtons()[1]->onClick();
    panel->getVoiceCountButtons()[2]->onClick();
    // The status changes with the click, while the extraction itself is still waiting.
    EXPECT_EQ (panel->getStatusLabel().getText(), "Splitting...");
    ASSERT_TRUE (waitForExtraction());
    // The log count runs on from the start of the test: 2 means that the three clicks added one.
    EXPECT_EQ (log.countStartingWith ("split: extracted"), 2);
    EXPECT_EQ (settings->getValue ("browseSplitVoiceCount", {}), juce::var (4));
    ASSERT_EQ (grid.splitOptionsAsked.size(), 2u);
    EXPECT_EQ (grid.splitOptionsAsked.back().mode, SplitMode::ByVoice);
    // All three clicks end up in one request: the mode of the first and the voice count of the
    // third button, four.
    EXPECT_EQ (grid.splitOptionsAsked.back().voiceCount, 4) << "the last click's count";

    // Clicking the tab in use schedules nothing.
    panel->getModeTabs()[2]->onClick();
    EXPECT_FALSE (panel->getModel().isExtractPending());

    // While hidden nothing is analysed or extracted; showing the panel runs it once.
    panel->setVisible (false);
    // Prepares the fake's answer for another file while the panel is hidden. The counts taken next
    // are the baseline that must not move.
    const auto other = sourceOfChannels (2);
    const auto readsBefore = asked ("loadChannelParts");
    panel->setFile (record (other, 7));
    ASSERT_TRUE (quillo::master::LibraryWorkers::waitForAll (20000)); // the jobs have posted what they answer
    // To show that nothing happened, the jobs have to be finished and their messages delivered
    // first; otherwise the checks could pass just by being too early.
    quillo::test::drainQueuedMessages();
    EXPECT_EQ (log.countStartingWith ("split: extracted"), 2);
    EXPECT_FALSE (panel->getModel().sourceAnalyzed());
    EXPECT_EQ (asked ("loadChannelParts"), readsBefore);
    EXPECT_EQ (asked ("extractSplitPartsFromRecord"), 2);
    panel->setVisible (true);
    ASSERT_TRUE (waitForExtraction());
    EXPECT_EQ (log.countStartingWith ("split: extracted"), 3);
    EXPECT_TRUE (panel->getModel().sourceAnalyzed());
    // Asked with the id, since reads of the earlier file are in the list too.
    EXPECT_EQ (asked ("loadChannelParts 7"), 1);
    EXPECT_EQ (asked ("extractSplitPartsFromRecord 7"), 1);
}

// Setting the file that is already shown drops the cards and asks for a new extraction, but keeps
// what was learned from the source and what the user chose for it.
TEST_F (SplitPanelWindow, TheSameFileKeepsItsPartsAndRemap)
{
    open();
    const auto file = sourceOfChannels (3);
    panel->setFile (record (file, 5));
    ASSERT_TRUE (waitForExtraction());
    ASSERT_EQ (panel->getModel().channelRemap().size(), 3u);
    // Goes to the model directly, since the test needs the remap to exist and not what the panel
    // does with one.
    panel->getModel().applyRemapChoice (1, panel->getCards()[1]->getPart().sourceChannel, 4);
    EXPECT_EQ (panel->getModel().remapState(), "1>4");

    const quillo::test::ScopedLogCapture log;
    panel->setFile (record (file, 5));
    EXPECT_EQ (panel->getModel().sourceParts().size(), 3u);
    EXPECT_EQ (panel->getModel().channelRemap()[1], 4);
    EXPECT_EQ (log.countStartingWith ("split: source analyzed"), 0);
    EXPECT_EQ (asked ("loadChannelParts"), 1) << "the same file is not read again";
    // The cards belong to the last extraction, not to the source, so they go even for the same
    // file.
    EXPECT_TRUE (panel->getCards().empty());
    EXPECT_TRUE (panel->getModel().isExtractPending());

    // The path is the same and only the id differs, which is enough to count as another file: it
    // is read again and the remap is cleared.
    panel->setFile (record (file, 6));
    EXPECT_EQ (log.countStartingWith ("split: source analyzed"), 1);
    EXPECT_EQ (asked ("loadChannelParts 6"), 1);
    EXPECT_EQ (panel->getModel().channelRemap()[1], 0);
}

// Missing values show as "-", the track count takes the singular only at 1, and a record without a
// file name falls back to the name of the file itself.
TEST_F (SplitPanelWindow, TheFileLinesNameTheFileItsTempoKeyAndTracks)
{
    struct Case
    {
        const char* fileName;
        int tempo;
        const char* key;
        int tracks;
        const char* title;
        const char* info;
    };
    const Case cases[] = {
        { "Groove.mid", 96, "Am", 3, "Groove.mid", "96 BPM - Key Am - 3 tracks" },
        { "Groove.mid", 0, "", 1, "Groove.mid", "Tempo - - Key - - 1 track" },
        { "", 1, "C", 0, "channels1.mid", "1 BPM - Key C - 0 tracks" },
    };
    open();
    // One file on disk serves all rows; only the record's fields change, because the two lines are
    // built from the record.
    const auto file = channels (1);
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.info);
        auto r = record (file);
        r.fileName = c.fileName;
        r.tempo = c.tempo;
        r.key = c.key;
        r.trackCount = c.tracks;
        panel->setFile (r);
        EXPECT_EQ (panel->getFileTitleLabel().getText(), c.title);
        EXPECT_EQ (panel->getFileInfoLabel().getText(), c.info);
    }
    panel->setFile ({});
    EXPECT_EQ (panel->getFileInfoLabel().getText(), "");
}

// A selection belongs to the cards, and an extraction replaces them. This holds even when the
// number of parts stays the same, unlike mute and solo, which can be kept in that case.
TEST_F (SplitPanelWindow, EveryExtractionStartsUnselected)
{
    open();
    panel->setFile (record (sourceOfChannels (3)));
    ASSERT_TRUE (waitForExtraction());
    panel->getCards()[1]->pressSelect();
    ASSERT_TRUE (panel->isAnySelected());

    // A remap alone extracts again with the same part count; the new cards are new parts.
    panel->applyRemapChoice (0, panel->getCards()[0]->getPart().sourceChannel, 9);
    // The selection must be gone because new cards replace the old ones, so the test first makes
    // sure that an extraction is really due.
    ASSERT_TRUE (panel->getModel().isExtractPending());
    ASSERT_TRUE (waitForExtraction());
    ASSERT_EQ (panel->getCards().size(), 3u);
    for (auto& card : panel->getCards())
        EXPECT_FALSE (card->isSelected());
    EXPECT_FALSE (panel->isAnySelected());
    EXPECT_EQ (panel->getSelectedLabel().getText(), "Selected (0)");

    // A send pressed while a change waits runs the extraction first, and so sends nothing.
    panel->getCards()[1]->pressSelect();
    const int own = panel->getCards()[0]->getPart().sourceChannel;
    // Choosing the own channel clears the remap, which is a change too and leaves an extraction
    // pending.
    panel->applyRemapChoice (0, own, own);
    ASSERT_TRUE (panel->getModel().isExtractPending());
    panel->getSendToStackButton().triggerClick();
    TestWindow::pump();
    // The send ran the pending extraction itself. The new cards are unselected, so there was
    // nothing left to send and the status reports a failure.
    EXPECT_FALSE (panel->getModel().isExtractPending());
    EXPECT_EQ (panel->getStatusLabel().getText(), "Split send failed");

    // Another part count starts unselected too: four voices give four parts.
    panel->getCards()[1]->pressSelect();
    // The fake returns the parts in this list whatever is asked, so a fourth one has to be added
    // by hand for the voice split.
    grid.splitParts.push_back (grid.splitParts.back());
    grid.splitParts.back().channel = 4;
    panel->getModeTabs()[2]->onClick();
    panel->getVoiceCountButtons()[2]->onClick();
    // Runs the pending extraction at once instead of waiting for the delay.
    panel->runExtractIfNeeded();
    ASSERT_EQ (panel->getCards().size(), 4u);
    for (auto& card : panel->getCards())
        EXPECT_FALSE (card->isSelected());
}

// The panel treats the five kinds of source alike: it still asks for an extraction, gets an empty
// list and says so. An empty record is different, as it has nothing to extract and no status of
// this kind.
TEST_F (SplitPanelWindow, UnusableSourcesGiveNoParts)
{
    // Why each gives none, and the line logged, is the session's port's (ProcessorGridPort).
    struct Case
    {
        const char* what;
        juce::File file;
    };
    // A folder with a MIDI file's name, so the extension alone would let it through.
    const auto dir = folder.getChildFile ("a folder.mid");
    ASSERT_TRUE (dir.createDirectory());
    const auto corrupt = folder.getChildFile ("corrupt.mid");
    // Begins with the right chunk name, but what follows is no valid header.
    corrupt.replaceWithText ("MThd nonsense");
    // In the SMPTE row the top bit of the division is set, which in a MIDI file means time in
    // frames instead of ticks per beat.
    const Case cases[] = {
        { "missing", folder.getChildFile ("nowhere.mid") },
        { "folder", dir },
        { "corrupt", corrupt },
        { "SMPTE", write ("smpte.mid", { track ("A", 0, run (60, 4, 40)) }, 0xE728) },
        { "no notes", write ("empty.mid", { track ("A", 0, {}) }) },
    };
    open();
    // With the list empty the fake extracts nothing for the rows below.
    grid.splitParts.clear();
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        answerChannelsOf (c.file);
        // Makes sure that the fake has no channel parts to offer for this file; otherwise the row
        // would test an ordinary source.
        ASSERT_FALSE (grid.channelPartsLoad);
        const quillo::test::ScopedLogCapture log;
        // One panel serves all rows, so the calls are compared with the count before this file.
        const auto extractions = asked ("extractSplitPartsFromRecord");
        panel->setFile (record (c.file));
        ASSERT_TRUE (waitForExtraction());
        EXPECT_EQ (asked ("extractSplitPartsFromRecord"), extractions + 1);
        EXPECT_EQ (log.countStartingWith ("split: extracted 0 parts"), 1);
        EXPECT_TRUE (panel->getModel().sourceParts().empty());
        EXPECT_TRUE (panel->getCards().empty());
        EXPECT_EQ (panel->getStatusLabel().getText(), "No parts found");
        // Without source parts the box holds its caption as its first entry.
        EXPECT_EQ (panel->getSourcePartBox().getItemText (0), "Source part");
    }

    panel->setFile ({});
    EXPECT_EQ (panel->getFileTitleLabel().getText(), "No file selected");
    EXPECT_FALSE (panel->getModel().isExtractPending());
}

// A card keeps two patterns, the raw notes and the notes after the transforms. The shift from C to
// D has to add 2 semitones to the lead's displayed notes and 0 to the kit's.
TEST_F (SplitPanelWindow, PreviewChainsFollowThePillAndLateRendersAreDropped)
{
    shiftKeyToD();
    open();
    panel->setFile (record (source ("lead-kit.mid", { track ("Lead", 0, run (60, 4)), track ("Kit", 9, run (36, 4)) })));
    ASSERT_TRUE (waitForExtraction());
    // The patterns come from render jobs that are still running when the extraction is done, so
    // both waits are needed.
    ASSERT_TRUE (waitForThumbnails());
    ASSERT_EQ (panel->getCards().size(), 2u);
    // The lead is shifted from C to D, the kit keeps its pitch.
    EXPECT_EQ (panel->getCards()[0]->getDisplayPattern().notes.front().pitch, panel->getCards()[0]->getRawPattern().notes.front().pitch + 2);
    EXPECT_EQ (panel->getCards()[1]->getDisplayPattern().notes.front().pitch, panel->getCards()[1]->getRawPattern().notes.front().pitch);

    const quillo::test::ScopedLogCapture log;
    // Asked for a drum part, the chain leaves the key shift out even though the pill applies
    // transforms; the log line shows apply=1 beside keyShift=0.
    EXPECT_FALSE (panel->previewChain (true).keyShift.enabled);
    EXPECT_TRUE (log.contains ("split: preview chain apply=1 drum=1 keyShift=0 groove=0 chordFit=0 sourceKey='C'"));

    // Off, then on again at once: only the second render reaches the cards.
    panel->getTransformPill().applyOn = false;
    // applyOn is set directly, which redraws nothing, so the redraw is asked for by hand.
    panel->redrawAfterChainChange();
    panel->getTransformPill().applyOn = true;
    panel->redrawAfterChainChange();
    // Both renders have to finish before the check. If the outdated one were accepted, the
    // difference could be 0 instead of 2.
    ASSERT_TRUE (quillo::test::pumpMessagesUntil ([this] { return panel->pendingRenderJobs() == 0; }, quillo::test::failureDeadline));
    TestWindow::pump();
    EXPECT_EQ (panel->getCards()[0]->getDisplayPattern().notes.front().pitch, panel->getCards()[0]->getRawPattern().notes.front().pitch + 2);

    panel->getTransformPill().applyOn = false;
    // With the pill off the chain does nothing for a melodic part either, although the key shift
    // itself is still enabled.
    EXPECT_FALSE (chainActs (panel->previewChain (false)));
    EXPECT_TRUE (log.contains ("split: preview chain apply=0 drum=0 keyShift=0 groove=0 chordFit=0 sourceKey='C'"));
}

// Replaces the file, and later destroys the panel, while renders are under way. Their results must
// be recognised as outdated or find no panel to write to.
TEST_F (SplitPanelWindow, RendersForAnOlderFileOrAGonePanelAreDropped)
{
    open();
    panel->setFile (record (sourceOfChannels (3)));
    panel->runExtractIfNeeded(); // the card renders are queued now
    ASSERT_EQ (panel->getCards().size(), 3u);
    const auto second = sourceOfChannels (2);
    panel->setFile (record (second, 9));
    panel->runExtractIfNeeded();
    ASSERT_TRUE (waitForThumbnails());
    // Two cards, although the first file had queued renders for three.
    ASSERT_EQ (panel->getCards().size(), 2u);
    for (auto& card : panel->getCards())
        EXPECT_EQ (card->getRawPattern().notes.size(), 4u);

    // Torn down with renders queued and results posted: nothing touches the panel.
    panel->setFile (record (sourceOfChannels (3), 10));
    panel->runExtractIfNeeded();
    panel->redrawAfterChainChange();
    // From here on there is no panel, but its jobs are still running or have posted their results.
    window.reset();
    panel.reset();
    ASSERT_TRUE (quillo::master::LibraryWorkers::waitForAll (20000)); // the jobs have posted what they answer
    // There is nothing left to compare: the test passes if the late messages run without touching
    // the destroyed panel.
    quillo::test::drainQueuedMessages();
}

// A press alone must not switch the mode, so that the user can still back out by moving away
// before letting go.
TEST_F (SplitPanelWindow, AModeTabSwitchesOnlyWhenReleasedInside)
{
    open();
    auto& voices = *panel->getModeTabs()[2];
    // The window's mouse calls take positions in the panel's coordinates, so the centre of the tab
    // is converted first.
    const auto centre = panel->getLocalPoint (&voices, voices.getLocalBounds().getCentre());
    window->mouseDown (centre);
    // Released 200 px below the tab, well outside it.
    window->mouseUp (centre + juce::Point<int> (0, 200));
    EXPECT_EQ (panel->getModel().mode(), SplitMode::ByChannel);
    window->click (centre);
    EXPECT_EQ (panel->getModel().mode(), SplitMode::ByVoice);
    EXPECT_TRUE (voices.selected);
    // The controls follow the mode: the voice count appears and the drum map stays hidden.
    EXPECT_TRUE (panel->getVoiceCountButtons()[0]->isVisible());
    EXPECT_FALSE (panel->getDrumMapBox().isVisible());
}

// In a channel split each card has its own instrument and channel buttons. In a voice split the
// parts come from one source part, so a single instrument button serves all of them.
TEST_F (SplitPanelWindow, CardsShowTheirPartPerMode)
{
    open();
    const auto file = source ("lead-kit.mid", { track ("Lead", 0, run (60, 4)), track ("Kit", 9, run (36, 4)) });
    panel->setFile (record (file));
    ASSERT_TRUE (waitForExtraction());
    ASSERT_EQ (panel->getCards().size(), 2u);
    auto& lead = *panel->getCards()[0];
    EXPECT_TRUE (lead.getNameLabel().getText().startsWith ("Ch 1: "));
    EXPECT_TRUE (lead.getInstrumentButton().isVisible());
    EXPECT_TRUE (lead.getChannelButton().isVisible());
    EXPECT_TRUE (lead.getPlayButton().isEnabled());

    // The lead's voices, as the session's port names them (ProcessorGridPort).
    const auto leadFile = grid.splitParts[0].file;
    grid.splitParts.resize (2);
    for (int v = 0; v < 2; ++v)
    {
        auto& part = grid.splitParts[(size_t) v];
        part.name = "Voice " + juce::String (v + 1) + " (C4-D4)";
        part.channel = v + 1;
        // The two voices share the source channel 1 but go out on channels 1 and 2.
        part.sourceChannel = 1;
        part.file = leadFile;
    }
    panel->getModeTabs()[2]->onClick();
    panel->runExtractIfNeeded();
    // Confirms that the voice split was really asked for, since the fake would return these parts
    // in another mode as well.
    ASSERT_EQ (grid.splitOptionsAsked.back().mode, SplitMode::ByVoice);
    ASSERT_FALSE (panel->getCards().empty());
    auto& voice = *panel->getCards()[0];
    EXPECT_FALSE (voice.getNameLabel().getText().startsWith ("Ch "));
    // The channel moves from the name to the range label, because a voice's name already holds its
    // note range.
    EXPECT_EQ (voice.getRangeLabel().getText(), "Ch " + juce::String (voice.getPart().channel));
    EXPECT_FALSE (voice.getInstrumentButton().isVisible());
    EXPECT_TRUE (panel->getInstrumentMenuButton().isVisible());
    // The row names the chosen source part's channel and its instrument.
    EXPECT_EQ (panel->getInstrumentRowLabel().getText(), "Instrument for all parts (Ch 1)");
    EXPECT_EQ (panel->getInstrumentMenuButton().getButtonText(), "Auto");
    EXPECT_TRUE (panel->getInstrumentMenuButton().isEnabled());

    // List rows: ten rows need 520 px of content.
    EXPECT_EQ (panel->getModel().viewMode(), SplitPanel::listView);
    EXPECT_EQ (voice.getY(), 20);
    EXPECT_EQ (voice.getHeight(), 42);
    EXPECT_TRUE (voice.getPlayButton().isVisible());
}

// Pressing Play on the original first ends what a card was playing. When the file then turns out
// to be gone, no play state may be left, neither the card's nor the original's.
TEST_F (SplitPanelWindow, PlayingAGoneOriginalSaysSoAndClearsEveryPlayState)
{
    open();
    const auto file = sourceOfChannels (2);
    panel->setFile (record (file));
    ASSERT_TRUE (waitForExtraction());
    panel->getCards()[0]->pressPlay();
    ASSERT_NE (panel->getPlayingCard(), nullptr);
    // The count before the click; the card's own audition is already in the list.
    const auto played = audition.playedFiles.size();

    // The original's gutter play button, clicked after the source went away.
    ASSERT_TRUE (file.deleteFile());
    const auto& gutter = panel->getOriginalThumbnail().getGutter();
    ASSERT_FALSE (gutter.buttons.empty());
    ASSERT_EQ (gutter.buttons.front().id, "play");
    // A real click on the gutter, with the button's bounds converted from the gutter to the panel.
    window->click (panel->getLocalPoint (&gutter, gutter.buttons.front().bounds.getCentre()));
    EXPECT_EQ (panel->getStatusLabel().getText(), "Original preview failed");
    EXPECT_EQ (audition.playedFiles.size(), played) << "nothing starts";
    EXPECT_FALSE (panel->isOriginalPlaying());
    EXPECT_EQ (panel->getPlayingCard(), nullptr);
    EXPECT_FALSE (panel->getCards()[0]->isPlaying());
    EXPECT_FALSE (panel->getModel().isMixPlaying());
}

// The card is built without a panel and for a path where no file exists. It stays visible so that
// the part isn't lost from view, but its play buttons are disabled in both the card and the row
// form.
TEST_F (SplitPanelWindow, ACardWithoutItsFileStaysButCannotPlay)
{
    quillo::master::SplitPartDto part;
    part.name = "Gone";
    part.channel = 3;
    part.sourceChannel = 3;
    part.file = folder.getChildFile ("gone.mid");
    // Declared before the cards and so destroyed after them; they are given it when built.
    SplitMenuButtonLookAndFeel look;
    SplitChannelCard card (part, SplitMode::ByChannel, look);
    EXPECT_FALSE (card.getPlayButton().isEnabled());
    ASSERT_EQ (card.getThumbnail().getGutter().buttons.size(), 3u);
    for (const auto& button : card.getThumbnail().getGutter().buttons)
        EXPECT_FALSE (button.enabled) << button.id;
    EXPECT_FALSE (card.getRowGutter().buttons.front().enabled);

    card.setSize (300, 166);
    // The width is 300 less 6 px on either side.
    EXPECT_EQ (card.getThumbnail().getBounds(), juce::Rectangle<int> (6, 6, 288, 88));
    SplitChannelCard voice (part, SplitMode::ByVoice, look);
    voice.setSize (300, 166);
    // A voice card has no instrument button, and its thumbnail is 22 px taller than the 88 of a
    // channel card.
    EXPECT_EQ (voice.getThumbnail().getBounds(), juce::Rectangle<int> (6, 6, 288, 110));
    voice.setSize (0, 0);
    for (auto* child : voice.getChildren())
        EXPECT_TRUE (child->getWidth() >= 0 && child->getHeight() >= 0);

    // A change to the layout it has does nothing; the row has only the expand button.
    card.setLayoutMode (SplitChannelCard::LayoutMode::row);
    ASSERT_EQ (card.getThumbnail().getGutter().buttons.size(), 1u);
    EXPECT_EQ (card.getThumbnail().getGutter().buttons.front().id, "expand");
    EXPECT_EQ (card.getThumbnail().getGutterWidth(), 24);
}

// A release up to 4 px from the press counts as a click here, one 5 px away does not. A second
// click would have cleared the selection, so the card staying selected shows that the larger move
// was ignored.
TEST_F (SplitPanelWindow, AClickOnACardSelectsItUnlessTheMouseMoved)
{
    open();
    panel->setFile (record (sourceOfChannels (2)));
    ASSERT_TRUE (waitForExtraction());
    panel->setViewMode (SplitPanel::cardsView);
    auto& card = *panel->getCards()[0];
    // The card's top left corner in the panel's coordinates, which the mouse calls need.
    const auto origin = panel->getLocalPoint (&card, juce::Point<int>());
    // A point of the card body below the thumbnail, left of the labels' line.
    const auto body = origin + juce::Point<int> (3, card.getHeight() - 3);
    window->mouseDown (body);
    window->mouseUp (body + juce::Point<int> (4, 0));
    EXPECT_TRUE (card.isSelected());
    // The offset (3, 4) is 5 px long, the square root of 9 + 16, although neither direction alone
    // goes past 4.
    window->mouseDown (body);
    window->mouseUp (body + juce::Point<int> (3, 4)); // 5 px away
    EXPECT_TRUE (card.isSelected());

    // The selection bar now pushes the results down.
    ASSERT_TRUE (panel->getSelectedLabel().isVisible());
    // The position is read again, because the one taken before the selection no longer fits.
    const auto moved = panel->getLocalPoint (&card, juce::Point<int>());
    const auto image = window->snapshot();
    EXPECT_EQ (image.getPixelAt (moved.x + 23, moved.y + card.getHeight() - 3).getARGB(), 0xff3a4a5au);
    // One pixel in from the left edge the card shows its channel's colour, selected or not.
    EXPECT_EQ (image.getPixelAt (moved.x + 1, moved.y + 20).getARGB(), juce::Colour (splitVoiceColour (card.getPart().channel)).getARGB());
    const auto other = panel->getLocalPoint (panel->getCards()[1].get(), juce::Point<int>());
    // The unselected card at the same relative spot gives the plain background for comparison.
    EXPECT_EQ (image.getPixelAt (other.x + 23, other.y + card.getHeight() - 3).getARGB(), 0xff141414u);
}
} // namespace

namespace
{
// The panel's geometry, read from child bounds; no file is needed.
class SplitPanelLayout : public ::testing::Test
{
protected:
    // The panel is declared last and so destroyed first, while the ports, settings and workers it
    // was given still exist.
    quillo::test::FakeAuditionPort audition;
    quillo::test::FakeGridPort grid;
    quillo::test::FakeToolSettingsPort tools;
    quillo::test::FakeOutputPort output;
    quillo::ui::WindowWorkers workers;
    // A random name gives each test its own settings, so a view mode or split mode stored by one
    // can't change the layout of another.
    QuilloSettings settings { quillo::test::TestHome::folder().getChildFile ("split-layout-" + juce::String::toHexString (juce::Random::getSystemRandom().nextInt64())) };
    SplitPanel panel { audition, grid, tools, output, settings, workers, std::make_shared<std::atomic<bool>> (false) };
};

// Height alone decides the compact layout: at 150 px the Play all button is 18 px high and at 151
// it has its full 24. The sums in the later checks follow the rows down the panel.
TEST_F (SplitPanelLayout, DensityTopRegionAndResults)
{
    panel.setSize (600, 150);
    EXPECT_EQ (panel.getPlayAllButton().getBounds(), juce::Rectangle<int> (6, 64, panel.getPlayAllButton().getWidth(), 18));
    panel.setSize (600, 151);
    EXPECT_EQ (panel.getPlayAllButton().getY(), 82);
    EXPECT_EQ (panel.getPlayAllButton().getHeight(), 24);
    EXPECT_TRUE (panel.getModeControlsBox().isEmpty()); // By Channels draws no controls box

    // By Voice at 400 px: the top region wants 294 and gets 280, the results 100.
    panel.getModeTabs()[2]->onClick();
    panel.setSize (600, 400);
    // The top margin of 10 and the 280 px of the top region put the button at 290.
    EXPECT_EQ (panel.getPlayAllButton().getY(), 290);
    EXPECT_EQ (panel.getInstrumentMenuButton().getBounds(), juce::Rectangle<int> (10 + 580 - 150, 316, 150, 20));
    // The results region runs from 290 to 390, 10 px above the bottom edge. The button row and the
    // instrument row take its first 50 px, which leaves 340 to 390 for the list.
    EXPECT_EQ (panel.getResultsViewport().getBounds(), juce::Rectangle<int> (10, 340, 580, 50));
    EXPECT_FALSE (panel.getModeControlsBox().isEmpty());

    // Collapsing the preview gives its height to the results.
    panel.toggleOriginalCollapsed();
    EXPECT_FALSE (panel.getOriginalThumbnail().isVisible());
    EXPECT_FALSE (panel.getFileTitleLabel().isVisible());
    // The button moves from 290 up to 220, so the results gain 70 px.
    EXPECT_EQ (panel.getPlayAllButton().getY(), 72 + 138 + 10);

    // At the smallest of these widths and heights the 10 px margins alone are larger than the
    // panel.
    for (const int w : { 0, 7, 40 })
        for (const int h : { 0, 9, 60 })
        {
            panel.setSize (w, h);
            for (auto* child : panel.getChildren())
                EXPECT_TRUE (child->getWidth() >= 0 && child->getHeight() >= 0) << w << "x" << h;
        }
}

// At 300 px the header buttons drop their text and shrink to 30 px. The tabs share the first row
// with the status, so their widths depend on how much the status leaves.
TEST_F (SplitPanelLayout, ANarrowHeaderShowsIconsOnlyAndTabsShareTheFirstRow)
{
    panel.setSize (300, 400);
    EXPECT_TRUE (panel.isHeaderNarrow());
    EXPECT_TRUE (panel.getCardsButton().getButtonText().isEmpty());
    EXPECT_EQ (panel.getListButton().getWidth(), 30);
    EXPECT_EQ (panel.getPlayAllButton().getWidth(), 30);
    EXPECT_FALSE (panel.getAutoAssignButton().isVisible()); // List view, By Channels: the list header has it
    EXPECT_TRUE (panel.getListAutoAssignButton().isVisible());
    // Left of the status the tabs share what is left of the first row in thirds, the
    // remainder on the first, however short their names come out.
    const auto& tabs = panel.getModeTabs();
    // The space between the left margin of 10 and the status label.
    const int left = panel.getStatusLabel().getX() - 10;
    ASSERT_LT (left, 268);
    for (auto& tab : tabs)
        EXPECT_EQ (tab->getY(), 10) << tab->caption;
    EXPECT_EQ (tabs[1]->getWidth(), left / 3);
    EXPECT_EQ (tabs[2]->getWidth(), left / 3);
    // Whole-number division can leave 1 or 2 px over: a width of 200 gives 66, 66 and, for the
    // first tab, 68. This way the last tab ends exactly at the status.
    EXPECT_EQ (tabs[0]->getWidth(), left - 2 * (left / 3));
    EXPECT_EQ (tabs[2]->getRight(), panel.getStatusLabel().getX());
    // Margin, tab row, gap, file header and gap add up to 68.
    EXPECT_EQ (panel.getOriginalThumbnail().getY(), 10 + 24 + 6 + 22 + 6) << "the preview follows the first row and its header";

    panel.setViewMode (SplitPanel::cardsView);
    // The cards view has no list header, so the button returns to the main header even at this
    // width.
    EXPECT_TRUE (panel.getAutoAssignButton().isVisible());
    panel.setSize (1400, 400);
    EXPECT_FALSE (panel.isHeaderNarrow());
    EXPECT_EQ (panel.getCardsButton().getButtonText(), "Cards");
    // With enough room the tabs have fixed widths again instead of thirds.
    EXPECT_EQ (panel.getModeTabs()[0]->getWidth(), 96);
    EXPECT_EQ (panel.getModeTabs()[1]->getWidth(), 86);
    EXPECT_EQ (panel.getModeTabs()[0]->getY(), 10) << "wide enough: the tabs share the first row";
    EXPECT_TRUE (panel.getTransformPill().segmentsShown);
}
} // namespace

namespace
{
// Turning a transform on would have no audible effect while the pill is off, so the pill is
// switched on with it. The pill does not change the transform's own setting here; that request
// goes out through the callback.
TEST_F (SplitPanelLayout, SwitchingATransformOnWhileApplyIsOffTurnsApplyOn)
{
    std::vector<std::pair<SplitTransformPill::Transform, bool>> asked;
    panel.callbacks().onTransformToggled = [&] (SplitTransformPill::Transform t, bool on) { asked.emplace_back (t, on); };
    panel.getTransformPill().applyOn = false;
    const int version = panel.getModel().chainVersion();
    panel.getTransformPill().onToggle (SplitTransformPill::Transform::Groove);
    EXPECT_TRUE (panel.getTransformPill().applyOn);
    ASSERT_EQ (asked.size(), 1u);
    EXPECT_EQ (asked[0].first, SplitTransformPill::Transform::Groove);
    EXPECT_TRUE (asked[0].second);
    // Two things changed, the pill and the transform, but the chain version moves once.
    EXPECT_EQ (panel.getModel().chainVersion(), version + 1);
}
} // namespace

namespace
{
// Sends the same two selected parts under three conditions: without a transform, with a key shift,
// and with the selection cleared. The proposals that reach the callback are collected in order, so
// sent[0] is the raw send and sent[1] and sent[2] the baked ones.
TEST_F (SplitPanelWindow, SendToMidiStackPassesRawOrBakedPartsWithRows)
{
    // Two melodic parts: 500 and 200 notes, both suggesting one row and 125 beats long,
    // as the session's port answers for them (ProcessorGridPort).
    const auto sendFile = source ("send.mid", { track ("Busy", 0, run (72, 500, 120)), track ("Sparse", 1, run (76, 200, 120)) });
    // Both parts ask for row 3, which makes them compete for it.
    for (auto& part : grid.splitParts)
        part.suggestedRow = 3;
    // At 480 ticks a beat, 500 notes 120 ticks apart fill 500 * 120 / 480 = 125 beats, the longer
    // of the two parts.
    grid.splitCommonLengthBeats = 125.0;
    open();
    panel->setFile (record (sendFile));
    ASSERT_TRUE (waitForExtraction());
    ASSERT_EQ (panel->getCards().size(), 2u);
    for (auto& card : panel->getCards())
        card->pressSelect();

    std::vector<quillo::master::AutoSplitProposal> sent;
    panel->callbacks().onSendPartsToStack = [&] (const LibraryBrowse::FileRecord&, quillo::master::AutoSplitProposal p)
    { sent.push_back (std::move (p)); };
    panel->getSendToStackButton().triggerClick();
    TestWindow::pump();
    ASSERT_EQ (sent.size(), 1u);
    ASSERT_EQ (sent[0].parts.size(), 2u);
    EXPECT_EQ (sent[0].parts[0].file, panel->getCards()[0]->getPart().file); // no transform: own files
    // False tells the receiver that the files still hold the notes as they were split.
    EXPECT_FALSE (sent[0].keyShiftBaked);
    EXPECT_EQ (sent[0].lengthBeats, grid.splitCommonLengthBeats);
    // Both suggest one row: the part with more notes takes it.
    ASSERT_EQ (sent[0].rows.size(), 2u);
    EXPECT_EQ (sent[0].parts[0].suggestedRow, sent[0].parts[1].suggestedRow);
    EXPECT_EQ (sent[0].rows[0], sent[0].parts[0].suggestedRow);
    // With 200 notes against 500 this part loses the row; -1 means that it has none assigned.
    EXPECT_EQ (sent[0].rows[1], -1);

    // A key shift that moves the notes bakes "<part>_fx_<12 hex>.mid" beside the part, reused next time.
    shiftKeyToD();
    panel->getSendToStackButton().triggerClick();
    // Sent twice without a change in between, so that the second send can show whether the baked
    // file is reused.
    panel->getSendToStackButton().triggerClick();
    TestWindow::pump();
    ASSERT_EQ (sent.size(), 3u);
    ASSERT_EQ (sent[1].parts.size(), 2u);
    EXPECT_TRUE (sent[1].keyShiftBaked);
    for (size_t i = 0; i < 2; ++i)
    {
        const auto baked = sent[1].parts[i].file;
        const auto own = panel->getCards()[i]->getPart().file;
        EXPECT_TRUE (baked.existsAsFile());
        EXPECT_EQ (baked.getParentDirectory(), own.getParentDirectory());
        // Each question mark stands for one character, so the pattern demands exactly twelve after
        // "_fx_".
        EXPECT_TRUE (baked.getFileName().matchesWildcard (own.getFileNameWithoutExtension() + "_fx_????????????.mid", false))
            << baked.getFileName();
        // The same file for the same part and chain: the name doesn't change from one send to the
        // next.
        EXPECT_EQ (sent[2].parts[i].file, baked);
    }

    // Nothing selected left: the send fails.
    panel->getDeselectButton().triggerClick();
    TestWindow::pump();
    // Called directly rather than through the button, so the empty selection is met by the send
    // itself.
    panel->sendSelectedToStack();
    // Still the three from before: a failed send doesn't reach the callback.
    EXPECT_EQ (sent.size(), 3u);
    EXPECT_EQ (panel->getStatusLabel().getText(), "Split send failed");
}

// A narrow panel draws its mode tabs on the first row, left of the status, in thirds
// (the names cut where they do not fit).
TEST_F (SplitPanelWindow, ANarrowPanelDrawsItsModeTabsOnTheFirstRow)
{
    open (300, 400);
    TestWindow::pump();
    const auto shot = window->snapshot();
    const auto background = juce::Colour (0xff242424);
    const int statusX = panel->getStatusLabel().getX();
    // Leaves at least 11 px for the three tabs, so the loops below have something to count.
    ASSERT_GT (statusX, 20);
    for (int third = 0; third < 3; ++third)
    {
        // Multiplying before dividing spreads the rounding over the thirds. With the status at x =
        // 160 they run from 10 to 60, 110 and 160.
        const int from = 10 + third * (statusX - 10) / 3, to = 10 + (third + 1) * (statusX - 10) / 3;
        // Each tab's bottom line, at the first row's last pixel row (10 + 24 - 1).
        int lined = 0;
        // One pixel at each end is left out, because the edges between tabs may fall a little
        // differently. A third 50 px wide therefore has to give 48 drawn pixels.
        for (int x = from + 1; x < to - 1; ++x)
            lined += shot.getPixelAt (x, 33) != background ? 1 : 0;
        EXPECT_EQ (lined, to - from - 2) << "tab " << third << " on the first row";
    }
}

// A dragged part takes the library's time signature when it has one, the part file's
// otherwise, and a name that says what the transform did to it.
TEST_F (SplitPanelWindow, ADraggedPartIsNamedByItsTransformAndTakesTheLibrarysMeter)
{
    open();
    auto shown = record (sourceOfChannels (2));
    shown.timeSignature = "3/4";
    panel->setFile (shown);
    ASSERT_TRUE (waitForExtraction());
    // A copy of the part, since the cards are rebuilt with the panel further down.
    const auto part = panel->getCards()[0]->getPart();
    const auto stem = part.file.getFileNameWithoutExtension();

    auto spec = panel->dragSpecFor (part);
    EXPECT_EQ (spec.timeSigNumerator, 3);
    EXPECT_EQ (spec.timeSigDenominator, 4);
    EXPECT_EQ (spec.displayName, stem);

    shiftKeyToD();
    // The chain is read when the spec is made, so the new key shift counts without another
    // extraction.
    spec = panel->dragSpecFor (part);
    EXPECT_TRUE (spec.needsRender);
    EXPECT_EQ (spec.displayName, quillo::ui::buildDragDisplayName (stem, spec.chain, tools.getKeyShiftConfig().scaleType));
    // Needed beside the line above, which would also hold if the builder returned the plain stem.
    EXPECT_NE (spec.displayName, stem);

    // Without a usable text the part file's own (4/4 here).
    for (const char* text : { "", "0/4", "7" })
    {
        // The three texts are unusable in different ways: nothing at all, a numerator of 0, and a
        // number without a denominator.
        shown.timeSignature = text;
        window.reset();
        open();
        panel->setFile (shown);
        ASSERT_TRUE (waitForExtraction());
        spec = panel->dragSpecFor (panel->getCards()[0]->getPart());
        EXPECT_EQ (spec.timeSigNumerator, 4) << text;
        EXPECT_EQ (spec.timeSigDenominator, 4) << text;
    }
}

// The real drag is replaced by a function that records the file list, so the test can see when a
// drag starts and what it carries.
TEST_F (SplitPanelWindow, DragSelectedStartsAfterSixPixelsWithThePartFiles)
{
    open();
    panel->setFile (record (sourceOfChannels (2)));
    ASSERT_TRUE (waitForExtraction());
    panel->getCards()[1]->pressSelect();
    TestWindow::pump();
    // The bar's label counts the selection; the buttons say what they do.
    EXPECT_EQ (panel->getSelectedLabel().getText(), "Selected (1)");
    EXPECT_EQ (panel->getDragSelectedButton().getButtonText(), "Drag Selected");
    EXPECT_EQ (panel->getSendToStackButton().getButtonText(), "Send to MidiStack");

    std::vector<juce::StringArray> drags;
    // The performer is shared by the whole program, so the previous one is kept and put back.
    const auto previous = ExternalFileDrag::setPerformer ([&] (const juce::StringArray& files, bool, juce::Component*)
    {
        drags.push_back (files);
        // Reports the drag as performed.
        return true;
    });
    quillo::test::ActivityCapture events;
    auto& button = panel->getDragSelectedButton();
    const auto start = button.getLocalBounds().getCentre().toFloat();
    auto dragTo = [&] (float dx)
    {
        const auto now = juce::Time::getCurrentTime();
        // The event is built by hand with the press at the start and the pointer dx further right,
        // so the drag distance is exactly dx.
        const juce::MouseEvent e (juce::Desktop::getInstance().getMainMouseSource(), start.translated (dx, 0.0f),
                                  juce::ModifierKeys::leftButtonModifier, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, &button, &button,
                                  now, start, now, 1, false);
        button.mouseDrag (e);
    };
    // 5 px is just below the limit and must start nothing.
    dragTo (5.0f);
    EXPECT_TRUE (drags.empty());
    dragTo (6.0f);
    // Put back before the next ASSERT, which may leave the test; the recording function refers to
    // a local list that would then be gone.
    ExternalFileDrag::setPerformer (previous);
    ASSERT_EQ (drags.size(), 1u);
    // No transform: the raw part file of the selected card only.
    EXPECT_EQ (drags[0], juce::StringArray (panel->getCards()[1]->getPart().file.getFullPathName()));
    // One line for one drag, with the number of files and not of cards on the panel.
    EXPECT_EQ (events.lines(), juce::StringArray ("file.export.drag surface=split count=1"));
}
} // namespace
