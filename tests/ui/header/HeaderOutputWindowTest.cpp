// The header's output controls and the DAW setup callout in a real window.
#include "ui/editor/BrowseEditor.h"
#include "ui/shell/header/HeaderController.h"
#include "ui/shell/sidebar/SidebarController.h"
#include "ui/shell/window/VResizer.h"
#include "ui/sidebar/SectionHeader.h"

#include "app/settings/QuilloSettings.h"
#include "master/processor/MasterProcessor.h"
#include "tests/support/MessagePump.h"
#include "tests/support/TestWindow.h"
#include "tests/ui/editor/EditorWindowTest.h"
#include "ui/controller/DawSetupPanel.h"
#include "ui/header/HeaderOutputBar.h"
#include "ui/help/HelpOverlay.h"
#include "ui/overlays/OverlayHost.h"
#include "master/audition/AuditionController.h"
#include "master/playback/GridRows.h"

#include <gtest/gtest.h>

using quillo::ui::OverlayTag;
using quillo::test::TestWindow;

namespace
{
class HeaderOutputWindow : public quillo::test::EditorWindowTest
{
protected:
    QuilloBrowseEditor& open (int w, int h)
    {
        settings.setValue ("browseWindowW", w);
        settings.setValue ("browseWindowH", h);
        return openWindow();
    }

    quillo::ui::DawSetupPanel* openCallout()
    {
        editor->getHeader().showDawSetupCallout();
        editor->getHeader().showDawSetupCallout();
        quillo::test::drainQueuedMessages();
        return editor->getHeader().getDawSetupPanel();
    }

    int openBoxes() const
    {
        int n = 0;
        for (int i = 0; i < editor->getNumChildComponents(); ++i)
            if (dynamic_cast<juce::CallOutBox*> (editor->getChildComponent (i)) != nullptr)
                ++n;
        return n;
    }

};
} // namespace

TEST_F (HeaderOutputWindow, TheHeaderShowsThePreviewTargetAndStatus)
{
    auto& e = open (1200, 700);
    auto& bar = e.getHeader().getOutputBar();
    EXPECT_TRUE (bar.picker.isVisible());
    const int mode = (int) processor->getUnifiedOutputMode();
    EXPECT_EQ (bar.picker.selectedIndex, mode == 2 ? 1 : 0);
    EXPECT_EQ (bar.previewLabel.getText(), quillo::ui::HeaderOutputChoices::previewLabel (bar.picker.targets, bar.picker.selectedIndex));
    EXPECT_TRUE (bar.statusLabel.getText().contains ("No sync") || bar.statusLabel.getText().contains ("DAW sync"));
    EXPECT_FALSE (bar.picker.getBounds().isEmpty());
    EXPECT_FALSE (bar.dawSetupButton.getBounds().isEmpty());
    EXPECT_FALSE (bar.picker.getBounds().intersects (e.getHeader().getScaleBox().getBounds()));
}

TEST_F (HeaderOutputWindow, OneCalloutAtATimeAndItsHeightLimit)
{
    for (const int height : { 480, 800 })
    {
        auto& e = open (1200, height);
        // The window may be kept inside the screen: the limit follows the editor's height.
        const int limit = e.getHeight() < 507 ? 450 : e.getHeight() - 56;
        if (height == 480)
        {
            EXPECT_EQ (limit, 450);
        }
        auto* panel = openCallout();
        ASSERT_NE (panel, nullptr) << height;
        EXPECT_EQ (openBoxes(), 1) << height;
        EXPECT_EQ (panel->getMaxHeight(), limit) << height;
        EXPECT_LE (panel->getHeight(), limit) << height;
        EXPECT_EQ (panel->getWidth(), 700) << height;
        window.reset();
        editor.reset();
        quillo::test::drainQueuedMessages();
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
    EXPECT_EQ (e.getHeader().getOutputBar().picker.selectedIndex, 1);
    EXPECT_EQ (e.getHeader().getOutputBar().previewLabel.getText(), "FILE PREVIEW: This track (Quillo Doruvu)");
    EXPECT_EQ (panel->getState().previewKind, Kind::thisTrack);

    // A Receiver chip without a uuid changes nothing.
    panel->onPreviewTargetChosen (Kind::receiver, {});
    EXPECT_EQ (processor->getUnifiedOutputMode(), Mode::direct);

    panel->onPreviewTargetChosen (Kind::internalSynth, {});
    EXPECT_EQ (processor->getUnifiedOutputMode(), Mode::systemSynth);
    EXPECT_EQ (e.getHeader().getOutputBar().picker.selectedIndex, 0);
}

TEST_F (HeaderOutputWindow, CloseDismissesAndCallbacksAfterTheWindowDoNothing)
{
    open (1200, 700);
    auto* panel = openCallout();
    ASSERT_NE (panel, nullptr);
    panel->onClose();
    quillo::test::pumpMessagesUntil ([this] { return editor->getHeader().getDawSetupPanel() == nullptr; }, quillo::test::failureDeadline);
    EXPECT_EQ (editor->getHeader().getDawSetupPanel(), nullptr);

    panel = openCallout();
    ASSERT_NE (panel, nullptr);
    auto follow = panel->onDawSyncChanged;
    const bool before = processor->isDawSyncEnabled();
    window.reset();
    editor.reset();
    follow (! before);
    EXPECT_EQ (processor->isDawSyncEnabled(), before);
    quillo::test::drainQueuedMessages();
}

TEST_F (HeaderOutputWindow, HelpOpensOnceClosesOnEscapeAndFollowsTheLayout)
{
    auto& e = open (1200, 700);
    e.getHeader().getHelpButton().triggerClick();
    quillo::test::drainQueuedMessages();
    auto* overlay = e.getOverlays().getOverlayIfOpen<quillo::ui::HelpOverlay> (OverlayTag::help);
    ASSERT_NE (overlay, nullptr);
    e.getHeader().showHelp();
    EXPECT_EQ (e.getOverlays().getOverlayIfOpen<quillo::ui::HelpOverlay> (OverlayTag::help), overlay);
    EXPECT_EQ (overlay->getBounds(), e.getContent().getLocalBounds());
    EXPECT_EQ (overlay->headerArea, juce::Rectangle<int> (0, 0, e.getContent().getWidth(), 50));
    EXPECT_EQ (overlay->libraryArea.getRight(), overlay->browseArea.getX());
    EXPECT_EQ (overlay->toolsArea.getRight(), e.getContent().getWidth());

    EXPECT_FALSE (overlay->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey, juce::ModifierKeys::shiftModifier, 0)));
    EXPECT_TRUE (overlay->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    quillo::test::pumpMessagesUntil ([&e] { return e.getOverlays().getOverlayIfOpen<quillo::ui::HelpOverlay> (OverlayTag::help) == nullptr; }, quillo::test::failureDeadline);
    EXPECT_EQ (e.getOverlays().getOverlayIfOpen<quillo::ui::HelpOverlay> (OverlayTag::help), nullptr);

    // "Open DAW setup" closes the overlay first, then opens the callout on a later message.
    e.getHeader().showHelp();
    ASSERT_NE (e.getOverlays().getOverlayIfOpen<quillo::ui::HelpOverlay> (OverlayTag::help), nullptr);
    e.getOverlays().getOverlayIfOpen<quillo::ui::HelpOverlay> (OverlayTag::help)->dawSetupButton.triggerClick();
    quillo::test::pumpMessagesUntil ([&e] { return e.getHeader().getDawSetupPanel() != nullptr; }, quillo::test::failureDeadline);
    EXPECT_EQ (e.getOverlays().getOverlayIfOpen<quillo::ui::HelpOverlay> (OverlayTag::help), nullptr);
    EXPECT_NE (e.getHeader().getDawSetupPanel(), nullptr);
}

