#pragma once

#include <juce_core/juce_core.h>

namespace quillo::text
{
// The longest file name the file systems we run on hold, in UTF-8 bytes.
constexpr size_t maxFileNameBytes = 255;

// A name the user typed for a file of the system's own (a set, a groove preset):
// trimmed, then every / \ : * ? " < > | and . removed, so it can name no other
// folder and carry no extension. May come back empty. Any thread.
juce::String cleanTypedName (const juce::String& typed);

// What keeps a name given for a new file (a mapping, a renamed file) from being
// used: a character that cannot be shown (a control character, a line or
// paragraph separator, a surrogate or noncharacter, or U+FFFD, which stands for
// text lost on its way here), or a leading "." that would hide the file. Any thread.
enum class FileNameProblem
{
    none,
    unshowableCharacter,
    hidden
};

FileNameProblem fileNameProblem (const juce::String& name);

// The problem as a sentence about the name, naming the character by its code
// ("name holds a character that cannot be shown (U+000A)"); empty when there is none.
juce::String fileNameProblemText (const juce::String& name);

// The window's sentence for a name refused as hidden.
inline constexpr const char* hiddenNameSentence = NEEDS_TRANS ("A name must not start with \".\" (that makes a hidden file).");
} // namespace quillo::text
