// The DAW setup panel's State, chips, heights and clicks.
#include "ui/controller/DawSetupPanel.h"
#include "ui/toolkit/QuilloFonts.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using quillo::ui::DawSetupPanel;
using quillo::ui::LaunchQuantization;
using PreviewKind = DawSetupPanel::PreviewKind;

// Leaves the other State fields at their defaults, so a test sets just what it is about.
DawSetupPanel::State withReceivers (std::vector<DawSetupPanel::Receiver> receivers)
{
    DawSetupPanel::State s;
    s.receivers = std::move (receivers);
    return s;
}

TEST (DawSetupPanelTest, HeightsFollowTheReceiversAndTheWiringDrawing)
{
    // The second argument limits the height: the panel may grow to 50 less than it, as 500 gives
    // 450 below. With 2000 the cap stays out of play and the panel is as tall as its content.
    DawSetupPanel none (withReceivers ({}), 2000);
    DawSetupPanel one (withReceivers ({ { "u1", "Bass", true, false, false } }), 2000);
    EXPECT_EQ (none.contentHeight() - one.contentHeight(), 17) << "the no-Receiver line";
    EXPECT_FALSE (none.getAutoAssignButton().isEnabled());
    EXPECT_TRUE (one.getAutoAssignButton().isEnabled());
    EXPECT_EQ (one.getHeight(), one.contentHeight());

    const auto collapsed = one.contentHeight();
    // The clickable wiring row starts 55 above the bottom of the collapsed content, and the extra
    // 10 lands inside it. The height must be taken before the click, which adds 353.
    const auto wiringRow = juce::Point<int> (30, collapsed - 55 + 10);
    one.contentClicked (wiringRow);
    EXPECT_TRUE (one.isWiringShown());
    EXPECT_EQ (one.contentHeight(), collapsed + 353);
    EXPECT_EQ (one.getHeight(), one.contentHeight());

    DawSetupPanel capped (withReceivers ({ { "u1", "Bass", true, false, false } }), 500);
    EXPECT_EQ (capped.getMaxHeight(), 450);
    capped.contentClicked ({ 30, capped.contentHeight() - 55 + 10 });
    EXPECT_EQ (capped.getHeight(), 450) << "beyond the cap the viewport scrolls";
    // Just the panel is capped; the content component keeps its full height inside it.
    EXPECT_GT (capped.getContent().getHeight(), 450);
}

TEST (DawSetupPanelTest, ChipsFlowWrapAndChooseTargets)
{
    // u1 is the selected preview target and has no name; u2 is offline.
    auto state = withReceivers ({ { "u1", "", true, false, true }, { "u2", "Keys", false, false, false } });
    state.previewKind = PreviewKind::receiver;
    DawSetupPanel panel (state, 2000);
    const auto chips = panel.buildChips();
    // Two fixed chips come first, then one for each Receiver in list order, so Receiver i sits at
    // chip i + 2.
    ASSERT_EQ (chips.size(), 4u);
    EXPECT_EQ (chips[0].label, "This track");
    EXPECT_EQ (chips[1].label, "Internal Synth (GM)");
    // An empty name falls back to "Receiver" after the usual prefix.
    EXPECT_EQ (chips[2].label, "Receiver: Receiver");
    EXPECT_TRUE (chips[2].selected);
    EXPECT_FALSE (chips[3].enabled);
    // The flow starts at (14, 51) with gaps of 6 between chips.
    EXPECT_EQ (panel.chipBounds (0).getPosition(), juce::Point<int> (14, 51));
    EXPECT_EQ (panel.chipBounds (1).getX(), panel.chipBounds (0).getRight() + 6);
    // An index past the last chip gives an empty rectangle.
    EXPECT_TRUE (panel.chipBounds (9).isEmpty());

    std::vector<std::pair<PreviewKind, juce::String>> chosen;
    panel.onPreviewTargetChosen = [&chosen] (PreviewKind k, const juce::String& uuid) { chosen.emplace_back (k, uuid); };
    for (int i : { 0, 2, 3 })
        panel.contentClicked (panel.chipBounds (i).getCentre());
    // Above and left of the first chip, so it hits none and must not add a third choice.
    panel.contentClicked ({ 2, 2 });
    ASSERT_EQ (chosen.size(), 2u) << "the offline Receiver's chip does nothing";
    EXPECT_EQ (chosen[0].first, PreviewKind::thisTrack);
    EXPECT_EQ (chosen[1].second, "u1");

    const auto wide = panel.contentHeight();
    // At 240 wide the second chip no longer fits beside the first: it returns to the left edge at
    // x 14, on a lower line, and the content grows.
    panel.setSize (240, panel.getHeight());
    EXPECT_GT (panel.contentHeight(), wide) << "narrow: the chips wrap";
    EXPECT_EQ (panel.chipBounds (1).getX(), 14);
    EXPECT_GT (panel.chipBounds (1).getY(), 51);
}

