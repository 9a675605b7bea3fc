#include "tests/app/AppTestSupport.h"
#include "tests/support/ChildTestProcess.h"
#include "tests/support/OwnDisplay.h"

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <sys/mount.h>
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
    if (! quillo::test::ownDisplayStarted())
        GTEST_SKIP() << "tests the X server of a test program started with QUILLO_TEST_OWN_DISPLAY=1";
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

// The unprivileged child runs also where the checkout sits under a folder only root may
// enter (a clone in `mktemp -d`), out of the user's reach with the test program in it.

// Grandchild side: runs as the user.
TEST (UnprivilegedRunChild, RunsAsTheUser)
{
    if (quillo::test::ChildTestProcess::variable ("QUILLO_TEST_UNPRIVILEGED_PROBE").empty())
        GTEST_SKIP() << "runs only as the child of a test";
    EXPECT_EQ (::geteuid(), 65534u);
}

// Child side, in a mount namespace of its own: the checkout's folder becomes a 0700 one
// holding only the checkout and, where the build folder sits beside it, the build folder,
// each bound back in.
TEST (UnprivilegedRunChild, FromACheckoutOutOfTheUsersReach)
{
    if (quillo::test::ChildTestProcess::variable ("QUILLO_TEST_HIDE_CHECKOUT").empty())
        GTEST_SKIP() << "runs only as the child of a test that may mount";
    namespace fs = std::filesystem;
    const auto checkout = fs::canonical (QUILLO_TEST_SOURCE_DIR);
    const auto parent = checkout.parent_path();
    const auto tmp = fs::canonical ("/tmp");
    const auto below = [] (const fs::path& folder, const fs::path& path)
    { return std::mismatch (folder.begin(), folder.end(), path.begin(), path.end()).first == folder.end(); };
    if (parent == parent.root_path() || below (parent, tmp))
        GTEST_SKIP() << "the checkout's folder holds /tmp";

    std::vector<fs::path> kept { checkout };
    const auto program = fs::canonical ("/proc/self/exe");
    if (below (parent, program) && ! below (checkout, program))
        kept.push_back (parent / *program.lexically_relative (parent).begin());

    std::vector<std::string> keeps;
    for (const auto& path : kept)
    {
        char keep[] = "/tmp/quillo-checkout-XXXXXX";
        ASSERT_NE (::mkdtemp (keep), nullptr);
        ASSERT_EQ (::mount (path.c_str(), keep, nullptr, MS_BIND | MS_REC, nullptr), 0);
        keeps.push_back (keep);
    }
    ASSERT_EQ (::mount ("tmpfs", parent.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "mode=0700"), 0);
    for (size_t i = 0; i < kept.size(); ++i)
    {
        fs::create_directories (kept[i]);
        ASSERT_EQ (::mount (keeps[i].c_str(), kept[i].c_str(), nullptr, MS_BIND | MS_REC, nullptr), 0);
    }
    ASSERT_EQ (::access (QUILLO_TEST_SOURCE_DIR "/tests/sanitizers/asan.supp", R_OK), 0) << "root still reaches the checkout";

    EXPECT_TRUE (quillo::test::runAsUnprivilegedUser ("UnprivilegedRunChild.RunsAsTheUser", { "QUILLO_TEST_UNPRIVILEGED_PROBE=1" }));

    for (const auto& path : kept)
        ::umount2 (path.c_str(), MNT_DETACH);
    ::umount2 (parent.c_str(), MNT_DETACH);
    for (const auto& keep : keeps)
    {
        ::umount2 (keep.c_str(), MNT_DETACH);
        ::rmdir (keep.c_str());
    }
}

TEST (UnprivilegedRun, RunsFromACheckoutOutOfTheUsersReach)
{
    if (! quillo::test::canRunAsUnprivilegedUser())
        GTEST_SKIP() << "needs root to switch to an unprivileged user";
    const auto passed = quillo::test::runWithOwnMounts ("UnprivilegedRunChild.FromACheckoutOutOfTheUsersReach",
                                                        { "QUILLO_TEST_HIDE_CHECKOUT=1" });
    if (! passed)
        GTEST_SKIP() << "needs root with the right to mount, and a checkout whose folder does not hold /tmp";
    EXPECT_TRUE (*passed);
}
