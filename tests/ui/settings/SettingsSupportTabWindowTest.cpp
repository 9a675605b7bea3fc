/*
 * Drives the support settings page inside a live editor window and checks what reaches the
 * desktop, the settings, the clipboard and the modal dialogs. The fixture swaps the desktop opener
 * for a recorder, so a button click ends up in the `opened` list instead of launching a program.
 * Clicks arrive through the message loop, so the tests pump it before they read an effect. Dialogs
 * are read by walking the labels of the current modal component, and are closed with the return
 * key.
 */
#include "ui/settings/SettingsSupportTab.h"

#include "app/log/QuilloLog.h"
#include "app/paths/PathProvider.h"
#include "app/platform/DesktopOpen.h"
#include "app/settings/QuilloSettings.h"
#include "tests/app/AppTestSupport.h"
#include "tests/ui/fileops/EditorWindowFixture.h"
#include "tests/ui/toolkit/UiLanguageScope.h"
#include "app/text/CaseMapping.h"
#include "ui/toolkit/QuilloFonts.h"
#include "ui/toolkit/PillToggle.h"
#include "ui/toolkit/QuilloMessageDialog.h"
#include "ui/toolkit/StyledButton.h"

#include <gtest/gtest.h>

using quillo::test::pumpMessagesUntil;
using quillo::ui::SettingsSupportTab;

namespace
{
class SettingsSupportTabWindow : public quillo::test::EditorWindowFixture
{
protected:
    void SetUp() override
    {
        EditorWindowFixture::SetUp();
        // Without a processor the page stays null and no recorder is installed, which is the state
        // the badge test checks for before it skips.
        if (processor == nullptr)
            return;
        // Returning true reports the target as opened. The file button test later swaps in an
        // opener that returns false to reach the fallback dialog.
        quillo::platform::setDesktopOpenerForTesting ([this] (const juce::String& target) {
            opened.add (target);
            // Existence is sampled during the open call itself, so a "1" proves the file was
            // already written by then and not just by the end of the test. The path check comes
            // first because juce::File expects an absolute path; web and mail targets are recorded
            // as "0".
            openedExisting.add (juce::File::isAbsolutePath (target) && juce::File (target).existsAsFile() ? "1" : "0");
            return true;
        });
        page = std::make_unique<SettingsSupportTab> (session().output(), session().workers());
        editor->addAndMakeVisible (*page);
        page->setBounds (0, 0, 700, page->getContentHeight());
    }

    void TearDown() override
    {
        // The recorder captures this fixture, so it has to go before the fixture does. The page
        // goes next, ahead of the base tear-down, because it is a child of the editor and was
        // built from the session's output and workers.
        quillo::platform::setDesktopOpenerForTesting ({});
        page.reset();
        EditorWindowFixture::TearDown();
    }

    // The texts of the modal dialog's labels, or empty when no dialog is up.
    static juce::StringArray dialogTexts()
    {
        juce::StringArray texts;
        // The cast also gives null for a modal component of another kind, so such a component
        // reads as no dialog.
        auto* dialog = dynamic_cast<quillo::ui::QuilloMessageDialog*> (juce::Component::getCurrentlyModalComponent());
        // A std::function, because the lambda has to call itself by name. It visits a component
        // before its children, in child order, and the test that compares the joined text "Log
        // file|Log file location: ..." depends on that order.
        std::function<void (juce::Component&)> walk = [&] (juce::Component& c) {
            if (auto* label = dynamic_cast<juce::Label*> (&c))
                texts.add (label->getText());
            for (auto* child : c.getChildren())
                walk (*child);
        };
        if (dialog != nullptr)
            walk (*dialog);
        return texts;
    }

