/*
 * Feeds single JSON-RPC lines to an McpServer and compares its replies, then checks the tool table
 * and dispatcher directly. A line passes through parsing, the envelope checks, the method and, for
 * tools/call, the tool; each stage has its own way to fail, and the tests pin which one a client
 * sees. Parse, envelope and argument faults come back as an error member, while an unknown tool or
 * a tool's own refusal comes back inside a result. Tool calls also leave stamps in the activity
 * file of the server's folder, which one test reads back.
 */
#include "mcp/server/McpServer.h"
#include "mcp/tools/ToolDispatcher.h"
#include "mcp/tools/ToolTable.h"
#include "mcp/server/McpErrors.h"
#include "mcp/server/McpActivitySignal.h"

#include "app/json/JsonReader.h"
#include "app/json/JsonString.h"

#include "tests/support/JsonMembers.h"

#include <gtest/gtest.h>

using namespace quillo::mcp;

namespace
{
// Comparing text is needed because two juce::var objects are equal only when they are the same
// object. Member order counts too, since the writer follows the order in which members were set.
// Both sides usually pass through here, so spacing cancels out.
juce::String canonical (const juce::var& value) { return juce::JSON::toString (value, true, 15); }

// GoogleTest builds a new fixture for each test, so every test starts with its own folder path and
// a fresh server.
struct ServerFixture : ::testing::Test
{
    juce::TemporaryFile folder;
    // Takes its path from folder, so it must stay declared below it; it is then also destroyed
    // before folder is.
    McpServer server { folder.getFile() };

    // The reply as one-line JSON, or "" when there is none.
    juce::String reply (const std::string& line)
    {
        const auto answer = server.handleLine (line);
        return answer ? canonical (*answer) : juce::String();
    }
    // Dereferences the answer without looking, so use it only for lines that must get a reply;
    // lines that may stay silent go through reply.
    juce::var call (const juce::String& line) { return *server.handleLine (line.toStdString()); }
};
} // namespace

