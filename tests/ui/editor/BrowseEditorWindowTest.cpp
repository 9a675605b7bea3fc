/*
 * Opens a real editor window on a real processor and checks what it restores, lays out, draws and
 * saves. The fixture empties the settings, then a test writes its own keys, calls open() to build
 * the editor and, where pixels, clicks or saved geometry matter, show() to put it on screen.
 * Settings are the shared state: the editor reads them when it opens and writes some back on a
 * user action or on closing, so keys must be set before open(). Closing runs window first, then
 * editor, then processor, since each is built on the next. Many checks need the message loop
 * pumped, because windows, popovers and update answers arrive later.
 */
#include "ui/editor/BrowseEditor.h"
#include "ui/shell/header/HeaderController.h"

#include "app/language/QuilloLocalisation.h"
#include "app/platform/LocaleLanguage.h"
#include "app/settings/QuilloSettings.h"
#include "master/controller/MidiInputAdapter.h"
#include "master/processor/EditorFactory.h"
#include "master/processor/MasterProcessor.h"
#include "tests/app/AppTestSupport.h"
#include "tests/app/net/TestEndpoints.h"
#include "tests/support/LocalHttpServer.h"
#include "ui/about/UpdateNotice.h"
#include "ui/about/UpdateNotificationDialog.h"
#include "ui/shell/window/StartupSetup.h"
#include "tests/support/MessagePump.h"
#include "tests/support/TestWindow.h"
#include "ui/controller/MidiControllerPopup.h"
#include "ui/shell/drawer/DrawerTabStrip.h"
#include "ui/shell/inspector/InspectorArea.h"
#include "ui/shell/drawer/ToolDrawer.h"
#include "ui/toolkit/ToolText.h"
#include "ui/shell/footer/StatusPanel.h"
#include "ui/inspector/InspectorPanel.h"
#include "ui/shell/browse/BrowseController.h"

#include <QuilloBinaryData.h>

#include <gtest/gtest.h>

#include <cmath>

using quillo::test::TestWindow;

namespace
{
// The colours the pixel checks expect: surface under the footer, windowBackground in the header
// gap and behind the file table.
const juce::Colour surface (0xff141414), windowBackground (0xff1a1a1a);

// A processor and a window on settings the test wrote first; no update check leaves the machine.
class BrowseEditorWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QUILLO_SKIP_WITHOUT_DISPLAY();
        // Starts from an empty object, so a key the test did not set reads back as "absent".
        settings.writeObject (juce::var (new juce::DynamicObject()));
        // Must come before the processor is made, because the processor checks for updates as it
        // starts.
        set ("updateCheckUrl", "http://127.0.0.1:9/none");
        processor = std::make_unique<QuilloMasterProcessor>();
    }

    // The editor holds on to the processor, so it goes first. Draining afterwards runs whatever
    // the two left in the queue here, not in the middle of the next test.
    void TearDown() override
    {
        editor.reset();
        processor.reset();
        quillo::test::drainQueuedMessages();
    }

    void set (const char* key, const juce::var& value) { settings.setValue (key, value); }

    // The assignment builds the new editor before it destroys the old one. Tests that open twice
    // therefore call editor.reset() first, so that the old window has finished saving before the
    // new one reads the settings. The returned reference ends with that reset.
    QuilloBrowseEditor& open()
    {
        editor = std::make_unique<QuilloBrowseEditor> (*processor);
        return *editor;
    }

    // Shown at the size the window asked for; returns once it took that size on screen.
    std::unique_ptr<TestWindow> show()
    {
        // The test window is built on the editor by reference, so it has to go before
        // editor.reset(). A local one goes at the end of the test body, which is before TearDown.
        auto window = std::make_unique<TestWindow> (*editor, editor->getWidth(), editor->getHeight());
        // A non-fatal check: on a timeout the test fails but still gets its window back and
        // carries on.
        EXPECT_TRUE (quillo::test::pumpMessagesUntil ([this] { return editor->wasShownOnce(); }, quillo::test::failureDeadline)) << "the window shows";
        return window;
    }

    // A missing area and a hidden one both give an empty rectangle, so isEmpty() means "not on
    // show" and a mistyped name fails any check on a width.
    juce::Rectangle<int> area (const char* name) const
    {
        auto* c = editor->findArea (name);
        return c != nullptr && c->isVisible() ? c->getBounds() : juce::Rectangle<int>();
    }

    // The text default tells a key that was never written from one that holds a value.
    juce::var saved (const char* key) const { return settings.getValue (key, "absent"); }

    QuilloSettings settings;
    std::unique_ptr<QuilloMasterProcessor> processor;
    // Declared after the processor, so that destruction in reverse order also drops the editor
    // first.
    std::unique_ptr<QuilloBrowseEditor> editor;
};
} // namespace

