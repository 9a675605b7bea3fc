/*
 * Works out which first-run pages are due, in two halves: one reads the facts from settings and
 * disk, the other turns them into an ordered list without touching either.
 */
#include "ui/setup/SetupFlow.h"

#include "app/legacy/LegacyPluginDetector.h"
#include "app/legacy/LegacyPresence.h"
#include "app/paths/PathProvider.h"
#include "app/settings/QuilloSettings.h"

namespace quillo::ui
{
std::vector<SetupFlow::Step> SetupFlow::stepsFor (const Inputs& in)
{
    // The order of the pushes is the page order. Undeclined, unimported legacy data with consent
    // unset gives LegacyImport, then UsageConsent.
    std::vector<Step> steps;
    if (in.legacyPluginInstalled && ! in.pluginNoticeShown)
        steps.push_back (Step::PluginOverview);
    if (in.legacyDataPresent && ! in.legacyImportCompleted && ! in.legacyImportDeclined)
        steps.push_back (Step::LegacyImport);
    if (in.consentUnset)
        steps.push_back (Step::UsageConsent);
    return steps;
}

SetupFlow::Inputs SetupFlow::readInputs()
{
    Inputs in;
    in.legacyPluginInstalled = LegacyPluginDetector::isLegacyV1Installed();
    const QuilloSettings settings;
    const auto stored = settings.loadObject();
    // A key that is not stored reads as false, which counts as not shown yet.
    in.pluginNoticeShown = (bool) stored.getProperty ("v1PluginNoticeShown", false);
    in.legacyDataPresent = quillo::legacy::legacyDataPresent (PathProvider::legacyChild ({}));
    in.legacyImportCompleted = (bool) stored.getProperty ("legacyImportCompleted", false);
    in.legacyImportDeclined = (bool) stored.getProperty ("legacyImportDeclined", false);
    in.consentUnset = settings.getUsageConsent() == "unset";
    return in;
}
} // namespace quillo::ui
