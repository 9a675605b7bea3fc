#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <vector>

namespace LibraryScan
{
// True when the path is one of the folders or lies below one ("/A/Sub" holds
// "/A/Sub/x.mid" but not "/A/Sub2"). Exact and case-sensitive; empty entries
// are ignored.
bool isUnderExcludedFolder (const juce::String& path, const juce::StringArray& excludedFolders);
} // namespace LibraryScan

// The MIDI files below root in walk order (depth first, not sorted), hidden
// files included, "._" companions and excluded folders left out. Symbolic
// links are followed, but each real folder (device and inode) is walked once,
// so a link back to an ancestor cannot multiply the files. The cancel
// predicate is asked before every folder and every entry; a cancelled walk
// returns nothing and sets cancelled. No state between calls; any thread.
std::vector<juce::File> collectMidiFiles (const juce::File& root, const std::function<bool()>& shouldCancel, bool& cancelled,
                                          const juce::StringArray& excludedFolders);
