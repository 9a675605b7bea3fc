#pragma once

#include <juce_core/juce_core.h>

#include <functional>

namespace quillo
{
// The file mechanics behind QuilloSettings: parsing, the quarantine of an
// unreadable file, the atomic replace, and the settings lock that serialises
// read-change-write across threads and processes. Plain reads take no lock.
// Any thread.
class SettingsFileStore
{
public:
    explicit SettingsFileStore (juce::File settingsFile);

    // Always an object: empty when the file is missing, a folder or unreadable
    // (an unreadable file is moved aside first).
    juce::var load() const;
    void write (const juce::var& object) const;
    void update (const std::function<void (juce::DynamicObject&)>& change) const;

    // Runs `step` holding the settings lock; without it (logged) when the lock
    // cannot be entered, so a change is never dropped for want of the lock.
    void underLock (const std::function<void()>& step) const;

    // The name an unreadable file is moved to at `nowMs`: "settings.json.corrupt-<ms>",
    // or the next free sibling ("settings.json (2).corrupt-<ms>", ...).
    static juce::File quarantineNameFor (const juce::File& settingsFile, juce::int64 nowMs);

    // Moves an unreadable file to its quarantine name, never over another file; the
    // file it now is, or none when it could not be moved. Call it under the lock.
    static juce::File moveAside (const juce::File& unreadable);

    static constexpr int lockTimeoutMs = 5000;

private:
    struct Parsed
    {
        juce::var object; // void unless the file held an object
        juce::String error;
    };

    Parsed parse() const;
    void quarantine (const juce::String& parserError) const;

    juce::File file;
};
} // namespace quillo
