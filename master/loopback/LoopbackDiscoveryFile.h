#pragma once

#include <juce_core/juce_core.h>

// The file through which the tool program finds a listening Doruvu:
// "loopback-<pid>-<owner token's first 8>.json" in the runtime folder, one line
// of JSON with the secret access token, so the file is 0600 in a 0700 folder.
// Written on the thread that starts the server.
namespace quillo::loopback
{
struct DiscoveryRecord
{
    juce::int64 pid = 0;
    juce::String ownerToken;
    juce::String authToken;
    int port = 0;
    juce::String wrapper;
};

juce::File discoveryFileFor (const juce::File& runtimeFolder, juce::int64 pid, const juce::String& ownerToken);

// The members in their order: pid, ownerToken, authToken, port, wrapper, schemaVersion.
juce::String discoveryText (const DiscoveryRecord& record);

// Creates the folder (0700), writes a fresh 0600 temporary file and renames it
// over the discovery file. False when any step failed; no temporary file is left
// behind by a failed write or rename.
bool publishDiscoveryFile (const juce::File& runtimeFolder, const DiscoveryRecord& record);
} // namespace quillo::loopback
