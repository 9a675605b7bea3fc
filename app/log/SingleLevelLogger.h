#pragma once

#include <juce_core/juce_core.h>

namespace QuilloLog
{
// The module's logger: every message becomes one time-stamped line of the
// shared log, after a header the first time this logger writes into a file.
// Any thread; one module's lines never interleave. Every message also reaches the
// attached log taps.
class SingleLevelLogger : public juce::Logger
{
public:
    // Logs into `file`; the shared "plugin.log" unless told otherwise.
    explicit SingleLevelLogger (juce::File file);
    SingleLevelLogger();
    ~SingleLevelLogger() override;

    void logMessage (const juce::String& message) override;

    // Appends the text to the log file; dropped when it cannot be written.
    void writeText (const juce::String& text);

    // "\nQuillo Plugin Log | started <date and time> | <system>\n".
    static juce::String headerText (juce::Time now);

private:
    void writeLine (const juce::String& message);

    juce::File logFile;
    juce::CriticalSection lock;
    bool headerWritten = false;
};
} // namespace QuilloLog