TEST_F (BrowseEditorWindow, CreateEditorMakesTheBrowseWindow)
{
    // The factory is set for the whole process, not for this processor, so the test clears it
    // again at the end.
    quillo::master::setEditorFactory (&quillo::ui::createBrowseEditor);
    EXPECT_TRUE (processor->hasEditor());
    std::unique_ptr<juce::AudioProcessorEditor> made (processor->createEditor());
    EXPECT_NE (dynamic_cast<QuilloBrowseEditor*> (made.get()), nullptr);
    made.reset();
    quillo::master::setEditorFactory (nullptr);
}

TEST_F (BrowseEditorWindow, OpensAtTheSavedSizeAndScale)
{
    set ("browseWindowW", 1001);
    set ("browseWindowH", 640);
    // 1001 x 1.25 is 1251.25, which has to round up so that the last logical column is not cut
    // off; 640 x 1.25 is exactly 800.
    set ("uiScaleFactor", 1.25);
    auto& e = open();
    EXPECT_EQ (e.getUiScale(), 1.25f);
    EXPECT_EQ (e.getWidth(), 1252); // ceil (1001 x 1.25)
    EXPECT_EQ (e.getHeight(), 800);
    EXPECT_EQ (e.getLogicalSize(), juce::Point<int> (1001, 640));
    // Scale ids count the steps of 25% from 75%, starting at 1, so 125% is id 3.
    EXPECT_EQ (e.getHeader().getScaleBox().getSelectedId(), 3);
    // The content keeps its logical size whatever the scale; only the editor around it grows.
    EXPECT_EQ (e.getContent().getBounds(), juce::Rectangle<int> (0, 0, 1001, 640));
}

// The text replaces the whole settings file, so the update address has to be repeated in it or it
// would be lost.
TEST_F (BrowseEditorWindow, AScaleTooLargeForADoubleOpensAtTheDefaultScale)
{
    // Written as text: the settings writer itself never stores an infinity.
    ASSERT_TRUE (settings.getSettingsFile().replaceWithText ("{\"uiScaleFactor\": 1e999, \"updateCheckUrl\": \"http://127.0.0.1:9/none\"}"));
    // 1e999 is beyond the largest double, about 1.8e308, and parses as infinity. This is asserted
    // first, since otherwise the check below could pass without testing an infinite value.
    ASSERT_TRUE (std::isinf ((double) settings.getValue ("uiScaleFactor", 1.0)));
    EXPECT_EQ (open().getUiScale(), 1.0f);
}

