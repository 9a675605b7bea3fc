#include "ui/chordfit/ChordFitPanel.h"

#include "core/audition/TransformChain.h"
#include "master/playback/BlockClock.h"
#include "tests/master/libraryops/LibraryOpsTestSupport.h"
#include "tests/support/MidiFileBuilder.h"
#include "tests/support/ProcessorBlocks.h"
#include "tests/support/ScriptedPlayHead.h"
#include "tests/support/TestHome.h"
#include "tests/ui/fileops/EditorWindowFixture.h"
#include "ui/shell/drawer/DrawerTabStrip.h"
#include "ui/shell/audition/LibraryAudition.h"
#include "ui/shell/drawer/ToolDrawer.h"
#include "ui/session/WindowCommands.h"

namespace
{
class ChordFitEditorWindow : public quillo::test::EditorWindowFixture
{
protected:
    juce::File triads (const juce::String& name)
    {
        std::vector<quillo::test::TestNote> notes;
        for (int bar = 0; bar < 4; ++bar)
            for (const int pitch : { 60, 64, 67 })
                notes.push_back ({ pitch + (bar % 2) * 5, bar * 1920, 1920 });
        return quillo::test::MidiFileBuilder().notes (0, notes).writeTo (
            quillo::test::TestHome::folder().getChildFile ("chordfit-editor").getChildFile (name));
    }

    QuilloMasterProcessor::ChordFitConfig config() const
    {
        return processor->getChordFitConfig();
    }

    // The panel shown in the drawer with a four-bar reference, over a host that plays.
    ChordFitPanel& panelWithReference (bool dawSync)
    {
        auto& panel = *editor->getToolDrawer().chordFit();
        panel.loadReference (triads ("reference.mid").getFullPathName(), false);
        editor->getToolDrawer().getTabs().onSelect (4);
        settings.setDawSyncEnabled (dawSync);
        settings.setValue ("playbackQuantization", "bar");
        processor->prepareToPlay (44100.0, 512);
        processor->applyUnifiedOutputMode (QuilloMasterProcessor::UnifiedOutputMode::direct, false);
        processor->refreshDawSyncMirrorsFromSettings();
        processor->syncLaunchQuantizationFromSettings();
        processor->setPlayHead (&head);
        head.playing = true;
        render (2);
        return panel;
    }

    void render (int blocks) { quillo::test::runProcessorBlocks (*processor, head, blocks); }

    // The middle of the picture's columns that differ from the resting picture; -1 for none.
    static int drawnColumn (NoteThumbnailComponent& thumb, const juce::Image& rest)
    {
        const auto now = thumb.createComponentSnapshot (thumb.getLocalBounds());
        int sum = 0, count = 0;
        for (int x = 0; x < thumb.getGutter().getX(); ++x)
            for (int y = 0; y < now.getHeight(); ++y)
                if (now.getPixelAt (x, y) != rest.getPixelAt (x, y))
                {
                    sum += x;
                    ++count;
                    break;
                }
        return count > 0 ? sum / count : -1;
    }

