#include "ui/session/ProcessorAuditionPort.h"

#include "app/settings/QuilloSettings.h"
#include "core/audition/AuditionEngine.h"
#include "core/audition/TransformChain.h"
#include "master/audition/AuditionController.h"
#include "master/playback/BlockClock.h"
#include "master/processor/MasterProcessor.h"
#include "ui/notes/BrowserLaunchMode.h"
#include "ui/session/WindowSession.h"

#include "master/synth/SystemSynthEngine.h"
#include "tests/library/LibraryTestSupport.h"
#include "tests/support/MessagePump.h"
#include "tests/support/MidiFileBuilder.h"
#include "tests/support/ProcessorBlocks.h"
#include "tests/support/ScriptedPlayHead.h"
#include "tests/support/TestHome.h"
#include "tests/ui/session/FourShortFiles.h"

#include <gtest/gtest.h>

#include <cmath>

// The launch timing the port reads from the processor's settings and its host clock.
TEST (ProcessorAuditionPort, QuantisedLaunchFollowsDawSyncAndTheHostClock)
{
    QuilloMasterProcessor processor;
    quillo::ui::WindowSession session { processor };
    struct Case
    {
        bool sync, grid;
        QuilloMasterProcessor::LaunchQuantization quantisation;
        AuditionLaunchMode mode;
    };
    using Q = QuilloMasterProcessor::LaunchQuantization;
    const Case cases[] = { { false, true, Q::beat, AuditionLaunchMode::Immediate },
                           { true, false, Q::beat, AuditionLaunchMode::Immediate },
                           { true, true, Q::beat, AuditionLaunchMode::NextBeat },
                           { true, true, Q::bar, AuditionLaunchMode::NextBar },
                           { true, true, Q::song, AuditionLaunchMode::NextBar } };
    for (const auto& c : cases)
    {
        processor.setDawSyncEnabled (c.sync);
        processor.setLaunchQuantization (c.quantisation);
        processor.getBlockClock().launchGridValid.store (c.grid ? 1 : 0);
        EXPECT_EQ (browserAuditionLaunchMode (session.audition()), c.mode) << c.sync << c.grid << (int) c.quantisation;
    }
}

// The browser loop the window hands over reaches the audition engine as it is; an
// inactive one clears it.
TEST (ProcessorAuditionPort, TheBrowserLoopReachesTheEngineUnchanged)
{
    QuilloMasterProcessor processor;
    quillo::ui::WindowSession session { processor };
    const auto& engine = processor.getAuditionEngine();
    const auto& controller = processor.getAuditionController();
    const struct
    {
        bool active;
        double start, end;
        bool enabled;
    } cases[] = {
        { true, 0.25, 0.75, true },
        { true, 0.0005, 0.9995, true },
        { false, 0.25, 0.75, false },
        { true, 0.5, 0.5, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String ((int) c.active) + " " + juce::String (c.start) + "-" + juce::String (c.end));
        session.audition().setBrowserLoopRegion (c.active, c.start, c.end);
        EXPECT_EQ (controller.browserLoopRegion.enabled, c.enabled);
        if (c.enabled)
        {
            EXPECT_DOUBLE_EQ (controller.browserLoopRegion.start, c.start);
            EXPECT_EQ (engine.getLoopRegionWord() >> 32, (uint64_t) std::llround (c.start * 4294967295.0));
        }
        if (! c.active)
        {
            EXPECT_EQ (engine.getLoopRegionWord(), 0u);
        }
    }
}

TEST (ProcessorAuditionPort, TheSelectedFileTempoIsTheOneTheAuditionPlaysBy)
{
    QuilloMasterProcessor processor;
    quillo::ui::WindowSession session { processor };
    for (const double bpm : { 96.0, 0.0 })
    {
        session.audition().setSelectedFileTempo (bpm);
        EXPECT_EQ (processor.getAuditionController().selectedFileTempo, bpm);
        EXPECT_EQ (session.audition().getSelectedFileTempo(), bpm);
    }
}

