/*
 * Pins the registry file down to its bytes: how a handle opens, checks and recreates it, where API
 * writes land, how text is cut, and what a handle does when it can't map the file. The helpers
 * work outside the mapping: writeFile plants a file before a handle opens it, fileBytes reads the
 * result, and valueAt, textAt and isFreshFile check it against fixed offsets. LogMark has to exist
 * before the handle is opened, since the messages come from the opening. The full-disk case has
 * two halves, a parent test that starts a child test with mounts of its own.
 */
#include "tests/registry/RegistryTestSupport.h"

#include "registry/RegistryText.h"
#include "registry/SessionRegistry.h"

#include "app/platform/ProcessInfo.h"
#include "tests/app/AppTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

using namespace quillo::test;

namespace
{
// Literal numbers, not sizeof, so a changed layout shows up as a failure. They fit together: 16
// header bytes, 128 receiver slots of 396,352 bytes up to 50,733,072, then master slots of 112
// bytes; 8 of those end at 50,733,968, and 88 bytes remain to the end of the file.
constexpr juce::int64 fileSize = 50734056;
constexpr size_t receiverSlotStart (int k) { return 16 + (size_t) k * 396352; }
constexpr size_t masterSlotStart (int k) { return 50733072 + (size_t) k * 112; }

juce::MemoryBlock fileBytes()
{
    juce::MemoryBlock bytes;
    SessionRegistry::standardFile().loadFileAsData (bytes);
    return bytes;
}

// Copies the bytes because an offset needn't suit the alignment of T. Callers must keep offset +
// sizeof (T) within the block.
template <typename T>
T valueAt (const juce::MemoryBlock& bytes, size_t offset)
{
    T value {};
    std::memcpy (&value, static_cast<const char*> (bytes.getData()) + offset, sizeof (T));
    return value;
}

std::string textAt (const juce::MemoryBlock& bytes, size_t offset)
{
    return std::string (static_cast<const char*> (bytes.getData()) + offset);
}

// Builds the file an opening is to find. Deleting first keeps old content out, and resize_file
// fills the new length with zeros, so a file planted without magic and version is zero throughout.
void writeFile (juce::int64 size, uint32_t magic, uint32_t version)
{
    const auto file = SessionRegistry::standardFile();
    file.getParentDirectory().createDirectory();
    file.deleteFile();
    file.create();
    std::filesystem::resize_file (file.getFullPathName().toStdString(), (uintmax_t) size);
    if (size >= 8 && (magic != 0 || version != 0))
    {
        juce::FileOutputStream out (file);
        // The stream opens at the end of an existing file. Without the move to 0 the two numbers
        // would be appended and make the file 8 bytes too long.
        out.setPosition (0);
        out.writeInt ((int) magic);
        out.writeInt ((int) version);
    }
}

// Every byte zero except magic, version and the 128 snapshot index words.
::testing::AssertionResult isFreshFile (const juce::MemoryBlock& bytes)
{
    if ((juce::int64) bytes.getSize() != fileSize)
        return ::testing::AssertionFailure() << "size " << bytes.getSize();
    auto expected = juce::MemoryBlock ((size_t) fileSize, true);
    auto* data = static_cast<char*> (expected.getData());
    const uint32_t identity[2] = { 0x516c526d, 22 };
    std::memcpy (data, identity, 8);
    for (int k = 0; k < 128; ++k)
    {
        const int32_t two = 2;
        // 2 is the index word for middle buffer 2, not fresh, generation 0: (0 << 3) | 0 | 2.
        std::memcpy (data + receiverSlotStart (k) + 176, &two, 4);
    }
    if (bytes != expected)
        return ::testing::AssertionFailure() << "content differs from a fresh file";
    return ::testing::AssertionSuccess();
}

juce::String sizeMessage (juce::int64 size)
{
    return "SessionRegistry: registry file has " + juce::String (size)
           + " bytes, this build expects 50734056 - another Quillo build wrote it. Close ALL Quillo instances before switching builds. Recreating the file now.";
}

juce::String layoutMessage (const char* version)
{
    return "SessionRegistry: found registry layout v" + juce::String (version)
           + ", this build needs v22 - close ALL Quillo instances before switching builds. Recreating the file now.";
}

struct OpenCase
{
    const char* name;
    juce::int64 size; // -1: no file
    uint32_t magic;
    uint32_t version;
    juce::String message; // empty: no message
};
} // namespace

