/*
 * Checks the Playback settings page against a fake audition port, a fake grid port and the
 * settings file, with no window around it. The tests follow the data both ways: from the file into
 * the controls when the page loads, and from the controls out to the file or a port when they are
 * used or reset. Switches are clicked through posted messages, so their effect is there only after
 * a pump, while the chips act at once. The grid port logs its calls in order, so a test clears
 * that log before the step it wants to measure.
 */
#include "ui/settings/SettingsPlaybackTab.h"

#include "app/settings/QuilloSettings.h"
#include "tests/app/AppTestSupport.h"
#include "tests/support/FakeAuditionPort.h"
#include "tests/support/FakeGridPort.h"
#include "tests/support/TestWindow.h"
#include "tests/ui/toolkit/UiLanguageScope.h"
#include "ui/controller/DawSetupPanel.h"
#include "ui/toolkit/PillToggle.h"
#include "ui/toolkit/SettingRow.h"
#include "ui/toolkit/StyledButton.h"

#include <gtest/gtest.h>

using quillo::ui::SettingsPlaybackTab;
using Row = SettingsPlaybackTab::Row;
using Quantization = quillo::ui::GridPort::LaunchQuantization;

namespace
{
// The page on fake ports: the keys it writes itself are read from the settings file, the
// ones the processor writes are the port calls it makes (the session's ports are shown to
// write them in their own tests).
class SettingsPlaybackTabWindow : public ::testing::Test
{
protected:
    // Reads through a new settings object each time, so the answer is what was saved and not a
    // value held by the page. A missing key gives a void value, which does not equal false.
    juce::var stored (const char* key) const { return QuilloSettings().loadObject().getProperty (key, juce::var()); }

