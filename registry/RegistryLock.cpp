/*
 * Serialises registry work in two stages, first the threads of one handle and then the processes,
 * and keeps the log quiet while time-outs go on.
 */
#include "registry/RegistryLock.h"

#include "app/locks/NamedLock.h"
#include "app/log/QuilloLog.h"

namespace quillo::registry
{
std::atomic<bool> RegistryLock::registryLockFailureLogged { false };

RegistryLock::RegistryLock (const juce::String& interProcessName, int timeout)
    : interProcessLock (NamedLock::forName (interProcessName)), timeoutMs (timeout)
{
}

juce::String RegistryLock::standardName (const juce::File& registryFile)
{
    return "QuilloReg_" + juce::String::toHexString ((juce::int64) registryFile.getFullPathName().hashCode64());
}

void RegistryLock::logOutcome (bool entered)
{
    if (entered)
    {
        // exchange hands the old value to one thread alone, so of several successes after a
        // time-out only one writes the line.
        if (registryLockFailureLogged.exchange (false))
            QuilloLog::write ("SessionRegistry lock recovered");
    }
    else if (! registryLockFailureLogged.exchange (true))
    {
        QuilloLog::write ("SessionRegistry lock timeout after " + juce::String (standardTimeoutMs)
                          + "ms - operation skipped, retrying next tick");
    }
}

RegistryLock::Guard::Guard (RegistryLock& l) : lock (l)
{
    // This wait has no limit; timeoutMs bounds only the inter-process step after it.
    lock.processMutex.enter();
    entered = lock.interProcessLock.enter (lock.timeoutMs);
    logOutcome (entered);
}

RegistryLock::Guard::~Guard()
{
    // Released in reverse order; the named lock may not have been entered, the mutex was in either
    // case.
    if (entered)
        lock.interProcessLock.exit();
    lock.processMutex.exit();
}
} // namespace quillo::registry
