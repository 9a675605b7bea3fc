#include "tests/core/LogLines.h"

#include "app/log/QuilloLog.h"

namespace quillo::test
{
namespace
{
    juce::StringArray logLines()
    {
        const auto text = QuilloLog::getLogFile().loadFileAsString();
        juce::StringArray lines;
        lines.addTokens (text, "\n", "");
        // Every line ends with a line break: the last token is not a line.
        if (text.endsWith ("\n"))
            lines.remove (lines.size() - 1);
        return lines;
    }
} // namespace

int logLineCount()
{
    return logLines().size();
}

juce::StringArray logMessagesSince (int mark, const juce::String& text)
{
    const auto lines = logLines();
    juce::StringArray messages;
    for (int i = juce::jmax (0, mark); i < lines.size(); ++i)
        if (lines[i].contains (text))
            messages.add (lines[i].fromFirstOccurrenceOf (" ", false, false));
    return messages;
}
} // namespace quillo::test
