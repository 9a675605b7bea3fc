// The settings window on fake ports: its stored page, sidebar and layout, and, in a window
// whose header, keys and settings host are built alone on the same fakes, how it opens,
// closes and resets a page. That the processor keeps what a reset asks of the output
// port is in tests/ui/session/ProcessorOutputPortTest.cpp.
#include "ui/settings/SettingsOverlay.h"

#include "app/settings/QuilloSettings.h"
#include "tests/support/CloseColour.h"
#include "tests/support/FakeWindowRig.h"
#include "tests/support/MessagePump.h"
#include "tests/support/MouseEvents.h"
#include "tests/support/TestWindow.h"
#include "tests/ui/toolkit/MessageDialogProbe.h"
#include "ui/overlays/OverlayHost.h"
#include "ui/settings/SettingsSidebar.h"
#include "ui/shell/header/HeaderController.h"
#include "ui/shell/window/SettingsHost.h"
#include "ui/shell/window/WindowKeys.h"
#include "ui/toolkit/QuilloFonts.h"
#include "ui/toolkit/QuilloMessageDialog.h"
#include "ui/toolkit/SharedPainters.h"

#include <gtest/gtest.h>

#include <memory>

using quillo::ui::OverlayTag;
using quillo::ui::SettingsOverlay;

namespace
{
// The window's content as the editor paints it.
struct EditorBackground : juce::Component
{
    // One flat grey makes the dimmed window predictable: black at 148/255 over 0x1a (26) leaves
    // about 26 * 107/255, or 11, per channel, the colour the backdrop test computes.
    void paint (juce::Graphics& g) override { g.fillAll (juce::Colour (0xff1a1a1a)); }
};

// Fixture for two kinds of test. Some build a bare overlay with makeOverlay() and inspect its
// body, while others open it through the real header, keys and host inside a test window, so that
// clicks, key presses and modality take their usual path. The settings store and the fake ports in
// the rig are shared by both.
class SettingsOverlayWindow : public ::testing::Test, private juce::KeyListener
{
protected:
    static constexpr int width = 880, height = 620;

    void SetUp() override
    {
        QUILLO_SKIP_WITHOUT_DISPLAY();
        // An empty object removes what an earlier test stored, above all the last page shown, so
        // each test starts from the defaults.
        settings.writeObject (juce::var (new juce::DynamicObject()));
        rig.editor.setSize (width, height);
        rig.editor.addAndMakeVisible (content);
        content.setBounds (rig.editor.getLocalBounds());
        // The areas the settings window is opened from, as the editor builds them.
        header = std::make_unique<quillo::ui::HeaderController> (content, rig.context, quillo::ui::HeaderController::Window { [] (float) {} });
        // The header needs its bounds before a test can click the settings button, because the
        // click goes to the button's centre in editor coordinates.
        header->layout (width, 50);
        settingsHost = std::make_unique<quillo::ui::SettingsHost> (rig.context, false, quillo::ui::SettingsHost::Window {});
        keys = std::make_unique<quillo::ui::WindowKeys> (rig.context, searchField, nullptr);
        // The keys are only a handler and not a component in the window, so the fixture listens on
        // the editor and passes each press on through keyPressed().
        rig.editor.addKeyListener (this);
        rig.editor.setWantsKeyboardFocus (true);
        window = std::make_unique<quillo::test::TestWindow> (rig.editor, width, height);
        quillo::test::TestWindow::pump();
    }

    void TearDown() override
    {
        // Overlays close first, while the window and the objects that opened them still exist. The
        // key listener must go before the keys, because keyPressed() uses that pointer without a
        // check.
        rig.overlays->closeAll();
        window.reset();
        rig.editor.removeKeyListener (this);
        keys.reset();
        settingsHost.reset();
        header.reset();
        // Messages posted during the teardown are run here, so that none is left to arrive in the
        // next test.
        quillo::test::drainQueuedMessages();
    }

    // The editor hands its keys to the window's keys.
    bool keyPressed (const juce::KeyPress& key, juce::Component*) override { return keys->keyPressed (key); }

