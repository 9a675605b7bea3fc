/*
 * Sorts clients into kinds by the name they report, and keeps one small file per kind with the
 * time of last contact.
 */
#include "mcp/server/AiClientStamps.h"

#include "app/platform/FileSystem.h"
#include "app/text/CaseMapping.h"

namespace quillo::ai
{
juce::String appKindFromClientName (const juce::String& clientName)
{
    const auto name = text::toLowerCase (clientName);
    if (name.contains ("claude"))
        return "claude";
    if (name.contains ("codex") || name.contains ("chatgpt") || name.contains ("openai"))
        return "chatgpt";
    return {};
}

void noteSeen (const juce::File& dataFolder, const juce::String& kind, int64_t millis)
{
    const auto folder = dataFolder.getChildFile ("mcp_clients");
    if (! platform::createFolderTree (folder))
        return;
    const auto stampFile = platform::plainChildFile (folder, kind);
    if (stampFile == juce::File())
        return;

    juce::FileOutputStream out (stampFile);
    if (! out.openedOk())
        return;
    // The stream opens an existing file at its end, hence the seek to 0. truncate then cuts off
    // whatever a longer old text left behind the new digits.
    out.setPosition (0);
    out.writeText (juce::String (millis), false, false, nullptr);
    out.truncate();
    out.flush();
}
} // namespace quillo::ai
