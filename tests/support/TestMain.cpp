// The test program's entry: its environment and, when asked, an X server of its own
// first, then a private home folder, then JUCE's GUI support (headless unless a
// display is set), then every test.
#include "app/log/QuilloLog.h"
#include "tests/support/OwnDisplay.h"
#include "tests/support/SanitizerOptions.h"
#include "tests/support/SkipLog.h"
#include "tests/support/TestHome.h"
#include "tests/support/XErrorHandler.h"
#if QUILLO_TESTS_WITH_UI
 #include "ui/setup/DiskSpaceWarning.h"
 #include "ui/shell/window/StartupSetup.h"
#endif

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>
#if QUILLO_TESTS_ASK_DESKTOP_FIRST
 #define QUILLO_TESTS_ASK_DESKTOP_FIRST 1
 #include <juce_gui_basics/juce_gui_basics.h>
#endif

namespace
{
// Before each test's fixture is made. The process's log stays where its logger opened
// it, in the first test's data folder: later tests' data folders link their log folder
// there, so a test reads the log where it is written.
struct FreshHomePerTest : testing::EmptyTestEventListener
{
    void OnTestStart (const testing::TestInfo&) override
    {
        quillo::test::TestHome::beginTest();
        const auto logs = QuilloLog::getLogFile().getParentDirectory();
        if (firstLogs == juce::File())
        {
            firstLogs = logs;
            return;
        }
        firstLogs.createDirectory();
        logs.getParentDirectory().createDirectory();
        firstLogs.createSymbolicLink (logs, false);
    }

    juce::File firstLogs;
};
} // namespace

int main (int argc, char** argv)
{
    quillo::test::exportTestEnvironment();
    quillo::test::startOwnDisplayIfAsked();
    quillo::test::TestHome::install();
    quillo::test::installXErrorHandlerIfDisplay();
#if QUILLO_TESTS_WITH_UI
    quillo::ui::StartupSetup::setFirstRunEnabled (false);
    // A nearly full test disk must not put a warning over every window test.
    quillo::ui::DiskSpaceWarning::setProbe ([] (const juce::File&) { return quillo::platform::VolumeSpace {}; });
#endif

    testing::InitGoogleTest (&argc, argv);
    quillo::test::installSkipLogIfAsked();
    testing::UnitTest::GetInstance()->listeners().Append (new FreshHomePerTest());

    int result = 0;
    {
        juce::ScopedJuceInitialiser_GUI juce;
#if QUILLO_TESTS_ASK_DESKTOP_FIRST
        // JUCE forks gsettings for the theme and the display scale. Asked here, while the
        // process has one thread: a fork while another thread holds the sanitizer's
        // allocator lock leaves a child that never reaches exec (glibc's own malloc
        // is safe across fork, so other builds need not pay for it).
        if (quillo::test::displayIsSet())
            juce::Desktop::getInstance().getDisplays();
#endif
        result = RUN_ALL_TESTS();
    }

    quillo::test::TestHome::remove();
    quillo::test::stopOwnDisplay();
    return result;
}
