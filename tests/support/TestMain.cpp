// The test program's entry: a private home folder first, then JUCE's GUI support
// (headless unless a display is set), then every test.
#include "tests/support/TestHome.h"
#include "tests/support/XErrorHandler.h"
#if QUILLO_TESTS_WITH_UI
 #include "ui/setup/DiskSpaceWarning.h"
 #include "ui/setup/StartupSetup.h"
#endif

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

int main (int argc, char** argv)
{
    quillo::test::TestHome::install();
    quillo::test::installXErrorHandlerIfDisplay();
#if QUILLO_TESTS_WITH_UI
    quillo::ui::StartupSetup::setFirstRunEnabled (false);
    // A nearly full test disk must not put a warning over every window test.
    quillo::ui::DiskSpaceWarning::setProbe ([] (const juce::File&) { return quillo::platform::VolumeSpace {}; });
#endif

    testing::InitGoogleTest (&argc, argv);

    int result = 0;
    {
        juce::ScopedJuceInitialiser_GUI juce;
        result = RUN_ALL_TESTS();
    }

    quillo::test::TestHome::remove();
    return result;
}