    quillo::test::ScriptedPlayHead head;
};

TEST_F (ChordFitEditorWindow, TheChordFitTabIsThePanelAndItsSwitchReachesTheProcessor)
{
    auto* panel = dynamic_cast<ChordFitPanel*> (editor->findArea ("Chord Fit"));
    ASSERT_NE (panel, nullptr);
    ASSERT_EQ (panel, editor->getToolDrawer().chordFit());

    quillo::test::ActivityCapture events;
    const int before = editor->getLibraryAudition().getTransformChangeCounter();
    editor->getWindowCommands().perform (quillo::ui::command::SetChordFitEnabled { true });
    EXPECT_TRUE (config().enabled);
    EXPECT_TRUE (panel->getModel().isEnabled());
    EXPECT_EQ (editor->getLibraryAudition().getTransformChangeCounter(), before + 1);
    editor->getWindowCommands().perform (quillo::ui::command::SetChordFitEnabled { false });
    EXPECT_FALSE (config().enabled);
    ASSERT_EQ (events.lines().size(), 2);
    EXPECT_EQ (events.lines()[0], "transform.chordfit.enable enabled=1");
    EXPECT_EQ (events.lines()[1], "transform.chordfit.enable enabled=0");
}

TEST_F (ChordFitEditorWindow, AChangeNeverRepublishesAPreviewAsLibraryFileZero)
{
    const auto preview = triads ("preview.mid");
    processor->prepareToPlay (48000.0, 512);
    processor->applyUnifiedOutputMode (QuilloMasterProcessor::UnifiedOutputMode::direct, false);
    processor->auditionFile (preview, {}, 0.0, nullptr, nullptr, false, AuditionLaunchMode::Immediate, -1, false, 0, nullptr);
    juce::AudioBuffer<float> buffer (juce::jmax (2, processor->getTotalNumOutputChannels()), 512);
    juce::MidiBuffer midi;
    for (int block = 0; block < 4; ++block)
    {
        buffer.clear();
        midi.clear();
        processor->processBlock (buffer, midi);
    }
    const auto playing = processor->getAuditionState();
    ASSERT_TRUE (playing.active);
    ASSERT_EQ (playing.filePath, preview.getFullPathName());
    EXPECT_LE (playing.dbId, 0);
    editor->getWindowCommands().perform (quillo::ui::command::SetChordFitEnabled { true });
    const auto after = processor->getAuditionState();
    EXPECT_EQ (after.dbId, playing.dbId);
    EXPECT_EQ (after.filePath, playing.filePath);
}

TEST_F (ChordFitEditorWindow, TheReferencePlayheadMovesWithTheHostAndRestsWhenTheAuditionEnds)
{
    using namespace std::chrono_literals;
    auto& panel = panelWithReference (false);
    auto& thumb = panel.getReferenceThumb();
    ASSERT_GT (thumb.getGutter().getX(), 100);
    const auto rest = thumb.createComponentSnapshot (thumb.getLocalBounds());

    panel.clickReferencePlay();
    render (40);
    auto state = processor->getAuditionState();
    ASSERT_TRUE (state.active);
    ASSERT_TRUE (quillo::test::pumpMessagesUntil ([&] { return thumb.getModel().getPlayheadFraction() > 0.0f; }, quillo::test::failureDeadline)) << "the window's poll moves it";
    EXPECT_NEAR (thumb.getModel().getPlayheadFraction(), state.progress, 1e-4);
    EXPECT_DOUBLE_EQ (thumb.getModel().getPlaybackAxisBeats(), state.lengthBeats);
    const int early = drawnColumn (thumb, rest);
    EXPECT_GE (early, 0) << "a playhead is drawn";

    render (150);
    state = processor->getAuditionState();
    ASSERT_TRUE (quillo::test::pumpMessagesUntil ([&] { return thumb.getModel().getPlayheadFraction() == state.progress; }, quillo::test::failureDeadline));
    EXPECT_GT (drawnColumn (thumb, rest), early + 10) << "it moved on with the host";

    // Stopped elsewhere (the header's Stop All): the panel notices the end.
    processor->stopAudition();
    render (2);
    ASSERT_TRUE (quillo::test::pumpMessagesUntil ([&] { return ! panel.getModel().isReferencePlaying(); }, quillo::test::failureDeadline));
    EXPECT_FALSE (panel.getModel().hasSeenAuditionPlaying());
    EXPECT_EQ (thumb.getModel().getPlayheadFraction(), -1.0f);
    EXPECT_DOUBLE_EQ (thumb.getModel().getPlaybackAxisBeats(), std::max (0.0, panel.getModel().getReferenceAxisBeats()));
    EXPECT_EQ (drawnColumn (thumb, rest), -1) << "the picture is back at rest";
}

TEST_F (ChordFitEditorWindow, WithDawSyncTheReferenceStartsOnTheNextBar)
{
    using namespace std::chrono_literals;
    auto& panel = panelWithReference (true);
    head.jumpTo (1.5);
    render (2);
    ASSERT_NE (processor->getBlockClock().launchGridValid.load(), 0);
    panel.clickReferencePlay();
    render (4);
    auto state = processor->getAuditionState();
    EXPECT_TRUE (state.launchArmed) << "waits for the bar";
    EXPECT_DOUBLE_EQ (state.progress, 0.0);
    panel.updatePlayhead();
    EXPECT_TRUE (panel.getModel().isReferencePlaying()) << "a waiting audition is not an ended one";

    while (head.ppqPosition < 3.9)
        render (1);
    state = processor->getAuditionState();
    EXPECT_TRUE (state.launchArmed);
    EXPECT_DOUBLE_EQ (state.progress, 0.0);
    while (head.ppqPosition < 4.3)
        render (1);
    state = processor->getAuditionState();
    ASSERT_FALSE (state.launchArmed) << "started on the bar line";
    ASSERT_TRUE (state.active);
    EXPECT_NEAR (state.progress * state.lengthBeats, head.ppqPosition - 4.0, 0.1);
}

TEST_F (ChordFitEditorWindow, TheFirstShowingOfTheTabRestoresTheLastReference)
{
    const auto reference = triads ("last.mid");
    QuilloSettings().setBrowseChordFitRecentRefs ({ reference.getFullPathName() });
    auto* panel = editor->getToolDrawer().chordFit();
    panel->getModel().setRecentRefs (QuilloSettings().getBrowseChordFitRecentRefs());
    editor->getToolDrawer().getTabs().onSelect (1);
    EXPECT_TRUE (config().referenceFile.isEmpty());
    editor->getToolDrawer().getTabs().onSelect (4);
    EXPECT_EQ (config().referenceFile, reference.getFullPathName());
    EXPECT_TRUE (panel->getModel().isAutoRestoreDone());
}
} // namespace
