// Where rename and definition-edit calls run: argument errors before any Doruvu is
// looked for, renames and saves only through exactly one running Doruvu, previews
// without one. Live Masters are real loopback servers in this process.
#include "app/platform/ProcessInfo.h"
#include "mcp/server/McpErrors.h"
#include "mcp/tools/RemoteEditTools.h"
#include "tests/master/loopback/LoopbackServerFixture.h"
#include "tests/mcp/tools/ToolCallSupport.h"
#include "tests/support/TestHome.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace
{
using quillo::test::toolArgs;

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
        servers.clear();
        ::unsetenv ("QUILLO_MCP_RUNTIME");
    }

    void startDoruvu (const juce::String& owner)
    {
        servers.push_back (quillo::test::startLoopbackServer ({}, owner, (juce::int64) quillo::platform::currentProcessId(), runtime));
    }

    static juce::var rows (int count)
    {
        juce::Array<juce::var> list;
        for (int i = 0; i < count; ++i)
            list.add (toolArgs ({ { "path", "/music/a" + juce::String (i) + ".mid" }, { "new_name", "b" + juce::String (i) + ".mid" } }));
        return list;
    }

    static juce::var renameArgs (int count)
    {
        return toolArgs ({ { "rows", rows (count) }, { "plan_id", "0123456789abcdef" }, { "expected_count", count } });
    }

    juce::File runtime;
    std::vector<std::unique_ptr<LoopbackCommandServer>> servers;
};

TEST_F (RemoteEditToolsTest, RenameArgumentsAreCheckedBeforeAnyDoruvuAndRenamesNeedExactlyOne)
{
    using quillo::mcp::toolRenameWithMaster;
    EXPECT_EQ (toolRenameWithMaster (renameArgs (51), false)["error"].toString(), "rows must contain 1..50 files");
    EXPECT_EQ (toolRenameWithMaster (renameArgs (2), false)["error"].toString(), "endpoint unavailable (no Doruvu listening?)");
    EXPECT_EQ (toolRenameWithMaster (toolArgs ({}), true)["error"].toString(), "endpoint unavailable (no Doruvu listening?)");

    startDoruvu ("aaaaaaaa11111111aaaaaaaa11111111");
    startDoruvu ("bbbbbbbb22222222bbbbbbbb22222222");
    const auto several = toolRenameWithMaster (toolArgs ({ { "target", "aaaaaaaa" } }), true);
    EXPECT_EQ (juce::JSON::toString (several, true),
               R"({"ok": false, "error": "more than one Quillo window is open; close the others first, then retry"})");
}

TEST_F (RemoteEditToolsTest, EditsPreviewWithoutAPlanIdAndSaveOnlyThroughOneDoruvu)
{
    using quillo::mcp::toolDefinitionEdit;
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

    try
    {
        toolDefinitionEdit (toolArgs ({ { "changes", toolArgs ({}) } }), preview, apply);
        ADD_FAILURE() << "changes given as an object";
    }
    catch (const quillo::mcp::RpcError& e)
    {
        EXPECT_EQ (e.message, "missing or non-array required argument 'changes'");
    }
    EXPECT_EQ (toolDefinitionEdit (toolArgs ({ { "changes", changes } }), preview, apply)["status"].toString(), "preview");
    EXPECT_EQ (toolDefinitionEdit (toolArgs ({ { "changes", changes }, { "plan_id", "" } }), preview, apply)["status"].toString(),
               "preview");
    EXPECT_EQ (previews, 2);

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
