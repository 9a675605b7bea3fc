#pragma once

#include <juce_core/juce_core.h>

// The session holder for generated files: the current generation session's name
// and the root folder sessions are made in. Message thread.
class GenerationsManager
{
public:
    explicit GenerationsManager (juce::File generationsRoot);
    ~GenerationsManager();

    void endSession();

    const juce::File& getRoot() const noexcept { return root; }
    const juce::String& getSessionName() const noexcept { return sessionName; }

private:
    juce::String sessionName;
    juce::File root;
};
