/*
 * Finds the user's manual and hands it to the desktop, trying the installed file first and then a
 * web address that a setting can replace.
 */
#include "ui/toolkit/ManualAccess.h"

#include "app/platform/DesktopOpen.h"
#include "app/platform/UserFolders.h"
#include "app/settings/QuilloSettings.h"

namespace quillo::ui::ManualAccess
{
juce::File installedManual()
{
    return quillo::platform::systemDataFolder().getChildFile ("Quillo_Manual.pdf");
}

juce::String webAddress()
{
    // A stored value that is blank or not a string counts as unset.
    const auto stored = QuilloSettings().getValue ("manualWebAddress", {});
    if (stored.isString() && stored.toString().trim().isNotEmpty())
        return stored.toString().trim();
    return "https://quillo.app/manual/Quillo_Manual.pdf";
}

void open()
{
    const auto manual = installedManual();
    if (manual.existsAsFile() && quillo::platform::openWithDesktop (manual.getFullPathName()))
        return;
    quillo::platform::openWithDesktop (webAddress());
}
} // namespace quillo::ui::ManualAccess
