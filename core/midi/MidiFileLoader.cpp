/*
 * Loads a MIDI file in up to two passes. The plain pass streams the file through MidiFileReader;
 * if that fails and no stop was asked for, the second pass reads the bytes into memory, counts the
 * intact leading tracks, corrects the header's track count and reads again up to the last of them.
 * The file on disk is never written. Checking a file parses it without a target and falls back to
 * a full load when the parse fails or finds damaged tracks.
 */
#include "core/midi/MidiFileLoader.h"

#include "app/log/QuilloLog.h"
#include "core/midi/MidiFileReader.h"

#include <cstdint>
#include <memory>

namespace
{
// Chunk type (4), length (4), then format, track count and time division at 2 bytes each.
constexpr size_t headerSize = 14;
constexpr size_t chunkHeadSize = 8;

uint32_t bigEndian32 (const uint8_t* p)
{
    return ((uint32_t) p[0] << 24) | ((uint32_t) p[1] << 16) | ((uint32_t) p[2] << 8) | (uint32_t) p[3];
}

uint16_t bigEndian16 (const uint8_t* p)
{
    return (uint16_t) (((uint32_t) p[0] << 8) | (uint32_t) p[1]);
}

struct ChunkWalk
{
    int kept = 0;
    size_t end = headerSize; // end of the last kept chunk
};

// Intact "MTrk" chunks from the header on, up to the declared count.
ChunkWalk walkTrackChunks (const uint8_t* data, size_t size, int declared)
{
    // A track chunk of 100 bytes right after the header ends at 14 + 8 + 100 = 122, where the next
    // one is expected. The first chunk that is cut off or of another type ends the walk, so kept
    // counts an unbroken run from the header.
    ChunkWalk walk;
    size_t offset = headerSize;

    while (walk.kept < declared && offset + chunkHeadSize <= size)
    {
        if (bigEndian32 (data + offset) != juce::ByteOrder::bigEndianInt ("MTrk"))
            break;
        // Summed in 64 bits: a declared length near 4 GiB would wrap a 32-bit size_t and pass the
        // check below.
        const auto chunkEnd = (uint64_t) offset + chunkHeadSize + bigEndian32 (data + offset + 4);
        if (chunkEnd > size)
            break;

        offset = (size_t) chunkEnd;
        walk.end = offset;
        ++walk.kept;
    }
    return walk;
}

void logRecovery (int kept, int declared, const juce::File& file)
{
    QuilloLog::write ("Recovered " + juce::String (kept) + "/" + juce::String (declared) + " tracks: " + file.getFileName());
}

MidiFileLoader::LoadResult recover (const juce::File& file, juce::MidiFile& target, bool createMatchingNoteOffs,
                                    const MidiFileReader::StopQuery& shouldStop)
{
    MidiFileLoader::LoadResult result;
    result.opened = true;

    juce::MemoryBlock data;
    {
        juce::FileInputStream in (file);
        if (! in.openedOk())
            return result;
        in.readIntoMemoryBlock (data, (ssize_t) MidiFileLoader::maxRecoveryBytes);
    }

    auto* bytes = static_cast<uint8_t*> (data.getData());
    const auto size = data.getSize();

    // The header length must be exactly 6, because the walk assumes that the first track starts at
    // headerSize. A failure here still reports the file as opened.
    if (size < headerSize || bigEndian32 (bytes) != juce::ByteOrder::bigEndianInt ("MThd")
        || bigEndian32 (bytes + 4) != 6 || bigEndian16 (bytes + 10) == 0)
        return result;

    const int declared = bigEndian16 (bytes + 10);
    result.declaredTracks = declared;

    const auto walk = walkTrackChunks (bytes, size, declared);
    // With no intact track there is nothing to keep. If the declared tracks fill the file exactly,
    // the count and size would not change and the read would only repeat the one that failed.
    if (walk.kept == 0 || (walk.end == size && walk.kept == declared))
        return result;

    // The track count is big-endian at bytes 10 and 11: 300 kept tracks become 1 and 44.
    bytes[10] = (uint8_t) (walk.kept >> 8);
    bytes[11] = (uint8_t) (walk.kept & 0xff);

    // Passing walk.end as the size cuts off whatever follows the kept tracks; the reader succeeds
    // only when the last track ends exactly at the size it is given.
    const auto read = MidiFileReader::read (bytes, walk.end, target, createMatchingNoteOffs, shouldStop);
    if (! read.ok)
    {
        // A failed or stopped read can leave some tracks behind, and callers expect an empty
        // target.
        target = juce::MidiFile();
        return result;
    }

    logRecovery (walk.kept, declared, file);

    result.ok = true;
    result.repaired = true;
    result.tracksLoaded = walk.kept;
    result.fileType = read.fileType;
    return result;
}
// What a plain read that took the whole file loaded.
MidiFileLoader::LoadResult plainReadResult (const MidiFileReader::Result& read)
{
    MidiFileLoader::LoadResult result;
    result.ok = result.opened = true;
    result.tracksLoaded = result.declaredTracks = read.tracks;
    result.fileType = read.fileType;
    return result;
}
} // namespace

MidiFileLoader::LoadResult MidiFileLoader::check (const juce::File& file)
{
    {
        juce::FileInputStream stream (file);
        if (! stream.openedOk())
            return {};
        const auto read = MidiFileReader::checkFrom (stream);
        // Damaged tracks also go on to load, so that the repair is reported and logged just as a
        // real load would do it. The inner scope closes this stream first.
        if (read.ok && read.damagedTracks == 0)
            return plainReadResult (read);
    }
    juce::MidiFile scratch;
    return load (file, scratch, false);
}

MidiFileLoader::LoadResult MidiFileLoader::load (const juce::File& file, juce::MidiFile& target, bool createMatchingNoteOffs)
{
    return load (file, target, createMatchingNoteOffs, {});
}

MidiFileLoader::LoadResult MidiFileLoader::load (const juce::File& file, juce::MidiFile& target, bool createMatchingNoteOffs,
                                                 const std::function<bool()>& shouldStop)
{
    target = juce::MidiFile();
    LoadResult result;

    {
        auto stream = std::make_unique<juce::FileInputStream> (file);
        if (! stream->openedOk())
            return result;

        // The final true hands the stream over to the buffer, which deletes it; hence the release.
        juce::BufferedInputStream buffered (stream.release(), 8192, true);
        const auto read = MidiFileReader::readFrom (buffered, target, createMatchingNoteOffs, shouldStop);
        if (read.ok)
        {
            result = plainReadResult (read);
            // Tracks whose events stopped early lost the rest: a repair, not a clean read.
            if (read.damagedTracks > 0)
            {
                result.repaired = true;
                logRecovery (result.tracksLoaded, result.declaredTracks, file);
            }
            return result;
        }
    }

    // The reader leaves what it had read so far in the target.
    target = juce::MidiFile();
    // A stop makes the plain read fail just like a broken file, so without this check a cancelled
    // load would go on to recovery.
    if (shouldStop && shouldStop())
    {
        result.opened = true;
        return result;
    }
    return recover (file, target, createMatchingNoteOffs, shouldStop);
}
