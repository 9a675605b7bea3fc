/*
 * Decides whether a file can serve as MIDI input, running the cheap tests on name, existence and
 * size before the loader has to open it.
 */
#include "mcp/cores/MidiReadable.h"

#include "core/midi/MidiFileLoader.h"

namespace quillo::mcp
{
bool validateMidiReadable (const juce::File& file, juce::String& reason)
{
    // The comma expression sets the reason and yields false; on success the reason is left as the
    // caller passed it.
    if (! file.existsAsFile())
        return (reason = "file does not exist"), false;

    const auto extension = file.getFileExtension().toLowerCase();
    if (extension != ".mid" && extension != ".midi" && extension != ".kar")
        return (reason = "not a .mid/.midi/.kar file"), false;
    return validateMidiContent (file, reason);
}

bool validateMidiContent (const juce::File& file, juce::String& reason)
{
    if (! file.existsAsFile())
        return (reason = "file does not exist"), false;

    const auto size = file.getSize();
    if (size <= 0)
        return (reason = "file is empty"), false;
    // The limit is 5,242,880 bytes, and a file of exactly that size still passes.
    if (size > 5 * 1024 * 1024)
        return (reason = "file exceeds 5 MiB"), false;

    const auto result = MidiFileLoader::check (file);
    if (! result.opened)
        return (reason = "file unreadable"), false;
    if (! result.ok)
        return (reason = "not parseable as MIDI"), false;
    return true;
}
} // namespace quillo::mcp
