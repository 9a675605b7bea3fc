/*
 * Checks the activity stamp file, the beat that keeps it fresh and the per-client stamps against
 * real files in a temporary folder. The signal and beat tests write through one object and read
 * the file back with readStamps, so they see what another reader of the file would get. The signal
 * is used in a fixed order: createOnce makes the file, map opens it, and the raise calls then move
 * a stamp up but not down. The beat test runs on real sleeps, so its bounds are loose.
 */
#include "mcp/server/AiClientStamps.h"
#include "mcp/server/McpActivityBeat.h"
#include "mcp/server/McpActivitySignal.h"

#include <gtest/gtest.h>

#include <thread>

using namespace quillo::mcp;

namespace
{
struct ActivityFixture : ::testing::Test
{
    juce::TemporaryFile scratch;
    // Initialised from scratch, so it has to stay declared after it.
    juce::File file = scratch.getFile().getChildFile ("mcp_activity.dat");

    void SetUp() override { scratch.getFile().createDirectory(); }
    // TemporaryFile itself deletes only a file or an empty directory, so the folder goes here with
    // all it holds.
    void TearDown() override { scratch.getFile().deleteRecursively(); }

    McpActivitySignal::Stamps stamps()
    {
        McpActivitySignal::Stamps read;
        // EXPECT rather than ASSERT, because the ASSERT macros need a function that returns void.
        EXPECT_TRUE (McpActivitySignal::readStamps (file, read));
        return read;
    }
};
} // namespace

TEST_F (ActivityFixture, CreatesInitialisesAndOnlyRaisesStamps)
{
    McpActivitySignal signal (file);
    signal.createOnce();
    EXPECT_EQ (file.getSize(), 64);
    signal.map (true);
    ASSERT_TRUE (signal.isMapped());

    signal.raiseActivityTime (5000);
    signal.raiseActivityTime (4000); // a clock that stepped back
    signal.raiseWriteTime (3000);
    const auto read = stamps();
    EXPECT_EQ (read.magic, 0x4D43504Bu);
    EXPECT_EQ (read.version, 1u);
    EXPECT_EQ (read.activity, 5000);
    EXPECT_EQ (read.write, 3000);

    // Pins the byte order on disk: 0x4D43504B stored low byte first is 4B 50 43 4D, which reads as
    // KPCM.
    juce::MemoryBlock bytes;
    file.loadFileAsData (bytes);
    EXPECT_EQ (juce::String::fromUTF8 (static_cast<const char*> (bytes.getData()), 4), "KPCM");
}

// The beat raises the activity time about once a second while a call runs, once more
// at its end, and never while no call runs.
TEST_F (ActivityFixture, BeatRaisesActivityOnlyWhileACallRuns)
{
    McpActivityBeat beat (scratch.getFile());
    EXPECT_EQ (stamps().activity, 0);

    std::vector<int64_t> seen;
    int64_t atEnd = 0;
    {
        McpActivityBeat::ScopedCall call (beat);
        seen.push_back (stamps().activity);
        // 26 polls of 100 ms cover about 2.6 seconds, enough for the beats near 1 and 2 seconds.
        // Even if the woken beat's stamp is already in the first value, seen still reaches three
        // entries.
        for (int i = 0; i < 26; ++i)
        {
            std::this_thread::sleep_for (std::chrono::milliseconds (100));
            if (stamps().activity != seen.back())
                seen.push_back (stamps().activity);
        }
        atEnd = stamps().activity;
    }
    // The last beat came near 2 seconds and the call ended near 2.6, so the closing stamp must be
    // strictly later.
    const auto ended = stamps().activity;
    EXPECT_GT (ended, atEnd);
    // The call's start stamps, the woken beat stamps at once, then about every second.
    EXPECT_GE (seen.size(), 3u);
    // Starts at 2 because the first two stamps may lie only milliseconds apart; 500 ms leaves room
    // for uneven scheduling.
    for (size_t i = 2; i < seen.size(); ++i)
        EXPECT_GE (seen[i] - seen[i - 1], 500) << "beat " << i;

    // Longer than one beat period, so a beat still running after the call would show up here.
    std::this_thread::sleep_for (std::chrono::milliseconds (1300));
    EXPECT_EQ (stamps().activity, ended);
    EXPECT_EQ (stamps().write, 0);
}

