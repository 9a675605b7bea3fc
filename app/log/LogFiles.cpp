/*
 * Formats the time stamp of log lines, drops a log file that has grown too large and appends text;
 * appending does not check the size, so callers do that first.
 */
#include "app/log/LogFiles.h"

#include "app/platform/FileSystem.h"

namespace QuilloLog
{
juce::String formatTimeStamp (juce::int64 epochMs)
{
    const juce::Time local (epochMs);
    // Seconds and milliseconds come straight from the epoch value, so 61234 gives "01.234"; hours
    // and minutes follow the local zone.
    return juce::String::formatted ("%02d:%02d:%02d.%03d", local.getHours(), local.getMinutes(),
                                    (int) ((epochMs / 1000) % 60), (int) (epochMs % 1000));
}

bool deleteIfOversized (const juce::File& logFile)
{
    if (logFile.existsAsFile() && logFile.getSize() > maxLogFileBytes)
        return logFile.deleteFile();
    return false;
}

bool appendText (const juce::File& logFile, const juce::String& text)
{
    if (! logFile.existsAsFile())
    {
        // Asked again: another writer may have created the file since the first look.
        if (logFile.exists() && ! logFile.existsAsFile())
            return false;
        if (! quillo::platform::createFolderTree (logFile.getParentDirectory()))
            return false;
    }

    const char* bytes = text.toRawUTF8();
    // The byte count leaves out the terminating null, so none ends up in the file.
    return quillo::platform::appendToFile (logFile, bytes, text.getNumBytesAsUTF8());
}
} // namespace QuilloLog
