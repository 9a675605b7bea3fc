#pragma once

#include <juce_core/juce_core.h>

namespace quillo::test
{
// Each test gets its own temporary home folder and TMPDIR, set before its fixture is made,
// with the XDG variables cleared: tests that share a process see each other's files no more
// than tests run alone, and no test touches a real user's files.
class TestHome
{
public:
    // Creates the process's folder for the homes and points HOME at a first one; called
    // once from the test main, before anything reads HOME.
    static void install();
    // A fresh home for the test about to start.
    static void beginTest();
    // Removes every home of the process unless QUILLO_KEEP_TEST_HOME is set.
    static void remove();

    static juce::File folder();
};
} // namespace quillo::test
