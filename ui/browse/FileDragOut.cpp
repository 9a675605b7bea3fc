/*
 * Builds the payload, the picture and the file for dragging MIDI files out of the browse list. The
 * three parts share no state: the description and the image are made from the path list alone or
 * with a pattern, while the file path runs through the helpers at the end. There, two offsets
 * become one semitone total, and that total drives the suffix, the cache name and the note shift
 * alike. A total of 0 skips the cache altogether, and failures to read or write fall back to the
 * source file.
 */
#include "ui/browse/FileDragOut.h"

#include "app/platform/FileSystem.h"
#include "core/audition/AuditionEngine.h"
#include "core/midi/MidiFileLoader.h"
#include "core/midi/NotePattern.h"
#include "ui/notes/MidiDragExport.h"
#include "ui/notes/NoteThumbnailRenderer.h"
#include "ui/toolkit/QuilloFonts.h"

#include <cmath>

namespace quillo::ui
{
juce::var makeStackDragDescription (const juce::StringArray& paths, const juce::Array<juce::int64>& ids)
{
    // The two lists are filled independently and their lengths are not compared, so a reader
    // pairing them by index relies on the caller passing matching arrays.
    juce::Array<juce::var> pathList, idList;
    for (const auto& path : paths)
        pathList.add (path);
    for (const auto id : ids)
        idList.add (id);
    auto* object = new juce::DynamicObject();
    object->setProperty ("paths", pathList);
    object->setProperty ("dbIds", idList);
    // The var takes a counted reference to the new object, which is what frees it later.
    return juce::var (object);
}

juce::ScaledImage makeBrowseDragImage (const juce::StringArray& paths, const NotePattern* pattern, double axisBeats)
{
    const NoteThumbnailRenderer::Style style;
    const auto dark = style.colours.backgroundColour, orange = style.colours.noteColour;
    // An empty path list also takes the plural branch and reads as 0 files.
    const auto label = paths.size() == 1 ? juce::File (paths[0]).getFileName()
                                         : TRANS ("%d MIDI files").replace ("%d", juce::String (paths.size()));

    if (pattern == nullptr)
    {
        constexpr int W = 220, H = 28;
        juce::Image image (juce::Image::ARGB, W, H, true);
        juce::Graphics g (image);
        g.fillAll (dark);
        g.setColour (orange);
        g.drawRect (0, 0, W, H, 1);
        g.setColour (juce::Colours::white);
        g.setFont (uiFont (13.0f));
        g.drawFittedText (label, 8, 0, W - 16, H, juce::Justification::centredLeft, 1, 1.0f);
        return juce::ScaledImage (image, 1.0);
    }

    constexpr int W = 240, H = 128;
    juce::Image image (juce::Image::ARGB, W, H, true);
    juce::Graphics g (image);
    juce::Path clip;
    clip.addRoundedRectangle (0.0f, 0.0f, (float) W, (float) H, 10.0f);
    // The clip stays in force for all later painting, so the thumbnail and the label band get the
    // rounded corners too and the corners themselves stay transparent.
    g.reduceClipRegion (clip);
    const double axis = axisBeats > 0.0
                            ? axisBeats
                            : AuditionEngine::displayAxisBeats (pattern->lastEventBeats, pattern->lastNoteEndBeats, pattern->beatsPerBar);
    NoteThumbnailRenderer::paint (g, { 0, 0, W, H }, *pattern, style, -1.0f, axis, false, 0.0f, 1.0f, false, true);

    g.setColour (dark.withAlpha ((juce::uint8) 0xd1));
    g.fillRect (0, H - 36, W, 36);
    g.setColour (orange.withAlpha ((juce::uint8) 0x59));
    g.fillRect (0, H - 36, W, 2);
    g.setColour (juce::Colours::white);
    g.setFont (uiFont (24.0f));
    g.drawFittedText (label, 12, H - 34, W - 24, 32, juce::Justification::centredLeft, 1, 1.0f);

    if (paths.size() >= 2)
    {
        const auto count = juce::String (paths.size());
        const auto font = uiFont (20.0f, juce::Font::bold);
        const int textW = (int) std::ceil (font.getStringWidthFloat (count));
        const int inner = juce::jmax (12, textW);
        // The right edge always lands at W - 10: a 22 px wide count gives x = 240 - 22 - 26 = 192
        // and width 38, ending at 230. Wider counts grow to the left.
        const juce::Rectangle<float> badge ((float) (W - inner - 26), 10.0f, (float) (inner + 16), 28.0f);
        g.setColour (orange);
        g.fillRoundedRectangle (badge, 8.0f);
        g.setColour (dark);
        g.setFont (font);
        g.drawText (count, badge, juce::Justification::centred, false);
    }
    // Drawn last so that the thumbnail and the band do not cover the outline.
    g.setColour (orange);
    g.drawRoundedRectangle (1.0f, 1.0f, (float) W - 2.0f, (float) H - 2.0f, 10.0f, 1.5f);
    // Scale 2 means the 240 x 128 pixels are shown at 120 x 64 logical units.
    return juce::ScaledImage (image, 2.0);
}

namespace FileDragOut
{
int offsetTotal (int octaveOffset, int semitoneOffset)
{
    // Each part is clamped before they are combined, so the result stays within -59..59: octave 5
    // with semitone -12 gives 48 - 11 = 37.
    return juce::jlimit (-4, 4, octaveOffset) * 12 + juce::jlimit (-11, 11, semitoneOffset);
}

juce::String changeSuffix (int total)
{
    // Division truncates toward zero, so the rest has the sign of the total: -14 gives octaves -1
    // and rest -2, hence " -1 octave -2 st". Negative numbers bring their own minus sign; only the
    // plus is added by hand.
    const int octaves = total / 12, rest = total - octaves * 12;
    juce::String suffix;
    if (total >= 12)
        suffix << " +" << octaves << " octave" << (total >= 24 ? "s" : "");
    else if (total <= -12)
        suffix << " " << octaves << " octave" << (total <= -24 ? "s" : "");
    if (rest > 0)
        suffix << " +" << rest << " st";
    else if (rest < 0)
        suffix << " " << rest << " st";
    return suffix;
}

juce::String copyFileName (const juce::File& source, int total)
{
    // The hash covers the full path, so files of the same name in different folders normally get
    // different copies, while the same source and total map to the same name again.
    return source.getFileNameWithoutExtension() + changeSuffix (total) + "_" + juce::String (source.getFullPathName().hashCode()) + ".mid";
}

namespace
{
bool isNameMeta (const juce::MidiMessage& m)
{
    // Meta types 3 and 4 are the track name and the instrument name.
    return m.isMetaEvent() && (m.getMetaEventType() == 3 || m.getMetaEventType() == 4);
}

// Rebuilds the file track by track under a new title, leaving the source untouched because each
// message is copied before it is changed.
juce::MidiFile transposed (const juce::MidiFile& source, int total, const juce::String& title)
{
    juce::MidiFile out;
    const auto format = source.getTimeFormat();
    if (format > 0)
        out.setTicksPerQuarterNote (format);
    else
        out.setSmpteTimeFormat (-(format >> 8), format & 0xff);

    for (int t = 0; t < source.getNumTracks(); ++t)
    {
        juce::MidiMessageSequence track;
        // Only the first two tracks receive the title, but the loop below drops the old names from
        // every track.
        if (t < 2)
        {
            track.addEvent (juce::MidiMessage::textMetaEvent (3, title).withTimeStamp (0.0));
            track.addEvent (juce::MidiMessage::textMetaEvent (4, title).withTimeStamp (0.0));
        }
        for (const auto* holder : *source.getTrack (t))
        {
            auto message = holder->message;
            if (isNameMeta (message))
                continue;
            // Note-ons and note-offs shift and clamp alike, so a pair keeps matching numbers: 120
            // + 12 becomes 127 in both.
            if (message.isNoteOnOrOff())
                message.setNoteNumber (juce::jlimit (0, 127, message.getNoteNumber() + total));
            track.addEvent (message);
        }
        track.sort();
        out.addTrack (track);
    }
    return out;
}
} // namespace

juce::File fileToDrag (const juce::File& source, int octaveOffset, int semitoneOffset, const juce::File& cacheFolder, juce::int64 nowMs)
{
    const int total = offsetTotal (octaveOffset, semitoneOffset);
    if (total == 0)
        return source;

    // Purging comes before the write, so the new copy is not among the files looked at. A folder
    // that cannot be created does not end the call here; opening the stream fails later and the
    // source is returned.
    if (cacheFolder.createDirectory().wasOk() && cacheFolder.isDirectory())
        MidiDragExport::purgeDragCacheFiles (cacheFolder, nowMs);

    juce::MidiFile midi;
    if (! MidiFileLoader::load (source, midi, true).ok)
        return source;

    const auto target = quillo::platform::fileBelow (cacheFolder, copyFileName (source, total));
    const auto copy = transposed (midi, total, source.getFileNameWithoutExtension() + changeSuffix (total));
    // The stream would append to what is there.
    if (target.existsAsFile())
        target.deleteFile();
    bool written = false;
    {
        // The inner scope closes the stream before the file is deleted or handed out.
        juce::FileOutputStream stream (target, 16384);
        if (stream.failedToOpen() || ! stream.openedOk())
            return source;
        written = copy.writeTo (stream, 1);
        // Flushing first lets the status check include errors from data still in the buffer.
        stream.flush();
        written = written && stream.getStatus().wasOk();
    }
    // Removes a partial copy, so that a truncated file does not remain under the cache name.
    if (! written)
        target.deleteFile();
    return written ? target : source;
}
} // namespace FileDragOut
} // namespace quillo::ui
