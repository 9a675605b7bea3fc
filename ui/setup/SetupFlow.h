#pragma once

#include <cstddef>
#include <vector>

namespace quillo::ui
{
// The first-run questions of one start-up, each offered until it was answered.
// Owned by the window; message thread only.
struct SetupFlow
{
    enum class Step : int
    {
        PluginOverview = 0, // both generations' plug-ins are installed
        LegacyImport = 1,   // the earlier generation's data can be imported
        UsageConsent = 2    // may anonymous usage statistics be sent
    };

    // What decides which pages are due.
    struct Inputs
    {
        bool legacyPluginInstalled = false;
        bool pluginNoticeShown = false;
        bool legacyDataPresent = false;
        bool legacyImportCompleted = false;
        bool legacyImportDeclined = false;
        bool consentUnset = false;
    };

    // The due pages, in step order.
    static std::vector<Step> stepsFor (const Inputs& inputs);
    // The settings file and the disk as they are now.
    static Inputs readInputs();

    std::vector<Step> steps;
    std::vector<bool> answered; // never set for PluginOverview
    size_t current = 0;         // steps.size() once the flow is over
};
} // namespace quillo::ui
