#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include <unistd.h>

namespace
{
juce::String runAndRead (const juce::StringArray& command)
{
    juce::ChildProcess child;
    if (! child.start (command))
        return {};
    const auto output = child.readAllProcessOutput();
    child.waitForProcessToFinish (60000);
    return output;
}
} // namespace

// Each entry reaches the test and the programs it starts, the suppression files included.
TEST (TestEnvironment, ReachesTheTestAndItsChildren)
{
    const auto fromChild = runAndRead ({ "/usr/bin/env" });
    const char* const expected[][2] = {
        { "ASAN_OPTIONS", "asan.supp" },
        { "UBSAN_OPTIONS", "ubsan.supp" },
        { "LSAN_OPTIONS", "lsan.supp" },
        { "QUILLO_GM_SOUNDFONT", "TimGM6mb.sf2" },
    };
    for (const auto& [name, part] : expected)
    {
        const char* value = std::getenv (name);
        ASSERT_NE (value, nullptr) << name;
        EXPECT_NE (std::string (value).find (part), std::string::npos) << name << "=" << value;
        EXPECT_TRUE (fromChild.contains (juce::String (name) + "=" + value)) << name;
    }
}

// A window test's display is a server this process started, so no other test shares its focus.
TEST (OwnDisplayWindow, TheServerIsThisProcesssOwn)
{
    const char* display = std::getenv ("DISPLAY");
    ASSERT_NE (display, nullptr);
    ASSERT_EQ (display[0], ':');
    std::ifstream lock ("/tmp/.X" + std::string (display + 1) + "-lock");
    long serverPid = 0;
    ASSERT_TRUE (lock >> serverPid) << display;
    std::ifstream stat ("/proc/" + std::to_string (serverPid) + "/stat");
    std::string pid, name, state;
    long parent = 0;
    ASSERT_TRUE (stat >> pid >> name >> state >> parent);
    EXPECT_EQ (parent, (long) getpid()) << name;
    EXPECT_EQ (std::getenv ("QUILLO_TEST_OWN_DISPLAY"), nullptr);
}
