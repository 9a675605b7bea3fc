// The session's tool settings over a real processor.
#include "ui/session/ProcessorToolSettingsPort.h"

#include "core/audition/TransformChain.h"
#include "master/processor/MasterProcessor.h"
#include "ui/session/AuditionPort.h"
#include "ui/session/WindowSession.h"
#include "ui/split/SplitPreviewChain.h"

#include "tests/support/MidiFileBuilder.h"
#include "tests/support/ProcessorBlocks.h"
#include "tests/support/TestHome.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

// A key shift by transposition to D: the parameters the port makes of it (the ones the
// split panel's tests give their fake) raise a melodic part in C by a tone and leave a
// drum part's pitch.
TEST (ProcessorToolSettingsPort, AKeyShiftToDMovesAMelodicPartAndKeepsTheDrums)
{
    QuilloMasterProcessor processor;
    quillo::ui::WindowSession session { processor };
    auto& tools = session.toolSettings();
    quillo::master::KeyShiftConfig config;
    config.enabled = true;
    config.algorithm = "transpose";
    config.targetRoot = 2;
    config.targetRootChosen = true;
    tools.setKeyShiftConfig (config);

    const auto params = tools.makeKeyShiftParams();
    EXPECT_TRUE (params.enabled);
    EXPECT_EQ (params.algorithm, 0);
    EXPECT_EQ (params.targetRoot, 2);
    EXPECT_EQ (params.scaleIntervals, KeyShiftProcessor::getScaleIntervals ("major"));
    EXPECT_EQ (params.scaleMode, config.foreignNotesMode);
    EXPECT_EQ (params.transposeScaleMode, config.transposeScaleMode);

    TransformChain global;
    global.keyShift = params;
    NotePattern pattern;
    pattern.notes.push_back ({ 0.0, 1.0, 60, 100, 0 });
    for (const bool drums : { false, true })
    {
        const auto shown = patternThroughChain (pattern, [&] (int) { return splitPreviewChain (global, "C", drums); });
        ASSERT_EQ (shown.notes.size(), 1u);
        EXPECT_EQ (shown.notes.front().pitch, drums ? 60 : 62) << drums;
    }
}

// The chord-fit switch reaches the processor's setting, and a preview playing by its path
// keeps playing as it was: storing the setting restarts nothing.
TEST (ProcessorToolSettingsPort, TheChordFitSwitchReachesTheProcessorAndLeavesAPreviewPlaying)
{
    QuilloMasterProcessor processor;
    quillo::ui::WindowSession session { processor };
    const auto folder = quillo::test::TestHome::folder().getChildFile ("tool-settings-port-" + juce::Uuid().toString());
    ASSERT_TRUE (folder.createDirectory());
    std::vector<quillo::test::TestNote> notes;
    for (int bar = 0; bar < 4; ++bar)
        for (const int pitch : { 60, 64, 67 })
            notes.push_back ({ pitch + (bar % 2) * 5, bar * 1920, 1920 });
    const auto preview = quillo::test::MidiFileBuilder().notes (0, notes).writeTo (folder.getChildFile ("preview.mid"));
    processor.prepareToPlay (48000.0, 512);
    processor.applyUnifiedOutputMode (QuilloMasterProcessor::UnifiedOutputMode::direct, false);
    session.audition().auditionFile (preview, {}, 0.0, nullptr, nullptr, false, AuditionLaunchMode::Immediate, -1, false, 0, nullptr);
    quillo::test::runProcessorBlocks (processor);
    const auto playing = session.audition().getAuditionState();
    ASSERT_TRUE (playing.active);
    ASSERT_EQ (playing.filePath, preview.getFullPathName());
    EXPECT_LE (playing.dbId, 0);

    auto& tools = session.toolSettings();
    for (const bool on : { true, false })
    {
        auto config = tools.getChordFitConfig();
        config.enabled = on;
        tools.setChordFitConfig (config);
        EXPECT_EQ (processor.getChordFitConfig().enabled, on);
        quillo::test::runProcessorBlocks (processor);
        const auto after = session.audition().getAuditionState();
        EXPECT_TRUE (after.active);
        EXPECT_EQ (after.dbId, playing.dbId);
        EXPECT_EQ (after.filePath, playing.filePath);
    }
    folder.deleteRecursively();
}

// Each of the four tools that change files counts while it is on, and only then.
TEST (ProcessorToolSettingsPort, AnyToolIsOnWhileEachOfTheFourIs)
{
    QuilloMasterProcessor processor;
    quillo::ui::WindowSession session { processor };
    auto& tools = session.toolSettings();
    EXPECT_FALSE (tools.anyToolEnabled());
    const std::vector<std::pair<const char*, std::function<void (bool)>>> switches {
        { "drum map", [&] (bool on) { auto c = tools.getDrumMapConfig(); c.enabled = on; tools.setDrumMapConfig (c); } },
        { "chord fit", [&] (bool on) { auto c = tools.getChordFitConfig(); c.enabled = on; tools.setChordFitConfig (c); } },
        { "key shift", [&] (bool on) { auto c = tools.getKeyShiftConfig(); c.enabled = on; tools.setKeyShiftConfig (c); } },
        { "groove", [&] (bool on) { auto c = tools.getGrooveConfig(); c.enabled = on; tools.setGrooveConfig (c); } },
    };
    for (const auto& [name, setEnabled] : switches)
    {
        setEnabled (true);
        EXPECT_TRUE (tools.anyToolEnabled()) << name;
        setEnabled (false);
        EXPECT_FALSE (tools.anyToolEnabled()) << name;
    }
}

