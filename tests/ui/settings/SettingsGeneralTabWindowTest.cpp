/*
 * Drives the General settings page inside a real editor window and checks what its controls store,
 * log and open. The fixture puts one page on the editor and records the page's two callbacks in a
 * single list, so their order can be compared as well as their number. Tests click a control or
 * call its handler, then look at the stored settings, the captured activity lines or the component
 * that is modal at that moment. Dialogs open and close through the message queue, so checks on
 * them come after pumping. The two tests about the earlier plug-in skip themselves when this
 * process already holds the opposite detection answer.
 */
#include "ui/settings/SettingsGeneralTab.h"

#include "app/legacy/LegacyPluginDetector.h"
#include "app/platform/DesktopOpen.h"
#include "tests/master/libraryops/LibraryOpsTestSupport.h"
#include "tests/support/TestHome.h"
#include "tests/ui/fileops/EditorWindowFixture.h"
#include "ui/about/AboutOverlay.h"
#include "ui/toolkit/ManualAccess.h"
#include "ui/toolkit/PillToggle.h"
#include "ui/toolkit/QuilloMessageDialog.h"
#include "ui/toolkit/SettingRow.h"
#include "ui/toolkit/StyledButton.h"

#include <gtest/gtest.h>

#include <cstdlib>

using quillo::ui::SettingsGeneralTab;
using namespace std::chrono_literals;

namespace
{
class SettingsGeneralTabWindow : public quillo::test::EditorWindowFixture
{
protected:
    void SetUp() override
    {
        EditorWindowFixture::SetUp();
        // The page needs the editor, so without a processor open() is not called and page stays
        // null, which TearDown copes with.
        if (processor == nullptr)
            return;
        open();
    }

    void open()
    {
        // The old page is destroyed first. Assigning straight away would build the new page while
        // the old one still sat on the editor.
        page.reset();
        page = std::make_unique<SettingsGeneralTab> ([this] { calls.add ("close"); }, [this] { calls.add ("overview"); });
        editor->addAndMakeVisible (*page);
        page->setBounds (0, 0, 700, page->getContentHeight());
    }

    void TearDown() override
    {
        // The manual test's opener refers to locals of the test body, so it must not stay
        // installed once that body has returned.
        quillo::platform::setDesktopOpenerForTesting (nullptr);
        // Modals can be stacked, so this ends the top one until none is left. Draining lets the
        // queued dismissals run while the page still exists.
        while (auto* modal = juce::Component::getCurrentlyModalComponent())
        {
            modal->exitModalState (0);
            quillo::test::drainQueuedMessages();
        }
        // The page is a child of the editor and its callbacks hold this fixture, so it goes before
        // the base class tears down.
        page.reset();
        EditorWindowFixture::TearDown();
    }

    static juce::Component* modal() { return juce::Component::getCurrentlyModalComponent(); }

    void dismissDialog()
    {
        // A failed ASSERT returns from this helper alone: it keeps the next line from using a null
        // modal, and the calling test carries on.
        ASSERT_NE (dynamic_cast<quillo::ui::QuilloMessageDialog*> (modal()), nullptr);
        modal()->exitModalState (0);
        // The dismissal is completed through the message queue, so wait for it; the next round
        // must start with no dialog in front.
        quillo::test::pumpMessagesUntil ([] { return modal() == nullptr; }, quillo::test::failureDeadline);
    }

    // Index of the one marked language button, -1 when none is marked and -2 when several are.
    // With buttons 1 and 8 both marked, found ends at 8 but count is 2, so the result is -2 and a
    // test expecting 8 fails.
    int highlighted() const
    {
        int found = -1, count = 0;
        for (int i = 0; i < SettingsGeneralTab::languageCount; ++i)
            if (page->getLanguageButton (i).selected)
                found = i, ++count;
        return count > 1 ? -2 : found;
    }

    std::unique_ptr<SettingsGeneralTab> page;
    juce::StringArray calls;
};
} // namespace

TEST_F (SettingsGeneralTabWindow, ALanguageClickStoresItMarksItAndAsksForARestartEachTime)
{
    EXPECT_EQ (highlighted(), -1); // "auto" marks nothing
    // One capture spans both rounds, so the two equal lines at the end show that choosing the
    // stored language again is still logged.
    quillo::test::ActivityCapture activity;
    for (int round = 0; round < 2; ++round)
    {
        if (round == 0)
            window->click (centreOf (page->getLanguageButton (1))); // DE
        else
            page->getLanguageButton (1).onClick(); // the marked button again
        window->pump();
        EXPECT_EQ (QuilloSettings().getUiLanguage(), "de");
        EXPECT_EQ (highlighted(), 1);
        dismissDialog();
    }
    EXPECT_EQ (activity.lines(), juce::StringArray ({ "settings.language.set.de code=de", "settings.language.set.de code=de" }));
}

