// The loopback frame: its header, and which payloads read as a request object.
#include "app/net/LoopbackFrame.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
using namespace quillo::loopback;

juce::var parse (const std::string& bytes)
{
    return parseFrameObject (bytes.data(), bytes.size());
}

TEST (LoopbackFrameTest, HeaderIsMagicThenLittleEndianLength)
{
    // The length counts UTF-8 bytes, not characters: the text has 9 characters, but the accented
    // one takes two bytes, which gives 10 after the 8 header bytes.
    const auto frame = encodeFrame (juce::String::fromUTF8 ("{\"n\":\"\xc3\xa9\"}"));
    const auto* bytes = static_cast<const uint8_t*> (frame.getData());
    ASSERT_EQ (frame.getSize(), 8u + 10u);
    EXPECT_EQ (std::string ((const char*) bytes, 4), "QLK1");
    EXPECT_EQ (bytes[4], 10);
    EXPECT_EQ (bytes[5] | bytes[6] | bytes[7], 0);

    const uint8_t header[8] = { 'Q', 'L', 'K', '1', 0x01, 0x02, 0x03, 0x84 };
    EXPECT_TRUE (decodeFrameHeader (header).magicMatches);
    // The lowest byte comes first, so 01 02 03 84 reads as 0x84030201. With the top bit set, this
    // also shows that the length is unsigned.
    EXPECT_EQ (decodeFrameHeader (header).length, 0x84030201u);
    const uint8_t other[8] = { 'Q', 'L', 'K', '2', 0, 0, 0, 0 };
    EXPECT_FALSE (decodeFrameHeader (other).magicMatches);
}

TEST (LoopbackFrameTest, OnlyObjectsAreRequests)
{
    EXPECT_TRUE (isJsonObject (parse ("{\"cmd\":\"ping\"}")));
    // Leading spaces and whatever follows the complete object are ignored, even unbalanced
    // brackets.
    EXPECT_TRUE (isJsonObject (parse ("  {\"cmd\":\"ping\"} and then [[[")));
    for (const auto* text : { "[1]", "[]", "5", "\"x\"", "true", "null", "", "   ", "{\"a\":", "{\"a\" 1}" })
        EXPECT_FALSE (isJsonObject (parse (text))) << text;
}

TEST (LoopbackFrameTest, InvalidUtf8IsReplacedNotTrusted)
{
    // \xff can never occur in UTF-8 and \xc3 lacks its second byte, so each becomes one U+FFFD.
    // The cut-off sequence in "x" must not swallow the closing quote after it.
    const auto request = parse ("{\"cmd\":\"p\xff\xc3ng\",\"x\":\"\xe2\x82\"}");
    ASSERT_TRUE (isJsonObject (request));
    EXPECT_EQ (request.getProperty ("cmd", {}).toString(), juce::String::fromUTF8 ("p\xef\xbf\xbd\xef\xbf\xbdng"));
}

// The framework's parser recurses once per level: a request of nothing but
// brackets would overflow the thread's stack.
TEST (LoopbackFrameTest, NestingBeyondTheParsersReachIsMalformed)
{
    EXPECT_FALSE (isJsonObject (parse (std::string (262144, '['))));
    // Here the text starts as an object, so the depth has to be noticed further in.
    EXPECT_FALSE (isJsonObject (parse ("{\"a\":" + std::string (262000, '['))));
    // The object and 400 arrays make 401 levels, which must still be accepted.
    std::string deepButFine = "{\"a\":" + std::string (400, '[') + std::string (400, ']') + "}";
    EXPECT_TRUE (isJsonObject (parse (deepButFine)));
    // Brackets inside strings are text.
    EXPECT_TRUE (isJsonObject (parse ("{\"a\":\"" + std::string (5000, '[') + "\\\"" + std::string (5000, '{') + "\"}")));
}
} // namespace
