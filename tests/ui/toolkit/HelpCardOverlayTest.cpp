/*
 * Tests the help card in two ways: its geometry and text layout without a window, and its focus
 * and closing behaviour in a real one. The card's size follows from the overlay's bounds and the
 * measured height of its body, which scrolls when it does not fit. Showing the overlay remembers
 * the focused component and takes the focus. Closing it by Escape or a click on the veil hands the
 * focus back if that component still exists and is enabled.
 */
#include "ui/toolkit/HelpCardOverlay.h"

#include "app/language/QuilloLocalisation.h"
#include "tests/support/TestWindow.h"

#include <gtest/gtest.h>

using quillo::test::TestWindow;
using quillo::ui::HelpCardOverlay;

namespace
{
// The overlay stays hidden here, as geometry and layout can be read without showing it. Declared
// after the panel, it is destroyed first and can leave its parent while that still exists.
struct Panel
{
    Panel (int w, int h, const juce::StringArray& items = { "One bullet." })
    {
        panel.setSize (w, h);
        panel.addChildComponent (overlay);
        overlay.setContent ("Groove Help", "An intro paragraph.", items);
        overlay.setBounds (0, 0, w, h);
    }

    juce::Component panel;
    HelpCardOverlay overlay;
};
} // namespace

TEST (HelpCardOverlay, CardGeometryTable)
{
    struct Case
    {
        int w, h, cardWidth;
    };
    // The card is 32 narrower than the overlay and at most 560: 592 just reaches the cap, 591
    // gives 559, and 20 would be negative and ends at 0.
    for (const auto& c : { Case { 592, 600, 560 }, Case { 1000, 600, 560 }, Case { 591, 600, 559 }, Case { 20, 20, 0 },
                           Case { 0, 0, 0 } })
    {
        Panel p (c.w, c.h);
        const auto geometry = p.overlay.geometry();
        EXPECT_EQ (geometry.card.getWidth(), c.cardWidth) << c.w;
        EXPECT_GE (geometry.card.getHeight(), 0) << c.w;
    }

    Panel roomy (700, 800);
    const auto g = roomy.overlay.geometry();
    // There is room for everything here, so the card is as tall as the body's text plus a fixed
    // 125 for the rest.
    EXPECT_EQ (g.card.getHeight(), roomy.overlay.body.measureHeight (g.bodyWidth) + 125);
    EXPECT_FALSE (g.footer.isEmpty());
    EXPECT_TRUE (roomy.overlay.manualLink.isVisible());

    // Splitting at the full stops yields some 200 bullets, far more than fit, so the height is
    // capped at 300 - 32 = 268 and the body has to scroll.
    Panel tall (700, 300, juce::StringArray::fromTokens (juce::String::repeatedString ("A long bullet line. ", 200), ".", ""));
    EXPECT_EQ (tall.overlay.geometry().card.getHeight(), 300 - 32);
    EXPECT_GT (tall.overlay.body.getHeight(), tall.overlay.viewport.getHeight());
    // Once it scrolls, the body also gives up the scroll bar's thickness, so that the bar does not
    // cover text.
    EXPECT_EQ (tall.overlay.body.getWidth(), 560 - 44 - tall.overlay.viewport.getScrollBarThickness());
}

TEST (HelpCardOverlay, NoLinkUnder145)
{
    // These heights straddle the limit: 177 leaves at most 145 for the card, which keeps the link,
    // while 176 leaves 144 and hides it.
    for (int h : { 176, 177, 150 })
    {
        Panel p (600, h);
        const auto card = p.overlay.geometry().card;
        EXPECT_EQ (p.overlay.manualLink.isVisible(), card.getHeight() >= 145) << h;
        if (card.getHeight() < 145)
        {
            // Without the link, the text area takes over the space down to the card's inner edge.
            EXPECT_EQ (p.overlay.viewport.getBottom(), p.overlay.geometry().inner.getBottom()) << h;
        }
    }
}

TEST (HelpCardOverlay, BodyHeightsAddUp)
{
    HelpCardOverlay::Body body;
    EXPECT_EQ (body.measureHeight (300), 0);
    EXPECT_EQ (body.measureHeight (0), 0);
    body.items = { "only a bullet" };
    const int bulletOnly = body.measureHeight (300);
    EXPECT_GT (bulletOnly, 6);
    body.intro = "An intro.";
    EXPECT_GT (body.measureHeight (300), bulletOnly + 12);
    // Measuring and laying out must agree, since the card is sized by the one and filled by the
    // other.
    EXPECT_EQ (body.layoutForWidth (300), body.measureHeight (300));
    // An unusable width must also discard the layouts made for 300 just before.
    EXPECT_EQ (body.layoutForWidth (-4), 0);
    EXPECT_TRUE (body.itemLayouts.empty());
    body.measureHeight (3); // narrower than a bullet: items still get a positive width
}