// The buttons read the same in every language: the code and the language's own name.
TEST_F (SettingsGeneralTabWindow, EachLanguageButtonShowsItsCodeAndItsOwnName)
{
    // The literal for French is split after \xa7 because a hex escape takes every hex digit that
    // follows, and the "a" of "ais" would be read as part of it.
    const char* const expected[][2] = { { "EN", "English" }, { "DE", "Deutsch" }, { "ES", "Espa\xc3\xb1ol" },
                                        { "FR", "Fran\xc3\xa7" "ais" }, { "IT", "Italiano" }, { "NL", "Nederlands" },
                                        { "PL", "Polski" }, { "PT", "Portugu\xc3\xaas (Brasil)" },
                                        { "JA", "\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e" },
                                        { "RU", "\xd0\xa0\xd1\x83\xd1\x81\xd1\x81\xd0\xba\xd0\xb8\xd0\xb9" },
                                        { "UK", "\xd0\xa3\xd0\xba\xd1\x80\xd0\xb0\xd1\x97\xd0\xbd\xd1\x81\xd1\x8c\xd0\xba\xd0\xb0" } };
    // Ties the table to the page: with more languages than rows the loop below would read past the
    // end of the table.
    ASSERT_EQ (SettingsGeneralTab::languageCount, 11);
    for (int i = 0; i < SettingsGeneralTab::languageCount; ++i)
    {
        EXPECT_EQ (page->getLanguageButton (i).getButtonText(), expected[i][0]);
        // The names hold UTF-8 bytes beyond ASCII, which juce::String does not take from a plain
        // char pointer; the codes above are ASCII and need no wrapper.
        EXPECT_EQ (page->getLanguageButton (i).getTooltip(), juce::String (juce::CharPointer_UTF8 (expected[i][1])));
    }
}

TEST_F (SettingsGeneralTabWindow, LoadWritesNothingAndSwitchesWriteTheirKeys)
{
    // No button has the code "xx", so it must mark nothing, and loading must leave it in the file
    // instead of replacing it.
    QuilloSettings().setValue ("uiLanguage", "xx");
    QuilloSettings().setTooltipsEnabled (false);
    const auto before = QuilloSettings().getSettingsFile().loadFileAsString();
    quillo::test::ActivityCapture activity;
    // Building a page and the explicit load both fall between the two readings of the file and
    // inside the capture, so neither may write or log.
    open();
    page->load();
    EXPECT_EQ (QuilloSettings().getSettingsFile().loadFileAsString(), before);
    EXPECT_TRUE (activity.lines().isEmpty());
    EXPECT_EQ (highlighted(), -1);
    EXPECT_FALSE (page->getSwitch (SettingsGeneralTab::tooltips).getToggleState());

    window->click (centreOf (page->getSwitch (SettingsGeneralTab::tooltips)));
    window->click (centreOf (page->getSwitch (SettingsGeneralTab::liveSearch)));
    window->click (centreOf (page->getSwitch (SettingsGeneralTab::revealToolTab)));
    EXPECT_TRUE (QuilloSettings().getTooltipsEnabled());
    EXPECT_TRUE (QuilloSettings().getSearchLiveTyping());
    EXPECT_FALSE (QuilloSettings().getAutoRevealToolTab());
    // Three switches were clicked but only two lines are expected: live search is stored without
    // an event.
    EXPECT_EQ (activity.lines(), juce::StringArray ({ "settings.tooltips.set enabled=1", "settings.autorevealtooltab.set enabled=0" }));
}

TEST_F (SettingsGeneralTabWindow, ResetGivesAutoAndOneEventWithoutADialog)
{
    QuilloSettings settings;
    settings.setUiLanguage ("ja");
    settings.setSearchLiveTyping (true);
    settings.setTooltipsEnabled (false);
    settings.setAutoRevealToolTab (false);
    // The page is already open, so it has to read the settings changed behind its back before
    // reset has anything to undo.
    page->load();
    EXPECT_EQ (highlighted(), 8);
    // Starts after the setters above, so only what reset logs is counted. Four settings change,
    // yet just the language gives a line.
    quillo::test::ActivityCapture activity;
    page->resetToDefaults();
    EXPECT_EQ (settings.getUiLanguage(), "auto");
    EXPECT_FALSE (settings.getSearchLiveTyping());
    EXPECT_TRUE (settings.getTooltipsEnabled());
    EXPECT_TRUE (settings.getAutoRevealToolTab());
    EXPECT_EQ (activity.lines(), juce::StringArray ({ "settings.language.set.auto code=auto" }));
    EXPECT_EQ (highlighted(), -1);
    EXPECT_EQ (modal(), nullptr);
}

