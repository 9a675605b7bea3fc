/*
 * Locates the corrupted log beside the application's log file and turns its content into lines
 * that tests can compare with an expected text.
 */
#include "tests/library/scan/ScanTestSupport.h"

#include "app/log/QuilloLog.h"

namespace quillo::test
{
juce::File corruptedLogFile()
{
    return QuilloLog::getLogFile().getSiblingFile ("corrupted.log");
}

juce::StringArray corruptedLogMessages()
{
    juce::StringArray lines;
    lines.addLines (corruptedLogFile().loadFileAsString());
    lines.removeEmptyStrings();
    juce::StringArray messages;
    // Cuts up to the first space, which ends the time stamp.
    for (const auto& line : lines)
        messages.add (line.fromFirstOccurrenceOf (" ", false, false));
    return messages;
}

juce::String corruptedLine (const juce::String& path, const juce::String& reason)
{
    return "Corrupted MIDI file: " + path + " - Reason: " + reason;
}
} // namespace quillo::test
