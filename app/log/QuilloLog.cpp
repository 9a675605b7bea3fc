/*
 * Sends messages to the framework's current logger, installing this module's own on first use, and
 * writes corruption notes straight to their file without that logger.
 */
#include "app/log/QuilloLog.h"

#include "app/log/LogFiles.h"
#include "app/log/LoggerHolder.h"
#include "app/paths/PathProvider.h"

namespace QuilloLog
{
void write (const juce::String& message)
{
    ensureInstalled();
    juce::Logger::writeToLog (message);
}

juce::File getLogFile()
{
    return PathProvider::defaultDataFolder().getChildFile ("logs").getChildFile ("plugin.log");
}

void ensureInstalled()
{
    // One holder per module; destroyed (and uninstalled) at module exit.
    static LoggerHolder holder;
}

void writeCorrupted (const juce::String& text)
{
    // Keeps one thread's size check and append together, so another thread's call cannot come
    // between them.
    static juce::CriticalSection corruptedLogLock;
    const juce::ScopedLock scope (corruptedLogLock);
    // Logging must not fail its caller, so an exception ends here and the line is lost.
    try
    {
        const auto file = getLogFile().getSiblingFile ("corrupted.log");
        deleteIfOversized (file);
        appendText (file, formatTimeStamp (juce::Time::currentTimeMillis()) + " " + text + "\n");
    }
    catch (...)
    {
    }
}
} // namespace QuilloLog
