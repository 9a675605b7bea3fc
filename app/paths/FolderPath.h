#pragma once

#include <juce_core/juce_core.h>

// The one form in which a folder path is stored and compared, wherever it comes
// from (a dialog, a drop, a tool argument, a row an older release wrote): the
// absolute form ("." and ".." parts resolved, a ".." at the root staying there,
// doubled separators collapsed, a home path expanded) without a trailing
// separator, "/" alone staying. Any thread.
namespace quillo::FolderPath
{
// Empty for an empty or relative path, which names no folder.
juce::String normalised (const juce::String& path);
} // namespace quillo::FolderPath