TEST_F (BrowseEditorWindow, RestoresStartUpState)
{
    // Tools are numbered 0 to 9, so 12 is out of range and is expected back as 9.
    set ("drawerActiveTab", 12);
    // A partial order: the listed tools come first and the seven missing ones follow in rising
    // order, giving 2, 0, 1, 3 and so on to 9.
    set ("drawerTabOrder", "2,0,1");
    set ("uiLanguage", "auto");
    juce::Array<juce::var> savedTabs;
    // The var made from this pointer below takes a counted reference to the object, so nothing
    // here deletes it.
    auto* tab = new juce::DynamicObject();
    tab->setProperty ("kind", "tempoBucket");
    // Tempo index 3 is not usable. The tab must survive without its collection and still keep its
    // search text.
    tab->setProperty ("tempoIdx", 3);
    tab->setProperty ("search", "snare");
    savedTabs.add (juce::var (tab));
    set ("browseTabs", savedTabs);
    // Only one tab is saved, so index 5 has to come back as 0.
    set ("activeBrowseTab", 5);

    QuilloLocalisation::setBuiltInTables (&QuilloBinaryData::getNamedResource);
    // "auto" asks this reader for the language. It is process-wide, so it is removed as soon as
    // the editor has opened.
    quillo::platform::setLocaleLanguageReader ([] { return juce::String ("sv"); });
    auto& e = open();
    quillo::platform::setLocaleLanguageReader (nullptr);

    EXPECT_EQ (e.getToolDrawer().getActiveTab(), 9);
    EXPECT_EQ (e.getToolDrawer().getOrder(), (std::array<int, 10> { 2, 0, 1, 3, 4, 5, 6, 7, 8, 9 }));
    ASSERT_EQ (e.getBrowse().getTabs().size(), 1u);
    EXPECT_EQ (e.getBrowse().getActiveTabIndex(), 0);
    EXPECT_TRUE (e.getBrowse().getTabs()[0]->activeCollections.empty());
    EXPECT_EQ (e.getBrowse().getTabs()[0]->search, "snare");
    EXPECT_NE (e.getBrowse().getLiveEngine(), nullptr);
    EXPECT_EQ (QuilloLocalisation::activeUiLanguage(), "en") << "Swedish has no table: English";

    // Second round: a language named outright is used without asking for the locale.
    editor.reset();
    set ("uiLanguage", "pt");
    open();
    EXPECT_EQ (QuilloLocalisation::activeUiLanguage(), "pt");
    editor.reset();
    // The language in use outlives the editor. Both the installed table and the recorded name go
    // back to English, because other tests compare English texts such as "Ready" and "Off".
    QuilloLocalisation::installForLanguage ("en");
    QuilloLocalisation::activeUiLanguage() = "en";
}

TEST_F (BrowseEditorWindow, ColumnsShrinkToFitANarrowWindow)
{
    // 720 is the narrowest width the window keeps; a saved 719 is raised to it in a test further
    // down.
    set ("browseWindowW", 720);
    set ("browseWindowH", 460);
    auto& e = open();
    auto window = show();

    EXPECT_EQ (area ("Folders").getWidth(), 158);
    // The columns meet without a gap: 158 + 302 = 460, where the drawer strip starts, and 460 +
    // 260 = 720, the full width.
    EXPECT_EQ (area ("Inspector"), juce::Rectangle<int> (158, 50, 302, 186));
    EXPECT_EQ (e.getToolDrawer().getTabs().getBounds(), juce::Rectangle<int> (460, 50, 260, 186));

    // Pixels: header, sidebar, inspector, the drawer strip and the footer.
    const auto shot = window->snapshot();
    // The gap between the version label and the help chip.
    EXPECT_EQ (shot.getPixelAt (207, 25), windowBackground);
    EXPECT_EQ (shot.getPixelAt (60, 200), juce::Colour (0xff242424)) << "the sidebar's list";
    EXPECT_EQ (shot.getPixelAt (158, 150), juce::Colour (0xff3a3a3a)) << "the inspector's edge and the handle";
    EXPECT_EQ (shot.getPixelAt (200, 100), juce::Colour (0xff242424)) << "the inspector's own background";
    EXPECT_EQ (shot.getPixelAt (715, 100), juce::Colour (0xff242424)) << "the drawer strip";
    EXPECT_EQ (shot.getPixelAt (700, 447), surface) << "the footer";
}

