/*
 * Checks how a path is judged to be on local storage or on an external or network volume. A path
 * below a known mount folder such as /media or /mnt counts as external by its name alone.
 * Otherwise the mount with the longest matching mount point decides by its file system type. Fixed
 * paths, types and a fixed mount table keep the main cases independent of the machine, while the
 * last two tests use its real mounts and environment.
 */
#include "app/platform/UserFolders.h"
#include "app/platform/VolumeClassifier.h"

#include <gtest/gtest.h>

using quillo::platform::VolumeClassifier;

namespace
{
// The columns are device, mount point, type, options and two numbers, as in /proc/mounts. The last
// line has too few of them and must be dropped.
const char* const mountTable =
    "/dev/vda / ext4 rw,relatime 0 0\n"
    "proc /proc proc rw 0 0\n"
    "server:/export /srv/nfs nfs4 rw,vers=4.2 0 0\n"
    "//nas/share /srv/smb cifs rw 0 0\n"
    "user@host:/ /home/u/remote fuse.sshfs rw 0 0\n"
    "/dev/sdb1 /srv/ntfs fuseblk rw 0 0\n"
    "/dev/sdc1 /srv/My\\040Disk ext4 rw 0 0\n"
    "tmpfs /srv/nfs/cache tmpfs rw 0 0\n"
    "broken line\n";
} // namespace

TEST (VolumeClassifier, PathRules)
{
    // A rule matches whole path parts, so /mediafiles is not under /media. The mount folder itself
    // is not external either: /Volumes holds volumes but is none.
    const std::pair<const char*, bool> cases[] {
        { "/Volumes/Drive/Loops/a.mid", true },
        { "/Volumes/Macintosh HD/Users/u/a.mid", false }, // the start-up disk
        { "/Volumes", false },
        { "/media/u/USB/a.mid", true },
        { "/mnt/nas/a.mid", true },
        { "/run/media/u/Stick/a.mid", true },
        { "/mediafiles/a.mid", false },
        { "/home/u/Music/a.mid", false },
        { "", false },
    };
    for (const auto& [path, external] : cases)
        EXPECT_EQ (VolumeClassifier::isExternalByPath (path), external) << path;
}

TEST (VolumeClassifier, FileSystemTypes)
{
    // Letter case does not matter, as NFS4 shows. `fusectl` below is the kernel's control file
    // system, so a test for the bare prefix `fuse` would be too wide.
    for (const auto* type : { "nfs", "nfs4", "cifs", "smb3", "smbfs", "fuse", "fuseblk", "fuse.sshfs", "NFS4" })
        EXPECT_TRUE (VolumeClassifier::isNetworkOrFuseType (type)) << type;
    for (const auto* type : { "ext4", "btrfs", "tmpfs", "overlay", "xfs", "fusectl", "" })
        EXPECT_FALSE (VolumeClassifier::isNetworkOrFuseType (type)) << type;
}

TEST (VolumeClassifier, MountTableDecidesByTheLongestMountPoint)
{
    const auto mounts = VolumeClassifier::parseMountTable (mountTable);
    // Nine lines less the broken one leave eight entries, in the order of the table, so index 6 is
    // the seventh line.
    ASSERT_EQ (mounts.size(), 8u);
    // Blanks separate the columns, so the table writes a space in a name as the octal escape \040.
    // It must be decoded before real paths can match.
    EXPECT_EQ (mounts[6].mountPoint, "/srv/My Disk");

    // Three mount points hold /srv/nfs/cache/a.mid: /, /srv/nfs and /srv/nfs/cache. The longest is
    // a tmpfs, so the file is local although the share around it is not.
    const std::pair<const char*, bool> cases[] {
        { "/home/u/Music/a.mid", false },
        { "/srv/nfs/Loops/a.mid", true },
        { "/srv/nfs", true },
        { "/srv/nfsother/a.mid", false },     // a sibling whose name begins the same
        { "/srv/nfs/cache/a.mid", false },    // a local mount inside the share
        { "/srv/smb/a.mid", true },
        { "/home/u/remote/a.mid", true },
        { "/srv/ntfs/a.mid", true },
        { "/srv/My Disk/a.mid", false },
        { "/media/u/a.mid", true },           // the path rule needs no mount entry
    };
    for (const auto& [path, external] : cases)
        EXPECT_EQ (VolumeClassifier::isExternalOrNetwork (path, mounts), external) << path;

    // A relative path lies under no mount point, not even /, so the lookup gives null.
    EXPECT_EQ (VolumeClassifier::findMount ("relative/a.mid", mounts), nullptr);
}

TEST (VolumeClassifier, ThisMachinesHomeFolderIsLocal)
{
    // The test's private home lies under the system's temporary folder, on a local disk here.
    const auto home = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getFullPathName();
    const auto mounts = VolumeClassifier::currentMounts();
    ASSERT_FALSE (mounts.empty());
    ASSERT_NE (VolumeClassifier::findMount (home, mounts), nullptr);
    // Only the agreement of the two forms is checked, because a home folder may well be on a
    // network volume on another machine.
    EXPECT_EQ (VolumeClassifier::isExternalOrNetwork (home), VolumeClassifier::isExternalOrNetwork (home, mounts));
}

TEST (VolumeClassifier, VolumesAreLookedForInTheMountFoldersOfThisUser)
{
    const auto user = quillo::platform::environmentText ("USER");
    // The order counts in this comparison. For a user named u the list is /Volumes, /media/u,
    // /run/media/u, /mnt; without a USER value the two middle entries are left out.
    juce::StringArray expected { "/Volumes" };
    if (user.isNotEmpty())
        expected.addArray ({ "/media/" + user, "/run/media/" + user });
    expected.add ("/mnt");
    EXPECT_EQ (quillo::platform::VolumeClassifier::volumeMountFolders(), expected);
}
