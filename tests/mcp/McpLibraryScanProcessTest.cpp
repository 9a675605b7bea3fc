// The tool program's library scans as an AI client meets them: on a library whose disk is
// full, beside a second tool program that rates files while the scan runs, and while
// another program holds the library's write lock.
#include "tests/library/LibraryTestSupport.h"
#include "tests/library/WriteLockHolder.h"
#include "tests/library/scan/ScanWriterTestSupport.h"
#include "tests/mcp/McpChildProcess.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>

using namespace std::chrono_literals;
using quillo::test::McpChildProcess;

namespace
{
// The file's path as a JSON string.
std::string quoted (const juce::File& file)
{
    return juce::JSON::toString (file.getFullPathName()).toStdString();
}

// A library with one watched folder, made before the tool program starts.
juce::File makeLibrary (const McpChildProcess& mcp, const juce::File& watched)
{
    const auto library = mcp.home.getChildFile ("library/Quillo_Library.db");
    QuilloDatabase db;
    EXPECT_TRUE (db.open (library)) << db.getOpenError();
    quillo::test::addFolder (db, watched.getFullPathName());
    return library;
}
} // namespace

// Only the log used to say "database or disk is full"; the answers said nothing was new.
TEST (McpLibraryScanProcess, AFullLibraryDiskIsAnErrorThatNamesTheDisk)
{
    McpChildProcess mcp;
    const auto music = mcp.home.getChildFile ("music");
    const auto library = makeLibrary (mcp, music);
    for (int i = 0; i < 400; ++i)
        quillo::test::writeScanMidi (music.getChildFile ("new/" + juce::String (i) + ".mid"), 16);
    for (int i = 0; i < 40; ++i)
        quillo::test::writeScanMidi (music.getChildFile ("exported/" + juce::String (i) + ".mid"), 16);

    const auto* asan = std::getenv ("ASAN_OPTIONS");
    ASSERT_TRUE (mcp.start ({ "QUILLO_MCP_DB=" + library.getFullPathName().toStdString(),
                              "LD_PRELOAD=" QUILLO_TEST_PAGE_LIMIT_PRELOAD,
                              "QUILLO_TEST_FULL_LIBRARY=" + library.getFullPathName().toStdString(),
                              // The preloaded library comes before the sanitizer's runtime.
                              std::string ("ASAN_OPTIONS=") + (asan != nullptr ? asan : "") + ":verify_asan_link_order=0" }));

    const auto whole = mcp.callTool ("library_scan", "{\"folder\": " + quoted (music) + "}");
    EXPECT_EQ (whole["ok"], juce::var (false)) << juce::JSON::toString (whole);
    EXPECT_EQ (whole["status"].toString(), "error");
    EXPECT_EQ (whole["error"].toString(),
               "the disk that holds the library is full: 440 files were not written; free up some disk space, then scan again");
    EXPECT_EQ ((int) whole["counts"]["added"], 0);

    const auto exported = mcp.callTool ("library_export", "{\"out_dir\": " + quoted (music.getChildFile ("exported"))
                                                              + ", \"name_contains\": \"none\", \"scan\": true}");
    EXPECT_EQ (exported["ok"], juce::var (true)) << juce::JSON::toString (exported);
    const auto scan = exported["scan"];
    EXPECT_EQ (scan["status"].toString(), "error") << juce::JSON::toString (scan);
    EXPECT_EQ (scan["error"].toString(),
               "the disk that holds the library is full: 40 files were not written; free up some disk space, then scan again");
    EXPECT_EQ ((int) scan["counts"]["added"], 0);
    EXPECT_EQ (mcp.finish(), std::optional<int> (0));

    EXPECT_EQ (quillo::test::RawSqlite (library).queryText ("PRAGMA integrity_check"), "ok");
    EXPECT_EQ (quillo::test::RawSqlite (library).queryInt ("SELECT COUNT(*) FROM midi_files"), 0);
}

