#include "app/locks/NamedLock.h"

#include "app/paths/PathProvider.h"

#include <map>
#include <memory>
#include <mutex>

namespace quillo
{
juce::File NamedLock::lockFileFor (const juce::File& dataFolder, const juce::String& name)
{
    return dataFolder.getChildFile ("locks").getChildFile (name);
}

NamedLock& NamedLock::forName (const juce::String& name)
{
    return forFile (lockFileFor (PathProvider::defaultDataFolder(), name));
}

NamedLock& NamedLock::forFile (const juce::File& lockFile)
{
    static std::mutex registryMutex;
    static std::map<juce::String, std::unique_ptr<NamedLock>> registry;

    const std::lock_guard<std::mutex> guard (registryMutex);
    auto& slot = registry[lockFile.getFullPathName()];
    if (slot == nullptr)
        slot = std::make_unique<NamedLock> (lockFile);
    return *slot;
}

NamedLock::NamedLock (juce::File lockFile) : fileLock (std::move (lockFile)) {}

bool NamedLock::enter (int timeoutMs)
{
    const auto self = std::this_thread::get_id();
    if (owner.load() == self)
    {
        ++depth;
        return true;
    }

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds (juce::jmax (0, timeoutMs));
    if (! mutex.lockUntil (deadline))
        return false;

    for (;;)
    {
        const auto result = fileLock.tryLock();
        if (result == platform::FileLock::Result::locked)
            break;
        if (result == platform::FileLock::Result::unavailable || std::chrono::steady_clock::now() >= deadline)
        {
            fileLock.unlock();
            mutex.unlock();
            return false;
        }
        std::this_thread::sleep_for (std::chrono::milliseconds (2));
    }

    owner.store (self);
    depth = 1;
    return true;
}

void NamedLock::exit()
{
    if (owner.load() != std::this_thread::get_id())
    {
        jassertfalse;
        return;
    }
    if (--depth > 0)
        return;

    owner.store ({});
    fileLock.unlock();
    mutex.unlock();
}

ScopedNamedLock::ScopedNamedLock (NamedLock& l, int timeoutMs) : lock (l), entered (l.enter (timeoutMs)) {}

ScopedNamedLock::~ScopedNamedLock()
{
    if (entered)
        lock.exit();
}
} // namespace quillo
