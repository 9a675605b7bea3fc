/*
 * Drives the scan of single MIDI files from raw bytes to a database record or a recorded reject.
 * Small builders make an intact file, tests damage it at known offsets, and createWriteRecord
 * takes it through the checks of name, size, header, parse and first timestamps to the fingerprint
 * and feature vector. Rejects collect in a ScanRejectContext, which also remembers the paths to
 * skip, so tests that reuse one context depend on what earlier calls left in it. StoppedScan
 * replaces the clock, the wait and the load to force timeouts without real delays.
 */
#include "library/scan/ScanAnalysis.h"

#include "app/platform/FileTimes.h"
#include "library/scan/FingerprintConversion.h"
#include "library/scan/GalaxyFileInfo.h"
#include "library/scan/ScanFileChecks.h"
#include "library/scan/ScanRejectContext.h"
#include "library/scan/TimedMidiReader.h"
#include "tests/app/AppTestSupport.h"
#include "tests/core/LogLines.h"
#include "tests/library/scan/ScanTestSupport.h"
#include "tests/support/ChildTestProcess.h"
#include "tests/support/MessagePump.h"
#include "tests/support/MidiFileBuilder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <limits>
#include <locale>
#include <memory>
#include <string>
#include <thread>
#include <unistd.h>

using namespace quillo::test;

namespace
{
// The explicit size keeps the zero bytes of binary MIDI data, which would end a plain C string.
std::string bytesOf (const MidiFileBuilder& builder)
{
    const auto block = builder.toBytes();
    return std::string (static_cast<const char*> (block.getData()), block.getSize());
}

// The intact base that tests damage by offset: bytes 0 to 7 hold MThd and its length, 8 to 13 the
// format, track count and division, 14 to 21 MTrk and its length, and the events start at 22. A
// builder with another layout would shift what these offsets hit.
std::string twoNoteFile()
{
    MidiFileBuilder builder;
    builder.notes (0, { { 60, 0, 480 }, { 64, 480, 480 } });
    return bytesOf (builder);
}

// Takes the bytes by value, so the caller's string stays intact and calls can be nested to change
// two bytes, as the division cases do. The offset must lie inside the string.
std::string withByte (std::string bytes, size_t at, char value)
{
    bytes[at] = value;
    return bytes;
}

// Chunk lengths in a MIDI file are big-endian: 100 becomes 00 00 00 64, whatever the machine's own
// byte order.
std::string bigEndian32 (std::uint32_t value)
{
    return { (char) (value >> 24), (char) (value >> 16), (char) (value >> 8), (char) value };
}

// One format-0 track of the given event bytes (each after its own delta), then its end.
std::string singleTrackFile (const std::string& events, std::uint16_t division = 480)
{
    // The literals hold zero bytes, so their lengths are given: built from the pointer alone, this
    // end event would come out empty. The track length counts the end event too, and a division of
    // 480 is written as 01 e0.
    const auto body = events + std::string ("\x00\xff\x2f\x00", 4);
    return std::string ("MThd\x00\x00\x00\x06\x00\x00\x00\x01", 12) + std::string { (char) (division >> 8), (char) division } + "MTrk"
           + bigEndian32 ((std::uint32_t) body.size()) + body;
}

// Empty text events: `early` at delta 0, then four at the largest delta (0x0FFFFFFF ticks each).
std::string lateEventsFile (int early)
{
    // Four deltas of 268,435,455 add up to 1,073,741,820 ticks, past the limit of 1,000,000,000,
    // while three give 805,306,365 and stay under it. With early at 0 the offending event is the
    // fourth and gets examined; with 10 the early events fill the examined range and it goes
    // unseen.
    std::string events;
    for (int i = 0; i < early; ++i)
        events += std::string ("\x00\xff\x01\x00", 4);
    for (int i = 0; i < 4; ++i)
        events += std::string ("\xff\xff\xff\x7f\xff\x01\x00", 7);
    return singleTrackFile (events);
}

std::optional<MidiFileWrite> analyse (const juce::File& file, const juce::File& root, LibraryScan::ScanRejectContext* context,
                                      const juce::StringArray& drumPrefixes = {}, const GenreManager::MatchSnapshot& genres = {})
{
    return LibraryScan::createWriteRecord (file, root, 7, drumPrefixes, genres, context);
}
} // namespace

