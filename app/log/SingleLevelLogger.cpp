/*
 * Appends each message to the log file as a time-stamped line, then hands the bare message to the
 * log taps. Exceptions while preparing or writing the file are swallowed, so logging does not
 * throw them into its caller. A logger whose file could not be set up drops its lines but still
 * feeds the taps.
 */
#include "app/log/SingleLevelLogger.h"

#include "app/log/LogFiles.h"
#include "app/log/LogTap.h"
#include "app/log/QuilloLog.h"
#include "app/platform/FileSystem.h"
#include "app/platform/SystemInfo.h"

namespace QuilloLog
{
namespace
{
    // English whatever translation is installed: juce::Time's names go through TRANS.
    const char* const monthNames[] = { "Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                       "Jul", "Aug", "Sep", "Oct", "Nov", "Dec" };

    juce::String twoDigits (int value)
    {
        return juce::String (value).paddedLeft ('0', 2);
    }
} // namespace

SingleLevelLogger::SingleLevelLogger() : SingleLevelLogger (getLogFile()) {}

SingleLevelLogger::SingleLevelLogger (juce::File file)
{
    try
    {
        logFile = std::move (file);
        quillo::platform::createFolderTree (logFile.getParentDirectory());
        deleteIfOversized (logFile);
    }
    catch (...)
    {
        // An empty file marks this logger as having nowhere to write; writeLine tests for it
        // before each line.
        logFile = juce::File();
    }
}

SingleLevelLogger::~SingleLevelLogger() = default;

juce::String SingleLevelLogger::headerText (juce::Time now)
{
    // getMonth counts from 0, so it indexes the table directly. The hour is not padded: five
    // minutes past nine gives "9:05:00".
    const auto date = juce::String (now.getDayOfMonth()) + " " + monthNames[now.getMonth()] + " "
                      + juce::String (now.getYear()) + " " + juce::String (now.getHours()) + ":"
                      + twoDigits (now.getMinutes()) + ":" + twoDigits (now.getSeconds());
    return "\nQuillo Plugin Log | started " + date + " | " + quillo::platform::operatingSystemText() + "\n";
}

void SingleLevelLogger::logMessage (const juce::String& message)
{
    writeLine (message);
    // After the file has the line, so a tap that sees it can read it there too.
    LogTap::deliver (message);
}

void SingleLevelLogger::writeLine (const juce::String& message)
{
    // Covers the size check, the header and the line as one step, and is released before
    // logMessage calls the taps.
    const juce::ScopedLock scope (lock);
    try
    {
        if (logFile == juce::File())
            return;

        // Makes the file that replaces a deleted one begin with a header too.
        if (deleteIfOversized (logFile))
            headerWritten = false;

        if (! headerWritten)
        {
            writeText (headerText (juce::Time::getCurrentTime()));
            // Set only after the write returns, so an exception there leaves the header to be
            // tried again with the next message.
            headerWritten = true;
        }

        writeText (formatTimeStamp (juce::Time::currentTimeMillis()) + " " + message + "\n");
    }
    catch (...)
    {
    }
}

void SingleLevelLogger::writeText (const juce::String& text)
{
    appendText (logFile, text);
}
} // namespace QuilloLog
