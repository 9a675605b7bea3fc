// The header bar of a real window: its controls, their looks, their row and their actions.
#include "ui/editor/BrowseEditor.h"
#include "ui/shell/browse/BrowseController.h"
#include "ui/shell/browse/SearchRowController.h"
#include "ui/shell/audition/LibraryAudition.h"
#include "ui/shell/header/HeaderController.h"

#include "app/log/QuilloLog.h"
#include "app/version/BuildInfo.h"
#include "master/audition/AuditionController.h"
#include "master/playback/GridRows.h"
#include "master/processor/MasterProcessor.h"
#include "master/synth/SystemSynthEngine.h"
#include "core/audition/TransformChain.h"
#include "tests/support/MidiFileBuilder.h"
#include "tests/support/ProcessorBlocks.h"
#include "tests/ui/fileops/EditorWindowFixture.h"
#include "ui/about/AboutOverlay.h"
#include "ui/browse/FileTableBox.h"
#include "ui/shell/header/HeaderImages.h"
#include "ui/shell/header/HeaderSeparator.h"
#include "ui/shell/header/IconPlateButton.h"
#include "ui/header/HeaderOutputBar.h"
#include "ui/help/HelpOverlay.h"
#include "ui/shell/sidebar/SidebarController.h"
#include "ui/shell/frame/VResizer.h"
#include "ui/sidebar/SectionHeader.h"
#include "ui/toolkit/HeaderButtons.h"
#include "ui/overlays/OverlayHost.h"
#include "ui/controller/DawSetupPanel.h"
#include "ui/session/SessionPoll.h"

using quillo::ui::OverlayTag;
using namespace quillo::test;
using namespace std::chrono_literals;

namespace
{
class HeaderBarWindow : public EditorWindowFixture
{
protected:
    // Converts from the control's own parent, because the controls sit in different containers
    // (some belong to the output bar) and can be compared only in one common space.
    juce::Rectangle<int> inContent (juce::Component& c) const { return editor->getContent().getLocalArea (c.getParentComponent(), c.getBounds()); }
};
} // namespace

TEST_F (HeaderBarWindow, TheVersionLabelAndTheSeparators)
{
    auto& label = editor->getHeader().getVersionLabel();
    EXPECT_EQ (label.getText(), "Quillo V" + quillo::build::versionNumbers());
    // The pattern requires three parts separated by dots after the V, whatever the numbers are.
    EXPECT_TRUE (label.getText().matchesWildcard ("Quillo V*.*.*", false));
    // Both flags start as true, so a false can come only from the call.
    bool labelClicks = true, labelChildren = true;
    label.getInterceptsMouseClicks (labelClicks, labelChildren);
    EXPECT_FALSE (labelClicks);
    EXPECT_FLOAT_EQ (label.getMinimumHorizontalScale(), 0.75f);
    EXPECT_EQ (label.findColour (juce::Label::textColourId), juce::Colour (0xffe8e8e8));

    for (int i = 0; i < 2; ++i)
    {
        auto& separator = editor->getHeader().getHeaderSeparator (i);
        EXPECT_EQ (separator.getWidth(), 1) << i;
        // The second one starts below the output caption where the caption runs on above it.
        EXPECT_EQ (separator.getBottom(), 41) << i;
        // Both lines end at 41. The first starts at 9 and is 32 high; the second starts at 18,
        // which leaves 23.
        EXPECT_EQ (separator.getHeight(), i == 0 ? 32 : 41 - 18) << i;
        bool self = true, children = true;
        separator.getInterceptsMouseClicks (self, children);
        EXPECT_FALSE (self) << i;
        // The image starts fully transparent, so the pixel keeps the line's own opacity: 0xbf is
        // 191 of 255, about 75 percent. Row 10 lies inside both lines, including the shorter one.
        juce::Image image (juce::Image::ARGB, 1, 32, true);
        juce::Graphics g (image);
        separator.paint (g);
        const auto pixel = image.getPixelAt (0, 10);
        EXPECT_EQ (pixel.getAlpha(), 0xbf) << i;
        EXPECT_TRUE (closeColour (pixel, juce::Colour (0xff3a3a3a))) << i;
    }
}