TEST (ScanAnalysis, AMidiFileBecomesOneCheckedRecord)
{
    const auto root = freshFolder ("scan-good");
    MidiFileBuilder builder;
    builder.tempo (100).timeSignature (3, 4);
    TestTrack lead;
    lead.name = "Lead";
    lead.program = 0;
    // Eight notes have seven steps between neighbours, hence the seven melody intervals expected
    // below.
    for (int i = 0; i < 8; ++i)
        lead.notes.push_back ({ 60 + (i % 4) * 2, i * 480, 240 });
    builder.track (lead);
    const auto named = builder.writeTo (root.getChildFile ("House/Bright Lead 124bpm.mid"));
    const auto plain = builder.writeTo (root.getChildFile ("Plain/Bright.mid"));

    GenreManager::MatchSnapshot genres;
    // The file name has no "house" in it, so the match has to come from the folder. The record
    // gets the second string of the pair, with its capital.
    genres.keywords.push_back ({ "house", "House" });
    LibraryScan::ScanRejectContext context;
    const auto record = analyse (named, root, &context, { root.getFullPathName() + "/" }, genres);
    ASSERT_TRUE (record.has_value());

    EXPECT_EQ (record->fileName, "Bright Lead 124bpm.mid");
    EXPECT_EQ (record->filePath, named.getFullPathName());
    EXPECT_EQ (record->relativePath, "House/Bright Lead 124bpm.mid");
    EXPECT_EQ (record->watchedFolderId, 7);
    EXPECT_EQ (record->tempo, 124); // the name wins over the file's tempo
    EXPECT_EQ (record->timeSignature, "3/4");
    EXPECT_EQ (record->noteCount, 8);
    EXPECT_EQ (record->trackCount, 1);
    EXPECT_GT (record->duration, 0.0);
    EXPECT_EQ (record->fileSize, named.getSize());
    EXPECT_EQ (record->lastModified, quillo::platform::modificationTimeMs (named));
    EXPECT_TRUE (record->midiClassification.contains ("melody")) << record->midiClassification;
    EXPECT_TRUE (record->instrumentsData.isNotEmpty());
    EXPECT_EQ (record->genre, "House");
    EXPECT_EQ (record->genreSource, "auto");
    EXPECT_EQ (record->keySource, "auto");
    EXPECT_EQ (record->classificationSource, "auto");

    EXPECT_EQ (record->fingerprint.fileId, 0);
    EXPECT_EQ (record->fingerprint.version, 2);
    EXPECT_EQ (record->fingerprint.melodyIntervals.size(), 7u);
    EXPECT_TRUE (record->hasGalaxyVector);
    EXPECT_EQ (record->galaxyVector.version, 2);
    EXPECT_EQ (record->galaxyVector.quality, 1);
    ASSERT_EQ (record->galaxyVector.vector.size(), 58u);
    // The tempo is divided by 200, so 124 is stored as 0.62. It is the record's tempo, taken from
    // the name, and not the 100 inside the file.
    EXPECT_FLOAT_EQ (record->galaxyVector.vector[24], 124.0f / 200.0f);
    EXPECT_EQ (record->galaxyVector.vector[30], 1.0f); // under the drum prefix
    EXPECT_EQ (context.getCorruptedCount(), 0);

    // Without a tempo in the name the file's own tempo counts; no genre entries, no genre.
    const auto fromContent = analyse (plain, root, &context, { root.getFullPathName() + "/House/" });
    ASSERT_TRUE (fromContent.has_value());
    EXPECT_EQ (fromContent->tempo, 100);
    EXPECT_EQ (fromContent->genre, "");
    EXPECT_EQ (fromContent->galaxyVector.vector[30], 0.0f);

    // A file outside the watched folder is reached from it by ".." steps.
    const auto outside = analyse (plain, root.getChildFile ("House/Deep"), &context);
    ASSERT_TRUE (outside.has_value());
    // The folder Deep is not created here: the relative path follows from the two paths alone, two
    // steps up to the root and then down into Plain.
    EXPECT_EQ (outside->relativePath, "../../Plain/Bright.mid");
}

TEST (ScanAnalysis, RejectionTable)
{
    const auto root = freshFolder ("scan-rejects");
    const auto good = twoNoteFile();
    // 22 is the 14-byte header plus the 8 bytes of the track's type and length. Declaring one byte
    // more than what follows is the smallest overrun the walk has to notice.
    const auto trackBytes = good.size() - 22;
    std::string pastEnd = good;
    pastEnd.replace (18, 4, bigEndian32 ((std::uint32_t) (trackBytes + 1)));
    // With a header length of 7 the walk reads its chunk one byte late: its length is
    // the last three bytes of the track's length and the track's first byte.
    const auto misreadLength = ((std::uint32_t) (std::uint8_t) good[19] << 24) | ((std::uint32_t) (std::uint8_t) good[20] << 16)
                               | ((std::uint32_t) (std::uint8_t) good[21] << 8) | (std::uint32_t) (std::uint8_t) good[22];

    struct Case
    {
        const char* name;
        std::string bytes;
        std::string reason;
        // Whether the reject also puts the path on the context's skip list, which decides below if
        // a second analysis reports it again.
        bool skipped;
    };
    // The cases go from name and size through the header and chunk walk to the parser and the
    // timestamps. Thirteen bytes are one short of a header. Byte 7 is the low byte of the header
    // length, byte 9 that of the format, and 12 and 13 are the division, where e7 00 means 25
    // frames a second with no ticks in a frame. In length7.mid the type is read as "Trk" and a
    // zero byte, so the message describes the chunk where it quotes "Junk". Track 2 is found by
    // walking, though the header declares one track.
    const Case cases[] {
        { "wrong.mdi", good, "Invalid MIDI file format", true },
        { "noextension", good, "Invalid MIDI file format", true },
        { "thirteen.mid", good.substr (0, 13), "Invalid MIDI file format", true },
        { "riff.mid", "RIFF" + good.substr (4), "Invalid MIDI header (no MThd)", true },
        // A header or chunk walk that fails says what it met.
        { "length4.mid", withByte (good, 7, 4), "Invalid MIDI header (header length 4, under the 6 of a MIDI header)", true },
        { "length7.mid", withByte (good, 7, 7),
          "Invalid MIDI header (truncated: a chunk of no known type declares " + std::to_string (misreadLength) + " bytes, "
              + std::to_string (good.size() - 23) + " remain)",
          true },
        { "first-chunk.mid", withByte (good, 14, 'X'), "Invalid MIDI header (no MTrk chunk)", true },
        { "foreign-past-end.mid", good.substr (0, 14) + "Junk" + bigEndian32 (100) + "abc",
          "Invalid MIDI header (truncated: chunk \"Junk\" declares 100 bytes, 3 remain)", true },
        // A truncated file says so, with the track and the bytes it lacks.
        { "past-end.mid", pastEnd,
          "Invalid MIDI header (truncated: track 1 declares " + std::to_string (trackBytes + 1) + " bytes, "
              + std::to_string (trackBytes) + " remain)",
          true },
        { "cut-length.mid", good.substr (0, 20), "Invalid MIDI header (truncated: track 1's length is cut off)", true },
        { "cut-second-track.mid", good + "MTrk" + bigEndian32 (100) + "abc",
          "Invalid MIDI header (truncated: track 2 declares 100 bytes, 3 remain)", true },
        { "format3.mid", withByte (good, 9, 3), "Failed to parse MIDI data (timeout or corrupted)", true },
        { "division0.mid", withByte (withByte (good, 12, 0), 13, 0), "Failed to parse MIDI data (timeout or corrupted)", true },
        { "smpte-no-ticks.mid", withByte (withByte (good, 12, (char) 0xe7), 13, 0), "Failed to parse MIDI data (timeout or corrupted)", true },
        { "late.mid", lateEventsFile (0), "Invalid event timestamp: 1.07374e+09", false },
    };

    // One context serves all cases because each writes a file of its own name: the newest reject
    // is the last in the list, and a skip from one case can't hit the path of another.
    LibraryScan::ScanRejectContext context;
    for (const auto& c : cases)
    {
        const auto file = root.getChildFile (c.name);
        writeBytes (file, c.bytes);
        const auto path = file.getFullPathName();

        EXPECT_FALSE (analyse (file, root, &context).has_value()) << c.name;
        const auto files = context.getCorruptedFiles();
        ASSERT_FALSE (files.empty()) << c.name;
        EXPECT_EQ (files.back().path, path) << c.name;
        EXPECT_EQ (files.back().reason, juce::String (c.reason)) << c.name;
        EXPECT_EQ (context.isSkipped (path), c.skipped) << c.name;
        EXPECT_EQ (corruptedLogMessages()[corruptedLogMessages().size() - 1], corruptedLine (path, c.reason)) << c.name;

        // A skipped path reports nothing the second time; the others are analysed and reported again.
        const auto before = context.getCorruptedCount();
        // A skipped path leaves the count where it was. Only late.mid is not skipped, so its
        // second analysis adds one more reject.
        EXPECT_FALSE (analyse (file, root, &context).has_value()) << c.name;
        EXPECT_EQ (context.getCorruptedCount(), before + (c.skipped ? 0 : 1)) << c.name;
    }

    // Links and folders that only look like MIDI files.
    const auto dangling = root.getChildFile ("dangling.mid");
    // Called on the target with the link as its argument: dangling.mid points at gone.mid, which
    // is never written.
    ASSERT_TRUE (root.getChildFile ("gone.mid").createSymbolicLink (dangling, true));
    const auto folder = root.getChildFile ("folder.mid");
    folder.createDirectory();
    for (const auto& [file, reason] : { std::pair { dangling, "Invalid MIDI file format" },
                                        std::pair { folder, "Invalid MIDI file format" } })
    {
        EXPECT_FALSE (analyse (file, root, &context).has_value());
        EXPECT_EQ (context.getCorruptedFiles().back().reason, reason);
        EXPECT_TRUE (context.isSkipped (file.getFullPathName()));
    }
}