// The looping choice reaches the stored choice and the running engine at once; the
// file-tempo choice is written to its key and read back as the processor plays by it.
TEST (ProcessorAuditionPort, TheLoopAndFileTempoChoicesReachTheProcessorAndTheirKey)
{
    QuilloMasterProcessor processor;
    quillo::ui::WindowSession session { processor };
    for (const bool on : { false, true })
    {
        session.audition().setAuditionLooping (on);
        EXPECT_EQ (processor.getAuditionEngine().isLooping(), on);
        EXPECT_EQ (processor.getAuditionController().auditionLoop, on);

        session.audition().setAuditionUsesFileTempo (on);
        EXPECT_EQ (QuilloSettings().loadObject().getProperty ("auditionUsesFileTempo", juce::var()), juce::var (on));
        EXPECT_EQ (processor.isAuditionUsingFileTempo(), on);
    }
}

// A tool panel's file audition is the file the processor's audition holds and plays, over
// its loop, and a stop ends it.
TEST (ProcessorAuditionPort, AFileAuditionIsTheFileTheProcessorPlaysUntilStopped)
{
    QuilloMasterProcessor processor;
    quillo::ui::WindowSession session { processor };
    processor.prepareToPlay (48000.0, 512);
    processor.applyUnifiedOutputMode (QuilloMasterProcessor::UnifiedOutputMode::direct, false);
    const auto folder = quillo::test::TestHome::folder().getChildFile ("audition-port-" + juce::Uuid().toString());
    ASSERT_TRUE (folder.createDirectory());
    std::vector<quillo::test::TestNote> notes;
    for (int i = 0; i < 8; ++i)
        notes.push_back ({ 60 + i % 3, i * 480, 480, 90 });
    const auto file = quillo::test::MidiFileBuilder().notes (0, notes).writeTo (folder.getChildFile ("part.mid"));
    const quillo::ui::AuditionPort::LoopRegion region { 0.25, 0.75, true };
    session.audition().auditionFile (file, TransformChain {}, 0.0, nullptr, &region, true, AuditionLaunchMode::Immediate, -1.0, false, 0,
                                     nullptr);
    EXPECT_EQ (processor.getAuditionController().fileAuditionPath, file.getFullPathName());
    EXPECT_NE (processor.getAuditionEngine().getLoopRegionWord(), 0u) << "the clip loops";
    quillo::test::runProcessorBlocks (processor);
    const auto playing = session.audition().getAuditionState();
    EXPECT_TRUE (playing.active);
    EXPECT_EQ (playing.filePath, file.getFullPathName());

    session.audition().stopAudition();
    quillo::test::runProcessorBlocks (processor);
    EXPECT_FALSE (session.audition().getAuditionState().active);
    folder.deleteRecursively();
}

// A file audition on the built-in synthesiser is heard once its SoundFont is ready.
TEST (ProcessorAuditionPort, AFileAuditionIsHeardThroughTheGmSynth)
{
    QuilloMasterProcessor processor;
    quillo::ui::WindowSession session { processor };
    processor.prepareToPlay (48000.0, 512);
    processor.applyUnifiedOutputMode (QuilloMasterProcessor::UnifiedOutputMode::systemSynth, false);
    const auto folder = quillo::test::TestHome::folder().getChildFile ("audition-synth-" + juce::Uuid().toString());
    ASSERT_TRUE (folder.createDirectory());
    std::vector<quillo::test::TestNote> notes;
    for (int bar = 0; bar < 4; ++bar)
        for (int step : { 0, 4, 7 })
            notes.push_back ({ 55 + step, bar * 1920, 1800, 90 });
    const auto file = quillo::test::MidiFileBuilder().tempo (120).notes (0, notes).writeTo (folder.getChildFile ("card.mid"));
    session.audition().auditionFile (file, TransformChain {}, 0.0, nullptr, nullptr, false, AuditionLaunchMode::Immediate, -1.0, false, 0,
                                     nullptr);
    quillo::test::runProcessorBlocks (processor, 3);
    ASSERT_TRUE (quillo::test::pumpMessagesUntil ([&] { return processor.getSystemSynth().isReady(); }, quillo::test::failureDeadline));
    EXPECT_GT (quillo::test::runProcessorBlocks (processor, 40), 0.01f);
    session.audition().stopAudition();
    quillo::test::runProcessorBlocks (processor);
    EXPECT_FALSE (session.audition().getAuditionState().playing);
    folder.deleteRecursively();
}

