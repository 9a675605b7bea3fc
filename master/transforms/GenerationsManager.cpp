/*
 * Keeps generated MIDI files in a session folder that is made on demand below a root folder.
 * startSessionIfNeeded stores the folder's path in sessionName, and the naming and copying methods
 * read it back through getSessionFolder, so a session has to be started before a save. A save
 * picks a free name and then copies: sources with a matching name are rewritten with new track
 * names, while the others, and failed rewrites, are copied as they are. Both ways fill a staged
 * file first and then rename it without replacing.
 */
#include "master/transforms/GenerationsManager.h"

#include "app/log/QuilloLog.h"
#include "app/paths/TemporaryFiles.h"
#include "app/platform/FileSystem.h"
#include "core/midi/MidiFileLoader.h"

#include <juce_audio_basics/juce_audio_basics.h>

namespace
{
// The search is case-sensitive and looks anywhere in the stem: "RAIN" and "ai_take" match, "Ai
// take" does not. A match only makes copyToSession try the rewrite.
bool isAiName (const juce::String& stem)
{
    return stem.contains ("AI") || stem.contains ("ai_");
}

// Tracks count from 0. A trio stem with four or more tracks takes the fixed names, and track 4 and
// above repeat the piano name. With three tracks it falls through to the general rule: stem
// "AITrio_1" gives "AITrio_1 (Meta)", "AITrio_1" and "AITrio_1 Track 2".
juce::String trackNameFor (const juce::String& stem, int track, int trackCount)
{
    if (stem.contains ("AITrio") && trackCount >= 4)
    {
        static const char* const trio[] = { "AITrio", "AITrio Piano", "AITrio Bass", "AITrio Drums" };
        return track < 4 ? juce::String (trio[track]) : juce::String ("AITrio Piano");
    }
    if (track == 0)
        return stem + " (Meta)";
    if (track == 1)
        return stem;
    return stem + " Track " + juce::String (track);
}
} // namespace

GenerationsManager::GenerationsManager (juce::File generationsRoot) : root (std::move (generationsRoot)) {}

GenerationsManager::~GenerationsManager()
{
    endSession();
}

void GenerationsManager::startSessionIfNeeded()
{
    if (sessionName.isNotEmpty())
        return;
    if (! root.isDirectory())
    {
        if (quillo::platform::createFolderTree (root))
            QuilloLog::write ("GenerationsManager: Created root folder " + root.getFullPathName());
        else
            QuilloLog::write ("GenerationsManager: Failed to create root folder");
    }
    // One reading serves both folder names, so a save around midnight can't pair one day's date
    // with the next day's time. 14:05:09 gives the folder "14-05_09".
    const auto now = clock();
    const auto dateFolder = root.getChildFile (now.formatted ("%Y-%m-%d"));
    if (! dateFolder.isDirectory())
        quillo::platform::createFolderTree (dateFolder);
    const auto session = dateFolder.getChildFile (now.formatted ("%H-%M_%S"));
    if (! quillo::platform::createFolderTree (session))
    {
        QuilloLog::write ("GenerationsManager: Failed to create session folder");
        return;
    }
    // Set only once the folder is there. After a failure it stays empty, and the next call tries
    // again with a new time.
    sessionName = session.getFullPathName();
    QuilloLog::write ("GenerationsManager: Created session folder " + sessionName);
}

void GenerationsManager::endSession()
{
    if (sessionName.isEmpty())
        return;
    QuilloLog::write ("GenerationsManager: Ending session " + sessionName);
    // Only the path is forgotten; the folder and its files stay on disk, and the next start makes
    // a new session.
    sessionName.clear();
}

juce::String GenerationsManager::chooseSavedFileName (const juce::String& suggestedName) const
{
    // Made legal first, so the extension test sees the name that will be used. "Take.MID" becomes
    // "Take" and then "Take.mid"; if that and "Take_1.mid" exist, the result is "Take_2.mid".
    auto name = juce::File::createLegalFileName (suggestedName);
    if (name.endsWithIgnoreCase (".mid"))
        name = name.dropLastCharacters (4);
    const auto folder = getSessionFolder();
    // Without a session there is no folder to look in, so every candidate counts as free. The
    // answer reserves nothing; the rename at the end of the copy decides.
    const auto taken = [&folder] (const juce::String& candidate) {
        return folder != juce::File() && quillo::platform::plainChildFile (folder, candidate).exists();
    };
    if (! taken (name + ".mid"))
        return name + ".mid";
    for (int n = 1;; ++n)
        if (const auto candidate = name + "_" + juce::String (n) + ".mid"; ! taken (candidate))
            return candidate;
}