namespace
{
// A scan that this process is stopped in (or swapped out of) for longer than the read's
// wait, for the first `stops` reads of the file. Each such read is still on when the
// waiter first looks at it, and ends after that; the clock then leaps past the deadline,
// either while the read is on (the waiter finds it late) or just after the steps that
// follow the read have begun (they find their time spent). The reads are the real
// loader's, on the reader pool.
class StoppedScan
{
public:
    // The moment of the leap decides which step finds its time spent, and so whether the reason
    // names the read or the analysis.
    enum class Where
    {
        duringRead,
        afterRead
    };

    StoppedScan (Where where, int stops, double leapMs) : state (std::make_shared<State> (where, stops, leapMs)) {}

    TimedReadHooks hooks() const
    {
        TimedReadHooks hooks;
        // Runs on a pool thread, while the other two hooks serve the waiter. The count is compared
        // as it was before the increment, so with stops at 1 the first read is held and the second
        // goes straight through.
        hooks.load = [s = state] (const juce::File& file, juce::MidiFile& midi, const std::function<bool()>& shouldStop)
        {
            const bool stopped = s->loads++ < s->stops;
            if (stopped)
            {
                // The flag goes up before the wait, so a look is answered only when a read has
                // asked for it. The failure deadline bounds the wait, and a look that doesn't come
                // can't hang the test.
                s->readWaitsForLook = true;
                s->looked.wait ((int) failureDeadline.count());
            }
            const auto result = MidiFileLoader::load (file, midi, true, shouldStop);
            if (stopped && s->where == Where::duringRead)
                s->now = s->now + s->leapMs;
            // Counted last, when this read is done with the file and the clock; readsEnded
            // compares it with loads.
            ++s->ended;
            return result;
        };
        hooks.nowMs = [s = state]
        {
            // After the waiter's look that finds the read ended and the start of the steps
            // after it, the clock leaps.
            if (const int reads = s->readsSinceLook; reads >= 0)
            {
                // Counting starts at 0: the first two readings return the old time and the third
                // returns the leapt one. The -1 then ends the count, so the clock leaps once for
                // each held read.
                s->readsSinceLook = reads + 1;
                if (reads + 1 == 3)
                {
                    s->now = s->now + s->leapMs;
                    s->readsSinceLook = -1;
                }
            }
            return s->now.load();
        };
        hooks.pause = [s = state] (juce::WaitableEvent& readEnded, int milliseconds)
        {
            // The exchange takes the request in one step, so one look answers one held read. With
            // no request this is the ordinary wait, which is also the path when the read has not
            // raised its flag yet.
            if (! s->readWaitsForLook.exchange (false))
            {
                readEnded.wait (milliseconds);
                return;
            }
            s->looked.signal();
            // Waits for the end of the read and not for the given milliseconds, so the waiter's
            // next look finds the read ended. The count starts after that, so clock readings taken
            // during the read don't use up the three.
            readEnded.wait ((int) failureDeadline.count());
            if (s->where == Where::afterRead)
                s->readsSinceLook = 0;
        };
        return hooks;
    }

    int loads() const { return state->loads; }

