/*
 * Helpers shared by the settings pages and the sidebar: translating tab names, building rows,
 * reporting settings events, sizing buttons and briefly showing "Copied" on one.
 */
#include "ui/settings/SettingsTabBase.h"

#include "app/activity/QuilloActivity.h"
#include "app/threads/CallAfterAtLeast.h"
#include "ui/toolkit/QuilloFonts.h"
#include "ui/toolkit/SettingRow.h"
#include "ui/toolkit/SharedPainters.h"
#include "ui/toolkit/StyledButton.h"

namespace quillo::ui
{
// Translates only the listed English names and returns other text unchanged, so a new tab or group
// name has to be added to the list to be translated.
juce::String trTab (const juce::String& text)
{
    static const char* const known[] = { NEEDS_TRANS ("General"), NEEDS_TRANS ("Audio"),   NEEDS_TRANS ("MIDI"),          NEEDS_TRANS ("Playback"), NEEDS_TRANS ("Library"),
                                         NEEDS_TRANS ("Maintenance"), NEEDS_TRANS ("Support"), NEEDS_TRANS ("AI Assistants"), NEEDS_TRANS ("Settings"), NEEDS_TRANS ("Tools") };
    for (const auto* k : known)
        if (text == k)
            return juce::translate (text);
    return text;
}

// The row gets a plain pointer, so the caller keeps ownership of the control. A null control gives
// a row with text only.
std::unique_ptr<SettingRow> makeSettingRow (const juce::String& title, const juce::String& description,
                                            juce::Component* control, bool divider)
{
    auto row = std::make_unique<SettingRow>();
    row->title = title;
    row->description = description;
    row->showDivider = divider;
    if (control != nullptr)
    {
        row->addAndMakeVisible (control);
        row->control = control;
    }
    return row;
}

void dispatchSettingsEvent (const juce::String& name, const juce::String& message, const juce::StringPairArray& details)
{
    ActivityEvent event;
    event.category = ActivityCategory::Settings;
    event.name = name;
    event.message = message;
    event.details = details;
    QuilloActivity::dispatch (event);
}

int settingsButtonWidth (const juce::String& text)
{
    // Short labels count as 36, so the smallest result is 64; a label 50 wide gives 78.
    return juce::jmax (36, textWidth (uiFont (13.0f), text)) + 28;
}

int settingsButtonWidthFor (const StyledButton& button)
{
    // Looks for the narrowest width the button itself accepts. From 78 it tries 78 to 141 and
    // settles for 142 if none fits.
    const int plain = settingsButtonWidth (button.getButtonText());
    for (int width = plain; width < plain + 64; ++width)
        if (button.textFitsWidth (width))
            return width;
    return plain + 64;
}

void flashCopied (StyledButton& button, const juce::String& restoreText)
{
    const auto copied = TRANS ("Copied");
    if (button.getButtonText() != copied)
        button.setButtonText (copied);
    // The button may be deleted before the delay of at least 1500 ms is over, and the weak pointer
    // is then null. Each press schedules its own restore; one that finds the label already
    // restored does nothing.
    juce::Component::SafePointer<StyledButton> weak (&button);
    quillo::callAfterAtLeast (1500, [weak, restoreText] {
        if (weak != nullptr && weak->getButtonText() != restoreText)
            weak->setButtonText (restoreText);
    });
}
} // namespace quillo::ui
