// The header's output controls and the DAW setup callout, the header built alone on fake
// ports in a real window. (The help layer over the whole window's areas is the editor's
// own test; what the processor makes of the output choices, the session's output port's.)
#include "tests/support/FakeWindowRig.h"

#include "app/settings/QuilloSettings.h"
#include "tests/master/libraryops/LibraryOpsTestSupport.h"
#include "tests/support/MessagePump.h"
#include "tests/support/TestWindow.h"
#include "ui/controller/DawSetupPanel.h"
#include "ui/header/HeaderOutputBar.h"
#include "ui/shell/header/HeaderController.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using quillo::test::TestWindow;
using Mode = quillo::ui::OutputPort::Mode;

namespace
{
// Builds the header on a rig of fake ports inside a real window. open() creates the parts in the
// order they depend on each other and close() takes them down in reverse; a test may call open()
// repeatedly and then change the fakes through the rig.
class HeaderOutputWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QUILLO_SKIP_WITHOUT_DISPLAY();
        // Starts from an empty settings object, so a value stored earlier, such as a UI scale,
        // can't affect the result.
        settings.writeObject (juce::var (new juce::DynamicObject()));
    }

    void TearDown() override { close(); }

    quillo::ui::HeaderController& open (int w, int h)
    {
        close();
        rig = std::make_unique<quillo::test::FakeWindowRig> (settings);
        rig->editor.setSize (w, h);
        rig->editor.addAndMakeVisible (content);
        content.setBounds (rig->editor.getLocalBounds());
        // The window callback only records the requested scale, so a test can check the request
        // without the window being resized.
        header = std::make_unique<quillo::ui::HeaderController> (content, rig->context,
                                                                 quillo::ui::HeaderController::Window { [this] (float s) { scales.push_back (s); } });
        // Fills in the texts before the layout and before the window appears.
        header->refreshOutputChoices();
        header->layout (w, 50);
        window = std::make_unique<TestWindow> (rig->editor, w, h);
        TestWindow::pump();
        return *header;
    }

    void close()
    {
        // There is no header on the first open(), which calls close() before anything is built.
        if (header != nullptr)
            header->dismissDawSetupCallout();
        // The header refers to the rig's context and the window shows the rig's editor, so the rig
        // goes last. Draining afterwards lets queued messages run before the next open().
        window.reset();
        header.reset();
        rig.reset();
        quillo::test::drainQueuedMessages();
    }

    // Asks for the callout twice on purpose: the second request must not add another box. The
    // result can be null, so callers check it before use.
    quillo::ui::DawSetupPanel* openCallout()
    {
        header->showDawSetupCallout();
        header->showDawSetupCallout();
        quillo::test::drainQueuedMessages();
        return header->getDawSetupPanel();
    }

    // Counts the callout boxes that are direct children of the editor, where the header puts them.
    int openBoxes() const
    {
        int n = 0;
        for (int i = 0; i < rig->editor.getNumChildComponents(); ++i)
            if (dynamic_cast<juce::CallOutBox*> (rig->editor.getChildComponent (i)) != nullptr)
                ++n;
        return n;
    }

    QuilloSettings settings;
    std::unique_ptr<quillo::test::FakeWindowRig> rig;
    juce::Component content;
    std::vector<float> scales;
    std::unique_ptr<quillo::ui::HeaderController> header;
    std::unique_ptr<TestWindow> window;
};
} // namespace

TEST_F (HeaderOutputWindow, TheHeaderShowsThePreviewTargetAndStatus)
{
    for (const auto mode : { Mode::systemSynth, Mode::direct })
    {
        SCOPED_TRACE ((int) mode);
        auto& h = open (1200, 700);
        rig->output.mode = mode;
        // The fake's mode was set behind the header's back, after open() had refreshed, so the bar
        // must be asked to read it again.
        h.refreshOutputChoices();
        auto& bar = h.getOutputBar();
        EXPECT_TRUE (bar.picker.isVisible());
        EXPECT_EQ (bar.picker.selectedIndex, mode == Mode::direct ? 1 : 0);
        EXPECT_EQ (bar.previewLabel.getText(), quillo::ui::HeaderOutputChoices::previewLabel (bar.picker.targets, bar.picker.selectedIndex));
        EXPECT_TRUE (bar.statusLabel.getText().contains ("No sync") || bar.statusLabel.getText().contains ("DAW sync"));
        EXPECT_FALSE (bar.picker.getBounds().isEmpty());
        EXPECT_FALSE (bar.dawSetupButton.getBounds().isEmpty());
        EXPECT_FALSE (bar.picker.getBounds().intersects (h.getScaleBox().getBounds()));
    }
}