TEST_F (ServerFixture, WireTableAnswersEachKindOfLine)
{
    // Silence is only for a well-formed request without an id: no/such without an id gets nothing,
    // but a numeric jsonrpc or an unusable method is answered with id null even though no id was
    // sent. The id 9007199254740993 is 2^53 + 1, which a double would round to 9007199254740992,
    // so that row proves integer ids stay integers. An id that holds NUL is not echoed and becomes
    // null, while NUL in an argument keeps the id and names the argument's path.
    const struct
    {
        // A std::string because one row holds a real NUL byte: 40 characters of request, the NUL
        // and an x make the 42 passed as its length. A plain C string would end at the NUL and
        // turn the row into a valid ping.
        std::string line;
        const char* expected; // "" for no reply
    } cases[] = {
        { R"j({"jsonrpc":"2.0","id":1,"method":"ping"})j", R"j({"jsonrpc":"2.0","id":1,"result":{}})j" },
        { R"j({"jsonrpc":"2.0","id":null,"method":"ping"})j", R"j({"jsonrpc":"2.0","id":null,"result":{}})j" },
        { R"j({"jsonrpc":"2.0","id":"a-7","method":"ping"})j", R"j({"jsonrpc":"2.0","id":"a-7","result":{}})j" },
        { R"j({"jsonrpc":"2.0","id":9007199254740993,"method":"ping"})j", R"j({"jsonrpc":"2.0","id":9007199254740993,"result":{}})j" },
        { R"j({"jsonrpc":"2.0","method":"ping"})j", "" },
        { R"j({"jsonrpc":"2.0","method":"tools/call","params":{"name":"drummap_write"}})j", "" },
        { R"j({"jsonrpc":"2.0","method":"no/such"})j", "" },
        { "   \t ", "" },
        { "", "" },
        { "[]", R"({"jsonrpc":"2.0","id":null,"error":{"code":-32600,"message":"batch messages are not supported"}})" },
        { R"j([{"jsonrpc":"2.0","id":1,"method":"ping"}])j", R"j({"jsonrpc":"2.0","id":null,"error":{"code":-32600,"message":"batch messages are not supported"}})j" },
        { "42", R"({"jsonrpc":"2.0","id":null,"error":{"code":-32600,"message":"invalid request"}})" },
        { "null", R"({"jsonrpc":"2.0","id":null,"error":{"code":-32600,"message":"invalid request"}})" },
        { R"j("text")j", R"j({"jsonrpc":"2.0","id":null,"error":{"code":-32600,"message":"invalid request"}})j" },
        { "{not json", R"({"jsonrpc":"2.0","id":null,"error":{"code":-32700,"message":"parse error"}})" },
        { "\"\xff\xfe\"", R"({"jsonrpc":"2.0","id":null,"error":{"code":-32700,"message":"parse error"}})" },
        { R"({"jsonrpc":"1.0","id":7,"method":"ping"})", R"j({"jsonrpc":"2.0","id":7,"error":{"code":-32600,"message":"invalid request (jsonrpc must be '2.0')"}})j" },
        { R"({"id":7,"method":"ping"})", R"j({"jsonrpc":"2.0","id":7,"error":{"code":-32600,"message":"invalid request (jsonrpc must be '2.0')"}})j" },
        { R"({"jsonrpc":2.0,"method":"ping"})", R"j({"jsonrpc":"2.0","id":null,"error":{"code":-32600,"message":"invalid request (jsonrpc must be '2.0')"}})j" },
        { R"j({"jsonrpc":"2.0","method":""})j", R"j({"jsonrpc":"2.0","id":null,"error":{"code":-32600,"message":"invalid request (no method)"}})j" },
        { R"j({"jsonrpc":"2.0","id":3,"method":5})j", R"j({"jsonrpc":"2.0","id":3,"error":{"code":-32600,"message":"invalid request (no method)"}})j" },
        { R"j({"jsonrpc":"2.0","id":4,"method":"Ping"})j", R"j({"jsonrpc":"2.0","id":4,"error":{"code":-32601,"message":"method not found: Ping"}})j" },
        { R"j({"jsonrpc":"2.0","id":5,"method":"initialize"})j", R"j({"jsonrpc":"2.0","id":5,"error":{"code":-32602,"message":"missing or non-string required parameter 'protocolVersion'"}})j" },
        { R"j({"jsonrpc":"2.0","id":6,"method":"tools/call","params":{"name":""}})j", R"j({"jsonrpc":"2.0","id":6,"error":{"code":-32602,"message":"missing or non-string required parameter 'name'"}})j" },
        { R"j({"jsonrpc":"2.0","id":8,"method":"tools/call","params":{"name":"genre_list","arguments":[]}})j", R"j({"jsonrpc":"2.0","id":8,"error":{"code":-32602,"message":"parameter 'arguments' must be an object"}})j" },
        // A line is one JSON text and nothing else.
        { R"j({"jsonrpc":"2.0","id":1,"method":"ping"} xyz)j", R"({"jsonrpc":"2.0","id":null,"error":{"code":-32700,"message":"parse error"}})" },
        { R"j({"jsonrpc":"2.0","id":1,"method":"ping"}{"jsonrpc":"2.0","id":2,"method":"ping"})j", R"({"jsonrpc":"2.0","id":null,"error":{"code":-32700,"message":"parse error"}})" },
        { R"j({'jsonrpc':'2.0','id':1,'method':'ping'})j", R"({"jsonrpc":"2.0","id":null,"error":{"code":-32700,"message":"parse error"}})" },
        { R"j({"jsonrpc":"2.0","id":1,"method":"ping",})j", R"({"jsonrpc":"2.0","id":null,"error":{"code":-32700,"message":"parse error"}})" },
        { R"j({"jsonrpc":"2.0","id":01,"method":"ping"})j", R"({"jsonrpc":"2.0","id":null,"error":{"code":-32700,"message":"parse error"}})" },
        { std::string ("{\"jsonrpc\":\"2.0\",\"id\":1,\"method\":\"ping\"}\0x", 42), R"({"jsonrpc":"2.0","id":null,"error":{"code":-32700,"message":"parse error"}})" },
        { " \t{\"jsonrpc\":\"2.0\",\"id\":1,\"method\":\"ping\"}\r", R"j({"jsonrpc":"2.0","id":1,"result":{}})j" },
        // U+0000 is valid JSON: the request is answered with its id, and no tool takes it.
        { R"j({"jsonrpc":"2.0","id":2,"method":"ping","params":{"x":"a\u0000b"}})j", R"j({"jsonrpc":"2.0","id":2,"result":{}})j" },
        { R"j({"jsonrpc":"2.0","id":"a\u0000b","method":"ping"})j", R"j({"jsonrpc":"2.0","id":null,"error":{"code":-32600,"message":"invalid request (id holds a NUL character)"}})j" },
        { R"j({"jsonrpc":"2.0","id":3,"method":"tools/call","params":{"name":"drummap_write","arguments":{"name":"a\u0000b","rows":[]}}})j", R"j({"jsonrpc":"2.0","id":3,"error":{"code":-32602,"message":"argument 'name' must not contain a NUL character (\\u0000)"}})j" },
        { R"j({"jsonrpc":"2.0","id":4,"method":"tools/call","params":{"name":"drummap_write","arguments":{"name":"k","rows":[{"source_note":36,"target_note":36,"comment":"\u0000"}]}}})j", R"j({"jsonrpc":"2.0","id":4,"error":{"code":-32602,"message":"argument 'rows[0].comment' must not contain a NUL character (\\u0000)"}})j" },
        { R"j({"jsonrpc":"2.0","id":5,"method":"tools/call","params":{"name":"drummap_analyze","arguments":{"source\u0000path":"/x.mid"}}})j", R"j({"jsonrpc":"2.0","id":5,"error":{"code":-32602,"message":"argument 'source\ufffdpath' must not contain a NUL character (\\u0000)"}})j" },
    };
    for (const auto& c : cases)
    {
        const juce::String expected (c.expected);
        // Expected replies are parsed and written again so that the table can leave out the spaces
        // the writer adds. A row that expects silence skips this, having no JSON to parse.
        EXPECT_EQ (reply (c.line), expected.isEmpty() ? expected : canonical (quillo::test::parseJson (expected))) << c.line;
    }
}

