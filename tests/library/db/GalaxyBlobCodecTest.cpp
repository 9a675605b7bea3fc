/*
 * Checks that lists of floats survive the trip through the codec's plain little-endian form and
 * its zlib form, and that damaged input decodes to an empty list with one log line. The last two
 * tests repeat the same calls in rounds and on further threads, so anything a kept zlib state
 * carries over from the call before would change a result. The expected compressed bytes come from
 * zlib's own compress2, run on the codec's plain form.
 */
#include "library/db/GalaxyBlobCodec.h"

#include "tests/library/LibraryTestSupport.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <thread>

using quillo::test::ScopedLogCapture;

namespace
{
std::vector<unsigned char> bytesOf (const juce::MemoryBlock& block)
{
    // Two pointers cannot be read as a list of bytes, so the braces pick the vector's range
    // constructor.
    const auto* data = static_cast<const unsigned char*> (block.getData());
    return { data, data + block.getSize() };
}
} // namespace

TEST (GalaxyBlobCodec, PlainAndZlibFormsOfTheSameValues)
{
    const std::vector<float> values { 1.0f, -2.5f };
    const auto plain = GalaxyBlobCodec::encodeF32LE (values);
    // 1.0f has the bits 3F800000 and -2.5f the bits C0200000; written low byte first, each ends in
    // its sign and exponent byte.
    EXPECT_EQ (bytesOf (plain), (std::vector<unsigned char> { 0x00, 0x00, 0x80, 0x3F, 0x00, 0x00, 0x20, 0xC0 }));
    EXPECT_EQ (GalaxyBlobCodec::decodeF32LE (plain.getData(), plain.getSize()), values);

    const auto packed = GalaxyBlobCodec::encodeF32LEZlib (values);
    ASSERT_GT (packed.getSize(), 2u);
    EXPECT_EQ (bytesOf (packed)[0], 0x78);
    EXPECT_EQ (bytesOf (packed)[1], 0x9C);
    juce::MemoryOutputStream inflated;
    {
        // JUCE's reader inflates the blob without the codec, which shows that the stream has no
        // size prefix or framing of its own.
        juce::MemoryInputStream source (packed, false);
        juce::GZIPDecompressorInputStream zlib (&source, false, juce::GZIPDecompressorInputStream::zlibFormat);
        inflated.writeFromInputStream (zlib, -1);
    }
    EXPECT_EQ (bytesOf (inflated.getMemoryBlock()), bytesOf (plain)) << "one plain RFC 1950 stream";
    EXPECT_EQ (GalaxyBlobCodec::decodeF32LEZlib (packed.getData(), packed.getSize()), values);
    // The last argument tells the stored form: 1 is the zlib blob, 0 the plain one.
    EXPECT_EQ (GalaxyBlobCodec::decodeRhythmOnsets (packed.getData(), packed.getSize(), 1), values);
    EXPECT_EQ (GalaxyBlobCodec::decodeRhythmOnsets (plain.getData(), plain.getSize(), 0), values);

    // An empty list gives a block of no bytes, not a zlib stream of nothing, which would still
    // hold a header and a check value.
    EXPECT_EQ (GalaxyBlobCodec::encodeF32LEZlib ({}).getSize(), 0u);
}

TEST (GalaxyBlobCodec, CorruptBlobsDecodeToNothingWithOneLine)
{
    // Seven is no multiple of a float's four bytes, and 1, 2 is no zlib header, so the same bytes
    // are bad in both forms.
    const unsigned char seven[7] = { 1, 2, 3, 4, 5, 6, 7 };
    const auto truncated = GalaxyBlobCodec::encodeF32LEZlib (std::vector<float> (64, 0.25f));

    ScopedLogCapture log;
    EXPECT_TRUE (GalaxyBlobCodec::decodeF32LE (seven, sizeof (seven)).empty());
    EXPECT_TRUE (GalaxyBlobCodec::decodeF32LEZlib (seven, sizeof (seven)).empty());
    // Three bytes less cuts into the four-byte check value at the end: the compressed data is
    // whole, but the stream never finishes.
    EXPECT_TRUE (GalaxyBlobCodec::decodeF32LEZlib (truncated.getData(), truncated.getSize() - 3).empty());
    // A length of zero is not corruption. Both calls return nothing and log nothing, so five calls
    // leave three lines.
    EXPECT_TRUE (GalaxyBlobCodec::decodeF32LE (nullptr, 0).empty());
    EXPECT_TRUE (GalaxyBlobCodec::decodeF32LEZlib (seven, 0).empty());
    const juce::String expected[] = { "GalaxyBlobCodec corrupt f32 blob size: 7", "GalaxyBlobCodec corrupt zlib rhythm blob size: 7",
                                      "GalaxyBlobCodec corrupt zlib rhythm blob size: " + juce::String ((int) truncated.getSize() - 3) };
    EXPECT_EQ (log.lines(), juce::StringArray (expected, 3))
        << log.lines().joinIntoString ("\n");
}