namespace
{
// Four bars of triads, one chord a bar, in a folder of the test's own.
juce::File auditionPortTriads (const juce::File& folder)
{
    std::vector<quillo::test::TestNote> notes;
    for (int bar = 0; bar < 4; ++bar)
        for (const int pitch : { 60, 64, 67 })
            notes.push_back ({ pitch + (bar % 2) * 5, bar * 1920, 1920 });
    return quillo::test::MidiFileBuilder().notes (0, notes).writeTo (folder.getChildFile ("reference.mid"));
}

// The processor over a playing host, as the tool panels' auditions find it.
struct AuditionPortHost
{
    AuditionPortHost()
    {
        folder.createDirectory();
        processor.prepareToPlay (44100.0, 512);
        processor.applyUnifiedOutputMode (QuilloMasterProcessor::UnifiedOutputMode::direct, false);
        processor.setPlayHead (&head);
        head.playing = true;
        render (2);
    }

    ~AuditionPortHost()
    {
        processor.setPlayHead (nullptr);
        folder.deleteRecursively();
    }

    void render (int blocks) { quillo::test::runProcessorBlocks (processor, head, blocks); }

    const juce::File folder = quillo::test::TestHome::folder().getChildFile ("audition-host-" + juce::Uuid().toString());
    quillo::test::ScriptedPlayHead head;
    QuilloMasterProcessor processor;
    quillo::ui::WindowSession session { processor };
};
} // namespace

// A tool panel's reference plays on with the host: its progress moves block by block over
// the file's length, and a stop from elsewhere ends it.
TEST (ProcessorAuditionPort, AFileAuditionMovesOnWithTheHostUntilStoppedElsewhere)
{
    AuditionPortHost host;
    auto& audition = host.session.audition();
    const quillo::ui::AuditionPort::LoopRegion whole;
    audition.auditionFile (auditionPortTriads (host.folder), {}, 0.0, nullptr, &whole, false, AuditionLaunchMode::Immediate, -1.0, false, 0,
                           nullptr);
    host.render (40);
    const auto early = audition.getAuditionState();
    ASSERT_TRUE (early.active);
    EXPECT_GT (early.progress, 0.0f);
    EXPECT_DOUBLE_EQ (early.lengthBeats, 16.0);
    host.render (150);
    const auto later = audition.getAuditionState();
    EXPECT_TRUE (later.active);
    EXPECT_GT (later.progress, early.progress + 0.1f) << "it moved on with the host";

    host.processor.stopAudition(); // the header's Stop All
    host.render (2);
    EXPECT_FALSE (audition.getAuditionState().active);
}

