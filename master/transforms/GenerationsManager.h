#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <functional>

// The session holder for generated files the user keeps: a root folder and the
// current session folder below it (root / date / time), started by the first save
// and kept until the processor ends. Message thread.
class GenerationsManager
{
public:
    explicit GenerationsManager (juce::File generationsRoot);
    ~GenerationsManager();

    // Creates the root when missing, then the session folder from one clock reading;
    // the session stays empty when that folder cannot be made. Nothing when one runs.
    void startSessionIfNeeded();
    void endSession();

    // The suggested name made legal, its ".mid" (any case) dropped, then ".mid", or
    // "_1.mid", "_2.mid", ... for the first name free in the session folder.
    juce::String chooseSavedFileName (const juce::String& suggestedName) const;

    // Copies the source into the session folder under the name; a name with "AI"
    // or "ai_" in it is rewritten with track names. False when nothing was copied.
    bool copyToSession (const juce::File& source, const juce::String& savedFileName) const;

    const juce::File& getRoot() const noexcept { return root; }
    const juce::String& getSessionName() const noexcept { return sessionName; }
    juce::File getSessionFolder() const { return sessionName.isEmpty() ? juce::File() : juce::File (sessionName); }

    // The clock the session folder is named from (tests set it).
    std::function<juce::Time()> clock = [] { return juce::Time::getCurrentTime(); };

private:
    bool writeWithTrackNames (const juce::MidiFile& source, const juce::File& target) const;

    juce::String sessionName;
    juce::File root;
};
