#pragma once

#include <juce_core/juce_core.h>

#include <functional>

// Hands a file, folder or web address to the desktop's default application
// (xdg-open), started directly without a shell so no character of the target is
// ever interpreted. Used for the manual and for revealing folders. Any thread.
namespace quillo::platform
{
// False when the target is empty, the opener could not be started or it exited
// with a failure; true when it succeeded or is still busy after two seconds.
bool openWithDesktop (const juce::String& target);

// Shows a file or folder in the file manager: a folder opens itself, anything
// else its containing folder (when that exists). Same result as openWithDesktop.
bool revealInFileManager (const juce::File& file);

// A menu item's or button's words for revealInFileManager: the caller's translated
// template with "{fileManager}" replaced by this desktop's file manager, translated
// ("Open in Finder" on macOS, "Open in File Manager" here).
juce::String inFileManagerText (const juce::String& translatedTemplate);
// The file manager's own name, for a button that says only where a file is shown;
// untranslated, for the caller's translate.
juce::String fileManagerName();

// Tests replace the opener: every later call goes to the hook instead; an empty
// function restores xdg-open.
void setDesktopOpenerForTesting (std::function<bool (const juce::String&)> hook);
} // namespace quillo::platform