// Lines that killed the tool program or reached it wrapped: each gets a parse
// error or is read as written, and the next line is answered.
TEST_F (ServerFixture, HostileLinesGetAParseErrorOrTheirValueAsWritten)
{
    const juce::String parseError = R"({"jsonrpc":"2.0","id":null,"error":{"code":-32700,"message":"parse error"}})";
    // 600 objects opened one inside the other and never closed, each valid as far as it goes, so
    // the reader gets deep into them before the text ends.
    const juce::String deepParams = R"({"jsonrpc":"2.0","id":1,"method":"ping","params":)" + juce::String::repeatedString ("{\"a\":", 600);
    // A reader that calls itself once per bracket would need 70000 nested calls for the first
    // line. The failure text is cut to 60 characters to keep the log readable.
    for (const auto& line : { std::string (70000, '['), std::string (70000, '{'), deepParams.toStdString() })
        EXPECT_EQ (reply (line), canonical (quillo::test::parseJson (parseError))) << line.substr (0, 60);

    // The id is 2^64 + 7. Kept in 64 bits it would wrap to 7 and match another request; as a
    // double it rounds to 2^64, because doubles of that size lie thousands apart.
    const auto wide = call (R"({"jsonrpc":"2.0","id":18446744073709551623,"method":"ping"})");
    EXPECT_TRUE (wide["id"].isDouble()) << canonical (wide);
    EXPECT_EQ ((double) wide["id"], 18446744073709551616.0);

    // The two escapes are a surrogate pair for the single character U+1F3B9, whose UTF-8 form is
    // F0 9F 8E B9. Decoding each half alone would give an id the client can't match.
    const auto emoji = call (R"({"jsonrpc":"2.0","id":"\ud83c\udfb9","method":"ping"})");
    EXPECT_EQ (emoji["id"].toString(), juce::String::fromUTF8 ("\xF0\x9F\x8E\xB9"));

    // Sent to the same server object, to show that the lines above left it able to answer.
    EXPECT_EQ (reply (R"({"jsonrpc":"2.0","id":2,"method":"ping"})"), canonical (quillo::test::parseJson (R"({"jsonrpc":"2.0","id":2,"result":{}})")));
}

