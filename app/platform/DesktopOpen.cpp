#include "app/platform/DesktopOpen.h"

#include "app/platform/ReapedProcess.h"

#include <mutex>

namespace quillo::platform
{
namespace
{
    std::mutex hookLock;
    std::function<bool (const juce::String&)>& hook()
    {
        static std::function<bool (const juce::String&)> function;
        return function;
    }

    // xdg-open usually hands the target to the desktop and exits at once: its exit
    // status tells whether that worked. One that keeps running (it waits for the
    // application it started) counts as started.
    bool spawnXdgOpen (const juce::String& target)
    {
        const auto outcome = spawnReaped ({ "xdg-open", target.toStdString() }, true, false, 2000);
        return outcome == SpawnOutcome::exitedOk || outcome == SpawnOutcome::running;
    }
} // namespace

bool openWithDesktop (const juce::String& target)
{
    if (target.isEmpty())
        return false;

    std::function<bool (const juce::String&)> replacement;
    {
        const std::lock_guard<std::mutex> guard (hookLock);
        replacement = hook();
    }
    if (replacement)
        return replacement (target);
    return spawnXdgOpen (target);
}

bool revealInFileManager (const juce::File& file)
{
    if (file.isDirectory())
        return openWithDesktop (file.getFullPathName());
    const auto folder = file.getParentDirectory();
    return folder.isDirectory() && openWithDesktop (folder.getFullPathName());
}

juce::String fileManagerName()
{
#if JUCE_MAC
    return "Finder";
#else
    return NEEDS_TRANS ("File Manager");
#endif
}

juce::String inFileManagerText (const juce::String& translatedTemplate)
{
    return translatedTemplate.replace ("{fileManager}", juce::translate (fileManagerName()));
}

void setDesktopOpenerForTesting (std::function<bool (const juce::String&)> function)
{
    const std::lock_guard<std::mutex> guard (hookLock);
    hook() = std::move (function);
}
} // namespace quillo::platform