TEST_F (HeaderOutputWindow, OneCalloutAtATimeAndItsHeightLimit)
{
    for (const int height : { 480, 800 })
    {
        open (1200, height);
        // The window may be kept inside the screen: the limit follows the window's height.
        const int limit = rig->editor.getHeight() < 507 ? 450 : rig->editor.getHeight() - 56;
        // 480 - 56 would be 424, so the lower bound of 450 applies. An unclamped 800 gives 744.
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
        close();
    }
}

TEST_F (HeaderOutputWindow, PreviewTargetsFromTheCallout)
{
    using Kind = quillo::ui::DawSetupPanel::PreviewKind;
    auto& h = open (1200, 700);
    auto* panel = openCallout();
    ASSERT_NE (panel, nullptr);

    // The tests call the panel's callbacks directly, as its controls would, and then read both the
    // fake port and the bar.
    panel->onPreviewTargetChosen (Kind::thisTrack, {});
    EXPECT_EQ (rig->output.mode, Mode::direct);
    EXPECT_EQ (h.getOutputBar().picker.selectedIndex, 1);
    EXPECT_EQ (h.getOutputBar().previewLabel.getText(), "FILE PREVIEW: This track (Quillo Doruvu)");
    // The open callout must follow its own choice too, not only the header bar.
    EXPECT_EQ (panel->getState().previewKind, Kind::thisTrack);

    // A Receiver chip without a uuid changes nothing.
    const int choices = rig->output.modeChoices;
    panel->onPreviewTargetChosen (Kind::receiver, {});
    EXPECT_EQ (rig->output.mode, Mode::direct);
    // The mode alone can't show that the port was left alone, since it was already direct; the
    // count of requests can.
    EXPECT_EQ (rig->output.modeChoices, choices);

    panel->onPreviewTargetChosen (Kind::internalSynth, {});
    EXPECT_EQ (rig->output.mode, Mode::systemSynth);
    EXPECT_EQ (h.getOutputBar().picker.selectedIndex, 0);
}

TEST_F (HeaderOutputWindow, CloseDismissesAndCallbacksAfterTheWindowDoNothing)
{
    open (1200, 700);
    auto* panel = openCallout();
    ASSERT_NE (panel, nullptr);
    panel->onClose();
    // The callout goes away through the message queue, so the panel is still there right after
    // onClose().
    quillo::test::pumpMessagesUntil ([this] { return header->getDawSetupPanel() == nullptr; }, quillo::test::failureDeadline);
    EXPECT_EQ (header->getDawSetupPanel(), nullptr);

    panel = openCallout();
    ASSERT_NE (panel, nullptr);
    // A copy of the callback, because the panel that owns the original is destroyed with the
    // window.
    auto follow = panel->onDawSyncChanged;
    const bool before = rig->grid.dawSyncEnabled;
    auto* grid = &rig->grid;
    grid->calls.clear();
    // The window goes (its lifetime flag first), the ports stay.
    rig->lifetime->store (true);
    // Only the window and the header go. The rig stays, so the grid pointer is valid and any late
    // call would be recorded there.
    window.reset();
    header.reset();
    // Passes the opposite of the current value, so a write that got through would show.
    follow (! before);
    EXPECT_EQ (grid->dawSyncEnabled, before);
    EXPECT_TRUE (grid->calls.isEmpty());
    quillo::test::drainQueuedMessages();
}