// Places on the left are fixed numbers, places on the right are counted back from the content
// width W, and the status label takes what remains between them.
TEST_F (HeaderBarWindow, TheRowFollowsTheLayoutRule)
{
    const int W = editor->getContent().getWidth();
    const auto about = inContent (editor->getHeader().getAboutButton());
    EXPECT_EQ (about, juce::Rectangle<int> (8, 7, 36, 36));
    const auto version = inContent (editor->getHeader().getVersionLabel());
    EXPECT_EQ (version, juce::Rectangle<int> (52, 14, 152, 22));
    const auto help = inContent (editor->getHeader().getHelpButton());
    EXPECT_EQ (help, juce::Rectangle<int> (210, 12, 24, 26));
    EXPECT_EQ (inContent (editor->getHeader().getHeaderSeparator (0)), juce::Rectangle<int> (240, 9, 1, 32));

    // From the right: settings 26 x 26 in a 30 slot, gap 8, the scale box 80 x 24, gap 4, the label.
    const auto gear = inContent (editor->getHeader().getSettingsButton());
    // The 30 wide slot starts at W - 38, and the 26 wide button is centred in it with 2 on each
    // side, so its left edge is at W - 36.
    EXPECT_EQ (gear, juce::Rectangle<int> (W - 8 - 28, 19, 26, 26));
    const auto box = inContent (editor->getHeader().getScaleBox());
    // Margin 8, slot 30, gap 8 and the box's own width of 80 put its left edge at W - 126.
    EXPECT_EQ (box, juce::Rectangle<int> (W - 8 - 30 - 8 - 80, 20, 80, 24));
    const auto stop = inContent (editor->getHeader().getStopAllButton());
    EXPECT_EQ (stop.getHeight(), 24);
    EXPECT_GE (stop.getWidth(), 80);
    EXPECT_LE (stop.getWidth(), 220);

    auto& bar = editor->getHeader().getOutputBar();
    const auto picker = inContent (bar.picker);
    // The first separator is at 240 and 1 wide, and a gap of 8 follows, which gives 249.
    EXPECT_EQ (picker.getX(), 249);
    EXPECT_EQ (picker.getHeight(), 24);
    EXPECT_EQ (inContent (bar.previewLabel).getPosition(), juce::Point<int> (249, 2));
    EXPECT_EQ (inContent (bar.previewLabel).getHeight(), 14);
    EXPECT_EQ (inContent (editor->getHeader().getHeaderSeparator (1)).getX(), picker.getRight() + 12);
    const auto daw = inContent (bar.dawSetupButton);
    // The second separator has 12 on either side and is 1 wide, so the button starts 25 after the
    // picker.
    EXPECT_EQ (daw.getX(), picker.getRight() + 12 + 1 + 12);
    EXPECT_EQ (daw.getHeight(), 30);
    const auto status = inContent (bar.statusLabel);
    EXPECT_EQ (status.getX(), daw.getRight() + 10);
    // The label's right edge is tied to the Stop button, so its width varies with the window and
    // with the width of that button.
    EXPECT_EQ (status.getRight(), stop.getX() - 8);

    // Nothing of the row overlaps.
    const juce::Rectangle<int> row[] = { about, version, help, picker, daw, status, stop, box, gear };
    for (size_t i = 0; i < std::size (row); ++i)
        for (size_t j = i + 1; j < std::size (row); ++j)
            EXPECT_FALSE (row[i].intersects (row[j])) << i << " " << j;
}

