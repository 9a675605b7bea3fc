/*
 * Turns an analysis report into titled groups of label and value rows, and into a plain text
 * export built around those same groups. Rows pass through one helper that translates the label
 * and replaces an empty value with a dash, so a change to analysisMetaGroups also changes the
 * exported text. Two further functions choose the export's folder and file name; they only return
 * paths and write nothing.
 */
#include "ui/analysis/AnalysisExport.h"

#include "app/paths/PathProvider.h"
#include "ui/analysis/AnalysisTexts.h"

#include <cmath>
#include <utility>

namespace quillo::ui
{
namespace
{
// The bytes are marked as UTF-8 because JUCE's plain char constructor expects ASCII.
juce::String dash() { return juce::String (juce::CharPointer_UTF8 ("\xe2\x80\x94")); }
juce::String middleDot() { return juce::String (" ") + juce::String (juce::CharPointer_UTF8 ("\xc2\xb7")) + " "; }

AnalysisMetaRow row (const char* label, const juce::String& value, bool neverMissing = false)
{
    const bool missing = value.isEmpty() && ! neverMissing;
    return { juce::translate (label), missing ? dash() : value, missing };
}

juce::String capitalised (const juce::String& s)
{
    return s.isEmpty() ? s : s.substring (0, 1).toUpperCase() + s.substring (1);
}

// The harmony's style word as shown; the report keeps the word the theory tables match.
juce::String shownStyle (const juce::String& style)
{
    // The static table keeps only the keys; translating on each call lets a language change take
    // effect. An unlisted word such as "blues" becomes "Blues", and an empty one stays empty so
    // that row shows a dash.
    static const std::pair<const char*, const char*> names[] = { { "jazz", NEEDS_TRANS ("Jazz") },
                                                                 { "classical", NEEDS_TRANS ("Classical") },
                                                                 { "pop", NEEDS_TRANS ("Pop") } };
    for (const auto& [word, name] : names)
        if (style == word)
            return juce::translate (name);
    return capitalised (style);
}
} // namespace

std::vector<AnalysisMetaGroup> analysisMetaGroups (const FileAnalysis::AnalysisReport& r)
{
    std::vector<AnalysisMetaGroup> groups (3);
    groups[0].title = juce::translate ("Playing style");
    groups[0].rows = {
        row (NEEDS_TRANS ("Velocity"), juce::String (r.velMin) + "/" + juce::String ((int) std::round (r.velMean)) + "/" + juce::String (r.velMax), true),
        row (NEEDS_TRANS ("Polyphony"), juce::String (r.avgPolyphony, 1), true),
        row (NEEDS_TRANS ("Notes/bar"), juce::String (r.densityPerBar, 1), true),
        row (NEEDS_TRANS ("Note length"), juce::translate ("{count} beats").replace ("{count}", juce::String (r.avgNoteLengthBeats, 2)), true),
        row (NEEDS_TRANS ("Rests"), juce::String ((int) std::round (r.restRatio * 100.0)) + "%", true),
    };

    // With no foreign pitch class the joined text is empty, so the row counts as missing.
    juce::StringArray foreign;
    for (int pc = 0; pc < 12; ++pc)
        if (r.foreignPitchClasses[(size_t) pc])
            foreign.add (pitchClassName (pc));
    groups[1].title = juce::translate ("Harmony");
    groups[1].rows = { row (NEEDS_TRANS ("Style"), shownStyle (r.detectedStyle)), row (NEEDS_TRANS ("Known progr."), r.knownProgressionName),
                       row (NEEDS_TRANS ("Key signature"), r.keySignature), row (NEEDS_TRANS ("Foreign notes"), foreign.joinIntoString (", ")) };

    juce::StringArray names;
    for (const auto& n : r.trackNames)
        if (n.isNotEmpty())
            names.add (n);
    // The count includes unnamed tracks while the list skips them: "Piano", an empty name and
    // "Bass" give 3, a dash, then "Piano, Bass".
    auto tracks = juce::String (r.trackNames.size());
    if (! names.isEmpty())
        tracks << juce::String (juce::CharPointer_UTF8 (" \xe2\x80\x94 ")) << names.joinIntoString (", ");
    juce::StringArray controllers;
    const std::tuple<bool, int, const char*> used[] = { { r.hasSustain, r.ccSustainCount, NEEDS_TRANS ("Sustain") },
                                                       { r.hasMod, r.ccModCount, NEEDS_TRANS ("Modulation") },
                                                       { r.hasExpression, r.ccExpressionCount, NEEDS_TRANS ("Expression") },
                                                       { r.hasPitchBend, r.ccPitchBendCount, NEEDS_TRANS ("Pitch bend") } };
    // The flag, not the count, decides whether a controller is listed, as in "Sustain (12)".
    for (const auto& [on, count, name] : used)
        if (on)
            controllers.add (juce::translate ("{name} ({count})").replace ("{name}", juce::translate (name)).replace ("{count}", juce::String (count)));
    juce::StringArray programs;
    // Channel and program are printed as the report holds them, with no offset added: channel 1
    // and program 33 give "ch1:33".
    for (const auto& p : r.programChanges)
        programs.add ("ch" + juce::String (p.channel) + ":" + juce::String (p.program));
    groups[2].title = juce::translate ("File");
    groups[2].rows = {
        row (NEEDS_TRANS ("Format"), "SMF " + juce::String (r.smfType) + middleDot() + juce::String (r.ppq) + " PPQ", true),
        row (NEEDS_TRANS ("Tracks"), tracks, true),
        row (NEEDS_TRANS ("Instruments"), r.instrumentNames.joinIntoString (", ")),
        row (NEEDS_TRANS ("Markers"), r.markers.joinIntoString (", ")),
        row (NEEDS_TRANS ("Text"), r.textEvents.joinIntoString (", ")),
        row (NEEDS_TRANS ("Lyrics"), r.lyrics.joinIntoString (", ")),
        row (NEEDS_TRANS ("Cue points"), r.cuePoints.joinIntoString (", ")),
        row (NEEDS_TRANS ("Controllers"), controllers.joinIntoString (", ")),
        row (NEEDS_TRANS ("Program changes"), programs.joinIntoString (", ")),
        row (NEEDS_TRANS ("Copyright"), r.copyright),
    };
    return groups;
}

// Writes the file heading, the main results, the histogram and then the groups, with a blank line
// before each group. Lines end in CR LF on every platform.
juce::String analysisExportText (const LibraryBrowse::FileRecord& record, const FileAnalysis::AnalysisReport& report)
{
    juce::String text;
    auto line = [&text] (const juce::String& s) { text << s << "\r\n"; };
    auto orDash = [] (const juce::String& s) { return s.isEmpty() ? dash() : s; };
    line ("Quillo " + juce::translate ("Analysis") + " " + dash() + " " + record.fileName);
    line (record.filePath);
    line ({});
    line (juce::translate ("Key") + ": " + orDash (record.key));
    line (juce::translate ("Tempo") + ": " + analysisTempoText (record.tempo, report));
    line (juce::translate ("Type") + ": " + orDash (record.midiClassification));
    line (juce::translate ("Progression") + " " + dash() + " " + harmonyScaleLabel (report, dash()) + ": "
          + orDash (progressionText (report)));
    line ({});
    line (juce::translate ("Pitch classes (histogram)") + ":");
    juce::StringArray counts;
    // All twelve classes are listed, including those with a count of zero.
    for (int pc = 0; pc < 12; ++pc)
        counts.add (pitchClassName (pc) + " " + juce::String (report.pitchClassHistogram[(size_t) pc]));
    line ("  " + counts.joinIntoString (middleDot()));
    for (const auto& group : analysisMetaGroups (report))
    {
        line ({});
        line (group.title);
        for (const auto& r : group.rows)
            line ("  " + r.label + ": " + r.value);
    }
    return text;
}

// For "Song.mid" the name is "Quillo_Analysis_Song_" plus the day. If that file exists, the time
// of day is added, so a later export the same day gets its own name. The time uses hyphens because
// Windows does not allow colons in file names.
juce::File analysisExportFile (const juce::File& folder, const juce::String& fileName, juce::Time now)
{
    const auto stem = juce::File::createLegalFileName (juce::File (fileName).getFileNameWithoutExtension());
    const auto base = "Quillo_Analysis_" + stem + "_" + now.formatted ("%Y-%m-%d");
    const auto plain = folder.getChildFile (base + ".txt");
    return plain.exists() ? folder.getChildFile (base + "_" + now.formatted ("%H-%M-%S") + ".txt") : plain;
}

juce::File analysisExportFolder()
{
    const auto downloads = PathProvider::getDownloadsFolder();
    // The desktop is the fallback when the downloads path is not an existing folder.
    return downloads.isDirectory() ? downloads : PathProvider::getDesktopFolder();
}
} // namespace quillo::ui
