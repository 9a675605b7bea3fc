/*
 * Answers JSON-RPC 2.0 requests read line by line from standard input, writing each reply as one
 * line to standard output. Control runs from runStdio through handleLine, which checks the
 * envelope, to handleRequest, which picks the method; tools/call goes on to dispatchTool. Protocol
 * errors travel as RpcError and become error replies, while a tool's own failure becomes an
 * ordinary result with "isError" true. initialize records the client's kind, which later tool
 * calls reuse for their contact stamps.
 */
#include "mcp/server/McpServer.h"

#include "app/json/JsonReader.h"
#include "app/json/JsonString.h"
#include "app/log/QuilloLog.h"
#include "app/paths/PathProvider.h"
#include "app/platform/BrokenPipe.h"
#include "app/platform/McpWorkRoot.h"
#include "app/platform/WallClock.h"
#include "app/text/CaseMapping.h"
#include "app/text/Utf8Text.h"
#include "app/usage/UsageMetrics.h"
#include "app/version/BuildInfo.h"
#include "mcp/cores/WorkDirScavenger.h"
#include "mcp/server/AiClientStamps.h"
#include "mcp/server/McpActivityBeat.h"
#include "mcp/server/McpErrors.h"
#include "mcp/server/ToolArguments.h"
#include "mcp/tools/ToolDispatcher.h"
#include "mcp/tools/ToolTable.h"

#include <juce_events/juce_events.h>

#include <cstdio>
#include <iostream>

