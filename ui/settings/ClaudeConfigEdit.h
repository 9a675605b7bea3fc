#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>
#include <string>
#include <vector>

// The one-entry splice into the Claude desktop app's "claude_desktop_config.json".
// The file belongs to another program: it is never rewritten through a JSON
// library; a small member scanner finds where the tool program's entry goes and
// every other byte stays. Texts are raw bytes. Pure functions; any thread.
namespace quillo::ai
{
// The new file text with the `quillo` server of `mcpServers` running the command;
// the input itself when alreadyPresent; empty with the error set on failure.
std::string withClaudeEntry (const std::string& text, const juce::String& commandPath, bool& alreadyPresent,
                             juce::String& error);

namespace detail
{
    inline constexpr size_t npos = static_cast<size_t> (-1);

    // One member of a JSON object: the raw bytes of its name (escapes kept) and
    // where its value lies, [valueStart, valueEnd).
    struct Member
    {
        std::string name;
        size_t valueStart = 0;
        size_t valueEnd = 0;
    };

    // The length of a UTF-8 byte-order mark at the start, 0 or 3.
    size_t bomLength (const std::string& text);
    // No zero byte and strict UTF-8.
    bool isCleanUtf8 (const std::string& text);

    // The value of the text after a byte-order mark as json::parse reads it; void when it does not parse.
    juce::var parseJson (const std::string& text);
    bool readObject (const std::string& text, size_t offset, std::vector<Member>& members, size_t& end);
    // One past the value starting at offset, npos on failure.
    size_t skipValue (const std::string& text, size_t offset);
    // root.mcpServers.quillo.command as text equals the path exactly.
    bool entryMatches (const juce::var& root, const juce::String& commandPath);
} // namespace detail
} // namespace quillo::ai