bool GenerationsManager::writeWithTrackNames (const juce::MidiFile& source, const juce::File& target) const
{
    // The track names follow the saved name, not the source's, so a "_1" added for uniqueness
    // shows up in them too.
    const auto stem = target.getFileNameWithoutExtension();
    juce::MidiFile rewritten;
    rewritten.setTicksPerQuarterNote (96);
    const short format = source.getTimeFormat();
    // A positive format is ticks per quarter note. Otherwise the high byte holds the negated frame
    // rate and the low byte the ticks per frame: 0xE728 gives 25 frames and 40 ticks.
    if (format > 0)
        rewritten.setTicksPerQuarterNote (format);
    else
        rewritten.setSmpteTimeFormat (-(format >> 8), format & 0xff);

    for (int t = 0; t < source.getNumTracks(); ++t)
    {
        const auto name = trackNameFor (stem, t, source.getNumTracks());
        juce::MidiMessageSequence track;
        // Meta types 3 and 4 are the track name and the instrument name. They go in first at time
        // 0, and addEvent puts later events of equal time behind them, so they lead the track.
        track.addEvent (juce::MidiMessage::textMetaEvent (3, name), 0.0);
        track.addEvent (juce::MidiMessage::textMetaEvent (4, name), 0.0);
        juce::MidiMessageSequence rest;
        for (const auto* holder : *source.getTrack (t))
        {
            const auto& message = holder->message;
            // The source's own names are dropped, or the track would carry both old and new ones.
            if (message.isMetaEvent() && (message.getMetaEventType() == 3 || message.getMetaEventType() == 4))
                continue;
            rest.addEvent (message);
        }
        rest.sort();
        for (const auto* holder : rest)
            track.addEvent (holder->message);
        // addEvent does not pair notes; this links the note-ons to their note-offs again before
        // the track is added.
        track.updateMatchedPairs();
        rewritten.addTrack (track);
    }

    // The copy never replaces a file: the name was chosen free, and a race loses.
    quillo::TemporaryFiles::Staged staging (target);
    bool written = false;
    {
        // The inner scope closes the stream before the staged file is renamed.
        juce::FileOutputStream out (staging.getFile(), 16384);
        written = out.openedOk() && rewritten.writeTo (out, 1);
        if (written)
        {
            // Buffered bytes may reach the disk only here, so a full disk can show up after
            // writeTo has succeeded. The status is therefore read after the flush.
            out.flush();
            written = out.getStatus().wasOk();
        }
    }
    bool taken = false;
    return written && staging.place ([&] (const juce::File& file) { return quillo::platform::noReplaceRename (file, target, taken); });
}

bool GenerationsManager::copyToSession (const juce::File& source, const juce::String& savedFileName) const
{
    const auto folder = getSessionFolder();
    if (folder == juce::File())
    {
        QuilloLog::write ("GenerationsManager: No active session for copy");
        return false;
    }
    if (! source.existsAsFile())
    {
        QuilloLog::write ("GenerationsManager: Source file not found: " + source.getFullPathName());
        return false;
    }
    const auto target = quillo::platform::plainChildFile (folder, savedFileName);
    if (target == juce::File())
    {
        QuilloLog::write ("GenerationsManager: Failed to copy " + savedFileName);
        return false;
    }
    juce::MidiFile midi;
    // The name is tested first, so other files are not parsed at all. If loading or rewriting
    // fails, control goes on to the plain copy below.
    if (isAiName (target.getFileNameWithoutExtension()) && MidiFileLoader::load (source, midi, true).ok
        && writeWithTrackNames (midi, target))
    {
        QuilloLog::write ("GenerationsManager: Processed and copied AI file " + savedFileName + " with proper track names");
        return true;
    }
    bool copied = false;
    // Spares the copying when the name is in use. A file that appears after this test is still
    // kept, because the rename does not replace.
    if (! target.exists())
    {
        quillo::TemporaryFiles::Staged staging (target);
        bool taken = false;
        copied = quillo::platform::copyToNewFile (source, staging.getFile())
                 && staging.place ([&] (const juce::File& file) { return quillo::platform::noReplaceRename (file, target, taken); });
    }
    QuilloLog::write (copied ? "GenerationsManager: Copied " + savedFileName + " to session"
                             : "GenerationsManager: Failed to copy " + savedFileName);
    return copied;
}