    // No read of ours may still be on the pool when the test ends.
    bool readsEnded() const
    {
        // Measured on the real clock: the one in State moves by leaps alone and would never reach
        // an end time.
        const auto end = std::chrono::steady_clock::now() + failureDeadline;
        while (state->ended != state->loads)
        {
            if (std::chrono::steady_clock::now() > end)
                return false;
            std::this_thread::yield();
        }
        return true;
    }

private:
    struct State
    {
        State (Where w, int s, double leap) : where (w), stops (s), leapMs (leap) {}

        const Where where;
        const int stops;
        const double leapMs;
        // Milliseconds on an invented clock that stands still between leaps, so a slow machine
        // can't cause a timeout that the case didn't ask for.
        std::atomic<double> now { 1000.0 };
        std::atomic<int> loads { 0 }, ended { 0 };
        std::atomic<bool> readWaitsForLook { false };
        std::atomic<int> readsSinceLook { -1 }; // -1: not counting
        // Resets itself when a wait returns, so the next held read needs a look of its own.
        juce::WaitableEvent looked;
    };

    // Each hook holds a reference too, so a read still on the pool can go on using the flags and
    // the event after this object is gone.
    std::shared_ptr<State> state;
};
} // namespace

// A timeout says nothing about the file: the process may have been stopped or swapped out
// meanwhile. The file is read again in the same scan, once; a file that times out again is
// reported as timed out, never as corrupted, and is not read a third time.
TEST (ScanAnalysis, AFileThatTimesOutIsReadOnceMoreAndThenReportedAsTimedOutNotCorrupted)
{
    const auto root = freshFolder ("scan-timeouts");
    const auto file = root.getChildFile ("intact.mid");
    writeBytes (file, twoNoteFile());
    const auto path = file.getFullPathName();
    // One millisecond past the limit for this file, so a single leap is enough.
    const double leapMs = readTimeoutMsFor (file) + 1.0;

    using Where = StoppedScan::Where;
    const struct
    {
        const char* name;
        Where where;
        // Three where two reads are expected: a wrongly made third read would be held as well and
        // would show in the load count, not end in a record.
        int stops;
        const char* reason; // empty: a record
    } cases[] {
        { "stopped once during the read", Where::duringRead, 1, "" },
        { "stopped once after the read", Where::afterRead, 1, "" },
        { "stopped during every read", Where::duringRead, 3, "File read timed out" },
        { "stopped after every read", Where::afterRead, 3, "File analysis timed out" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // The scan and the context are new for each case. All cases use the same path, so a skip
        // or a load count carried over would spoil the next one.
        const StoppedScan scan (c.where, c.stops, leapMs);
        LibraryScan::ScanRejectContext context;
        const auto record = LibraryScan::createWriteRecord (file, root, 7, {}, {}, &context, scan.hooks());
        // Two in all four cases: the first read is lost to the leap, and the second either gives
        // the record or is the last attempt.
        EXPECT_EQ (scan.loads(), 2);
        if (juce::String (c.reason).isEmpty())
        {
            ASSERT_TRUE (record.has_value());
            EXPECT_EQ (record->noteCount, 2);
            EXPECT_EQ (context.getCorruptedCount(), 0);
            EXPECT_FALSE (context.isSkipped (path));
        }
        else
        {
            EXPECT_FALSE (record.has_value());
            const auto rejects = context.getCorruptedFiles();
            ASSERT_EQ (rejects.size(), 1u);
            EXPECT_EQ (rejects[0].path, path);
            EXPECT_EQ (rejects[0].reason, c.reason);
            EXPECT_EQ (corruptedLogMessages()[corruptedLogMessages().size() - 1], corruptedLine (path, c.reason));
            // Not tried again in the same scan.
            EXPECT_TRUE (context.isSkipped (path));
            // The skip is found before any read starts, so neither the load count nor the reject
            // count moves.
            EXPECT_FALSE (LibraryScan::createWriteRecord (file, root, 7, {}, {}, &context, scan.hooks()).has_value());
            EXPECT_EQ (scan.loads(), 2);
            EXPECT_EQ (context.getCorruptedCount(), 1);
        }
        EXPECT_TRUE (scan.readsEnded());
    }
}

// Files the reader reads whole, as the file format asks readers to: a longer header,
// a chunk of another type before the track, a RIFF (RMID) wrapper, bytes after the
// end-of-track event. Each is scanned as the plain file is, read once and never
// called repaired.
TEST (ScanAnalysis, FilesTheReaderReadsWholeAreScannedAsThePlainFile)
{
    const auto root = freshFolder ("scan-whole");
    const auto good = twoNoteFile();
    const auto head = good.substr (0, 14), track = good.substr (14);
    const auto trackBytes = (std::uint32_t) (good.size() - 22);
    // Puts the padding inside the track: the declared length grows with it, so the extra bytes lie
    // after the end-of-track event but still belong to the chunk.
    const auto padded = [&] (const std::string& padding)
    { return head + "MTrk" + bigEndian32 (trackBytes + (std::uint32_t) padding.size()) + good.substr (22) + padding; };
    const auto littleEndian32 = [] (std::uint32_t value)
    { return std::string { (char) value, (char) (value >> 8), (char) (value >> 16), (char) (value >> 24) }; };

    // The longer header declares 8 bytes, so its two zeros are part of it and the track starts at
    // byte 16. RIFF sizes are little-endian, unlike the MIDI lengths inside; the outer one counts
    // "RMID", "data" and the inner size field, 4 bytes each, on top of the file, hence good.size()
    // + 12.
    const std::pair<const char*, std::string> cases[] {
        { "header of eight bytes", "MThd" + bigEndian32 (8) + good.substr (8, 6) + std::string (2, '\0') + track },
        { "chunk before the track", head + "Junk" + bigEndian32 (4) + "abcd" + track },
        { "RMID wrapper", "RIFF" + littleEndian32 ((std::uint32_t) good.size() + 12) + "RMIDdata" + littleEndian32 ((std::uint32_t) good.size()) + good },
        { "one byte after the end of the track", padded (std::string (1, '\0')) },
        { "two bytes after the end of the track", padded (std::string (2, '\0')) },
    };

    LibraryScan::ScanRejectContext context;
    const auto plainFile = root.getChildFile ("plain.mid");
    writeBytes (plainFile, good);
    const auto plain = analyse (plainFile, root, &context);
    ASSERT_TRUE (plain.has_value());
    for (const auto& [name, bytes] : cases)
    {
        SCOPED_TRACE (name);
        const auto file = root.getChildFile (juce::String (name) + ".mid");
        writeBytes (file, bytes);
        juce::String cause;
        EXPECT_TRUE (LibraryScan::checkMagicBytes (file, &cause)) << cause;

        // Notes where the log ends now, so a repair message from an earlier file isn't counted
        // against this one.
        const auto mark = logLineCount();
        const auto record = analyse (file, root, &context);
        ASSERT_TRUE (record.has_value());
        EXPECT_EQ (logMessagesSince (mark, "Recovered "), juce::StringArray()) << "no repair, and one read";
        EXPECT_EQ (record->noteCount, plain->noteCount);
        EXPECT_EQ (record->trackCount, plain->trackCount);
        EXPECT_EQ (record->tempo, plain->tempo);
        EXPECT_EQ (record->duration, plain->duration);
        EXPECT_EQ (record->key, plain->key);
        EXPECT_EQ (record->timeSignature, plain->timeSignature);
        EXPECT_EQ (record->midiClassification, plain->midiClassification);
        EXPECT_EQ (record->instrumentsData, plain->instrumentsData);
        EXPECT_EQ (record->galaxyVector.quality, plain->galaxyVector.quality);
        EXPECT_EQ (record->galaxyVector.vector, plain->galaxyVector.vector);
    }
    EXPECT_EQ (context.getCorruptedCount(), 0);
}

TEST (ScanAnalysis, HeaderWalkCausesOnAStream)
{
    const auto good = twoNoteFile();
    // An empty cause goes with a pass, but also with a missing MThd, which the reject table
    // reports as "no MThd". A header alone passes, while chunks without an MTrk among them fail. A
    // chunk type takes four bytes, so a stray "MT" at the end is let through, but "MTrk" with one
    // of its four length bytes counts as cut off. With a declared length of 9 the header would end
    // after 17 bytes, and the stream has 14.
    const struct
    {
        const char* name;
        std::string bytes;
        bool passes;
        const char* cause;
    } cases[] {
        { "header only", good.substr (0, 14), true, "" },
        { "header cut off", good.substr (0, 9), false, "truncated: the header is cut off" },
        { "no MThd", "RIFF" + good.substr (4), false, "" },
        { "short and no MThd", "RIF", false, "" },
        { "length field cut off", good + std::string ("MTrk\x00", 5), false, "truncated: track 2's length is cut off" },
        { "partial chunk type at the end", good + "MT", true, "" },
        { "header length under six", withByte (good, 7, 5), false, "header length 5, under the 6 of a MIDI header" },
        { "longer header cut off", withByte (good.substr (0, 14), 7, 9), false, "truncated: the header is cut off" },
        { "chunk before the track", good.substr (0, 14) + "Junk" + bigEndian32 (0) + good.substr (14), true, "" },
        { "chunks but no track", good.substr (0, 14) + "Junk" + bigEndian32 (0) + "\x01\x02\x03\x04" + bigEndian32 (0), false,
          "no MTrk chunk" },
        { "chunk before the track cut off", good.substr (0, 14) + "Junk" + std::string ("\x00\x00", 2), false,
          "truncated: chunk \"Junk\"'s length is cut off" },
    };
    for (const auto& c : cases)
    {
        // The stream reads the case's string in place, without a copy; the string outlives it.
        juce::MemoryInputStream stream (c.bytes.data(), c.bytes.size(), false);
        juce::String cause;
        EXPECT_EQ (LibraryScan::checkMagicBytes (stream, &cause), c.passes) << c.name;
        EXPECT_EQ (cause, juce::String (c.cause)) << c.name;
    }
}

// Child side: a file this unprivileged user may not read is rejected with that cause.
TEST (ScanAnalysisChild, UnreadableFileAsUnprivilegedUser)
{
    const auto path = ChildTestProcess::variable ("QUILLO_TEST_UNREADABLE_FILE");
    if (path.empty())
        GTEST_SKIP() << "runs only as the child of a test";
    // Root can read a file whatever its permission bits, so under root the reject tested here
    // would not occur.
    ASSERT_NE (::geteuid(), 0u);
    const juce::File file (path);
    LibraryScan::ScanRejectContext context;
    EXPECT_FALSE (analyse (file, file.getParentDirectory(), &context).has_value());
    ASSERT_EQ (context.getCorruptedCount(), 1);
    EXPECT_EQ (context.getCorruptedFiles()[0].reason, "Invalid MIDI header (cannot read file: permission denied)");
    EXPECT_TRUE (context.isSkipped (file.getFullPathName()));
}

TEST (ScanAnalysis, AnUnreadableFileIsRejectedAsUnreadableNotAsAMissingHeader)
{
    if (! canRunAsUnprivilegedUser())
        GTEST_SKIP() << "needs root to switch to an unprivileged user";
    const UnreadableFile locked ("locked.mid", twoNoteFile());
    // Both strings have to match the child test above: its full name selects it, and without the
    // variable it skips itself.
    EXPECT_TRUE (runAsUnprivilegedUser ("ScanAnalysisChild.UnreadableFileAsUnprivilegedUser",
                                        { locked.environmentEntry ("QUILLO_TEST_UNREADABLE_FILE") }));
}

TEST (ScanAnalysis, EdgeFilesThatAreAccepted)
{
    const auto root = freshFolder ("scan-accepted");
    const auto good = twoNoteFile();
    // The header-only file declares format 1 and no tracks, and still becomes a record. In
    // smpte.mid the division e7 28 means 25 frames a second of 40 ticks each, so 1000 ticks a
    // second; the same e7 with zero ticks is rejected in the table above.
    const std::pair<const char*, std::string> cases[] {
        { "CAPS.MID", good },
        { "header-only.mid", std::string ("MThd\x00\x00\x00\x06\x00\x01\x00\x00\x01\xe0", 14) },
        { "foreign-chunk-after-track.mid", good + "XFIL" + bigEndian32 (2) + "ab" },
        { "late-after-ten.mid", lateEventsFile (10) }, // the eleventh event on is not examined
        { "smpte.mid", withByte (withByte (good, 12, (char) 0xe7), 13, 0x28) },
    };
    LibraryScan::ScanRejectContext context;
    for (const auto& [name, bytes] : cases)
    {
        const auto file = root.getChildFile (name);
        writeBytes (file, bytes);
        const auto record = analyse (file, root, &context);
        EXPECT_TRUE (record.has_value()) << name;
        if (record)
        {
            EXPECT_EQ (record->tempo, 120) << name; // no tempo event and none in the name
        }
    }
    EXPECT_EQ (context.getCorruptedCount(), 0);
}

TEST (ScanAnalysis, SizeLimits)
{
    const auto root = freshFolder ("scan-sizes");
    const auto file = root.getChildFile ("big.mid");
    writeBytes (file, twoNoteFile());
    // The upper limit is inclusive: a file of exactly this size passes and one byte more fails. At
    // the low end 14 bytes, the size of a bare header, pass, where the reject table has 13
    // failing.
    resizeFile (file, LibraryScan::maxMidiFileBytes);
    EXPECT_TRUE (LibraryScan::isValidMidiFile (file));
    resizeFile (file, LibraryScan::maxMidiFileBytes + 1);
    EXPECT_FALSE (LibraryScan::isValidMidiFile (file));
    resizeFile (file, 14);
    EXPECT_TRUE (LibraryScan::isValidMidiFile (file));
    // The cause pointer may be left out, and a file that isn't there gives false.
    EXPECT_FALSE (LibraryScan::checkMagicBytes (root.getChildFile ("absent.mid")));
}

TEST (ScanAnalysis, InitialTimestampsInTicks)
{
    // Builds twelve events at 0, 10 and so on up to 110 ticks and gives one of them the time under
    // test. They sit in the second track, behind an empty one, so a check that looked at the first
    // track alone would miss them.
    const auto fileWith = [] (int position, double time) {
        juce::MidiMessageSequence track;
        for (int i = 0; i < 12; ++i)
            track.addEvent (juce::MidiMessage::textMetaEvent (1, "x"), 10.0 * i);
        // Set in place: adding the event would sort it to the front.
        track.getEventPointer (position)->message.setTimeStamp (time);
        juce::MidiFile midi;
        midi.addTrack (juce::MidiMessageSequence());
        midi.addTrack (track);
        return midi;
    };
    juce::String reason;
    EXPECT_FALSE (LibraryScan::hasSaneInitialTimestamps (fileWith (3, -1.0), &reason));
    EXPECT_EQ (reason, "Invalid event timestamp: -1");
    // Position 9 is the tenth event and the last one examined, so the same -1 that fails at
    // position 3 passes at position 10. The limit itself is allowed: 1,000,000,000 passes and half
    // a tick more fails, though at six significant digits it prints as 1e+09.
    EXPECT_FALSE (LibraryScan::hasSaneInitialTimestamps (fileWith (9, 1000000000.5), &reason));
    EXPECT_EQ (reason, "Invalid event timestamp: 1e+09");
    EXPECT_TRUE (LibraryScan::hasSaneInitialTimestamps (fileWith (9, 1000000000.0)));
    EXPECT_TRUE (LibraryScan::hasSaneInitialTimestamps (fileWith (10, -1.0)));

    // A host's global locale with a decimal comma and digit groups changes nothing.
    struct HostNumbers : std::numpunct<char>
    {
        char do_decimal_point() const override { return ','; }
        char do_thousands_sep() const override { return '.'; }
        std::string do_grouping() const override { return "\3"; }
    };
    // Under these rules -1.5 would print as -1,5 and -123456 as -123.456. The locale owns the
    // facet and deletes it. The global locale is process-wide, so it has to be put back for later
    // tests; the EXPECT checks don't return on failure, so the restoring line is still reached.
    const auto previous = std::locale::global (std::locale (std::locale::classic(), new HostNumbers));
    EXPECT_FALSE (LibraryScan::hasSaneInitialTimestamps (fileWith (3, -1.5), &reason));
    EXPECT_EQ (reason, "Invalid event timestamp: -1.5");
    EXPECT_FALSE (LibraryScan::hasSaneInitialTimestamps (fileWith (3, -123456.0), &reason));
    EXPECT_EQ (reason, "Invalid event timestamp: -123456");
    std::locale::global (previous);
}

// Files whose framework reading or analysis was quadratic: each still becomes a
// record, within one read deadline and without a stall in the analysis.
TEST (ScanAnalysis, FilesWithHugeEventCountsBecomeRecords)
{
    const auto root = freshFolder ("scan-huge");
    // Adds one complete note beside the flood of events, so the file has a properly closed note
    // whatever becomes of the others.
    const auto manyEvents = [] (int count, std::vector<uint8_t> bytes, int spacing) {
        TestTrack track;
        for (int i = 0; i < count; ++i)
            track.events.push_back ({ i * spacing, bytes });
        track.notes.push_back ({ 60, 0, 480 });
        return track;
    };

    struct Case
    {
        const char* name;
        MidiFileBuilder builder;
    };
    std::vector<Case> cases;
    // 60,000 unclosed note-ons already took the quadratic matching past the 5 s read
    // deadline; more only makes a loaded test machine's wall clock the subject.
    cases.push_back ({ "note-ons.mid", MidiFileBuilder().track (manyEvents (60000, { 0x90, 60, 100 }, 1)) });
    {
        MidiFileBuilder tempos;
        // The values alternate, so no event repeats the one before it and none could be dropped as
        // redundant. The last of the 77,249 tempos lies at tick 772,480, far beyond the two notes.
        for (int i = 0; i < 77249; ++i)
            tempos.tempo (i % 2 == 0 ? 120.0 : 90.0, i * 10);
        tempos.notes (0, { { 60, 0, 480 }, { 64, 480, 480 } });
        cases.push_back ({ "tempos.mid", tempos });
    }
    {
        MidiFileBuilder signatures;
        for (int i = 0; i < 50000; ++i)
            signatures.timeSignature (i % 2 == 0 ? 4 : 3, 4, i * 10);
        signatures.notes (0, { { 60, 0, 480 }, { 64, 480, 480 } });
        cases.push_back ({ "signatures.mid", signatures });
    }

    for (const auto& c : cases)
    {
        const auto file = c.builder.writeTo (root.getChildFile (c.name));
        LibraryScan::ScanRejectContext context;
        // No clock is read here: a file whose reads overrun their deadline ends as a reject, so
        // getting a record shows that the limit was met.
        const auto record = analyse (file, root, &context);
        ASSERT_TRUE (record.has_value()) << c.name;
        EXPECT_GT (record->noteCount, 0) << c.name;
        EXPECT_TRUE (std::isfinite (record->duration)) << c.name;
        EXPECT_EQ (record->galaxyVector.quality, 1) << c.name;
    }
}

TEST (ScanAnalysis, ValidationTable)
{
    // The base has to pass unchanged, or the failing cases would prove nothing. Each of them
    // breaks one field in a copy of it.
    MidiFileWrite valid;
    valid.fileName = "a.mid";
    valid.filePath = "/m/a.mid";
    valid.tempo = 120;
    valid.fileSize = 100;
    EXPECT_TRUE (LibraryScan::validateMidiFileInfo (valid));

    // Tempos 19 and 301 and 1001 tracks each lie one step outside the range, and the limits 20,
    // 300 and 1000 pass further down. NaN compares false with any number, so a test such as
    // duration < 0 lets it through; it takes a check for finiteness.
    const std::pair<const char*, std::function<void (MidiFileWrite&)>> cases[] {
        { "no path", [] (MidiFileWrite& r) { r.filePath = {}; } },
        { "no name", [] (MidiFileWrite& r) { r.fileName = {}; } },
        { "slow", [] (MidiFileWrite& r) { r.tempo = 19; } },
        { "fast", [] (MidiFileWrite& r) { r.tempo = 301; } },
        { "endless", [] (MidiFileWrite& r) { r.duration = std::numeric_limits<double>::infinity(); } },
        { "not a number", [] (MidiFileWrite& r) { r.duration = std::nan (""); } },
        { "negative length", [] (MidiFileWrite& r) { r.duration = -0.5; } },
        { "tracks", [] (MidiFileWrite& r) { r.trackCount = 1001; } },
        { "negative tracks", [] (MidiFileWrite& r) { r.trackCount = -1; } },
        { "negative notes", [] (MidiFileWrite& r) { r.noteCount = -1; } },
        { "empty file", [] (MidiFileWrite& r) { r.fileSize = 0; } },
    };
    for (const auto& [what, change] : cases)
    {
        auto record = valid;
        change (record);
        EXPECT_FALSE (LibraryScan::validateMidiFileInfo (record)) << what;
    }
    // Negative zero compares equal to zero, so it is no negative length. The other two changes sit
    // exactly on the limits, with a file size of one byte as the smallest.
    const std::vector<std::function<void (MidiFileWrite&)>> passing {
        [] (MidiFileWrite& r) { r.duration = -0.0; },
        [] (MidiFileWrite& r) { r.tempo = 20; r.trackCount = 1000; },
        [] (MidiFileWrite& r) { r.tempo = 300; r.fileSize = 1; },
    };
    for (const auto& change : passing)
    {
        auto record = valid;
        change (record);
        EXPECT_TRUE (LibraryScan::validateMidiFileInfo (record));
    }
}

TEST (ScanAnalysis, ExceptionsBecomeSkippedRejects)
{
    // Files that are there: a file gone by the time of its reject is no corrupted one.
    const auto root = freshFolder ("scan-exceptions");
    const auto a = root.getChildFile ("a.mid").getFullPathName(), b = root.getChildFile ("b.mid").getFullPathName();
    writeBytes (juce::File (a), twoNoteFile());
    writeBytes (juce::File (b), twoNoteFile());
    LibraryScan::ScanRejectContext context;
    // The return type is spelled out because a lambda that does nothing but throw would be deduced
    // to return void.
    EXPECT_FALSE (LibraryScan::rejectOnException (context, a, []() -> std::optional<MidiFileWrite> {
                      throw std::runtime_error ("broken chunk");
                  }).has_value());
    // An int is no std::exception and carries no text, so this takes the general reason. It has to
    // be caught all the same, or it would leave the call and end the test.
    EXPECT_FALSE (LibraryScan::rejectOnException (context, b, []() -> std::optional<MidiFileWrite> { throw 42; }).has_value());
    const auto files = context.getCorruptedFiles();
    ASSERT_EQ (files.size(), 2u);
    EXPECT_EQ (files[0].reason, "Exception: broken chunk");
    EXPECT_EQ (files[1].reason, "Unknown exception during analysis");
    EXPECT_TRUE (context.isSkipped (a));
    EXPECT_TRUE (context.isSkipped (b));

    MidiFileWrite record;
    record.fileName = "c.mid";
    // A returned record comes back as it is and adds no reject: the count stays at the two from
    // the throwing calls.
    const auto passed = LibraryScan::rejectOnException (context, "/m/c.mid", [&] { return std::optional<MidiFileWrite> (record); });
    ASSERT_TRUE (passed.has_value());
    EXPECT_EQ (passed->fileName, "c.mid");
    EXPECT_EQ (context.getCorruptedCount(), 2);
}

TEST (ScanAnalysis, WithoutAContextTheLogStillHearsOfRejects)
{
    const auto root = freshFolder ("scan-null-context");
    const auto file = root.getChildFile ("short.mid");
    writeBytes (file, "MThd");
    // Four bytes are too few for a header, so the reason is the format one, though MThd itself is
    // right. With a null context the log is the one place where the reject can be seen.
    EXPECT_FALSE (analyse (file, root, nullptr).has_value());
    EXPECT_EQ (corruptedLogMessages()[corruptedLogMessages().size() - 1], corruptedLine (file.getFullPathName(), "Invalid MIDI file format"));
}

TEST (ScanAnalysis, UnreadableFeaturesStillGiveAVector)
{
    // The loader repairs a header that declares two tracks for one; the feature reader does not.
    const auto root = freshFolder ("scan-features");
    const auto file = root.getChildFile ("two-declared.mid");
    // Byte 11 is the low byte of the header's track count, so the file now claims two tracks and
    // holds one.
    writeBytes (file, withByte (twoNoteFile(), 11, 2));

    const auto record = analyse (file, root, nullptr);
    ASSERT_TRUE (record.has_value());
    EXPECT_TRUE (record->hasGalaxyVector);
    // A quality of -1 marks the failed feature read, yet the vector keeps its full 58 entries. The
    // note count comes from the repaired load and is still right.
    EXPECT_EQ (record->galaxyVector.quality, -1);
    EXPECT_EQ (record->galaxyVector.vector.size(), 58u);
    EXPECT_EQ (record->noteCount, 2);
}

TEST (ScanAnalysis, TheVectorIsWhatTheExtractorsOwnReadGives)
{
    // The stored vector comes from the extractor's own read of the file; the loader's
    // repairs must not reach it.
    MidiFileBuilder chords;
    chords.tempo (96.0).notes (0, { { 48, 0, 960 }, { 55, 0, 960 }, { 64, 960, 480 }, { 67, 1440, 480 }, { 72, 1920, 240 } });
    // A text whose length runs past the chunk's end: the track keeps its notes.
    const auto damaged = singleTrackFile (std::string ("\x00\x90\x3c\x64\x83\x60\x80\x3c\x00\x00\xff\x01\x7f", 13));
    const std::pair<const char*, std::string> cases[] {
        { "plain.mid", twoNoteFile() },
        { "chords.mid", bytesOf (chords) },
        { "trailing-8.mid", twoNoteFile() + std::string (8, '\0') },    // both readers drop the bytes
        { "trailing-40.mid", twoNoteFile() + std::string (40, '\0') },  // only the loader does
        { "two-declared.mid", withByte (twoNoteFile(), 11, 2) },        // only the loader repairs it
        { "damaged.mid", damaged },
    };
    const auto root = freshFolder ("scan-shared-parse");
    for (const auto& [name, bytes] : cases)
    {
        const auto file = root.getChildFile (name);
        writeBytes (file, bytes);
        const auto record = analyse (file, root, nullptr);
        ASSERT_TRUE (record.has_value()) << name;
        // Runs the extractor on the same file with the fingerprint and file data of the finished
        // record. With equal inputs the results have to match exactly, so the floats are compared
        // without a tolerance.
        const auto own = GalaxyFeatureExtractor::computeFromFile (file, LibraryScan::toFeatureFingerprint (record->fingerprint),
                                                                  LibraryScan::galaxyFileInfo (*record, false));
        EXPECT_EQ (record->galaxyVector.vector, std::vector<float> (own.features.begin(), own.features.end())) << name;
        EXPECT_EQ (record->galaxyVector.snippetOffset, own.snippetOffset) << name;
        EXPECT_EQ (record->galaxyVector.quality, own.quality) << name;
    }
}

TEST (ScanAnalysis, StoredFingerprintConversionRoundTrips)
{
    // The values show up a wrong storage type: -3 would come back as 253 from an unsigned byte,
    // and 200 as -56 from a signed one. The unsorted onsets show that the order is kept.
    GalaxyFingerprintData data;
    data.melodyIntervals = { 2, -3, 127 };
    data.rhythmOnsets = { 960.0f, 0.0f };
    data.chordDegrees = { 0, 7, 5 };
    data.chordCount = 3;
    data.articulationScore = 200;

    const auto row = LibraryScan::toFingerprintRow (data);
    EXPECT_EQ (row.fileId, 0);
    EXPECT_EQ (row.version, 2);
    const auto back = LibraryScan::toFeatureFingerprint (row);
    EXPECT_EQ (back.melodyIntervals, data.melodyIntervals);
    EXPECT_EQ (back.rhythmOnsets, data.rhythmOnsets);
    EXPECT_EQ (back.chordDegrees, data.chordDegrees);
    EXPECT_EQ (back.chordCount, 3);
    EXPECT_EQ (back.articulationScore, 200);

    // The chord count is carried over and not derived from the list: nine stays nine beside an
    // empty list of degrees.
    const auto empty = LibraryScan::toFeatureFingerprint (LibraryBrowse::GalaxyFingerprint { 5, 2, {}, {}, {}, 9, 17 });
    EXPECT_TRUE (empty.melodyIntervals.empty());
    EXPECT_EQ (empty.chordCount, 9);
    EXPECT_EQ (empty.articulationScore, 17);
}