TEST_F (BrowseEditorWindow, CollapsedDrawerLeavesAStrip)
{
    set ("browseWindowW", 1200);
    set ("browseWindowH", 600);
    set ("drawerCollapsed", true);
    auto& e = open();
    auto window = show();

    // The collapsed drawer keeps 18 pixels and the inspector takes the rest: 184 for the folders +
    // 998 = 1182, and 1182 + 18 = 1200.
    EXPECT_EQ (area ("Inspector").getWidth(), 998);
    // 50 + 528 = 578, which leaves 22 of the 600 rows below the strip for the footer.
    EXPECT_EQ (e.getToolDrawer().getTabs().getBounds(), juce::Rectangle<int> (1182, 50, 18, 528));
    EXPECT_TRUE (e.getToolDrawer().getTabs().isCollapsed());
    // None of the ten tool panels may be on show while the drawer is collapsed, the active one
    // included.
    for (int tool = 0; tool < 10; ++tool)
        EXPECT_TRUE (area (quillo::ui::ToolText::panelName (tool).toRawUTF8()).isEmpty());
    EXPECT_EQ (window->colourAt ({ 1190, 400 }), juce::Colour (0xff242424)) << "the rail";
    EXPECT_EQ (window->colourAt ({ 1100, 400 }), windowBackground) << "the file table";
}

TEST_F (BrowseEditorWindow, SamePixelsAtEveryScale)
{
    set ("browseWindowW", 720);
    set ("browseWindowH", 460);
    // Logical points. They are read once at scale 1 and again at scale 2, and the colours must
    // match pair by pair.
    const juce::Point<int> samples[] = { { 60, 200 }, { 300, 8 }, { 300, 150 }, { 600, 300 }, { 700, 447 }, { 20, 30 }, { 400, 400 } };

    open();
    juce::Array<juce::Colour> atOne;
    {
        auto window = show();
        for (const auto p : samples)
            atOne.add (window->colourAt (p));
    }
    // The scale is written only after the first editor has closed, so nothing saved on closing can
    // overwrite it.
    editor.reset();

    set ("uiScaleFactor", 2.0);
    auto& e = open();
    EXPECT_EQ (e.getWidth(), 1440);
    auto window = show();
    EXPECT_EQ (e.getLogicalSize(), juce::Point<int> (720, 460));
    const auto shot = window->snapshot();
    // At scale 2 a logical pixel covers a 2 x 2 block, and + 1 picks its lower right pixel: (60,
    // 200) covers 120 to 121 by 400 to 401 and is read at (121, 401).
    for (int i = 0; i < (int) std::size (samples); ++i)
        EXPECT_EQ (shot.getPixelAt (samples[i].x * 2 + 1, samples[i].y * 2 + 1), atOne[i]) << samples[i].toString();
}

// Closing saves geometry only for a window that was on screen. Here show() is left out, so the
// saved width stays and no position is written.
TEST_F (BrowseEditorWindow, AWindowNeverShownKeepsTheSavedGeometry)
{
    set ("browseWindowW", 900);
    open();
    editor.reset();
    EXPECT_EQ ((int) saved ("browseWindowW"), 900);
    EXPECT_EQ (saved ("browseWindowX").toString(), "absent");
}

TEST_F (BrowseEditorWindow, AShownWindowSavesClampedGeometryAndTabs)
{
    // One below the minimum width, while the height of 470 is allowed and must come back
    // unchanged.
    set ("browseWindowW", 719);
    set ("browseWindowH", 470);
    open();
    // The window closes at once; having been on screen once is enough for the editor to save its
    // geometry.
    show().reset();
    editor.reset();
    EXPECT_EQ ((int) saved ("browseWindowW"), 720);
    EXPECT_EQ ((int) saved ("browseWindowH"), 470);
    // The position depends on the desktop, so only its type is checked. A whole number read from
    // the settings may arrive as either integer type.
    EXPECT_TRUE (saved ("browseWindowX").isInt() || saved ("browseWindowX").isInt64());
    EXPECT_TRUE (saved ("browseWindowY").isInt() || saved ("browseWindowY").isInt64());
    EXPECT_EQ (settings.getBrowseTabs().size(), 1u);
    EXPECT_EQ ((int) saved ("activeBrowseTab"), 0);
}

