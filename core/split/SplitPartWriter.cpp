/*
 * Writes split parts as MIDI files into a folder and lists them for the caller. Each file name
 * ends in a hash of the source's identity and the split options, so a repeated split finds its
 * earlier files and a changed source or option leads to new names. writeParts builds each part's
 * file, derives its name and writes only those not yet there.
 */
#include "core/split/SplitPartWriter.h"

#include "app/paths/BulkExportPaths.h"
#include "app/paths/TemporaryFiles.h"
#include "core/split/ChannelExtractor.h"

#include "app/platform/FileSystem.h"

namespace
{
// These words go into both the cache key and the file name, so changing one means earlier files
// are no longer found.
juce::String modeWord (SplitMode mode)
{
    switch (mode)
    {
        case SplitMode::ByDrum: return "drum";
        case SplitMode::ByVoice: return "voice";
        default: return "channel";
    }
}

juce::String directionWord (VoiceDirection direction)
{
    switch (direction)
    {
        case VoiceDirection::TopDown: return "topdown";
        case VoiceDirection::PitchRange: return "pitchrange";
        default: return "bottomup";
    }
}

// The caller makes the stem from a file name; a separator would lead out of the folder.
juce::String safeStem (const juce::String& stem)
{
    return stem.isEmpty() ? juce::String ("source") : stem.replaceCharacters ("/\\", "__");
}

// The stream closes on return, before the caller moves the file into place.
bool writeMidiFile (const juce::MidiFile& midi, const juce::File& file)
{
    juce::FileOutputStream out (file, 16384);
    if (! out.openedOk())
        return false;
    const auto ok = midi.writeTo (out, 1);
    // Up to 16384 bytes wait in the buffer, so a full disk may show only after the flush; the
    // status is read after it.
    out.flush();
    return ok && out.getStatus().wasOk();
}
} // namespace

// Keeps ASCII letters, digits, "_" and "-", turns spaces into "_" and drops the rest, up to 80
// characters: "Bass (C2)" becomes "Bass_C2". A name with nothing left becomes "part", so different
// names can give the same text; the part index in the file name keeps them apart.
juce::String SplitPartWriter::cleanPartName (const juce::String& name)
{
    juce::String clean;
    for (auto p = name.getCharPointer(); ! p.isEmpty() && clean.length() < 80; ++p)
    {
        const auto c = *p;
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-')
            clean += juce::String::charToString (c);
        else if (c == ' ')
            clean += "_";
    }
    return clean.isEmpty() ? juce::String ("part") : clean;
}

SplitPartWriter::SourceIdentity SplitPartWriter::makeSourceIdentity (juce::int64 id, const juce::File& source)
{
    return { id, source.getLastModificationTime(), source.getSize() };
}

// The text itself is what gets hashed, so a change to a label, the order or a field gives every
// split a new hash.
juce::String SplitPartWriter::makeCacheKey (const SourceIdentity& identity, const SplitPartOptions& options)
{
    juce::String key;
    key << "db=" << identity.id << "|fmt=2" << "|mtime=" << identity.modificationTime.toMilliseconds()
        << "|size=" << identity.size << "|mode=" << modeWord (options.mode) << "|sourcePart=" << options.sourcePart
        << "|voiceCount=" << options.voiceCount << "|direction=" << directionWord (options.direction)
        << "|drumMap=" << options.drumMap << "|remap=" << options.remap;
    return key;
}

juce::String SplitPartWriter::makeCacheHash (const SourceIdentity& identity, const SplitPartOptions& options)
{
    return hashOfKey (makeCacheKey (identity, options));
}

// Multiplies by 101 and adds each character, wrapping at 64 bits: "ab" gives 97 * 101 + 98 = 9895,
// written as "26a7". Leading zeros are not written, so the length varies.
juce::String SplitPartWriter::hashOfKey (const juce::String& key)
{
    juce::uint64 h = 0;
    for (auto p = key.getCharPointer(); ! p.isEmpty(); ++p)
        h = h * 101u + (juce::uint64) *p;
    return juce::String::toHexString ((juce::int64) h).toLowerCase();
}

// The part index counts from 0 but the track from 1: stem "song", drum mode, index 0, trackIndex
// 1, channel 36 and name "Kick" start the name with "song_split_drum_p0_t2c36_Kick_".
juce::String SplitPartWriter::partFileName (const juce::String& stem, const SplitPartOptions& options, int partIndex,
                                            const ChannelInfo& part, const juce::String& hash)
{
    juce::String name;
    name << safeStem (stem) << "_split_" << modeWord (options.mode) << "_p" << partIndex << "_t" << (part.trackIndex + 1)
         << "c" << part.channel << "_" << cleanPartName (part.name) << "_" << hash << ".mid";
    return name;
}

// Stops at the first failure and returns false; parts handled before it stay in written and on
// disk.
bool SplitPartWriter::writeParts (const juce::File& folder, const juce::String& stem, const SourceIdentity& identity,
                                  const SplitPartOptions& options, const std::vector<ChannelInfo>& parts,
                                  const juce::MidiMessageSequence& globalEvents, int ticksPerQuarter,
                                  std::vector<WrittenPart>& written, juce::String* error, int maxParts)
{
    const auto fail = [error] (const juce::String& text) {
        if (error != nullptr)
            *error = text;
        return false;
    };

    written.clear();
    if (! quillo::platform::createFolderTree (folder) || ! folder.isDirectory())
        return fail ("could not create transforms directory");

    // A negative maxParts sets no limit. With no parts the call succeeds, but the folder has been
    // made by then.
    auto count = (int) parts.size();
    if (maxParts >= 0 && maxParts < count)
        count = maxParts;
    written.reserve ((size_t) count);
    if (count == 0)
        return true;

    const auto hash = makeCacheHash (identity, options);
    for (int i = 0; i < count; ++i)
    {
        const auto& part = parts[(size_t) i];
        const auto midi = ChannelExtractor::createChannelMidiFile (part, part.name, globalEvents, ticksPerQuarter);
        const auto fileName = partFileName (stem, options, i, part, hash);
        const auto target = BulkExportPaths::plainChildFile (folder, fileName);

        // The same name means the same part from an earlier run.
        if (! target.existsAsFile())
        {
            // The target is replaced only after a complete write, because a later run takes any
            // file of that name as finished.
            quillo::TemporaryFiles::Staged temporary (target);
            if (! writeMidiFile (midi, temporary.getFile()))
                return fail ("could not write temp file " + temporary.getFile().getFullPathName());
            if (! temporary.replaceTarget())
                return fail ("could not replace output " + target.getFullPathName());
        }

        // Files reused from an earlier run are listed too, so written matches the parts one for
        // one up to count.
        written.push_back ({ part.name, part.channel, part.minNote, part.maxNote, part.noteCount, part.trackIndex, target });
    }
    return true;
}
