#include "ui/session/ProcessorToolSettingsPort.h"

#include "core/audition/TransformChain.h"
#include "master/processor/MasterProcessor.h"
#include "ui/session/WindowSession.h"
#include "ui/split/SplitPreviewChain.h"

#include <gtest/gtest.h>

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