// The transform parameters the port makes follow the stored switches: a groove switched
// on makes enabled groove parameters, a drum map switched off makes disabled ones without
// octave equivalence, a key shift switched on makes enabled key-shift parameters (the
// window transform's tests give their fake these parameters).
TEST (ProcessorToolSettingsPort, TheTransformParametersFollowTheStoredSwitches)
{
    QuilloMasterProcessor processor;
    quillo::ui::WindowSession session { processor };
    auto& tools = session.toolSettings();
    EXPECT_FALSE (tools.makeGrooveParams().enabled);
    EXPECT_FALSE (tools.makeKeyShiftParams().enabled);

    auto groove = tools.getGrooveConfig();
    groove.enabled = true;
    tools.setGrooveConfig (groove);
    EXPECT_TRUE (tools.makeGrooveParams().enabled);

    auto drums = tools.getDrumMapConfig();
    drums.enabled = false;
    drums.octaveEquivalence = false;
    tools.setDrumMapConfig (drums);
    EXPECT_FALSE (tools.makeDrumMapParams().enabled);
    EXPECT_FALSE (tools.makeDrumMapParams().octaveEquivalence);

    auto keys = tools.getKeyShiftConfig();
    keys.enabled = true;
    tools.setKeyShiftConfig (keys);
    EXPECT_TRUE (tools.makeKeyShiftParams().enabled);
}

// A key shift by transposition to C: the parameters the port makes of it (the ones the
// changed-copies tests give their fake) transpose to C, keep foreign notes and carry
// the major scale.
TEST (ProcessorToolSettingsPort, ATranspositionToCMakesTransposeParametersToC)
{
    QuilloMasterProcessor processor;
    quillo::ui::WindowSession session { processor };
    auto& tools = session.toolSettings();
    auto config = tools.getKeyShiftConfig();
    config.enabled = true;
    config.algorithm = "transpose";
    config.targetRoot = 0;
    config.targetRootChosen = true;
    config.transposeScaleMode = "keep";
    tools.setKeyShiftConfig (config);

    const auto params = tools.makeKeyShiftParams();
    EXPECT_TRUE (params.enabled);
    EXPECT_EQ (params.algorithm, 0);
    EXPECT_EQ (params.targetRoot, 0);
    EXPECT_EQ (params.transposeScaleMode, "keep");
    EXPECT_TRUE (params.sourceRootKnown);
    EXPECT_EQ (params.scaleIntervals, KeyShiftProcessor::getScaleIntervals ("major"));
    EXPECT_EQ (tools.getKeyShiftConfig().scaleType, "major");
}

// The key shift's settings as the port turns them into parameters: the algorithm, the
// roots and both foreign-note policies (the parameters the files-in-out tests give
// their fake for each of these settings).
TEST (ProcessorToolSettingsPort, TheKeyShiftParametersCarryTheAlgorithmRootsAndPolicies)
{
    QuilloMasterProcessor processor;
    quillo::ui::WindowSession session { processor };
    auto& tools = session.toolSettings();
    struct Case
    {
        const char* algorithm;
        int source, target;
        const char* foreign;
        const char* transposePolicy;
        int algorithmId;
    };
    for (const auto& c : { Case { "quantize", 0, 0, "keep", "keep", 1 }, Case { "quantize", 0, 0, "constrain", "keep", 1 },
                           Case { "transpose", 3, 3, "constrain", "keep", 0 }, Case { "transpose", 3, 3, "keep", "filter", 0 },
                           Case { "transpose", 2, 0, "keep", "keep", 0 } })
    {
        auto config = tools.getKeyShiftConfig();
        config.enabled = true;
        config.algorithm = c.algorithm;
        config.sourceRoot = c.source;
        config.targetRoot = c.target;
        config.foreignNotesMode = c.foreign;
        config.transposeScaleMode = c.transposePolicy;
        tools.setKeyShiftConfig (config);
        const auto params = tools.makeKeyShiftParams();
        SCOPED_TRACE (juce::String (c.algorithm) + " " + c.foreign + " " + c.transposePolicy);
        EXPECT_TRUE (params.enabled);
        EXPECT_EQ (params.algorithm, c.algorithmId);
        EXPECT_EQ (params.sourceRoot, c.source);
        EXPECT_EQ (params.targetRoot, c.target);
        EXPECT_TRUE (params.sourceRootKnown);
        EXPECT_EQ (params.scaleMode, c.foreign);
        EXPECT_EQ (params.transposeScaleMode, c.transposePolicy);
    }
    auto config = tools.getKeyShiftConfig();
    config.enabled = false;
    tools.setKeyShiftConfig (config);
    EXPECT_FALSE (tools.makeKeyShiftParams().enabled);
}