TEST (RegistryFile, OpensChecksAndRecreatesWithTheExactMessages)
{
    // Size is judged before content: the empty file has neither magic nor version, yet gets the
    // size message. At the right size, a wrong magic or version gives the layout message, which
    // prints the version found as a signed number, so 0xffffffff reads -1. A wrong magic beside
    // version 22 therefore reports v22.
    const OpenCase cases[] = {
        { "missing", -1, 0, 0, {} },
        { "one byte short", fileSize - 1, 0x516c526d, 22, sizeMessage (fileSize - 1) },
        { "one byte long", fileSize + 1, 0x516c526d, 22, sizeMessage (fileSize + 1) },
        { "empty", 0, 0, 0, sizeMessage (0) },
        { "all zero", fileSize, 0, 0, layoutMessage ("0") },
        { "wrong magic", fileSize, 0x12345678, 22, layoutMessage ("22") },
        { "older layout", fileSize, 0x516c526d, 21, layoutMessage ("21") },
        { "damaged version", fileSize, 0x516c526d, 0xffffffff, layoutMessage ("-1") },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        if (c.size < 0)
            SessionRegistry::standardFile().deleteFile();
        else
            writeFile (c.size, c.magic, c.version);

        LogMark log;
        {
            SessionRegistry registry;
            EXPECT_TRUE (registry.isMapped());
        }
        EXPECT_EQ (log.count ("SessionRegistry: "), c.message.isNotEmpty() ? 1 : 0);
        if (c.message.isNotEmpty())
        {
            EXPECT_EQ (log.count (c.message + "\n"), 1);
        }
        EXPECT_TRUE (isFreshFile (fileBytes()));
    }
}

TEST (RegistryFile, ValidFileWithOtherProcessesSlotsIsMappedUnchanged)
{
    {
        // This handle closes without giving up its Receiver or its master, so the second one opens
        // a file with taken slots.
        SessionRegistry first;
        ASSERT_GE (first.claimReceiverSlot ({}, "token", "Bass").slot, 0);
        ASSERT_GE (first.registerMaster ("session", "owner").slot, 0);
    }
    const auto before = fileBytes();

    LogMark log;
    SessionRegistry second;
    ASSERT_TRUE (second.isMapped());
    EXPECT_EQ (log.count ("SessionRegistry"), 0);
    // Opening a valid file may not write a byte, or it would disturb other processes that have it
    // mapped.
    EXPECT_EQ (fileBytes(), before);
    EXPECT_EQ (SessionRegistry::readStr (second.layout()->receivers[0].displayName), "Bass");
}

