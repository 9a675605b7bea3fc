#pragma once

#include "master/processor/MasterProcessor.h"
#include "ui/notes/NotePatternCache.h"
#include "ui/overlays/OverlayHost.h"
#include "ui/session/WindowCommands.h"
#include "ui/session/WindowContext.h"
#include "ui/session/WindowEvents.h"
#include "ui/session/WindowSession.h"
#include "ui/toolkit/QuilloLookAndFeel.h"

#include <atomic>
#include <memory>

namespace quillo::test
{
// A window's context with no window: a real processor and session, the cards over a bare
// component, the events and the commands, for a part a test builds alone. The test answers
// the verbs the part asks by handling them on `commands`.
struct WindowContextRig
{
    explicit WindowContextRig (QuilloSettings& settings)
        : processor (std::make_unique<QuilloMasterProcessor>()),
          session (std::make_unique<ui::WindowSession> (*processor)),
          overlays (std::make_unique<ui::OverlayHost> (editor, lifetime)),
          context { editor, lookAndFeel, settings, session->audition(), session->library(), session->grid(), session->toolSettings(),
                   session->output(), session->controllerInput(), *overlays, events, session->model(), commands, session->workers(), lifetime, patterns,
                   [] { return juce::Time::getMillisecondCounterHiRes(); } }
    {
    }

    std::unique_ptr<QuilloMasterProcessor> processor;
    std::unique_ptr<ui::WindowSession> session;
    ui::QuilloLookAndFeel lookAndFeel;
    juce::Component editor;
    std::shared_ptr<std::atomic<bool>> lifetime = std::make_shared<std::atomic<bool>> (false);
    std::unique_ptr<ui::OverlayHost> overlays;
    ui::WindowEvents events;
    ui::WindowCommands commands;
    NotePatternCache patterns { session->workers() };
    ui::WindowContext context;
};
} // namespace quillo::test
