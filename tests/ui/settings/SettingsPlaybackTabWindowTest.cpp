#include "ui/settings/SettingsPlaybackTab.h"
#include "master/processor/MasterProcessor.h"

#include "app/settings/QuilloSettings.h"
#include "core/audition/AuditionEngine.h"
#include "master/audition/AuditionController.h"
#include "tests/app/AppTestSupport.h"
#include "tests/ui/fileops/EditorWindowFixture.h"
#include "ui/controller/DawSetupPanel.h"
#include "ui/toolkit/PillToggle.h"
#include "ui/toolkit/SettingRow.h"
#include "ui/toolkit/StyledButton.h"

#include <gtest/gtest.h>

using quillo::ui::SettingsPlaybackTab;
using Row = SettingsPlaybackTab::Row;

namespace
{
class SettingsPlaybackTabWindow : public quillo::test::EditorWindowFixture
{
protected:
    juce::var stored (const char* key) const { return QuilloSettings().loadObject().getProperty (key, juce::var()); }
};

TEST_F (SettingsPlaybackTabWindow, LoadShowsTheFileAndWritesNothing)
{
    QuilloSettings settings;
    settings.setValue ("playbackQuantization", "swing");
    settings.setLoopPlaybackEnabled (false);
    settings.setDawSyncEnabled (false);
    settings.setAutoFollowDAWTransport (true);
    const auto before = quillo::test::readBytes (settings.getSettingsFile());

    SettingsPlaybackTab page (session().audition(), session().grid());
    page.load();
    EXPECT_EQ (quillo::test::readBytes (settings.getSettingsFile()), before);
    EXPECT_FALSE (page.getSwitch (Row::loop).getToggleState());
    EXPECT_EQ (page.getChips().selectedIndex, 1);
    EXPECT_TRUE (page.getChips().buttons[1]->selected);
    // The sub-row is dimmed and locked while sync is off, and keeps its state.
    EXPECT_FALSE (page.getRow (Row::dawControls).enabled);
    EXPECT_FALSE (page.getSwitch (Row::dawControls).isEnabled());
    EXPECT_TRUE (page.getSwitch (Row::dawControls).getToggleState());
    EXPECT_TRUE (page.getRow (Row::dawControls).indented);
}

TEST_F (SettingsPlaybackTabWindow, EachControlReachesItsKeyOrTheProcessor)
{
    SettingsPlaybackTab page (session().audition(), session().grid());
    page.setSize (600, 540);

    page.getSwitch (Row::loop).triggerClick();
    window->pump();
    EXPECT_EQ (stored ("loopPlaybackEnabled"), juce::var (false));
    EXPECT_FALSE (processor->getAuditionEngine().isLooping());
    EXPECT_FALSE (processor->getAuditionController().auditionLoop);

    page.getSwitch (Row::autoPlay).triggerClick();
    page.getSwitch (Row::stopOnDrag).triggerClick();
    window->pump();
    EXPECT_EQ (stored ("autoPlayEnabled"), juce::var (true));
    EXPECT_EQ (stored ("stopPlaybackOnDrag"), juce::var (false));

    page.getChips().choose (2);
    EXPECT_EQ (stored ("playbackQuantization").toString(), "song");
    EXPECT_EQ (processor->getLaunchQuantization(), QuilloMasterProcessor::LaunchQuantization::song);

    page.getSwitch (Row::dawSync).triggerClick();
    window->pump();
    EXPECT_EQ (stored ("dawSyncEnabled"), juce::var (true));
    EXPECT_TRUE (page.getRow (Row::dawControls).enabled);
    page.getSwitch (Row::dawControls).triggerClick();
    window->pump();
    EXPECT_EQ (stored ("autoFollowDAWTransport"), juce::var (true));
}

TEST_F (SettingsPlaybackTabWindow, ResetWritesEveryDefault)
{
    QuilloSettings settings;
    settings.setLoopPlaybackEnabled (false);
    settings.setAutoPlayEnabled (true);
    settings.setValue ("playbackQuantization", "bar");
    settings.setValue ("auditionUsesFileTempo", false);
    settings.setStopPlaybackOnFocusLost (true);
    settings.setStopPlaybackOnDrag (false);
    settings.setDawSyncEnabled (true);
    settings.setAutoFollowDAWTransport (true);

    SettingsPlaybackTab page (session().audition(), session().grid());
    page.resetToDefaults();
    const std::pair<const char*, juce::var> defaults[] = {
        { "loopPlaybackEnabled", true },   { "autoPlayEnabled", false },       { "playbackQuantization", "beat" },
        { "auditionUsesFileTempo", true }, { "stopPlaybackOnFocusLost", false }, { "stopPlaybackOnDrag", true },
        { "dawSyncEnabled", false },       { "autoFollowDAWTransport", false },
    };
    for (const auto& [key, value] : defaults)
        EXPECT_EQ (stored (key), value) << key;
    EXPECT_TRUE (processor->getAuditionEngine().isLooping());
    EXPECT_EQ (page.getChips().selectedIndex, 1);
    EXPECT_FALSE (page.getRow (Row::dawControls).enabled);
    EXPECT_EQ (page.getContentHeight(), 540);
}
} // namespace
