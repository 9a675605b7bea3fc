#pragma once

#include "library/scan/CorruptedFileInfo.h"
#include "library/scan/FileList.h"
#include "library/scan/RefusedLink.h"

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

namespace LibraryScan
{
// The reject reason of a MIDI file whose path is not valid UTF-8.
extern const char* const unnamablePathReason;
// The reject reason of a folder the walk could not list, before its cause.
extern const char* const unreadableFolderReason;
} // namespace LibraryScan

// The MIDI files below root in walk order (depth first, not sorted), hidden
// files included, "._" companions, the product's own temporary files
// (TemporaryFiles::isTemporaryName) and excluded folders left out. Symbolic
// links are followed, but each real folder (device and inode) is walked once,
// so a link back to an ancestor cannot multiply the files; every folder
// reachable without a link is walked before any linked one, so its files keep
// their real paths. A MIDI file whose path is not valid UTF-8 cannot be stored
// and opened again: it goes to unnamable (when given; the path shown with its
// bad bytes escaped, "caf\xE9.mid"), never into the list. Refusing outside
// links, a link to a folder or a MIDI file whose target does not lie in the root
// (links resolved on both sides) is neither walked nor listed but goes to refused
// (when given). A folder that is there but cannot be listed (the user may not read
// it), the root included, goes to unreadable (when given; its path as shown, the
// reason unreadableFolderReason with the cause, "Folder cannot be read (permission
// denied)"). The cancel predicate is asked before every folder and every entry; a
// cancelled walk returns nothing and sets cancelled. No state between calls; any
// thread.
LibraryScan::FileList collectMidiFiles (const juce::File& root, const std::function<bool()>& shouldCancel, bool& cancelled,
                                        const juce::StringArray& excludedFolders,
                                        std::vector<LibraryScan::CorruptedFileInfo>* unnamable = nullptr,
                                        LibraryScan::OutsideLinks outsideLinks = LibraryScan::OutsideLinks::follow,
                                        std::vector<LibraryScan::RefusedLink>* refused = nullptr,
                                        std::vector<LibraryScan::CorruptedFileInfo>* unreadable = nullptr);

// The same walk handing each file to found as it is met, so that no list of them all
// need be held. After a cancel, what found was given is a part only; unnamable,
// refused and unreadable are then left as they were.
void walkMidiFiles (const juce::File& root, const std::function<bool()>& shouldCancel, bool& cancelled,
                    const juce::StringArray& excludedFolders, const std::function<void (const juce::File&)>& found,
                    std::vector<LibraryScan::CorruptedFileInfo>* unnamable = nullptr,
                    LibraryScan::OutsideLinks outsideLinks = LibraryScan::OutsideLinks::follow,
                    std::vector<LibraryScan::RefusedLink>* refused = nullptr,
                    std::vector<LibraryScan::CorruptedFileInfo>* unreadable = nullptr);
