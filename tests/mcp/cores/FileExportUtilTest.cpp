/*
 * Follows an exported MIDI file from its admission checks, through the choice and creation of the
 * output folder, to its publication under a final name without replacing other bytes. The publish
 * tests run twice, once in an ordinary folder and once on tmpfs, and check after each run that no
 * working files remain. Cases that need another user, a private mount or a competing process start
 * a McpCoresChild test in a second process and hand it paths or lock names through environment
 * variables. Those child tests skip themselves when run directly.
 */
#include "mcp/cores/FileExportUtil.h"

#include "app/locks/NamedLock.h"
#include "app/platform/FileSystem.h"
#include "app/platform/ResolvedPath.h"
#include "mcp/cores/MidiReadable.h"
#include "tests/app/AppTestSupport.h"
#include "tests/mcp/cores/CoreTestSupport.h"
#include "tests/support/ChildProcessPipe.h"
#include "tests/support/ChildTestProcess.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <unistd.h>

using namespace quillo::mcp;
using quillo::test::fileNamesIn;
using quillo::test::freshFolder;
using quillo::test::publishLeftovers;
using quillo::test::writeBytes;
using quillo::test::writeMelody;

namespace
{
// MIDI variable-length number: seven bits per byte, highest group first, with the top bit set on
// every byte but the last. For example 300 is 2 * 128 + 44, which gives 0x82 0x2c.
void appendVarLen (std::string& out, uint32_t value)
{
    std::string bytes (1, (char) (value & 0x7f));
    // Groups come out lowest first, so each further one goes in at the front.
    while ((value >>= 7) != 0)
        bytes.insert (bytes.begin(), (char) ((value & 0x7f) | 0x80));
    out += bytes;
}

// Takes the highest of the `count` bytes first: 480 in two bytes gives 0x01 0xe0.
void appendBigEndian (std::string& out, uint32_t value, int count)
{
    for (int i = count - 1; i >= 0; --i)
        out += (char) ((value >> (8 * i)) & 0xff);
}

// A valid one-track MIDI file of exactly `size` bytes: a text event pads it.
juce::File writeMidiOfSize (const juce::File& file, size_t size)
{
    // The sum is 33 bytes. It counts four bytes for the text length, which is right only for texts
    // of 2097152 to 268435455 bytes. A smaller request would get a shorter length field, and the
    // file would miss its exact size.
    const size_t fixed = 14 + 8 + 3 + 4 + 4; // header, track header, text event head, varlen, end of track
    std::string track;
    // Delta time zero, added as a single char because a string literal that begins with a zero
    // byte would append nothing.
    track += '\0';
    track += "\xff\x01";
    appendVarLen (track, (uint32_t) (size - fixed));
    track += std::string (size - fixed, 'x');
    // The explicit length of 4 keeps the zero bytes at both ends, which would otherwise end the
    // string early.
    track += std::string ("\0\xff\x2f\0", 4);

    std::string bytes = "MThd";
    // The header body is six bytes long: format 0, one track, 480 ticks per quarter note.
    appendBigEndian (bytes, 6, 4);
    appendBigEndian (bytes, 0, 2);
    appendBigEndian (bytes, 1, 2);
    appendBigEndian (bytes, 480, 2);
    bytes += "MTrk";
    appendBigEndian (bytes, (uint32_t) track.size(), 4);
    bytes += track;
    writeBytes (file, bytes);
    return file;
}

// Turns the result into one comparable string. The marker would show up if a file were refused
// without a reason being set.
juce::String admission (const juce::File& file)
{
    juce::String reason = "untouched";
    return validateMidiReadable (file, reason) ? juce::String ("ok") : reason;
}
} // namespace

