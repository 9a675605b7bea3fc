/*
 * Keeps the usage counts and the install id in two JSON files that several processes share.
 * withLocks is the frame for every access: the work it runs reads a whole state, changes it and
 * writes it back before the locks are released. Splitting the read and the write over two calls
 * would lose what another process added in between.
 */
#include "app/usage/UsageStore.h"

#include "app/json/JsonFile.h"
#include "app/json/JsonReader.h"
#include "app/locks/NamedLock.h"
#include "app/log/QuilloLog.h"
#include "app/platform/FileSystem.h"
#include "app/text/Utf8Text.h"
#include "app/usage/UsageBatch.h"

#include <limits>

UsageStore::UsageStore (const juce::File& dataFolder)
    : usageLock (quillo::NamedLock::forFile (quillo::NamedLock::lockFileFor (dataFolder, "QuilloUsageAnalyticsLock"))),
      counts (dataFolder.getChildFile ("usage_counts.json")),
      install (dataFolder.getChildFile ("usage_install.json"))
{
}

bool UsageStore::withLocks (const juce::String& failureLine, const std::function<void()>& work)
{
    // The threads of this process queue here first, so only one at a time asks for the system-wide
    // lock. The scopes end in reverse order, after the work is done.
    const juce::ScopedLock processScope (fileLock);
    const quillo::ScopedNamedLock systemScope (usageLock, std::numeric_limits<int>::max());
    if (! systemScope.isEntered())
    {
        QuilloLog::write (failureLine);
        return false;
    }
    work();
    return true;
}

UsageDiskState UsageStore::readCountsLocked() const
{
    if (! counts.existsAsFile())
        return {};
    return UsageDiskState::fromJson (quillo::json::parse (quillo::text::loadTextFile (counts)));
}

bool UsageStore::writeCountsLocked (const UsageDiskState& state) const
{
    if (! quillo::platform::createFolderTree (counts.getParentDirectory()))
    {
        QuilloLog::write ("UsageMetrics: failed to create data directory for usage_counts.json");
        return false;
    }
    if (! quillo::JsonFile::write (counts, state.toJson()))
    {
        QuilloLog::write ("UsageMetrics: failed to write usage_counts.json");
        return false;
    }
    return true;
}

void UsageStore::purgeCountsLocked() const
{
    auto state = readCountsLocked();
    // Purges the state just read instead of writing a fresh one, so that lastSendMs is kept.
    state.purge();
    writeCountsLocked (state);
}

juce::String UsageStore::ensureInstallIdLocked() const
{
    if (install.existsAsFile())
    {
        const auto stored = quillo::json::parse (quillo::text::loadTextFile (install));
        // Text that is no object, a missing member and an empty id all fall through to a new id.
        if (const auto* object = stored.getDynamicObject())
            if (const auto id = UsageDiskState::idText (object->getProperty ("installId")); id.isNotEmpty())
                return id;
    }

    const auto id = UsageBatch::newInstallId();
    auto* object = new juce::DynamicObject();
    // The var takes shared ownership of the object, so the raw pointer is valid as long as json
    // lives and needs no delete.
    const juce::var json (object);
    object->setProperty ("installId", id);
    quillo::platform::createFolderTree (install.getParentDirectory());
    if (! quillo::JsonFile::write (install, json))
        QuilloLog::write ("UsageMetrics: failed to write usage_install.json");
    return id;
}
