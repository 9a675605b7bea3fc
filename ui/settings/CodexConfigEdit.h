#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>
#include <string>
#include <vector>

// The one-entry splice into Codex's "config.toml". Not a TOML parser: a line
// scanner finds table headers and the keys that matter, skips values token by
// token, and refuses any form a splice could damage. Texts are raw bytes. Pure
// functions; any thread.
namespace quillo::ai
{
// Same contract as withClaudeEntry, for the table [mcp_servers.quillo].
std::string withCodexEntry (const std::string& text, const juce::String& commandPath, bool& alreadyPresent,
                            juce::String& error);

namespace detail
{
    struct TomlEntry
    {
        bool found = false;       // [mcp_servers.quillo] was seen
        bool partlySetUp = false; // a header below it was seen
        size_t commandStart = 0;  // the quoted command value, quotes included;
        size_t commandEnd = 0;    // both 0 when none was seen
    };

    // Empty when the file is fine for editing, else the reason in plain words.
    juce::String scanToml (const std::string& text, TomlEntry& entry);
    std::string tomlLiteral (const std::string& text);
    bool readKeyPath (const std::string& text, size_t& pos, std::vector<std::string>& keys);
} // namespace detail
} // namespace quillo::ai
