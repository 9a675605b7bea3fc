#include "tests/support/TestHome.h"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

extern char** environ;

namespace quillo::test
{
namespace
{
    std::string& processPath()
    {
        static std::string path;
        return path;
    }

    std::string& homePath()
    {
        static std::string path;
        return path;
    }

    std::string makeTemporaryFolder (const std::string& pattern)
    {
        std::vector<char> buffer (pattern.begin(), pattern.end());
        buffer.push_back (0);
        if (mkdtemp (buffer.data()) == nullptr)
            throw std::runtime_error ("cannot create a temporary home folder");
        return buffer.data();
    }

    // Homes of earlier tests stay until the process ends: a worker a test left running
    // may still write there. The temporary folder is the test's own too: test processes run
    // side by side, and two of them picking the same name in a shared /tmp delete each
    // other's files.
    void useFreshHome()
    {
        homePath() = makeTemporaryFolder (processPath() + "/quillo-test-home-XXXXXX");
        setenv ("HOME", homePath().c_str(), 1);
        setenv ("TMPDIR", makeTemporaryFolder (processPath() + "/quillo-test-tmp-XXXXXX").c_str(), 1);

        std::vector<std::string> xdgNames;
        for (char** entry = environ; *entry != nullptr; ++entry)
        {
            const std::string text (*entry);
            if (text.rfind ("XDG_", 0) == 0)
                xdgNames.push_back (text.substr (0, text.find ('=')));
        }
        for (const auto& name : xdgNames)
            unsetenv (name.c_str());
    }
} // namespace

void TestHome::install()
{
    const char* tmp = std::getenv ("TMPDIR");
    processPath() = makeTemporaryFolder (std::string (tmp != nullptr && *tmp != 0 ? tmp : "/tmp") + "/quillo-test-XXXXXX");
    useFreshHome();
}

void TestHome::beginTest()
{
    useFreshHome();
}

void TestHome::remove()
{
    if (processPath().empty() || std::getenv ("QUILLO_KEEP_TEST_HOME") != nullptr)
        return;
    // By bytes: the framework's listing cannot take the bad file names some tests create.
    std::error_code ignored;
    std::filesystem::remove_all (processPath(), ignored);
}

juce::File TestHome::folder()
{
    return juce::File (homePath());
}
} // namespace quillo::test
