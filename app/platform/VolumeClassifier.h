#pragma once

#include <juce_core/juce_core.h>

#include <vector>

namespace quillo::platform
{
// Tells whether a path lies on an external or network volume, where reads may
// stall: macOS volumes under "/Volumes/" other than the start-up disk, Linux
// removable mounts (/media, /mnt, /run/media), and network or FUSE file systems
// (NFS, CIFS/SMB, FUSE). The file-system type comes from the kernel's mount
// table, never from the volume itself, so a stalled server cannot block the
// question. Static functions; the mount table is cached for a second under a
// lock, so any thread may call them concurrently.
struct VolumeClassifier
{
    struct Mount
    {
        juce::String mountPoint; // no trailing "/" except for the root
        juce::String type;       // as the mount table names it: "ext4", "nfs4", "fuse.sshfs"
    };

    static bool isExternalOrNetwork (const juce::String& path);
    static bool isExternalOrNetwork (const juce::String& path, const std::vector<Mount>& mounts);

    // The path rules alone (no mount table).
    static bool isExternalByPath (const juce::String& path);
    static bool isNetworkOrFuseType (const juce::String& fileSystemType);

    // The mount with the longest mount point holding the path; null when none does.
    static const Mount* findMount (const juce::String& path, const std::vector<Mount>& mounts);

    // Lines of /proc/self/mounts: device, mount point (octal escapes such as
    // "\040" for a blank), type, options.
    static std::vector<Mount> parseMountTable (const juce::String& text);
    // This process's mount table; empty where the system offers none.
    static std::vector<Mount> currentMounts();

    // The folders whose direct subfolders are mounted volumes: "/Volumes", and here
    // also "/media/<user>", "/run/media/<user>" and "/mnt".
    static juce::StringArray volumeMountFolders();
};
} // namespace quillo::platform
