#pragma once

#include "master/processor/MasterProcessor.h"
#include "tests/ui/split/SplitPanelFiles.h"
#include "ui/session/WindowSession.h"

#include <memory>

namespace quillo::test
{
// The panel over a real processor; parts are written by the processor into the test
// home's data folder.
class SplitPanelWindow : public SplitPanelFiles
{
protected:
    void SetUp() override
    {
        SplitPanelFiles::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        processor = std::make_unique<QuilloMasterProcessor>();
        session = std::make_unique<quillo::ui::WindowSession> (*processor);
    }

    void TearDown() override
    {
        closePanel();
        session.reset();
        processor.reset();
        SplitPanelFiles::TearDown();
    }

    std::unique_ptr<SplitPanel> makePanel() override
    {
        return std::make_unique<SplitPanel> (session->audition(), session->grid(), session->toolSettings(), session->output(), *settings,
                                             std::make_shared<std::atomic<bool>> (false));
    }

    // A key shift by transposition from C to D: it moves every melodic note.
    void shiftKeyToD()
    {
        quillo::master::KeyShiftConfig config;
        config.enabled = true;
        config.algorithm = "transpose";
        config.targetRoot = 2;
        config.targetRootChosen = true;
        processor->setKeyShiftConfig (config);
    }

    std::unique_ptr<QuilloMasterProcessor> processor;
    std::unique_ptr<quillo::ui::WindowSession> session;
};
} // namespace quillo::test