TEST_F (BrowseEditorWindow, NothingReachesAClosedWindow)
{
    open();
    // A shared flag, so it can still be read after the editor that sets it has been destroyed.
    auto closed = editor->closedFlagShare();
    auto window = show();
    editor->parentHierarchyChanged();
    editor->applyScale (1.0f); // posts the size check
    // Nothing is pumped between the calls above and this point, so what they posted is still
    // queued when the editor goes.
    window.reset();
    editor.reset();
    EXPECT_TRUE (closed->load());
    // Posted calls run now, against a window that is gone (ASan sees any touch).
    quillo::test::drainQueuedMessages();

    // The processor lives on after the editor. A callback left set would call into a destroyed
    // window, so each of these must be empty.
    EXPECT_FALSE (processor->onUpdateAvailable);
    EXPECT_FALSE (processor->onHostTransportStart);
    EXPECT_FALSE (processor->onCommitArmedAudition);
    EXPECT_FALSE (processor->onLoopRegionKeysMoved);
    EXPECT_FALSE (processor->onControllerAction);
    EXPECT_FALSE (processor->onRemoteDefinitionChange);
    EXPECT_FALSE (processor->onRemoteShowBrowse);
    EXPECT_FALSE (processor->onStackColumnFill);
    EXPECT_FALSE (processor->onStackCellFlash);
}

TEST_F (BrowseEditorWindow, DrawerTabsSelectAndReorder)
{
    set ("browseWindowW", 1200);
    set ("browseWindowH", 600);
    auto& e = open();
    auto window = show();
    auto& strip = e.getToolDrawer().getTabs();
    // tabBounds() is relative to the strip, so the strip's own position is added to get a point in
    // the window.
    const auto tab = strip.tabBounds (2).getCentre() + strip.getPosition();
    window->click (tab);
    // tabBounds() takes a place in the strip, while the active tab is a tool number; getOrder()
    // turns the one into the other.
    EXPECT_EQ (e.getToolDrawer().getActiveTab(), e.getToolDrawer().getOrder()[2]);
    EXPECT_EQ ((int) saved ("drawerActiveTab"), e.getToolDrawer().getOrder()[2]);
    EXPECT_FALSE (area (quillo::ui::ToolText::panelName (e.getToolDrawer().getActiveTab()).toRawUTF8()).isEmpty());

    // Calls the strip's callback directly, in place of a drag with the mouse.
    strip.onReorder (0, 2);
    EXPECT_EQ (e.getToolDrawer().getOrder(), (std::array<int, 10> { 1, 9, 0, 2, 8, 7, 3, 4, 6, 5 }));
    // The order is saved at once, as tool numbers joined by commas, without waiting for the window
    // to close.
    EXPECT_EQ (saved ("drawerTabOrder").toString(), "1,9,0,2,8,7,3,4,6,5");
}

TEST_F (BrowseEditorWindow, HandlesMoveByLogicalPixels)
{
    set ("browseWindowW", 1200);
    set ("browseWindowH", 600);
    set ("uiScaleFactor", 1.25);
    open();
    auto window = show();
    // Asserted because the drag below relies on it: 184 + 400 = 584, and 584 x 1.25 = 730.
    ASSERT_EQ (area ("Inspector"), juce::Rectangle<int> (184, 50, 400, 186));

    // The right handle sits on the inspector's right edge (584 logical, 730 in the window).
    window->mouseDown ({ 730, 375 });
    // Window y 375 is logical 300, below the inspector's bottom edge at 236, so the handle runs on
    // past the inspector.
    window->mouseDrag ({ 755, 375 });
    window->mouseUp ({ 755, 375 });
    EXPECT_EQ (area ("Inspector").getWidth(), 420) << "25 window pixels at 1.25 are 20 logical ones";
    EXPECT_EQ ((int) saved ("browseInspectorWidth"), 420);
}

