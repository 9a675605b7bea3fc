#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

class QuilloMasterProcessor;

// The Doruvu's window lives in the library above this one: the plug-in entry hands
// its maker over once, before the host asks for an editor. Any thread.
namespace quillo::master
{
using EditorFactory = juce::AudioProcessorEditor* (*) (QuilloMasterProcessor&);

// Null takes the maker back (the processor then offers the framework's generic editor).
void setEditorFactory (EditorFactory factory) noexcept;
EditorFactory editorFactory() noexcept;
} // namespace quillo::master
