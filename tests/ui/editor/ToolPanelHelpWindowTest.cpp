/*
 * Drives four tool panels, built on fake ports, through one table of expectations. Each panel gets
 * its own test window, where its help button is clicked, the card's cover and title are checked,
 * and the panel is hidden again. The panels share the ports, settings, cache and workers, so these
 * must outlive them.
 */
#include "app/settings/QuilloSettings.h"
#include "tests/support/FakeAuditionPort.h"
#include "tests/support/FakeGridPort.h"
#include "tests/support/FakeLibraryPort.h"
#include "tests/support/FakeOutputPort.h"
#include "tests/support/FakeToolSettingsPort.h"
#include "tests/support/TestWindow.h"
#include "ui/analysis/AnalysisPanel.h"
#include "ui/groove/GroovePanel.h"
#include "ui/hooks/HooksPanel.h"
#include "ui/notes/NotePatternCache.h"
#include "ui/rhythm/RhythmTransformPanel.h"
#include "ui/toolkit/ToolHelpText.h"

#include <gtest/gtest.h>

namespace
{
using quillo::test::TestWindow;
using quillo::ui::ToolHelpText;

// The "?" of each of these tool panels opens the card with its own tool's help over the
// whole panel; hiding the panel closes the card.
TEST (ToolPanelHelpWindow, TheQuestionMarkOpensTheToolsHelpAndHidingThePanelClosesIt)
{
    QUILLO_SKIP_WITHOUT_DISPLAY();
    QuilloSettings settings;
    settings.writeObject (juce::var (new juce::DynamicObject()));
    quillo::test::FakeToolSettingsPort tools;
    quillo::test::FakeAuditionPort audition;
    quillo::test::FakeLibraryPort library;
    quillo::test::FakeOutputPort output;
    quillo::test::FakeGridPort grid;
    // Locals are destroyed in reverse order: declared here, the workers outlast the cache and the
    // panels that are built with them.
    quillo::ui::WindowWorkers workers;
    NotePatternCache cache { workers };
    const auto lifetime = std::make_shared<std::atomic<bool>> (false);

    QuilloGroovePanel groove (tools, audition, library);
    quillo::ui::QuilloAnalysisPanel analysis (audition, library, settings, cache, workers, lifetime);
    quillo::ui::QuilloHooksPanel hooks (audition, settings, workers, lifetime);
    QuilloRhythmTransformPanel rhythm (audition, output, grid, library, workers, lifetime);
    // The rows hold references, not copies, so the table has to come after the panels.
    const struct
    {
        const char* name;
        juce::Component& panel;
        juce::Button& button;
        quillo::ui::HelpCardOverlay& card;
        ToolHelpText::Tool tool;
        bool namedByItsHelp; // a screen reader reads the help's title, not "?"
    } panels[] = {
        { "groove", groove, groove.getHelpButton(), groove.getHelpCard(), ToolHelpText::Tool::Groove, false },
        { "analysis", analysis, analysis.getHelpButton(), analysis.getHelpCard(), ToolHelpText::Tool::Analysis, true },
        { "hooks", hooks, hooks.getHelpButton(), hooks.getHelpCard(), ToolHelpText::Tool::Hooks, true },
        { "rhythm", rhythm, rhythm.getHelpButton(), rhythm.getHelpCard(), ToolHelpText::Tool::RhythmTransform, false },
    };
    for (const auto& p : panels)
    {
        TestWindow window (p.panel, 560, 720);
        // Checked before the click, so that a card found open later was opened by it. A failed
        // ASSERT ends the whole test, leaving the later rows unrun.
        ASSERT_FALSE (p.card.isVisible()) << p.name;
        EXPECT_EQ (p.button.getTooltip(), "Help") << p.name;
        if (p.namedByItsHelp)
        {
            // JUCE returns null here for a component without a native window, so this has to
            // follow the window's creation.
            auto* handler = p.button.getAccessibilityHandler();
            ASSERT_NE (handler, nullptr) << p.name;
            EXPECT_EQ (handler->getTitle(), ToolHelpText::forTool (p.tool).title) << p.name;
        }
        // Turns the button's centre into panel coordinates: a 24 x 24 button placed at (520, 8) in
        // the panel is clicked at (532, 20).
        window.click (p.panel.getLocalPoint (&p.button, p.button.getLocalBounds().getCentre()));
        ASSERT_TRUE (p.card.isVisible()) << p.name;
        EXPECT_EQ (p.card.getBounds(), p.panel.getLocalBounds()) << p.name;
        EXPECT_EQ (p.card.title, ToolHelpText::forTool (p.tool).title) << p.name;
        p.panel.setVisible (false);
        TestWindow::pump();
        // isVisible() reads the card's own flag and ignores its parents, so a card merely hidden
        // along with its panel would still fail here.
        EXPECT_FALSE (p.card.isVisible()) << p.name << ": hiding the panel closes its help";
        p.panel.setVisible (true);
    }
}
} // namespace
