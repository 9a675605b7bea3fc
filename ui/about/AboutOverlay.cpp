/*
 * Shows a modal about box as a card centred on a dimmed overlay. The constructor fills the child
 * components, and its closing setSize runs resized, which places them and stores the rectangles
 * that paint draws from. launchModal puts the overlay on screen and hands its lifetime to JUCE's
 * modal manager; close ends that modal state. An update check runs from startUpdateCheck through
 * the checker to showResult, which sets the status text, the dot colour and the button's next
 * action together.
 */
#include "ui/about/AboutOverlay.h"

#include "app/platform/DesktopOpen.h"
#include "app/version/BuildInfo.h"
#include "ui/toolkit/ManualAccess.h"
#include "ui/toolkit/PlainKey.h"
#include "ui/toolkit/QuilloFonts.h"

#include <QuilloBinaryData.h>

namespace quillo::ui
{
namespace
{
    constexpr int cardWidth = 480;
    const char* const homePage = "https://quillo.app";

    void style (juce::Label& label, const juce::String& text, juce::Font font, juce::Colour colour)
    {
        label.setText (text, juce::dontSendNotification);
        label.setFont (font);
        label.setColour (juce::Label::textColourId, colour);
        label.setJustificationType (juce::Justification::centredLeft);
        // A zero border removes the label's default inset, so the text starts exactly at the
        // column edge set in resized.
        label.setBorderSize ({});
    }

