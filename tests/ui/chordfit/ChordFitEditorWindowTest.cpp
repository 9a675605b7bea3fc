// The Chord Fit tab in the window's tool drawer, with the window's library audition and
// its poll, on fake ports: the switch reaches the tool settings port, a change restarts
// only a library file, the reference's playhead follows the audition the port reports,
// and the first showing restores the last reference. What the processor does with them
// (the setting stored, the audition moving with the host and starting on the bar) is the
// session's ports' (ProcessorToolSettingsPort, ProcessorAuditionPort).
#include "ui/chordfit/ChordFitPanel.h"

#include "app/settings/QuilloSettings.h"
#include "core/chords/ChordFitData.h"
#include "tests/master/libraryops/LibraryOpsTestSupport.h"
#include "tests/support/FakeWindowRig.h"
#include "tests/support/MessagePump.h"
#include "tests/support/MidiFileBuilder.h"
#include "tests/support/TestHome.h"
#include "tests/support/TestWindow.h"
#include "ui/session/DrawerCommands.h"
#include "ui/session/WindowCommands.h"
#include "ui/shell/audition/LibraryAudition.h"
#include "ui/shell/drawer/DrawerTabStrip.h"
#include "ui/shell/drawer/ToolDrawer.h"
#include "ui/toolkit/ToolHelpText.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
using quillo::test::TestWindow;
namespace command = quillo::ui::command;
using Tool = quillo::ui::ToolHelpText::Tool;

class ChordFitEditorWindow : public ::testing::Test
{
protected:
    static constexpr int width = 520, height = 620;

    void SetUp() override
    {
        QUILLO_SKIP_WITHOUT_DISPLAY();
        ASSERT_TRUE (folder.createDirectory());
        // The window lays the drawer out again when asked.
        handlers.push_back (rig.events.layoutChanged.subscribe ([this] (const auto&) { layout(); }));
        rig.editor.setSize (width, height);
        rig.editor.addAndMakeVisible (content);
        content.setBounds (rig.editor.getLocalBounds());
        audition = std::make_unique<quillo::ui::LibraryAudition> (rig.context, rig.model.selection(), rig.model.audition());
        audition->followPoll (rig.events);
        drawer = std::make_unique<quillo::ui::ToolDrawer> (
            rig.context, rig.model.selection(), content,
            quillo::ui::ToolDrawer::Stored { (int) Tool::MidiStack, quillo::ui::defaultDrawerTabOrder, false, false },
            quillo::ui::ToolDrawer::Window { [] {} });
        drawer->build();
        drawer->followAuditionView();
        layout();
        window = std::make_unique<TestWindow> (rig.editor, width, height);
        TestWindow::pump();
    }

    void TearDown() override
    {
        window.reset();
        drawer.reset();
        audition.reset();
        handlers.clear();
        TestWindow::pump();
        folder.deleteRecursively();
    }

    void layout() { drawer->layout (0, width, 0, height); }

    // Four bars of triads; the fake library answers the chords detected in the file.
    juce::File triads (const juce::String& name)
    {
        std::vector<quillo::test::TestNote> notes;
        for (int bar = 0; bar < 4; ++bar)
            for (const int pitch : { 60, 64, 67 })
                notes.push_back ({ pitch + (bar % 2) * 5, bar * 1920, 1920 });
        const auto file = quillo::test::MidiFileBuilder().notes (0, notes).writeTo (folder.getChildFile (name));
        rig.library.chordDataByPath[file.getFullPathName()] = std::make_shared<MidiAlgorithms::ChordFitData> (MidiAlgorithms::ChordFitData::fromMidiFile (file));
        return file;
    }

    const quillo::ui::ToolSettingsPort::ChordFitConfig& config() const { return rig.tools.chordFit; }

    // The reference's chords are read off the message thread: waits until the file is taken.
    void waitForReference (const juce::File& file)
    {
        EXPECT_TRUE (quillo::test::pumpMessagesUntil ([&] { return config().referenceFile == file.getFullPathName(); }, quillo::test::failureDeadline))
            << "the reference's chords";
    }

    // The panel shown in the drawer with a four-bar reference; over a playing host with
    // DAW sync, the port reports a launch on the bar.
    ChordFitPanel& panelWithReference (bool dawSync)
    {
        auto& panel = *drawer->chordFit();
        reference = triads ("reference.mid");
        panel.loadReference (reference.getFullPathName(), false);
        waitForReference (reference);
        drawer->getTabs().onSelect ((int) Tool::ChordFit);
        rig.audition.launchTiming = { false, true, true, dawSync, false };
        TestWindow::pump();
        return panel;
    }