// A forced rescan in one tool program; ratings from another are answered between its write
// batches, long before the scan ends.
TEST (McpLibraryScanProcess, RatingsFromAnotherToolProgramGoThroughWhileAScanRuns)
{
    constexpr int files = 1500;
    McpChildProcess scanner;
    McpChildProcess rater (scanner.home);
    const auto music = scanner.home.getChildFile ("music");
    const auto library = makeLibrary (scanner, music);
    for (int i = 0; i < files; ++i)
        quillo::test::writeScanMidi (music.getChildFile ("set" + juce::String (i % 10) + "/" + juce::String (i) + ".mid"), 16);
    const auto database = "QUILLO_MCP_DB=" + library.getFullPathName().toStdString();
    ASSERT_TRUE (scanner.start ({ database }));
    ASSERT_TRUE (rater.start ({ database }));

    const auto first = scanner.callTool ("library_scan", "{\"folder\": " + quoted (music) + "}");
    ASSERT_EQ ((int) first["counts"]["added"], files) << juce::JSON::toString (first);
    const auto rate = [&] (int rating)
    {
        return rater.callTool ("library_rate", "{\"paths\": [" + quoted (music.getChildFile ("set0/0.mid"))
                                                   + "], \"rating\": " + std::to_string (rating) + "}");
    };
    ASSERT_EQ (rate (1)["ok"], juce::var (true));

    // The scan takes the lock first thing; a rating or two may still come before it.
    scanner.send (McpChildProcess::toolCallLine ("library_scan", "{\"folder\": " + quoted (music) + ", \"force\": true}"));
    const auto deadline = std::chrono::steady_clock::now() + 120s;

    std::optional<std::string> scanReply;
    int answeredDuringScan = 0;
    for (int i = 0; ! scanReply && i < 500 && std::chrono::steady_clock::now() < deadline; ++i)
    {
        const auto rated = rate (2 + i % 4);
        ASSERT_EQ (rated["ok"], juce::var (true)) << juce::JSON::toString (rated);
        scanReply = scanner.child.readLine (5ms); // what is there already
        answeredDuringScan += scanReply ? 0 : 1;
    }
    if (! scanReply)
        scanReply = scanner.child.readLine (120s);
    ASSERT_TRUE (scanReply.has_value());
    const auto forced = McpChildProcess::toolText (juce::JSON::parse (juce::String::fromUTF8 (scanReply->c_str())));
    EXPECT_EQ ((int) forced["counts"]["updated"], files) << juce::JSON::toString (forced);
    EXPECT_GE (answeredDuringScan, 3);
    EXPECT_EQ (quillo::test::RawSqlite (library).queryInt ("SELECT COUNT(*) FROM midi_files"), files);
    EXPECT_EQ (scanner.finish(), std::optional<int> (0));
    EXPECT_EQ (rater.finish(), std::optional<int> (0));
}

// A folder link and a file link out of the scanned folder: neither is followed, nothing from
// outside reaches the library, and the answer names both links and why.
TEST (McpLibraryScanProcess, LinksOutOfTheScannedFolderAreRefusedWithTheReason)
{
    McpChildProcess mcp;
    const auto music = mcp.home.getChildFile ("music");
    const auto elsewhere = mcp.home.getChildFile ("private");
    quillo::test::writeScanMidi (music.getChildFile ("own.mid"));
    quillo::test::writeScanMidi (elsewhere.getChildFile ("secret.mid"));
    quillo::test::writeScanMidi (elsewhere.getChildFile ("Deep/other.mid"));
    ASSERT_TRUE (elsewhere.createSymbolicLink (music.getChildFile ("Linked"), true));
    ASSERT_TRUE (elsewhere.getChildFile ("Deep/other.mid").createSymbolicLink (music.getChildFile ("alias.mid"), true));
    const auto library = mcp.home.getChildFile ("library/Quillo_Library.db");
    ASSERT_TRUE (mcp.start ({ "QUILLO_MCP_DB=" + library.getFullPathName().toStdString() }));

    const auto scanned = mcp.callTool ("library_scan", "{\"folder\": " + quoted (music) + "}");
    EXPECT_EQ (scanned["ok"], juce::var (true)) << juce::JSON::toString (scanned);
    EXPECT_EQ ((int) scanned["counts"]["added"], 1);
    const auto* refused = scanned["refused_links"].getArray();
    ASSERT_NE (refused, nullptr) << juce::JSON::toString (scanned);
    std::map<juce::String, juce::String> targets;
    for (const auto& link : *refused)
    {
        EXPECT_EQ (link["reason"].toString(), "the link leads outside the scanned folder, so it was not followed");
        targets[link["path"].toString()] = link["target"].toString();
    }
    EXPECT_EQ (targets, (std::map<juce::String, juce::String> {
                            { music.getChildFile ("Linked").getFullPathName(), elsewhere.getFullPathName() },
                            { music.getChildFile ("alias.mid").getFullPathName(),
                              elsewhere.getChildFile ("Deep/other.mid").getFullPathName() } }));
    EXPECT_EQ (mcp.finish(), std::optional<int> (0));

    EXPECT_EQ (quillo::test::RawSqlite (library).queryText ("SELECT group_concat(file_path, '|') FROM midi_files"),
               music.getChildFile ("own.mid").getFullPathName());
}