TEST (HelpCardOverlay, JapaneseLinesBreakInsideTheCard)
{
    // Japanese has no blanks for the layout to break at: every line still ends inside the card.
    QuilloLocalisation::activeUiLanguage() = "ja";
    HelpCardOverlay::Body body;
    body.intro = juce::String (juce::CharPointer_UTF8 ("DrumMap\xe3\x81\xaf\xe3\x83\x89\xe3\x83\xa9\xe3\x83\xa0\xe3\x81\xae\xe9\x9f\xb3\xe3\x82\x92\xe9\x85\x8d\xe7\xb7\x9a\xe3\x81\x97\xe7\x9b\xb4\xe3\x81\x97\xe3\x80\x81"
                                                       "\xe3\x81\x82\xe3\x82\x8b\xe3\x82\xad\xe3\x83\x83\xe3\x83\x88\xe5\x90\x91\xe3\x81\x91\xe3\x81\xae\xe3\x83\x91\xe3\x82\xbf\xe3\x83\xbc\xe3\x83\xb3\xe3\x82\x92"
                                                       "\xe5\x88\xa5\xe3\x81\xae\xe3\x82\xad\xe3\x83\x83\xe3\x83\x88\xe3\x81\xa7\xe3\x82\x82\xe6\xad\xa3\xe3\x81\x97\xe3\x81\x8f\xe9\xb3\xb4\xe3\x82\x89\xe3\x81\x97\xe3\x81\xbe\xe3\x81\x99\xe3\x80\x82"));
    body.items = { body.intro };
    const int width = 240;
    body.layoutForWidth (width);
    // More than one line proves that wrapping took place; otherwise the width check below could
    // pass on a short text.
    EXPECT_GT (body.introLayout.getNumLines(), 1);
    for (const auto* layout : { &body.introLayout, &body.itemLayouts.front() })
        for (const auto& line : *layout)
            EXPECT_LE (line.getLineBoundsX().getLength(), (float) width + 0.5f);
    // The language is shared by the whole process, so it is put back for the tests that run
    // afterwards.
    QuilloLocalisation::activeUiLanguage() = "en";
}

namespace
{
// Puts a text field with the keyboard focus beside the hidden overlay, so the tests can see where
// the focus goes. Without a display the tests are skipped. The window is released in TearDown,
// while the panel it shows is still alive.
struct HelpWindowFixture : public ::testing::Test
{
    void SetUp() override
    {
        if (! TestWindow::displayAvailable())
            GTEST_SKIP() << "needs a display: run under xvfb-run -a";
        panel.addAndMakeVisible (field);
        field.setBounds (10, 10, 100, 24);
        panel.addChildComponent (overlay);
        overlay.setContent ("Hooks Help", "Intro.", { "First.", "Second." });
        window = std::make_unique<TestWindow> (panel, 700, 500);
        field.grabKeyboardFocus();
        TestWindow::pump();
        ASSERT_TRUE (field.hasKeyboardFocus (false));
    }

    void TearDown() override { window.reset(); }

    juce::Component panel;
    juce::TextEditor field;
    HelpCardOverlay overlay;
    std::unique_ptr<TestWindow> window;
};

using HelpCardOverlayWindow = HelpWindowFixture;
} // namespace

TEST_F (HelpCardOverlayWindow, EscapeClosesAndReturnsTheFocus)
{
    overlay.show();
    TestWindow::pump();
    EXPECT_TRUE (overlay.isVisible());
    // The fixture sets no bounds on the overlay, so it is show() that makes it cover its parent.
    EXPECT_EQ (overlay.getBounds(), panel.getLocalBounds());
    EXPECT_TRUE (overlay.hasKeyboardFocus (false));
    EXPECT_TRUE (window->press (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_FALSE (overlay.isVisible());
    EXPECT_TRUE (field.hasKeyboardFocus (false));
}

TEST_F (HelpCardOverlayWindow, VeilClickClosesCardClickKeepsOpen)
{
    overlay.show();
    TestWindow::pump();
    const auto card = overlay.geometry().card;
    // A click on the card's bare margin hits no child component, yet it must not count as a click
    // on the veil.
    window->click (card.getTopLeft() + juce::Point<int> (8, 8)); // the margin inside the card
    EXPECT_TRUE (overlay.isVisible());
    window->click ({ 3, 3 });
    EXPECT_FALSE (overlay.isVisible());
    EXPECT_TRUE (field.hasKeyboardFocus (false));
}

TEST_F (HelpCardOverlayWindow, DeletedFocusTargetLeavesTheFocusNowhere)
{
    auto doomed = std::make_unique<juce::TextEditor>();
    panel.addAndMakeVisible (*doomed);
    doomed->setBounds (10, 50, 100, 24);
    doomed->grabKeyboardFocus();
    TestWindow::pump();
    overlay.show();
    doomed.reset();
    // The remembered target is a weak reference that turns null when the component is deleted, so
    // closing has nothing stale to focus.
    EXPECT_EQ (overlay.focusReturn.getComponent(), nullptr);
    EXPECT_TRUE (window->press (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_FALSE (overlay.isVisible());
}

TEST_F (HelpCardOverlayWindow, DisabledFocusTargetGetsNoFocus)
{
    overlay.show();
    // The field is disabled only after show() has remembered it, so its state has to be checked
    // when the overlay closes.
    field.setEnabled (false);
    window->press (juce::KeyPress (juce::KeyPress::escapeKey));
    EXPECT_FALSE (overlay.isVisible());
    EXPECT_FALSE (field.hasKeyboardFocus (false));
}
