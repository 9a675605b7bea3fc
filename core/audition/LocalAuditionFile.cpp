/*
 * Turns an audition clip into the bytes of a command file and back into a clip. The writer puts
 * the fields out in one fixed order and the reader takes them in that same order, so the two
 * functions must change together. The reader stops at the first field that fails and returns null,
 * so a caller never gets a half-filled clip.
 */
#include "core/audition/LocalAuditionFile.h"

#include <algorithm>
#include <cmath>

juce::MemoryBlock localAuditionFileBytes (const AuditionClip& clip)
{
    // One test serves both the stored count and the loop that writes events; if they differed, the
    // reader would expect too many or too few events.
    const auto carried = [] (const AuditionEvent& event) {
        const int size = event.message.getRawDataSize();
        return size >= 1 && size <= 3;
    };
    juce::MemoryOutputStream out;
    out.writeInt ((int) LocalAuditionFile::magic);
    out.writeInt ((int) LocalAuditionFile::version);
    out.writeDouble (clip.lengthBeats);
    out.writeDouble (clip.startNorm);
    out.writeInt64 (clip.dbId);
    out.writeInt ((int) std::count_if (clip.events.begin(), clip.events.end(), carried));
    for (const auto& event : clip.events)
    {
        if (! carried (event))
            continue;
        const int size = event.message.getRawDataSize();
        out.writeDouble (event.beats);
        out.writeByte ((char) size);
        out.write (event.message.getRawData(), (size_t) size);
    }
    return out.getMemoryBlock();
}

std::unique_ptr<AuditionClip> readLocalAuditionFile (const juce::File& file)
{
    if (file == juce::File() || ! file.existsAsFile())
        return nullptr;
    const auto size = file.getSize();
    if (size < 1 || size > LocalAuditionFile::maxFileBytes)
        return nullptr;

    juce::FileInputStream in (file);
    if (! in.openedOk())
        return nullptr;

    // Short reads give 0, so a file cut before its events fails on a field test.
    if ((uint32_t) in.readInt() != LocalAuditionFile::magic || (uint32_t) in.readInt() != LocalAuditionFile::version)
        return nullptr;
    const double length = in.readDouble();
    if (! std::isfinite (length) || ! (length > 0.0))
        return nullptr;
    const double start = in.readDouble();
    if (! std::isfinite (start))
        return nullptr;
    const auto dbId = (int64_t) in.readInt64();
    // Read as unsigned, so a negative count turns into a huge one and fails the upper limit; this
    // check also bounds the reserve below.
    const auto count = (uint32_t) in.readInt();
    if (count < 1 || count > LocalAuditionFile::maxEvents)
        return nullptr;

    auto clip = std::make_unique<AuditionClip>();
    clip->lengthBeats = length;
    clip->dbId = dbId;
    clip->events.reserve (count);
    for (uint32_t i = 0; i < count; ++i)
    {
        const double beats = in.readDouble();
        uint8_t bytes[3] {};
        uint8_t n = 0;
        // The length byte is checked before it is used as a read size, so at most 3 bytes go into
        // the buffer.
        if (in.read (&n, 1) != 1 || n < 1 || n > 3 || in.read (bytes, n) != n)
            return nullptr;
        // A negative zero passes: it compares equal to 0.
        if (! std::isfinite (beats) || beats < 0.0)
            return nullptr;
        clip->events.push_back ({ beats, juce::MidiMessage (bytes, n) });
    }
    // An out-of-range start is pulled in, not refused: 1.2 becomes 1.0.
    clip->startNorm = juce::jlimit (0.0, 1.0, start);
    return clip;
}
