#include "library/scan/ScanFileChecks.h"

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

bool checkMagicBytes (const juce::File& file)
{
    juce::FileInputStream stream (file);
    return stream.openedOk() && checkMagicBytes (stream);
}

bool checkMagicBytes (juce::InputStream& stream)
{
    char header[14];
    if (stream.read (header, 14) != 14 || std::memcmp (header, "MThd", 4) != 0
        || juce::ByteOrder::bigEndianInt (header + 4) != 6)
        return false;

    bool sawTrack = false;
    for (;;)
    {
        char type[4], length[4];
        if (! readFour (stream, type))
            return true;
        if (std::memcmp (type, "MTrk", 4) != 0)
            return sawTrack;
        if (! readFour (stream, length))
            return false;
        const auto declared = (juce::int64) juce::ByteOrder::bigEndianInt (length);
        const auto remaining = stream.getTotalLength() - stream.getPosition();
        if (declared > remaining)
            return false;
        stream.setPosition (stream.getPosition() + declared);
        sawTrack = true;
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
