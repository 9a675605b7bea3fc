#pragma once

#include <juce_core/juce_core.h>

#include <vector>

// The tool program's side of the loopback command link: finding the live
// Masters through their discovery files, picking the one a call addresses and
// sending it one authenticated command per connection. Holds no state between
// calls. The tool program's request thread only.
namespace quillo::mcp
{
// One live Doruvu as discovery found it. authToken is a secret: it goes only
// into the "auth" member of commands to that Doruvu, never into a listing,
// a result or the log.
struct MasterRec
{
    juce::int64 pid = 0;
    juce::String ownerToken;
    juce::String authToken;
    juce::String wrapper;
    int port = 0;
};

// QUILLO_MCP_RUNTIME when set and not empty, else the data folder's "runtime".
juce::File loopbackRuntimeFolder();

// The live Masters in folder-listing order; deletes the files of Masters that
// are gone or no longer answer as themselves.
std::vector<MasterRec> discoverMasters();

// The one Doruvu that `target` names ("", "pid:<n>", "instance:<prefix>" or an
// owner-token prefix); otherwise false with {"ok": false, "error", "masters"}.
bool resolveTarget (const std::vector<MasterRec>& masters, const juce::String& target, MasterRec& chosen,
                    juce::var& error);

juce::var noMastersError();

inline constexpr int commandTimeoutMs = 6000;

// The command with "auth" and "reqId" appended, sent to the Doruvu; its reply,
// or an "ok": false object when it could not be reached or did not answer in
// time. sentUnanswered (when given) tells whether the whole command went out and
// no reply was read: the Doruvu may be carrying it out unseen. Never throws.
juce::var sendAuthedCommand (const juce::var& command, const MasterRec& master, int timeoutMs = commandTimeoutMs,
                             bool* sentUnanswered = nullptr);

// One request, one reply over a new connection; throws ToolError. requestSent
// (when given) is set once the whole request frame was written.
juce::var loopbackSend (const juce::var& request, int port, int timeoutMs, bool* requestSent = nullptr);

// Entries of pid, ownerToken, port and wrapper; never the access token.
juce::var redactedListing (const std::vector<MasterRec>& masters);

// The list_masters tool: {"ok": true, "masters": listing}.
juce::var toolListMasters();
} // namespace quillo::mcp
