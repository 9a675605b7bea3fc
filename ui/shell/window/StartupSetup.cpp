/*
 * Runs a window's first-run questions, update notice and disk space check. beginLater posts begin,
 * which picks the steps, takes a claim shared by the whole process and opens a modal pager.
 * handleAction moves flow->current along the steps, and onDismissed then either starts the import
 * or ends the flow. During an import the flow and the claim are kept, so its completion can reopen
 * the pager at the next step. endFlow releases the claim and posts the disk space check.
 */
#include "ui/shell/window/StartupSetup.h"

#include "app/log/QuilloLog.h"
#include "app/settings/QuilloSettings.h"
#include "app/usage/UsageMetrics.h"
#include "ui/about/UpdateNotice.h"
#include "ui/session/LibraryPort.h"
#include "ui/session/UpdateCheckPort.h"
#include "ui/session/WindowContext.h"
#include "ui/session/WindowWorkers.h"
#include "ui/setup/DiskSpaceWarning.h"
#include "ui/setup/LegacyImportFlow.h"

namespace quillo::ui
{
namespace
{
    using Step = SetupFlow::Step;
    using Action = SetupPagerOverlay::Action;

    // Exit codes of the modal pager, both different from the 0 that a modal component returns by
    // default. onDismissed looks for importChosen; any other code ends the flow.
    constexpr int importChosen = 41;
    constexpr int flowOver = 42;

    // Held by the one window of this process that runs a setup flow.
    std::atomic<bool> setupFlowClaimed { false };
    // While false, begin finds no steps and goes straight to the disk space check.
    std::atomic<bool> firstRunEnabled { true };

