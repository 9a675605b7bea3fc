/*
 * Runs rename and definition edits through the single running instance, refusing when discovery
 * finds none or several. The edit steps receive a send function already bound to that instance, so
 * they need no discovery of their own.
 */
#include "mcp/tools/RemoteEditTools.h"

#include "mcp/cores/RenameApplyTool.h"
#include "mcp/server/LoopbackClient.h"
#include "mcp/server/McpErrors.h"
#include "mcp/server/ToolArguments.h"
#include "mcp/tools/LibraryAccess.h"

namespace quillo::mcp
{
namespace
{
const char* const severalMastersText = "more than one Quillo window is open; close the others first, then retry";

// The record is captured by value, so the function stays usable after the caller's copy is gone.
SendCommand sendTo (const MasterRec& master)
{
    return [master] (const juce::var& command)
    {
        bool unanswered = false;
        auto reply = sendAuthedCommand (command, master, commandTimeoutMs, &unanswered);
        // Marks an unanswered command in the failure object, so that the edit step can tell this
        // case from other failures. A reply that is not an object passes through unmarked.
        if (auto* failure = reply.getDynamicObject(); failure != nullptr && unanswered)
            failure->setProperty (commandSentKey, true);
        return reply;
    };
}
} // namespace

juce::var toolRenameWithMaster (const juce::var& arguments, bool undo)
{
    // Apply arguments are checked before discovery, so bad input is reported even with nothing
    // running.
    if (! undo)
        if (auto invalid = validateRenameApplyArgs (arguments); ! invalid.isVoid())
            return invalid;
    const auto masters = discoverMasters();
    if (masters.empty())
        return noMastersError();
    // Several instances are refused even if "target" names one of them; with a single instance, a
    // given target still has to resolve.
    if (masters.size() > 1)
    {
        auto* refused = new juce::DynamicObject();
        refused->setProperty ("ok", false);
        refused->setProperty ("error", severalMastersText);
        return juce::var (refused);
    }
    MasterRec chosen;
    juce::var failure;
    if (! resolveTarget (masters, optString (arguments, "target"), chosen, failure))
        return failure;
    return undo ? toolRenameUndo (sendTo (chosen)) : toolRenameApply (arguments, sendTo (chosen));
}

juce::var toolDefinitionEdit (const juce::var& arguments, const DefinitionPreview& preview, const DefinitionApplyStep& apply)
{
    if (! argPresent (arguments, "changes") || ! argValue (arguments, "changes").isArray())
        throw RpcError (invalidParams, "missing or non-array required argument 'changes'");
    // Without a plan id the call ends here with a preview, which needs no running instance.
    if (optString (arguments, "plan_id").isEmpty())
        return preview (libraryDbFile(), arguments);
    const auto masters = discoverMasters();
    if (masters.empty())
        return definitionFailure ("saving needs a running Quillo with remote control enabled");
    if (masters.size() > 1)
        return definitionFailure (severalMastersText);
    return apply (arguments, sendTo (masters.front()));
}
} // namespace quillo::mcp
