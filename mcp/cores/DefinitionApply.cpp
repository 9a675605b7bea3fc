/*
 * Packs a change list and its plan id into a command, sends it, and reduces the reply to a "saved"
 * object or a failure text. The command name is the caller's, so the same exchange can serve
 * different kinds of definitions.
 */
#include "mcp/cores/DefinitionApply.h"

#include "mcp/cores/ToolResultObject.h"
#include "mcp/server/ToolArguments.h"

namespace quillo::mcp
{
juce::var definitionFailure (const juce::String& text) { return result::error (text); }

juce::var sendDefinitionApply (const juce::String& commandName, const juce::var& arguments, const SendCommand& send)
{
    auto command = result::object();
    result::put (command, "cmd", commandName);
    result::put (command, "changes", argValue (arguments, "changes"));
    result::put (command, "plan_id", argValue (arguments, "plan_id").toString());

    // With no send function the reply is void; its members then read as void too, and the call
    // ends as "Quillo did not answer".
    const auto reply = send ? send (command) : juce::var();
    // Only a real boolean true means saved; a number 1 or the text "true" is treated as a failure.
    if (reply["ok"].isBool() && (bool) reply["ok"])
    {
        auto saved = result::object();
        result::put (saved, "ok", true);
        result::put (saved, "status", "saved");
        result::put (saved, "note", reply["note"].isVoid() ? juce::String() : reply["note"].toString());
        return saved;
    }

    const auto reason = reply["error"].toString();
    return definitionFailure ((reason.isNotEmpty() ? reason : juce::String ("Quillo did not answer"))
                              + " (check genre_list / collection_list before trying again)");
}
} // namespace quillo::mcp