TEST (GalaxyBlobCodec, TheReusedDeflateStateWritesCompress2sBytesOnEveryThread)
{
    // The stored rhythm blobs must stay byte for byte what compress2 at level 6 wrote.
    const auto compress2Bytes = [] (const std::vector<float>& values)
    {
        const auto plain = GalaxyBlobCodec::encodeF32LE (values);
        // The bound is the worst case compress2 may need. The call then overwrites size with the
        // bytes written, and the vector is cut to that.
        uLongf size = compressBound ((uLong) plain.getSize());
        std::vector<unsigned char> out (size);
        EXPECT_EQ (compress2 (out.data(), &size, static_cast<const Bytef*> (plain.getData()), (uLong) plain.getSize(), 6), Z_OK);
        out.resize (size);
        return out;
    };
    std::vector<std::vector<float>> inputs { { 0.0f }, { 1.0f, -2.5f, 1.0f, -2.5f } };
    juce::Random random (11);
    for (const int count : { 64, 300, 5000 })
    {
        // About one value in four is random and the others follow a ramp from 0 to 3.75 in sixteen
        // steps, so the data holds both repeats and noise.
        std::vector<float> values;
        for (int i = 0; i < count; ++i)
            values.push_back (random.nextInt (4) == 0 ? random.nextFloat() : (float) (i % 16) / 4.0f);
        inputs.push_back (values);
    }
    const auto checkAll = [&]
    {
        // In the second round the one-float input follows the one of 5000, when leftovers of a
        // long stream would show.
        for (int round = 0; round < 2; ++round)
            for (const auto& values : inputs)
                EXPECT_EQ (bytesOf (GalaxyBlobCodec::encodeF32LEZlib (values)), compress2Bytes (values));
    };
    checkAll();
    std::thread other (checkAll);
    other.join();
}

TEST (GalaxyBlobCodec, TheReusedInflateStateDecodesEveryBlobAfterACorruptOneOnEveryThread)
{
    juce::Random random (5);
    std::vector<std::vector<float>> inputs;
    for (const int count : { 1, 64, 5000 })
    {
        std::vector<float> values;
        for (int i = 0; i < count; ++i)
            values.push_back (random.nextFloat() * 8.0f);
        inputs.push_back (values);
    }
    std::vector<juce::MemoryBlock> packed;
    for (const auto& values : inputs)
        packed.push_back (GalaxyBlobCodec::encodeF32LEZlib (values));
    // A stream cut off, and one with a wrong check value, each left in the middle.
    auto badCheck = packed[2];
    // Only the last byte of the check value changes, so all data inflates before the fault can be
    // seen.
    static_cast<unsigned char*> (badCheck.getData())[badCheck.getSize() - 1] ^= 0xFF;

    const auto decodeAll = [&]
    {
        // Each good blob is decoded right after a failed one: first after a stream cut at half its
        // length, then after one with a wrong check value.
        for (int round = 0; round < 3; ++round)
            for (size_t i = 0; i < inputs.size(); ++i)
            {
                EXPECT_TRUE (GalaxyBlobCodec::decodeF32LEZlib (packed[2].getData(), packed[2].getSize() / 2).empty());
                EXPECT_EQ (GalaxyBlobCodec::decodeF32LEZlib (packed[i].getData(), packed[i].getSize()), inputs[i]);
                EXPECT_TRUE (GalaxyBlobCodec::decodeF32LEZlib (badCheck.getData(), badCheck.getSize()).empty());
                EXPECT_EQ (GalaxyBlobCodec::decodeRhythmOnsets (packed[i].getData(), packed[i].getSize(), 1), inputs[i]);
            }
    };
    const ScopedLogCapture log;
    decodeAll();
    // These two decode at the same time. They use the local vectors by reference, so both are
    // joined before the test returns.
    std::thread first (decodeAll), second (decodeAll);
    first.join();
    second.join();
}