    quillo::test::FakeAuditionPort audition;
    quillo::test::FakeGridPort grid;
};

TEST_F (SettingsPlaybackTabWindow, LoadShowsTheFileAndWritesNothing)
{
    QuilloSettings settings;
    settings.setValue ("playbackQuantization", "swing");
    settings.setLoopPlaybackEnabled (false);
    settings.setDawSyncEnabled (false);
    settings.setAutoFollowDAWTransport (true);
    // The bytes are taken after the settings above are written. Comparing them whole also catches
    // a load that saves the same values again or replaces the stored "swing".
    const auto before = quillo::test::readBytes (settings.getSettingsFile());

    SettingsPlaybackTab page (audition, grid);
    // Drops the calls made while the page was being built, so that the list below holds those of
    // load() alone.
    grid.calls.clear();
    page.load();
    EXPECT_EQ (quillo::test::readBytes (settings.getSettingsFile()), before);
    EXPECT_EQ (grid.calls, juce::StringArray ({ "syncLaunchQuantizationFromSettings", "refreshDawSyncMirrorsFromSettings" }))
        << "the launch settings are read again, nothing is set";
    EXPECT_FALSE (page.getSwitch (Row::loop).getToggleState());
    EXPECT_EQ (page.getChips().selectedIndex, 1);
    EXPECT_TRUE (page.getChips().buttons[1]->selected);
    // The sub-row is dimmed and locked while sync is off, and keeps its state.
    EXPECT_FALSE (page.getRow (Row::dawControls).enabled);
    EXPECT_FALSE (page.getSwitch (Row::dawControls).isEnabled());
    EXPECT_TRUE (page.getSwitch (Row::dawControls).getToggleState());
    EXPECT_TRUE (page.getRow (Row::dawControls).indented);
}

TEST_F (SettingsPlaybackTabWindow, EachControlReachesItsKeyOrThePort)
{
    SettingsPlaybackTab page (audition, grid);
    page.setSize (600, 540);
    grid.calls.clear();

    // Stands for an audition that is already looping, so that switching the loop off must change
    // it as well as the stored key.
    audition.auditionLooping = true;
    page.getSwitch (Row::loop).triggerClick();
    quillo::test::TestWindow::pump();
    EXPECT_EQ (stored ("loopPlaybackEnabled"), juce::var (false));
    EXPECT_FALSE (audition.auditionLooping) << "the stored choice and the running audition follow";
    EXPECT_FALSE (audition.engineLooping);

    page.getSwitch (Row::autoPlay).triggerClick();
    page.getSwitch (Row::stopOnDrag).triggerClick();
    quillo::test::TestWindow::pump();
    EXPECT_EQ (stored ("autoPlayEnabled"), juce::var (true));
    EXPECT_EQ (stored ("stopPlaybackOnDrag"), juce::var (false));

    // The chip's index is passed on as the quantization: 2 is song, logged as
    // "setLaunchQuantization 2".
    page.getChips().choose (2);
    EXPECT_EQ (grid.launchQuantization, Quantization::song);
    page.getChips().choose (2); // the chip already chosen: nothing is asked

    // Sync has to come on first: the switch for the DAW controls is disabled until then, and a
    // disabled button ignores a posted click.
    page.getSwitch (Row::dawSync).triggerClick();
    quillo::test::TestWindow::pump();
    EXPECT_TRUE (grid.dawSyncEnabled);
    EXPECT_TRUE (page.getRow (Row::dawControls).enabled);
    page.getSwitch (Row::dawControls).triggerClick();
    quillo::test::TestWindow::pump();
    EXPECT_TRUE (grid.autoFollowDawTransport);
    // The second choice of chip 2 adds no entry, and neither do the loop, auto-play and drag
    // switches, which do not go through the grid port.
    EXPECT_EQ (grid.calls, juce::StringArray ({ "setLaunchQuantization 2", "setDawSyncEnabled true", "setAutoFollowDAWTransport true" }))
        << "each control asks once";
}

TEST_F (SettingsPlaybackTabWindow, ResetWritesEveryDefault)
{
    // Each value here is the opposite of its default or differs from it, so a setting that the
    // reset leaves out keeps its old value and fails below.
    QuilloSettings settings;
    settings.setLoopPlaybackEnabled (false);
    settings.setAutoPlayEnabled (true);
    settings.setStopPlaybackOnFocusLost (true);
    settings.setStopPlaybackOnDrag (false);
    grid.launchQuantization = Quantization::bar;
    grid.dawSyncEnabled = true;
    grid.autoFollowDawTransport = true;

    SettingsPlaybackTab page (audition, grid);
    // Called on the page itself, the reset runs at once; the question to the user belongs to the
    // settings window.
    page.resetToDefaults();
    const std::pair<const char*, juce::var> defaults[] = {
        { "loopPlaybackEnabled", true },
        { "autoPlayEnabled", false },
        { "stopPlaybackOnFocusLost", false },
        { "stopPlaybackOnDrag", true },
    };
    for (const auto& [key, value] : defaults)
        EXPECT_EQ (stored (key), value) << key;
    EXPECT_EQ (grid.launchQuantization, Quantization::beat);
    EXPECT_TRUE (audition.usesFileTempo);
    EXPECT_FALSE (grid.dawSyncEnabled);
    EXPECT_FALSE (grid.autoFollowDawTransport);
    // The reset also reaches the audition and its engine, so the loop that is heard agrees with
    // the stored default.
    EXPECT_TRUE (audition.auditionLooping);
    EXPECT_TRUE (audition.engineLooping);
    EXPECT_EQ (page.getChips().selectedIndex, 1);
    // Sync is off again after the reset, so the row that depends on it must be dimmed without
    // another load.
    EXPECT_FALSE (page.getRow (Row::dawControls).enabled);
    EXPECT_EQ (page.getContentHeight(), 540);
}
} // namespace

// The quantisation chips are 210 px in English; a language whose labels need more widens
// them until each reads whole, also in the bold face of the chosen chip.
TEST_F (SettingsPlaybackTabWindow, TheQuantizationChipsReadWholeInEveryLanguageAndKeepTheirWidthInEnglish)
{
    for (const auto* code : { "en", "de", "es", "fr", "it", "ja", "nl", "pl", "pt", "ru", "uk" })
    {
        SCOPED_TRACE (code);
        // The language must be in force before the page is built and measures its labels. Declared
        // first, it also outlives the page in each round.
        const quillo::test::UiLanguageScope language (code, true);
        SettingsPlaybackTab page (audition, grid);
        page.setSize (600, 540);
        auto& chips = page.getChips();
        if (juce::String (code) == "en")
        {
            EXPECT_EQ (chips.getWidth(), 210);
        }
        // Each chip is chosen in turn and all of them are checked each time, because the bold face
        // of the chosen chip needs more room than the plain one.
        for (int chosen = 0; chosen < (int) chips.buttons.size(); ++chosen)
        {
            chips.choose (chosen);
            for (const auto& chip : chips.buttons)
                EXPECT_FALSE (chip->textIsCut()) << chip->getButtonText() << " shows " << chip->shownText() << (chip->selected ? " when chosen" : "");
        }
    }
}