// Empty input hashes to the FNV-1a start value, so an empty file still has a hash. A missing file
// or a folder gives an empty string instead, which keeps failure distinct from emptiness.
TEST (FileExportHashes, AreFnv1aInSixteenHexDigits)
{
    EXPECT_EQ (fnvHexString (""), "cbf29ce484222325");
    EXPECT_EQ (fnvHexString ("a"), "af63dc4c8601ec8c");
    EXPECT_EQ (fnvHexString ("t=3;").substring (0, 8), "a0453fee");

    const auto folder = freshFolder ("hashes");
    writeBytes (folder.getChildFile ("a.bin"), "a");
    EXPECT_EQ (hashFileHex (folder.getChildFile ("a.bin")), "af63dc4c8601ec8c");
    writeBytes (folder.getChildFile ("empty.bin"), "");
    EXPECT_EQ (hashFileHex (folder.getChildFile ("empty.bin")), "cbf29ce484222325");
    EXPECT_EQ (hashFileHex (folder.getChildFile ("missing.bin")), "");
    EXPECT_EQ (hashFileHex (folder), "") << "a folder opens but cannot be read";

    // Two chunks and a tail: the chunked read hashes every byte once.
    std::string big (65536 * 2 + 17, 'q');
    // Position 70000 lies beyond the first 65536 bytes, so hashing the first chunk twice would
    // give a different result.
    big[70000] = 'r';
    writeBytes (folder.getChildFile ("big.bin"), big);
    writeBytes (folder.getChildFile ("big2.bin"), big);
    EXPECT_EQ (hashFileHex (folder.getChildFile ("big.bin")), fnvHexString (juce::String (big)));

    EXPECT_TRUE (filesEqualBytes (folder.getChildFile ("big.bin"), folder.getChildFile ("big2.bin")));
    // Same length, with one different byte shortly before the second chunk ends at 131072. Neither
    // a size check nor a look at the first chunk can tell the files apart.
    big[131000] = 's';
    writeBytes (folder.getChildFile ("big2.bin"), big);
    EXPECT_FALSE (filesEqualBytes (folder.getChildFile ("big.bin"), folder.getChildFile ("big2.bin")));
    EXPECT_FALSE (filesEqualBytes (folder.getChildFile ("a.bin"), folder.getChildFile ("empty.bin")));
    // Two missing files do not count as equal, although both would hash to the same empty string.
    EXPECT_FALSE (filesEqualBytes (folder.getChildFile ("missing.bin"), folder.getChildFile ("missing2.bin")));
}

