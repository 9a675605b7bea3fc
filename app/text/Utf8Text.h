#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>
#include <string>

// The one gate for bytes from outside (file names, MIDI texts, files read from
// disk) on their way into a juce::String: the framework's UTF-8 constructor
// trusts its input, and an invalid sequence can make it write past its buffer.
// Pure functions; any thread.
namespace quillo::text
{
// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF, no
// truncated sequence. An empty text is valid.
bool isValidUtf8 (const void* data, size_t size);

// The text of valid UTF-8 bytes; every invalid or incomplete sequence becomes
// U+FFFD. Never hands invalid bytes to the framework.
juce::String decodeUtf8Replacing (const void* data, size_t size);
juce::String decodeUtf8Replacing (const char* nullTerminated); // null gives an empty text

// The text of the bytes with each byte outside a valid UTF-8 sequence written as
// "\x" and two upper-case hex digits ("caf\xE9.mid"): the one form in which a file
// name that is not valid UTF-8 is reported, so the report still names the file.
juce::String escapeInvalidUtf8 (const void* data, size_t size);
juce::String escapeInvalidUtf8 (const std::string& bytes);

// The text itself when its bytes are valid UTF-8, else those bytes decoded with
// decodeUtf8Replacing. A juce::String may hold any bytes (the framework copies
// sized UTF-8 unchecked), and walking a bad sequence in one reads past its end:
// functions that walk texts from outside start with this.
juce::String withValidUtf8 (const juce::String& text);

// One character per byte, the byte's value as its code point (ISO 8859-1).
juce::String decodeLatin1 (const void* data, size_t size);

// A text file's content (a UTF-8 byte-order mark dropped) decoded with
// decodeUtf8Replacing; empty when the file cannot be read.
juce::String loadTextFile (const juce::File& file);
} // namespace quillo::text