// With DAW sync on a playing host, a tool panel's audition waits for the next bar line and
// starts on it.
TEST (ProcessorAuditionPort, ANextBarAuditionWaitsForTheBarLine)
{
    AuditionPortHost host;
    auto& processor = host.processor;
    auto& audition = host.session.audition();
    processor.setDawSyncEnabled (true);
    processor.setLaunchQuantization (QuilloMasterProcessor::LaunchQuantization::bar);
    host.head.jumpTo (1.5);
    host.render (2);
    ASSERT_NE (processor.getBlockClock().launchGridValid.load(), 0);
    ASSERT_EQ (browserAuditionLaunchMode (audition), AuditionLaunchMode::NextBar);
    const quillo::ui::AuditionPort::LoopRegion whole;
    audition.auditionFile (auditionPortTriads (host.folder), {}, 0.0, nullptr, &whole, false, browserAuditionLaunchMode (audition), -1.0,
                           false, 0, nullptr);
    host.render (4);
    auto state = audition.getAuditionState();
    EXPECT_TRUE (state.launchArmed) << "waits for the bar";
    EXPECT_TRUE (state.active) << "the armed audition is reported at its start";
    EXPECT_DOUBLE_EQ (state.progress, 0.0);

    while (host.head.ppqPosition < 3.9)
        host.render (1);
    state = audition.getAuditionState();
    EXPECT_TRUE (state.launchArmed);
    EXPECT_DOUBLE_EQ (state.progress, 0.0);
    while (host.head.ppqPosition < 4.3)
        host.render (1);
    state = audition.getAuditionState();
    ASSERT_FALSE (state.launchArmed) << "started on the bar line";
    ASSERT_TRUE (state.active);
    EXPECT_NEAR (state.progress * state.lengthBeats, host.head.ppqPosition - 4.0, 0.1);
}

//==== What the browse list's plays, seeks and drags ask (the list's action tests) ====
namespace
{
// A prepared processor on the direct output whose library holds four short real files,
// with a scripted host.
struct ListAuditionRig
{
    ListAuditionRig()
    {
        auto added = quillo::test::addFourShortFiles (processor.getDatabaseFile(), "list-audition-", true);
        ids = std::move (added.ids);
        paths = std::move (added.paths);
        processor.prepareToPlay (44100.0, 512);
        processor.applyUnifiedOutputMode (QuilloMasterProcessor::UnifiedOutputMode::direct, false);
    }
    ~ListAuditionRig() { processor.setPlayHead (nullptr); }

    void render (int blocks) { quillo::test::runProcessorBlocks (processor, head, blocks); }

    // The library file the audition sounds or names, -1 for none.
    juce::int64 sounding()
    {
        const auto state = session.audition().getAuditionState();
        return state.playing && state.dbId > 0 ? state.dbId : (state.fileDbId > 0 ? state.fileDbId : -1);
    }

    void play (juce::int64 id, double position = 0.0, AuditionLaunchMode mode = AuditionLaunchMode::Immediate)
    {
        session.audition().publishLibraryAudition (id, TransformChain {}, position, true, mode, true, true, false);
    }

    QuilloSettings settings;
    QuilloMasterProcessor processor;
    quillo::ui::WindowSession session { processor };
    quillo::test::ScriptedPlayHead head;
    std::vector<juce::int64> ids;
    juce::StringArray paths;
};
} // namespace

// The launch timing a list audition takes follows the output, the host's transport, the
// sync setting and the stored quantisation, once the blocks have run.
TEST (ProcessorAuditionPort, TheListsLaunchModeFollowsOutputHostSyncAndQuantisation)
{
    ListAuditionRig rig;
    rig.processor.setPlayHead (&rig.head);
    using Mode = QuilloMasterProcessor::UnifiedOutputMode;
    struct Case
    {
        Mode output;
        bool hostPlaying, dawSync;
        const char* quantisation;
        AuditionLaunchMode expected;
    };
    for (const auto& c : { Case { Mode::receiver, false, true, "beat", AuditionLaunchMode::Immediate },
                           Case { Mode::receiver, true, true, "beat", AuditionLaunchMode::NextBeat },
                           Case { Mode::receiver, true, true, "bar", AuditionLaunchMode::NextBar },
                           Case { Mode::direct, true, true, "song", AuditionLaunchMode::NextBar },
                           Case { Mode::direct, true, false, "beat", AuditionLaunchMode::Immediate } })
    {
        rig.settings.setDawSyncEnabled (c.dawSync);
        rig.settings.setValue ("playbackQuantization", c.quantisation);
        rig.processor.refreshDawSyncMirrorsFromSettings();
        rig.processor.applyUnifiedOutputMode (c.output, false);
        rig.processor.syncLaunchQuantizationFromSettings();
        rig.head.playing = c.hostPlaying;
        rig.render (2);
        if (c.hostPlaying)
        {
            ASSERT_NE (rig.processor.getBlockClock().launchGridValid.load(), 0);
        }
        EXPECT_EQ ((int) browserAuditionLaunchMode (rig.session.audition()), (int) c.expected)
            << (int) c.output << c.hostPlaying << c.dawSync << c.quantisation;
    }
}

