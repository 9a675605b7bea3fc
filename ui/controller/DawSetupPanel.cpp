/*
 * Paints and runs the call-out that shows where browser files and MidiStack rows play. applyState
 * copies the owner's State into the controls, sizes the scrolled content and starts or stops the
 * pulse timer. Content, the viewport's child, passes painting, layout and mouse events back to the
 * panel; clicks leave through callbacks, and state stays as it was until setState. Painted text
 * and child controls are placed separately, so contentHeight, layoutContent, paintContent and
 * overWiringRow must add up the same heights. The target chips are not components: buildChips and
 * chipBounds give their order and place for drawing, hover and clicks alike.
 */
#include "ui/controller/DawSetupPanel.h"

#include "ui/controller/RoutingDiagram.h"

#include "app/platform/DesktopOpen.h"
#include "app/settings/QuilloSettings.h"
#include "ui/controller/ColourSteps.h"
#include "ui/toolkit/FeatureIcons.h"
#include "ui/toolkit/QuilloFonts.h"

#include <cmath>

namespace quillo::ui
{
namespace
{
const juce::Colour kBackground (0xff141414);
const juce::Colour kText (0xffe8e8e8);
const juce::Colour kSubtle (0xff8a8a8a);
// The maker's page with the DAW setup steps; the settings' "dawSetupHelpAddress" replaces it.
juce::String helpAddress()
{
    // A stored value that is not a string, or holds only spaces, counts as unset.
    const auto stored = QuilloSettings().getValue ("dawSetupHelpAddress", {});
    if (stored.isString() && stored.toString().trim().isNotEmpty())
        return stored.toString().trim();
    return "https://quillo.app/help/daw-setup";
}

juce::Font bodyFont() { return uiFont (14.0f); }
juce::Font headerFont() { return uiFont (14.0f, juce::Font::bold); }
juce::Font smallFont() { return uiFont (12.0f); }
// Rounds up, so that a box of this width is not a fraction too narrow for its text.
int textWidth (const juce::Font& f, const juce::String& s) { return (int) std::ceil (f.getStringWidthFloat (s)); }


// One painted row of the DAW sync block. Title and subtitle are only marked for translation here
// and translated when painted; indent shifts the text, not the control at the right edge.
struct SettingRow
{
    const char* title;
    const char* subtitle;
    // Keeps the row's text in full colour while sync is off, as the row that holds the sync switch
    // itself needs.
    bool alwaysEnabled;
    int controlWidth;
    int indent;
};
// The order is fixed by index elsewhere: layoutContent sets the controls at rows 0 to 3, and
// controlWidth treats row 3 as the quantization chips. A new or moved row needs both changed, and
// contentHeight's 295 too.
const SettingRow settingRows[] = {
    { NEEDS_TRANS ("Sync to DAW transport"), NEEDS_TRANS ("When on, manual launches wait for the next bar or beat, on Inspector/Browser or on MidiStack grid."), true, 42, 0 },
    { NEEDS_TRANS ("DAW controls Quillo play / stop"), NEEDS_TRANS ("When on, DAW play and stop also start and stop Quillo automatically."), false, 42, 22 },
    { NEEDS_TRANS ("Applies to"), NEEDS_TRANS ("Which side follows the DAW - the browser preview or the MidiStack."), false, 168, 22 },
    { NEEDS_TRANS ("Launch quantization"), NEEDS_TRANS ("Choose whether launches wait for the next bar or beat, or start at the DAW song position."), false, 210, 0 },
};
// Above the chips: margin, heading and hint; after them the gap before the grid rows.
constexpr int kChipsTop = 51;
} // namespace

//==============================================================================
LaunchQuantizationChips::LaunchQuantizationChips (std::initializer_list<juce::String> labels)
{
    int i = 0;
    for (const auto& label : labels)
    {
        auto button = std::make_unique<StyledButton> (label, StyledButton::Secondary);
        // The first chip starts chosen, in step with selectedIndex = 0.
        button->setSelected (i == 0);
        button->onClick = [this, i] { choose (i); };
        addAndMakeVisible (*button);
        buttons.push_back (std::move (button));
        ++i;
    }
}

void LaunchQuantizationChips::resized()
{
    // An empty row returns before the division by n.
    const auto n = (float) buttons.size();
    if (n <= 0.0f)
        return;
    const auto w = (float) getWidth();
    // The chips share the width less the 3-pixel gaps: 210 wide with three chips gives (210 - 6) /
    // 3 = 68 each, at x 0, 71 and 142. x stays a float so that rounding does not add up along the
    // row.
    const auto each = (w - 3.0f * (n - 1.0f)) / n;
    float x = 0.0f;
    for (auto& b : buttons)
    {
        const auto width = std::min (w - x, each);
        b->setBounds (juce::roundToInt (x), 0, juce::roundToInt (std::max (width, 0.0f)), getHeight());
        x += each + 3.0f;
    }
}

int LaunchQuantizationChips::widthToFit() const
{
    // All chips get the widest label's width, since resized shares the row equally: three chips
    // needing at most 60 make 3 * 60 + 2 * 3 = 186.
    int chip = 0;
    for (const auto& b : buttons)
        chip = std::max (chip, StyledButton::widthToFit (b->getButtonText(), true));
    return (int) buttons.size() * chip + 3 * std::max ((int) buttons.size() - 1, 0);
}

void LaunchQuantizationChips::setSelectedIndexQuietly (int index)
{
    if (index < 0 || index >= (int) buttons.size())
        return;
    selectedIndex = index;
    // Only buttons whose look differs from the wanted one are touched, which spares needless
    // repaints when the owner sends the same choice again.
    for (size_t i = 0; i < buttons.size(); ++i)
        if (buttons[i]->selected != ((int) i == index))
        {
            buttons[i]->setSelected ((int) i == index);
            buttons[i]->repaint();
        }
}

void LaunchQuantizationChips::choose (int index)
{
    // A click on the chip already chosen ends here, so onChange fires only for a real change.
    if (index < 0 || index >= (int) buttons.size() || index == selectedIndex)
        return;
    // The selection is written before the callback, so a handler that reads selectedIndex sees the
    // new choice.
    setSelectedIndexQuietly (index);
    if (onChange)
        onChange (index);
}

//==============================================================================
class DawSetupPanel::Content : public juce::Component, public juce::TooltipClient
{
public:
    explicit Content (DawSetupPanel& p) : panel (p) {}
    void paint (juce::Graphics& g) override { panel.paintContent (g); }
    void resized() override { panel.layoutContent(); }
    void mouseMove (const juce::MouseEvent& e) override { panel.contentHover (e.getPosition()); }
    // A point left of and above everything matches neither a chip nor the wiring row, so leaving
    // the content clears the hover.
    void mouseExit (const juce::MouseEvent&) override { panel.contentHover ({ -1, -1 }); }
    void mouseUp (const juce::MouseEvent& e) override { panel.contentClicked (e.getPosition()); }
    juce::String getTooltip() override { return panel.contentTooltip(); }

private:
    DawSetupPanel& panel;
};

// Content only stores the reference it gets, so it can be made before the later members exist;
// nothing may lay out or paint until the body runs. The height cap is the owner's height less 56
// but at least 450: 800 gives 744, 480 gives 450.
DawSetupPanel::DawSetupPanel (State s, int ownerHeight)
    : state (std::move (s)),
      maxHeight (std::max (450, ownerHeight - 56)),
      content (std::make_unique<Content> (*this)),
      closeButton (juce::String (juce::CharPointer_UTF8 ("\xc3\x97")), StyledButton::Quiet),
      autoAssign (juce::translate ("Auto assign"), StyledButton::Secondary),
      openMidiStack (juce::translate ("Open MidiStack"), StyledButton::Secondary),
      helpButton (juce::translate ("Help on the website"), StyledButton::Quiet),
      syncSwitch ({}, PillToggle::Switch),
      followSwitch ({}, PillToggle::Switch),
      followSideChips ({ juce::translate ("Browser"), juce::translate ("MidiStack") }),
      quantizationChips ({ juce::translate ("Bar"), juce::translate ("Beat"), juce::translate ("Song") })
{
    setLookAndFeel (&lookAndFeel);
    viewport.setScrollBarsShown (true, false);
    // The false leaves ownership with the content pointer; the viewport must not delete it.
    viewport.setViewedComponent (content.get(), false);
    addAndMakeVisible (viewport);

    closeButton.setTooltip (juce::translate ("Close"));
    closeButton.setWantsKeyboardFocus (false);
    closeButton.onClick = [this] {
        if (onClose)
            onClose();
    };
    // The close button is a child of the panel, not of the content, so it stays in its corner
    // while the content scrolls.
    addAndMakeVisible (closeButton);

    autoAssign.setTooltip (juce::translate ("Match every row to a Receiver plugin with the same name"));
    autoAssign.iconPath = [] (juce::Rectangle<float> r) { return FeatureIcons::autoAssign (r); };
    autoAssign.onClick = [this] {
        if (onAutoAssign)
            onAutoAssign();
    };
    openMidiStack.setTooltip (juce::translate ("Open the MidiStack grid, where each row's target is set"));
    openMidiStack.onClick = [this] {
        if (onOpenMidiStack)
            onOpenMidiStack();
    };
    helpButton.setTooltip (juce::translate ("Open the DAW setup instructions on quillo.app in your browser"));
    helpButton.onClick = [] { quillo::platform::openWithDesktop (helpAddress()); };

    syncSwitch.setTooltip (juce::translate ("DAW sync is on. Manual launches wait for the next bar or beat."));
    // Switches the dependent controls at once, without waiting for the owner's next setState,
    // which sets them again from dawSyncEnabled.
    syncSwitch.onChange = [this] (bool on) {
        followSwitch.setEnabled (on);
        followSideChips.setEnabled (on);
        quantizationChips.setEnabled (on);
        content->repaint();
        if (onDawSyncChanged)
            onDawSyncChanged (on);
    };
    followSwitch.setTooltip (juce::translate ("DAW transport follow is on."));
    followSwitch.onChange = [this] (bool on) {
        if (onTransportFollowChanged)
            onTransportFollowChanged (on);
    };
    followSideChips.onChange = [this] (int i) {
        if (onFollowSideChanged)
            onFollowSideChanged (i == 1);
    };
    // Index 2 relies on the three labels given in the initialiser list; this chip shows the short
    // "Song" and its tooltip the full wording.
    quantizationChips.buttons[2]->setTooltip (juce::translate ("Song position"));
    quantizationChips.onChange = [this] (int i) {
        if (onLaunchQuantizationChanged)
            onLaunchQuantizationChanged (i == 0 ? LaunchQuantization::bar : i == 1 ? LaunchQuantization::beat : LaunchQuantization::song);
    };
    // These controls belong to the content and scroll with its painted text. The casts give the
    // list a single element type.
    for (juce::Component* c : { (juce::Component*) &autoAssign, (juce::Component*) &openMidiStack, (juce::Component*) &helpButton,
                                (juce::Component*) &syncSwitch, (juce::Component*) &followSwitch, (juce::Component*) &followSideChips,
                                (juce::Component*) &quantizationChips })
        content->addAndMakeVisible (*c);

    // applyState sizes the content and so runs layoutContent, which measures the buttons; it has
    // to come after their labels and icon are set. The viewport has no width yet, so contentWidth
    // answers 700.
    applyState();
    setSize (700, std::min (contentHeight(), maxHeight));
}

DawSetupPanel::~DawSetupPanel()
{
    stopTimer();
    // lookAndFeel is a member and dies before the Component base class, so the pointer to it must
    // be cleared first.
    setLookAndFeel (nullptr);
}

juce::Component& DawSetupPanel::getContent() noexcept { return *content; }

int DawSetupPanel::contentWidth() const
{
    // The visible width leaves out a vertical scroll bar that is showing, so chips may wrap
    // earlier then. Before the first layout it is 0 and the planned 700 stands in; the content
    // never gets narrower than 240.
    const auto view = viewport.getMaximumVisibleWidth();
    return view <= 0 ? 700 : std::max (view, 240);
}

// A chip's position in this list is its identity for hoverChip, chipBounds and clicks, and the
// list is built afresh on each call. The first receiver is index 2 with "This track" shown and
// index 1 without it, so an index must not be kept across a change of state.
std::vector<DawSetupPanel::Chip> DawSetupPanel::buildChips() const
{
    std::vector<Chip> chips;
    if (state.showThisTrack)
        chips.push_back ({ juce::translate ("This track"), PreviewKind::thisTrack, {}, true, false,
                           state.previewKind == PreviewKind::thisTrack, false });
    chips.push_back ({ juce::translate ("Internal Synth (GM)"), PreviewKind::internalSynth, {}, true, false,
                       state.previewKind == PreviewKind::internalSynth, false });
    // Receiver chips take their selection from the receiver's own flag, the two fixed chips from
    // previewKind. A receiver that is not live still gets a chip, but a disabled one.
    for (const auto& r : state.receivers)
        chips.push_back ({ juce::translate ("Receiver: {name}").replace ("{name}", r.name.isNotEmpty() ? r.name : juce::translate ("Receiver")),
                           PreviewKind::receiver, r.uuid, r.live, r.active, r.selected, true });
    return chips;
}

// Flows the chips from the left margin and wraps at the right one, walking from the first chip
// each time because every place depends on the widths before it. An index out of range gives an
// empty rectangle.
juce::Rectangle<int> DawSetupPanel::chipBoundsFor (int index, int width) const
{
    const auto chips = buildChips();
    if (index < 0 || index >= (int) chips.size())
        return {};
    const auto right = 14 + std::max (width - 28, 0);
    int x = 14, y = kChipsTop;
    bool firstInRow = true;
    for (int i = 0; i < (int) chips.size(); ++i)
    {
        // The 20 is padding around the label; receivers get 4 more for the bar at their left edge.
        const auto w = textWidth (bodyFont(), chips[(size_t) i].label) + 20 + (chips[(size_t) i].isReceiver ? 4 : 0);
        // The first chip of a row is never wrapped, so a label wider than the panel takes a row of
        // its own instead of leaving an empty one above it.
        if (! firstInRow && x + w > right)
        {
            x = 14;
            y += 30;
        }
        if (i == index)
            return { x, y, w, 24 };
        x += w + 6;
        firstInRow = false;
    }
    return {};
}

int DawSetupPanel::chipRows (int width) const
{
    const auto chips = buildChips();
    if (chips.empty())
        return 0;
    // Rows are 30 apart, a 24-pixel chip and a 6-pixel gap: a last chip at y 81 gives (81 - 51) /
    // 30 + 1 = 2 rows.
    return (chipBoundsFor ((int) chips.size() - 1, width).getY() - kChipsTop) / 30 + 1;
}

juce::Rectangle<int> DawSetupPanel::chipBounds (int index) const
{
    // Uses the width the content really has, so that hit tests agree with what is painted;
    // contentWidth serves only until the content has a size.
    return chipBoundsFor (index, content->getWidth() > 0 ? content->getWidth() : contentWidth());
}

// Sums the blocks paintContent draws. 63 is the 51 above the chips plus a 12 gap, and 17 more for
// the line shown without receivers. 93 is the MidiStack block, and DAW sync adds 20 + 4 * 44 + 6 =
// 202. The wiring block is 24 + 17 and a 14 margin, or 408 with the 261 drawing, the 68 legend and
// two gaps of 12. Change a height there and it must change here.
int DawSetupPanel::contentHeight() const
{
    const auto rows = chipRows (contentWidth());
    const auto chipBlock = rows == 0 ? 24 : rows * 30 - 6;
    return chipBlock + (state.receivers.empty() ? 80 : 63) + (state.showDawSync ? 295 : 93) + (showWiring ? 408 : 55);
}

void DawSetupPanel::setState (State newState)
{
    // After construction state changes only here and as a whole. Painted text and chip colours
    // read it, so they follow a user's click once the owner sends the new state back.
    state = std::move (newState);
    applyState();
    content->repaint();
}

void DawSetupPanel::applyState()
{
    for (juce::Component* c : { (juce::Component*) &syncSwitch, (juce::Component*) &followSwitch,
                                (juce::Component*) &followSideChips, (juce::Component*) &quantizationChips })
        c->setVisible (state.showDawSync);
    if (syncSwitch.getToggleState() != state.dawSyncEnabled)
        syncSwitch.setOn (state.dawSyncEnabled, false);
    if (followSwitch.getToggleState() != state.dawTransportFollow)
        followSwitch.setOn (state.dawTransportFollow, false);
    followSwitch.setEnabled (state.dawSyncEnabled);
    followSideChips.setEnabled (state.dawSyncEnabled);
    quantizationChips.setEnabled (state.dawSyncEnabled);
    followSideChips.setSelectedIndexQuietly (state.followMidiStack ? 1 : 0);
    // Any number other than 0 or 1 shows as Song.
    quantizationChips.setSelectedIndexQuietly (state.launchQuantization == 0 ? 0 : state.launchQuantization == 1 ? 1 : 2);
    // Without receivers there is nothing to match the rows to.
    autoAssign.setEnabled (! state.receivers.empty());

    const bool anyActive = std::any_of (state.receivers.begin(), state.receivers.end(), [] (const Receiver& r) { return r.active; });
    if (anyActive)
    {
        // Starting a running timer would restart its interval, so frequent state updates could
        // hold back the pulse.
        if (! isTimerRunning())
            startTimer (33);
    }
    else
    {
        stopTimer();
        // At phase 0 the pulse is fully transparent, so the next active receiver fades in from
        // nothing.
        pulsePhase = 0.0f;
    }
    // A change in receivers or in showDawSync alters the height. Only the content is resized here;
    // the panel keeps its size and the viewport scrolls the rest.
    content->setSize (contentWidth(), contentHeight());
}

void DawSetupPanel::paint (juce::Graphics& g)
{
    g.fillAll (kBackground);
}

void DawSetupPanel::resized()
{
    // The viewport comes first, because contentWidth below reads its visible width.
    viewport.setBounds (getLocalBounds());
    // Ends 14 from the right edge, in line with the content's margin: at 700 wide it spans 660 to
    // 686.
    closeButton.setBounds (getWidth() - 40, 6, 26, 24);
    closeButton.toFront (false);
    content->setSize (contentWidth(), contentHeight());
}

void DawSetupPanel::timerCallback()
{
    // A step of 0.02 every 33 ms makes one pulse last 50 ticks, about 1.65 seconds.
    pulsePhase += 0.02f;
    content->repaint();
}

bool DawSetupPanel::overWiringRow (juce::Point<int> p) const
{
    const auto w = std::max (content->getWidth() - 28, 0);
    // Counts up from the bottom, as the wiring block is the last one: with the drawing hidden and
    // a content height of 437, the row starts at 437 - 55 = 382 and takes y 382 to 405.
    const auto top = contentHeight() - (showWiring ? 408 : 55);
    return p.x >= 14 && p.x < 14 + w && p.y >= top && p.y < top + 24;
}

void DawSetupPanel::contentHover (juce::Point<int> p)
{
    const auto chips = buildChips();
    int chip = -1;
    for (int i = 0; i < (int) chips.size() && chip < 0; ++i)
        if (chipBounds (i).contains (p))
            chip = i;
    const bool wiring = overWiringRow (p);
    // Mouse moves within the same target stop here, which avoids a full repaint for each of them.
    if (chip == hoverChip && wiring == wiringHover)
        return;
    hoverChip = chip;
    wiringHover = wiring;
    content->setMouseCursor (chip >= 0 || wiring ? juce::MouseCursor::PointingHandCursor : juce::MouseCursor::NormalCursor);
    content->repaint();
}

juce::String DawSetupPanel::contentTooltip() const
{
    if (wiringHover)
        return juce::translate (showWiring ? "Hide the wiring drawing" : "Show how Quillo is wired");
    if (hoverChip >= 0)
        return juce::translate ("Preview browser files through this target");
    return {};
}

void DawSetupPanel::contentClicked (juce::Point<int> p)
{
    // The wiring row is tested before the chips, and a click on it never reaches them.
    if (overWiringRow (p))
    {
        showWiring = ! showWiring;
        // Needed besides the setSize below: a panel already at maxHeight keeps its size, so its
        // resized would not run and the content would keep its old height.
        content->setSize (contentWidth(), contentHeight());
        setSize (700, std::min (contentHeight(), maxHeight));
        content->repaint();
        return;
    }
    const auto chips = buildChips();
    for (int i = 0; i < (int) chips.size(); ++i)
        if (chipBounds (i).contains (p))
        {
            // A disabled chip takes the click without a callback. An enabled one is only reported;
            // it turns green when the owner's next state marks it selected.
            if (chips[(size_t) i].enabled && onPreviewTargetChosen)
                onPreviewTargetChosen (chips[(size_t) i].kind, chips[(size_t) i].uuid);
            return;
        }
}

// Walks down the same heights as paintContent to set the controls beside their painted rows. With
// one chip row, a receiver and DAW sync shown, the buttons land at 51 + 24 + 12 = 87, the setting
// rows start at 87 + 93 + 20 = 200 and the help button at 200 + 182 = 382, level with the wiring
// heading.
void DawSetupPanel::layoutContent()
{
    const auto w = std::max (content->getWidth() - 28, 0);
    const auto right = 14 + w;
    const auto rows = chipRows (content->getWidth());
    int y = kChipsTop + (rows == 0 ? 24 : rows * 30 - 6) + (state.receivers.empty() ? 17 : 0) + 12;
    // Label width plus 28 of padding, and 18 more for a button with an icon.
    const auto buttonWidth = [] (const StyledButton& button)
    { return textWidth (uiFont (13.0f), button.getButtonText()) + 28 + (button.iconPath != nullptr ? 18 : 0); };
    const auto openW = buttonWidth (openMidiStack);
    const auto assignW = buttonWidth (autoAssign);
    // Placed from the right edge inwards, so longer translations grow to the left.
    openMidiStack.setBounds (right - openW, y, openW, 24);
    autoAssign.setBounds (right - openW - 8 - assignW, y, assignW, 24);
    // Passes the heading, its hint, two 20-pixel lines of rows and the gap.
    y += 24 + 17 + 40 + 12;
    if (state.showDawSync)
    {
        y += 20;
        const int tops[] = { y, y + 44, y + 88, y + 132 };
        syncSwitch.setBounds (right - 42, tops[0] + 7, 42, 24);
        followSwitch.setBounds (right - 42, tops[1] + 7, 42, 24);
        followSideChips.setBounds (right - controlWidth (2), tops[2] + 6, controlWidth (2), 26);
        quantizationChips.setBounds (right - controlWidth (3), tops[3] + 6, controlWidth (3), 26);
        y += 4 * 44 + 6;
    }
    const auto helpW = buttonWidth (helpButton);
    helpButton.setBounds (right - helpW, y, helpW, 24);
}

int DawSetupPanel::controlWidth (int row) const
{
    if (! juce::isPositiveAndBelow (row, (int) std::size (settingRows)))
        return 0;
    if (row != 3 || quantizationChips.buttons.empty())
        return settingRows[row].controlWidth;
    // The quantisation chips only as wide as their labels need (never wider than their
    // row's place), so the row's hint keeps its whole line beside them.
    int chip = 0;
    for (const auto& b : quantizationChips.buttons)
        chip = std::max (chip, StyledButton::widthToFit (b->getButtonText(), true));
    const int n = (int) quantizationChips.buttons.size();
    return std::min (settingRows[row].controlWidth, n * chip + 3 * (n - 1));
}

int DawSetupPanel::settingTextWidth (int row) const
{
    if (! juce::isPositiveAndBelow (row, (int) std::size (settingRows)))
        return 0;
    const auto& setting = settingRows[row];
    const auto width = std::max (content->getWidth() - 28, 0);
    // Leaves 14 between text and control and never goes below 0. Row 1 in a 700-wide content: 672
    // - 22 - 42 - 14 = 594.
    return std::max (std::max (width - setting.indent, 0) - controlWidth (row), 14) - 14;
}

void DawSetupPanel::paintContent (juce::Graphics& g)
{
    g.fillAll (kBackground);
    const auto width = std::max (content->getWidth() - 28, 0);
    const int x = 14;
    int y = 14;
    // Draws one line of text and moves y down by its height, so the order of the calls sets the
    // layout.
    const auto line = [&] (const juce::String& text, const juce::Font& f, juce::Colour c, int h) {
        g.setFont (f);
        g.setColour (c);
        g.drawText (text, x, y, width, h, juce::Justification::centredLeft, true);
        y += h;
    };
    // 14 + 20 + 17 brings y to 51, which has to equal kChipsTop, where chipBoundsFor starts.
    line (juce::translate ("Where browser files play"), headerFont(), kText, 20);
    line (juce::translate ("click a target to preview browser files through it - green is the one in use"), smallFont(), kSubtle, 17);

    const auto chips = buildChips();
    int lowest = y + 24;
    for (int i = 0; i < (int) chips.size(); ++i)
    {
        const auto b = chipBounds (i);
        if (b.isEmpty())
            continue;
        lowest = std::max (lowest, b.getBottom());
        const auto& chip = chips[(size_t) i];
        const float a = chip.enabled ? 1.0f : 0.5f;
        // If the state lost chips since the last mouse move, hoverChip may be past the end; its
        // bounds are then empty and match no chip.
        const bool hovered = hoverChip >= 0 && chipBounds (hoverChip) == b;
        auto fill = chip.selected ? juce::Colour (0xff4caf50) : kBackground;
        if (hovered && chip.enabled)
            fill = brightenedBy (fill, 0.12f);
        const auto r = b.toFloat();
        g.setColour (fill.withMultipliedAlpha (a));
        g.fillRoundedRectangle (r, 4.0f);
        g.setColour (juce::Colour (chip.selected ? 0xff63b966 : 0xff3a3a3a).withMultipliedAlpha (a));
        g.drawRoundedRectangle (r.reduced (0.5f), 4.0f, 1.0f);
        if (chip.isReceiver && chip.enabled)
        {
            const juce::Rectangle<float> bar (r.getX() + 3.0f, r.getY() + 4.0f, 3.0f, r.getHeight() - 8.0f);
            g.setColour (juce::Colour (chip.selected ? 0xff225c25 : 0xff2e7d32));
            g.fillRoundedRectangle (bar, 1.5f);
            if (chip.active)
            {
                // The phase keeps growing while the timer runs, so only its fraction counts. The
                // cosine turns it into a smooth opacity: 0 at 0, a half at 0.25, full at 0.5 and
                // back to 0.
                const auto frac = pulsePhase - std::floor (pulsePhase);
                g.setColour (juce::Colour (0xffb9f6ca).withMultipliedAlpha (0.5f - 0.5f * std::cos (juce::MathConstants<float>::twoPi * frac)));
                g.fillRoundedRectangle (bar, 1.5f);
            }
        }
        // The receiver's bar covers x 3 to 6 of the chip, so its label starts at 11 instead of 9.
        const auto offset = 9 + (chip.isReceiver ? 2 : 0);
        g.setFont (bodyFont());
        g.setColour ((chip.selected ? juce::Colour (0xff1a1a1a) : kText).withMultipliedAlpha (a));
        g.drawText (chip.label, b.getX() + offset, b.getY(), std::max (b.getWidth() - offset - 7, 0), b.getHeight(),
                    juce::Justification::centredLeft, true);
    }
    // Carries on below the lowest chip row, however often the chips wrapped.
    y = chips.empty() ? y + 24 : lowest;
    if (state.receivers.empty())
        line (juce::translate ("No Receiver plugin in this session. You only need one to play more tracks than this one."), smallFont(), kSubtle, 17);
    y += 12;
    line (juce::translate ("Where MidiStack rows play"), headerFont(), kText, 24);
    line (juce::translate ("each row's target is set in the MidiStack grid"), smallFont(), kSubtle, 17);
    for (int pair = 0; pair < 2; ++pair)
    {
        const auto half = width / 2;
        // Two rows share a line: 0 and 1 first, then 2 and 3. The left cell ends 12 short of the
        // middle, and a very narrow one becomes 0 wide rather than negative; the right cell takes
        // the odd pixel.
        const juce::Rectangle<int> cells[] = { { x, y, half < 13 ? 0 : half - 12, 20 }, { x + half, y, width - half, 20 } };
        for (int side = 0; side < 2; ++side)
        {
            const auto& row = state.rows[(size_t) (pair * 2 + side)];
            auto cell = cells[side];
            g.setFont (bodyFont());
            g.setColour (kText);
            // Each part cuts its width off the cell's left and is capped at what remains, so
            // label, arrow, target and channel never run past the cell.
            g.drawText (row.label, cell.removeFromLeft (std::min (textWidth (bodyFont(), row.label) + 8, cell.getWidth())),
                        juce::Justification::centredLeft, false);
            g.setColour (kSubtle);
            g.drawText (juce::String (juce::CharPointer_UTF8 ("\xe2\x86\x92")), cell.removeFromLeft (std::min (18, cell.getWidth())),
                        juce::Justification::centredLeft, false);
            g.setColour (kText);
            g.drawText (row.target, cell.removeFromLeft (std::min (textWidth (bodyFont(), row.target) + 10, cell.getWidth())),
                        juce::Justification::centredLeft, true);
            if (row.channel.isNotEmpty())
            {
                g.setFont (smallFont());
                g.setColour (kSubtle);
                g.drawText (row.channel, cell, juce::Justification::centredLeft, true);
            }
        }
        y += 20;
    }
    y += 12;

    if (state.showDawSync)
    {
        line (juce::translate ("DAW sync"), headerFont(), kText, 20);
        for (const auto& setting : settingRows)
        {
            const bool enabled = setting.alwaysEnabled || state.dawSyncEnabled;
            // The reference points into the array, so the pointer difference is the row's index.
            const auto textW = settingTextWidth ((int) (&setting - settingRows));
            g.setFont (bodyFont());
            g.setColour (enabled ? kText : juce::Colour (0x8c8a8a8a));
            g.drawText (juce::translate (setting.title), x + setting.indent, y, textW, 20, juce::Justification::bottomLeft, true);
            g.setFont (smallFont());
            g.setColour (enabled ? kSubtle : juce::Colour (0x738a8a8a));
            // One line at a minimum scale of 1.0: a long hint is cut short rather than squeezed or
            // wrapped into the next row.
            g.drawFittedText (juce::translate (setting.subtitle), x + setting.indent, y + 20, textW, 18, juce::Justification::topLeft, 1, 1.0f);
            y += 44;
        }
        y += 6;
    }

    if (wiringHover)
    {
        g.setColour (juce::Colour (0x80242424));
        g.fillRoundedRectangle (juce::Rectangle<float> ((float) x - 4.0f, (float) y - 1.0f, (float) width + 8.0f, 26.0f), 4.0f);
    }
    const auto s = std::min (width, 16);
    // Centres the 9-pixel triangle in the 16 pixels kept before the heading: 14 + 3.5 = 17.5.
    const auto cx = (float) x + (float) (s - 9) / 2.0f;
    const auto cy = (float) y + 7.0f;
    juce::Path chevron;
    // Points down while the drawing is shown and right while it is hidden.
    if (showWiring)
        chevron.addTriangle (cx, cy, cx + 9.0f, cy, cx + 4.5f, cy + 9.0f);
    else
        chevron.addTriangle (cx, cy, cx + 9.0f, cy + 4.5f, cx, cy + 9.0f);
    g.setColour (kSubtle);
    g.fillPath (chevron);
    g.setFont (headerFont());
    g.setColour (kText);
    g.drawText (juce::translate ("How Quillo is wired"), x + s, y, std::max (width - s, 0), 24, juce::Justification::centredLeft, true);
    y += 24;
    line (juce::translate ("One brain, several destinations. Receivers are optional: one per extra track you want to play."), smallFont(),
          kSubtle, 17);
    if (showWiring)
    {
        y += 12;
        RoutingDiagram::draw (g, juce::Rectangle<int> (x, y, width, 261));
        y += 261 + 12;
        // The plugin names are put in after translation, so translators see only the placeholder.
        // The four lines share the 68 pixels below, 17 each.
        const juce::String legend =
            juce::translate ("{plugin} - the plugin you see here (an instrument in your DAW).").replace ("{plugin}", "Quillo Doruvu") + "\n"
            + juce::translate ("{plugin} - thin plugins on other tracks that receive a lane.")
                  .replace ("{plugin}", "Quillo Receiver / Receiver Instrument")
            + "\n" + juce::translate ("{plugin} - old Quillo 1, ignore or uninstall it.").replace ("{plugin}", "Quillo Connector Plugin")
            + "\n" + juce::translate ("One Doruvu per computer - all your DAW projects share it.");
        g.setFont (smallFont());
        g.setColour (juce::Colour (0xd1e8e8e8));
        g.drawFittedText (legend, x, y, width, 68, juce::Justification::topLeft, 4);
    }
}
} // namespace quillo::ui
