// The request envelope over a raw socket: frame lengths, JSON shape, the order
// of the command, token and request-id checks, and the fixed reply texts.
#include "master/loopback/LoopbackCommandServer.h"
#include "tests/master/loopback/LoopbackServerFixture.h"
#include "tests/support/JsonMembers.h"
#include "tests/support/LoopbackWire.h"

#include <gtest/gtest.h>

namespace
{
using quillo::test::loopbackTestToken;

// These replies are compared as exact text, spacing included, and carry no reqId. They have no
// blanks after the colons, unlike the "unknown command" reply further down, so reformatting either
// kind breaks the tests.
const juce::String badLength = R"({"ok":false,"error":"bad payload length"})";
const juce::String invalidJson = R"({"ok":false,"error":"invalid JSON"})";
const juce::String badReqId = R"({"ok":false,"error":"missing or non-integer reqId"})";

// A ping object padded with blanks to exactly `size` bytes.
juce::String pingOfSize (int size)
{
    // The filler is a run of x characters inside a string member, which keeps the object valid
    // JSON. The head takes 21 bytes and the closing quote and brace 2, so a size of 262144 needs
    // 262121 of them. Sizes below 23 cannot be met.
    const juce::String head = R"({"cmd":"ping","pad":")";
    return head + juce::String::repeatedString ("x", size - head.length() - 2) + "\"}";
}

// The reqId is pasted in without quotes, so the caller picks its JSON type: 3 is a number, "\"7\""
// a string, and an empty text leaves the member out. Nothing is escaped.
juce::String withToken (const juce::String& cmd, const juce::String& token, const juce::String& reqId)
{
    return "{\"cmd\":\"" + cmd + "\",\"auth\":\"" + token + "\"" + (reqId.isEmpty() ? "" : ",\"reqId\":" + reqId) + "}";
}

class LoopbackEnvelopeTest : public ::testing::Test
{
protected:
    // GoogleTest builds a new fixture object for each test, so no test inherits a server from
    // another. No handlers are passed in, which is why an accepted get_state ends in "no state
    // dispatcher".
    std::unique_ptr<LoopbackCommandServer> server = quillo::test::startLoopbackServer();
    int port() const { return server->getPort(); }

    quillo::test::WireReply send (const juce::String& text) { return quillo::test::exchangeWhilePumping (port(), text); }
    // Takes a finished frame, so that a test can send a wrong magic or a length that does not fit
    // the payload; send() builds a proper frame from its text.
    quillo::test::WireReply sendRaw (const juce::MemoryBlock& bytes)
    {
        return quillo::test::exchangeRaw (port(), bytes, std::chrono::seconds (8));
    }
};

TEST_F (LoopbackEnvelopeTest, PayloadLengthsAndShapes)
{
    const auto largest = pingOfSize (262144);
    // Checks the helper first: 262144 bytes is the largest accepted payload, and one byte less
    // would not test the limit.
    ASSERT_EQ (largest.getNumBytesAsUTF8(), 262144u);
    EXPECT_TRUE ((bool) send (largest).json.getProperty ("ok", false));

    // The payload is not read: the header alone gets the answer.
    EXPECT_EQ (sendRaw (quillo::test::frameWithLength (262145, {})).payload, badLength);
    EXPECT_EQ (sendRaw (quillo::test::frameWithLength (0, {})).payload, badLength);
    // The length is unsigned. Read as a signed 32-bit number this would be -1 and could slip past
    // a check for an upper limit alone.
    EXPECT_EQ (sendRaw (quillo::test::frameWithLength (0xffffffffu, {})).payload, badLength);

    // The first three are valid JSON but not objects, the next three are broken or blank. The last
    // is 262144 opening brackets: it passes the length check, so the parser has to refuse it
    // without recursing once per bracket.
    const juce::StringArray notObjects { "[1,2]", "5", "\"ping\"", "{\"cmd\":", " ", "{\"cmd\" \"ping\"}",
                                         juce::String::repeatedString ("[", 262144) };
    for (const auto& text : notObjects)
        EXPECT_EQ (send (text).payload, invalidJson) << text.substring (0, 40);
    EXPECT_TRUE ((bool) send (R"({"cmd":"ping"})").json.getProperty ("ok", false));

    // Leading blanks skipped, text after the first object ignored.
    EXPECT_TRUE ((bool) send (" \n{\"cmd\":\"ping\"} trailing [").json.getProperty ("ok", false));
}

TEST_F (LoopbackEnvelopeTest, BadMagicAndCutFramesCloseWithoutReply)
{
    // Each of the first four differs from QLK1 in a different byte, and the last only in case, so
    // a comparison that skips a byte or ignores case is caught.
    for (const auto* magic : { "XLK1", "QXK1", "QLX1", "QLKX", "qlk1" })
    {
        auto frame = quillo::test::frameOf (R"({"cmd":"ping"})");
        // Only the magic is overwritten. The length and payload stay valid, so nothing else can be
        // the cause of the close.
        std::memcpy (frame.getData(), magic, 4);
        const auto reply = sendRaw (frame);
        EXPECT_FALSE (reply.replied) << magic;
        EXPECT_TRUE (reply.closed) << magic;
        EXPECT_LT (reply.elapsedMs, 2000.0) << magic;
    }

    // The peer hangs up mid-frame: the server gives up and serves the next client.
    {
        quillo::platform::LoopbackSocket socket;
        ASSERT_TRUE (socket.connect (port(), 1000));
        // The header announces 100 bytes and 7 follow. Leaving the block closes the socket while
        // the server still waits for the other 93.
        const auto partial = quillo::test::frameWithLength (100, R"({"cmd":)");
        socket.send (partial.getData(), partial.getSize());
    }
    EXPECT_TRUE ((bool) send (R"({"cmd":"ping"})").json.getProperty ("ok", false));
}