TEST_F (ServerFixture, InitializeNegotiatesTheProtocolVersion)
{
    // The first four versions are echoed. Any other one asked for here, older ones included, gets
    // 2025-11-25 instead of an error, which leaves it to the client to go on or give up.
    const struct
    {
        const char* asked;
        const char* answered;
    } cases[] = { { "2024-11-05", "2024-11-05" }, { "2025-03-26", "2025-03-26" }, { "2025-06-18", "2025-06-18" },
                  { "2025-11-25", "2025-11-25" }, { "2024-10-07", "2025-11-25" }, { "1999-01-01", "2025-11-25" },
                  { "", "2025-11-25" } };
    for (const auto& c : cases)
    {
        const auto answer = call (R"({"jsonrpc":"2.0","id":1,"method":"initialize","params":{"protocolVersion":")"
                                  + juce::String (c.asked) + R"(","clientInfo":{"name":"x","version":"1"}}})");
        const auto result = answer["result"];
        EXPECT_EQ (result["protocolVersion"].toString(), juce::String (c.answered)) << c.asked;
        // StringArray equality checks order as well as content, so an added or moved member fails
        // here.
        EXPECT_EQ (quillo::test::memberNames (result),
                   juce::StringArray ({ "protocolVersion", "capabilities", "serverInfo", "instructions" }));
        EXPECT_EQ (canonical (result["serverInfo"]), canonical (quillo::test::parseJson (R"({"name":"quillo","version":"2.3.1"})")));
        EXPECT_EQ (canonical (result["capabilities"]), canonical (quillo::test::parseJson (R"({"tools":{}})")));
        EXPECT_TRUE (result["instructions"].toString().startsWith ("Quillo is a MIDI library manager."));
    }

    // A version of the wrong type is an argument error, unlike an unknown version string: 20250618
    // is not turned into text and negotiated.
    const auto numeric = call (R"({"jsonrpc":"2.0","id":2,"method":"initialize","params":{"protocolVersion":20250618}})");
    EXPECT_EQ ((int) numeric["error"]["code"], -32602);
    const auto notObject = call (R"({"jsonrpc":"2.0","id":2,"method":"initialize","params":[]})");
    EXPECT_EQ ((int) notObject["error"]["code"], -32602);
}

TEST_F (ServerFixture, ToolsListServesTheWholeTableInOrder)
{
    const auto tools = call (R"({"jsonrpc":"2.0","id":1,"method":"tools/list"})")["result"]["tools"];
    // The count and the positions below are fixed numbers, so adding, removing or moving a tool
    // means updating them.
    ASSERT_EQ (tools.size(), 46);
    EXPECT_EQ (tools[0]["name"].toString(), "library_query");
    EXPECT_EQ (tools[22]["name"].toString(), "drummap_analyze");
    EXPECT_EQ (tools[23]["name"].toString(), "drummap_write");
    EXPECT_EQ (tools[45]["name"].toString(), "list_masters");

    juce::StringArray annotated;
    for (int i = 0; i < tools.size(); ++i)
    {
        const auto names = quillo::test::memberNames (tools[i]);
        // A tool without hints must leave the annotations member out altogether; an empty one
        // would fail the name check below.
        const auto withHints = names.contains ("annotations");
        EXPECT_EQ (names, withHints ? juce::StringArray ({ "name", "description", "annotations", "inputSchema" })
                                    : juce::StringArray ({ "name", "description", "inputSchema" }));
        EXPECT_EQ (tools[i]["inputSchema"]["type"].toString(), "object");
        if (withHints)
            annotated.add (tools[i]["name"].toString() + "=" + canonical (tools[i]["annotations"]));
    }
    // This text is compared as the writer gives it, including the space after each colon, and each
    // piece but the last ends in the space that separates two entries. The hints are not the same
    // set as isReadOnlyTool: library_query is read-only there but carries no annotation here.
    EXPECT_EQ (annotated.joinIntoString (" "),
               R"(rename_preview={"readOnlyHint": true} rename_apply={"destructiveHint": true} )"
               R"(rename_undo={"destructiveHint": true} library_folders={"readOnlyHint": true} )"
               R"(genre_list={"readOnlyHint": true} genre_suggest={"readOnlyHint": true} )"
               R"(collection_list={"readOnlyHint": true} genre_edit={"destructiveHint": true} )"
               R"(browse_show={"readOnlyHint": false} collection_edit={"destructiveHint": true})");
}

