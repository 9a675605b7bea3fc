#include "master/libraryops/StartupUpdateCheck.h"

#include "app/log/QuilloLog.h"
#include "app/settings/QuilloSettings.h"
#include "app/update/UpdateChecker.h"

namespace quillo::master
{
void StartupUpdateCheck::startStartupUpdateCheckOnce()
{
    if (startupUpdateCheckStarted.exchange (true))
        return;
    // The checker is cancelled by the processor's destructor; the flag covers a result
    // already queued by then.
    checker.checkForUpdate ([this, flag = shutdownFlag] (UpdateChecker::Result result) {
        if (flag->load())
            return;
        if (result.error.isNotEmpty())
        {
            QuilloLog::write ("Update check failed: " + result.error);
            return;
        }
        if (! result.updateAvailable || result.latestVersion == QuilloSettings().getDismissedUpdateVersion())
            return;
        availableUpdateVersion = result.latestVersion;
        if (onUpdateAvailable)
            onUpdateAvailable();
    });
}
} // namespace quillo::master