TEST_F (HeaderBarWindow, ThePicturesOfTheButtons)
{
    // A plug-in build: the bolt; the gear on the settings and DAW setup buttons.
    EXPECT_EQ (editor->getHeader().getAboutButton().image, quillo::ui::headerImage ("plugin_bolt_icon.png"));
    // Two null images compare equal as well, so the comparison above proves something only
    // together with this check.
    EXPECT_TRUE (editor->getHeader().getAboutButton().image.isValid());
    auto* settings = dynamic_cast<juce::ImageButton*> (&editor->getHeader().getSettingsButton());
    ASSERT_NE (settings, nullptr);
    const auto gear = quillo::ui::headerImage ("gear.png");
    EXPECT_EQ (gear.getWidth(), 128);
    EXPECT_EQ (gear.getHeight(), 127);
    EXPECT_EQ (settings->getNormalImage(), gear);
    EXPECT_EQ (editor->getHeader().getOutputBar().dawSetupButton.iconImage, gear);
    EXPECT_EQ (settings->getTooltip(), "Settings");
    const auto history = quillo::ui::headerImage ("history.png");
    EXPECT_EQ (history.getWidth(), 64);
    EXPECT_EQ (history.getHeight(), 55);
    EXPECT_EQ (editor->getBrowse().getSearchRow().getSearchHistoryButton().getNormalImage(), history);
    EXPECT_EQ (quillo::ui::headerImage ("master_plugin_icon.png").getWidth(), 1024);
    // An unknown name gives a null image rather than a failure.
    EXPECT_FALSE (quillo::ui::headerImage ("no-such.png").isValid());

    // The stand-alone application shows its own picture.
    window.reset();
    editor.reset();
    processor.reset();
    // JUCE gives this type to the next processor constructed, so it has to be set before the
    // constructor runs. It is put back straight afterwards so that later processors are not
    // created as stand-alone ones.
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Standalone);
    processor = std::make_unique<QuilloMasterProcessor>();
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
    ASSERT_EQ (processor->wrapperType, juce::AudioProcessor::wrapperType_Standalone);
    editor = std::make_unique<QuilloBrowseEditor> (*processor);
    EXPECT_EQ (editor->getHeader().getAboutButton().image, quillo::ui::headerImage ("master_plugin_icon.png"));
}

TEST_F (HeaderBarWindow, StopAllWithoutADeviceLogsNoneAndRaisesThePanics)
{
    const auto log = QuilloLog::getLogFile();
    // The log may already contain text, so only what is added after this length is searched.
    const auto before = log.loadFileAsString().length();
    // Both flags are lowered first, so finding them raised can only come from the click.
    processor->getGridRows().hostPanicRequested.store (false);
    processor->synthPanicRequested.store (false);
    editor->getHeader().getStopAllButton().onClick();
    drainQueuedMessages();
    EXPECT_TRUE (processor->getGridRows().hostPanicRequested.load());
    EXPECT_TRUE (processor->synthPanicRequested.load());
    // An id of -1 means that no file is being auditioned.
    EXPECT_EQ (editor->getLibraryAudition().getCurrentAuditionFileId(), -1);
    EXPECT_TRUE (log.loadFileAsString().substring (before).contains (
        "[Panic] preview destinations: device=<none>, built-in synth packet queued for the next block"));
}

TEST_F (HeaderBarWindow, ScaleIdsStoreTheirSteps)
{
    // A separate settings object reads the stored value, so the check covers what was saved and
    // not just the editor's own state.
    QuilloSettings settings;
    const std::pair<int, double> cases[] = { { 1, 0.75 }, { 2, 1.0 }, { 3, 1.25 }, { 4, 1.5 }, { 5, 1.75 }, { 6, 2.0 } };
    // The steps follow 0.75 + 0.25 * (id - 1), so id 4 gives 1.5.
    for (const auto& [id, scale] : cases)
    {
        editor->getHeader().chooseScaleId (id);
        EXPECT_FLOAT_EQ (editor->getUiScale(), (float) scale) << id;
        // The default of 0.0 matches none of the steps, so a value that was never stored fails the
        // check.
        EXPECT_DOUBLE_EQ ((double) settings.getValue ("uiScaleFactor", 0.0), scale) << id;
    }
    // Ids outside 1 to 6 are ignored, so the 2.0 stored by the last case remains.
    editor->getHeader().chooseScaleId (0);
    editor->getHeader().chooseScaleId (7);
    EXPECT_DOUBLE_EQ ((double) settings.getValue ("uiScaleFactor", 0.0), 2.0);
    EXPECT_EQ (editor->getHeader().getScaleBox().findColour (juce::ComboBox::backgroundColourId), juce::Colour (0xff141414));
    EXPECT_EQ (editor->getHeader().getScaleBox().getTitle(), "UI scale");
}

