/*
 * Gives tests scratch files and folders, scoped changes to the environment and to mounts, a
 * comparable form of the log, and ways to run the test program again as a child. A child is
 * started directly by runChildTest, or through a launcher by runAsUnprivilegedUser and
 * runWithOwnMounts, which share runSelfThrough. The parent judges a child by the lines googletest
 * prints as well as by its exit code, and hands it settings as environment entries. One such
 * entry, set by runWithOwnMounts, is what SmallVolume and ReadOnlyBind look for before they mount
 * anything.
 */
#include "tests/app/AppTestSupport.h"

#include "app/log/QuilloLog.h"
#include "app/paths/PathProvider.h"
#include "app/platform/FileSystem.h"
#include "app/platform/SystemInfo.h"
#include "app/usage/UsageMetrics.h"
#include "tests/support/ChildProcessPipe.h"

#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace quillo::test
{
ScopedEnv::ScopedEnv (const char* variable, std::optional<std::string> value) : name (variable)
{
    // The old value is copied because the pointer from getenv may not outlive the setenv below. An
    // unset variable leaves previous empty, so the destructor unsets it again instead of setting
    // it to an empty text.
    if (const char* old = std::getenv (variable))
        previous = old;
    if (value)
        ::setenv (variable, value->c_str(), 1);
    else
        ::unsetenv (variable);
}

ScopedEnv::~ScopedEnv()
{
    if (previous)
        ::setenv (name.c_str(), previous->c_str(), 1);
    else
        ::unsetenv (name.c_str());
}

// The folder is scratch/<name> in the home, and a second call with the same name wipes what the
// first one left there, so tests that share a home need names of their own.
juce::File freshFolder (const juce::String& name)
{
    auto folder = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("scratch").getChildFile (name);
    std::error_code ignored; // by bytes: the framework's listing cannot take bad file names
    std::filesystem::remove_all (folder.getFullPathName().toStdString(), ignored);
    folder.createDirectory();
    return folder;
}

TmpfsFolder::TmpfsFolder (const juce::String& name)
{
    const juce::File shm ("/dev/shm");
    if (! shm.isDirectory())
        return;
    // The random middle folder keeps runs at the same time apart, though they use the same name;
    // it is what the destructor removes, with the named folder inside it.
    const auto candidate = shm.getChildFile ("quillo-test-" + juce::String (juce::Uuid().toString())).getChildFile (name);
    if (candidate.createDirectory())
        folder = candidate;
}

TmpfsFolder::~TmpfsFolder()
{
    // An empty File means that nothing was created, and then there is no parent that may be
    // deleted.
    if (folder != juce::File())
        folder.getParentDirectory().deleteRecursively();
}

ScopedNoReplaceErrors::ScopedNoReplaceErrors (int linkError, int exclusiveRenameError)
{
    platform::injectNoReplaceErrors (linkError, exclusiveRenameError);
}

// Sets both errors back to 0 rather than to their earlier values, so the end of an inner scope
// also ends the errors of an outer one.
ScopedNoReplaceErrors::~ScopedNoReplaceErrors()
{
    platform::injectNoReplaceErrors (0, 0);
}

// A missing or unreadable file gives the same empty string as an empty one; a test that cares
// about the difference has to check that the file exists.
std::string readBytes (const juce::File& file)
{
    juce::MemoryBlock block;
    file.loadFileAsData (block);
    if (block.getSize() == 0)
        return {};
    return std::string ((const char*) block.getData(), block.getSize());
}

void writeBytes (const juce::File& file, const std::string& bytes)
{
    file.getParentDirectory().createDirectory();
    // replaceWithData deletes the file for no bytes.
    file.deleteFile();
    // Created explicitly so that empty bytes still leave an empty file.
    file.create();
    file.appendData (bytes.data(), bytes.size());
}

void resizeFile (const juce::File& file, juce::int64 size)
{
    if (! file.existsAsFile())
        file.create();
    // resize_file needs an existing file and throws when it fails. Bytes gained by growing read as
    // zeros.
    std::filesystem::resize_file (file.getFullPathName().toStdString(), (std::uintmax_t) size);
}

namespace
{
    // Checks the shape of the first 12 characters only: "09:05:03.120" passes with any text after
    // it, "9:05:03.120" does not. The digits' values are not tested, so 99 passes as an hour.
    bool isStamp (const juce::String& text)
    {
        if (text.length() < 12)
            return false;
        for (int i = 0; i < 12; ++i)
        {
            const auto expected = i == 2 || i == 5 ? ':' : i == 8 ? '.' : '0';
            const auto c = text[i];
            if (expected == '0' ? ! juce::CharacterFunctions::isDigit (c) : c != expected)
                return false;
        }
        return true;
    }

    // "7 Mar 2026 9:05:03"
    bool isHeaderDate (const juce::String& text)
    {
        static const juce::StringArray months { "Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec" };
        const auto parts = juce::StringArray::fromTokens (text, " ", {});
        // Two spaces in a row make an empty token, and so a count other than 4.
        if (parts.size() != 4 || ! months.contains (parts[1]) || parts[2].length() != 4 || ! parts[2].containsOnly ("0123456789"))
            return false;
        const auto day = parts[0].getIntValue();
        const auto clock = juce::StringArray::fromTokens (parts[3], ":", {});
        // Day and hour carry no leading zero, while minutes and seconds have two digits: "7 Mar
        // 2026 9:05:03" passes, "07 Mar 2026 9:05:03" and "7 Mar 2026 09:05:03" fail. A lone "0"
        // is a valid hour.
        return day >= 1 && day <= 31 && ! parts[0].startsWith ("0") && clock.size() == 3 && clock[0].getIntValue() < 24
               && ! (clock[0].length() > 1 && clock[0].startsWith ("0")) && clock[1].length() == 2 && clock[2].length() == 2;
    }
} // namespace

// Lines that fit neither form stay as they are, so a malformed stamp or header shows up as a
// difference in the test's comparison.
std::string maskLogText (const juce::String& text)
{
    const juce::String headerStart = "Quillo Plugin Log | started ";
    const auto headerEnd = " | " + quillo::platform::operatingSystemText();

    juce::StringArray lines;
    // Splitting at each newline keeps empty lines and a final newline, so the joined text has the
    // same line structure as the input.
    lines.addTokens (text, "\n", {});
    for (auto& line : lines)
    {
        if (isStamp (line))
            line = "T" + line.substring (12);
        else if (line.startsWith (headerStart) && line.endsWith (headerEnd)
                 && isHeaderDate (line.substring (headerStart.length(), line.length() - headerEnd.length())))
            line = "HEADER";
    }
    return lines.joinIntoString ("\n").toStdString();
}

juce::StringArray logLinesContaining (const juce::String& needle)
{
    juce::StringArray lines;
    lines.addLines (QuilloLog::getLogFile().loadFileAsString());
    juce::StringArray found;
    for (const auto& line : lines)
        if (line.contains (needle))
            found.add (line);
    return found;
}

// A log that does not exist yet has size 0, so text() then returns all of it.
LogSince::LogSince() : start (QuilloLog::getLogFile().getSize()) {}

juce::String LogSince::text() const
{
    const auto all = QuilloLog::getLogFile().loadFileAsString();
    return all.substring ((int) juce::jmin ((juce::int64) all.length(), start));
}

namespace
{
// The verdict of runSelfThrough. runAsUnprivilegedUser accepts passed alone, while
// runWithOwnMounts turns skipped and notRun into "no answer".
enum class ChildOutcome
{
    passed,
    skipped,
    failed,
    notRun // the launcher refused (no right to switch user or to unshare)
};

// This test program's file; empty when unreadable.
std::string selfPath()
{
    char self[4096] = {};
    // readlink writes no terminator, so the string is built from the returned length.
    const auto length = ::readlink ("/proc/self/exe", self, sizeof (self) - 1);
    return length > 0 ? std::string (self, (size_t) length) : std::string();
}

// This test program, or a stand-in for it, run again through a launcher (setpriv, unshare) on one test.
ChildOutcome runSelfThrough (const std::string& launcher, std::vector<std::string> arguments, const std::string& program,
                             const std::string& gtestFilter, const std::vector<std::string>& environment)
{
    if (program.empty())
        return ChildOutcome::failed;
    // The launcher reads its own options first, then the program and that program's arguments, as
    // in "setpriv --reuid=65534 ... <program> --gtest_filter=Suite.Test".
    arguments.push_back (program);
    arguments.push_back ("--gtest_filter=" + gtestFilter);
    ChildProcessPipe child;
    if (! child.start (launcher, arguments, environment))
        return ChildOutcome::failed;
    child.closeStdin();
    bool ran = false, passed = false, skipped = false;
    while (auto line = child.readLine (std::chrono::seconds (120)))
    {
        // rfind from position 0 tests whether the line starts with the text. The filter is
        // compared with the printed test name, as in "[       OK ] Suite.Test (3 ms)", so it must
        // be a plain name without wildcards.
        ran = ran || line->rfind ("[ RUN      ] " + gtestFilter, 0) == 0;
        passed = passed || line->rfind ("[       OK ] " + gtestFilter, 0) == 0;
        skipped = skipped || line->rfind ("[  SKIPPED ] " + gtestFilter, 0) == 0;
    }
    const auto exitCode = child.waitForExit (std::chrono::seconds (60));
    // Tested before the exit code: a launcher that refuses also exits with an error, but no test
    // line was printed.
    if (! ran)
        return ChildOutcome::notRun;
    // A child that gave no exit code in time compares unequal to 0 and counts as failed too.
    if (exitCode != std::optional<int> (0))
        return ChildOutcome::failed;
    // A skipped test also exits with 0, so only its printed line tells it from a passed one. With
    // neither line the run counts as failed.
    return skipped ? ChildOutcome::skipped : passed ? ChildOutcome::passed : ChildOutcome::failed;
}

// Marks a child that has a mount namespace of its own. Its presence is tested, not its value; it
// keeps a SmallVolume or ReadOnlyBind in a normal run from changing the machine's mounts.
constexpr const char* ownMountsVariable = "QUILLO_TEST_OWN_MOUNTS";

// Whether a user of no group of the file's may read it: the file readable, every folder above it
// searchable by others.
bool othersMayRead (const std::string& path)
{
    std::error_code error;
    // Links are resolved first, so that the folders checked below are the real ones. A path that
    // does not exist gives false.
    const auto real = std::filesystem::canonical (path, error);
    struct stat info {};
    if (error || ::stat (real.c_str(), &info) != 0 || (info.st_mode & S_IROTH) == 0)
        return false;
    // Climbs from the file's folder up to and including the root: a program under /root with mode
    // 0700 fails there, however open the folders below it are. The root is its own parent, hence
    // the explicit end.
    for (auto folder = real.parent_path();; folder = folder.parent_path())
    {
        if (::stat (folder.c_str(), &info) != 0 || (info.st_mode & S_IXOTH) == 0)
            return false;
        if (folder == folder.root_path())
            return true;
    }
}

// What the unprivileged child runs and reads of this build: the program and the sanitizers'
// suppressions. Where the user cannot reach them (a checkout under a folder only root may enter,
// such as a clone in `mktemp -d`), they are linked, else copied, into a folder of /tmp that
// everyone may read, removed with this object.
class UnprivilegedRun
{
public:
    UnprivilegedRun()
    {
        const std::filesystem::path suppressions = QUILLO_TEST_SOURCE_DIR "/tests/sanitizers";
        program = selfPath();
        // When the user can reach both, program stays this program's own path, and the empty
        // folder tells the destructor that there is nothing to remove.
        if (program.empty() || (othersMayRead (program) && othersMayRead (suppressions / "asan.supp")))
            return;
        char pattern[] = "/tmp/quillo-unprivileged-XXXXXX";
        if (::mkdtemp (pattern) == nullptr)
            return;
        folder = pattern;
        std::error_code error;
        // mkdtemp creates the folder with mode 0700, which the unprivileged user could not enter.
        std::filesystem::permissions (folder, std::filesystem::perms (0755), error);
        const auto standIn = folder / std::filesystem::path (program).filename();
        // A hard link costs no copying but works only within one file system, so a /tmp on another
        // one gets a copy.
        if (::link (program.c_str(), standIn.c_str()) != 0)
            std::filesystem::copy_file (program, standIn, error);
        program = standIn.string();
        for (const auto* name : { "asan.supp", "ubsan.supp", "lsan.supp" })
            std::filesystem::copy_file (suppressions / name, folder / name, error);
        // The last "suppressions" of a sanitizer's options wins over the program's own.
        for (const auto& [variable, file] : { std::pair { "ASAN_OPTIONS", "asan.supp" }, std::pair { "UBSAN_OPTIONS", "ubsan.supp" },
                                              std::pair { "LSAN_OPTIONS", "lsan.supp" } })
        {
            // The caller's options stay in front: ASAN_OPTIONS set to "a=1" becomes
            // "a=1:suppressions=<folder>/asan.supp". An unset variable gives just
            // ":suppressions=...".
            const char* value = std::getenv (variable);
            environment.push_back (std::string (variable) + "=" + (value != nullptr ? value : "") + ":suppressions="
                                   + (folder / file).string());
        }
    }

    ~UnprivilegedRun()
    {
        std::error_code ignored;
        if (! folder.empty())
            std::filesystem::remove_all (folder, ignored);
    }

    // Not copyable, since two objects would both remove the one folder.
    UnprivilegedRun (const UnprivilegedRun&) = delete;
    UnprivilegedRun& operator= (const UnprivilegedRun&) = delete;

    std::string program;
    std::vector<std::string> environment;

private:
    std::filesystem::path folder;
};
} // namespace

bool runAsUnprivilegedUser (const std::string& gtestFilter, const std::vector<std::string>& environment)
{
    // Must live until the child has ended, because its destructor removes the program that the
    // child runs.
    const UnprivilegedRun run;
    auto childEnvironment = run.environment;
    childEnvironment.insert (childEnvironment.end(), environment.begin(), environment.end());
    childEnvironment.push_back ("TMPDIR=/tmp");
    // Clearing the supplementary groups matters as much as the user: a group kept from root could
    // still open files that others may not read.
    return runSelfThrough ("/usr/bin/setpriv", { "--reuid=65534", "--regid=65534", "--clear-groups" }, run.program,
                           gtestFilter, childEnvironment)
           == ChildOutcome::passed;
}

juce::File usageMetricsFolder()
{
    return UsageMetrics::instance().files().countsFile().getParentDirectory();
}

bool usageMetricsUseThisTestsFolder()
{
    return usageMetricsFolder() == PathProvider::defaultDataFolder();
}

bool canRunAsUnprivilegedUser()
{
    return ::geteuid() == 0 && juce::File ("/usr/bin/setpriv").existsAsFile();
}

UnreadableFile::UnreadableFile (const juce::String& name, const std::string& bytes)
{
    const auto folder = juce::File ("/tmp").getChildFile ("quillo-unreadable-" + juce::Uuid().toString());
    // The user has to be able to enter the folder, so that a refused read comes from the file's
    // own mode and not from the path.
    if (! folder.createDirectory() || ! platform::setPermissions (folder, 0755))
        return;
    file = folder.getChildFile (name);
    writeBytes (file, bytes);
    platform::setPermissions (file, 0600);
}

UnreadableFile::~UnreadableFile()
{
    if (file != juce::File())
        file.getParentDirectory().deleteRecursively();
}

std::string UnreadableFile::environmentEntry (const char* name) const
{
    return std::string (name) + "=" + file.getFullPathName().toStdString();
}

std::optional<bool> runWithOwnMounts (const std::string& gtestFilter, const std::vector<std::string>& environment)
{
    if (::geteuid() != 0 || ! juce::File ("/usr/bin/unshare").existsAsFile())
        return std::nullopt;
    auto childEnvironment = environment;
    childEnvironment.push_back (std::string (ownMountsVariable) + "=1");
    // Private propagation keeps mounts made in the child from spreading back to the parent's
    // namespace.
    const auto outcome = runSelfThrough ("/usr/bin/unshare", { "--mount", "--propagation", "private" }, selfPath(),
                                         gtestFilter, childEnvironment);
    if (outcome == ChildOutcome::skipped || outcome == ChildOutcome::notRun)
        return std::nullopt;
    return outcome == ChildOutcome::passed;
}

SmallVolume::SmallVolume (const juce::String& name, int kibibytes)
{
    if (std::getenv (ownMountsVariable) == nullptr)
        return;
    const auto candidate = freshFolder (name);
    // For 64 kibibytes this reads "size=64k,mode=0755".
    const auto options = "size=" + std::to_string (kibibytes) + "k,mode=0755";
    // The folder is set only after the mount worked, as mounted() and the destructor's unmount
    // both go by it.
    if (::mount ("tmpfs", candidate.getFullPathName().toRawUTF8(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) == 0)
        folder = candidate;
}

SmallVolume::~SmallVolume()
{
    // A detaching unmount succeeds even while a file on the volume is still open.
    if (mounted())
        ::umount2 (folder.getFullPathName().toRawUTF8(), MNT_DETACH);
}

ReadOnlyBind::ReadOnlyBind (const juce::File& target)
{
    if (std::getenv (ownMountsVariable) == nullptr || ! target.isDirectory())
        return;
    const auto* path = target.getFullPathName().toRawUTF8();
    if (::mount (path, path, nullptr, MS_BIND, nullptr) != 0)
        return;
    // A bind mount takes the read-only flag only from a remount of itself.
    if (::mount (nullptr, path, nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0)
    {
        ::umount2 (path, MNT_DETACH);
        // The plain bind is taken off again and folder stays empty, so a test that checks
        // mounted() does not take a writable folder for a read-only one.
        return;
    }
    folder = target;
}

ReadOnlyBind::~ReadOnlyBind()
{
    if (mounted())
        ::umount2 (folder.getFullPathName().toRawUTF8(), MNT_DETACH);
}

// Call it only while mounted() is true: the loops end only when a write fails or falls short, so
// the size of the volume is what bounds them.
void SmallVolume::fill()
{
    const int fd = ::open (folder.getChildFile ("filler").getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0)
        return;
    const std::vector<char> block (4096, 0);
    // Whole blocks, then single bytes, until the volume refuses the next one.
    for (const size_t size : { block.size(), (size_t) 1 })
        while (::write (fd, block.data(), size) == (ssize_t) size)
        {
        }
    ::close (fd);
}

std::optional<int> runChildTest (const std::string& gtestFilter, const std::vector<std::string>& environment)
{
    const auto self = selfPath();
    if (self.empty())
        return std::nullopt;

    const auto dataHome = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile (".local/share");
    auto childEnvironment = environment;
    // childRole reads this entry in the child and makes it the child's XDG_DATA_HOME.
    childEnvironment.push_back ("QUILLO_TEST_DATA_HOME=" + dataHome.getFullPathName().toStdString());

    ChildProcessPipe child;
    if (! child.start (self, { "--gtest_filter=" + gtestFilter }, childEnvironment))
        return std::nullopt;
    child.closeStdin();
    // Drain the child's output (so it never blocks on a full pipe) and make sure
    // its test really ran rather than skipped.
    bool ran = false;
    while (auto line = child.readLine (std::chrono::seconds (120)))
        ran = ran || line->rfind ("[       OK ]", 0) == 0 || line->rfind ("[  FAILED  ]", 0) == 0;
    const auto exitCode = child.waitForExit (std::chrono::seconds (120));
    // googletest also exits with 0 when the filter matches nothing or the test skips, so 0 without
    // an OK or FAILED line becomes -1. Other exit codes, a crash included, are passed on as they
    // are.
    if (exitCode && *exitCode == 0 && ! ran)
        return -1;
    return exitCode;
}

// The role comes from the entries a test hands to runChildTest, the data folder from runChildTest
// itself; with either missing this is a normal run and the environment stays as it is. Call it
// before anything looks up the data folder, since only later lookups see the change.
std::string childRole()
{
    const char* role = std::getenv ("QUILLO_TEST_CHILD_ROLE");
    const char* dataHome = std::getenv ("QUILLO_TEST_DATA_HOME");
    if (role == nullptr || dataHome == nullptr)
        return {};
    ::setenv ("XDG_DATA_HOME", dataHome, 1);
    return role;
}
} // namespace quillo::test
