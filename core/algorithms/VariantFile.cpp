/*
 * Reads MIDI files and publishes new ones in two stages: the bytes are complete in memory before a
 * staged temporary is written, checked and renamed to the target.
 */
#include "core/algorithms/VariantFile.h"

#include "app/paths/TemporaryFiles.h"
#include "app/platform/FileSystem.h"

#include <stdexcept>

namespace VariantFile
{
bool publish (const juce::File& target, const juce::MemoryBlock& bytes)
{
    if (target == juce::File() || target.exists())
        return false;

    quillo::TemporaryFiles::Staged staged (target);
    const auto& temporary = staged.getFile();
    bool written = false;
    {
        // The inner scope closes the stream before the length is measured and the file renamed.
        juce::FileOutputStream out (temporary);
        written = out.openedOk() && out.write (bytes.getData(), bytes.getSize());
        out.flush();
        written = written && out.getStatus().wasOk();
    }
    // A short write in the final flush (a size limit, a full disk) leaves the stream's
    // status clean: only the file's length tells.
    written = written && temporary.getSize() == (juce::int64) bytes.getSize();
    // The name may have been taken since the check at the top, so the rename itself must refuse to
    // replace.
    return written && staged.place ([&target] (const juce::File& file) { return quillo::platform::renameWithoutReplacing (file, target); });
}

smf::MidiFile readMidi (const std::string& path)
{
    smf::MidiFile file;
    if (! file.read (path))
        throw std::runtime_error ("Failed to read MIDI file: " + path);
    return file;
}

void writeMidi (const smf::MidiFile& file, const std::string& path)
{
    juce::MemoryOutputStream bytes;
    const juce::String target (juce::CharPointer_UTF8 (path.c_str()));
    // The order matters: a relative path is refused before a juce::File is made from it, and a
    // failed serialisation before the disk is touched.
    if (! juce::File::isAbsolutePath (target) || ! file.write (bytes) || ! publish (juce::File (target), bytes.getMemoryBlock()))
        throw std::runtime_error ("Failed to write MIDI file: " + path);
}
} // namespace VariantFile
