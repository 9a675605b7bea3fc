#include "library/db/GalaxyBlobCodec.h"

#include "app/log/QuilloLog.h"

#include <climits>
#include <cstring>
#include <zlib.h>

namespace
{
// A rhythm blob holds a few thousand onsets at most; refusing larger outputs keeps a
// corrupt stream from inflating without bound.
constexpr size_t maxInflatedBytes = 64u * 1024u * 1024u;

// One deflate state per thread, reset for each blob: setting up and releasing compress2's
// few hundred kilobytes of state for every small blob cost the scan's single writer more
// than the deflate itself. Level 6 with zlib's default window, memory level and strategy,
// as compress2 uses, so the bytes are the same.
class ThreadDeflater
{
public:
    ThreadDeflater() { ready = deflateInit (&stream, 6) == Z_OK; }
    ~ThreadDeflater()
    {
        if (ready)
            deflateEnd (&stream);
    }
    ThreadDeflater (const ThreadDeflater&) = delete;
    ThreadDeflater& operator= (const ThreadDeflater&) = delete;

    // False when the output does not fit or zlib fails; outSize in: capacity, out: used.
    bool compress (const void* input, size_t inputSize, void* output, size_t& outSize)
    {
        if (! ready || deflateReset (&stream) != Z_OK || inputSize > UINT_MAX || outSize > UINT_MAX)
            return false;
        stream.next_in = static_cast<Bytef*> (const_cast<void*> (input));
        stream.avail_in = (uInt) inputSize;
        stream.next_out = static_cast<Bytef*> (output);
        stream.avail_out = (uInt) outSize;
        if (deflate (&stream, Z_FINISH) != Z_STREAM_END)
            return false;
        outSize = (size_t) stream.total_out;
        return true;
    }

private:
    z_stream stream {};
    bool ready = false;
};

// One inflate state per thread, reset for each blob, for the same reason: a similarity
// search decodes some 1,500 rhythm blobs, and setting up zlib's state for each took a
// third of reading them.
class ThreadInflater
{
public:
    ThreadInflater() { ready = inflateInit (&stream) == Z_OK; }
    ~ThreadInflater()
    {
        if (ready)
            inflateEnd (&stream);
    }
    ThreadInflater (const ThreadInflater&) = delete;
    ThreadInflater& operator= (const ThreadInflater&) = delete;

    bool inflateWhole (const void* bytes, size_t byteCount, juce::MemoryBlock& out)
    {
        if (! ready || inflateReset (&stream) != Z_OK || byteCount > UINT_MAX)
            return false;
        stream.next_in = static_cast<Bytef*> (const_cast<void*> (bytes));
        stream.avail_in = (uInt) byteCount;

        unsigned char chunk[16384];
        int rc = Z_OK;
        while (rc == Z_OK)
        {
            stream.next_out = chunk;
            stream.avail_out = sizeof (chunk);
            rc = inflate (&stream, Z_NO_FLUSH);
            const size_t produced = sizeof (chunk) - stream.avail_out;
            if (rc != Z_OK && rc != Z_STREAM_END)
                break;
            if (out.getSize() + produced > maxInflatedBytes)
            {
                rc = Z_DATA_ERROR;
                break;
            }
            out.append (chunk, produced);
        }
        // A truncated stream ends with Z_BUF_ERROR: no input left and no stream end seen.
        return rc == Z_STREAM_END;
    }

private:
    z_stream stream {};
    bool ready = false;
};

bool inflateWhole (const void* bytes, size_t byteCount, juce::MemoryBlock& out)
{
    thread_local ThreadInflater inflater;
    return inflater.inflateWhole (bytes, byteCount, out);
}
} // namespace

juce::MemoryBlock GalaxyBlobCodec::encodeF32LE (const std::vector<float>& values)
{
    juce::MemoryBlock block (values.size() * 4);
    auto* out = static_cast<char*> (block.getData());
    for (size_t i = 0; i < values.size(); ++i)
    {
        std::uint32_t bits = 0;
        std::memcpy (&bits, &values[i], 4);
        bits = juce::ByteOrder::swapIfBigEndian (bits);
        std::memcpy (out + i * 4, &bits, 4);
    }
    return block;
}

std::vector<float> GalaxyBlobCodec::decodeF32LE (const void* bytes, size_t byteCount)
{
    if (bytes == nullptr || byteCount == 0)
        return {};
    if (byteCount % 4 != 0)
    {
        QuilloLog::write ("GalaxyBlobCodec corrupt f32 blob size: " + juce::String ((juce::int64) byteCount));
        return {};
    }

    std::vector<float> values (byteCount / 4);
    decodeF32LEInto (bytes, values.data(), values.size());
    return values;
}

void GalaxyBlobCodec::decodeF32LEInto (const void* bytes, float* values, size_t count)
{
    const auto* in = static_cast<const char*> (bytes);
    for (size_t i = 0; i < count; ++i)
    {
        std::uint32_t bits = 0;
        std::memcpy (&bits, in + i * 4, 4);
        bits = juce::ByteOrder::swapIfBigEndian (bits);
        std::memcpy (&values[i], &bits, 4);
    }
}

juce::MemoryBlock GalaxyBlobCodec::encodeF32LEZlib (const std::vector<float>& values)
{
    if (values.empty())
        return {};

    const auto plain = encodeF32LE (values);
    auto size = (size_t) compressBound ((uLong) plain.getSize());
    juce::MemoryBlock block (size);
    thread_local ThreadDeflater deflater;
    if (! deflater.compress (plain.getData(), plain.getSize(), block.getData(), size))
        return {};
    block.setSize (size);
    return block;
}

std::vector<float> GalaxyBlobCodec::decodeF32LEZlib (const void* bytes, size_t byteCount)
{
    if (bytes == nullptr || byteCount == 0)
        return {};

    juce::MemoryBlock plain;
    if (! inflateWhole (bytes, byteCount, plain) || plain.getSize() == 0)
    {
        QuilloLog::write ("GalaxyBlobCodec corrupt zlib rhythm blob size: " + juce::String ((juce::int64) byteCount));
        return {};
    }
    return decodeF32LE (plain.getData(), plain.getSize());
}

std::vector<float> GalaxyBlobCodec::decodeRhythmOnsets (const void* bytes, size_t byteCount, int rhythmCodec)
{
    if (rhythmCodec == 1)
        return decodeF32LEZlib (bytes, byteCount);
    return decodeF32LE (bytes, byteCount);
}
