#pragma once

#include "app/net/RequestWorker.h"

#include <juce_core/juce_core.h>

#include <functional>

// Asks the maker's web site in the background whether a newer version has been
// published, and answers on the message thread. At most one check at a time:
// a new check, cancelPendingCheck and the destructor abort the one running, and
// its callback is never called afterwards.
// checkForUpdate, cancelPendingCheck, the destructor and the callback: message thread.
class UpdateChecker
{
public:
    struct Result
    {
        bool updateAvailable = false;
        juce::String latestVersion; // as the document gives it; empty with an error
        juce::String error;         // empty on success
    };

    using Callback = std::function<void (Result)>;

    // The error texts, word for word; the window shows them translated.
    static constexpr const char* couldNotConnect = NEEDS_TRANS ("Could not connect to update server");
    static constexpr const char* emptyResponse = NEEDS_TRANS ("Empty response from update server");
    static constexpr const char* invalidResponse = NEEDS_TRANS ("Invalid response from update server");
    static constexpr const char* invalidVersion = NEEDS_TRANS ("Invalid version in server response");

    static constexpr int connectionTimeoutMs = 10000;

    UpdateChecker() = default;
    ~UpdateChecker();

    UpdateChecker (const UpdateChecker&) = delete;
    UpdateChecker& operator= (const UpdateChecker&) = delete;

    // Cancels a running check, then starts a new one; returns at once.
    void checkForUpdate (Callback callback);
    void cancelPendingCheck();

    // Whether the version text is newer than the running version 2.3.1.
    static bool isNewerVersion (const juce::String& version);

    // The version document, the change log and the installer download; settings
    // with the maker's addresses as defaults.
    static juce::String updateCheckUrl();
    static juce::String changelogUrl();
    static juce::String downloadUrl();

    // The result for a body read from the version document.
    static Result resultForBody (const juce::String& body);

private:
    quillo::net::RequestWorker worker;
};