TEST (RegistryFile, ApiWritesLandAtTheDocumentedOffsets)
{
    SessionRegistry registry;
    ASSERT_TRUE (registry.isMapped());

    // Two earlier claims move the Receiver under test to slot 2.
    registry.claimReceiverSlot ({}, "t0", "zero");
    registry.claimReceiverSlot ({}, "t1", "one");
    const auto claim = registry.claimReceiverSlot ("0123456789abcdef0123456789abcdef", "owner-token", "Keys");
    ASSERT_EQ (claim.slot, 2);
    ASSERT_TRUE (registry.adoptReceiver (2, claim.uuid, "owner-token", "session-a", 3));
    ASSERT_EQ (registry.registerMaster ("session-a", "master-owner").slot, 0);
    ASSERT_TRUE (registry.tryClaimMaintenance ("master-owner"));
    registry.notifyLibraryChanged();

    SessionRegistry::SnapshotProducerCursor cursor;
    auto snapshot = makeTaggedSnapshot (77);
    ASSERT_TRUE (registry.publishSnapshotIfMatches (2, claim.uuid, "session-a", 3, cursor, *snapshot));

    const auto bytes = fileBytes();
    const auto slot = receiverSlotStart (2);
    EXPECT_EQ (valueAt<uint32_t> (bytes, 0), 0x516c526du);
    EXPECT_EQ (valueAt<uint32_t> (bytes, 4), 22u);
    EXPECT_EQ (valueAt<int32_t> (bytes, 8), registry.changeCounter());
    EXPECT_EQ (valueAt<int32_t> (bytes, 12), 3);
    EXPECT_EQ (textAt (bytes, slot + 0), "0123456789abcdef0123456789abcdef");
    EXPECT_EQ (textAt (bytes, slot + 40), "Keys");
    EXPECT_EQ (textAt (bytes, slot + 72), "session-a");
    EXPECT_EQ (textAt (bytes, slot + 112), "owner-token");
    EXPECT_EQ (valueAt<uint8_t> (bytes, slot + 152), 1);
    EXPECT_GT (valueAt<int64_t> (bytes, slot + 160), 0);
    EXPECT_EQ (valueAt<int32_t> (bytes, slot + 168), 3);
    EXPECT_EQ (valueAt<int32_t> (bytes, slot + 172), quillo::platform::currentProcessId());
    // Published from buffer 0: the word names it fresh in the slot's generation
    // (bits 3-31), the producer now owns buffer 2.
    EXPECT_EQ (valueAt<int32_t> (bytes, slot + 176), (int32_t) ((registry.streamGeneration (2) << 3) | 4 | 0));
    EXPECT_EQ (cursor.index, 2u);
    EXPECT_EQ (valueAt<uint64_t> (bytes, slot + 184), 77u);
    EXPECT_EQ (valueAt<int32_t> (bytes, slot + 184 + 84), snapshot->noteCount);
    // Notes begin 96 bytes into the buffer and take 32 bytes each, so this is the double at byte 8
    // of note 5: 184 + 96 + 160 + 8 = 448 from the slot start.
    EXPECT_EQ (valueAt<double> (bytes, slot + 184 + 96 + 32 * 5 + 8), 5.0);
    EXPECT_EQ (valueAt<uint32_t> (bytes, slot + 393688), registry.streamGeneration (2));
    EXPECT_EQ (valueAt<int32_t> (bytes, slot + 395788), 3); // idle launch mode
    // No audition was published here. In a fresh file these bytes are zero, so the non-zero values
    // come from claiming or adopting the slot, which leaves an idle command behind.
    EXPECT_EQ (valueAt<int64_t> (bytes, slot + 396304), -1);
    EXPECT_EQ (valueAt<double> (bytes, slot + 396312), 1.0);
    EXPECT_EQ (valueAt<uint8_t> (bytes, slot + 396320), 1);
    EXPECT_EQ (valueAt<double> (bytes, slot + 396336), 1.0);

    const auto master = masterSlotStart (0);
    EXPECT_EQ (textAt (bytes, master + 0), "session-a");
    EXPECT_EQ (textAt (bytes, master + 40), "master-owner");
    EXPECT_EQ (valueAt<uint8_t> (bytes, master + 80), 1);
    EXPECT_GT (valueAt<int64_t> (bytes, master + 88), 0);
    EXPECT_EQ (valueAt<int32_t> (bytes, master + 96), quillo::platform::currentProcessId());
    EXPECT_EQ (valueAt<int64_t> (bytes, master + 104),
               quillo::platform::processStartTimeMicros (quillo::platform::currentProcessId()));

    // The maintenance fields start where 8 master slots end: 50,733,072 + 8 * 112 = 50,733,968.
    // The owner follows 40 bytes on, as in a master slot, and the single notifyLibraryChanged call
    // makes the counter at 50,734,048 read 1.
    EXPECT_EQ (textAt (bytes, 50733968), "");
    EXPECT_EQ (textAt (bytes, 50734008), "master-owner");
    EXPECT_EQ (valueAt<int32_t> (bytes, 50734048), 1);
}

