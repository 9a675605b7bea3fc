#pragma once

#include <juce_core/juce_core.h>

// What one loopback command's handler answers: success, the failure text, where
// the effect went ("route", for commands that route) and a result value sent as
// "state" when it is an object. A plain value; any thread.
struct RemoteAuditionResult
{
    bool ok = false;
    juce::String error;
    juce::String route;
    juce::var state;

    static RemoteAuditionResult failure (const juce::String& text)
    {
        RemoteAuditionResult r;
        r.error = text;
        return r;
    }
};
