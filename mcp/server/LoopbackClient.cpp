/*
 * Finds running programs through JSON files in a runtime folder, proves each one by a ping on its
 * port, and exchanges framed JSON messages with them. discoverMasters yields the records,
 * resolveTarget narrows them to one, and sendAuthedCommand adds that record's token and sends
 * through loopbackSend, which the ping uses too. loopbackSend reports trouble by throwing
 * ToolError; discoverMasters treats that as silence, and sendAuthedCommand turns it into an "ok":
 * false object.
 */
#include "mcp/server/LoopbackClient.h"

#include "app/json/FiniteNumber.h"
#include "app/json/JsonReader.h"
#include "app/net/LoopbackFrame.h"
#include "app/paths/PathProvider.h"
#include "app/platform/DirectoryReader.h"
#include "app/platform/ProcessInfo.h"
#include "app/text/Utf8Text.h"
#include "core/collections/SingleLineJson.h"
#include "mcp/server/McpErrors.h"

#include <climits>

namespace quillo::mcp
{
namespace
{
constexpr uint32_t maxReplyPayload = 16777216;
constexpr int pingTimeoutMs = 1000;

// Casting a juce::var to int64 would also convert strings and doubles, so the stored type is
// checked before any such cast.
bool isIntegerLiteral (const juce::var& v)
{
    return (v.isInt() || v.isInt64()) && ! v.isBool();
}

bool isHexToken (const juce::var& v)
{
    return v.isString() && v.toString().length() == 64 && v.toString().containsOnly ("0123456789abcdefABCDEF");
}

// Whether the process is known to be gone. A pid beyond the system's range names no process.
bool processIsGone (juce::int64 pid)
{
    // The range test comes first, so the cast to int cannot turn a large pid into that of some
    // other process.
    return pid > INT_MAX || ! platform::isProcessAlive ((int) pid);
}

// Both pid and owner token must equal those in the discovery file, so another program that has
// since taken the port does not pass for the one that wrote it.
bool answersAs (const juce::var& reply, juce::int64 pid, const juce::String& ownerToken)
{
    const auto ok = reply.getProperty ("ok", {});
    const auto replyPid = reply.getProperty ("pid", {});
    const auto replyOwner = reply.getProperty ("ownerToken", {});
    const auto proto = reply.getProperty ("proto", {});
    return ok.isBool() && (bool) ok && isIntegerLiteral (replyPid) && (juce::int64) replyPid == pid
           && replyOwner.isString() && replyOwner.toString() == ownerToken && isIntegerLiteral (proto)
           && (juce::int64) proto == 2;
}

juce::var pingRequest()
{
    auto* object = new juce::DynamicObject();
    object->setProperty ("cmd", "ping");
    return juce::var (object);
}

juce::var failure (const juce::String& error)
{
    auto* object = new juce::DynamicObject();
    object->setProperty ("ok", false);
    object->setProperty ("error", error);
    return juce::var (object);
}
} // namespace

juce::File loopbackRuntimeFolder()
{
    const auto fromEnvironment = juce::SystemStats::getEnvironmentVariable ("QUILLO_MCP_RUNTIME", {});
    if (fromEnvironment.isNotEmpty())
        return juce::File::getCurrentWorkingDirectory().getChildFile (fromEnvironment);
    return PathProvider::forUser().getLoopbackRuntimeFolder();
}

std::vector<MasterRec> discoverMasters()
{
    std::vector<MasterRec> live;
    for (const auto& file : platform::listFiles (loopbackRuntimeFolder(), "loopback-*.json", false, true))
    {
        juce::var parsed;
        if (quillo::json::parse (text::loadTextFile (file), parsed).failed() || ! loopback::isJsonObject (parsed))
            continue;

        const auto pid = parsed.getProperty ("pid", {});
        const auto port = parsed.getProperty ("port", {});
        const auto ownerToken = parsed.getProperty ("ownerToken", {});
        const auto wrapper = parsed.getProperty ("wrapper", {});
        // Without a usable pid, port and owner token there is nothing to ping or compare, so such
        // a file is skipped and stays on disk.
        if (! isIntegerLiteral (pid) || (juce::int64) pid <= 0 || ! isIntegerLiteral (port) || (juce::int64) port < 1
            || (juce::int64) port > 65535 || ! ownerToken.isString() || ownerToken.toString().isEmpty()
            || ! wrapper.isString())
            continue;

        MasterRec master { (juce::int64) pid, ownerToken.toString(), parsed.getProperty ("authToken", {}).toString(),
                           wrapper.toString(), (int) (juce::int64) port };
        // A file that fails this test is never listed. It is still pinged when its pid seems gone,
        // so that a leftover can be cleared away.
        const bool wellFormed = json::wholeNumber<int> (parsed.getProperty ("schemaVersion", {})) == 2
                                && isHexToken (parsed.getProperty ("authToken", {}));
        // A sandboxed host's processes may be invisible to us: a pid that seems
        // gone only condemns the file when its port is silent too.
        const bool pidGone = processIsGone (master.pid);
        // The process is alive and its file has a form this code does not read, so the file is
        // left alone.
        if (! wellFormed && ! pidGone)
            continue;

        juce::var reply;
        try
        {
            reply = loopbackSend (pingRequest(), master.port, pingTimeoutMs);
        }
        catch (const ToolError&)
        {
            if (pidGone)
                file.deleteFile();
            // Silence with a living pid may only mean a busy program: it is missing from this
            // listing, but its file stays for the next discovery.
            continue;
        }

        if (! answersAs (reply, master.pid, master.ownerToken))
            file.deleteFile(); // another process has the port, or the file is stale
        else if (wellFormed)
            live.push_back (std::move (master));
    }
    return live;
}

// Copies chosen fields one by one, so a field added to MasterRec later stays out of listings until
// someone adds it here.
juce::var redactedListing (const std::vector<MasterRec>& masters)
{
    juce::Array<juce::var> listing;
    for (const auto& master : masters)
    {
        auto* entry = new juce::DynamicObject();
        entry->setProperty ("pid", master.pid);
        entry->setProperty ("ownerToken", master.ownerToken);
        entry->setProperty ("port", master.port);
        entry->setProperty ("wrapper", master.wrapper);
        listing.add (juce::var (entry));
    }
    return listing;
}

juce::var noMastersError()
{
    return failure ("endpoint unavailable (no Doruvu listening?)");
}

bool resolveTarget (const std::vector<MasterRec>& masters, const juce::String& target, MasterRec& chosen,
                    juce::var& error)
{
    juce::String message;
    // These point into masters, which must not change while they are in use; the match is copied
    // into chosen before returning.
    std::vector<const MasterRec*> candidates;
    if (target.isEmpty())
    {
        // Leaving out the target works only with exactly one master. With three the message is "3
        // masters live; pass target", and with none it starts with 0.
        if (masters.size() == 1)
            candidates.push_back (&masters.front());
        else
            message = juce::String ((int) masters.size()) + " masters live; pass target";
    }
    else if (target.startsWith ("pid:"))
    {
        // The pid is compared as text and in full: "pid:12" does not match 123, and "pid:012" does
        // not match 12.
        const auto digits = target.substring (4);
        for (const auto& master : masters)
            if (juce::String (master.pid) == digits)
                candidates.push_back (&master);
    }
    else
    {
        // "instance:ab" and plain "ab" select the same owner tokens. A bare "instance:" leaves an
        // empty prefix that fits every master, so it succeeds only when one is live.
        const auto prefix = target.startsWith ("instance:") ? target.substring (9) : target;
        for (const auto& master : masters)
            if (master.ownerToken.startsWith (prefix))
                candidates.push_back (&master);
    }

    if (message.isEmpty())
    {
        if (candidates.size() == 1)
        {
            chosen = *candidates.front();
            return true;
        }
        message = candidates.empty() ? "no live master matches target '" + target + "'"
                                     : "target '" + target + "' is ambiguous (" + juce::String ((int) candidates.size())
                                           + " matches)";
    }

    error = failure (message);
    // The listing travels with the error, so the caller can pick a valid target from it and try
    // again.
    error.getDynamicObject()->setProperty ("masters", redactedListing (masters));
    return false;
}

juce::var sendAuthedCommand (const juce::var& command, const MasterRec& master, int timeoutMs, bool* sentUnanswered)
{
    // A juce::var shares its object by reference, so the command is cloned; otherwise the token
    // and reqId would show up in the caller's own object. A command that is not an object becomes
    // an empty one.
    const juce::var requestValue = command.getDynamicObject() != nullptr ? juce::var (command.getDynamicObject()->clone().get())
                                                                          : juce::var (new juce::DynamicObject());
    auto* request = requestValue.getDynamicObject();
    request->setProperty ("auth", master.authToken);
    // The remainder stays below 2000000000 and so fits a signed 32-bit integer: a clock at
    // 1700000000123 gives 123.
    request->setProperty ("reqId", juce::Time::currentTimeMillis() % 2000000000);

    if (sentUnanswered != nullptr)
        *sentUnanswered = false;
    juce::var reply;
    bool sent = false;
    try
    {
        reply = loopbackSend (requestValue, master.port, timeoutMs, &sent);
    }
    catch (const ToolError& e)
    {
        // sent is true here when the failure came while reading or decoding the reply, and false
        // when the connection or the write failed.
        if (sentUnanswered != nullptr)
            *sentUnanswered = sent;
        return failure ("target unavailable (died between discovery and connect?): " + e.message);
    }
    // loopbackSend returns only what isJsonObject accepts, which this dereference relies on. A pid
    // given by the reply itself is kept.
    if (! reply.getDynamicObject()->hasProperty ("pid"))
        reply.getDynamicObject()->setProperty ("pid", master.pid);
    return reply;
}

juce::var loopbackSend (const juce::var& request, int port, int timeoutMs, bool* requestSent)
{
    if (requestSent != nullptr)
        *requestSent = false;
    using namespace quillo::loopback;
    const auto frame = encodeFrame (SingleLineJson::toText (request));

    platform::LoopbackSocket socket;
    if (! socket.connect (port, timeoutMs))
        throw ToolError ("connect failed (port " + juce::String (port) + ")");
    // One deadline covers the write and both reads. It starts after connect, which has its own
    // timeoutMs, so a call with 6000 can take close to 12 seconds in all.
    const auto deadline = Clock::now() + std::chrono::milliseconds (timeoutMs);

    if (writeAll (socket, frame.getData(), frame.getSize(), deadline, INT_MAX, nullptr) != Transfer::done)
        throw ToolError ("write failed");
    if (requestSent != nullptr)
        *requestSent = true;

    uint8_t header[frameHeaderSize];
    if (readExactly (socket, header, sizeof (header), deadline, INT_MAX, nullptr) != Transfer::done)
        throw ToolError ("read timeout/short read (header)");
    const auto decoded = decodeFrameHeader (header);
    if (! decoded.magicMatches)
        throw ToolError ("bad magic in response");
    // The length comes from the other side, so it is checked before memory is allocated for it;
    // exactly 16777216 bytes still pass.
    if (decoded.length > maxReplyPayload)
        throw ToolError ("oversized response frame");

    // A length of 0 still allocates one byte, so the read and the parser get a real pointer.
    juce::HeapBlock<char> payload (juce::jmax<size_t> (1, decoded.length));
    if (readExactly (socket, payload.get(), decoded.length, deadline, INT_MAX, nullptr) != Transfer::done)
        throw ToolError ("read timeout/short read (payload)");
    auto reply = parseFrameObject (payload.get(), decoded.length);
    if (! loopback::isJsonObject (reply))
        throw ToolError ("malformed JSON response");
    return reply;
}

juce::var toolListMasters()
{
    auto* result = new juce::DynamicObject();
    result->setProperty ("ok", true);
    // Finding no master is not a failure here: ok stays true and the listing is empty.
    result->setProperty ("masters", redactedListing (discoverMasters()));
    return juce::var (result);
}
} // namespace quillo::mcp