TEST_F (HeaderBarWindow, TheGeneralMidiChoiceClampsAndEndsHeldNotes)
{
    using Mode = QuilloMasterProcessor::UnifiedOutputMode;
    auto& picker = editor->getHeader().getOutputBar().picker;
    auto& audition = processor->getAuditionController();
    auto& synth = processor->getSystemSynth();
    // Programs are limited to -1 through 127: 200 becomes 127 and -5 becomes -1, while both ends
    // of the normal range pass unchanged.
    const std::pair<int, int> programs[] = { { 200, 127 }, { -5, -1 }, { 0, 0 }, { 127, 127 } };
    for (const auto& [chosen, stored] : programs)
    {
        // Each round starts with lowered flags and in direct mode. Otherwise the effects of the
        // previous choice would satisfy the checks.
        processor->getGridRows().hostPanicRequested.store (false);
        synth.synthProgramsDirty.store (false);
        processor->applyUnifiedOutputMode (Mode::direct, false);
        picker.onInstrumentChosen (chosen, false);
        EXPECT_EQ (audition.auditionGmInstrument, stored) << chosen;
        EXPECT_EQ (synth.forcedProgram.load(), stored) << chosen;
        EXPECT_TRUE (processor->getGridRows().hostPanicRequested.load()) << chosen;
        EXPECT_TRUE (synth.synthProgramsDirty.load()) << chosen;
        EXPECT_EQ (processor->getUnifiedOutputMode(), Mode::systemSynth) << chosen;
    }
    // Drums keeps the stored program but still switches to the synthesiser.
    processor->applyUnifiedOutputMode (Mode::direct, false);
    // The -1 passed with the drums choice is not stored: the program is still the 127 from the
    // last round.
    picker.onInstrumentChosen (-1, true);
    EXPECT_EQ (audition.auditionGmInstrument, 127);
    EXPECT_TRUE (audition.auditionGmDrums.load());
    EXPECT_EQ (processor->getUnifiedOutputMode(), Mode::systemSynth);
}

// While a preview plays on the built-in synthesiser, the output picker's status bar
// pulses; once the preview stops, the bar stands still in its resting colour again.
TEST_F (HeaderBarWindow, TheOutputPickersStatusBarPulsesWhileAPreviewPlays)
{
    // The output mode is set and the processor prepared before the resting colour is sampled, so
    // later differences come from the preview.
    processor->applyUnifiedOutputMode (QuilloMasterProcessor::UnifiedOutputMode::systemSynth, false);
    processor->prepareToPlay (44100.0, 512);
    auto& picker = editor->getHeader().getOutputBar().picker;
    ASSERT_GT (picker.getHeight(), 8);
    // Samples one pixel of the window, 4 from the picker's left edge and at half its height, so
    // the check covers what is really painted.
    const auto bar = [&] { return window->colourAt (editor->getLocalPoint (&picker, juce::Point<int> (4, picker.getHeight() / 2))); };
    const auto still = bar();

    std::vector<TestNote> notes;
    // 64 notes in a row, 400 ticks long and 480 apart, with pitches cycling from 60 to 71, keep
    // the preview going while the colours are sampled.
    for (int beat = 0; beat < 64; ++beat)
        notes.push_back ({ 60 + beat % 12, beat * 480, 400, 100 });
    const auto file = MidiFileBuilder().tempo (120.0).notes (0, notes).writeTo (TestHome::folder().getChildFile ("pulse").getChildFile ("Preview.mid"));
    processor->auditionFile (file, TransformChain(), 0.0, nullptr, nullptr, false, AuditionLaunchMode::Immediate, 0.0, false, 0, nullptr);
    // No host drives the audio here, so each poll renders one block by hand; without it the
    // preview would not advance.
    const auto render = [this] { runProcessorBlocks (*processor, 1); };

    juce::Colour first;
    // Keeps the first colour that differs from the resting one, for comparison in the next wait.
    ASSERT_TRUE (pumpMessagesUntil ([&] { render(); first = bar(); return first != still; }, failureDeadline)) << "the bar lights up";
    EXPECT_TRUE (picker.pulse);
    EXPECT_TRUE (picker.isTimerRunning());
    // 33 milliseconds between ticks is about 30 repaints a second.
    EXPECT_EQ (picker.getTimerInterval(), 33);
    // The colour must differ from both the resting colour and the first one, so a bar that merely
    // switches to another fixed colour does not pass.
    EXPECT_TRUE (pumpMessagesUntil ([&] { render(); const auto now = bar(); return now != still && now != first; }, failureDeadline))
        << "the bar keeps changing";

    processor->stopAudition();
    // Blocks are still rendered after the stop, since the processor may need them to finish the
    // preview before the picker sees the end.
    ASSERT_TRUE (pumpMessagesUntil ([&] { render(); return ! picker.pulse; }, failureDeadline)) << "the pulse ends with the preview";
    EXPECT_FALSE (picker.isTimerRunning());
    // The phase returns to zero, so the next pulse starts from the beginning and the bar is
    // painted in exactly its resting colour.
    EXPECT_EQ (picker.pulsePhase, 0.0f);
    EXPECT_EQ (bar(), still);
}

