/*
 * Checks how a scan remembers rejected files: a list of corrupted entries, a set of paths to skip,
 * and the lines appended to the corrupted log on disk. The log file outlives a context, so tests
 * that count its lines delete it first and then read it back through the shared log helpers. Skips
 * and corrupted entries are separate records, and a test that wants both has to make both calls.
 */
#include "library/scan/ScanRejectContext.h"

#include "tests/app/AppTestSupport.h"
#include "tests/library/scan/ScanTestSupport.h"

#include <gtest/gtest.h>

#include <thread>

using namespace quillo::test;
using LibraryScan::ScanRejectContext;

TEST (ScanRejectContext, RepeatsAreKeptInTheListButNotInTheSkipSet)
{
    corruptedLogFile().deleteFile();
    ScanRejectContext context;
    context.recordCorrupted ("/m/a.mid", "Invalid MIDI file format");
    context.recordCorrupted ("/m/a.mid", "Invalid MIDI file format");
    context.addSkip ("/m/a.mid");
    context.addSkip ("/m/a.mid");

    EXPECT_EQ (context.getCorruptedCount(), 2);
    EXPECT_TRUE (context.isSkipped ("/m/a.mid"));
    // Skip lookup is case-sensitive: a.mid and A.mid count as two files.
    EXPECT_FALSE (context.isSkipped ("/m/A.mid"));
    const auto files = context.getCorruptedFiles();
    ASSERT_EQ (files.size(), 2u);
    EXPECT_EQ (files[1].path, "/m/a.mid");
    EXPECT_EQ (files[1].reason, "Invalid MIDI file format");

    const auto line = corruptedLine ("/m/a.mid", "Invalid MIDI file format");
    EXPECT_EQ (corruptedLogMessages(), (juce::StringArray { line, line }));

    // The line begins with the local time as hh:mm:ss.mmm.
    const auto raw = corruptedLogFile().loadFileAsString();
    // Thirteen characters are the twelve of the time plus the space after it.
    EXPECT_TRUE (juce::String (raw.substring (0, 13)).matchesWildcard ("??:??:??.??? ", false)) << raw;
}

TEST (ScanRejectContext, AnOversizedLogStartsAgain)
{
    // One byte over 10 MiB. The single line expected afterwards shows that the old content was
    // dropped, not appended to.
    resizeFile (corruptedLogFile(), 10 * 1024 * 1024 + 1);
    ScanRejectContext context;
    context.recordCorrupted ("/m/b.mid", "Metadata validation failed");
    EXPECT_EQ (corruptedLogMessages(), juce::StringArray { corruptedLine ("/m/b.mid", "Metadata validation failed") });
}

TEST (ScanRejectContext, ParallelRecordsStayWholeLines)
{
    corruptedLogFile().deleteFile();
    ScanRejectContext context;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back ([&context, t] {
            // Four threads with 50 distinct paths each give 200 records, so a lost or merged line
            // changes the count or breaks the pattern.
            for (int i = 0; i < 50; ++i)
            {
                const auto path = "/m/" + juce::String (t) + "/" + juce::String (i) + ".mid";
                context.addSkip (path);
                context.recordCorrupted (path, "Invalid MIDI header (no MThd)");
            }
        });
    for (auto& thread : threads)
        thread.join();

    EXPECT_EQ (context.getCorruptedCount(), 200);
    const auto messages = corruptedLogMessages();
    ASSERT_EQ (messages.size(), 200);
    for (const auto& message : messages)
        EXPECT_TRUE (message.matchesWildcard ("Corrupted MIDI file: /m/?/*.mid - Reason: Invalid MIDI header (no MThd)", false)) << message;
    EXPECT_TRUE (context.isSkipped ("/m/3/49.mid"));
}
