#include "app/log/LogTap.h"

#include <algorithm>
#include <vector>

namespace QuilloLog
{
namespace
{
    // Held while a tap's function runs, so a tap cannot go while it is being called.
    // Re-entrant: a tap's function may log.
    juce::CriticalSection& tapsLock()
    {
        static juce::CriticalSection lock;
        return lock;
    }

    std::vector<LogTap*>& taps()
    {
        static std::vector<LogTap*> attached;
        return attached;
    }
} // namespace

LogTap::LogTap (std::function<void (const juce::String&)> function) : onMessage (std::move (function))
{
    const juce::ScopedLock scope (tapsLock());
    taps().push_back (this);
}

LogTap::~LogTap()
{
    const juce::ScopedLock scope (tapsLock());
    auto& attached = taps();
    attached.erase (std::remove (attached.begin(), attached.end(), this), attached.end());
}

void LogTap::deliver (const juce::String& message)
{
    const juce::ScopedLock scope (tapsLock());
    // A copy: a tap's function may attach or detach another tap.
    const auto attached = taps();
    for (auto* tap : attached)
        if (std::find (taps().begin(), taps().end(), tap) != taps().end())
            tap->onMessage (message);
}
} // namespace QuilloLog
