#include "tests/support/ChildProcessPipe.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;

TEST (QuilloMcpProcess, ExitsCleanlyAtEndOfInput)
{
    quillo::test::ChildProcessPipe child;
    ASSERT_TRUE (child.start (QUILLO_TEST_MCP_PATH));

    ASSERT_TRUE (child.writeToStdin ("\n"));
    child.closeStdin();

    const auto code = child.waitForExit (30s);
    ASSERT_TRUE (code.has_value()) << "QuilloMCP did not exit after its input ended";
    EXPECT_EQ (*code, 0);
}