namespace
{
TEST_F (BrowseEditorWindow, TheControllerPopoverShowsTheInputStateAndNeedsAnArea)
{
    auto& e = open();
    auto window = show();
    // The adapter comes from the processor, so it can still be read at the end, when the editor is
    // gone.
    auto* adapter = processor->getMidiInputAdapter();
    ASSERT_NE (adapter, nullptr);

    // No width, then no height: either one alone must stop the popover from opening.
    e.getHeader().showMidiControllerPopover ({ 100, 100, 0, 20 });
    e.getHeader().showMidiControllerPopover ({ 100, 100, 20, 0 });
    EXPECT_EQ (e.getHeader().getMidiControllerCallout(), nullptr) << "a zero-size opener opens nothing";

    // Looks the popup up afresh on each call, since a pointer kept from an earlier opening would
    // dangle once that call-out closed. Null means that no call-out is open or that it holds no
    // such popup.
    auto openedPopup = [&]() -> quillo::ui::MidiControllerPopup*
    {
        auto* box = e.getHeader().getMidiControllerCallout();
        if (box == nullptr)
            return nullptr;
        for (auto* child : box->getChildren())
            if (auto* popup = dynamic_cast<quillo::ui::MidiControllerPopup*> (child))
                return popup;
        return nullptr;
    };
    // Dismissing a call-out only posts a message, so the loop is pumped until the header has let
    // go of it. Otherwise the next case could find the old popup.
    auto close = [&]
    {
        if (auto* box = e.getHeader().getMidiControllerCallout())
            box->dismiss();
        quillo::test::pumpMessagesUntil ([&] { return e.getHeader().getMidiControllerCallout() == nullptr; }, std::chrono::seconds (20));
    };

    // In the rows below, a disabled input reads "Off", an empty identifier means all devices, and
    // an identifier that matches no device leaves the box blank. Learn mode changes the button's
    // text to "Done".
    struct Case { bool disabled; const char* device; bool learn; const char* shown; const char* learnText; };
    for (const auto& c : { Case { true, "", false, "Off", "MIDI-Learn" }, Case { false, "", true, "All Devices", "Done" },
                           Case { false, "gone-device-17", false, "", "MIDI-Learn" } })
    {
        // Set before the popover opens, so that it has this state to show from the start.
        adapter->inputDisabled = c.disabled;
        adapter->deviceIdentifier = c.device;
        adapter->learnMode = c.learn;
        // The inspector's button hands its screen bounds over. It is clicked where it is
        // placed: a layout pass between placing and a posted click could move it.
        auto& button = e.getInspectorArea().getInspector().getMidiLearnButton();
        // The size must not be zero, because a zero-size opener opens nothing.
        button.setBounds (10, 10, 24, 20);
        ASSERT_TRUE ((bool) button.onClick);
        button.onClick();
        quillo::test::pumpMessagesUntil ([&] { return openedPopup() != nullptr; }, std::chrono::seconds (20));
        auto* popup = openedPopup();
        ASSERT_NE (popup, nullptr) << c.shown;
        EXPECT_EQ (popup->getDeviceBox().getText(), c.shown);
        EXPECT_EQ (popup->getLearnButton().getButtonText(), c.learnText);
        EXPECT_EQ (popup->getDeviceBox().getItemText (0), "Off");
        EXPECT_EQ (popup->getDeviceBox().getItemText (1), "All Devices");
        close();
    }
    adapter->learnMode = false;
    adapter->inputDisabled = false;
    adapter->deviceIdentifier.clear();

    // The window closing with the popover open: the popover goes with it and ends the
    // monitor it started, though its call-out sits on a window that outlives the editor.
    auto& button = e.getInspectorArea().getInspector().getMidiLearnButton();
    button.setBounds (10, 10, 24, 20);
    button.onClick();
    quillo::test::pumpMessagesUntil ([&] { return openedPopup() != nullptr; }, std::chrono::seconds (20));
    ASSERT_NE (openedPopup(), nullptr);
    openedPopup()->toggleMonitorMode();
    ASSERT_TRUE (adapter->monitorEnabled.load());
    // The popover is deliberately left open here, so ending the monitor is up to the closing
    // window alone.
    window.reset();
    editor.reset();
    EXPECT_FALSE (adapter->monitorEnabled.load());
}
} // namespace