    // The overlay made here belongs to the caller and is in no overlay host, so it is neither
    // modal nor found by openSettings(). It reads its page from the store when it is built, so a
    // test must write the settings first.
    std::unique_ptr<SettingsOverlay> makeOverlay()
    {
        return std::make_unique<SettingsOverlay> (SettingsOverlay::Ports { rig.audition, rig.library, rig.grid, rig.output, rig.workers }, nullptr,
                                                  nullptr, nullptr);
    }

    // Null means that the window is closed. Tests also compare the pointer with an earlier one, to
    // tell a window that stayed open from one that was replaced.
    SettingsOverlay* openSettings() const { return rig.overlays->getOverlayIfOpen<SettingsOverlay> (OverlayTag::settings); }

    // Opens the window as a user does: the press reaches the editor, the fixture hands it to the
    // window's keys, and the pump lets the opening finish before the lookup. The result may be
    // null, so callers assert on it.
    SettingsOverlay* openFromKeys()
    {
        window->press (juce::KeyPress (',', juce::ModifierKeys::commandModifier, 0));
        window->pump();
        return openSettings();
    }

    juce::Point<int> centreOf (juce::Component& c) const { return rig.editor.getLocalPoint (&c, c.getLocalBounds().getCentre()); }

    QuilloSettings settings;
    // The rig is built from the settings, so they must be declared before it. The components below
    // it are destroyed first, while the editor that holds them still exists.
    quillo::test::FakeWindowRig rig { settings };
    EditorBackground content;
    juce::TextEditor searchField;
    std::unique_ptr<quillo::ui::HeaderController> header;
    std::unique_ptr<quillo::ui::SettingsHost> settingsHost;
    std::unique_ptr<quillo::ui::WindowKeys> keys;
    std::unique_ptr<quillo::test::TestWindow> window;
};

TEST_F (SettingsOverlayWindow, StoredPageIsClampedAndMissingOpensGeneral)
{
    // Pages run from 0 to 7, so 12 becomes 7 and -3 becomes 0, and a number stored as text still
    // counts. 4294967303 is 2^32 + 7: cut down to 32 bits it would open page 7, yet page 0 is
    // expected.
    const std::pair<juce::var, int> cases[] = { { juce::var(), 0 }, { 7, 7 }, { 12, 7 }, { -3, 0 }, { "5", 5 },
                                                 // A page no int holds is the first, not a wrapped one.
                                                 { 1.0e300, 0 }, { (juce::int64) 4294967303, 0 } };
    for (const auto& [stored, shown] : cases)
    {
        QuilloSettings settings;
        auto object = settings.loadObject();
        // A missing page is made by removing the key, since storing an empty value would leave the
        // key in the object.
        if (stored.isVoid())
            object.getDynamicObject()->removeProperty ("settingsActiveTab");
        else
            object.getDynamicObject()->setProperty ("settingsActiveTab", stored);
        settings.writeObject (object);

        auto overlay = makeOverlay();
        auto& body = overlay->getBody();
        EXPECT_EQ (body.getCurrentPage(), shown) << stored.toString();
        // Checks all the items and not just the shown one, so a second item left highlighted would
        // fail too.
        for (int i = 0; i < quillo::ui::kSettingsTabCount; ++i)
            EXPECT_EQ (body.getSidebar().items[(size_t) i]->selected, i == shown);
        EXPECT_EQ (body.getViewport().getViewedComponent(), body.getPage (shown));
    }
}

TEST_F (SettingsOverlayWindow, ASidebarClickShowsAndStoresThePage)
{
    auto overlay = makeOverlay();
    overlay->setBounds (0, 0, 880, 620);
    // Items are indexed by page number and not by their place in the list; page 7, for example,
    // stands sixth in the sidebar.
    auto& item = *overlay->getBody().getSidebar().items[7];
    item.mouseDown (quillo::test::mouseEventAt (item, { 5.0f, 5.0f }));
    EXPECT_EQ (overlay->getBody().getCurrentPage(), 7);
    // The fallback of -1 is no page, so a key that was never written cannot pass for a stored one.
    EXPECT_EQ ((int) QuilloSettings().loadObject().getProperty ("settingsActiveTab", -1), 7);
    // The shown page again still writes.
    QuilloSettings().setValue ("settingsActiveTab", 2);
    // The store now says 2 while page 7 is on show. A click that did nothing for the current page
    // would leave the 2 there.
    item.mouseDown (quillo::test::mouseEventAt (item, { 5.0f, 5.0f }));
    EXPECT_EQ ((int) QuilloSettings().loadObject().getProperty ("settingsActiveTab", -1), 7);

    // Reopened, the window comes back on that page.
    overlay = makeOverlay();
    EXPECT_EQ (overlay->getBody().getCurrentPage(), 7);
}

// The body sits 12 px inside the window: 720 - 24 = 696 wide and 460 - 24 = 436 high. A 60 px
// footer leaves 376 for the pages, and the 220 px sidebar leaves 476 for the viewport. The buttons
// are 32 high and stand 14 px below the top of the footer, at 376 + 14 = 390.
TEST_F (SettingsOverlayWindow, LayoutAtTheSmallestWindow)
{
    auto overlay = makeOverlay();
    overlay->setBounds (0, 0, 720, 460);
    auto& body = overlay->getBody();
    EXPECT_EQ (body.getBounds(), juce::Rectangle<int> (12, 12, 696, 436));
    EXPECT_EQ (body.getSidebar().getBounds(), juce::Rectangle<int> (0, 0, 220, 376));
    EXPECT_EQ (body.getViewport().getBounds(), juce::Rectangle<int> (220, 0, 476, 376));
    const auto closeW = quillo::ui::settingsButtonWidth ("Close");
    EXPECT_EQ (body.getCloseButton().getBounds(), juce::Rectangle<int> (696 - 24 - closeW, 390, closeW, 32));
    EXPECT_EQ (body.getResetButton().getRight(), body.getCloseButton().getX() - 8);

    // The AI page is taller than the viewport: as wide as the viewport less the scroll bar.
    body.showTab (7);
    auto* page = body.getPage (7);
    EXPECT_EQ (page->getHeight(), page->getContentHeight());
    EXPECT_EQ (page->getWidth(), 476 - body.getViewport().getScrollBarThickness());
    // A page shorter than the viewport is stretched to its full 376 px and needs no scroll bar, so
    // it keeps the whole width.
    body.showTab (1);
    EXPECT_EQ (body.getPage (1)->getBounds().getWidth(), 476);
    EXPECT_EQ (body.getPage (1)->getHeight(), 376);
    // Page 8 does not exist, and here the request is ignored rather than clamped as a stored page
    // is: page 1 stays.
    body.showTab (8);
    EXPECT_EQ (body.getCurrentPage(), 1);

    // A body shorter than its footer has no page area.
    body.setSize (600, 40);
    // With 40 px the footer takes all the height. The 14 px margins above and below the buttons
    // still apply, so 40 - 28 = 12 px remain for them.
    EXPECT_EQ (body.getSidebar().getHeight(), 0);
    EXPECT_EQ (body.getCloseButton().getHeight(), 12);
}

TEST_F (SettingsOverlayWindow, SidebarListsPagesUnderTheirHeadings)
{
    quillo::ui::Sidebar sidebar;
    sidebar.setSize (220, 400);
    ASSERT_EQ (sidebar.groupHeaders.size(), 2u);
    EXPECT_EQ (sidebar.groupHeaders[0].first, "SETTINGS");
    EXPECT_EQ (sidebar.groupHeaders[0].second, juce::Rectangle<int> (12, 12, 196, 22));
    EXPECT_EQ (sidebar.groupHeaders[1].first, "TOOLS");
    // Follows the expected top of the next row: the first heading covers 12 to 34, each row adds
    // 32 and the second heading adds 22, which gives 34 + 8 * 32 + 22 = 312.
    int y = 34;
    const char* labels[] = { "General", "Audio", "MIDI", "Playback", "Library", "AI Assistants", "Maintenance", "Support" };
    for (size_t pos = 0; pos < 8; ++pos)
    {
        // The display order turns a place in the list into a page number, so the labels above are
        // in reading order and not in page order.
        const auto& item = *sidebar.items[(size_t) quillo::ui::Sidebar::kDisplayOrder[pos]];
        if (pos == 5)
        {
            EXPECT_EQ (sidebar.groupHeaders[1].second.getY(), y);
            y += 22;
        }
        EXPECT_EQ (item.label, labels[pos]);
        EXPECT_EQ (item.getBounds(), juce::Rectangle<int> (8, y, 204, 32));
        y += 32;
    }
    EXPECT_EQ (y, 312);

    // Too short: the last rows shrink, then vanish.
    sidebar.setSize (220, 230);
    // Between the 12 px margins at top and bottom, two headings and five rows leave 230 - 24 - 44
    // - 160 = 2 px for the sixth row, which is page 7. Pages 5 and 6 come after it and get
    // nothing.
    EXPECT_EQ (sidebar.items[7]->getHeight(), 230 - 24 - 22 - 5 * 32 - 22);
    EXPECT_EQ (sidebar.items[5]->getHeight(), 0);
    EXPECT_EQ (sidebar.items[6]->getHeight(), 0);
}

TEST_F (SettingsOverlayWindow, CtrlCommaAndTheHeaderButtonOpenOneWindow)
{
    auto* overlay = openFromKeys();
    ASSERT_NE (overlay, nullptr);
    EXPECT_TRUE (overlay->isCurrentlyModal());
    EXPECT_EQ (overlay->getBounds(), rig.editor.getLocalBounds());
    // A second request while it is open changes nothing.
    settingsHost->showSettings();
    // The host is called directly here, so no modal window stands in the way of the request. The
    // same pointer shows that the open window was kept and not rebuilt.
    EXPECT_EQ (openSettings(), overlay);
    // Nor do the keys while it is up.
    window->press (juce::KeyPress (',', juce::ModifierKeys::commandModifier, 0));
    window->pump();
    EXPECT_EQ (openSettings(), overlay);

    window->press (juce::KeyPress (juce::KeyPress::escapeKey));
    window->pump();
    EXPECT_EQ (openSettings(), nullptr);

    window->click (centreOf (header->getSettingsButton()));
    EXPECT_NE (openSettings(), nullptr);
}

TEST_F (SettingsOverlayWindow, BackdropClosesButThePanelAndShiftEscapeDoNot)
{
    auto* overlay = openFromKeys();
    ASSERT_NE (overlay, nullptr);
    // The panel's centre, and Shift+Escape, leave it open.
    window->click (rig.editor.getLocalPoint (&overlay->getBody(), overlay->getBody().getLocalBounds().getCentre()));
    // The press reports whether anything used the key; false means that Shift+Escape is left
    // unhandled, not merely that the window stayed open.
    EXPECT_FALSE (window->press (juce::KeyPress (juce::KeyPress::escapeKey, juce::ModifierKeys::shiftModifier, 0)));
    window->pump();
    ASSERT_EQ (openSettings(), overlay);
    // The dimmed backdrop: black at 0x94 over the window.
    EXPECT_TRUE (quillo::test::closeColour (window->colourAt ({ 4, 4 }),
                                            juce::Colour (0xff1a1a1a).interpolatedWith (juce::Colours::black, 0x94 / 255.0f), 6));
    // The panel starts at 12, 12, so this point hits the backdrop.
    window->click ({ 4, 4 });
    EXPECT_EQ (openSettings(), nullptr);
}

TEST_F (SettingsOverlayWindow, ResetAsksForThePageOrSaysThereIsNothing)
{
    // Remote control starts switched on, so that turning it off shows when the reset of page 7
    // really ran.
    rig.output.remoteControlEnabled = true;
    auto* overlay = openFromKeys();
    ASSERT_NE (overlay, nullptr);
    auto& body = overlay->getBody();

    body.showTab (6);
    body.resetCurrentTabToDefaults();
    auto* notice = dynamic_cast<quillo::ui::QuilloMessageDialog*> (juce::Component::getCurrentlyModalComponent());
    ASSERT_NE (notice, nullptr);
    window->press (juce::KeyPress (juce::KeyPress::returnKey));
    window->pump();
    // Closing the notice must give modality back to the settings window; otherwise the window
    // under it would no longer be the one taking input.
    EXPECT_EQ (juce::Component::getCurrentlyModalComponent(), overlay);

    body.showTab (7);
    body.resetCurrentTabToDefaults();
    ASSERT_NE (dynamic_cast<quillo::ui::QuilloMessageDialog*> (juce::Component::getCurrentlyModalComponent()), nullptr);
    // Escape declines the question, so the flag must survive. The same question answered with
    // Return below is what reaches the output port.
    window->press (juce::KeyPress (juce::KeyPress::escapeKey));
    window->pump();
    EXPECT_TRUE (rig.output.remoteControlEnabled);

    body.resetCurrentTabToDefaults();
    window->press (juce::KeyPress (juce::KeyPress::returnKey));
    window->pump();
    EXPECT_FALSE (rig.output.remoteControlEnabled);
}

// The footer's reset button asks with the page's name and what its reset changes;
// the pages without settings say so.
TEST_F (SettingsOverlayWindow, TheResetQuestionNamesThePageAndWhatItResets)
{
    auto* overlay = openFromKeys();
    ASSERT_NE (overlay, nullptr);
    auto& body = overlay->getBody();
    // The expected text is the dialog's title and message joined by a bar, the form in which
    // newestDialogText() gives them.
    struct Case
    {
        int page;
        const char* told;
    };
    const Case cases[] = {
        { 0, "Reset General Settings|Resets interface language to System default, search-while-typing off, tooltips on, matching tool tab "
             "on.\n\nReset to defaults?" },
        { 1, "Reset Audio Settings|Resets Internal Synth master volume to factory default. Audio device, sample rate, and buffer size "
             "are left unchanged.\n\nReset to defaults?" },
        { 2, "Reset MIDI Settings|Resets the preview output to the built-in sound and switches Drum files on channel 10 off.\n\nReset "
             "to defaults?" },
        { 3, "Reset Playback Settings|Resets Loop playback, Auto-play, Launch quantization, Take tempo from the file, Stop on focus "
             "lost, Stop on drag, Sync to DAW transport, and DAW controls play/stop to factory defaults.\n\nReset to defaults?" },
        { 4, "Reset Library Settings|Resets Background scan, Duplicate detection, Show file counts, and Show empty folders to factory "
             "defaults.\n\nReset to defaults?" },
        { 5, "Reset to Defaults|This tab has no settings to reset." },
        { 6, "Reset to Defaults|This tab has no settings to reset." },
        { 7, "Reset AI Assistants Settings|Turns remote control off. Connected AI apps stay connected.\n\nReset to defaults?" },
    };
    for (const auto& c : cases)
    {
        body.showTab (c.page);
        body.getResetButton().triggerClick();
        // triggerClick() only posts the click, so the dialog does not exist until the messages
        // have been pumped.
        window->pump();
        EXPECT_EQ (quillo::test::newestDialogText (body), c.told) << c.page;
        // Escape answers without resetting anything and clears the dialog away, so the next page's
        // question is the one that is read.
        window->press (juce::KeyPress (juce::KeyPress::escapeKey));
        window->pump();
        EXPECT_EQ (juce::Component::getCurrentlyModalComponent(), overlay) << c.page;
    }
}

TEST (SettingsButtonWidth, SmallTextsGetTheMinimum)
{
    EXPECT_EQ (quillo::ui::settingsButtonWidth (""), 64);
    EXPECT_EQ (quillo::ui::settingsButtonWidth ("OK"), 64);
    const juce::String wide ("Choose controller...");
    // A text too wide for the minimum of 64 gets its width in the 13 px font plus 28 px of
    // padding.
    EXPECT_EQ (quillo::ui::settingsButtonWidth (wide), quillo::ui::textWidth (quillo::ui::uiFont (13.0f), wide) + 28);
    EXPECT_EQ (quillo::ui::trTab ("Tools"), "Tools");
    EXPECT_EQ (quillo::ui::trTab ("Other"), "Other");
}
} // namespace
