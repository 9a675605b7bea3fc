// The header's output controls and the DAW setup callout in a real window.
#include "ui/editor/BrowseEditor.h"

#include "app/settings/QuilloSettings.h"
#include "master/processor/MasterProcessor.h"
#include "tests/support/MessagePump.h"
#include "tests/support/TestWindow.h"
#include "ui/controller/DawSetupPanel.h"
#include "ui/header/HeaderOutputBar.h"

#include <gtest/gtest.h>

using quillo::test::TestWindow;

namespace
{
class HeaderOutputWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QUILLO_SKIP_WITHOUT_DISPLAY();
        settings.writeObject (juce::var (new juce::DynamicObject()));
        settings.setValue ("updateCheckUrl", "http://127.0.0.1:9/none");
        processor = std::make_unique<QuilloMasterProcessor>();
    }

    void TearDown() override
    {
        window.reset();
        editor.reset();
        processor.reset();
        quillo::test::pumpMessagesFor (std::chrono::milliseconds (20));
    }

    QuilloBrowseEditor& open (int w, int h)
    {
        settings.setValue ("browseWindowW", w);
        settings.setValue ("browseWindowH", h);
        editor = std::make_unique<QuilloBrowseEditor> (*processor);
        window = std::make_unique<TestWindow> (*editor, editor->getWidth(), editor->getHeight());
        quillo::test::pumpMessagesUntil ([this] { return editor->wasShownOnce(); }, std::chrono::milliseconds (3000));
        return *editor;
    }

    quillo::ui::DawSetupPanel* openCallout()
    {
        editor->showDawSetupCallout();
        editor->showDawSetupCallout();
        quillo::test::pumpMessagesFor (std::chrono::milliseconds (50));
        return editor->getDawSetupPanel();
    }

    int openBoxes() const
    {
        int n = 0;
        for (int i = 0; i < editor->getNumChildComponents(); ++i)
            if (dynamic_cast<juce::CallOutBox*> (editor->getChildComponent (i)) != nullptr)
                ++n;
        return n;
    }

    QuilloSettings settings;
    std::unique_ptr<QuilloMasterProcessor> processor;
    std::unique_ptr<QuilloBrowseEditor> editor;
    std::unique_ptr<TestWindow> window;
};
} // namespace

TEST_F (HeaderOutputWindow, TheHeaderShowsThePreviewTargetAndStatus)
{
    auto& e = open (1200, 700);
    auto& bar = e.getOutputBar();
    EXPECT_TRUE (bar.picker.isVisible());
    const int mode = (int) processor->getUnifiedOutputMode();
    EXPECT_EQ (bar.picker.selectedIndex, mode == 2 ? 1 : 0);
    EXPECT_EQ (bar.previewLabel.getText(), quillo::ui::HeaderOutputChoices::previewLabel (bar.picker.targets, bar.picker.selectedIndex));
    EXPECT_TRUE (bar.statusLabel.getText().contains ("No sync") || bar.statusLabel.getText().contains ("DAW sync"));
    EXPECT_FALSE (bar.picker.getBounds().isEmpty());
    EXPECT_FALSE (bar.dawSetupButton.getBounds().isEmpty());
    EXPECT_FALSE (bar.picker.getBounds().intersects (e.getScaleBox().getBounds()));
}

TEST_F (HeaderOutputWindow, OneCalloutAtATimeAndItsHeightLimit)
{
    for (const int height : { 480, 800 })
    {
        auto& e = open (1200, height);
        // The window may be kept inside the screen: the limit follows the editor's height.
        const int limit = e.getHeight() < 507 ? 450 : e.getHeight() - 56;
        if (height == 480)
            EXPECT_EQ (limit, 450);
        auto* panel = openCallout();
        ASSERT_NE (panel, nullptr) << height;
        EXPECT_EQ (openBoxes(), 1) << height;
        EXPECT_EQ (panel->getMaxHeight(), limit) << height;
        EXPECT_LE (panel->getHeight(), limit) << height;
        EXPECT_EQ (panel->getWidth(), 700) << height;
        window.reset();
        editor.reset();
        quillo::test::pumpMessagesFor (std::chrono::milliseconds (20));
    }
}

TEST_F (HeaderOutputWindow, PreviewTargetsFromTheCallout)
{
    using Kind = quillo::ui::DawSetupPanel::PreviewKind;
    using Mode = QuilloMasterProcessor::UnifiedOutputMode;
    auto& e = open (1200, 700);
    auto* panel = openCallout();
    ASSERT_NE (panel, nullptr);

    panel->onPreviewTargetChosen (Kind::thisTrack, {});
    EXPECT_EQ (processor->getUnifiedOutputMode(), Mode::direct);
    EXPECT_EQ (e.getOutputBar().picker.selectedIndex, 1);
    EXPECT_EQ (e.getOutputBar().previewLabel.getText(), "FILE PREVIEW: This track (Quillo Doruvu)");
    EXPECT_EQ (panel->getState().previewKind, Kind::thisTrack);

    // A Receiver chip without a uuid changes nothing.
    panel->onPreviewTargetChosen (Kind::receiver, {});
    EXPECT_EQ (processor->getUnifiedOutputMode(), Mode::direct);

    panel->onPreviewTargetChosen (Kind::internalSynth, {});
    EXPECT_EQ (processor->getUnifiedOutputMode(), Mode::systemSynth);
    EXPECT_EQ (e.getOutputBar().picker.selectedIndex, 0);
}

TEST_F (HeaderOutputWindow, CloseDismissesAndCallbacksAfterTheWindowDoNothing)
{
    open (1200, 700);
    auto* panel = openCallout();
    ASSERT_NE (panel, nullptr);
    panel->onClose();
    quillo::test::pumpMessagesUntil ([this] { return editor->getDawSetupPanel() == nullptr; }, std::chrono::milliseconds (2000));
    EXPECT_EQ (editor->getDawSetupPanel(), nullptr);

    panel = openCallout();
    ASSERT_NE (panel, nullptr);
    auto follow = panel->onDawSyncChanged;
    const bool before = processor->isDawSyncEnabled();
    window.reset();
    editor.reset();
    follow (! before);
    EXPECT_EQ (processor->isDawSyncEnabled(), before);
    quillo::test::pumpMessagesFor (std::chrono::milliseconds (50));
}
