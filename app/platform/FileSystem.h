#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>

// File operations whose exact system semantics matter to callers. Any thread.
namespace quillo::platform
{
// Appends the bytes to the file in one append-mode write, creating the file
// (not its folder) when missing, so lines of several processes never overwrite
// each other. False when the file cannot be opened or written.
bool appendToFile (const juce::File& file, const void* data, size_t size);

// Creates the file, which must not exist yet, with the permissions, and writes
// every byte. False when it existed or any step failed (the file may remain).
bool createFileExclusively (const juce::File& file, const void* data, size_t size, int mode);

// Sets the permission bits of a file or folder.
bool setPermissions (const juce::File& item, int mode);

// Renames `source` over `target` in one step: a reader sees the old or the new
// file, never none. Both must be on one file system.
bool renameReplacing (const juce::File& source, const juce::File& target);

// Writes the bytes to a hidden temporary file beside `target` and renames it over
// the target, so a reader sees the old or the new file whole. False on failure,
// leaving the target as it was.
bool replaceWithBytes (const juce::File& target, const void* data, size_t size);

// Creates the folder and its missing parents. Unlike juce::File::createDirectory
// it tolerates another thread or process creating the same folders at the same
// time. True when the folder exists afterwards.
bool createFolderTree (const juce::File& folder, int mode = 0755);

// The child of folder called name, or an empty file when the name could leave
// the folder: empty, ".", "..", or holding a path separator. Built by appending,
// so a leading "~" stays part of the name (getChildFile reads it as a home path).
juce::File plainChildFile (const juce::File& folder, const juce::String& name);

// The file at a path relative to the folder: a name the disk gave or one built from
// it (a file's own name with a suffix), or a relative path ("Pack/~Loop.mid").
// Appended the same way, so no part of it is read as a home path; "." and ".." parts
// resolve as in any path. A name someone gave goes through plainChildFile instead.
// The folder itself for an empty path; empty when the folder is.
juce::File fileBelow (const juce::File& folder, const juce::String& relativePath);

// Where a symbolic link points (a relative link read against its own folder);
// empty when the item is no link or its target is not valid UTF-8.
juce::File symbolicLinkTarget (const juce::File& item);

// Where the item leads: its link target as symbolicLinkTarget reads it, the item
// itself when it is no link. The framework's getLinkedTarget takes the target's
// bytes unchecked and reads a relative target that starts with "~" as a home path.
juce::File linkedTarget (const juce::File& item);

// The item's permission bits (mode & 07777), following links; -1 when it cannot be asked.
int permissionBits (const juce::File& item);

// Renames `source` to `target` only when nothing stands at `target`.
bool renameWithoutReplacing (const juce::File& source, const juce::File& target);

// Copies the file's bytes into a new file at `target` (nothing may stand there),
// checking every read and write and the close, so a full disk cannot leave a
// short copy that looks done. False with cause (when given) saying why, and
// the partial copy removed.
bool copyToNewFile (const juce::File& source, const juce::File& target, juce::String* cause = nullptr);

// Copies the file to `target` only when nothing (file, folder or link) stands
// there: the bytes go to a hidden temporary beside the target, which is then
// renamed without replacing. False on any failure; the temporary is removed.
bool copyWithoutReplacing (const juce::File& source, const juce::File& target);

// Moves the file to `target` only when nothing stands there; across file
// systems a copy without replacing, then the source is removed.
bool moveWithoutReplacing (const juce::File& source, const juce::File& target);

// Whether two paths name the same item: the same path exactly, or the same
// device and inode (a folder that ignores letter case, a hard link).
bool samePath (const juce::File& a, const juce::File& b);

// Whether the file's folder holds an entry named exactly as the file, letter case
// included, answered without listing the folder: unknown where the folder ignores
// letter case (a case variant of the name finds the same entry) or cannot be asked.
enum class ExactName
{
    present,
    absent,
    unknown
};
ExactName checkExactName (const juce::File& file);

// Syncs the folder's entries to the storage device, so names created, removed or
// renamed in it survive a power loss. False when it cannot be opened or synced.
bool syncFolder (const juce::File& folder);

// Gives the file `from` the name `to` only when nothing stands at `to`: a hard
// link first (`from` then keeps its name as well; the caller removes it), else
// an exclusive rename, and where the file system can make no link a plain
// rename once lstat finds `to` absent. That last step cannot replace a file
// only while the caller keeps every other writer of the folder out (a lock).
// On false, targetExists tells a taken name from any other failure.
bool noReplaceRename (const juce::File& from, const juce::File& to, bool& targetExists);

// Test seam: a non-zero error makes noReplaceRename's link(2) or renameat2(2)
// fail with it, without the call, as on a file system that lacks them.
void injectNoReplaceErrors (int linkError, int exclusiveRenameError);
} // namespace quillo::platform