TEST (DawSetupPanelTest, TheStateSetsTheControlsWithoutCallingBack)
{
    auto state = withReceivers ({});
    // Outside the valid range on purpose; the chips must still show a selection.
    state.launchQuantization = 7;
    state.followMidiStack = true;
    DawSetupPanel panel (state, 800);
    int calls = 0;
    panel.onLaunchQuantizationChanged = [&calls] (LaunchQuantization) { ++calls; };
    panel.onFollowSideChanged = [&calls] (bool) { ++calls; };
    EXPECT_EQ (panel.getQuantizationChips().selectedIndex, 2) << "out of range shows as song";
    EXPECT_EQ (panel.getFollowSideChips().selectedIndex, 1);
    EXPECT_FALSE (panel.getQuantizationChips().isEnabled()) << "sync off";
    panel.getQuantizationChips().choose (2);
    EXPECT_EQ (calls, 0) << "re-clicking the selected chip fires nothing";
    // choose() reports a changed index even though the chips are disabled here.
    panel.getQuantizationChips().choose (0);
    EXPECT_EQ (calls, 1);

    state.dawSyncEnabled = true;
    // An active Receiver is what lets the pulse advance in the timer step below.
    state.receivers = { { "u1", "Bass", true, true, false } };
    panel.setState (state);
    EXPECT_TRUE (panel.getSyncSwitch().getToggleState());
    EXPECT_TRUE (panel.getQuantizationChips().isEnabled());
    // Called directly, so one tick moves the phase by exactly 0.02 without waiting on a real
    // timer.
    panel.timerCallback();
    EXPECT_FLOAT_EQ (panel.getPulsePhase(), 0.02f);
    state.receivers[0].active = false;
    // Losing the last active Receiver puts the phase back to 0 rather than freezing it.
    panel.setState (state);
    EXPECT_FLOAT_EQ (panel.getPulsePhase(), 0.0f);
}

TEST (DawSetupPanelTest, AutoAssignShowsTheBoltBesideItsText)
{
    DawSetupPanel panel (withReceivers ({ { "u1", "Bass", true, false, false } }), 2000);
    panel.setSize (700, panel.getHeight());
    const auto& button = panel.getAutoAssignButton();
    // Must hold before the next line calls it.
    ASSERT_NE (button.iconPath, nullptr);
    EXPECT_FALSE (button.iconPath ({ 0.0f, 0.0f, 18.0f, 18.0f }).isEmpty());
    // Room for the icon beside the whole text.
    const auto textWidth = (int) std::ceil (quillo::ui::uiFont (13.0f).getStringWidthFloat (button.getButtonText()));
    // The text width is rounded up to a whole pixel, then 28 and 18 are added: a text 90.2 wide
    // would need 91 + 46 = 137. The 13-point font has to match the button's own for this to hold.
    EXPECT_EQ (button.getWidth(), textWidth + 28 + 18);
}
} // namespace