TEST_F (BrowseEditorWindow, TheSavedScaleIsClampedThenSnapped)
{
    struct Case { juce::var saved; float scale; };
    // 3.0 is held at the top step and 0.3 at the bottom one. A missing value and a text that is no
    // number both give 1.0.
    const Case cases[] { { 3.0, 2.0f }, { 0.3, 0.75f }, { juce::var(), 1.0f }, { "big", 1.0f } };
    for (const auto& c : cases)
    {
        // A void value stands for a missing key, so the key is removed instead of being written.
        if (c.saved.isVoid())
            settings.updateObject ([] (juce::DynamicObject& o) { o.removeProperty ("uiScaleFactor"); });
        else
            set ("uiScaleFactor", c.saved);
        EXPECT_EQ (open().getUiScale(), c.scale) << c.saved.toString();
        editor.reset();
    }
}

TEST_F (BrowseEditorWindow, OnlyExactlyMidistackMakesTheStackFollow)
{
    using Target = QuilloMasterProcessor::AutoFollowTarget;
    struct Case { const char* source; Target target; };
    const Case cases[] { { "midistack", Target::MidiStack }, { "MidiStack", Target::Browser }, { "browser", Target::Browser }, { "", Target::Browser } };
    // The processor is shared by all the cases. The first leaves it on MidiStack, so the second
    // also proves that opening a window sets the target back to Browser.
    for (const auto& c : cases)
    {
        set ("autoFollowSource", c.source);
        open();
        EXPECT_EQ (processor->getAutoFollowTarget(), c.target) << c.source;
        editor.reset();
    }
}

TEST_F (BrowseEditorWindow, TheFirstShowingRunsTheAttentionPulseOnce)
{
    auto& e = open();
    EXPECT_TRUE (e.isAttentionPulsePending());
    auto window = show();
    EXPECT_FALSE (e.isAttentionPulsePending());
    // The flag is already saved while the window is open, and it is what keeps the next editor
    // from pulsing.
    EXPECT_EQ (saved ("chevronAttentionPulseSeen"), juce::var (true));
    window.reset();
    editor.reset();
    EXPECT_FALSE (open().isAttentionPulsePending()) << "a later window does not pulse again";
}

TEST_F (BrowseEditorWindow, TheIdleFooterReadsReady)
{
    open();
    auto window = show();
    auto& footer = editor->getFooter();
    // The text is set some time after the window shows, so it is waited for.
    ASSERT_TRUE (quillo::test::pumpMessagesUntil ([&footer] { return footer.leftText == "Ready"; }, quillo::test::failureDeadline));
    EXPECT_LT (footer.progress, 0.0);
}

TEST_F (BrowseEditorWindow, WithoutAPeerTheScaleMenuListsEveryStep)
{
    set ("uiScaleFactor", 1.25);
    // Without show() the editor has no peer and so no display to measure against: no step is left
    // out and no display area is remembered.
    auto& e = open();
    e.refreshScaleBox();
    auto& box = e.getHeader().getScaleBox();
    ASSERT_EQ (box.getNumItems(), 6);
    juce::StringArray texts;
    for (int i = 0; i < box.getNumItems(); ++i)
        texts.add (box.getItemText (i) + "=" + juce::String (box.getItemId (i)));
    EXPECT_EQ (texts.joinIntoString (" "), "75%=1 100%=2 125%=3 150%=4 175%=5 200%=6");
    EXPECT_EQ (box.getSelectedId(), 3);
    EXPECT_TRUE (e.getHeader().getRememberedDisplayArea().isEmpty());
}

