#include "tests/receiver/SavedPresetNames.h"

#include "app/log/QuilloLog.h"
#include "receiver/ReceiverNamePresets.h"

namespace quillo::test
{
juce::StringArray savedPresetNames()
{
    juce::StringArray names;
    const auto parsed = juce::JSON::parse (ReceiverNamePresets::getPresetsFile().loadFileAsString());
    if (const auto* list = parsed["presets"].getArray())
        for (const auto& name : *list)
            names.add (name.toString());
    return names;
}

int presetsBusyLines()
{
    const auto text = QuilloLog::getLogFile().loadFileAsString();
    const juce::String line ("ReceiverNamePresets: name list held by another Receiver");
    int count = 0;
    for (int at = text.indexOf (line); at >= 0; at = text.indexOf (at + line.length(), line))
        ++count;
    return count;
}

bool waitForPresetsBusyLines (int count, std::chrono::milliseconds timeout)
{
    const auto giveUpAt = std::chrono::steady_clock::now() + timeout;
    while (presetsBusyLines() < count)
    {
        if (std::chrono::steady_clock::now() > giveUpAt)
            return false;
        juce::Thread::sleep (5);
    }
    return true;
}
} // namespace quillo::test
