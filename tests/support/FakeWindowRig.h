#pragma once

#include "tests/support/FakeAuditionPort.h"
#include "tests/support/FakeControllerInputPort.h"
#include "tests/support/FakeGridPort.h"
#include "tests/support/FakeLibraryPort.h"
#include "tests/support/FakeOutputPort.h"
#include "tests/support/FakeToolSettingsPort.h"
#include "ui/notes/NotePatternCache.h"
#include "ui/overlays/OverlayHost.h"
#include "ui/session/WindowCommands.h"
#include "ui/session/WindowContext.h"
#include "ui/session/WindowEvents.h"
#include "ui/session/WindowModel.h"
#include "ui/session/WindowWorkers.h"
#include "ui/toolkit/QuilloLookAndFeel.h"

#include <atomic>
#include <memory>

namespace quillo::test
{
// A window's context on fake ports: no processor, no session, no library file. The test
// sets what the ports answer and reads what the area asked of them; the verbs the area
// asks of other areas it handles on `commands`. The cards show over a bare component.
struct FakeWindowRig
{
    explicit FakeWindowRig (QuilloSettings& settings)
        : overlays (std::make_unique<ui::OverlayHost> (editor, lifetime)),
          context { editor, lookAndFeel, settings, audition, library, grid, tools, output, controllerInput, *overlays, events, model, commands, workers, lifetime,
                   patterns, [] { return juce::Time::getMillisecondCounterHiRes(); } }
    {
    }

    ~FakeWindowRig() { lifetime->store (true); }

    ui::WindowWorkers workers;
    FakeAuditionPort audition;
    FakeLibraryPort library;
    FakeGridPort grid;
    FakeToolSettingsPort tools;
    FakeOutputPort output;
    FakeControllerInputPort controllerInput;
    ui::WindowModel model;
    ui::QuilloLookAndFeel lookAndFeel;
    juce::Component editor;
    std::shared_ptr<std::atomic<bool>> lifetime = std::make_shared<std::atomic<bool>> (false);
    std::unique_ptr<ui::OverlayHost> overlays;
    ui::WindowEvents events;
    ui::WindowCommands commands;
    NotePatternCache patterns { workers };
    ui::WindowContext context;
};
} // namespace quillo::test
