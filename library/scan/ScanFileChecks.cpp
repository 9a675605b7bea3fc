#include "library/scan/ScanFileChecks.h"

#include "app/platform/FileErrors.h"
#include "core/midi/MidiFileReader.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <locale>
#include <sstream>

namespace LibraryScan
{
namespace
{
    constexpr int checkedEventsPerTrack = 10;
    constexpr double maxInitialTimestamp = 1000000000.0;

    bool readFour (juce::InputStream& stream, char* bytes)
    {
        return stream.read (bytes, 4) == 4;
    }

    // A chunk that is no track, by its type when that is four printable characters.
    juce::String chunkName (const char* type)
    {
        for (int i = 0; i < 4; ++i)
            if (type[i] < 0x20 || type[i] > 0x7e)
                return "a chunk of no known type";
        return "chunk \"" + juce::String (type, 4) + "\"";
    }

    juce::String defaultStreamText (double value)
    {
        // The classic locale: a host's global locale would add digit groups or a decimal comma.
        std::ostringstream out;
        out.imbue (std::locale::classic());
        out << value;
        return out.str();
    }
} // namespace

bool hasMidiExtension (const juce::File& file)
{
    const auto extension = file.getFileExtension().toLowerCase();
    return extension == ".mid" || extension == ".midi" || extension == ".smf" || extension == ".kar";
}

bool isValidMidiFile (const juce::File& file)
{
    if (! hasMidiExtension (file) || ! file.existsAsFile())
        return false;
    const auto size = file.getSize();
    return size >= minMidiFileBytes && size <= maxMidiFileBytes;
}

bool checkMagicBytes (const juce::File& file, juce::String* cause)
{
    juce::FileInputStream stream (file);
    const auto unreadable = [&]
    {
        if (cause != nullptr)
        {
            const auto why = quillo::platform::readFailureCause (file);
            *cause = "cannot read file: " + (why.isNotEmpty() ? why : juce::String ("read error"));
        }
        return false;
    };
    if (! stream.openedOk())
        return unreadable();
    const bool passed = checkMagicBytes (stream, cause);
    // A short read may be a read error rather than the end of the file.
    return stream.getStatus().failed() ? unreadable() : passed;
}

bool checkMagicBytes (juce::InputStream& stream, juce::String* cause)
{
    const auto refuse = [cause] (const juce::String& what)
    {
        if (cause != nullptr)
            *cause = what;
        return false;
    };
    const auto truncated = [&refuse] (const juce::String& what) { return refuse ("truncated: " + what); };

    // The header where the reader finds it: at the start, or inside a RIFF wrapper.
    char start[MidiFileReader::headerSearchBytes];
    const auto got = stream.read (start, (int) sizeof (start));
    const auto header = MidiFileReader::findHeader (start, (size_t) std::max (got, 0));
    if (! header)
        return false;
    stream.setPosition ((juce::int64) *header + 4);
    char lengthBytes[4];
    if (! readFour (stream, lengthBytes))
        return truncated ("the header is cut off");
    // Longer headers are the format's way to grow: their extra bytes are skipped.
    const auto headerLength = (juce::int64) juce::ByteOrder::bigEndianInt (lengthBytes);
    if (headerLength < MidiFileReader::minHeaderLength)
        return refuse ("header length " + juce::String (headerLength) + ", under the "
                       + juce::String (MidiFileReader::minHeaderLength) + " of a MIDI header");
    if (headerLength > stream.getTotalLength() - stream.getPosition())
        return truncated ("the header is cut off");
    stream.setPosition (stream.getPosition() + headerLength);

    // Chunks of other types before the first track are skipped, as the reader skips
    // them; one after a track ends the walk (a repair keeps the tracks before it).
    int track = 0;
    bool skippedChunk = false;
    for (;;)
    {
        char type[4], length[4];
        if (! readFour (stream, type))
            return track > 0 || ! skippedChunk || refuse ("no MTrk chunk");
        const bool isTrack = std::memcmp (type, "MTrk", 4) == 0;
        if (! isTrack && track > 0)
            return true;
        const auto chunk = isTrack ? "track " + juce::String (++track) : chunkName (type);
        if (! readFour (stream, length))
            return truncated (chunk + "'s length is cut off");
        const auto declared = (juce::int64) juce::ByteOrder::bigEndianInt (length);
        const auto remaining = stream.getTotalLength() - stream.getPosition();
        if (declared > remaining)
            return truncated (chunk + " declares " + juce::String (declared) + " bytes, " + juce::String (remaining) + " remain");
        skippedChunk = skippedChunk || ! isTrack;
        stream.setPosition (stream.getPosition() + declared);
    }
}

bool hasSaneInitialTimestamps (const juce::MidiFile& midi, juce::String* reason)
{
    for (int i = 0; i < midi.getNumTracks(); ++i)
    {
        const auto* track = midi.getTrack (i);
        const auto checked = std::min (track->getNumEvents(), checkedEventsPerTrack);
        for (int e = 0; e < checked; ++e)
        {
            const auto time = track->getEventPointer (e)->message.getTimeStamp();
            if (! (time >= 0.0 && time <= maxInitialTimestamp))
            {
                if (reason != nullptr)
                    *reason = "Invalid event timestamp: " + defaultStreamText (time);
                return false;
            }
        }
    }
    return true;
}

bool validateMidiFileInfo (const MidiFileWrite& record)
{
    // The framework's strings end at a NUL, so a path can never carry one.
    if (record.filePath.isEmpty() || record.fileName.isEmpty())
        return false;
    return record.tempo >= 20 && record.tempo <= 300 && std::isfinite (record.duration) && record.duration >= 0.0
           && record.trackCount >= 0 && record.trackCount <= 1000 && record.noteCount >= 0 && record.fileSize >= 1;
}
} // namespace LibraryScan
