#pragma once

#include "ui/settings/AiClients.h"

#include <juce_graphics/juce_graphics.h>

#include <optional>

// What the AI Assistants page shows for a client, and the prompts it hands out.
// Pure functions; message thread in practice (they translate).
namespace quillo::ai
{
struct RowLook
{
    juce::String status;      // translated, {app} and {when} filled in
    juce::Colour colour;
    juce::String connectText; // empty: the button is hidden
    juce::String helpText;
};

RowLook rowLook (App app, const AppState& state, int64_t lastSeenMs, const std::optional<Result>& lastResult,
                 int64_t attemptTimeMs, juce::Time now);

// A contact time as local time: hours and minutes, with the date unless it is today.
juce::String lastSeenText (int64_t millis, juce::Time now);

// The prompt that asks the user's assistant to help connect the client.
juce::String helpPrompt (App app, const juce::File& helperFile, const juce::String& systemName,
                         const std::optional<Result>& lastResult);

// One client the page does not edit itself.
struct OtherClient
{
    int kind;
    const char* chipLabel;
    const char* clientName; // as the prompt names it; the window shows its translation
};
extern const OtherClient kOtherClients[5];

// The set-up prompt for one of those clients.
juce::String setupPrompt (const OtherClient& client, const juce::File& helperFile);

// The plug-in format's name for the wrapper number (0 Undefined ... 8 LV2); empty otherwise.
juce::String wrapperName (int wrapperType);
} // namespace quillo::ai
