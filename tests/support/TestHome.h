#pragma once

#include <juce_core/juce_core.h>

namespace quillo::test
{
// Each test process gets its own temporary home folder, set before anything reads
// HOME, with the XDG variables cleared, so no test touches a real user's files.
class TestHome
{
public:
    // Creates the folder and points HOME at it; called once from the test main.
    static void install();
    // Removes the folder unless QUILLO_KEEP_TEST_HOME is set.
    static void remove();

    static juce::File folder();
};
} // namespace quillo::test