// Another program's write transaction on the library, through all of a scan and a rating
// (each in a tool program and on a library of its own, so that they do not wait for each
// other's library lock): each waits the 30 s busy time-out once and answers with the
// lock's holder. A scan of two new files used to answer after about 360 s, a rating after
// 90 s. What they could not write is written by the retry they ask for.
TEST (McpLibraryScanProcess, AWriteLockHeldElsewhereIsWaitedForOnceAndItsHolderNamed)
{
    McpChildProcess scanner, rater;
    const auto scanned = scanner.home.getChildFile ("music"), rated = rater.home.getChildFile ("music");
    const auto scanLibrary = makeLibrary (scanner, scanned), rateLibrary = makeLibrary (rater, rated);
    quillo::test::writeScanMidi (rated.getChildFile ("rated.mid"));
    ASSERT_TRUE (scanner.start ({ "QUILLO_MCP_DB=" + scanLibrary.getFullPathName().toStdString() }));
    ASSERT_TRUE (rater.start ({ "QUILLO_MCP_DB=" + rateLibrary.getFullPathName().toStdString() }));
    const auto scanCall = "{\"folder\": " + quoted (scanned) + "}";
    const auto rateCall = "{\"paths\": [" + quoted (rated.getChildFile ("rated.mid")) + "], \"rating\": 4}";
    ASSERT_EQ ((int) rater.callTool ("library_scan", "{\"folder\": " + quoted (rated) + "}")["counts"]["added"], 1);
    for (const auto* name : { "new1.mid", "new2.mid" })
        quillo::test::writeScanMidi (scanned.getChildFile (name));

    quillo::test::WriteLockHolder scanHolder (scanLibrary), rateHolder (rateLibrary);
    ASSERT_TRUE (scanHolder.isHeld());
    ASSERT_TRUE (rateHolder.isHeld());
    const auto start = std::chrono::steady_clock::now();
    scanner.send (McpChildProcess::toolCallLine ("library_scan", scanCall));
    rater.send (McpChildProcess::toolCallLine ("library_rate", rateCall));
    // One wait each, side by side, with room to spare.
    const auto deadline = start + 60s;
    const auto answer = [deadline] (McpChildProcess& mcp)
    {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds> (deadline - std::chrono::steady_clock::now());
        const auto line = mcp.child.readLine (std::max (left, std::chrono::milliseconds (1)));
        return line ? juce::JSON::parse (juce::String::fromUTF8 (line->c_str())) : juce::var();
    };
    const auto scanReply = answer (scanner);
    const auto rateReply = answer (rater);
    EXPECT_GE (std::chrono::steady_clock::now() - start, 29s) << "the busy time-out stays";
    const auto program = juce::File::getSpecialLocation (juce::File::currentExecutableFile).getFileName();
    const auto lockedText = [&program] (const quillo::test::WriteLockHolder& holder)
    {
        return "library is temporarily locked by a write in progress (" + program + ", pid " + juce::String (holder.processId())
               + "), please retry";
    };
    ASSERT_TRUE (scanReply.isObject() && rateReply.isObject()) << "no answer within one wait";
    EXPECT_EQ (scanReply["result"]["isError"], juce::var (true)) << juce::JSON::toString (scanReply);
    EXPECT_EQ (scanReply["result"]["content"][0]["text"].toString(), lockedText (scanHolder));
    EXPECT_EQ (rateReply["result"]["isError"], juce::var (true)) << juce::JSON::toString (rateReply);
    EXPECT_EQ (rateReply["result"]["content"][0]["text"].toString(), lockedText (rateHolder));
    ASSERT_TRUE (scanHolder.release());
    ASSERT_TRUE (rateHolder.release());

    const auto retried = scanner.callTool ("library_scan", scanCall);
    EXPECT_EQ ((int) retried["counts"]["added"], 2) << juce::JSON::toString (retried);
    EXPECT_EQ ((int) rater.callTool ("library_rate", rateCall)["updated"], 1);
    EXPECT_EQ (scanner.finish(), std::optional<int> (0));
    EXPECT_EQ (rater.finish(), std::optional<int> (0));
    EXPECT_EQ (quillo::test::RawSqlite (scanLibrary).queryInt ("SELECT COUNT(*) FROM midi_files"), 2);
    EXPECT_EQ (quillo::test::RawSqlite (rateLibrary).queryInt ("SELECT rating FROM midi_files WHERE file_name = 'rated.mid'"), 4);
}
