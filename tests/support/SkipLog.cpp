/*
 * Registers a googletest listener that records skipped tests in a file named by the environment.
 * The path is read once, at installation; without it no listener is added. The file is opened and
 * closed again for each skipped test, and a line is dropped silently if the file cannot be opened.
 */
#include "tests/support/SkipLog.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace quillo::test
{
namespace
{
    class SkipLogListener : public testing::EmptyTestEventListener
    {
    public:
        explicit SkipLogListener (std::string path) : path (std::move (path)) {}

        void OnTestEnd (const testing::TestInfo& test) override
        {
            const auto* result = test.result();
            // A test that also failed does not count as skipped, so it leaves no line.
            if (result == nullptr || ! result->Skipped())
                return;
            std::string reason;
            for (int i = 0; i < result->total_part_count(); ++i)
                if (result->GetTestPartResult (i).skipped())
                    reason += result->GetTestPartResult (i).message();
            // A reason may span several lines; flattening it keeps one record per line.
            for (auto& c : reason)
                if (c == '\n')
                    c = ' ';
            // One short append per line, so lines of tests running in parallel do not interleave.
            const std::string line = std::string (test.test_suite_name()) + "." + test.name() + "\t"
                                     + (reason.empty() ? "(no reason given)" : reason) + "\n";
            if (auto* file = std::fopen (path.c_str(), "a"))
            {
                std::fwrite (line.data(), 1, line.size(), file);
                std::fclose (file);
            }
        }

    private:
        std::string path;
    };
} // namespace

void installSkipLogIfAsked()
{
    const char* path = std::getenv ("QUILLO_TEST_SKIP_LOG");
    if (path == nullptr || *path == 0)
        return;
    // The listener list takes ownership and deletes it.
    testing::UnitTest::GetInstance()->listeners().Append (new SkipLogListener (path));
}
} // namespace quillo::test