TEST_F (BrowseEditorWindow, OnScreenTheScaleMenuListsTheStepsThatFitAndRemembersTheDisplay)
{
    auto& e = open();
    auto window = show();
    e.refreshScaleBox();
    // The display under the middle of the window is the one that counts, which matters when there
    // are several.
    const auto* display = juce::Desktop::getInstance().getDisplays().getDisplayForPoint (e.getPeer()->getBounds().getCentre());
    ASSERT_NE (display, nullptr);
    EXPECT_EQ (e.getHeader().getRememberedDisplayArea(), display->userArea);

    auto& box = e.getHeader().getScaleBox();
    juce::StringArray listed, fitting;
    for (int i = 0; i < box.getNumItems(); ++i)
        listed.add (box.getItemText (i));
    const float steps[] = { 0.75f, 1.0f, 1.25f, 1.5f, 1.75f, 2.0f };
    // 100% is listed even where it does not fit, so the menu is never empty. The order counts as
    // well, because the two lists are compared item by item.
    for (const auto step : steps)
        if (step == 1.0f || e.scaleStepFits (step))
            fitting.add (juce::String (juce::roundToInt (step * 100.0f)) + "%");
    EXPECT_EQ (listed, fitting);
    EXPECT_TRUE (listed.contains ("100%"));
    EXPECT_EQ (box.getSelectedId(), 2);
    EXPECT_FALSE (e.scaleStepFits (20.0f)) << "a step far above any screen";
}

// The whole window on the processor's start-up update check, over a local server: the
// version served is shown as the card, centred again when the window is resized, and Not
// now dismisses it and makes the processor forget it.
TEST_F (BrowseEditorWindow, AVersionServedLocallyShowsTheUpdateNoticeOnceTheCheckAnswers)
{
    // Taken before anything opens, so that it covers the line logged when the card appears.
    const quillo::test::LogSince log;
    quillo::test::LocalHttpServer server ([] (const auto&) {
        return quillo::test::LocalHttpServer::Reply { 200, R"({"version": "2.4.0"})" };
    });
    set ("browseWindowW", 880);
    set ("browseWindowH", 620);
    // The address has to be in place before the processor is made. The one from SetUp started with
    // a different address, so a new one replaces it.
    quillo::test::pointEndpointsAt (server.url (""));
    processor = std::make_unique<QuilloMasterProcessor>();
    open();
    auto window = show();
    ASSERT_EQ (editor->getBounds().getWidth(), 880);
    // Fetches the card anew each time; it is null before the notice shows and again after it is
    // dismissed.
    const auto card = [this] { return editor->getStartupSetup().getUpdateNotice().getCard(); };
    ASSERT_TRUE (quillo::test::pumpMessagesUntil ([&] { return card() != nullptr; }, std::chrono::milliseconds (15000)));
    EXPECT_EQ (processor->getAvailableUpdateVersion(), "2.4.0");
    // The card is 440 x 180 and centred: (880 - 440) / 2 = 220 and (620 - 180) / 2 = 220.
    EXPECT_TRUE (log.text().contains ("Update notice shown: bounds=220 220 440 180")) << log.text();
    // The window becomes 980 x 680, so the card has to move to (270, 250).
    editor->setSize (editor->getWidth() + 100, editor->getHeight() + 60);
    EXPECT_EQ (card()->getPosition(), juce::Point<int> ((editor->getWidth() - 440) / 2, (editor->getHeight() - 180) / 2));

    card()->getNotNowButton().triggerClick();
    EXPECT_TRUE (quillo::test::pumpMessagesUntil ([&] { return card() == nullptr; }, quillo::test::failureDeadline));
    // Read through a separate settings object, to show that the dismissal was stored and not just
    // remembered by the window.
    EXPECT_EQ (QuilloSettings().getDismissedUpdateVersion(), "2.4.0");
    EXPECT_TRUE (processor->getAvailableUpdateVersion().isEmpty());
}
