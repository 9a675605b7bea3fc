// Where rename and definition-edit calls run: argument errors before any Doruvu is
// looked for, renames and saves only through exactly one running Doruvu, previews
// without one. Live Masters are real loopback servers in this process.
#include "app/platform/ProcessInfo.h"
#include "mcp/server/McpErrors.h"
#include "mcp/tools/RemoteEditTools.h"
#include "tests/master/loopback/LoopbackServerFixture.h"
#include "tests/mcp/server/ScriptedLoopbackPeer.h"
#include "tests/mcp/tools/ToolCallSupport.h"
#include "tests/support/TestHome.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace
{
using quillo::test::toolArgs;

// Gives the tools a runtime folder of its own through QUILLO_MCP_RUNTIME, so they find just the
// servers that a test starts. No server runs at first; each test decides whether there are none,
// one or two.
class RemoteEditToolsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        runtime = quillo::test::TestHome::folder().getChildFile ("edit-runtime");
        ASSERT_TRUE (runtime.createDirectory());
        ::setenv ("QUILLO_MCP_RUNTIME", runtime.getFullPathName().toRawUTF8(), 1);
    }
    void TearDown() override
    {
        // Stops the servers while the variable is still set. The tests share one runtime folder,
        // so a server left running could be found by the next test.
        servers.clear();
        ::unsetenv ("QUILLO_MCP_RUNTIME");
    }

    void startDoruvu (const juce::String& owner)
    {
        // Registers under this process's own id, which belongs to a live process. Several servers
        // therefore share one id and differ by owner.
        servers.push_back (quillo::test::startLoopbackServer ({}, owner, (juce::int64) quillo::platform::currentProcessId(), runtime));
    }

    // Builds rows that rename /music/a0.mid to b0.mid, /music/a1.mid to b1.mid and so on. No such
    // files are created.
    static juce::var rows (int count)
    {
        juce::Array<juce::var> list;
        for (int i = 0; i < count; ++i)
            list.add (toolArgs ({ { "path", "/music/a" + juce::String (i) + ".mid" }, { "new_name", "b" + juce::String (i) + ".mid" } }));
        return list;
    }

    // expected_count always agrees with the rows, so with 51 rows the row limit is the only thing
    // wrong.
    static juce::var renameArgs (int count)
    {
        return toolArgs ({ { "rows", rows (count) }, { "plan_id", "0123456789abcdef" }, { "expected_count", count } });
    }

    // A Doruvu that answers discovery's ping as itself and each other command with `reply`.
    std::unique_ptr<quillo::test::ScriptedPeer> startScriptedDoruvu (const juce::String& owner, const juce::MemoryBlock& reply)
    {
        // The lambda copies the id, owner and reply, because it goes on answering after this
        // function has returned. An empty reply block leaves the command without an answer, while
        // ping still works, so discovery succeeds and only the command fails.
        const auto pid = (juce::int64) quillo::platform::currentProcessId();
        auto peer = std::make_unique<quillo::test::ScriptedPeer> ([=] (const juce::var& request) {
            return request["cmd"].toString() == "ping" ? quillo::test::pingAnswer (pid, owner) : reply;
        });
        // The discovery entry can be written only now, since it needs the port of the running
        // peer. The caller has to keep the returned peer for as long as it should answer.
        runtime.getChildFile ("loopback-scripted.json")
            .replaceWithText ("{\"pid\": " + juce::String (pid) + ", \"ownerToken\": \"" + owner + "\", \"authToken\": \""
                              + quillo::test::loopbackTestToken() + "\", \"port\": " + juce::String (peer->port)
                              + ", \"wrapper\": \"VST3\", \"schemaVersion\": 2}");
        return peer;
    }

    juce::File runtime;
    std::vector<std::unique_ptr<LoopbackCommandServer>> servers;
};

TEST_F (RemoteEditToolsTest, RenameArgumentsAreCheckedBeforeAnyDoruvuAndRenamesNeedExactlyOne)
{
    using quillo::mcp::toolRenameWithMaster;
    // No server is running yet, so the row limit being reported instead of a missing endpoint
    // shows that arguments are checked first. Two rows pass that check and get as far as
    // discovery.
    EXPECT_EQ (toolRenameWithMaster (renameArgs (51), false)["error"].toString(), "rows must contain 1..50 files");
    EXPECT_EQ (toolRenameWithMaster (renameArgs (2), false)["error"].toString(), "endpoint unavailable (no Doruvu listening?)");
    // Undo takes no rows, so empty arguments go straight to discovery.
    EXPECT_EQ (toolRenameWithMaster (toolArgs ({}), true)["error"].toString(), "endpoint unavailable (no Doruvu listening?)");

    startDoruvu ("aaaaaaaa11111111aaaaaaaa11111111");
    startDoruvu ("bbbbbbbb22222222bbbbbbbb22222222");
    // The target matches the start of the first owner, yet the call is refused: naming one does
    // not pick it out of several.
    const auto several = toolRenameWithMaster (toolArgs ({ { "target", "aaaaaaaa" } }), true);
    EXPECT_EQ (juce::JSON::toString (several, true),
               R"({"ok": false, "error": "more than one Quillo window is open; close the others first, then retry"})");
}