// The help layer marks the divider between the folders and the collections while it shows.
TEST_F (HeaderOutputWindow, TheHelpLayerMarksTheSectionDividerOnlyWhileItShows)
{
    auto& e = open (1200, 700);
    e.getHeader().showHelp();
    auto* overlay = e.getOverlays().getOverlayIfOpen<quillo::ui::HelpOverlay> (OverlayTag::help);
    ASSERT_NE (overlay, nullptr);
    const auto& divider = e.getSidebar().getSectionResizer();
    ASSERT_TRUE (divider.isVisible());
    EXPECT_EQ (overlay->collectionsDividerY, divider.getBounds().getCentreY());

    // The folders section folds (as its header's click does, under the help layer): no divider.
    auto& foldersHeader = e.getSidebar().getFoldersHeader();
    ASSERT_TRUE (foldersHeader.onClick != nullptr);
    foldersHeader.onClick();
    ASSERT_FALSE (divider.isVisible());
    EXPECT_EQ (overlay->collectionsDividerY, -1);
    foldersHeader.onClick();
    ASSERT_TRUE (divider.isVisible());
    EXPECT_EQ (overlay->collectionsDividerY, divider.getBounds().getCentreY());
}

TEST_F (HeaderOutputWindow, ScaleIdsAndStopAll)
{
    auto& e = open (1200, 700);
    e.getHeader().chooseScaleId (0);
    e.getHeader().chooseScaleId (7);
    EXPECT_EQ (settings.getValue ("uiScaleFactor", "absent").toString(), "absent");
    e.getHeader().chooseScaleId (1);
    EXPECT_FLOAT_EQ (e.getUiScale(), 0.75f);
    EXPECT_DOUBLE_EQ ((double) settings.getValue ("uiScaleFactor", 0.0), 0.75);

    EXPECT_FALSE (processor->getGridRows().hostPanicRequested.load());
    e.getHeader().stopAll();
    EXPECT_TRUE (processor->getGridRows().hostPanicRequested.load());
    EXPECT_TRUE (processor->synthPanicRequested.load());
}

TEST_F (HeaderOutputWindow, PickerCallbacksSetTheOutput)
{
    using Mode = QuilloMasterProcessor::UnifiedOutputMode;
    using Target = quillo::ui::OutputPreviewPicker::Target;
    auto& e = open (1200, 700);
    auto& picker = e.getHeader().getOutputBar().picker;
    Target track;
    track.kind = Target::Kind::thisTrack;
    picker.onTargetChosen (track);
    EXPECT_EQ (processor->getUnifiedOutputMode(), Mode::direct);

    picker.onInstrumentChosen (40, false);
    EXPECT_EQ (processor->getUnifiedOutputMode(), Mode::systemSynth);
    EXPECT_EQ (processor->getAuditionController().auditionGmInstrument, 40);
    // Drums keeps the forced program; Auto stores -1.
    picker.onInstrumentChosen (-1, true);
    EXPECT_EQ (processor->getAuditionController().auditionGmInstrument, 40);
    EXPECT_TRUE (processor->getAuditionController().auditionGmDrums.load());
    EXPECT_EQ (picker.instrumentLabel, "Drums");
    picker.onInstrumentChosen (-1, false);
    EXPECT_EQ (processor->getAuditionController().auditionGmInstrument, -1);
    picker.onInstrumentChosen (500, false);
    EXPECT_EQ (processor->getAuditionController().auditionGmInstrument, 127);

    picker.onRemove();
    EXPECT_EQ (processor->getUnifiedOutputMode(), Mode::direct);
}
