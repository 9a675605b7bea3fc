#pragma once

#include <juce_core/juce_core.h>

// The tool program's private work folder for the files its tools stage. Any thread.
namespace quillo::platform
{
// "$XDG_RUNTIME_DIR/quillo_mcp_gen", else "/tmp/quillo_mcp_gen-<uid>": created
// 0700 and returned only when it is a real folder (not a link) of this user;
// otherwise an empty file, so no tool stages into a folder someone else controls.
juce::File mcpGenWorkRoot();

// The same checks on a given folder: creates it 0700 when missing, tightens its
// mode to 0700 when it is ours; false when it is a link, not a folder or not ours.
bool preparePrivateFolder (const juce::File& folder);
} // namespace quillo::platform