// The drums preview switch (a shift-click on a play button) shows in the output picker at
// once, without the window's periodic refresh (stopped here).
TEST_F (HeaderBarWindow, TheDrumsPreviewSwitchShowsInThePickerAtOnce)
{
    // With the periodic refresh stopped, only the click itself can update the picker.
    editor->getSessionPoll().stop();
    processor->applyUnifiedOutputMode (QuilloMasterProcessor::UnifiedOutputMode::systemSynth, false);
    auto& picker = editor->getHeader().getOutputBar().picker;
    ASSERT_FALSE (picker.drums);
    const juce::ModifierKeys shift (juce::ModifierKeys::shiftModifier);
    // The same call is made twice, because a shift-click toggles the switch instead of setting it.
    editor->getBrowse().onPlayClicked (7, shift);
    EXPECT_TRUE (picker.drums) << "switched on";
    editor->getBrowse().onPlayClicked (7, shift);
    EXPECT_FALSE (picker.drums) << "switched off";
}

// A change made in the DAW setup panel shows there at once, without the window's periodic
// refresh (stopped here): a new quantisation is the one it holds, and sync switched off
// greys the settings sync governs.
TEST_F (HeaderBarWindow, TheDawSetupPanelShowsEachChangeMadeThroughItAtOnce)
{
    editor->getSessionPoll().stop();
    // Sync on and quantisation at song are the opposite of what the clicks choose, so both clicks
    // cause a visible change.
    processor->setDawSyncEnabled (true);
    processor->setLaunchQuantization (QuilloMasterProcessor::LaunchQuantization::song);
    auto& header = editor->getHeader();
    const auto centre = [this] (juce::Component& c) { return editor->getLocalPoint (&c, c.getLocalBounds().getCentre()); };
    window->click (centre (header.getOutputBar().dawSetupButton));
    // The callout may appear on a later message, and the clicks below need its controls laid out
    // on screen.
    ASSERT_TRUE (pumpMessagesUntil ([&] { return header.getDawSetupPanel() != nullptr && header.getDawSetupPanel()->isShowing(); },
                                    failureDeadline));
    auto* panel = header.getDawSetupPanel();
    ASSERT_TRUE (panel->getState().dawSyncEnabled);
    ASSERT_TRUE (panel->getQuantizationChips().isEnabled());

    window->click (centre (*panel->getQuantizationChips().buttons[0]));
    TestWindow::pump();
    // The first chip stands for the value 0. The processor and the panel's state are both checked,
    // since the panel could keep an old value after the processor has changed.
    EXPECT_EQ ((int) processor->getLaunchQuantization(), 0);
    EXPECT_EQ (panel->getState().launchQuantization, 0);

    window->click (centre (panel->getSyncSwitch()));
    TestWindow::pump();
    EXPECT_FALSE (processor->isDawSyncEnabled());
    EXPECT_FALSE (panel->getState().dawSyncEnabled);
    EXPECT_FALSE (panel->getQuantizationChips().isEnabled()) << "the settings sync governs are greyed";
    // Closes the callout, which would otherwise still be open when the window is torn down.
    header.dismissDawSetupCallout();
}

