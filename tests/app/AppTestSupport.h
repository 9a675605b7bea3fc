#pragma once

#include <juce_core/juce_core.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace quillo::test
{
// Sets (or, with nothing, unsets) an environment variable for one scope.
class ScopedEnv
{
public:
    ScopedEnv (const char* name, std::optional<std::string> value);
    ~ScopedEnv();

    ScopedEnv (const ScopedEnv&) = delete;
    ScopedEnv& operator= (const ScopedEnv&) = delete;

private:
    std::string name;
    std::optional<std::string> previous;
};

// A fresh empty folder inside the test's home.
juce::File freshFolder (const juce::String& name);

// A fresh empty folder on tmpfs (/dev/shm), removed with this object; an empty
// file where the machine has no tmpfs there.
class TmpfsFolder
{
public:
    explicit TmpfsFolder (const juce::String& name);
    ~TmpfsFolder();

    TmpfsFolder (const TmpfsFolder&) = delete;
    TmpfsFolder& operator= (const TmpfsFolder&) = delete;

    juce::File folder;
};

// A small real volume for full-disk tests: a tmpfs of the given size mounted on a
// fresh folder in the test's home, unmounted with this object. Only a child run by
// runWithOwnMounts may make one (the mount then vanishes with the child whatever
// happens); elsewhere, or without the right to mount, mounted() is false.
class SmallVolume
{
public:
    SmallVolume (const juce::String& name, int kibibytes);
    ~SmallVolume();

    SmallVolume (const SmallVolume&) = delete;
    SmallVolume& operator= (const SmallVolume&) = delete;

    bool mounted() const { return folder != juce::File(); }
    // Writes a file "filler" until the volume has no byte left.
    void fill();

    juce::File folder;
};

// The folder made read-only in place (a read-only bind mount over itself), as a
// read-only volume is, for root too; undone with this object. Only a child run by
// runWithOwnMounts may make one; elsewhere, or without the right to mount,
// mounted() is false.
class ReadOnlyBind
{
public:
    explicit ReadOnlyBind (const juce::File& folder);
    ~ReadOnlyBind();

    ReadOnlyBind (const ReadOnlyBind&) = delete;
    ReadOnlyBind& operator= (const ReadOnlyBind&) = delete;

    bool mounted() const { return folder != juce::File(); }

    juce::File folder;
};

// Makes the no-replace rename's link(2) and renameat2(2) fail with these
// errors for one scope (0: the real call).
class ScopedNoReplaceErrors
{
public:
    ScopedNoReplaceErrors (int linkError, int exclusiveRenameError);
    ~ScopedNoReplaceErrors();

    ScopedNoReplaceErrors (const ScopedNoReplaceErrors&) = delete;
    ScopedNoReplaceErrors& operator= (const ScopedNoReplaceErrors&) = delete;
};

std::string readBytes (const juce::File& file);
void writeBytes (const juce::File& file, const std::string& bytes);
// Grows or cuts the file to exactly `size` bytes.
void resizeFile (const juce::File& file, juce::int64 size);

// Log text with each line's "hh:mm:ss.mmm" stamp replaced by "T" and each
// well-formed header line by "HEADER", so tests can compare it exactly.
std::string maskLogText (const juce::String& text);

// The lines of the shared log that contain `needle`.
juce::StringArray logLinesContaining (const juce::String& needle);

// What the shared log gained since this object was made.
class LogSince
{
public:
    LogSince();
    juce::String text() const;

private:
    juce::int64 start;
};

// Runs this test program again as a child that runs only `gtestFilter`, with the
// extra environment entries; the parent's data folder is handed on so both
// processes share it. The child's exit code (-1 when its test did not run), or
// nothing when it did not end in time.
std::optional<int> runChildTest (const std::string& gtestFilter, const std::vector<std::string>& environment);

// Runs this test program again as the unprivileged user 65534 (through setpriv, with
// TMPDIR /tmp), running only `gtestFilter`: true when that test passed and the child
// exited with 0. Where the user cannot reach the program (a checkout under a folder only
// root may enter), a copy of it in /tmp runs instead.
bool runAsUnprivilegedUser (const std::string& gtestFilter, const std::vector<std::string>& environment);

// Runs this test program again in a mount namespace of its own (through unshare,
// as root), running only `gtestFilter`, so the child can mount a SmallVolume: whether
// that test passed, or nothing when it could not run here (no root, no right to
// mount: the child skips).
std::optional<bool> runWithOwnMounts (const std::string& gtestFilter, const std::vector<std::string>& environment = {});

// Whether runAsUnprivilegedUser can work here: root, with setpriv.
bool canRunAsUnprivilegedUser();

// A file the unprivileged user may not read: root's, mode 0600, in a fresh folder in
// /tmp that the user can enter; both removed with this object.
class UnreadableFile
{
public:
    UnreadableFile (const juce::String& name, const std::string& bytes);
    ~UnreadableFile();

    UnreadableFile (const UnreadableFile&) = delete;
    UnreadableFile& operator= (const UnreadableFile&) = delete;

    // "NAME=path" for the child's environment.
    std::string environmentEntry (const char* name) const;

    juce::File file;
};

// The process's usage metrics keep the data folder of the first test that used them, as a
// program keeps its one data folder: a test that runs beside others in one process sets
// and reads their files there, and one that needs the folder to be its own (a child or a
// window on its data folder) runs only where it is.
juce::File usageMetricsFolder();
bool usageMetricsUseThisTestsFolder();
inline constexpr const char* usageMetricsOfAnotherTest =
    "the process's usage metrics keep an earlier test's data folder: run this test in a process of its own";

// In a child started by runChildTest: the role it was given, or empty in a normal run.
// Points this process at the parent's data folder.
std::string childRole();
} // namespace quillo::test
