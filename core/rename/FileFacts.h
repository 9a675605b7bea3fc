#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>

namespace QuilloRename
{
// What the library knows about one file, as the rename rules read it. Filled by the
// batch-rename input loader; a plain copyable value that any thread may copy.
struct FileFacts
{
    juce::String oldName;   // current file name without its extension
    juce::String extension; // with its dot (".mid"); may be empty
    juce::String type;      // display type words joined by ";"
    juce::String key;       // short key text ("C min", "A min (C maj)"); empty or "-" for none
    bool keyUnsure = false;
    std::int32_t tempo = 0;         // library tempo; 0 or less is none
    std::int32_t tempoFromName = 0; // tempo stated by the file name; 0 when none
    std::int32_t bars = 0;          // 0 or less is none
    juce::String genre;             // ";"-separated genre list
    juce::String folder;            // name of the holding folder
};
} // namespace QuilloRename