TEST (RegistryFile, TextFieldsAreCutWholeAndReadUpToTheNul)
{
    using quillo::registry::readText;
    using quillo::registry::writeText;

    struct Case
    {
        const char* name;
        juce::String written;
        juce::String read;
    };
    const juce::String id39 = juce::String::repeatedString ("a", 39);
    const Case ids[] = {
        { "39 bytes stored whole", id39, id39 },
        { "longer cut to 39", id39 + "bcdef", id39 },
        { "trimmed", "  token \t", "token" },
        // "é" is two bytes: the 39-byte cut would split it, so it goes whole.
        { "no partial character", juce::String::repeatedString ("a", 38) + juce::String::fromUTF8 ("\xc3\xa9"),
          juce::String::repeatedString ("a", 38) },
    };
    for (const auto& c : ids)
    {
        SCOPED_TRACE (c.name);
        char field[40];
        // Filled with x so that leftovers show. Even for the 5 bytes of "token" the last byte must
        // turn into 0, which proves that writeText sets it for short text too.
        std::memset (field, 'x', sizeof (field));
        writeText (field, c.written);
        EXPECT_EQ (field[39], 0);
        EXPECT_EQ (readText (field), c.read);
    }

    char name[32];
    writeText (name, juce::String::repeatedString ("n", 40));
    EXPECT_EQ (readText (name).length(), 31);
    char path[512];
    writeText (path, juce::String::repeatedString ("p", 600));
    EXPECT_EQ (readText (path).length(), 511);
    EXPECT_EQ (path[511], 0);

    char damaged[8] = { 'a', 'b', 0, 'c', 'd', 'e', 'f', 'g' };
    EXPECT_EQ (readText (damaged), "ab");
    // Without a NUL the array size ends the read, so the text can't run on into other memory.
    char noNul[4] = { 'w', 'x', 'y', 'z' };
    EXPECT_EQ (readText (noNul), "wxyz");
    // 0xff can't occur in UTF-8. Reading keeps the valid part in front of it and drops what
    // follows, even the valid letters.
    char badUtf8[6] = { 'o', 'k', (char) 0xff, 'n', 'o', 0 };
    EXPECT_EQ (readText (badUtf8), "ok");
}

TEST (RegistryFile, LockNameIsTheHashOfThePath)
{
    using quillo::registry::RegistryLock;
    // Each process works the name out for itself, so a path must keep giving the same name or they
    // would lock apart. For /a the hash is 47 * 101 + 97 = 4844, written in hex without padding as
    // 12ec.
    EXPECT_EQ (RegistryLock::standardName (juce::File ("/a")), "QuilloReg_12ec");
    EXPECT_EQ (RegistryLock::standardName (juce::File (juce::String::fromUTF8 ("/home/\xc3\xbc/registry.dat"))),
               "QuilloReg_be31f17f79a5e9a");
}