TEST_F (LoopbackEnvelopeTest, PingNeedsNeitherTokenNorRequestId)
{
    // The second text has a wrong token and a string reqId. Both are ignored, and the reply does
    // not echo the id.
    for (const auto* text : { R"({"cmd":"ping"})", R"({"cmd":"ping","auth":"wrong","reqId":"x"})" })
    {
        const auto reply = send (text).json;
        EXPECT_EQ (quillo::test::memberNames (reply), (juce::StringArray { "ok", "pid", "ownerToken", "proto" }));
        EXPECT_EQ ((juce::int64) reply.getProperty ("pid", {}), 4242);
        EXPECT_EQ (reply.getProperty ("ownerToken", {}).toString(), "0123456789abcdef0123456789abcdef");
        EXPECT_EQ ((int) reply.getProperty ("proto", {}), 2);
    }
}

TEST_F (LoopbackEnvelopeTest, CommandIsCheckedBeforeTokenAndTokenBeforeRequestId)
{
    const auto unknown = R"({"ok": false, "error": "unknown command"})";
    // The token is wrong too, yet the answer names the command, and the valid id 5 is not echoed.
    // The last case has the right token but capital letters: command names are case-sensitive.
    EXPECT_EQ (send (withToken ("launch_rockets", "wrong", "5")).payload, unknown);
    EXPECT_EQ (send (R"({"auth":"x"})").payload, unknown);
    EXPECT_EQ (send (R"({"cmd":5})").payload, unknown);
    EXPECT_EQ (send (withToken ("PING", loopbackTestToken(), "1")).payload, unknown);

    // A refused token still gets its request id back when the id is usable, so the client can
    // match the refusal to its request.
    auto reply = send (withToken ("get_state", "wrong", "3")).json;
    EXPECT_EQ (quillo::test::memberNames (reply), (juce::StringArray { "reqId", "ok", "error" }));
    EXPECT_EQ ((int) reply.getProperty ("reqId", {}), 3);
    EXPECT_EQ (reply.getProperty ("error", {}).toString(), "unauthorized");

    reply = send (R"({"cmd":"get_state","reqId":3.0})").json;
    EXPECT_EQ (quillo::test::memberNames (reply), (juce::StringArray { "reqId", "ok", "error" }));

    // Here the id is missing or not a whole number. The reply stays "unauthorized" and leaves
    // reqId out, which shows that the token is judged first. The last case is the right token in
    // capitals, so the token comparison is case-sensitive too.
    for (const auto& text : { withToken ("get_state", "wrong", "true"), juce::String (R"({"cmd":"get_state"})"),
                              juce::String (R"({"cmd":"get_state","auth":5,"reqId":"3"})"),
                              withToken ("get_state", loopbackTestToken().toUpperCase(), "") })
    {
        reply = send (text).json;
        EXPECT_EQ (quillo::test::memberNames (reply), (juce::StringArray { "ok", "error" })) << text;
        EXPECT_EQ (reply.getProperty ("error", {}).toString(), "unauthorized") << text;
    }
}

TEST_F (LoopbackEnvelopeTest, RequestIdRule)
{
    // 9007199254740992 is 2^53, from where a double no longer tells neighbouring integers apart.
    // The last three would wrap in 64 bits to ids that look valid: 2^64 + 7 and -(2^64 - 7) to 7,
    // and 2^64 to 0.
    for (const auto* id : { "", "1.5", "\"7\"", "true", "null", "9007199254740992", "-9007199254740992",
                            "9007199254740992.0", "1e300", "[1]", "18446744073709551623",
                            "-18446744073709551609", "18446744073709551616" })
        EXPECT_EQ (send (withToken ("get_state", loopbackTestToken(), id)).payload, badReqId) << id;

    // The rule goes by value and not by spelling: 7.0 and 1e3 are whole numbers and pass. The
    // limits of 2^53 - 1 on both sides are included.
    const std::vector<std::pair<const char*, juce::int64>> accepted {
        { "7.0", 7 }, { "7", 7 }, { "0", 0 }, { "-9007199254740991", -9007199254740991LL },
        { "9007199254740991", 9007199254740991LL }, { "9007199254740991.0", 9007199254740991LL }, { "1e3", 1000 }
    };
    for (const auto& [id, value] : accepted)
    {
        const auto reply = send (withToken ("get_state", loopbackTestToken(), id));
        EXPECT_EQ ((juce::int64) reply.json.getProperty ("reqId", {}), value) << id;
        // The id comes first in the reply and is written as a plain integer, so a request with 1e3
        // is answered with 1000.
        EXPECT_TRUE (reply.payload.startsWith ("{\"reqId\": " + juce::String (value) + ",")) << reply.payload;
        // This error arises only after the command, token and id checks have passed, so it proves
        // that the id was accepted.
        EXPECT_EQ (reply.json.getProperty ("error", {}).toString(), "no state dispatcher") << id;
    }
}
} // namespace
