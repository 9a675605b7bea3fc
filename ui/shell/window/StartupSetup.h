#pragma once

#include "ui/setup/SetupFlow.h"
#include "ui/session/WindowEvents.h"
#include "ui/setup/SetupPagerOverlay.h"
#include "ui/shell/window/LegacyImportHost.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <functional>
#include <memory>

namespace quillo::ui
{
class UpdateCheckPort;
class UpdateNotice;

// The window's first-run setup: builds the flow of due pages, shows them in the
// first-run pager, stores each answer, hands an import over to the window and
// continues the window's start-up when the flow is over; also the overview page
// alone, opened from the settings. At most one window per process runs a flow.
// It holds the window's update card and the earlier generation's import.
// Owned by the window; message thread only. Posted calls check the window's safe
// reference and closing flag, so they do nothing once it is going.
class StartupSetup
{
public:
    // The window's setup: its import starts without overwriting, its disk check reads the
    // context's library file, and the import's host is built with the context.
    StartupSetup (juce::Component& window, WindowContext& context);
    ~StartupSetup();

    // The update card: the check once per process, a version it finds shown while the
    // window lives (dismissing it forgets the version), the card's tick on the poll.
    void watchForUpdates (UpdateCheckPort& check, WindowEvents& events);
    // The window's first closing step: the pagers and the update card go; the import
    // stays for the window's later steps and goes with this.
    void close();

    // The start-up continuation: the flow for these inputs, or straight on.
    void begin (const SetupFlow::Inputs& inputs);
    // The same on a later turn of the message loop, for the inputs read then.
    void beginLater();
    void showSetupPager();
    void resumeSetupPagerAfterImport();
    void continueStartupAfterSetup();
    void showV1NoticeFromSettings();
    // The window's start-up after the flow: a card when the library's disk runs short.
    void maybeShowDiskSpaceWarning();
    // Keeps the pagers over the whole window and the update card centred.
    void layout();

    // The test program starts with the first-run flow off, so window tests are not
    // covered by a pager; the flow's own tests turn it on.
    static void setFirstRunEnabled (bool enabled);

    SetupFlow* getFlow() const noexcept { return flow.get(); }
    SetupPagerOverlay* getFirstRunPager() const noexcept { return firstRunPager.get(); }
    SetupPagerOverlay* getOverviewPager() const noexcept { return overviewPager.get(); }
    bool holdsClaim() const noexcept { return holdsSetupClaim; }
    LegacyImportHost& getLegacyImport() const noexcept { return *legacyImportHost; }
    UpdateNotice& getUpdateNotice() const noexcept { return *updateNotice; }

private:
    struct Hooks
    {
        juce::Component* window = nullptr;
        std::shared_ptr<std::atomic<bool>> closing;
        // Imports without overwriting; the completion runs on the message thread
        // whatever the outcome.
        std::function<void (std::function<void()> completion)> startLegacyImport;
        // The library file whose disk the start-up after the flow checks for space.
        std::function<juce::File()> databaseFile;
    };

    bool windowGoing() const;
    void handleAction (SetupPagerOverlay::Action action);
    void onDismissed (int exitCode);
    void endFlow();
    void releaseClaim();
    void notePromptShown();
    // Runs the call on a later turn of the message loop while the window lives.
    void post (std::function<void (StartupSetup&)> call);

    Hooks hooks;
    std::unique_ptr<SetupFlow> flow;
    std::unique_ptr<SetupPagerOverlay> firstRunPager;
    std::unique_ptr<SetupPagerOverlay> overviewPager;
    bool holdsSetupClaim = false;
    bool firstRunFinished = false;
    // The earlier generation's import and the library swap it needs.
    std::unique_ptr<LegacyImportHost> legacyImportHost;
    std::unique_ptr<UpdateNotice> updateNotice;
    UpdateCheckPort* updates = nullptr;
    WindowEventSubscription updateTick;
};
} // namespace quillo::ui