    // The audition as the port reports it after the host played on.
    void reportPlaying (float progress)
    {
        auto& state = rig.audition.state;
        state.active = state.playing = true;
        state.launchArmed = false;
        state.filePath = reference.getFullPathName();
        state.dbId = 0;
        state.progress = progress;
        state.lengthBeats = 16.0;
    }

    // One tick of the window's poll.
    void poll() { rig.events.tick.raise (quillo::ui::PollTick { juce::Time::getMillisecondCounterHiRes() }); }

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

    const juce::File folder = quillo::test::TestHome::folder().getChildFile ("chordfit-editor-" + juce::Uuid().toString());
    QuilloSettings settings;
    quillo::test::FakeWindowRig rig { settings };
    juce::Component content;
    std::vector<quillo::ui::WindowEventSubscription> handlers;
    std::unique_ptr<quillo::ui::LibraryAudition> audition;
    std::unique_ptr<quillo::ui::ToolDrawer> drawer;
    std::unique_ptr<TestWindow> window;
    juce::File reference;
};

TEST_F (ChordFitEditorWindow, TheChordFitTabIsThePanelAndItsSwitchReachesTheToolSettings)
{
    auto* panel = dynamic_cast<ChordFitPanel*> (drawer->panelFor ((int) Tool::ChordFit));
    ASSERT_NE (panel, nullptr);
    ASSERT_EQ (panel, drawer->chordFit());
    EXPECT_EQ (panel->getName(), "Chord Fit") << "the name the window finds the area by";

    quillo::test::ActivityCapture events;
    const int before = audition->getTransformChangeCounter();
    rig.commands.perform (command::SetChordFitEnabled { true });
    EXPECT_TRUE (config().enabled);
    EXPECT_TRUE (panel->getModel().isEnabled());
    EXPECT_EQ (audition->getTransformChangeCounter(), before + 1);
    rig.commands.perform (command::SetChordFitEnabled { false });
    EXPECT_FALSE (config().enabled);
    EXPECT_FALSE (panel->getModel().isEnabled());
    ASSERT_EQ (events.lines().size(), 2);
    EXPECT_EQ (events.lines()[0], "transform.chordfit.enable enabled=1");
    EXPECT_EQ (events.lines()[1], "transform.chordfit.enable enabled=0");
}

TEST_F (ChordFitEditorWindow, AChangeNeverRepublishesAPreviewAsLibraryFileZero)
{
    // A preview plays by its path: the port reports no library id for it.
    auto& state = rig.audition.state;
    state.active = state.playing = true;
    state.filePath = triads ("preview.mid").getFullPathName();
    state.dbId = 0;
    state.progress = 0.25f;
    rig.commands.perform (command::SetChordFitEnabled { true });
    EXPECT_TRUE (rig.audition.publishedAuditions.empty());
    EXPECT_TRUE (rig.audition.playedFiles.empty());
    EXPECT_EQ (rig.audition.stops, 0);

    // A library file playing restarts in place under its own id.
    state.dbId = 42;
    rig.commands.perform (command::SetChordFitEnabled { false });
    ASSERT_EQ (rig.audition.publishedAuditions.size(), 1u);
    EXPECT_EQ (rig.audition.publishedAuditions[0].dbId, 42);
    EXPECT_DOUBLE_EQ (rig.audition.publishedAuditions[0].startNorm, 0.25);
}