    // No URL is set on the link, so the button's own click handling has nothing to launch and
    // onClick alone decides what opens.
    void styleLink (juce::HyperlinkButton& link, const juce::String& text, float size)
    {
        link.setButtonText (text);
        link.setFont (uiFont (size), false, juce::Justification::centred);
        link.setColour (juce::HyperlinkButton::textColourId, juce::Colour (0xff00b4d8));
    }
} // namespace

juce::String AboutOverlay::buildVersionString()
{
    return buildVersionString (quillo::build::sourceDescription(), quillo::build::shortCommit());
}

// From "v1.4.0-3-gabc1234-dirty" the text after the last "-g" is "abc1234-dirty", and cutting at
// "-dirty" leaves "abc1234". The numbers after the "V" come from the build, not from the
// description.
juce::String AboutOverlay::buildVersionString (const juce::String& description, const juce::String& shortCommit)
{
    auto commit = shortCommit;
    if (description.contains ("-g"))
    {
        commit = description.fromLastOccurrenceOf ("-g", false, false);
        if (commit.contains ("-dirty"))
            commit = commit.upToFirstOccurrenceOf ("-dirty", false, false);
    }
    return "V" + quillo::build::versionNumbers() + "-" + commit;
}

AboutOverlay::AboutOverlay (const juce::String& versionText)
{
    logo = juce::ImageFileFormat::loadFrom (QuilloBinaryData::maker_logo_png, QuilloBinaryData::maker_logo_pngSize);

    style (title, "Quillo", uiFont (24.0f, juce::Font::bold), juce::Colours::white);
    style (subtitle, TRANS ("Professional MIDI File Manager"), uiFont (18.0f), juce::Colour (0xffd3d3d3));
    style (versionLine, TRANS ("Version {version}").replace ("{version}", versionText), uiFont (16.0f), juce::Colour (0xffd3d3d3));
    style (buildLine, TRANS ("Built: {time}").replace ("{time}", quillo::build::buildTime()), uiFont (14.0f), juce::Colour (0xff808080));
    // The literal holds a non-ASCII sign, so it is marked as UTF-8; JUCE's plain char constructor
    // expects ASCII. The year comes from the clock when the box is built.
    style (copyrightLine,
           juce::translate (juce::CharPointer_UTF8 ("\xc2\xa9 {year} Quillo. All rights reserved."))
               .replace ("{year}", juce::String (juce::Time::getCurrentTime().getYear())),
           uiFont (14.0f), juce::Colour (0xff808080));
    style (credits,
           TRANS ("Built with JUCE Framework\nGoogle Magenta (AI) integration\nONNX Runtime (AI inference)\n"
                  "VST is a trademark of Steinberg Media Technologies GmbH"),
           uiFont (13.0f), juce::Colour (0xff808080));
    credits.setJustificationType (juce::Justification::topLeft);

    // Links go through the desktop opener, never the framework's shell-built launch.
    styleLink (contactLink, TRANS ("Contact or download updates: quillo.app"), 14.0f);
    contactLink.onClick = [] { quillo::platform::openWithDesktop (homePage); };
    styleLink (manualLink, TRANS ("Manual (PDF)"), 14.0f);
    manualLink.setTooltip (TRANS ("Open the Quillo manual"));
    manualLink.onClick = [] { ManualAccess::open(); };

    style (statusLine, {}, uiFont (13.0f), juce::Colour (0xffaaaaaa));
    checkButton.setButtonText (TRANS ("Check for Updates"));
    checkButton.onClick = [this] { startUpdateCheck(); };
    styleLink (changelogLink, TRANS ("Changelog"), 13.0f);
    changelogLink.onClick = [] { quillo::platform::openWithDesktop (UpdateChecker::changelogUrl()); };

    okButton.setButtonText (TRANS ("OK"));
    okButton.onClick = [this] { close(); };

    for (auto* child : std::initializer_list<juce::Component*> { &title, &subtitle, &versionLine, &buildLine, &copyrightLine,
                                                                 &credits, &contactLink, &manualLink, &statusLine, &checkButton,
                                                                 &changelogLink, &okButton })
        addAndMakeVisible (child);
    // The loop above made this link visible too. Hide it before setSize, because resized reads its
    // visibility to choose the width of the status text.
    changelogLink.setVisible (false);

    setSize (cardWidth, cardHeight);
    setWantsKeyboardFocus (true);
}

AboutOverlay::~AboutOverlay()
{
    // Update callbacks hold their own share of this flag, so they can still read it after the
    // overlay is gone and return without touching it.
    destroyed->store (true);
}

// Passing false accepts any place in the modal stack, not just the front. The modal manager
// deletes the overlay later, not inside exitModalState, so the button handler that called close
// can still return.
void AboutOverlay::close()
{
    if (isCurrentlyModal (false))
        exitModalState (0);
}

// Create the overlay with new and keep no owning pointer to it: the last argument of
// enterModalState has it deleted once dismissed.
void AboutOverlay::launchModal (juce::Component* parent)
{
    if (parent != nullptr)
    {
        auto* top = parent->getTopLevelComponent();
        setBounds (0, 0, top->getWidth(), top->getHeight());
        setVisible (true);
        top->addAndMakeVisible (this);
    }
    else
    {
        addToDesktop (juce::ComponentPeer::windowIsTemporary);
        centreWithSize (getWidth(), getHeight());
        setVisible (true);
    }
    setAlwaysOnTop (true);
    toFront (true);
    enterModalState (true, nullptr, true);
    grabKeyboardFocus();
}

// Disabling the button keeps a second click from starting another check before showResult enables
// it again. The changelog link is hidden before resized so the status text gets the full width.
void AboutOverlay::startUpdateCheck()
{
    statusLine.setText (TRANS ("Checking for updates..."), juce::dontSendNotification);
    statusLine.setColour (juce::Label::textColourId, juce::Colour (0xffaaaaaa));
    dotColour = juce::Colour (0xff5a5a5a);
    checkButton.setEnabled (false);
    changelogLink.setVisible (false);
    resized();
    repaint();

    checker.checkForUpdate ([safe = juce::Component::SafePointer<AboutOverlay> (this), flag = destroyed] (UpdateChecker::Result result) {
        if (flag->load() || safe == nullptr)
            return;
        safe->showResult (result);
    });
}

// An error is tested first and so wins over updateAvailable. Each branch sets tier, text and
// onClick, because the button otherwise keeps what an earlier result gave it, such as Retry after
// a successful second try.
void AboutOverlay::showResult (const UpdateChecker::Result& result)
{
    checkButton.setEnabled (true);
    juce::Colour colour;
    if (result.error.isNotEmpty())
    {
        statusLine.setText (juce::translate (result.error), juce::dontSendNotification);
        colour = juce::Colour (0xffe06060);
        checkButton.setTier (StyledButton::Secondary);
        checkButton.setButtonText (TRANS ("Retry"));
        checkButton.onClick = [this] { startUpdateCheck(); };
    }
    else if (result.updateAvailable)
    {
        statusLine.setText (TRANS ("Version {version} available!").replace ("{version}", result.latestVersion), juce::dontSendNotification);
        colour = juce::Colour (0xff3d85c6);
        checkButton.setTier (StyledButton::Primary);
        checkButton.setButtonText (TRANS ("Download"));
        checkButton.onClick = [] { quillo::platform::openWithDesktop (UpdateChecker::downloadUrl()); };
        changelogLink.setVisible (true);
    }
    else
    {
        statusLine.setText (TRANS ("You are up to date"), juce::dontSendNotification);
        colour = juce::Colour (0xff4caf50);
        checkButton.setTier (StyledButton::Secondary);
        checkButton.setButtonText (TRANS ("Check for Updates"));
        checkButton.onClick = [this] { startUpdateCheck(); };
    }
    statusLine.setColour (juce::Label::textColourId, colour);
    dotColour = colour;
    resized();
    repaint();
}

void AboutOverlay::resized()
{
    // In an overlay of 1000 by 700 the card lands at x 260, y 122.
    cardBounds = { (getWidth() - cardWidth) / 2, (getHeight() - cardHeight) / 2, cardWidth, cardHeight };
    const int x = cardBounds.getX(), y = cardBounds.getY();
    const int column = x + 24, columnW = 432;
    title.setBounds (column, y + 24, columnW, 30);
    subtitle.setBounds (column, y + 54, columnW, 24);
    versionLine.setBounds (column, y + 90, columnW, 22);
    buildLine.setBounds (column, y + 112, columnW, 20);
    copyrightLine.setBounds (column, y + 140, columnW, 20);
    contactLink.setBounds (column, y + 166, columnW, 22);
    manualLink.setBounds (column, y + 192, columnW, 22);
    credits.setBounds (column, y + 222, columnW, 70);
    statusArea = { column, y + 298, columnW, 42 };

    const int rowY = y + 310;
    const bool withChangelog = changelogLink.isVisible();
    // With the link shown, the text ends at 40 + 206 = 246, where the link begins. Without it, 40
    // + 286 = 326 reaches the check button, which ends at 456, 24 short of the card's right edge.
    statusLine.setBounds (x + 40, rowY, withChangelog ? 206 : 286, 28);
    changelogLink.setBounds (x + 246, rowY, 72, 28);
    checkButton.setBounds (x + 326, rowY, 130, 28);
    okButton.setBounds (x + 366, y + 400, 90, 32);
}

void AboutOverlay::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xcc000000));
    const auto card = cardBounds.toFloat();
    juce::Path cardPath;
    cardPath.addRoundedRectangle (card, 10.0f);
    juce::DropShadow (juce::Colours::black.withAlpha (0.5f), 24, {}).drawForPath (g, cardPath);
    g.setColour (juce::Colour (0xff2a2a2a));
    g.fillRoundedRectangle (card, 10.0f);
    g.setColour (juce::Colour (0xff4a4a4a));
    g.drawRoundedRectangle (card.reduced (0.5f), 10.0f, 1.0f);

    if (logo.isValid())
    {
        // The smaller ratio fits the whole logo without distortion: a 640 by 160 image gets
        // min(0.25, 0.5) = 0.25 and is drawn at 160 by 40, centred in the box.
        const float scale = juce::jmin (160.0f / (float) logo.getWidth(), 80.0f / (float) logo.getHeight());
        const float w = (float) logo.getWidth() * scale, h = (float) logo.getHeight() * scale;
        const juce::Rectangle<float> box ((float) cardBounds.getRight() - 180.0f, (float) cardBounds.getY() + 10.0f, 160.0f, 80.0f);
        g.drawImage (logo, box.withSizeKeepingCentre (w, h));
    }

    if (statusArea.getWidth() > 0)
    {
        g.setColour (juce::Colour (0xff3a3a3a));
        g.fillRect (statusArea.getX(), statusArea.getY(), statusArea.getWidth(), 1);
        g.setColour (dotColour);
        // The dot's centre lies at 298 + 22 + 4 = 324 below the card's top, level with the middle
        // of the 28-high row that starts at 310.
        g.fillEllipse ((float) statusArea.getX(), (float) statusArea.getY() + 22.0f, 8.0f, 8.0f);
    }
}

bool AboutOverlay::keyPressed (const juce::KeyPress& key)
{
    if (! isPlainKey (key, juce::KeyPress::escapeKey))
        return false;
    close();
    return true;
}
} // namespace quillo::ui