namespace quillo::mcp
{
namespace
{
// The initialize reply carries this text to the client. It quotes tool names, parameters and
// limits, such as 50 files per plan, so it has to change together with the tools.
const char* const instructions =
    "Quillo is a MIDI library manager. For any MIDI file or folder in the user's Quillo library, use these tools (find, "
    "play, load into the stack, rename, transpose or change key, split, hooks, drum maps, export), not shell commands "
    "or your own scripts. Otherwise the library goes out of sync. Folder names the user mentions are usually library "
    "folders or their subfolders: look them up with library_folders (name = the folder name or part of it), then pass "
    "the returned path as folder. Do not search the file system for them. To bring files into a key, use "
    "library_export with a keyshift transform and transposeScaleMode 'constrain'. For a drum mapping between two drum "
    "plugins (e.g. EZdrummer to Addictive Drums) use Quillo's built-in templates, not the internet: drummap_presets, "
    "then drummap_create. To export files with it, call library_export with transform.drummap = the mapping name, "
    "folder, limit 200 and scan true, and put out_dir NEXT TO the source folder (same parent folder), so scan can "
    "import it. Check the result: matched = the folder's file_count, skipped empty, scan.status scanned; otherwise "
    "tell the user. To rename, always call rename_preview first, show it to the user, and call rename_apply only after "
    "they confirm. A plan holds at most 50 files, so preview and apply in batches of 50. To set up genres or smart "
    "collections use genre_list, genre_suggest, genre_edit, collection_list and collection_edit; always show the "
    "preview before saving. To show a genre or smart collection in the Quillo window use browse_show, not screen "
    "control. While genre_list reports reassigning, genre counts are not final.";

const char* const supportedVersions[] = { "2024-11-05", "2025-03-26", "2025-06-18", "2025-11-25" };
const char* const newestVersion = "2025-11-25";

// The value must hold a DynamicObject, as one from makeObj does; with anything else this
// dereferences null.
juce::DynamicObject& objectOf (juce::var& value) { return *value.getDynamicObject(); }

// The usage key of every name no tool has, so text a client chose never becomes a key.
const char* const unknownToolUsageName = "unknown";

// A path step is either a member name, held as a string, or an array index, held as an int; the
// type test keeps the two apart.
bool isMember (const juce::var& step, const char* name) { return step.isString() && step.toString() == name; }

// "name", "rows[0].target_name": where in a call's arguments the first string
// holding U+0000 sits; empty when none does.
juce::String nulArgumentOf (const std::vector<json::ValuePath>& nulStrings)
{
    for (const auto& path : nulStrings)
    {
        // Below "params" and "arguments" at least one more step is needed to name an argument, so
        // a NUL in the tool name, for example, is not reported here.
        if (path.size() < 3 || ! isMember (path[0], "params") || ! isMember (path[1], "arguments"))
            continue;
        juce::String label;
        // The steps params, arguments, rows, 0, target_name give "rows[0].target_name": the first
        // label step, at i = 2, gets no dot, and an index gets brackets instead.
        for (int i = 2; i < path.size(); ++i)
            label << (path[i].isInt() ? "[" + path[i].toString() + "]" : (i > 2 ? "." : "") + path[i].toString());
        return label;
    }
    return {};
}

bool idHoldsNul (const std::vector<json::ValuePath>& nulStrings)
{
    for (const auto& path : nulStrings)
        if (path.size() == 1 && isMember (path[0], "id"))
            return true;
    return false;
}
} // namespace

juce::var makeObj() { return juce::var (new juce::DynamicObject()); }

juce::var resultReply (const juce::var& id, const juce::var& result)
{
    auto reply = makeObj();
    objectOf (reply).setProperty ("jsonrpc", "2.0");
    objectOf (reply).setProperty ("id", id);
    objectOf (reply).setProperty ("result", result);
    return reply;
}

juce::var errorReply (const juce::var& id, int code, const juce::String& message)
{
    auto error = makeObj();
    objectOf (error).setProperty ("code", code);
    objectOf (error).setProperty ("message", message);
    auto reply = makeObj();
    objectOf (reply).setProperty ("jsonrpc", "2.0");
    objectOf (reply).setProperty ("id", id);
    objectOf (reply).setProperty ("error", error);
    return reply;
}

void emitLine (const juce::var& value)
{
    // The line break ends the message, so the JSON itself must hold none. The flush matters
    // because the client waits for this reply while output to a pipe is buffered.
    std::cout << json::toOneLineText (value).toStdString() << '\n';
    std::cout.flush();
}

McpServer::McpServer (juce::File folder) : dataFolder (std::move (folder)) {}

McpServer::~McpServer() = default;

// Returns nothing when no reply is due, as for a blank line or a notification. The checks go from
// bytes to text to JSON to envelope. Errors found before the id is known carry a null id, later
// ones the client's own.
std::optional<juce::var> McpServer::handleLine (const std::string& bytes)
{
    const juce::var nullId;
    // A NUL byte is no JSON text, and a framework string would end at it.
    if (! text::isValidUtf8 (bytes.data(), bytes.size()) || bytes.find ('\0') != std::string::npos)
        return errorReply (nullId, -32700, "parse error");

    // trim also removes the carriage return that std::getline leaves on lines ending in CRLF.
    const auto line = juce::String::fromUTF8 (bytes.data(), (int) bytes.size()).trim();
    if (line.isEmpty())
        return std::nullopt;

    juce::var message;
    std::vector<json::ValuePath> nulStrings;
    // The parser lists the strings that held U+0000 separately, because the parsed values no
    // longer show it.
    if (json::parseStandard (line, message, &nulStrings).failed())
        return errorReply (nullId, -32700, "parse error");
    if (message.isArray())
        return errorReply (nullId, -32600, "batch messages are not supported");
    auto* object = message.getDynamicObject();
    if (object == nullptr)
        return errorReply (nullId, -32600, "invalid request");

    const bool hasId = object->hasProperty ("id");
    // Such an id cannot be written back as sent, and no other id would match it.
    if (hasId && idHoldsNul (nulStrings))
        return errorReply (nullId, -32600, "invalid request (id holds a NUL character)");
    const auto id = hasId ? object->getProperty ("id") : nullId;
    const auto jsonrpc = object->getProperty ("jsonrpc");
    if (! jsonrpc.isString() || jsonrpc.toString() != "2.0")
        return errorReply (id, -32600, "invalid request (jsonrpc must be '2.0')");
    const auto method = object->getProperty ("method");
    if (! method.isString() || method.toString().isEmpty())
        return errorReply (id, -32600, "invalid request (no method)");
    // A message without an id is a notification and is dropped whatever its method, though a
    // malformed one has already been answered with an error above. An explicit "id": null counts
    // as a request.
    if (! hasId)
        return std::nullopt;

    try
    {
        return handleRequest (method.toString(), id, object->getProperty ("params"), nulArgumentOf (nulStrings));
    }
    catch (const RpcError& error)
    {
        return errorReply (id, error.code, error.message);
    }
}

// Expects an envelope that handleLine has checked. nulArgument goes only to tools/call, so a stray
// NUL does not make the other methods fail.
juce::var McpServer::handleRequest (const juce::String& method, const juce::var& id, const juce::var& params,
                                    const juce::String& nulArgument)
{
    if (method == "initialize")
        return resultReply (id, handleInitialize (params));
    if (method == "ping")
        return resultReply (id, makeObj());
    if (method == "tools/list")
    {
        auto result = makeObj();
        objectOf (result).setProperty ("tools", buildToolList());
        return resultReply (id, result);
    }
    if (method == "tools/call")
        return resultReply (id, handleToolsCall (params, nulArgument));
    throw RpcError (-32601, "method not found: " + method);
}

juce::var McpServer::handleInitialize (const juce::var& params)
{
    const auto version = isJsonObject (params) ? params["protocolVersion"] : juce::var();
    if (! version.isString())
        throw RpcError (invalidParams, "missing or non-string required parameter 'protocolVersion'");

    // params is known to be an object here, since a string version could only have come from one.
    const auto clientInfo = params["clientInfo"];
    // A clientInfo that is missing or no object yields empty strings, so a client that does not
    // introduce itself can still connect.
    const auto textOf = [&clientInfo] (const char* key)
    { return isJsonObject (clientInfo) && ! clientInfo[key].isVoid() ? clientInfo[key].toString() : juce::String(); };
    // The lengths are capped because this text goes into the log. The kind is derived from the
    // shortened name too, so a word beyond character 80 has no effect on it.
    const auto clientName = textOf ("name").substring (0, 80);
    const auto clientVersion = textOf ("version").substring (0, 40);

    QuilloLog::ensureInstalled();
    QuilloLog::write ("MCP client: " + (clientName.isEmpty() ? juce::String ("(unnamed)") : clientName) + " "
                      + clientVersion);

    // Each initialize replaces both fields. The name "claude-code" gives the kind "claude" but
    // turns the contact stamps off, while its usage is still recorded below.
    assistantKind = ai::appKindFromClientName (clientName);
    assistantShouldStamp = ! text::toLowerCase (clientName).contains ("claude-code");
    if (assistantKind.isNotEmpty())
    {
        noteAssistantSeen();
        UsageMetrics::recordMcpClient (assistantKind);
    }

    // A version from the list is echoed back. For any other, the newest is offered instead of an
    // error, and the client decides whether it can go on.
    juce::String chosen (newestVersion);
    for (const auto* supported : supportedVersions)
        if (version.toString() == supported)
            chosen = supported;

    auto capabilities = makeObj();
    objectOf (capabilities).setProperty ("tools", makeObj());
    auto info = makeObj();
    objectOf (info).setProperty ("name", serverName);
    objectOf (info).setProperty ("version", quillo::build::versionNumbers());

    auto result = makeObj();
    objectOf (result).setProperty ("protocolVersion", chosen);
    objectOf (result).setProperty ("capabilities", capabilities);
    objectOf (result).setProperty ("serverInfo", info);
    objectOf (result).setProperty ("instructions", instructions);
    return result;
}

// Failures take two ways out. Bad parameters throw RpcError up to handleLine, while a ToolError is
// caught below and its message becomes the text of the result.
juce::var McpServer::handleToolsCall (const juce::var& params, const juce::String& nulArgument)
{
    const auto nameValue = isJsonObject (params) ? params["name"] : juce::var();
    if (! nameValue.isString() || nameValue.toString().isEmpty())
        throw RpcError (invalidParams, "missing or non-string required parameter 'name'");
    const auto arguments = params["arguments"];
    // Arguments may be left out altogether; dispatchTool then receives a void value.
    if (! (arguments.isVoid() || isJsonObject (arguments)))
        throw RpcError (invalidParams, "parameter 'arguments' must be an object");
    const auto name = nameValue.toString();
    const bool knownTool = isKnownTool (name);

    // Counted before the tool runs, so calls that fail are included.
    UsageMetrics::recordToolUse (knownTool ? name : juce::String (unknownToolUsageName));
    noteAssistantSeen();

    // Built on the first tool call and then kept, so a session that only lists tools does not
    // touch the activity file.
    if (mcpActivityBeatOwner == nullptr)
        mcpActivityBeatOwner = std::make_unique<McpActivityBeat> (dataFolder);

    juce::String text;
    bool isError = false;
    {
        // Ends before the reply goes out, so a client that sees the reply also sees the stamps.
        McpActivityBeat::ScopedCall call (*mcpActivityBeatOwner);
        // RpcError is not caught here. It passes through to handleLine, and the destructor of call
        // still stamps the end on the way.
        try
        {
            // No name, path or text a tool takes can hold U+0000 (it read as U+FFFD).
            if (knownTool && nulArgument.isNotEmpty())
                throw RpcError (invalidParams, "argument '" + nulArgument + "' must not contain a NUL character (\\u0000)");
            const auto result = dispatchTool (name, arguments);
            // Reached only after dispatchTool has returned, so a call that throws leaves the
            // last-write time as it was.
            if (! isReadOnlyTool (name))
                call.setWrite();
            // The result is turned into a string, so the reply carries JSON inside a JSON string
            // and emitLine escapes it once more.
            text = json::toOneLineText (result);
        }
        catch (const ToolError& error)
        {
            text = error.message;
            isError = true;
        }
    }

    auto content = makeObj();
    objectOf (content).setProperty ("type", "text");
    objectOf (content).setProperty ("text", text);
    auto result = makeObj();
    objectOf (result).setProperty ("content", juce::Array<juce::var> { content });
    objectOf (result).setProperty ("isError", isError);
    return result;
}

// Runs on initialize and again on each accepted tool call, so the stamp follows the latest contact
// and not just the start of the session.
void McpServer::noteAssistantSeen()
{
    if (assistantKind.isNotEmpty() && assistantShouldStamp)
        ai::noteSeen (dataFolder, assistantKind, platform::wallClockMillis());
}

void McpServer::runStdio()
{
    std::string line;
    // The loop ends when the client closes its side of the pipe. Lines are handled one at a time,
    // so replies leave in the order of the requests.
    while (std::getline (std::cin, line))
        if (auto reply = handleLine (line))
            emitLine (*reply);
}

int runToolProgram()
{
    // Declared first so that JUCE stays initialised until the server and its thread are gone.
    juce::ScopedJuceInitialiser_GUI framework;
    platform::ignoreBrokenPipe();
    // The limit is one hour in milliseconds. Younger folders may belong to another tool program
    // that is still running.
    scavengeStaleWorkDirs (platform::mcpGenWorkRoot(), 3600000);
    // Standard output carries protocol messages, so this notice goes to standard error, where it
    // cannot be taken for a reply.
    std::fprintf (stderr, "[QuilloMCP] %s ready (stdio MCP)\n", quillo::build::versionNumbers().toRawUTF8());

    // This has to come before the first use of std::cin or std::cout. Afterwards the C and C++
    // streams buffer separately, so mixing printf with emitLine could scramble the output.
    std::ios::sync_with_stdio (false);
    McpServer server (PathProvider::defaultDataFolder());
    server.runStdio();
    return 0;
}
} // namespace quillo::mcp
