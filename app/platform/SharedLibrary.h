#pragma once

#include <juce_core/juce_core.h>

// Loading a shared library that ships beside our own binary. Any thread.
namespace quillo::platform
{
// The folder of the binary (program, plug-in or shared object) that holds this
// code; an empty file when the system cannot tell.
juce::File folderOfThisModule();

// The platform's file name of a versioned library: "libonnxruntime.so.1.17.3"
// for ("onnxruntime", "1.17.3") here.
juce::String versionedLibraryFileName (const juce::String& name, const juce::String& version);

// Opens the library for the life of the process (it is never closed, so symbols
// taken from it stay valid). Null with the system's reason in `error` on failure.
void* openLibraryForProcess (const juce::File& library, juce::String& error);

// The address of an exported symbol, or null.
void* findLibrarySymbol (void* library, const char* name);
} // namespace quillo::platform
