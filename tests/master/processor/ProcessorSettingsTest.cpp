// The settings switches the processor mirrors, and the built-in synthesiser's test.
#include "app/settings/QuilloSettings.h"
#include "core/audition/AuditionEngine.h"
#include "master/processor/MasterProcessor.h"
#include "tests/library/LibraryTestSupport.h"

#include <gtest/gtest.h>

namespace
{
using Mode = QuilloMasterProcessor::UnifiedOutputMode;

// Reads through a new settings object, so the tests compare what was stored and not the
// processor's own mirror of it.
juce::var stored (const char* key)
{
    return QuilloSettings().loadObject().getProperty (key, {});
}

TEST (ProcessorSettingsTest, SettersWriteTheirKeysAndClampTheVolume)
{
    QuilloMasterProcessor processor;
    // The setter returns the value after clamping, and the same value is stored: 1.7 gives 1.0 in
    // both places, and -2.0 gives 0.0.
    EXPECT_FLOAT_EQ (processor.setSynthMasterVolume (1.7f), 1.0f);
    EXPECT_DOUBLE_EQ ((double) stored ("synthMasterVolume"), 1.0);
    EXPECT_FLOAT_EQ (processor.setSynthMasterVolume (-2.0f), 0.0f);
    EXPECT_FLOAT_EQ (processor.getSynthMasterVolume(), 0.0f);
    EXPECT_FLOAT_EQ (processor.setSynthMasterVolume (0.3f), 0.3f);
    EXPECT_NEAR (processor.getSynthMasterVolume(), 0.3f, 1e-6);

    processor.setAuditionUsesFileTempo (false);
    processor.setAuditionDrumsOnChannel10 (true);
    processor.setDawSyncEnabled (true);
    processor.setAutoFollowDAWTransport (true);
    EXPECT_FALSE ((bool) stored ("auditionUsesFileTempo"));
    EXPECT_TRUE ((bool) stored ("auditionDrumsOnChannel10"));
    EXPECT_TRUE ((bool) stored ("dawSyncEnabled"));
    EXPECT_TRUE ((bool) stored ("autoFollowDAWTransport"));
}

TEST (ProcessorSettingsTest, SwitchingSyncOffDropsABrowserFileWaitingForTheDaw)
{
    QuilloMasterProcessor processor;
    auto& audition = processor.getAuditionController();
    processor.setDawSyncEnabled (true);
    // Any id other than -1 stands for a waiting file; the field is set directly because no real
    // file is needed to see it dropped.
    audition.armedAuditionDbId = 5;
    processor.setAutoFollowDAWTransport (true); // switching on never stops it
    EXPECT_EQ (audition.armedAuditionDbId, 5);

    // Follow is still on here, so switching sync off is enough by itself to drop the file.
    processor.setDawSyncEnabled (false);
    EXPECT_EQ (audition.armedAuditionDbId, -1);

    audition.armedAuditionDbId = 6;
    // The opposite case: sync is on and follow is off. Both are written to the settings behind the
    // processor's back, so the file is dropped by the refresh and not by a setter.
    QuilloSettings().setDawSyncEnabled (true);
    QuilloSettings().setAutoFollowDAWTransport (false);
    processor.refreshDawSyncMirrorsFromSettings();
    EXPECT_EQ (audition.armedAuditionDbId, -1);
}

TEST (ProcessorSettingsTest, TheSynthTestPlaysOnTheSynthAndPutsTheOutputBack)
{
    QuilloMasterProcessor processor;
    // Read before anything switches the output, to be compared at the end. The switches in between
    // pass false and must leave the stored mode as it was.
    const auto storedMode = stored ("unifiedOutputMode");
    processor.applyUnifiedOutputMode (Mode::receiver, false);
    auto& audition = processor.getAuditionController();
    // Loop is switched on so that both steps can be seen: the test turns it off while it plays,
    // and stopping brings it back.
    audition.auditionLoop = true;
    audition.armedAuditionDbId = 9;

    const quillo::test::ScopedLogCapture log;
    processor.playSynthTest();
    EXPECT_TRUE (processor.synthTestActive.load());
    EXPECT_EQ (processor.getUnifiedOutputMode(), Mode::systemSynth);
    EXPECT_FALSE (audition.auditionLoop);
    EXPECT_EQ (audition.armedAuditionDbId, -1);
    EXPECT_TRUE (log.contains ("Synth test started: C/E/G ch1, 2s at 120 BPM, TPQ 480"));

    // A second start first puts back what was there before the first.
    processor.playSynthTest();
    // If the second start saved the state it found, the synthesiser would count as the previous
    // output and the stop below could not return to the receiver.
    EXPECT_EQ (processor.getUnifiedOutputMode(), Mode::systemSynth);
    processor.stopSynthTest();
    EXPECT_FALSE (processor.synthTestActive.load());
    EXPECT_EQ (processor.getUnifiedOutputMode(), Mode::receiver);
    EXPECT_TRUE (audition.auditionLoop);
    // Two stops are logged: one made by the second start, the other by the explicit call.
    EXPECT_EQ (log.countContaining ("Synth test stopped: audition buffer flushed and previous output restored"), 2);
    // The user's stored choice is never touched.
    EXPECT_EQ (stored ("unifiedOutputMode"), storedMode);

    // Without a running test only the audition stops.
    processor.applyUnifiedOutputMode (Mode::direct, false);
    // The output was changed after the last stop. A stop without a running test must not bring
    // back the receiver mode saved earlier, nor log another line.
    processor.stopSynthTest();
    EXPECT_EQ (processor.getUnifiedOutputMode(), Mode::direct);
    EXPECT_EQ (log.countContaining ("Synth test stopped"), 2);
}
} // namespace
