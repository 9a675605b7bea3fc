#include "library/scan/ScanFileChecks.h"

#include "app/platform/FileErrors.h"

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
    return midiFileFormatProblem (file).isEmpty();
}

juce::String midiFileFormatProblem (const juce::File& file)
{
    if (! hasMidiExtension (file))
        return "no MIDI file extension";
    if (! file.existsAsFile())
        return file.isDirectory() ? "a folder" : file.isSymbolicLink() ? "a link to nothing" : "file not found";
    const auto size = file.getSize();
    if (size < minMidiFileBytes)
        return juce::String (size) + " bytes, under the " + juce::String (minMidiFileBytes) + " of a MIDI header";
    if (size > maxMidiFileBytes)
        return juce::String (size) + " bytes, over the " + juce::String (maxMidiFileBytes) + " a scan reads";
    return {};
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
    const auto truncated = [cause] (const juce::String& what)
    {
        if (cause != nullptr)
            *cause = "truncated: " + what;
        return false;
    };

    char header[14];
    const auto got = stream.read (header, 14);
    const bool headerSoFar = got >= 4 && std::memcmp (header, "MThd", 4) == 0
                             && (got < 8 || juce::ByteOrder::bigEndianInt (header + 4) == 6);
    if (! headerSoFar)
        return false;
    if (got != 14)
        return truncated ("the header is cut off");

    int track = 0;
    for (;;)
    {
        char type[4], length[4];
        if (! readFour (stream, type))
            return true;
        if (std::memcmp (type, "MTrk", 4) != 0)
            return track > 0;
        ++track;
        if (! readFour (stream, length))
            return truncated ("track " + juce::String (track) + "'s length is cut off");
        const auto declared = (juce::int64) juce::ByteOrder::bigEndianInt (length);
        const auto remaining = stream.getTotalLength() - stream.getPosition();
        if (declared > remaining)
            return truncated ("track " + juce::String (track) + " declares " + juce::String (declared) + " bytes, "
                              + juce::String (remaining) + " remain");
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
