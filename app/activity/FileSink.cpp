#include "app/activity/FileSink.h"

#include "app/log/LogFiles.h"
#include "app/log/QuilloLog.h"

namespace QuilloActivity::detail
{
juce::File FileSink::logFile()
{
    return QuilloLog::getLogFile().getSiblingFile ("activity.log");
}

juce::String FileSink::lineFor (const ActivityEvent& event, juce::int64 epochMs, const juce::String& sourceTag)
{
    auto line = QuilloLog::formatTimeStamp (epochMs);
    if (sourceTag.isNotEmpty())
        line << " [" << sourceTag << "]";
    line << " [" << activityCategoryName (event.category) << "] " << event.name;
    if (event.message.isNotEmpty())
        line << " - " << event.message;

    // Written as they are, unquoted: the log is for reading, not parsing.
    const auto& keys = event.details.getAllKeys();
    const auto& values = event.details.getAllValues();
    if (! keys.isEmpty())
    {
        juce::StringArray pairs;
        for (int i = 0; i < keys.size(); ++i)
            pairs.add (keys[i] + "=" + values[i]);
        line << " {" << pairs.joinIntoString (", ") << "}";
    }
    return line + "\n";
}

void FileSink::write (const ActivityEvent& event, juce::int64 epochMs, const juce::String& sourceTag)
{
    const juce::ScopedLock scope (lock);
    const auto file = logFile();
    QuilloLog::deleteIfOversized (file);
    QuilloLog::appendText (file, lineFor (event, epochMs, sourceTag));
}
} // namespace QuilloActivity::detail