    void storeFlag (const char* key)
    {
        const QuilloSettings settings;
        settings.updateObject ([key] (juce::DynamicObject& object) { object.setProperty (key, true); });
    }
} // namespace

// The import hook asks for the import host when it is called, not here, so it can be set up before
// legacyImportHost is made. context is captured by reference and has to outlive this object.
StartupSetup::StartupSetup (juce::Component& window, WindowContext& context)
    : hooks { &window, context.lifetime,
              [this] (std::function<void()> completion) { getLegacyImport().flow().startLegacyImport (false, std::move (completion)); },
              [&context] { return context.library.getDatabaseFile(); } },
      legacyImportHost (std::make_unique<LegacyImportHost> (context))
{
}

// Releases the claim even if close never ran; otherwise no later window of the process could run
// the setup. After close this does nothing more.
StartupSetup::~StartupSetup()
{
    firstRunPager.reset();
    overviewPager.reset();
    releaseClaim();
}

void StartupSetup::watchForUpdates (UpdateCheckPort& check, WindowEvents& events)
{
    updates = &check;
    updateNotice = std::make_unique<UpdateNotice> (*hooks.window, hooks.closing, [&check] { check.clearAvailableUpdateVersion(); });
    updateTick = events.tick.subscribe ([this] (const PollTick&)
    {
        if (updateNotice != nullptr)
            updateNotice->tick();
    });
    // The handler is in place before the check starts, so an early answer is not missed.
    check.setOnUpdateAvailable ([this, &check, closed = hooks.closing]
    {
        if (closed->load() || updateNotice == nullptr)
            return;
        QuilloLog::write ("Update available: " + check.getAvailableUpdateVersion());
        updateNotice->showUpdateNotification (check.getAvailableUpdateVersion());
    });
    check.startStartupUpdateCheckOnce();
}

void StartupSetup::close()
{
    firstRunPager.reset();
    overviewPager.reset();
    releaseClaim();
    flow.reset();
    // The update handler and the tick go before the notice they use. updates is a plain pointer,
    // so the port must still exist here.
    if (updates != nullptr)
        updates->setOnUpdateAvailable (nullptr);
    updateTick.reset();
    updateNotice.reset();
}

bool StartupSetup::windowGoing() const
{
    // A missing closing flag counts as not closing, a missing window as gone.
    return hooks.window == nullptr || (hooks.closing != nullptr && hooks.closing->load());
}

void StartupSetup::post (std::function<void (StartupSetup&)> call)
{
    // self is a plain pointer: the call is held back by the closing flag and the window's safe
    // pointer, so this object must live until one of them says stop.
    WindowWorkers::postIfAlive ({ hooks.closing }, [window = juce::Component::SafePointer<juce::Component> (hooks.window), self = this,
                                                    call = std::move (call)] {
        if (window == nullptr)
            return;
        call (*self);
    });
}

void StartupSetup::beginLater()
{
    post ([] (StartupSetup& setup) { setup.begin (SetupFlow::readInputs()); });
}

void StartupSetup::releaseClaim()
{
    // Without this test a window that never got the claim would clear the one another window
    // holds.
    if (! holdsSetupClaim)
        return;
    setupFlowClaimed.store (false);
    holdsSetupClaim = false;
}

void StartupSetup::endFlow()
{
    flow.reset();
    releaseClaim();
    continueStartupAfterSetup();
}

void StartupSetup::continueStartupAfterSetup()
{
    post ([] (StartupSetup& self) {
        self.maybeShowDiskSpaceWarning();
    });
}

void StartupSetup::maybeShowDiskSpaceWarning()
{
    if (! hooks.closing->load())
        DiskSpaceWarning::maybeShow (*hooks.window, hooks.databaseFile());
}

void StartupSetup::setFirstRunEnabled (bool enabled)
{
    firstRunEnabled.store (enabled);
}

void StartupSetup::layout()
{
    if (hooks.window == nullptr)
        return;
    for (auto* pager : { firstRunPager.get(), overviewPager.get() })
        if (pager != nullptr)
            pager->setBounds (hooks.window->getLocalBounds());
    if (updateNotice != nullptr)
        updateNotice->layout();
}

void StartupSetup::begin (const SetupFlow::Inputs& inputs)
{
    if (windowGoing())
        return;
    auto steps = firstRunEnabled.load() ? SetupFlow::stepsFor (inputs) : std::vector<Step>();
    bool expected = false;
    // The claim is tried only when there are steps, so a window with nothing to ask doesn't take
    // it from another. A window that loses the exchange goes on to the disk space check.
    if (steps.empty() || ! setupFlowClaimed.compare_exchange_strong (expected, true))
    {
        maybeShowDiskSpaceWarning();
        return;
    }
    holdsSetupClaim = true;
    flow = std::make_unique<SetupFlow>();
    // The size is read before steps is moved away in the next line.
    flow->answered.assign (steps.size(), false);
    flow->steps = std::move (steps);
    flow->current = 0;
    // A window that has no peer or isn't showing cannot present a modal card, so the flow ends at
    // once and gives the claim back.
    if (! windowGoing() && hooks.window->getPeer() != nullptr && hooks.window->isShowing())
        showSetupPager();
    else
        endFlow();
}

void StartupSetup::notePromptShown()
{
    QuilloLog::write ("legacy import offer: prompting (exists=1 completed=0 declined=0)");
    QuilloSettings().setLegacyImportPromptShown (true);
}

void StartupSetup::showSetupPager()
{
    if (firstRunPager != nullptr)
        return;
    if (windowGoing() || flow == nullptr || flow->current >= flow->steps.size())
    {
        endFlow();
        return;
    }
    firstRunPager = std::make_unique<SetupPagerOverlay> (*flow);
    firstRunPager->refresh();
    firstRunPager->onAction = [this] (Action action) { handleAction (action); };

    auto& window = *hooks.window;
    window.addAndMakeVisible (*firstRunPager);
    if (firstRunPager->getParentComponent() != &window)
    {
        firstRunPager.reset();
        endFlow();
        return;
    }
    firstRunPager->setBounds (window.getLocalBounds());
    firstRunPager->toFront (true);
    // Cleared for each pager, as a reopened one needs its own single dismissal. The final false of
    // enterModalState leaves deletion to firstRunPager.
    firstRunFinished = false;
    firstRunPager->enterModalState (true, juce::ModalCallbackFunction::create (
                                              [safe = juce::Component::SafePointer<juce::Component> (hooks.window),
                                               closing = hooks.closing, self = this] (int exitCode) {
                                                  if (safe == nullptr || (closing != nullptr && closing->load()))
                                                      return;
                                                  self->onDismissed (exitCode);
                                              }),
                                    false);
    firstRunPager->getPrimaryButton().grabKeyboardFocus();
    // Moving the focus can run other code, which may have removed the pager or ended its modal
    // state. In the second case firstRunFinished is set first, so the modal callback still to come
    // finds the work done and endFlow runs once.
    if (firstRunPager == nullptr)
        return;
    if (! firstRunPager->isCurrentlyModal (false))
    {
        firstRunFinished = true;
        firstRunPager.reset();
        endFlow();
        return;
    }
    // Noted only now that the pager is known to be up, so a page that never appeared is not stored
    // as shown.
    if (flow->steps[flow->current] == Step::LegacyImport)
        notePromptShown();
}

void StartupSetup::handleAction (Action action)
{
    if (windowGoing() || flow == nullptr || firstRunPager == nullptr)
        return;
    auto& f = *flow;
    const auto count = f.steps.size();
    if (action == Action::Back)
    {
        if (f.current == 0 || f.current >= count)
            return;
        // Back goes to the nearest earlier step that isn't answered. With steps 0 to 2, step 1
        // answered and current 2, it skips 1 and lands on 0; if all earlier steps are answered it
        // stays put. Testing i before lowering it keeps the unsigned index from wrapping below 0.
        for (size_t i = f.current; i-- > 0;)
            if (! f.answered[i])
            {
                f.current = i;
                firstRunPager->refresh();
                return;
            }
        return;
    }
    if (f.current >= count)
        return;

    bool importIsChosen = false;
    switch (f.steps[f.current])
    {
        // The overview is not marked as answered, so Back can return to it, while the import and
        // consent steps are asked once.
        case Step::PluginOverview:
            storeFlag ("v1PluginNoticeShown");
            break;
        case Step::LegacyImport:
            QuilloLog::write (juce::String ("legacy import: user chose ") + (action == Action::Confirm ? "Import" : "Later"));
            // Declining is stored for Skip alone.
            if (action == Action::Skip)
                QuilloSettings().setLegacyImportDeclined (true);
            f.answered[f.current] = true;
            importIsChosen = action == Action::Confirm;
            break;
        case Step::UsageConsent:
            UsageMetrics::onConsentChanged (action == Action::Confirm ? "granted" : "denied");
            f.answered[f.current] = true;
            break;
    }

    // current moves on before the pager closes, so a pager reopened after the import starts at the
    // next question. Answered steps are passed over: from step 0, with 1 answered, it goes to 2.
    ++f.current;
    while (f.current < count && f.answered[f.current])
        ++f.current;

    if (importIsChosen)
    {
        // The exit code is given before hiding, because hiding a modal component cancels it with
        // no code of ours. The pager is not deleted here, as this runs inside its own callback;
        // onDismissed does that later.
        firstRunPager->exitModalState (importChosen);
        firstRunPager->setVisible (false);
    }
    else if (f.current < count)
    {
        firstRunPager->refresh();
        if (f.steps[f.current] == Step::LegacyImport)
            notePromptShown();
    }
    else
    {
        firstRunPager->exitModalState (flowOver);
        firstRunPager->setVisible (false);
    }
}

void StartupSetup::onDismissed (int exitCode)
{
    // firstRunFinished lets one dismissal through for each pager.
    if (windowGoing() || firstRunFinished)
        return;
    firstRunFinished = true;
    firstRunPager.reset();
    if (exitCode == importChosen && hooks.startLegacyImport)
    {
        // Returns without endFlow: the flow and the claim stay until the import's completion comes
        // back.
        hooks.startLegacyImport ([this] { resumeSetupPagerAfterImport(); });
        return;
    }
    endFlow();
}

void StartupSetup::resumeSetupPagerAfterImport()
{
    post ([] (StartupSetup& self) {
        // With the steps import and consent, current is 1 after the import and the consent page
        // opens. With import alone, 1 equals the number of steps and the flow ends.
        if (self.flow != nullptr && self.flow->current < self.flow->steps.size())
            self.showSetupPager();
        else
            self.endFlow();
    });
}

void StartupSetup::showV1NoticeFromSettings()
{
    post ([] (StartupSetup& self) {
        if (self.overviewPager != nullptr)
            return;
        auto& window = *self.hooks.window;
        // A pager for this one step, apart from flow, the claim and the stored flags. A second
        // request while it shows is ignored.
        self.overviewPager = std::make_unique<SetupPagerOverlay> (Step::PluginOverview);
        self.overviewPager->refresh();
        // Whatever the button, the action just ends the modal state; the modal callback deletes
        // the pager afterwards, outside the pager's own handler.
        self.overviewPager->onAction = [&self] (Action) {
            if (self.overviewPager != nullptr && self.overviewPager->isCurrentlyModal (false))
                self.overviewPager->exitModalState (0);
        };
        window.addAndMakeVisible (*self.overviewPager);
        self.overviewPager->setBounds (window.getLocalBounds());
        self.overviewPager->toFront (true);
        self.overviewPager->enterModalState (true, juce::ModalCallbackFunction::create (
                                                       [safe = juce::Component::SafePointer<juce::Component> (&window),
                                                        closing = self.hooks.closing, s = &self] (int) {
                                                           if (safe == nullptr || (closing != nullptr && closing->load()))
                                                               return;
                                                           s->overviewPager.reset();
                                                       }),
                                             false);
    });
}
} // namespace quillo::ui