// A Doruvu that took the command and then went silent (stopped, or gone before its
// reply) may still rename: the answer says the outcome is unknown and where to read
// it, while a refusal it did send stays its own text.
TEST_F (RemoteEditToolsTest, ARenameSentButUnansweredHasAnUnknownOutcome)
{
    using quillo::mcp::toolRenameWithMaster;
    // The wording has to leave the outcome open, since the command was delivered and may have been
    // carried out.
    const juce::String unanswered ("rename sent but no job id came back: target unavailable (died between discovery and connect?): "
                                   "read timeout/short read (header); outcome unknown; check get_state.rename");
    struct Case
    {
        juce::MemoryBlock reply;
        juce::String error;
    };
    const Case cases[] {
        { {}, unanswered },
        { quillo::loopback::encodeFrame (R"({"ok": false, "error": "plan is stale"})"), "plan is stale" },
    };
    for (const auto& c : cases)
    {
        // Created inside the loop so that the peer of the previous case is gone first; two at once
        // would be refused as more than one window.
        const auto doruvu = startScriptedDoruvu ("cccccccc33333333cccccccc33333333", c.reply);
        for (const bool undo : { false, true })
        {
            // Apply and undo must give the same answer for the same reply, so both run against
            // each peer.
            const auto answer = toolRenameWithMaster (undo ? toolArgs ({}) : renameArgs (2), undo);
            // Passing the error through JSON::toString quotes and escapes it just as it appears in
            // the answer. The comparison covers the whole text, so an additional member would fail
            // too.
            EXPECT_EQ (juce::JSON::toString (answer, true),
                       R"({"ok": false, "status": "error", "error": )" + juce::JSON::toString (c.error) + "}")
                << (undo ? "rename_undo" : "rename_apply");
        }
    }
}

TEST_F (RemoteEditToolsTest, EditsPreviewWithoutAPlanIdAndSaveOnlyThroughOneDoruvu)
{
    using quillo::mcp::toolDefinitionEdit;
    // The counters show which callback each call reached, and that the refused saves below reached
    // neither.
    int previews = 0, applies = 0;
    const auto preview = [&] (const juce::File&, const juce::var&) {
        ++previews;
        return toolArgs ({ { "status", "preview" } });
    };
    const auto apply = [&] (const juce::var&, const quillo::mcp::SendCommand&) {
        ++applies;
        return toolArgs ({ { "status", "saved" } });
    };
    const juce::var changes = juce::Array<juce::var> { toolArgs ({ { "operation", "delete" }, { "name", "X" } }) };

    // This mistake is thrown as an RpcError, whereas a refused save is returned as an answer with
    // an "error" member. The ADD_FAILURE catches a call that returns normally.
    try
    {
        toolDefinitionEdit (toolArgs ({ { "changes", toolArgs ({}) } }), preview, apply);
        ADD_FAILURE() << "changes given as an object";
    }
    catch (const quillo::mcp::RpcError& e)
    {
        EXPECT_EQ (e.message, "missing or non-array required argument 'changes'");
    }
    // Both calls succeed while no Doruvu is running, so a preview needs none.
    EXPECT_EQ (toolDefinitionEdit (toolArgs ({ { "changes", changes } }), preview, apply)["status"].toString(), "preview");
    EXPECT_EQ (toolDefinitionEdit (toolArgs ({ { "changes", changes }, { "plan_id", "" } }), preview, apply)["status"].toString(),
               "preview");
    EXPECT_EQ (previews, 2);

    // The same save is tried with no server, then one, then two, and goes through only with one.
    // That leaves applies at 1 after three attempts.
    const auto save = toolArgs ({ { "changes", changes }, { "plan_id", "0123456789abcdef" } });
    EXPECT_EQ (toolDefinitionEdit (save, preview, apply)["error"].toString(), "saving needs a running Quillo with remote control enabled");
    startDoruvu ("aaaaaaaa11111111aaaaaaaa11111111");
    EXPECT_EQ (toolDefinitionEdit (save, preview, apply)["status"].toString(), "saved");
    startDoruvu ("bbbbbbbb22222222bbbbbbbb22222222");
    EXPECT_EQ (toolDefinitionEdit (save, preview, apply)["error"].toString(),
               "more than one Quillo window is open; close the others first, then retry");
    EXPECT_EQ (applies, 1);
}
} // namespace