// Texts a client sent come back in the replies and in the tool texts, written as
// standard JSON: each control character an escape that any JSON reader takes (the
// framework's writer gave U+0007 as "\a").
TEST_F (ServerFixture, RepliesHoldingControlCharactersAreStandardJson)
{
    // Gives a void value when the text is not standard JSON, so the isObject checks below fail
    // instead of reading a half-parsed reply.
    const auto strictly = [] (const juce::String& text)
    {
        juce::var value;
        return quillo::json::parseStandard (text, value).wasOk() ? value : juce::var();
    };
    // Walks U+0001 to U+001F, jumps to U+007F and stops at 0x80. U+0000 is left out because the
    // server refuses it in ids and arguments.
    for (juce::juce_wchar c = 1; c < 0x80; c = c == 0x1f ? 0x7f : c + 1)
    {
        const auto escape = "\\u" + juce::String::toHexString ((int) c).paddedLeft ('0', 4);
        const auto text = "a" + juce::String::charToString (c) + "b";
        const auto label = "U+" + juce::String::toHexString ((int) c);

        // An unknown method brings both strings back in one reply: the id as sent and the method
        // name inside the message.
        const auto unknown = server.handleLine (("{\"jsonrpc\":\"2.0\",\"id\":\"a" + escape + "b\",\"method\":\"a" + escape + "b\"}").toStdString());
        ASSERT_TRUE (unknown.has_value()) << label;
        // What emitLine writes.
        const auto line = strictly (quillo::json::toOneLineText (*unknown));
        ASSERT_TRUE (line.isObject()) << label << ": " << quillo::json::toOneLineText (*unknown);
        EXPECT_EQ (line["id"].toString(), text) << label;
        EXPECT_EQ (line["error"]["message"].toString(), "method not found: " + text) << label;

        // The algorithm id is one the tool rejects and quotes in its error. That error is JSON
        // text held in a string of the reply, so the character is escaped twice, and both layers
        // are read strictly below.
        const auto call = server.handleLine (("{\"jsonrpc\":\"2.0\",\"id\":1,\"method\":\"tools/call\",\"params\":{\"name\":\"variation_export\","
                                              "\"arguments\":{\"seed_path\":\"/x.mid\",\"out_dir\":\"/tmp/x\",\"algorithm_id\":\"a" + escape + "b\"}}}")
                                                 .toStdString());
        ASSERT_TRUE (call.has_value()) << label;
        const auto toolText = (*call)["result"]["content"][0]["text"].toString();
        const auto answer = strictly (toolText);
        ASSERT_TRUE (answer.isObject()) << label << ": " << toolText;
        EXPECT_TRUE (answer["error"].toString().contains ("'" + text + "'")) << label << ": " << toolText;
        EXPECT_TRUE (strictly (quillo::json::toOneLineText (*call)).isObject()) << label;
    }
}

TEST_F (ServerFixture, ToolsCallWrapsResultsAndToolErrors)
{
    // Tool names are case-sensitive. An unknown one gives a result with isError true, not a
    // JSON-RPC error.
    const auto unknown = call (R"({"jsonrpc":"2.0","id":1,"method":"tools/call","params":{"name":"Genre_List"}})");
    EXPECT_EQ (canonical (unknown["result"]),
               canonical (quillo::test::parseJson (R"({"content":[{"type":"text","text":"unknown tool: Genre_List"}],"isError":true})")));

    // The tool ran and refused the relative path. Its ok false sits in the text, while isError
    // stays false, so a client has to read the text to notice.
    const auto refused = call (
        R"({"jsonrpc":"2.0","id":2,"method":"tools/call","params":{"name":"drummap_analyze","arguments":{"source_path":"rel.mid"}}})");
    EXPECT_EQ (canonical (refused["result"]),
               canonical (quillo::test::parseJson (R"({"content":[{"type":"text","text":"{\"ok\": false, \"status\": \"error\", \"error\": \"source_path must be an absolute path\"}"}],"isError":false})")));

    // An argument of the wrong type is the third outcome: an error member with code -32602 and no
    // result.
    const auto wrongType = call (
        R"({"jsonrpc":"2.0","id":3,"method":"tools/call","params":{"name":"drummap_analyze","arguments":{"source_path":5}}})");
    EXPECT_EQ (canonical (wrongType["error"]),
               canonical (quillo::test::parseJson (R"({"code":-32602,"message":"missing or non-string required argument 'source_path'"})")));
}

