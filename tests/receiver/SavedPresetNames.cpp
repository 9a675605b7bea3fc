/*
 * Reads back from disk what Receivers have saved and logged, so that tests can check it. Both
 * files are loaded afresh on every call, and the wait recounts the log's lines after each write
 * until there are enough or time runs out.
 */
#include "tests/receiver/SavedPresetNames.h"

#include "app/log/QuilloLog.h"
#include "receiver/ReceiverNamePresets.h"

#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

namespace quillo::test
{
juce::File presetsFile()
{
    return ReceiverNamePresets::getPresetsFile();
}

juce::StringArray savedPresetNames()
{
    juce::StringArray names;
    const auto parsed = juce::JSON::parse (presetsFile().loadFileAsString());
    // Null when the file is missing, isn't valid JSON or has no such list; the result is then
    // empty.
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
    // The lines come from other processes: woken by each write to the log, not by a clock.
    const auto log = QuilloLog::getLogFile();
    const int watch = ::inotify_init1 (IN_CLOEXEC);
    // Watching starts before the first count, so a line written between counting and polling still
    // wakes the poll. A log that doesn't exist yet can't be watched and gives false at once.
    if (watch < 0 || ::inotify_add_watch (watch, log.getFullPathName().toRawUTF8(), IN_MODIFY) < 0)
    {
        if (watch >= 0)
            ::close (watch);
        return false;
    }
    const auto giveUpAt = std::chrono::steady_clock::now() + timeout;
    bool found = false;
    while (! (found = presetsBusyLines() >= count))
    {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds> (giveUpAt - std::chrono::steady_clock::now());
        pollfd event { watch, POLLIN, 0 };
        if (left.count() <= 0 || ::poll (&event, 1, (int) left.count()) <= 0)
            break;
        char drained[4096];
        // Unread events would make every later poll return immediately.
        [[maybe_unused]] const auto read = ::read (watch, drained, sizeof (drained));
    }
    ::close (watch);
    return found || presetsBusyLines() >= count;
}
} // namespace quillo::test