// Apart from the flaw under test the files are sound where it matters: song.txt holds a real
// melody and over.mid is well-formed MIDI, so only the ending and the size can be the reason for
// refusal. A folder with a .mid name counts as a file that does not exist.
TEST (FileExportAdmission, ChecksNameSizeAndContentInOrder)
{
    const auto folder = freshFolder ("admission");
    writeMelody (folder.getChildFile ("song.MID"));
    writeMelody (folder.getChildFile ("song.kar"));
    writeMelody (folder.getChildFile ("song.txt"));
    writeBytes (folder.getChildFile ("empty.mid"), "");
    writeBytes (folder.getChildFile ("text.mid"), "this is not a MIDI file at all");
    // 5 * 1024 * 1024 is 5242880. That size is still admitted, and one byte more is refused.
    writeMidiOfSize (folder.getChildFile ("limit.mid"), 5242880);
    writeMidiOfSize (folder.getChildFile ("over.mid"), 5242881);
    folder.getChildFile ("folder.mid").createDirectory();

    const struct
    {
        const char* name;
        const char* expected;
    } cases[] = {
        { "missing.mid", "file does not exist" },  { "folder.mid", "file does not exist" },
        { "song.txt", "not a .mid/.midi/.kar file" }, { "empty.mid", "file is empty" },
        { "over.mid", "file exceeds 5 MiB" },      { "text.mid", "not parseable as MIDI" },
        { "limit.mid", "ok" },                     { "song.MID", "ok" },
        { "song.kar", "ok" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (admission (folder.getChildFile (c.name)), c.expected) << c.name;
    // Confirms that the builder hit the size exactly, without which the two limit cases would
    // prove nothing.
    ASSERT_EQ (folder.getChildFile ("limit.mid").getSize(), 5242880);
}

// Child side: as an unprivileged user, a file it may not read is refused as unreadable.
TEST (McpCoresChild, UnreadableSourceAsUnprivilegedUser)
{
    const auto path = quillo::test::ChildTestProcess::variable ("QUILLO_TEST_UNREADABLE_FILE");
    if (path.empty())
        GTEST_SKIP() << "runs only as the child of a test";
    // Root can read files whatever their mode, so the refusal below would not happen for user 0.
    ASSERT_NE (::geteuid(), 0u);
    EXPECT_EQ (admission (juce::File (path)), "file unreadable");
}

TEST (FileExportAdmission, AFileTheUserMayNotReadIsUnreadable)
{
    if (! quillo::test::canRunAsUnprivilegedUser())
        GTEST_SKIP() << "needs root to switch to an unprivileged user";
    const auto melody = writeMelody (freshFolder ("unreadable-source").getChildFile ("song.mid"));
    // The locked file holds valid MIDI bytes, so the denied read is the only thing that can get it
    // refused.
    const quillo::test::UnreadableFile locked ("locked.mid", quillo::test::readBytes (melody));
    EXPECT_TRUE (quillo::test::runAsUnprivilegedUser ("McpCoresChild.UnreadableSourceAsUnprivilegedUser",
                                                      { locked.environmentEntry ("QUILLO_TEST_UNREADABLE_FILE") }));
}

// Letters outside ASCII are dropped, not transliterated, so the first name starts with "n".
// Underscore and hyphen stay, while spaces, dots and slashes go. A name with nothing left becomes
// "seed", and 30 letters are cut to the first 24, ending in x. The first literal is written in two
// pieces because the "c" of "code" would otherwise be read as part of the hex escape.
TEST (FileExportStems, KeepOnlySafeAsciiAndAtMost24)
{
    const struct
    {
        const char* name;
        const char* expected;
    } cases[] = {
        { "\xc3\x9cn\xc3\xaf" "code Beat #1", "ncodeBeat1" },
        { "!!! ...", "seed" },
        { "", "seed" },
        { "abcdefghijklmnopqrstuvwxyzABCD", "abcdefghijklmnopqrstuvwx" },
        { "Funk Groove 01", "FunkGroove01" },
        { "a_b-c.d/e", "a_b-cde" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (sanitizeStem (juce::String::fromUTF8 (c.name)), c.expected) << c.name;
}

// A blank path, a relative one and one with a leading space get the same answer, so the path is
// not trimmed into a valid one. A plain file is refused as the folder itself and also as a parent,
// where creating the subfolder fails.
TEST (FileExportOutDir, RefusesWhatCannotTakeFiles)
{
    const auto folder = freshFolder ("outdir");
    writeBytes (folder.getChildFile ("plain.txt"), "x");
    const auto file = folder.getChildFile ("plain.txt").getFullPathName();
    const auto dangling = folder.getChildFile ("dangling");
    // The link exists but its target does not, so it is neither a usable folder nor a place where
    // one can be created.
    ASSERT_EQ (::symlink ("/no/such/folder", dangling.getFullPathName().toRawUTF8()), 0);

    const struct
    {
        juce::String path;
        juce::String expected;
    } cases[] = {
        { "", "out_dir must be a non-empty absolute path" },
        { "   ", "out_dir must be a non-empty absolute path" },
        { "relative/out", "out_dir must be a non-empty absolute path" },
        { " " + folder.getFullPathName(), "out_dir must be a non-empty absolute path" },
        { file, "out_dir is an existing file, not a directory: " + file },
        { file + "/sub", "could not create out_dir: " + file + "/sub" },
        { dangling.getFullPathName(), "could not create out_dir: " + dangling.getFullPathName() },
    };
    for (const auto& c : cases)
    {
        // A recognisable start value shows that a refusal leaves the caller's folder variable as
        // it was.
        juce::File outDir ("/untouched");
        juce::String error;
        EXPECT_FALSE (prepareOutDir (c.path, {}, outDir, error)) << c.path;
        EXPECT_EQ (error, c.expected);
        EXPECT_EQ (outDir, juce::File ("/untouched"));
    }
}

TEST (FileExportOutDir, CreatesNestedFoldersAndResolvesALinkedOne)
{
    const auto folder = freshFolder ("outdir-ok");
    juce::File outDir;
    juce::String error;
    const auto nested = folder.getChildFile ("a/b/c");
    ASSERT_TRUE (prepareOutDir (nested.getFullPathName(), {}, outDir, error)) << error;
    EXPECT_EQ (outDir, nested);
    // Testing whether the folder can be written must not leave a file in it.
    EXPECT_TRUE (publishLeftovers (nested).isEmpty());

    const auto link = folder.getChildFile ("linked");
    ASSERT_EQ (::symlink (nested.getFullPathName().toRawUTF8(), link.getFullPathName().toRawUTF8()), 0);
    ASSERT_TRUE (prepareOutDir (link.getFullPathName(), {}, outDir, error)) << error;
    EXPECT_EQ (outDir, nested) << "publishing locks and names the real folder";
}

// A link inside a watched folder may not send files out of it; the user's own links
// above the watched folders, and paths outside every watched folder, are followed.
TEST (FileExportOutDir, ALinkInsideAWatchedFolderMayNotLeadOutOfIt)
{
    const auto root = freshFolder ("outdir-watched");
    const auto watched = root.getChildFile ("lib/Beats");
    const auto away = root.getChildFile ("away");
    // The layout has one link leading out of the watched folder (escape), one staying within it
    // (current), one placed above it (music) and one unrelated to it (outside-link).
    ASSERT_TRUE (watched.getChildFile ("2024").createDirectory());
    ASSERT_TRUE (away.createDirectory());
    const auto link = [] (const juce::File& target, const juce::File& at)
    { return ::symlink (target.getFullPathName().toRawUTF8(), at.getFullPathName().toRawUTF8()) == 0; };
    ASSERT_TRUE (link (away, watched.getChildFile ("escape")));
    ASSERT_TRUE (link (watched.getChildFile ("2024"), watched.getChildFile ("current")));
    ASSERT_TRUE (link (root.getChildFile ("lib"), root.getChildFile ("music")));
    ASSERT_TRUE (link (away, root.getChildFile ("outside-link")));
    // A music folder on another disk, linked from the home folder, holds a watched folder.
    ASSERT_TRUE (root.getChildFile ("disk/Music/EDM").createDirectory());
    ASSERT_TRUE (root.getChildFile ("home").createDirectory());
    ASSERT_TRUE (link (root.getChildFile ("disk/Music"), root.getChildFile ("home/Music")));
    // Only Beats and EDM are watched. Their parents lib and disk/Music are not, so the links that
    // lead to those parents may be followed.
    const std::vector<juce::File> roots { watched, root.getChildFile ("disk/Music/EDM") };

    // "Beats Export" and "EDM Export" begin with the name of a watched folder but lie beside it,
    // so a plain text prefix must not count as being inside. A path through music is reported by
    // its real location: music/Beats/escape/made names lib/Beats/escape.
    const struct
    {
        const char* path;
        const char* refusedLink; // empty: written into
        const char* written;
    } cases[] = {
        { "lib/Beats/escape", "lib/Beats/escape", "" },
        { "lib/Beats/escape/made", "lib/Beats/escape", "" },
        { "music/Beats/escape/made", "lib/Beats/escape", "" },
        { "lib/Beats/current", "", "lib/Beats/2024" },
        { "music/Beats/2024/new", "", "lib/Beats/2024/new" },
        { "lib/Beats Export", "", "lib/Beats Export" },
        { "outside-link/made", "", "away/made" },
        { "home/Music/EDM Export", "", "disk/Music/EDM Export" },
        { "home/Music/EDM/new", "", "disk/Music/EDM/new" },
    };
    // The order of the cases matters: outside-link/made really creates away/made, so the refused
    // cases, which require that folder to be absent, have to run first.
    for (const auto& c : cases)
    {
        juce::File outDir;
        juce::String error;
        const auto ok = prepareOutDir (root.getChildFile (c.path).getFullPathName(), roots, outDir, error);
        if (*c.refusedLink != 0)
        {
            EXPECT_FALSE (ok) << c.path;
            EXPECT_TRUE (error.endsWith (c.refusedLink)) << c.path << ": " << error;
            // The refusal must come before any folder is created, or "made" would already exist at
            // the far end of the link.
            EXPECT_FALSE (away.getChildFile ("made").exists()) << c.path;
        }
        else
        {
            EXPECT_TRUE (ok) << c.path << ": " << error;
            // Both sides are resolved, so a link in the path of the test root itself cannot cause
            // a mismatch.
            EXPECT_EQ (quillo::platform::resolvedPath (outDir), quillo::platform::resolvedPath (root.getChildFile (c.written)))
                << c.path;
        }
    }
}

// Child side: prepareOutDir run as an unprivileged user on a folder it cannot write.
TEST (McpCoresChild, UnwritableOutDir)
{
    const auto path = quillo::test::ChildTestProcess::variable ("QUILLO_TEST_OUT_DIR");
    if (path.empty())
        GTEST_SKIP() << "runs only as the child of a test";
    // The mode of the folder would not stop root, so the check only means something for another
    // user.
    ASSERT_NE (::geteuid(), 0u);
    juce::File outDir;
    juce::String error;
    EXPECT_FALSE (prepareOutDir (path, {}, outDir, error));
    EXPECT_EQ (error, "out_dir not writable: " + juce::String (path) + " (permission denied)");
}

TEST (FileExportOutDir, AnUnwritableFolderIsRefusedForAnUnprivilegedUser)
{
    if (::geteuid() != 0 || ! juce::File ("/usr/bin/setpriv").existsAsFile())
        GTEST_SKIP() << "needs root to switch to an unprivileged user";

    // In /tmp so the other user can reach it; owned by root, mode 0755.
    const auto folder = juce::File ("/tmp").getChildFile ("quillo-readonly-" + freshPlainUuid());
    ASSERT_TRUE (folder.createDirectory());
    // Set explicitly so that the umask of the test run cannot change it: others may enter and list
    // the folder but not write to it.
    ASSERT_TRUE (quillo::platform::setPermissions (folder, 0755));

    EXPECT_TRUE (quillo::test::runAsUnprivilegedUser ("McpCoresChild.UnwritableOutDir",
                                                      { "QUILLO_TEST_OUT_DIR=" + folder.getFullPathName().toStdString() }));
    EXPECT_TRUE (fileNamesIn (folder).isEmpty()) << "no probe left behind";
    folder.deleteRecursively();
}

// The parameter picks the file system: false uses an ordinary fresh folder, true the tmpfs one.
// The melodies always come from a separate folder, so counts of names in outDir cover published
// files only.
class PublishAtomic : public testing::TestWithParam<bool>
{
protected:
    void SetUp() override
    {
        outDir = GetParam() ? tmpfs.folder : freshFolder ("publish");
        // Skipping here prevents the test body from running, but GoogleTest still calls TearDown,
        // which is why that checks for an unset outDir as well.
        if (outDir == juce::File())
            GTEST_SKIP() << "no tmpfs here";
        sources = freshFolder ("publish-sources");
        song = writeMelody (sources.getChildFile ("song.mid"));
        // The extra argument makes this melody's bytes differ from those of song, which the clash
        // tests rely on.
        other = writeMelody (sources.getChildFile ("other.mid"), 3);
    }

    void TearDown() override
    {
        if (outDir != juce::File())
        {
            EXPECT_TRUE (publishLeftovers (outDir).isEmpty()) << publishLeftovers (outDir).joinIntoString (",");
        }
    }

    // Passes the true hash of the source. Tests that want a wrong hash or a missing source call
    // publishAtomic directly.
    PublishResult publish (const juce::File& source, const juce::String& name, CollisionPolicy policy = CollisionPolicy::AltName)
    {
        return publishAtomic (source, outDir, name, hashFileHex (source), policy);
    }

    quillo::test::TmpfsFolder tmpfs { "publish" };
    juce::File outDir, sources, song, other;
};

// Publishing the same bytes under the same name again is a success of its own kind: it returns the
// existing path and adds no second file, even though the policy would allow an alternative name.
TEST_P (PublishAtomic, CreatesThenRecognisesTheSameBytes)
{
    const auto first = publish (song, "Song.mid");
    ASSERT_EQ (first.status, PublishResult::Created) << first.error;
    EXPECT_EQ (first.path, outDir.getChildFile ("Song.mid").getFullPathName());
    EXPECT_TRUE (first.error.isEmpty());
    EXPECT_TRUE (filesEqualBytes (song, juce::File (first.path)));
    EXPECT_TRUE (song.existsAsFile()) << "the source stays";

    // Taken before the second call, so that a rewrite with identical bytes would show up as a
    // changed time.
    const auto modified = juce::File (first.path).getLastModificationTime();
    const auto again = publish (song, "Song.mid");
    EXPECT_EQ (again.status, PublishResult::Existing);
    EXPECT_EQ (again.path, first.path);
    EXPECT_EQ (fileNamesIn (outDir), juce::StringArray ("Song.mid"));
    EXPECT_EQ (juce::File (first.path).getLastModificationTime(), modified);
}

TEST_P (PublishAtomic, OtherBytesUnderTheNameGoToAnAltNameOrAreReported)
{
    ASSERT_EQ (publish (song, "Song.mid").status, PublishResult::Created);
    // The same bytes under another name are published again. Only the file under the wanted name
    // is compared, not the rest of the folder.
    ASSERT_EQ (publish (song, "Song.midi").status, PublishResult::Created);

    const auto clash = publish (other, "Song.mid", CollisionPolicy::ReportClash);
    EXPECT_EQ (clash.status, PublishResult::Clash);
    EXPECT_EQ (clash.path, outDir.getChildFile ("Song.mid").getFullPathName());
    EXPECT_EQ (fileNamesIn (outDir).size(), 2) << "nothing written";

    // An alternative name is "Song__", eight hex digits and ".mid", so 6 + 8 + 4 = 18 characters.
    // It ends in .mid even when .midi was asked for.
    for (const auto* wanted : { "Song.mid", "Song.midi" })
    {
        const auto alt = publish (other, wanted);
        ASSERT_EQ (alt.status, PublishResult::Created) << alt.error;
        const auto name = juce::File (alt.path).getFileName();
        EXPECT_TRUE (name.startsWith ("Song__") && name.endsWith (".mid") && name.length() == 18) << name;
        EXPECT_TRUE (name.substring (6, 14).containsOnly ("0123456789abcdef")) << name;
        EXPECT_TRUE (filesEqualBytes (other, juce::File (alt.path)));
    }
    EXPECT_TRUE (filesEqualBytes (song, outDir.getChildFile ("Song.mid"))) << "never overwritten";
    EXPECT_TRUE (filesEqualBytes (song, outDir.getChildFile ("Song.midi")));
    // Two originals and two alternatives: the second call for the same bytes got a further name
    // and did not reuse the first alternative.
    EXPECT_EQ (fileNamesIn (outDir).size(), 4);
}

// Each case stops at a different step. The missing source fails while it is copied, the song fails
// because the given hash is not its own, and the text file passes with its correct hash but then
// fails to parse.
TEST_P (PublishAtomic, FailuresLeaveNothingBehind)
{
    writeBytes (sources.getChildFile ("text.mid"), "plain text");
    const struct
    {
        juce::File source;
        juce::String hash;
        juce::String expected;
    } cases[] = {
        { song, "0000000000000000", "staged output hash mismatch (copy corrupted)" },
        { sources.getChildFile ("text.mid"), hashFileHex (sources.getChildFile ("text.mid")),
          "staged output invalid (not parseable as MIDI)" },
        { sources.getChildFile ("missing.mid"), "0000000000000000", "could not stage temp file in out_dir (file not found)" },
    };
    for (const auto& c : cases)
    {
        const auto result = publishAtomic (c.source, outDir, "Out.mid", c.hash, CollisionPolicy::AltName);
        EXPECT_EQ (result.status, PublishResult::Failed);
        EXPECT_EQ (result.error, c.expected);
        // A failed result carries no path, so it cannot be mistaken for a place where a file
        // exists.
        EXPECT_TRUE (result.path.isEmpty());
    }
    EXPECT_TRUE (fileNamesIn (outDir).isEmpty());
}

TEST_P (PublishAtomic, RenameFailuresAreReportedNotHidden)
{
    {
        // EACCES means neither that the name is taken nor that the operation is unsupported, so
        // the call must fail at once and try no other name or method. The injected errors last
        // until the end of the block.
        const quillo::test::ScopedNoReplaceErrors injected (EACCES, EACCES);
        const auto result = publish (song, "Song.mid");
        EXPECT_EQ (result.status, PublishResult::Failed);
        EXPECT_EQ (result.error, "could not publish (rename failed): " + outDir.getChildFile ("Song.mid").getFullPathName());
    }
    {
        // Every name reported taken: the alternative names run out.
        const quillo::test::ScopedNoReplaceErrors injected (EEXIST, 0);
        const auto result = publish (song, "Song.mid");
        EXPECT_EQ (result.status, PublishResult::Failed);
        EXPECT_EQ (result.error, "could not find a free alt name in out_dir");
    }
    // Checked before the next block, which does publish a file.
    EXPECT_TRUE (fileNamesIn (outDir).isEmpty());
    {
        // No hard links and no exclusive rename: the guarded plain rename.
        const quillo::test::ScopedNoReplaceErrors injected (EXDEV, EINVAL);
        // The fallback must give the same three answers as the normal route: created, existing for
        // equal bytes, and clash for different ones.
        EXPECT_EQ (publish (song, "Song.mid").status, PublishResult::Created);
        EXPECT_EQ (publish (song, "Song.mid").status, PublishResult::Existing);
        EXPECT_EQ (publish (other, "Song.mid", CollisionPolicy::ReportClash).status, PublishResult::Clash);
    }
    EXPECT_EQ (fileNamesIn (outDir), juce::StringArray ("Song.mid"));
    EXPECT_TRUE (filesEqualBytes (song, outDir.getChildFile ("Song.mid")));
}

// Names the two runs Home and Tmpfs in the test output in place of the indexes 0 and 1.
INSTANTIATE_TEST_SUITE_P (FileSystems, PublishAtomic, testing::Values (false, true),
                          [] (const auto& info) { return info.param ? "Tmpfs" : "Home"; });

// Child side, in a mount namespace of its own: publishing onto a full volume.
TEST (McpCoresChild, PublishOntoAFullVolume)
{
    quillo::test::SmallVolume volume ("publish-full", 256);
    if (! volume.mounted())
        GTEST_SKIP() << "runs only as the child of a test that may mount";
    // The source lies outside the small volume, so filling that volume cannot damage it and only
    // the staged copy runs out of space.
    const auto song = writeMelody (freshFolder ("publish-full-src").getChildFile ("song.mid"));
    volume.fill();

    const auto result = publishAtomic (song, volume.folder, "Song.mid", hashFileHex (song), CollisionPolicy::AltName);
    EXPECT_EQ (result.status, PublishResult::Failed);
    EXPECT_EQ (result.error, "could not stage temp file in out_dir (disk full)");
    EXPECT_EQ (fileNamesIn (volume.folder), juce::StringArray ("filler")) << "no stage left behind";
}

TEST (PublishAtomicFullDisk, AFullOutputVolumeIsReportedAsAFullDisk)
{
    // An empty result means the child could not get its mount, which is a skip. A result of false
    // is a real failure and is caught below.
    const auto passed = quillo::test::runWithOwnMounts ("McpCoresChild.PublishOntoAFullVolume");
    if (! passed)
        GTEST_SKIP() << "needs root with the right to mount a small volume";
    EXPECT_TRUE (*passed);
}

// Child side: holds a folder's publish lock until told to let go.
TEST (McpCoresChild, HoldPublishLock)
{
    if (! quillo::test::ChildTestProcess::isChild())
        GTEST_SKIP() << "runs only as the child of a test";
    quillo::test::ChildTestProcess::adoptParentHome();
    // The parent sends the name that publishLockName gives for its folder, so this holds the same
    // lock that publishAtomic will ask for there.
    auto& lock = quillo::NamedLock::forName (quillo::test::ChildTestProcess::variable ("QUILLO_TEST_LOCK_NAME"));
    ASSERT_TRUE (lock.enter (5000));
    // Sent only once the lock is held, so the parent cannot try to publish too early. The read
    // that follows then blocks until the parent has finished its attempt.
    quillo::test::ChildTestProcess::reply ("held");
    quillo::test::ChildTestProcess::readCommand();
    lock.exit();
}

TEST (PublishAtomicLock, AnotherProcessHoldingTheFolderMakesItBusy)
{
    const auto outDir = freshFolder ("publish-locked");
    const auto song = writeMelody (freshFolder ("publish-locked-src").getChildFile ("song.mid"));

    quillo::test::ChildTestProcess child;
    ASSERT_TRUE (child.start ("McpCoresChild.HoldPublishLock", "hold",
                              { "QUILLO_TEST_LOCK_NAME=" + publishLockName (outDir).toStdString() }));
    ASSERT_EQ (child.nextReply (std::chrono::seconds (60)), "held");

    // The steady clock does not jump when the system time is changed, so the measured wait is
    // reliable.
    const auto started = std::chrono::steady_clock::now();
    const auto busy = publishAtomic (song, outDir, "Song.mid", hashFileHex (song), CollisionPolicy::AltName);
    const auto waited = std::chrono::steady_clock::now() - started;
    EXPECT_EQ (busy.status, PublishResult::Failed);
    EXPECT_EQ (busy.error, "out_dir busy (could not acquire publish lock)");
    // A busy folder is waited for and not refused at once: at least 9.5 seconds must pass before
    // the call gives up.
    EXPECT_GE (waited, std::chrono::milliseconds (9500));
    EXPECT_TRUE (fileNamesIn (outDir).isEmpty());

    child.send ("release");
    // Waiting for the child to exit guarantees that the lock is free. The same call then succeeds,
    // which shows that the lock was the only obstacle.
    EXPECT_EQ (child.waitForExit (std::chrono::seconds (30)), 0);
    EXPECT_EQ (publishAtomic (song, outDir, "Song.mid", hashFileHex (song), CollisionPolicy::AltName).status,
               PublishResult::Created);
}