TEST_F (SettingsGeneralTabWindow, RowsStackBelowTheWrappedLanguageButtons)
{
    page->setBounds (0, 0, 700, page->getContentHeight());
    EXPECT_EQ (page->getLanguageRow().getY(), 114);
    EXPECT_EQ (page->getLanguageButton (0).getBounds(), juce::Rectangle<int> (36, 180, 46, 26));
    const int oneLine = page->getSwitchRow (SettingsGeneralTab::liveSearch).getY();
    page->setBounds (0, 0, 300, 900); // four buttons per line: three lines
    EXPECT_EQ (page->getLanguageButton (4).getBounds().getTopLeft(), juce::Point<int> (36, 212));
    // Eleven buttons at four per line fill lines of 4, 4 and 3. A line is 32 px below the one
    // before (180 to 212), so two extra lines push the rows down by 64.
    EXPECT_EQ (page->getSwitchRow (SettingsGeneralTab::liveSearch).getY(), oneLine + 64);
}

TEST_F (SettingsGeneralTabWindow, HeightFollowsTheEarlierPlugin)
{
    // The height without the overview row can be checked only while detection answers no, and that
    // answer lasts for the whole process.
    if (LegacyPluginDetector::isLegacyV1Installed())
        GTEST_SKIP() << "an earlier test of this process installed the earlier plug-in";
    EXPECT_EQ (page->getContentHeight(), 592);
    EXPECT_EQ (page->getOverviewButton(), nullptr);
}

namespace
{
// The earlier plug-in in ~/.vst3 before anything of this process looks for it.
class SettingsGeneralTabEarlierPluginWindow : public SettingsGeneralTabWindow
{
protected:
    void SetUp() override
    {
        // The folder has to be there before the base setup builds the editor and the page, since
        // an answer found without it would stand for the rest of the process.
        quillo::test::TestHome::folder().getChildFile (".vst3/Quillo Connector Plugin.vst3").createDirectory();
        SettingsGeneralTabWindow::SetUp();
    }
};
} // namespace

TEST_F (SettingsGeneralTabEarlierPluginWindow, TheOverviewRowClosesTheWindowFirst)
{
    if (! LegacyPluginDetector::isLegacyV1Installed())
        GTEST_SKIP() << "detection already ran in this process without the plug-in";
    open();
    // The overview row adds 60 px to the 592 of a page without it.
    EXPECT_EQ (page->getContentHeight(), 652);
    ASSERT_NE (page->getOverviewButton(), nullptr);
    page->getOverviewButton()->onClick();
    EXPECT_EQ (calls, juce::StringArray ({ "close", "overview" }));
}

TEST_F (SettingsGeneralTabWindow, ManualOpensThePdfElseTheWebCopy)
{
    // XDG_DATA_DIRS is pointed at this folder, so the manual the page finds is the one the test
    // puts at Quillo/Quillo_Manual.pdf.
    const auto share = quillo::test::TestHome::folder().getChildFile ("general-share");
    ::setenv ("XDG_DATA_DIRS", share.getFullPathName().toRawUTF8(), 1);
    juce::StringArray opened;
    bool openerWorks = true;
    // The target is recorded before the result is returned, so failed attempts are listed too.
    // openerWorks is held by reference and can be switched between clicks.
    quillo::platform::setDesktopOpenerForTesting ([&] (const juce::String& target) { opened.add (target); return openerWorks; });
    const auto pdf = share.getChildFile ("Quillo/Quillo_Manual.pdf");
    // Something existing at the path is not enough: a folder there must lead to the web copy.
    ASSERT_TRUE (pdf.createDirectory()); // a folder at the manual's path
    page->getManualButton().onClick();
    ASSERT_TRUE (pdf.deleteRecursively() && pdf.create());
    page->getManualButton().onClick();
    openerWorks = false;
    page->getManualButton().onClick();
    ::unsetenv ("XDG_DATA_DIRS");
    const auto web = quillo::ui::ManualAccess::webAddress();
    juce::StringArray expected;
    // Three clicks give four targets: the folder leads to the web address, the file opens as
    // itself, and with the failing opener the file is tried first and the web address after it.
    for (const auto& target : { web, pdf.getFullPathName(), pdf.getFullPathName(), web })
        expected.add (target);
    EXPECT_EQ (opened, expected);
}

TEST_F (SettingsGeneralTabWindow, AboutCoversTheWholeWindow)
{
    window->click (centreOf (page->getAboutButton()));
    window->pump();
    auto* about = dynamic_cast<quillo::ui::AboutOverlay*> (modal());
    ASSERT_NE (about, nullptr);
    // The overlay must be a child of the top-level component, not of the page, or it would cover
    // only the settings. As a child, its bounds equal the parent's local bounds.
    auto* top = page->getTopLevelComponent();
    EXPECT_EQ (about->getParentComponent(), top);
    EXPECT_EQ (about->getBounds(), top->getLocalBounds());
    // The version is spelled out here and has to change along with the application's; what follows
    // the dash is left open.
    EXPECT_TRUE (about->getVersionLine().getText().startsWith ("Version V2.3.1-"));
    window->press (juce::KeyPress (juce::KeyPress::escapeKey));
    EXPECT_TRUE (quillo::test::pumpMessagesUntil ([] { return modal() == nullptr; }, quillo::test::failureDeadline));
}