TEST_F (HeaderBarWindow, TwoHelpClicksGiveOneOverlayAndAClosedOneOpensAfresh)
{
    editor->getHeader().getHelpButton().triggerClick();
    // triggerClick posts its click, so both clicks are pending before the first is handled. The
    // second must then find the overlay that the first one opened.
    editor->getHeader().getHelpButton().triggerClick();
    drainQueuedMessages();
    auto* first = editor->getOverlays().getOverlayIfOpen<quillo::ui::HelpOverlay> (OverlayTag::help);
    ASSERT_NE (first, nullptr);
    int overlays = 0;
    // Counts the children directly, because the lookup by tag returns a single overlay and would
    // hide a second one.
    for (auto* child : editor->getContent().getChildren())
        overlays += dynamic_cast<quillo::ui::HelpOverlay*> (child) != nullptr ? 1 : 0;
    EXPECT_EQ (overlays, 1);
    first->onClose();
    // The overlay goes away on a later message, so the first pointer must not be used after
    // onClose.
    EXPECT_TRUE (pumpMessagesUntil ([this] { return editor->getOverlays().getOverlayIfOpen<quillo::ui::HelpOverlay> (OverlayTag::help) == nullptr; }, quillo::test::failureDeadline));
    editor->getHeader().getHelpButton().triggerClick();
    drainQueuedMessages();
    EXPECT_NE (editor->getOverlays().getOverlayIfOpen<quillo::ui::HelpOverlay> (OverlayTag::help), nullptr);
}

TEST_F (HeaderBarWindow, TheAboutButtonOpensTheAboutBoxOverTheWindow)
{
    window->click (centreOf (editor->getHeader().getAboutButton()));
    drainQueuedMessages();
    auto* top = editor->getTopLevelComponent();
    quillo::ui::AboutOverlay* box = nullptr;
    // The about box is a child of the top-level component and covers all of it, unlike the help
    // overlay, which lives in the editor's content.
    for (auto* child : top->getChildren())
        if (auto* about = dynamic_cast<quillo::ui::AboutOverlay*> (child))
            box = about;
    ASSERT_NE (box, nullptr);
    EXPECT_EQ (box->getBounds(), top->getLocalBounds());
    EXPECT_EQ (box->getVersionLine().getText().isNotEmpty(), true);
    EXPECT_TRUE (box->isCurrentlyModal());
    // Leaves the modal state and lets the messages run, so that the box does not block input
    // during teardown.
    box->exitModalState (0);
    drainQueuedMessages();
}

namespace
{
// The help layer over a whole window of 1200 x 700: it maps the areas the window laid out.
class HeaderHelpWindow : public EditorWindowTest
{
protected:
    QuilloBrowseEditor& open (int w, int h)
    {
        // The size has to be stored before openWindow, which reads it while building the editor.
        settings.setValue ("browseWindowW", w);
        settings.setValue ("browseWindowH", h);
        return openWindow();
    }
};
} // namespace

