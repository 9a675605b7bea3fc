/*
 * Chooses one running instance and sends it one command. Each step runs only if the one before it
 * succeeded, and a failed choice returns its error object without sending anything.
 */
#include "mcp/tools/MasterForwarding.h"

#include "mcp/server/ToolArguments.h"

namespace quillo::mcp
{
bool findTargetMaster (const juce::var& arguments, MasterRec& chosen, juce::var& failure, const juce::var& noneRunning)
{
    // Read before discovery, so a malformed target throws even when nothing is running.
    const auto target = optString (arguments, "target");
    const auto masters = discoverMasters();
    if (masters.empty())
    {
        failure = noneRunning.isVoid() ? noMastersError() : noneRunning;
        return false;
    }
    return resolveTarget (masters, target, chosen, failure);
}

juce::var forwardToMaster (const juce::var& arguments, const juce::var& command)
{
    MasterRec chosen;
    juce::var failure;
    if (! findTargetMaster (arguments, chosen, failure))
        return failure;
    return sendAuthedCommand (command, chosen);
}
} // namespace quillo::mcp
