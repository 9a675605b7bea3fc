#pragma once

#include <juce_core/juce_core.h>

#include <functional>

class LibraryConnection;

namespace LibraryScan
{
// After drum folders change: corrects the drum flag (value 30) of the stored vectors to
// "in a drum folder or typed drums", computes a vector from stored data for files with a
// fingerprint but no vector, and forces a new layout when anything changed. Reads no MIDI
// file. The connection's thread (the caller's own connection).
void reextractDrumFolderVectors (LibraryConnection& db, const std::function<bool()>& cancel,
                                 const std::function<void (const juce::String&)>& log);
} // namespace LibraryScan