TEST_F (HeaderOutputWindow, ScaleIdsAndStopAll)
{
    auto& h = open (1200, 700);
    // Ids 0 and 7 are outside the choices: nothing is stored and no scale is requested.
    h.chooseScaleId (0);
    h.chooseScaleId (7);
    EXPECT_EQ (settings.getValue ("uiScaleFactor", "absent").toString(), "absent");
    EXPECT_TRUE (scales.empty());
    h.chooseScaleId (1);
    // 0.75 is exact in both float and double, so the direct comparison holds.
    EXPECT_EQ (scales, (std::vector<float> { 0.75f }));
    EXPECT_DOUBLE_EQ ((double) settings.getValue ("uiScaleFactor", 0.0), 0.75);

    // Stop All asks every port to stop (the panics the processor raises are the editor's test).
    h.stopAll();
    EXPECT_EQ (rig->audition.stops, 1);
    EXPECT_EQ (rig->grid.calls, juce::StringArray ("stopStack"));
    EXPECT_EQ (rig->output.silences, 1);
}

TEST_F (HeaderOutputWindow, PickerCallbacksSetTheOutput)
{
    using Target = quillo::ui::OutputPreviewPicker::Target;
    using Choice = quillo::test::FakeOutputPort::InstrumentChoice;
    auto& h = open (1200, 700);
    auto& picker = h.getOutputBar().picker;
    // Created before the first callback, so the activity lines at the end cover the whole test.
    quillo::test::ActivityCapture events;
    Target track;
    track.kind = Target::Kind::thisTrack;
    picker.onTargetChosen (track);
    EXPECT_EQ (rig->output.mode, Mode::direct);

    picker.onInstrumentChosen (40, false);
    // Choosing an instrument also moves the output from this track to the synth, the only target
    // that plays it.
    EXPECT_EQ (rig->output.mode, Mode::systemSynth);
    // Drums keeps the forced program; Auto asks for -1 (the session's port is shown to clamp and keep them).
    picker.onInstrumentChosen (-1, true);
    EXPECT_EQ (picker.instrumentLabel, "Drums");
    picker.onInstrumentChosen (-1, false);
    // The picker passes 500 on as it is; keeping the program in range is left to the port.
    picker.onInstrumentChosen (500, false);
    const auto& asked = rig->output.instrumentChoices;
    ASSERT_EQ (asked.size(), 4u);
    const Choice expected[] = { { 40, false }, { -1, true }, { -1, false }, { 500, false } };
    for (size_t i = 0; i < 4; ++i)
    {
        EXPECT_EQ (asked[i].program, expected[i].program) << i;
        EXPECT_EQ (asked[i].drums, expected[i].drums) << i;
    }

    // Set on the fake itself, so this switch leaves no activity line.
    rig->output.mode = Mode::receiver;
    picker.onRemove();
    EXPECT_EQ (rig->output.mode, Mode::direct);
    // Removing the target returns to this track and also clears the stored Receiver.
    EXPECT_TRUE (rig->output.auditionReceiverUuid.isEmpty());

    // A live Receiver is chosen; a gone one keeps the stored Receiver; another kind changes nothing.
    Target receiver;
    receiver.kind = Target::Kind::receiver;
    receiver.uuid = "R-1";
    picker.onTargetChosen (receiver);
    EXPECT_EQ (rig->output.mode, Mode::receiver);
    EXPECT_EQ (rig->output.auditionReceiverUuid, "R-1");
    receiver.uuid = "R-2";
    receiver.live = false;
    picker.onTargetChosen (receiver);
    EXPECT_EQ (rig->output.auditionReceiverUuid, "R-1");
    Target synth;
    synth.kind = Target::Kind::internalSynth;
    picker.onTargetChosen (synth);
    EXPECT_EQ (rig->output.mode, Mode::systemSynth);
    Target unknown;
    // A kind outside the enum's handled values must leave the mode as the synth set it.
    unknown.kind = (Target::Kind) 7;
    picker.onTargetChosen (unknown);
    EXPECT_EQ (rig->output.mode, Mode::systemSynth);
    // The choice of the gone R-2 is still logged, although the port kept R-1. Instrument choices,
    // the removal and the unknown kind add no line.
    EXPECT_EQ (events.lines().joinIntoString ("|"),
               "output.mode.set mode=direct|output.mode.set mode=receiver uuid=R-1|output.mode.set mode=receiver uuid=R-2|output.mode.set mode=gm");
}
