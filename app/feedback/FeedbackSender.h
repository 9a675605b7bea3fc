#pragma once

#include "app/net/RequestWorker.h"

#include <juce_core/juce_core.h>

#include <functional>

// Sends one message the user wrote to the maker's feedback endpoint, optionally
// with the ends of the shared log and the activity log, in the background, and
// answers on the message thread. At most one send at a time: a new send, cancel
// and the destructor abort the one running, and its callback never follows.
// send, cancel, the destructor and the callback: message thread.
class FeedbackSender
{
public:
    struct Payload
    {
        juce::String message;
        juce::String replyEmail;
        juce::String appVersion;
        juce::String os;
        juce::String dawWrapper;
        bool includeLogs = true;
    };

    struct Result
    {
        bool success = false;
        juce::String error; // empty on success, else "HTTP <status>" or "no connection"
    };

    using Callback = std::function<void (Result)>;

    static constexpr int connectionTimeoutMs = 15000;
    static constexpr int logTailBytes = 150000;
    static constexpr int activityTailBytes = 60000;

    FeedbackSender() = default;
    ~FeedbackSender();

    FeedbackSender (const FeedbackSender&) = delete;
    FeedbackSender& operator= (const FeedbackSender&) = delete;

    // Cancels a running send, then starts this one; returns at once.
    void send (Payload payload, Callback callback);
    void cancel();

    // The end of a text file, at most `maxBytes`, from the first whole line on;
    // empty when the file is missing or cannot be opened. Any thread.
    static juce::String readTail (const juce::File& file, int maxBytes);

    // The request body: the five fields, then "log" and "activityLog" when not empty.
    static juce::String buildBody (const Payload& payload, const juce::String& logTail, const juce::String& activityTail);

private:
    quillo::net::RequestWorker worker;
};
