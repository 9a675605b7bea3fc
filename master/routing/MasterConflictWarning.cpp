/*
 * Turns the polled counts of other live masters into at most one warning per episode. The update
 * method keeps the start time and has no timer of its own, so it must be called repeatedly for the
 * delay to run out; showOrSilence then chooses between a log line and a dialog, whose completion
 * clears the open flag.
 */
#include "master/routing/MasterConflictWarning.h"

#include "app/log/QuilloLog.h"
#include "app/settings/QuilloSettings.h"

namespace quillo::master
{
namespace
{
    const juce::Identifier dismissedKey ("masterConflictWarnDismissed");
}

MasterConflictWarning::MasterConflictWarning (Dialog d, std::shared_ptr<std::atomic<bool>> flag, std::function<double()> clock)
    : dialog (std::move (d)),
      shutdownFlag (std::move (flag)),
      now (clock != nullptr ? std::move (clock) : [] { return juce::Time::getMillisecondCounterHiRes(); }),
      self (std::make_shared<MasterConflictWarning*> (this))
{
}

MasterConflictWarning::~MasterConflictWarning()
{
    *self = nullptr;
}

void MasterConflictWarning::setPresenter (std::function<void (DialogRequest)> show)
{
    dialog.show = std::move (show);
}

void MasterConflictWarning::update (int others)
{
    if (others < 0)
        return;
    if (others == 0)
    {
        masterConflictSinceMs = 0.0;
        // While the dialog is open the episode counts as warned; a zero count after it closes
        // resets that.
        if (! masterConflictDialogOpen)
            masterConflictWarned = false;
        return;
    }
    const auto nowMs = now();
    if (masterConflictSinceMs == 0.0)
        masterConflictSinceMs = nowMs;
    // First seen at 10000 ms, a poll at 13999 does nothing and one at 14000 goes on.
    if (masterConflictWarned || masterConflictDialogOpen || nowMs - masterConflictSinceMs < delayMs)
        return;
    showOrSilence();
}

void MasterConflictWarning::showOrSilence()
{
    if ((bool) QuilloSettings().getValue (dismissedKey, false))
    {
        masterConflictWarned = true;
        QuilloLog::write ("MasterConflictWarn: second live master detected -> silenced by user setting");
        return;
    }
    // The warned flag is still unset, so each later poll tries again until a dialog can be shown.
    if (dialog.canShow == nullptr || ! dialog.canShow())
        return;

    // Both flags are set before the dialog goes up, so a completion that runs at once still finds
    // its flag to clear.
    masterConflictWarned = true;
    masterConflictDialogOpen = true;
    QuilloLog::write ("MasterConflictWarn: second live master detected -> showing warning");

    DialogRequest request;
    request.title = juce::translate ("Several Masters are open.");
    request.message = juce::translate ("You can keep several Masters open. Change genres, smart collections, pinned items, "
                                       "browser tabs and folders, and start scans, in only one of them. Otherwise the "
                                       "Doruvu that saved last overwrites the others.");
    request.button = juce::translate ("OK");
    request.checkbox = juce::translate ("Got it - don't show this again");
    request.completion = [flag = shutdownFlag, owner = self] (bool ticked) {
        if (ticked)
            QuilloSettings().setValue (dismissedKey, true);
        if ((flag == nullptr || ! flag->load()) && *owner != nullptr)
            (*owner)->masterConflictDialogOpen = false;
    };
    requested.push_back (request);
    if (dialog.show != nullptr)
        dialog.show (std::move (request));
}
} // namespace quillo::master
