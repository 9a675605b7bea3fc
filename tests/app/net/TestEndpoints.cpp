/*
 * Sends the app's web requests to a test server by storing one base address, joined with a fixed
 * path for each service, in the settings of the given data folder.
 */
#include "tests/app/net/TestEndpoints.h"

#include "app/settings/QuilloSettings.h"

namespace quillo::test
{
void pointEndpointsAt (const std::string& baseUrl, const juce::File& dataFolder)
{
    const QuilloSettings settings (dataFolder);
    const juce::String base (baseUrl);
    settings.setValue ("updateCheckUrl", base + "/downloads/version.json");
    settings.setValue ("changelogUrl", base + "/downloads/changelog.txt");
    settings.setValue ("downloadUrl", base + "/downloads/Quillo.dmg");
    settings.setValue ("feedbackUrl", base + "/quillo/feedback");
    settings.setValue ("usageIngestUrl", base + "/quillo/usage");
}
} // namespace quillo::test
