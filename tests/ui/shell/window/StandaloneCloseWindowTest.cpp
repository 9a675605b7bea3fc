// The Standalone's close button under the window's cards, as a person meets them on the
// display: the settings window over the editor, and the message a change of language
// asks with over the settings window. The click on the title bar's close button ends
// the program whatever card shows, as it does with none.
#include "app/settings/QuilloSettings.h"
#include "master/processor/MasterProcessor.h"
#include "tests/support/ChildProcessPipe.h"
#include "tests/support/ComponentTree.h"
#include "tests/support/MessagePump.h"
#include "tests/support/NativeWindowInput.h"
#include "tests/support/TestWindow.h"
#include "tests/ui/shell/window/StandaloneFrame.h"
#include "ui/editor/BrowseEditor.h"
#include "ui/overlays/OverlayHost.h"
#include "ui/settings/SettingsGeneralTab.h"
#include "ui/settings/SettingsOverlay.h"
#include "ui/shell/header/HeaderController.h"
#include "ui/toolkit/QuilloMessageDialog.h"
#include "ui/toolkit/StyledButton.h"

#include <gtest/gtest.h>

using namespace quillo::test;

namespace
{
constexpr int framedEditorW = 1180, framedEditorH = 720;
constexpr juce::Point<int> framedEditorSize { framedEditorW, framedEditorH };

// Where the gear, the settings window and the language button "DE" sit, and how they
// and the message card look: read off the same window in this process first, on the
// settings the Standalone then starts with.
struct Marks
{
    juce::Point<int> gear, german;
    juce::Rectangle<int> gearArea, settingsArea, cardArea;
    juce::Image gearPicture, settingsPicture, cardPicture;
};

class StandaloneClose : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QUILLO_SKIP_WITHOUT_DISPLAY();
        if (! juce::File (QUILLO_TEST_STANDALONE).existsAsFile())
            GTEST_SKIP() << "needs the Standalone beside the test program";
        writeStandaloneStartSettings (settings, { framedEditorW, framedEditorH });
        settings.setValue ("usageConsent", "denied");
        readMarks();
        settings.setValue ("uiLanguage", "en");
    }

    void readMarks()
    {
        auto processor = std::make_unique<QuilloMasterProcessor>();
        auto editor = std::make_unique<QuilloBrowseEditor> (*processor);
        ASSERT_EQ (editor->getWidth(), framedEditorW);
        ASSERT_EQ (editor->getHeight(), framedEditorH);
        {
            TestWindow window (*editor, framedEditorW, framedEditorH);
            ASSERT_TRUE (pumpMessagesUntil ([&] { return editor->wasShownOnce(); }, failureDeadline));
            auto& gear = editor->getHeader().getSettingsButton();
            marks.gearArea = editor->getLocalArea (&gear, gear.getLocalBounds());
            marks.gear = marks.gearArea.getCentre();
            marks.gearPicture = window.snapshot().getClippedImage (marks.gearArea);

            window.click (marks.gear);
            auto* overlay = editor->getOverlays().getOverlayIfOpen<quillo::ui::SettingsOverlay> (quillo::ui::OverlayTag::settings);
            ASSERT_NE (overlay, nullptr) << "the gear opens the settings";
            auto& body = overlay->getBody();
            body.showTab (0);
            TestWindow::pump();
            auto* general = dynamic_cast<quillo::ui::SettingsGeneralTab*> (body.getPage (0));
            ASSERT_NE (general, nullptr);
            int german = -1;
            for (int i = 0; i < quillo::ui::SettingsGeneralTab::languageCount; ++i)
                if (general->getLanguageCode (i) == "de")
                    german = i;
            ASSERT_GE (german, 0);
            auto& button = general->getLanguageButton (german);
            // The settings window shows once its language row does.
            marks.settingsArea = editor->getLocalArea (&button, button.getLocalBounds());
            marks.german = marks.settingsArea.getCentre();
            marks.settingsPicture = window.snapshot().getClippedImage (marks.settingsArea);

            window.click (marks.german);
            auto cards = childrenOf<quillo::ui::QuilloMessageDialog> (*editor);
            ASSERT_EQ (cards.size(), 1u) << "the change of language asks for a restart";
            auto* card = cards.front();
            // Centred in the whole window, its title bar too in the Standalone: kept relative to its centre.
            marks.cardArea = juce::Rectangle<int> (card->getDialogWidth(), card->getDialogHeight()).reduced (16);
            const auto inEditor = marks.cardArea.withCentre (editor->getLocalBounds().getCentre());
            marks.cardPicture = window.snapshot().getClippedImage (inEditor);
        }
        editor.reset();
        processor.reset();
        drainQueuedMessages();
    }

    // The Standalone started on these settings, once its window shows the editor painted.
    std::uintptr_t startStandalone()
    {
        const auto home = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getFullPathName();
        EXPECT_TRUE (standalone.start (QUILLO_TEST_STANDALONE, {}, { "HOME=" + home.toStdString() }));
        std::uintptr_t frame = 0;
        EXPECT_TRUE (pumpMessagesUntil ([&]
        {
            frame = nativeWindowTitled ("Quillo Doruvu");
            return frame != 0 && nativeWindowArea (frame).getWidth() >= framedEditorW;
        }, failureDeadline)) << "the Standalone's window shows";
        EXPECT_TRUE (shows (frame, marks.gearArea, marks.gearPicture)) << "the header shows its gear";
        return frame;
    }

    // Whether the window comes to show the picture at the editor's area.
    bool shows (std::uintptr_t frame, juce::Rectangle<int> area, const juce::Image& picture)
    {
        return pumpMessagesUntil ([&] { return standaloneShare (frame, area + standaloneEditorOrigin (frame, framedEditorSize), picture) > 0.9; },
                                  failureDeadline);
    }

    bool click (std::uintptr_t frame, juce::Point<int> inEditor)
    {
        return nativeClick (frame, inEditor + standaloneEditorOrigin (frame, framedEditorSize));
    }

    bool cardShows (std::uintptr_t frame)
    {
        return pumpMessagesUntil ([&]
        {
            const auto area = marks.cardArea.withCentre (nativeWindowArea (frame).getCentre());
            return standaloneShare (frame, area, marks.cardPicture) > 0.9;
        }, failureDeadline);
    }

    // The click on the title bar's close button, and the program's end.
    void closeEndsTheProgram (std::uintptr_t frame, const char* under)
    {
        ASSERT_TRUE (nativeClick (frame, standaloneCloseButton (frame, framedEditorSize)));
        const auto exit = standalone.waitForExit (failureDeadline);
        ASSERT_TRUE (exit.has_value()) << "the program went on with its window closed to " << under;
        EXPECT_EQ (*exit, 0);
    }

    QuilloSettings settings;
    Marks marks;
    ChildProcessPipe standalone;
};
} // namespace

TEST_F (StandaloneClose, TheCloseButtonEndsTheProgramUnderTheSettingsWindow)
{
    const auto frame = startStandalone();
    ASSERT_FALSE (HasFailure());
    ASSERT_TRUE (click (frame, marks.gear));
    ASSERT_TRUE (shows (frame, marks.settingsArea, marks.settingsPicture)) << "the gear opens the settings";
    closeEndsTheProgram (frame, "the settings");
}

TEST_F (StandaloneClose, TheCloseButtonEndsTheProgramUnderTheRestartMessageOverTheSettings)
{
    const auto frame = startStandalone();
    ASSERT_FALSE (HasFailure());
    ASSERT_TRUE (click (frame, marks.gear));
    ASSERT_TRUE (shows (frame, marks.settingsArea, marks.settingsPicture)) << "the gear opens the settings";
    ASSERT_TRUE (click (frame, marks.german));
    ASSERT_TRUE (cardShows (frame)) << "the change of language asks for a restart";
    closeEndsTheProgram (frame, "the message");
    EXPECT_EQ (QuilloSettings().getUiLanguage(), "de") << "the language chosen before stays chosen";
}