// Every call stamps the activity time; only a writing tool that returns a result,
// even one that says ok false, stamps the last write; an argument error never does.
TEST_F (ServerFixture, ToolCallsStampActivityAndWritingResultsStampTheWrite)
{
    const auto activityFile = folder.getFile().getChildFile ("mcp_activity.dat");
    const auto stamps = [&]
    {
        McpActivitySignal::Stamps read;
        EXPECT_TRUE (McpActivitySignal::readStamps (activityFile, read));
        return read;
    };
    // The arguments are pasted in as raw JSON, so callers must pass a complete object.
    const auto callTool = [&] (int id, const juce::String& name, const juce::String& arguments)
    {
        return call (R"({"jsonrpc":"2.0","id":)" + juce::String (id) + R"(,"method":"tools/call","params":{"name":")" + name
                     + R"(","arguments":)" + arguments + "}}");
    };

    // A reading tool that refuses its path still returns a result, so this shows that a result
    // alone doesn't raise the write time.
    ASSERT_EQ (callTool (1, "drummap_analyze", R"({"source_path":"rel.mid"})")["result"]["isError"], juce::var (false));
    const auto afterRead = stamps();
    EXPECT_GT (afterRead.activity, 0);
    EXPECT_EQ (afterRead.write, 0);

    const auto refused = callTool (2, "drummap_write", R"({"name":"a/b","rows":[]})");
    ASSERT_TRUE (refused["result"]["content"][0]["text"].toString().contains ("\"ok\": false")) << canonical (refused);
    const auto afterRefusal = stamps();
    // At least, not greater: both calls can fall within the same millisecond.
    EXPECT_GE (afterRefusal.write, afterRead.activity);

    // Moves the millisecond clock on, so the strict comparison of the activity times below can't
    // meet two equal stamps.
    juce::Thread::sleep (5);
    // The name has the wrong type, so the call ends in an error member, and the write time must
    // stay where the refusal left it.
    EXPECT_TRUE (callTool (3, "drummap_write", R"({"name":5,"rows":[]})").hasProperty ("error"));
    const auto afterError = stamps();
    EXPECT_EQ (afterError.write, afterRefusal.write);
    EXPECT_GT (afterError.activity, afterRefusal.activity);
}

TEST (ToolDispatcher, EveryListedToolHasARowAndOtherNamesAreUnknown)
{
    const auto tools = buildToolList();
    for (int i = 0; i < tools.size(); ++i)
    {
        const auto name = tools[i]["name"].toString();
        try
        {
            // Void arguments are enough, as only the lookup is tested. A tool may return, refuse
            // or report a missing argument; all of these mean its row was found.
            dispatchTool (name, juce::var());
        }
        catch (const ToolError& error)
        {
            EXPECT_FALSE (error.message.startsWith ("unknown tool")) << name;
        }
        catch (const RpcError&)
        {
        }
    }

    // Near misses of a real name: other case, a trailing space, and a method name in place of a
    // tool's. The lookup must neither trim nor fold case.
    for (const auto* name : { "DRUMMAP_WRITE", "drummap_write ", "", "tools/list" })
    {
        try
        {
            dispatchTool (name, juce::var());
            // Reached only when dispatchTool returned, meaning the name was wrongly accepted.
            ADD_FAILURE() << name;
        }
        catch (const ToolError& error)
        {
            EXPECT_EQ (error.message, "unknown tool: " + juce::String (name));
        }
    }
}

TEST (ToolDispatcher, ReadOnlySetHoldsTheFifteenReadingTools)
{
    const auto tools = buildToolList();
    juce::StringArray readOnly;
    // Collects in table order, so the expected text pins the order as well as the set. The stamp
    // test above shows both sides: drummap_analyze is in this set and left the write time at 0,
    // drummap_write is not and raised it.
    for (int i = 0; i < tools.size(); ++i)
        if (isReadOnlyTool (tools[i]["name"].toString()))
            readOnly.add (tools[i]["name"].toString());
    EXPECT_EQ (readOnly.joinIntoString (" "),
               "library_query library_similar get_state rename_preview drummap_analyze drummap_presets analyze_file "
               "hooks_find library_stats library_folders genre_list genre_suggest collection_list rhythm_catalog "
               "list_masters");
}
