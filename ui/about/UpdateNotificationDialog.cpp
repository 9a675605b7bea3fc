/*
 * Draws a small card with three text lines and three buttons and turns clicks and Escape into
 * callbacks. The card never closes itself: onDismiss and onDownload tell the owner, which hides or
 * deletes it. The changelog button calls neither, so the card stays open while the user reads.
 */
#include "ui/about/UpdateNotificationDialog.h"

#include "app/platform/DesktopOpen.h"
#include "app/update/UpdateChecker.h"
#include "ui/toolkit/PlainKey.h"
#include "ui/toolkit/QuilloFonts.h"

namespace quillo::ui
{
namespace
{
    std::unique_ptr<juce::Label> makeLabel (const juce::String& text, juce::Font font, juce::Colour colour)
    {
        auto label = std::make_unique<juce::Label>();
        label->setText (text, juce::dontSendNotification);
        label->setFont (font);
        label->setColour (juce::Label::textColourId, colour);
        label->setJustificationType (juce::Justification::centredLeft);
        return label;
    }

    std::unique_ptr<juce::TextButton> makeButton (const juce::String& text, juce::Colour face, juce::Colour textColour)
    {
        auto button = std::make_unique<juce::TextButton> (text);
        button->setColour (juce::TextButton::buttonColourId, face);
        // Both text colours are set alike, so the caption looks the same whether the button's
        // toggle state is on or off.
        button->setColour (juce::TextButton::textColourOffId, textColour);
        button->setColour (juce::TextButton::textColourOnId, textColour);
        return button;
    }
} // namespace

UpdateNotificationDialog::UpdateNotificationDialog (const juce::String& newVersion, const juce::String& runningVersion)
{
    title = makeLabel (TRANS ("Update Available"), uiFont (18.0f, juce::Font::bold), juce::Colours::white);
    versionLine = makeLabel (TRANS ("Quillo {version}  -  you have {running}").replace ("{version}", newVersion).replace ("{running}", runningVersion),
                             uiFont (14.0f),
                             juce::Colour (0xffaaaaaa));
    message = makeLabel (TRANS ("A new version of Quillo is available for download."), uiFont (14.0f), juce::Colour (0xffb0b0b0));
    changelogButton = makeButton (TRANS ("Changelog"), juce::Colours::transparentBlack, juce::Colour (0xff00b4d8));
    notNowButton = makeButton (TRANS ("Not now"), juce::Colour (0xff3a3a3a), juce::Colours::white);
    downloadButton = makeButton (TRANS ("Download"), juce::Colour (0xff3d85c6), juce::Colours::white);

    for (auto* child : std::initializer_list<juce::Component*> { title.get(), versionLine.get(), message.get(), changelogButton.get(),
                                                                 notNowButton.get(), downloadButton.get() })
        addAndMakeVisible (child);

    changelogButton->onClick = [] { quillo::platform::openWithDesktop (UpdateChecker::changelogUrl()); };
    notNowButton->onClick = [this] {
        if (onDismiss)
            onDismiss();
    };
    // The page is opened before the callback runs, so it opens even when no onDownload is set.
    downloadButton->onClick = [this] {
        quillo::platform::openWithDesktop (UpdateChecker::downloadUrl());
        if (onDownload)
            onDownload();
    };
    // Must stay last: setSize runs resized, which dereferences every child pointer.
    setSize (440, 180);
}

// Each child removes itself from the card as it is deleted, so the card's child list is empty
// before the base class is destroyed.
UpdateNotificationDialog::~UpdateNotificationDialog()
{
    downloadButton.reset();
    notNowButton.reset();
    changelogButton.reset();
    message.reset();
    versionLine.reset();
    title.reset();
}

// Escape counts as handled even when onDismiss is unset; other keys return false so they can be
// handled elsewhere.
bool UpdateNotificationDialog::keyPressed (const juce::KeyPress& key)
{
    if (! isPlainKey (key, juce::KeyPress::escapeKey))
        return false;
    if (onDismiss)
        onDismiss();
    return true;
}

void UpdateNotificationDialog::resized()
{
    const int left = 24, width = juce::jmax (0, getWidth() - 48);
    title->setBounds (left, 16, width, 28);
    versionLine->setBounds (left, 44, width, 22);
    message->setBounds (left, 70, width, 22);
    // The buttons are placed from the right edge inwards with gaps of 8. At 440 by 180, right
    // starts at 416 and y is 132: Download spans 316 to 416, Not now 218 to 308 and Changelog 120
    // to 210.
    const int y = getHeight() - 48;
    int right = left + width;
    downloadButton->setBounds (right - 100, y, 100, 30);
    right -= 100 + 8;
    notNowButton->setBounds (right - 90, y, 90, 30);
    right -= 90 + 8;
    changelogButton->setBounds (right - 90, y, 90, 30);
}

void UpdateNotificationDialog::paint (juce::Graphics& g)
{
    const auto bounds = getLocalBounds().toFloat();
    // Both gradient points have x 0, so the colour changes only from top to bottom.
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff2a2a2a), 0.0f, 0.0f, juce::Colour (0xff1a1a1a), 0.0f, bounds.getBottom(), false));
    g.fillRoundedRectangle (bounds, 12.0f);
    g.setColour (juce::Colour (0xff4a4a4a));
    g.drawRoundedRectangle (bounds.reduced (0.5f), 12.0f, 1.0f);
}
} // namespace quillo::ui