TEST (RegistryFile, UnmappedHandleReturnsEmptyResults)
{
    // A folder where the file should be: creation fails and the handle stays unmapped.
    const auto file = SessionRegistry::standardFile();
    file.deleteFile();
    ASSERT_TRUE (file.createDirectory());
    LogMark log;
    SessionRegistry registry;
    EXPECT_FALSE (registry.isMapped());
    EXPECT_EQ (log.count ("SessionRegistry: cannot open the registry file for writing: "), 1);

    SessionRegistry::SnapshotProducerCursor cursor;
    SessionRegistry::StreamTarget target;
    // With nothing mapped the calls return their refusal values: slot -1, false, 0 or, from
    // ownsSlotTri, the 1 that also means not owned.
    EXPECT_EQ (registry.registerMaster ("s", "o").slot, -1);
    EXPECT_EQ (registry.claimReceiverSlot ({}, "o", "n").slot, -1);
    EXPECT_EQ (registry.countOtherLiveMasters ("o"), 0);
    EXPECT_FALSE (registry.tryClaimMaintenance ("o"));
    EXPECT_FALSE (registry.liveMasterHoldsToken ("o"));
    EXPECT_FALSE (registry.publishSnapshot (0, cursor, emptyCellSnapshot()));
    EXPECT_FALSE (registry.publishSnapshotIfMatches (0, "u", "s", 0, cursor, emptyCellSnapshot()));
    EXPECT_FALSE (registry.resolveMidiStreamTarget ("s", "u", target));
    EXPECT_EQ (target.slotIndex, -1);
    EXPECT_EQ (registry.ownsSlotTri (0, "u", "o"), 1);
    EXPECT_EQ (registry.resetMidiStreamConsumer (0, "u", "o"), 0u);
    EXPECT_FALSE (registry.adoptReceiver (0, "u", "o", "s", 0));
    EXPECT_EQ (registry.streamGeneration (0), 0u);
    EXPECT_EQ (registry.checkMasterSlot (0, "s", "o"), SessionRegistry::SlotCheck::notOurs);
    // These calls return nothing, so the check is that they come back at all without a mapping to
    // write to. The library counter stays 0 despite the notification.
    registry.cleanupDead();
    registry.notifyLibraryChanged();
    registry.touchMaster (0, "s", "o");
    registry.unregisterMaster (0, "o");
    registry.releaseMaintenance ("o");
    registry.setNameByOwner (0, "u", "o", "n");
    EXPECT_EQ (registry.libraryChangeCounter(), 0);
    EXPECT_EQ (registry.changeCounter(), 0);
    // The folder stands at the path of the registry file and would keep later tests from creating
    // it.
    file.deleteRecursively();
}

// Child side, in a mount namespace of its own: a disk too full for the registry leaves
// no short file to read as another build's at the next start, the reason is logged once
// however many handles try, and a try after space was freed maps a fresh file.
TEST (RegistryFileChild, OnAFullVolume)
{
    SmallVolume volume ("registry-full", 64 * 1024);
    if (! volume.mounted())
        GTEST_SKIP() << "runs only as the child of a test that may mount";
    volume.fill();
    const auto file = volume.folder.getChildFile ("registry.dat");

    LogMark log;
    SessionRegistry first (file, {});
    EXPECT_FALSE (first.isMapped());
    EXPECT_FALSE (file.exists()) << "no short file left behind";
    {
        SessionRegistry second (file, {});
        EXPECT_FALSE (second.isMapped());
    }
    // Third failed try in this process, after one by each handle; the counts below still allow
    // just one log line.
    EXPECT_FALSE (first.reopenIfUnmapped());
    EXPECT_EQ (log.count ("SessionRegistry: cannot size the registry file: No space left on device\n"), 1);
    EXPECT_EQ (log.count ("SessionRegistry: "), 1);

    ASSERT_TRUE (volume.folder.getChildFile ("filler").deleteFile());
    EXPECT_TRUE (first.reopenIfUnmapped());
    EXPECT_TRUE (first.isMapped());
    EXPECT_EQ (file.getSize(), fileSize);
    // A short file left by the failed tries would have been reported on this reopening with the
    // size message and raised the count to 2.
    EXPECT_EQ (log.count ("SessionRegistry: "), 1) << "a fresh file, not another build's";
    juce::MemoryBlock bytes;
    file.loadFileAsData (bytes);
    EXPECT_TRUE (isFreshFile (bytes));
}

TEST (RegistryFile, AFullDiskLeavesNoFileLogsOnceAndATryAfterFreeingMaps)
{
    // The name has to match the suite and test name of the child above, so rename both together.
    // An empty result means the mounts could not be set up; a value carries the child's verdict.
    const auto passed = runWithOwnMounts ("RegistryFileChild.OnAFullVolume");
    if (! passed)
        GTEST_SKIP() << "needs root with the right to mount a small volume";
    EXPECT_TRUE (*passed);
}
