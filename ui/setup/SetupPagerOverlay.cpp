/*
 * Dims the window, shows the current setup step on a card in the middle and reports button presses
 * and Return through onAction. It works over a SetupFlow, which it reads but does not advance, or
 * for a single step without a flow, where there is no step header and just the primary button.
 * Once the flow has moved, refresh() has to be called to build the new page and set up the
 * buttons. Layout and painting derive their areas separately from getCardBounds(), so their cuts
 * have to agree.
 */
#include "ui/setup/SetupPagerOverlay.h"

#include "app/platform/DesktopOpen.h"
#include "app/settings/QuilloSettings.h"
#include "ui/header/DawName.h"
#include "ui/toolkit/PlainKey.h"
#include "ui/toolkit/QuilloFonts.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace quillo::ui
{
namespace
{
    using Step = SetupFlow::Step;

    // Used by both resized() and paint(), so the content ends where the separator line is drawn.
    constexpr int stepHeaderHeight = 32;
    constexpr int buttonZoneHeight = 54;

    juce::String privacyPolicyAddress()
    {
        // Read at each click, so a changed setting counts without a new page. An entry that is
        // missing, blank or not a string gives the built-in address.
        const auto stored = QuilloSettings().getValue ("privacyPolicyAddress", {});
        if (stored.isString() && stored.toString().trim().isNotEmpty())
            return stored.toString().trim();
        return "https://quillo.app/privacy";
    }

    juce::String titleFor (Step step)
    {
        switch (step)
        {
            case Step::PluginOverview: return TRANS ("Which Quillo plugin do you need?");
            case Step::LegacyImport: return TRANS ("Import Quillo data?");
            case Step::UsageConsent: return TRANS ("Help improve Quillo?");
        }
        // The switch has no default label, so compilers can warn when a new Step has no title
        // here.
        return {};
    }

    juce::String bodyFor (Step step)
    {
        switch (step)
        {
            case Step::PluginOverview:
                return TRANS ("Both Quillo versions are installed, so your plugin list shows entries from each. Load the Quillo 2 plugins.");
            case Step::LegacyImport:
                return TRANS ("Import your existing Quillo library, settings, MIDI mappings, and presets now? This may take a while.") + " "
                       + TRANS ("If you choose Later, you can start the import anytime from Settings > Maintenance > Import from Quillo.");
            case Step::UsageConsent:
                return TRANS ("Quillo can send fully anonymous usage statistics (features used, app version, OS, DAW host, CPU type "
                              "and library size). It never sends personal data, files or MIDI content. You can change this at any "
                              "time under Settings > Support.");
        }
        return {};
    }

    int cardWidthFor (Step step) { return step == Step::PluginOverview ? 600 : 400; }
    // These heights include the button zone but not the step header, which getCardBounds() adds.
    int contentHeightFor (Step step) { return step == Step::PluginOverview ? 462 : step == Step::LegacyImport ? 222 : 250; }
} // namespace

std::function<juce::String()>& SetupPagerOverlay::hostDescriptionSource()
{
    // One function shared by all overlays; assigning to the returned reference changes the host
    // seen by later refreshes. It may be empty, which refresh() treats as no host.
    static std::function<juce::String()> source = [] { return juce::String (juce::PluginHostType().getHostDescription()); };
    return source;
}

// Expects the short name in exactly this spelling. Groups 0 and 1 stand for Doruvu alone, with 1
// untested, group 2 for Doruvu + Receiver, and 3 for a host on neither list.
int SetupPagerOverlay::hostGroupFor (const juce::String& name)
{
    if (name == "Bitwig" || name == "Ableton" || name == "Cakewalk" || name == "Pro Tools")
        return 0;
    if (name == "Reaper" || name == "Cubase" || name == "Studio One" || name == "FL Studio")
        return 1;
    if (name == "Logic")
        return 2;
    return 3;
}

// Keeps a pointer to the flow, which has to outlive the overlay. No page exists until refresh() is
// called.
SetupPagerOverlay::SetupPagerOverlay (SetupFlow& f) : flow (&f)
{
    for (auto* button : { &backButton, &secondaryButton, &primaryButton })
        addAndMakeVisible (*button);
    backButton.onClick = [this] {
        // On the plug-in page this button reads "Skip this", so it sends Skip there. The step is
        // looked up at the click because the same button serves each page of the flow.
        const bool onOverview = flow->current < flow->steps.size() && flow->steps[flow->current] == Step::PluginOverview;
        send (onOverview ? Action::Skip : Action::Back);
    };
    secondaryButton.onClick = [this] { send (Action::Skip); };
    primaryButton.onClick = [this] { send (Action::Confirm); };
    setWantsKeyboardFocus (true);
}

SetupPagerOverlay::SetupPagerOverlay (Step step) : singleStep (step)
{
    for (auto* button : { &backButton, &secondaryButton, &primaryButton })
        addAndMakeVisible (*button);
    backButton.onClick = [this] { send (Action::Skip); };
    secondaryButton.onClick = [this] { send (Action::Skip); };
    primaryButton.onClick = [this] { send (Action::Confirm); };
    setWantsKeyboardFocus (true);
}

SetupPagerOverlay::~SetupPagerOverlay() = default;

void SetupPagerOverlay::send (Action action)
{
    if (onAction)
        onAction (action);
}

bool SetupPagerOverlay::hasStepHeader() const noexcept
{
    return flow != nullptr && flow->steps.size() > 1;
}

std::optional<SetupFlow::Step> SetupPagerOverlay::shownStep() const
{
    // Empty once current has reached steps.size(); refresh() then returns early and the last page
    // stays up.
    if (flow != nullptr)
        return flow->current < flow->steps.size() ? std::optional<Step> (flow->steps[flow->current]) : std::nullopt;
    return singleStep;
}

void SetupPagerOverlay::refresh()
{
    const auto shown = shownStep();
    if (! shown.has_value())
        return;
    const auto step = *shown;

    // A new page is built each time, so a card picked by the user does not survive a refresh.
    auto page = std::make_unique<PageContent> ((int) step);
    const auto host = hostDescriptionSource() ? hostDescriptionSource()() : juce::String();
    // Without a recognised host the name stays empty, recommendedOption() gives -1 and neither
    // card is preselected. The host fields have to be set before that call.
    if (host.isNotEmpty() && host != "Unknown")
    {
        page->hostName = QuilloDaw::shortName (host);
        page->hostGroup = hostGroupFor (page->hostName);
    }
    page->selectedOption = page->recommendedOption();

    page->titleLabel.setFont (uiFont (18.0f, juce::Font::bold));
    page->titleLabel.setColour (juce::Label::textColourId, juce::Colour (0xffe8e8e8));
    page->bodyLabel.setFont (uiFont (14.0f));
    page->bodyLabel.setColour (juce::Label::textColourId, juce::Colour (0xffc8c8c8));
    for (auto* label : { &page->titleLabel, &page->bodyLabel })
    {
        label->setJustificationType (juce::Justification::topLeft);
        // Keeps the letters at full width where a label would otherwise squeeze long text.
        label->setMinimumHorizontalScale (1.0f);
    }
    page->titleLabel.setText (titleFor (step), juce::dontSendNotification);
    page->bodyLabel.setText (bodyFor (step), juce::dontSendNotification);
    page->privacyLink.setButtonText (TRANS ("Privacy policy"));
    page->privacyLink.setFont (uiFont (12.0f), false, juce::Justification::centredLeft);
    page->privacyLink.setColour (juce::HyperlinkButton::textColourId, juce::Colour (0xffff8c00));
    page->privacyLink.onClick = [] { quillo::platform::openWithDesktop (privacyPolicyAddress()); };
    page->privacyLink.setVisible (step == Step::UsageConsent);

    if (content != nullptr)
        removeChildComponent (content.get());
    content = std::move (page);
    addAndMakeVisible (*content);

    if (flow != nullptr)
    {
        // Back appears if an earlier step is still unanswered. With the plug-in page, import and
        // consent, the consent page has Back even after the import was answered, since the first
        // entry of answered stays false; with import and consent alone it then has none.
        bool backAllowed = step == Step::PluginOverview;
        if (! backAllowed && flow->current > 0)
            for (size_t i = 0; i < flow->current; ++i)
                backAllowed = backAllowed || ! flow->answered[i];
        backButton.setVisible (backAllowed);
        secondaryButton.setVisible (step != Step::PluginOverview);
    }
    else
    {
        backButton.setVisible (false);
        secondaryButton.setVisible (false);
    }
    primaryButton.setVisible (true);

    switch (step)
    {
        case Step::PluginOverview:
            if (flow != nullptr)
                backButton.setButtonText (TRANS ("Skip this"));
            primaryButton.setButtonText (flow != nullptr ? TRANS ("Continue") : TRANS ("Close"));
            break;
        case Step::LegacyImport:
            backButton.setButtonText (TRANS ("Back"));
            secondaryButton.setButtonText (TRANS ("Later"));
            primaryButton.setButtonText (TRANS ("Import"));
            break;
        case Step::UsageConsent:
            backButton.setButtonText (TRANS ("Back"));
            secondaryButton.setButtonText (TRANS ("Not now"));
            primaryButton.setButtonText (TRANS ("Allow"));
            break;
    }

    // Called by hand because the overlay's own size has not changed, while the card size and the
    // visible buttons may have. It has to follow the setVisible calls, as it places the two
    // optional buttons only when visible.
    resized();
    repaint();
    // JUCE can give the focus only to a component that is on screen.
    if (isShowing())
        primaryButton.grabKeyboardFocus();
}

juce::Rectangle<int> SetupPagerOverlay::getCardBounds() const
{
    const auto shown = shownStep();
    const auto step = shown.value_or (Step::UsageConsent);
    // Leaves at least 10 pixels on each side. In a window of 1000 by 700, the plug-in page with a
    // step header gets 600 by 494, at x 200 and y 103.
    const int cardW = juce::jmin (getWidth() - 20, cardWidthFor (step));
    const int cardH = juce::jmin (getHeight() - 20, contentHeightFor (step) + (hasStepHeader() ? stepHeaderHeight : 0));
    return { getWidth() / 2 - cardW / 2, getHeight() / 2 - cardH / 2, juce::jmax (0, cardW), juce::jmax (0, cardH) };
}

void SetupPagerOverlay::resized()
{
    auto inner = getCardBounds().reduced (22, 14);
    if (hasStepHeader())
        inner.removeFromTop (juce::jmin (inner.getHeight(), stepHeaderHeight));
    auto buttons = inner.removeFromBottom (juce::jmin (inner.getHeight(), buttonZoneHeight));
    if (content != nullptr)
        content->setBounds (inner);

    buttons.removeFromTop (12);
    auto row = buttons.removeFromTop (30);
    // In a card 400 wide the row has 356, so three buttons of 106 and the gap of 8 take up 326 and
    // leave 30 beside Back.
    const int buttonW = juce::jmin (106, row.getWidth());
    primaryButton.setBounds (row.getRight() - buttonW, row.getY(), buttonW, row.getHeight());
    if (secondaryButton.isVisible())
        secondaryButton.setBounds (primaryButton.getX() - 8 - buttonW, row.getY(), buttonW, row.getHeight());
    if (backButton.isVisible())
        backButton.setBounds (row.getX(), row.getY(), buttonW, row.getHeight());
}

void SetupPagerOverlay::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colours::black.withAlpha ((juce::uint8) 0x66));
    const auto card = getCardBounds();
    const auto cardF = card.toFloat();
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff2a2a2a), 0.0f, cardF.getY(), juce::Colour (0xff1a1a1a), 0.0f,
                                             cardF.getBottom(), false));
    g.fillRoundedRectangle (cardF, 12.0f);
    g.setColour (juce::Colour (0xff4a4a4a));
    g.drawRoundedRectangle (cardF.reduced (0.5f), 12.0f, 1.0f);

    auto inner = card.reduced (22, 14);
    if (hasStepHeader())
    {
        const auto header = inner.removeFromTop (juce::jmin (inner.getHeight(), stepHeaderHeight));
        g.setFont (uiFont (12.0f));
        g.setColour (juce::Colour (0xff8a8a8a));
        // The placeholders are filled in after translation, so a translation may put the two
        // numbers in either order.
        const auto text = TRANS ("Step %CURRENT% of %TOTAL%")
                              .replace ("%CURRENT%", juce::String ((int) flow->current + 1))
                              .replace ("%TOTAL%", juce::String ((int) flow->steps.size()));
        g.drawText (text, header, juce::Justification::centredLeft, true);

        const int count = (int) flow->steps.size();
        int x = header.getRight();
        // Runs from the last step to the first, so the dots end at the header's right edge. Three
        // steps take 18 + 8 + 8 and two gaps of 6, 46 pixels whichever one is current.
        for (int i = count - 1; i >= 0; --i)
        {
            const bool isCurrent = i == (int) flow->current;
            const int w = isCurrent ? 18 : 8;
            x -= w;
            g.setColour (juce::Colour (isCurrent ? 0xffff8c00 : i < (int) flow->current ? 0xff6a6a6a : 0xff3a3a3a));
            g.fillRoundedRectangle ((float) x, (float) header.getCentreY() - 4.0f, (float) w, 8.0f, 4.0f);
            x -= 6;
        }
    }
    const auto buttons = inner.removeFromBottom (juce::jmin (inner.getHeight(), buttonZoneHeight));
    g.setColour (juce::Colour (0xff303030));
    g.fillRect (buttons.getX(), buttons.getY(), buttons.getWidth(), 1);
}

bool SetupPagerOverlay::keyPressed (const juce::KeyPress& key)
{
    // JUCE passes a key from the focused component up through its parents, so Return arrives here
    // if no child has used it. Returning false lets other keys travel on.
    if (! isPlainKey (key, juce::KeyPress::returnKey))
        return false;
    send (Action::Confirm);
    return true;
}
} // namespace quillo::ui