    std::unique_ptr<SettingsSupportTab> page;
    juce::StringArray opened, openedExisting;
};

// The "recommended" badge is sized and written in the window's own bold UI font, also
// where that font is the Japanese one.
TEST_F (SettingsSupportTabWindow, TheBadgeIsWrittenInTheUiFont)
{
    if (page == nullptr)
        GTEST_SKIP();
    // The scope lasts to the end of the test, so the badge is painted and the expected text is
    // translated and measured in the same language.
    const quillo::test::UiLanguageScope japanese ("ja", true);
    page->repaint();
    const auto shot = page->createComponentSnapshot (page->getLocalBounds());
    const juce::Colour orange (0xffff8c00);
    // The pill: orange 5 px below and 10 px right as well (the card's outline is one pixel).
    for (int y = 0; y + 5 < shot.getHeight(); ++y)
        for (int x = 0; x + 10 < shot.getWidth(); ++x)
            if (shot.getPixelAt (x, y) == orange && shot.getPixelAt (x, y + 5) == orange && shot.getPixelAt (x + 10, y) == orange
                && shot.getPixelAt (x + 10, y + 5) == orange)
            {
                // The widest of the rows above the text, below the rounded corners' cut.
                int width = 0;
                for (int row = y; row < y + 4; ++row)
                {
                    // The rounded corner can make lower rows start further left than the pixel
                    // found first, so the search begins up to 4 px before it: a hit at x = 20
                    // starts at 16. The clamp keeps it inside the image.
                    int left = juce::jmax (0, x - 4);
                    while (left < x + 10 && shot.getPixelAt (left, row) != orange)
                        ++left;
                    int right = left;
                    while (right + 1 < shot.getWidth() && shot.getPixelAt (right + 1, row) == orange)
                        ++right;
                    // Both end pixels count, hence the + 1: left 16 and right 115 give a width of
                    // 100.
                    width = juce::jmax (width, right + 1 - left);
                }
                const auto text = quillo::text::toUpperCase (juce::translate ("Recommended for bug reports"));
                // The text width is rounded up and 12 px are added. A text 100.2 px wide gives 101
                // + 12 = 113, and measured widths from 111 to 115 pass.
                const int expected = (int) std::ceil (quillo::ui::uiFont (9.5f, juce::Font::bold).getStringWidthFloat (text)) + 12;
                EXPECT_NEAR (width, expected, 2) << "the pill fits the text in the UI font";
                return;
            }
    FAIL() << "no badge drawn";
}

TEST_F (SettingsSupportTabWindow, ConsentGoesThroughTheUsageMetrics)
{
    if (! quillo::test::usageMetricsUseThisTestsFolder())
        GTEST_SKIP() << quillo::test::usageMetricsOfAnotherTest;
    // "unset" also shows as an off toggle, so the toggle alone can't tell an undecided user from
    // one who declined. The first click grants and the second denies; it does not go back to
    // "unset".
    EXPECT_EQ (QuilloSettings().getUsageConsent(), "unset");
    EXPECT_FALSE (page->getUsageToggle().getToggleState());
    page->getUsageToggle().triggerClick();
    window->pump();
    EXPECT_EQ (QuilloSettings().getUsageConsent(), "granted");
    page->getUsageToggle().triggerClick();
    window->pump();
    EXPECT_EQ (QuilloSettings().getUsageConsent(), "denied");

    // Loading shows the stored value and writes nothing.
    QuilloSettings().setValue ("usageConsent", "granted");
    // The toggle is off after the second click, so finding it on proves that load() took the value
    // from the settings.
    page->load();
    EXPECT_TRUE (page->getUsageToggle().getToggleState());
    EXPECT_EQ (QuilloSettings().getUsageConsent(), "granted");
}

TEST_F (SettingsSupportTabWindow, AMissingFileIsNamedAndThePreviewIsWrittenBeforeItOpens)
{
    // The random part of the name keeps a file from an earlier run from matching.
    const auto missing = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("support-missing-" + juce::Uuid().toString());
    SettingsSupportTab::openFile (page.get(), missing, "Configuration file");
    window->pump();
    EXPECT_TRUE (dialogTexts().contains ("Configuration file not found. It will be created when you use the plugin."))
        << dialogTexts().joinIntoString ("|");
    // A missing file never reaches the opener, so the list is still empty and the preview below
    // becomes entry 0.
    EXPECT_TRUE (opened.isEmpty());
    window->press (juce::KeyPress (juce::KeyPress::returnKey));
    window->pump();

    page->getButton (SettingsSupportTab::previewButton).triggerClick();
    window->pump();
    ASSERT_EQ (opened.size(), 1) << dialogTexts().joinIntoString ("|");
    EXPECT_TRUE (opened[0].endsWith ("/usage_send_preview.json"));
    EXPECT_EQ (openedExisting[0], "1");

    // Both clicks go to the same recorder in click order, hence entries 1 and 2 after the preview.
    // Reading past the end of a StringArray gives an empty string, so a lost click fails the
    // comparison instead of crashing.
    page->getButton (SettingsSupportTab::websiteButton).triggerClick();
    page->getEmailLink().triggerClick();
    window->pump();
    EXPECT_EQ (opened[1], "https://quillo.app/#contact");
    EXPECT_EQ (opened[2], "mailto:support@quillo.app");
}

// The three file buttons open what their rows name; a file no program opens is named
// with its full path instead.
TEST_F (SettingsSupportTabWindow, TheFileButtonsOpenWhatTheyNameOrSayWhereItIs)
{
    const auto log = QuilloLog::getLogFile();
    // The log has to exist, since a missing file would bring up the "not found" dialog instead of
    // an open call.
    ASSERT_TRUE (log.existsAsFile() || log.create());
    QuilloSettings().setValue ("usageConsent", "denied"); // the settings file exists
    const auto settingsFile = QuilloSettings().getSettingsFile();
    ASSERT_TRUE (settingsFile.existsAsFile());
    EXPECT_EQ (settingsFile.getFileName(), "settings.json");

    page->getButton (SettingsSupportTab::logButton).triggerClick();
    page->getButton (SettingsSupportTab::configButton).triggerClick();
    page->getButton (SettingsSupportTab::folderButton).triggerClick();
    window->pump();
    EXPECT_TRUE (dialogTexts().isEmpty()) << dialogTexts().joinIntoString ("|");
    juce::StringArray expected;
    expected.add (log.getFullPathName());
    expected.add (settingsFile.getFullPathName());
    expected.add (PathProvider::defaultDataFolder().getFullPathName());
    // Comparing the whole list also checks the order of the clicks and that nothing else was
    // opened.
    EXPECT_EQ (opened, expected);

    // The page was built before this swap and still meets the new opener, so the opener is looked
    // up at click time. The file exists here, so the dialog gives its location and not the "not
    // found" text.
    quillo::platform::setDesktopOpenerForTesting ([] (const juce::String&) { return false; });
    page->getButton (SettingsSupportTab::logButton).triggerClick();
    window->pump();
    EXPECT_EQ (dialogTexts().joinIntoString ("|"), "Log file|Log file location: " + log.getFullPathName());
    window->press (juce::KeyPress (juce::KeyPress::returnKey));
    window->pump();
}

TEST_F (SettingsSupportTabWindow, CopyPutsTheAddressOnTheClipboardAndSaysCopiedForAWhile)
{
    auto& copy = page->getButton (SettingsSupportTab::copyButton);
    copy.triggerClick();
    window->pump();
    EXPECT_EQ (juce::SystemClipboard::getTextFromClipboard(), "support@quillo.app");
    EXPECT_EQ (copy.getButtonText(), "Copied");
    EXPECT_TRUE (pumpMessagesUntil ([&] { return copy.getButtonText() == "Copy"; }, quillo::test::failureDeadline));
    EXPECT_TRUE (page->getResetDescription().isEmpty());
}
TEST_F (SettingsSupportTabWindow, GenerateWritesTheArchiveOffTheMessageThreadAndReportsOverThePage)
{
    const auto downloads = PathProvider::getDownloadsFolder();
    // This also succeeds when the folder is already there.
    ASSERT_TRUE (downloads.createDirectory());
    page->getButton (SettingsSupportTab::reportButton).triggerClick();
    window->pump();
    ASSERT_TRUE (dialogTexts().contains ("Generate diagnostic report")) << dialogTexts().joinIntoString ("|");
    window->press (juce::KeyPress (juce::KeyPress::returnKey));
    // No dialog may be up between the confirmation and the result, and the texts are then simply
    // empty, so the wait goes on until "Done" appears or 20 seconds pass.
    ASSERT_TRUE (pumpMessagesUntil ([&] { return dialogTexts().contains ("Done"); }, std::chrono::milliseconds (20000)));

    const auto archives = downloads.findChildFiles (juce::File::findFiles, false, "Quillo_Diagnostic_*.zip");
    // An archive left by an earlier run would break this count, which is why the test deletes its
    // own at the end.
    ASSERT_EQ (archives.size(), 1);
    EXPECT_TRUE (dialogTexts().contains ("Saved to:\n" + archives[0].getFullPathName()));
    ASSERT_EQ (opened.size(), 1);
    EXPECT_EQ (opened[0], archives[0].getParentDirectory().getFullPathName()) << "the archive is shown in its folder";
    juce::ZipFile zip (archives[0]);
    // The index is -1 when the archive has no such entry.
    EXPECT_GE (zip.getIndexOfFileName ("Quillo_Diagnostic.txt"), 0);
    window->press (juce::KeyPress (juce::KeyPress::returnKey));
    window->pump();
    archives[0].deleteFile();
}
} // namespace
