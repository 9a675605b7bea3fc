#pragma once

#include <juce_core/juce_core.h>

#include <string>

// Why a file could not be read or written, in the words a reject reason or an
// error text gives it, so a report says what happened rather than only that
// something failed. Any thread.
namespace quillo::platform
{
// The meaning of a system error number from a file operation: "disk full",
// "permission denied", "input/output error", ...; the system's own text (first
// letter in lower case) for the rarer ones.
juce::String describeFileError (int error);

// The text followed by " (cause)", or the text alone when the cause is empty: how an
// error text names its cause while keeping the start callers may match.
juce::String withCause (const juce::String& text, const juce::String& cause);

// Why the file cannot be read ("permission denied", "file not found", ...), or
// empty when it opens and its first byte reads.
juce::String readFailureCause (const juce::File& file);

// Why the folder cannot be listed ("permission denied", "input/output error"), or
// empty when it can, or when it is not there (any more) to list. The path is bytes,
// as a walk holds it.
juce::String folderListFailureCause (const std::string& folderPath);

// Why this process may not read the file (writing: may not write it), asked of the
// system's permission check without opening it, since closing a descriptor of a
// database file would drop this process's locks on it: "permission denied",
// "read-only volume", "file not found"; empty when it may.
juce::String fileAccessCause (const juce::File& file, bool writing);

// Why nothing can be created in the folder ("read-only volume", "permission
// denied"), asked of the folder or, while it does not exist, of its nearest
// existing parent; empty when it can be written.
juce::String writeFailureCause (const juce::File& folder);

// Why nothing can be stored in the folder (or, while it does not exist, its nearest
// existing parent): what writeFailureCause says, else "disk full" when its volume
// has no block left for this process; empty when there is room.
juce::String noRoomCause (const juce::File& folder);
} // namespace quillo::platform