TEST_F (ChordFitEditorWindow, TheReferencePlayheadMovesWithTheHostAndRestsWhenTheAuditionEnds)
{
    auto& panel = panelWithReference (false);
    auto& thumb = panel.getReferenceThumb();
    ASSERT_GT (thumb.getGutter().getX(), 100);
    const auto rest = thumb.createComponentSnapshot (thumb.getLocalBounds());

    panel.clickReferencePlay();
    ASSERT_EQ (rig.audition.playedFiles.size(), 1u);
    EXPECT_EQ (rig.audition.playedFiles[0].file, reference);
    EXPECT_EQ (rig.audition.playedFiles[0].launchMode, AuditionLaunchMode::Immediate);
    reportPlaying (0.1f);
    poll();
    EXPECT_NEAR (thumb.getModel().getPlayheadFraction(), 0.1f, 1e-4) << "the window's poll moves it";
    EXPECT_DOUBLE_EQ (thumb.getModel().getPlaybackAxisBeats(), 16.0);
    const int early = drawnColumn (thumb, rest);
    EXPECT_GE (early, 0) << "a playhead is drawn";

    reportPlaying (0.6f);
    poll();
    EXPECT_FLOAT_EQ (thumb.getModel().getPlayheadFraction(), 0.6f);
    EXPECT_GT (drawnColumn (thumb, rest), early + 10) << "it moved on with the host";

    // Stopped elsewhere (the header's Stop All): the panel notices the end.
    const int stops = rig.audition.stops;
    rig.audition.state = {};
    poll();
    EXPECT_FALSE (panel.getModel().isReferencePlaying());
    EXPECT_FALSE (panel.getModel().hasSeenAuditionPlaying());
    EXPECT_EQ (rig.audition.stops, stops) << "it ended: nothing to stop";
    EXPECT_EQ (thumb.getModel().getPlayheadFraction(), -1.0f);
    EXPECT_DOUBLE_EQ (thumb.getModel().getPlaybackAxisBeats(), std::max (0.0, panel.getModel().getReferenceAxisBeats()));
    EXPECT_EQ (drawnColumn (thumb, rest), -1) << "the picture is back at rest";
}

TEST_F (ChordFitEditorWindow, WithDawSyncTheReferenceStartsOnTheNextBar)
{
    auto& panel = panelWithReference (true);
    panel.clickReferencePlay();
    ASSERT_EQ (rig.audition.playedFiles.size(), 1u);
    EXPECT_EQ (rig.audition.playedFiles[0].launchMode, AuditionLaunchMode::NextBar);

    // Armed for the bar: the port reports the audition at its start, waiting.
    reportPlaying (0.0f);
    rig.audition.state.launchArmed = true;
    poll();
    panel.updatePlayhead();
    EXPECT_TRUE (panel.getModel().isReferencePlaying()) << "a waiting audition is not an ended one";
    EXPECT_FLOAT_EQ (panel.getReferenceThumb().getModel().getPlayheadFraction(), 0.0f);

    reportPlaying (0.02f); // started on the bar line
    poll();
    EXPECT_TRUE (panel.getModel().isReferencePlaying());
    EXPECT_FLOAT_EQ (panel.getReferenceThumb().getModel().getPlayheadFraction(), 0.02f);
}

TEST_F (ChordFitEditorWindow, TheFirstShowingOfTheTabRestoresTheLastReference)
{
    const auto last = triads ("last.mid");
    settings.setBrowseChordFitRecentRefs ({ last.getFullPathName() });
    auto* panel = drawer->chordFit();
    panel->getModel().setRecentRefs (settings.getBrowseChordFitRecentRefs());
    drawer->getTabs().onSelect ((int) Tool::Variations);
    EXPECT_TRUE (config().referenceFile.isEmpty());
    drawer->getTabs().onSelect ((int) Tool::ChordFit);
    waitForReference (last);
    EXPECT_EQ (config().referenceFile, last.getFullPathName());
    EXPECT_TRUE (panel->getModel().isAutoRestoreDone());
}
// A file inspected while the window is not on screen yet (the Chord Fit tab already the
// drawer's shown one) waits; the window's poll makes its preview once the tab shows,
// though the tab itself never changed its visibility.
TEST_F (ChordFitEditorWindow, APreviewAskedForBeforeTheWindowShowsIsMadeOnTheNextPoll)
{
    auto& panel = *drawer->chordFit();
    reference = triads ("reference.mid");
    panel.loadReference (reference.getFullPathName(), false);
    waitForReference (reference);
    drawer->getTabs().onSelect ((int) Tool::ChordFit);
    TestWindow::pump();
    window.reset();
    TestWindow::pump();
    ASSERT_FALSE (panel.isShowing());

    LibraryBrowse::FileRecord record;
    record.found = true;
    record.id = 5;
    record.filePath = triads ("tune.mid").getFullPathName();
    panel.setFile (record);
    EXPECT_TRUE (panel.getModel().isPreviewPending());
    EXPECT_FALSE (panel.getModel().previewReady()) << "a hidden tab does no work";

    window = std::make_unique<TestWindow> (rig.editor, width, height);
    TestWindow::pump();
    ASSERT_TRUE (panel.isVisible() && panel.isShowing());
    poll();
    EXPECT_FALSE (panel.getModel().isPreviewPending());
    EXPECT_TRUE (panel.getModel().previewReady()) << "the preview shows";
    EXPECT_TRUE (panel.getPlayTogetherButton().isEnabled());
}
} // namespace