TEST_F (HeaderHelpWindow, HelpOpensOnceClosesOnEscapeAndFollowsTheLayout)
{
    auto& e = open (1200, 700);
    e.getHeader().getHelpButton().triggerClick();
    quillo::test::drainQueuedMessages();
    auto* overlay = e.getOverlays().getOverlayIfOpen<quillo::ui::HelpOverlay> (OverlayTag::help);
    ASSERT_NE (overlay, nullptr);
    // A repeated request keeps the open overlay: the lookup has to return the same pointer.
    e.getHeader().showHelp();
    EXPECT_EQ (e.getOverlays().getOverlayIfOpen<quillo::ui::HelpOverlay> (OverlayTag::help), overlay);
    EXPECT_EQ (overlay->getBounds(), e.getContent().getLocalBounds());
    // The header strip is 50 high and spans the full width.
    EXPECT_EQ (overlay->headerArea, juce::Rectangle<int> (0, 0, e.getContent().getWidth(), 50));
    EXPECT_EQ (overlay->libraryArea.getRight(), overlay->browseArea.getX());
    EXPECT_EQ (overlay->toolsArea.getRight(), e.getContent().getWidth());

    // Only the plain key closes the overlay. With Shift held the key is reported as not handled
    // and remains available to others.
    EXPECT_FALSE (overlay->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey, juce::ModifierKeys::shiftModifier, 0)));
    EXPECT_TRUE (overlay->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    // The result of the wait is not used; the check that follows reports a timeout.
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
TEST_F (HeaderHelpWindow, TheHelpLayerMarksTheSectionDividerOnlyWhileItShows)
{
    auto& e = open (1200, 700);
    e.getHeader().showHelp();
    auto* overlay = e.getOverlays().getOverlayIfOpen<quillo::ui::HelpOverlay> (OverlayTag::help);
    ASSERT_NE (overlay, nullptr);
    const auto& divider = e.getSidebar().getSectionResizer();
    ASSERT_TRUE (divider.isVisible());
    // The overlay stores the vertical middle of the divider, so the mark has to move whenever the
    // sections are laid out again.
    EXPECT_EQ (overlay->collectionsDividerY, divider.getBounds().getCentreY());

    // The folders section folds (as its header's click does, under the help layer): no divider.
    auto& foldersHeader = e.getSidebar().getFoldersHeader();
    ASSERT_TRUE (foldersHeader.onClick != nullptr);
    // Calls the header's handler directly, because the overlay covers the header and would receive
    // a real click.
    foldersHeader.onClick();
    ASSERT_FALSE (divider.isVisible());
    // -1 stands for no divider. The value changes without any messages being pumped, so the open
    // overlay is updated during the layout itself.
    EXPECT_EQ (overlay->collectionsDividerY, -1);
    foldersHeader.onClick();
    ASSERT_TRUE (divider.isVisible());
    EXPECT_EQ (overlay->collectionsDividerY, divider.getBounds().getCentreY());
}

// A row asked for by number is clamped into the file table; an empty table selects nothing.
TEST_F (HeaderHelpWindow, SelectingALibraryRowClampsToTheTable)
{
    // The files are added before the window opens, and settleList waits for the list, so the row
    // count is final when it is read.
    addMidiFolder ({ "A.mid", "B.mid", "C.mid" });
    auto& e = open (1200, 700);
    ASSERT_TRUE (settleList());
    auto& table = e.getBrowse().getFileTable();
    const int rows = e.getBrowse().getLiveModel()->getNumRows();
    ASSERT_EQ (rows, 3);
    // With three rows the valid range is 0 to 2, so -5 selects row 0 and 99 selects row 2.
    EXPECT_TRUE (e.getBrowse().selectLibraryFileRow (-5));
    EXPECT_TRUE (table.isRowSelected (0));
    EXPECT_TRUE (e.getBrowse().selectLibraryFileRow (99));
    EXPECT_TRUE (table.isRowSelected (rows - 1));
    EXPECT_TRUE (table.isRowSelected (0)) << "the rows selected before stay selected";
}

TEST_F (HeaderBarWindow, SelectingARowOfAnEmptyTableSelectsNothing)
{
    // Waits for the query to finish, so that zero rows is its result and not just a list that has
    // not been filled yet.
    ASSERT_TRUE (pumpMessagesUntil ([this] { return ! editor->getBrowse().getLiveEngine()->isRunning(); }, failureDeadline));
    ASSERT_EQ (editor->getBrowse().getLiveModel()->getNumRows(), 0);
    // There is no row to clamp to, so the call returns false and leaves the selection empty, even
    // for row 0.
    EXPECT_FALSE (editor->getBrowse().selectLibraryFileRow (0));
    EXPECT_EQ (editor->getBrowse().getFileTable().getNumSelectedRows(), 0);
}