// A library file asked plays, another takes its place, a stop silences it; a file
// audition attributed to a library file names it; an audition asked at a position starts
// there and a seek moves it.
TEST (ProcessorAuditionPort, AListAuditionPlaysTheFileAskedFromItsPositionUntilStopped)
{
    ListAuditionRig rig;
    auto& audition = rig.session.audition();
    rig.play (rig.ids[0]);
    rig.render (2);
    EXPECT_EQ (rig.sounding(), rig.ids[0]);
    rig.play (rig.ids[1]);
    rig.render (2);
    EXPECT_EQ (rig.sounding(), rig.ids[1]);
    audition.stopAudition();
    rig.render (2);
    EXPECT_EQ (rig.sounding(), -1);

    rig.processor.auditionFile (juce::File (rig.paths[2]), {}, 0.0, nullptr, nullptr, false, AuditionLaunchMode::Immediate, 0.0, false, 0, nullptr);
    rig.processor.getAuditionController().fileAuditionDbId = rig.ids[2];
    rig.render (2);
    EXPECT_EQ (rig.sounding(), rig.ids[2]);
    EXPECT_TRUE (audition.getAuditionState().namesFile (rig.ids[2]));
    audition.stopAudition();
    rig.render (2);
    EXPECT_EQ (rig.sounding(), -1);

    rig.play (rig.ids[0], 0.4);
    rig.render (1);
    EXPECT_EQ (rig.sounding(), rig.ids[0]);
    EXPECT_NEAR (audition.getAuditionState().progress, 0.4f, 0.05f);
    audition.seekToNorm (0.5);
    rig.render (2);
    EXPECT_NEAR (audition.getAuditionState().progress, 0.5f, 0.05f);
}

// With the host playing and the launch synchronised, a file asked for the next bar starts
// on its grid line.
TEST (ProcessorAuditionPort, ASynchronisedListAuditionStartsOnTheNextGridLine)
{
    ListAuditionRig rig;
    rig.settings.setDawSyncEnabled (true);
    rig.processor.refreshDawSyncMirrorsFromSettings();
    rig.processor.setPlayHead (&rig.head);
    rig.head.playing = true;
    rig.render (2);
    const auto mode = browserAuditionLaunchMode (rig.session.audition());
    ASSERT_NE (mode, AuditionLaunchMode::Immediate);
    rig.play (rig.ids[2], 0.25, mode);
    rig.render (120);
    EXPECT_EQ (rig.sounding(), rig.ids[2]) << rig.session.audition().getAuditionState().armedDbId;
}

// The drums preview plays the kit; ended, the instrument it replaced comes back.
TEST (ProcessorAuditionPort, TheDrumsPreviewGivesBackTheInstrumentItReplaced)
{
    QuilloMasterProcessor processor;
    quillo::ui::WindowSession session { processor };
    auto& controller = processor.getAuditionController();
    controller.auditionGmInstrument = 33;
    session.audition().setDrumsPreview (true, -1);
    EXPECT_TRUE (controller.auditionGmDrums.load());
    session.audition().setDrumsPreview (false, 33);
    EXPECT_FALSE (controller.auditionGmDrums.load());
    EXPECT_EQ (controller.auditionGmInstrument, 33);
}