TEST_F (ActivityFixture, ForeignOrMisSizedFilesAreNeverWritten)
{
    const struct
    {
        const char* label;
        std::vector<uint8_t> bytes;
    } cases[] = {
        { "63 bytes", std::vector<uint8_t> (63, 0) },
        { "65 bytes", std::vector<uint8_t> (65, 0) },
        { "another magic", [] { std::vector<uint8_t> b (64, 0); b[0] = 'X'; return b; }() },
        { "right magic, version 2", [] { std::vector<uint8_t> b (64, 0); b[0] = 'K'; b[1] = 'P'; b[2] = 'C'; b[3] = 'M'; b[4] = 2; return b; }() },
    };
    for (const auto& c : cases)
    {
        file.replaceWithData (c.bytes.data(), c.bytes.size());
        McpActivitySignal signal (file);
        signal.createOnce();
        signal.map (true);
        EXPECT_FALSE (signal.isMapped()) << c.label;
        signal.raiseActivityTime (123456);
        signal.raiseWriteTime (123456);
        // Lets go of the file before its bytes are compared and before the next case replaces it.
        signal.unmap();

        juce::MemoryBlock after;
        file.loadFileAsData (after);
        EXPECT_EQ (after, juce::MemoryBlock (c.bytes.data(), c.bytes.size())) << c.label;
    }
}

TEST_F (ActivityFixture, TwoMappingsRacingNeverLowerAStamp)
{
    McpActivitySignal first (file), second (file);
    first.createOnce();
    first.map (true);
    second.map (false);
    ASSERT_TRUE (first.isMapped() && second.isMapped());

    // One side counts up to the top, the other stamps older times all along.
    std::thread older ([&] {
        // These times all lie below the other side's 20001 to 40000, so a raise that compared and
        // stored in two separate steps could put an old value over a newer one.
        for (int64_t t = 1; t <= 20000; ++t)
            second.raiseActivityTime (t);
    });
    for (int64_t t = 20001; t <= 40000; ++t)
        first.raiseActivityTime (t);
    older.join();
    EXPECT_EQ (stamps().activity, 40000);
}

TEST (AiClientStamps, KindComesFromTheClientName)
{
    // The match ignores case, and claude wins when a name also mentions OpenAI, as the bridge row
    // shows.
    const struct
    {
        const char* name;
        const char* kind;
    } cases[] = { { "claude-ai", "claude" },       { "Claude Desktop", "claude" }, { "CLAUDE via OpenAI bridge", "claude" },
                  { "claude-code", "claude" },     { "codex-cli", "chatgpt" },     { "ChatGPT", "chatgpt" },
                  { "openai-mcp", "chatgpt" },     { "cursor", "" },               { "", "" } };
    for (const auto& c : cases)
        EXPECT_EQ (quillo::ai::appKindFromClientName (c.name), juce::String (c.kind)) << c.name;
}

TEST (AiClientStamps, StampFileHoldsOnlyTheDigitsOfTheLatestTime)
{
    juce::TemporaryFile scratch;
    quillo::ai::noteSeen (scratch.getFile(), "claude", 1766140000123);
    const auto stamp = scratch.getFile().getChildFile ("mcp_clients/claude");
    EXPECT_EQ (stamp.loadFileAsString(), "1766140000123");
    // The second time is shorter and smaller on purpose: writing 42 over the old digits without
    // cutting the file would leave 4266140000123, and a rule that only raises would keep the first
    // time.
    quillo::ai::noteSeen (scratch.getFile(), "claude", 42);
    EXPECT_EQ (stamp.loadFileAsString(), "42");
    scratch.getFile().deleteRecursively();
}
