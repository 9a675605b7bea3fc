/*
 * Publishes the record through which another program finds the listening server and its access
 * token. The final and the temporary name share one stem, and publishDiscoveryFile writes the
 * complete text aside before renaming it into place, so a reader of the final name does not meet
 * half-written JSON.
 */
#include "master/loopback/LoopbackDiscoveryFile.h"

#include "app/platform/FileSystem.h"
#include "core/collections/SingleLineJson.h"

namespace quillo::loopback
{
namespace
{
// Process 4711 with the token "a1b2c3d4e5f6" gives "loopback-4711-a1b2c3d4"; a token shorter than
// eight characters is used whole.
juce::String nameStem (juce::int64 pid, const juce::String& ownerToken)
{
    return "loopback-" + juce::String (pid) + "-" + ownerToken.substring (0, 8);
}
} // namespace

juce::File discoveryFileFor (const juce::File& runtimeFolder, juce::int64 pid, const juce::String& ownerToken)
{
    return runtimeFolder.getChildFile (nameStem (pid, ownerToken) + ".json");
}

juce::String discoveryText (const DiscoveryRecord& record)
{
    auto* object = new juce::DynamicObject();
    // The var takes shared ownership of the new object, which is freed with its last reference.
    const juce::var value (object);
    object->setProperty ("pid", record.pid);
    object->setProperty ("ownerToken", record.ownerToken);
    object->setProperty ("authToken", record.authToken);
    object->setProperty ("port", record.port);
    object->setProperty ("wrapper", record.wrapper);
    object->setProperty ("schemaVersion", 2);
    return SingleLineJson::toText (value);
}

bool publishDiscoveryFile (const juce::File& runtimeFolder, const DiscoveryRecord& record)
{
    // The mode is set separately as well, because a folder that already existed may carry wider
    // permissions.
    if (! platform::createFolderTree (runtimeFolder, 0700) || ! platform::setPermissions (runtimeFolder, 0700))
        return false;

    const auto text = discoveryText (record);
    const auto target = discoveryFileFor (runtimeFolder, record.pid, record.ownerToken);
    // It lies in the target's own folder, so the rename stays within one directory.
    const auto temporary = runtimeFolder.getChildFile ("." + nameStem (record.pid, record.ownerToken) + ".tmp");
    // A leftover of an earlier start that died before its rename.
    if (temporary.exists())
        temporary.deleteFile();

    if (! platform::createFileExclusively (temporary, text.toRawUTF8(), text.getNumBytesAsUTF8(), 0600))
    {
        // The name was free a moment ago, so whatever stands there now is ours.
        temporary.deleteFile();
        return false;
    }
    if (! platform::renameReplacing (temporary, target))
    {
        temporary.deleteFile();
        return false;
    }
    return true;
}
} // namespace quillo::loopback
