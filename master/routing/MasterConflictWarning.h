#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

namespace quillo::master
{
// The one warning a Doruvu gives when another live Doruvu is open: 4000 ms after
// the other was first counted, once per episode (until the count falls back to 0),
// only as a log line when the user silenced it in the settings.
// Message thread only; the dialog's completion runs there too and may come after
// the processor is gone (it then only writes the setting).
class MasterConflictWarning
{
public:
    static constexpr double delayMs = 4000.0;

    // What the dialog shows; `completion` takes whether the box was ticked.
    struct DialogRequest
    {
        juce::String title, message, button, checkbox;
        std::function<void (bool)> completion;
    };

    // Where the dialog goes: `canShow` tells whether an editor is on screen with no
    // modal component open; `show` puts the dialog up and returns at once (the window
    // gives it with setPresenter). Every request is recorded as well.
    struct Dialog
    {
        std::function<bool()> canShow;
        std::function<void (DialogRequest)> show;
    };

    MasterConflictWarning (Dialog dialog, std::shared_ptr<std::atomic<bool>> shutdownFlag,
                           std::function<double()> monotonicMs = {});
    ~MasterConflictWarning();

    MasterConflictWarning (const MasterConflictWarning&) = delete;
    MasterConflictWarning& operator= (const MasterConflictWarning&) = delete;

    // One poll's count of other live Doruvus (negative: the count failed).
    void update (int otherLiveMasters);

    // The window that shows the dialog, while it is open; nullptr when it goes.
    void setPresenter (std::function<void (DialogRequest)> show);

    // Every dialog asked for, with its completion.
    const std::vector<DialogRequest>& requestedDialogs() const noexcept { return requested; }

    double masterConflictSinceMs = 0.0;
    bool masterConflictWarned = false;
    bool masterConflictDialogOpen = false;

private:
    void showOrSilence();

    Dialog dialog;
    std::shared_ptr<std::atomic<bool>> shutdownFlag;
    std::function<double()> now;
    std::vector<DialogRequest> requested;
    // The completion reaches this object only through a share that the destructor clears.
    std::shared_ptr<MasterConflictWarning*> self;
};
} // namespace quillo::master
