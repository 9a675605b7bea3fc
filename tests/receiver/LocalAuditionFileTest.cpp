// What the Receiver accepts of a Doruvu's local-audition command file.
#include "core/audition/LocalAuditionFile.h"

#include "tests/receiver/LocalAuditionTestFile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

using quillo::test::LocalAuditionTestFile;

namespace
{
// Names are fixed inside one shared temp folder, so files from an earlier run can still be there
// and get overwritten.
juce::File scratchFile (const char* name)
{
    return juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("qlac-test").getChildFile (name);
}
} // namespace

TEST (LocalAuditionFile, ReadsAWellFormedClipInFileOrder)
{
    LocalAuditionTestFile file;
    file.startNorm = 0.25;
    // The times run 2.0, 0.5, 1.0, 1.5, so a reader that sorted by beat would fail the index
    // checks below. The messages are 3, 3, 2 and 1 bytes long, covering each accepted length.
    file.events = { { 2.0, { 0xb0, 7, 90 } }, { 0.5, { 0x91, 64, 80 } }, { 1.0, { 0xc1, 5 } }, { 1.5, { 0xf8 } } };
    const auto clip = readLocalAuditionFile (file.writeTo (scratchFile ("good.qlac")));
    ASSERT_NE (clip, nullptr);
    // Length and id are not set above; these are the defaults of LocalAuditionTestFile.
    EXPECT_EQ (clip->lengthBeats, 4.0);
    EXPECT_EQ (clip->startNorm, 0.25);
    EXPECT_EQ (clip->dbId, 42);
    ASSERT_EQ (clip->events.size(), 4u);
    EXPECT_EQ (clip->events[0].beats, 2.0);
    EXPECT_TRUE (clip->events[0].message.isController());
    EXPECT_EQ (clip->events[1].message.getNoteNumber(), 64);
    EXPECT_EQ (clip->events[2].message.getRawDataSize(), 2);
    EXPECT_EQ (clip->events[3].message.getRawDataSize(), 1);
}

TEST (LocalAuditionFile, RefusesEveryBrokenField)
{
    struct Case
    {
        const char* what;
        // Edits a default file in place. Several rows index events[1], so the default must hold at
        // least two events.
        std::function<void (LocalAuditionTestFile&)> change;
        bool accepted;
        // Compared only for accepted rows; 0.0 fits the rows that leave the start alone.
        double startNorm = 0.0;
    };
    const double inf = std::numeric_limits<double>::infinity();
    // A finite start outside 0 to 1 is clamped (1.5 gives 1.0, -2 gives 0.0), while an infinite
    // one refuses the file. A time of -0.0 passes where -1 does not, since -0.0 compares equal to
    // zero. In the last row the count stays 2 with three events written, so the third is just
    // trailing bytes.
    const Case cases[] = {
        { "wrong magic", [] (auto& f) { f.magic = 0x516c4164; }, false },
        { "version 2", [] (auto& f) { f.version = 2; }, false },
        { "length 0", [] (auto& f) { f.lengthBeats = 0.0; }, false },
        { "length NaN", [] (auto& f) { f.lengthBeats = std::nan (""); }, false },
        { "start infinite", [inf] (auto& f) { f.startNorm = inf; }, false },
        { "start 1.5 clamped", [] (auto& f) { f.startNorm = 1.5; }, true, 1.0 },
        { "start -2 clamped", [] (auto& f) { f.startNorm = -2.0; }, true, 0.0 },
        { "count 0", [] (auto& f) { f.eventCount = 0; f.events.clear(); }, false },
        { "count 1,000,001", [] (auto& f) { f.eventCount = 1000001; }, false },
        { "count above the events", [] (auto& f) { f.eventCount = 3; }, false },
        { "length byte 0", [] (auto& f) { f.events[1].lengthByte = 0; }, false },
        { "length byte 4", [] (auto& f) { f.events[1] = { 1.0, { 0x80, 60, 0, 0 } }; }, false },
        { "time -1", [] (auto& f) { f.events[1].beats = -1.0; }, false },
        { "time -0.0", [] (auto& f) { f.events[1].beats = -0.0; }, true },
        { "time NaN", [] (auto& f) { f.events[0].beats = std::nan (""); }, false },
        { "bytes after the events", [] (auto& f) { f.events.push_back ({ 3.0, { 0x90, 1, 1 } }); f.eventCount = 2; }, true },
    };
    for (const auto& c : cases)
    {
        // A fresh file per row keeps one row's change from leaking into the next.
        LocalAuditionTestFile file;
        c.change (file);
        const auto clip = readLocalAuditionFile (file.writeTo (scratchFile ("case.qlac")));
        EXPECT_EQ (clip != nullptr, c.accepted) << c.what;
        // Refused rows yield null, so there is no clip to compare.
        if (clip != nullptr)
        {
            EXPECT_EQ (clip->startNorm, c.startNorm) << c.what;
        }
    }
}

TEST (LocalAuditionFile, RefusesMissingEmptyDirectoryCutAndOversizedFiles)
{
    // A default juce::File has an empty path, which differs from a valid path with nothing there.
    EXPECT_EQ (readLocalAuditionFile (juce::File()), nullptr);
    EXPECT_EQ (readLocalAuditionFile (scratchFile ("missing.qlac")), nullptr);

    const auto folder = scratchFile ("folder.qlac");
    folder.createDirectory();
    EXPECT_EQ (readLocalAuditionFile (folder), nullptr);

    const auto empty = scratchFile ("empty.qlac");
    empty.replaceWithData ("", 0);
    EXPECT_EQ (readLocalAuditionFile (empty), nullptr);

    // Ends inside the header: the cut field reads as 0.
    const auto whole = LocalAuditionTestFile().bytes();
    const auto cut = scratchFile ("cut.qlac");
    cut.replaceWithData (whole.getData(), 30);
    EXPECT_EQ (readLocalAuditionFile (cut), nullptr);

    // One byte over 64 MiB, otherwise a good file.
    const auto big = scratchFile ("big.qlac");
    // Starts from a good file, so its size is the only reason left to refuse it.
    LocalAuditionTestFile().writeTo (big);
    {
        // Opening an existing file keeps its content. Writing one byte at offset 67,108,864
        // stretches it to 67,108,865 bytes, and the end of the scope flushes and closes the stream
        // before the size is read.
        juce::FileOutputStream out (big);
        out.setPosition (64 * 1024 * 1024);
        out.writeByte (0);
    }
    // Without this check a failed write would leave a smaller file, and the next line would no
    // longer test the size limit.
    ASSERT_EQ (big.getSize(), 64 * 1024 * 1024 + 1);
    EXPECT_EQ (readLocalAuditionFile (big), nullptr);
    big.deleteFile();
}
