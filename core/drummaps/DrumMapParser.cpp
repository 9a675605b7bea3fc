/*
 * Turns mapping text into rows, and rows into text, a playback map or a validation report. Reading
 * is lenient: parseCSV drops a bad line, reports it and goes on, and turns an out-of-range target
 * into -1. Writing is strict: toCSV escapes nothing, so checkWritable has to pass before the text
 * is stored. buildData bundles rows with the playback map derived from them for handing around.
 */
#include "core/drummaps/DrumMapProcessor.h"

#include "core/drummaps/DrumNameWords.h"

#include <algorithm>
#include <array>

namespace
{
// The message in parseCSV spells out the 7 itself, so the two change together.
constexpr int fieldCount = 7;

bool isNote (int note)
{
    return note >= 0 && note <= 127;
}

// "5 Mar 2025 3:07:09pm" in English whatever translation table is loaded.
juce::String createdStamp (juce::Time t)
{
    static constexpr std::array<const char*, 12> months { "Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec" };
    return juce::String (t.getDayOfMonth()) + " " + months[(size_t) t.getMonth()] + " " + juce::String (t.getYear())
           + " " + juce::String (t.getHoursInAmPmFormat()) + ":" + juce::String (t.getMinutes()).paddedLeft ('0', 2)
           + ":" + juce::String (t.getSeconds()).paddedLeft ('0', 2) + (t.isAfternoon() ? "pm" : "am");
}

// CR counts as well as LF, because parseCSV ends a line at a lone CR too.
bool holdsSeparator (const juce::String& text)
{
    return text.containsAnyOf (",\r\n");
}
} // namespace

int DrumMapProcessor::Parser::readInteger (const juce::String& field)
{
    auto p = field.getCharPointer();
    while (! p.isEmpty() && p.isWhitespace())
        ++p;

    const bool negative = *p == '-';
    if (negative)
        ++p;

    // Saturates well outside the note range, so long digit runs stay out of range.
    juce::int64 value = 0;
    while (*p >= '0' && *p <= '9')
    {
        // The cap is applied after every digit, so the product never exceeds about ten billion and
        // cannot overflow 64 bits; the result also fits an int. "12x" gives 12 and "-" gives 0.
        value = std::min<juce::int64> (value * 10 + (*p - '0'), 1000000000);
        ++p;
    }
    return (int) (negative ? -value : value);
}

std::vector<DrumMapProcessor::DrumMapRow> DrumMapProcessor::Parser::parseCSV (const juce::String& text, juce::StringArray* errors)
{
    std::vector<DrumMapRow> rows;
    // Lines end at LF, CR LF or a lone CR.
    const auto lines = juce::StringArray::fromLines (text);

    for (int i = 0; i < lines.size(); ++i)
    {
        const auto& line = lines[i];
        // Comment and blank lines are counted too, so the number in a message is the line's
        // position in the whole text.
        const auto lineNumber = juce::String (i + 1);
        if (line.trimStart().startsWithChar ('#') || line.trim().isEmpty())
            continue;

        // Every comma separates; empty fields count.
        const auto fields = DrumNameWords::splitAtEvery (line, ',');
        // Further columns are allowed and ignored. Columns 1 and 4, the note names, are never
        // read: the numbers alone decide, so editing a name in the file changes nothing.
        if (fields.size() < fieldCount)
        {
            if (errors != nullptr)
                errors->add ("Line " + lineNumber + ": Expected 7 columns, got " + juce::String (fields.size()));
            continue;
        }

        DrumMapRow row;
        row.sourceNote = readInteger (fields[0]);
        if (! isNote (row.sourceNote))
        {
            if (errors != nullptr)
                errors->add ("Line " + lineNumber + ": Invalid source note " + juce::String (row.sourceNote) + " (valid range: 0-127)");
            continue;
        }

        // An empty field reads as 0, which is a real note, so a row without a target has to spell
        // out -1 or another number outside 0-127. A bad target keeps the row, unlike a bad source.
        row.targetNote = readInteger (fields[3]);
        if (! isNote (row.targetNote))
            row.targetNote = -1;

        row.sourceInst = fields[2].trim();
        row.targetInst = fields[5].trim();
        row.comment = fields[6].trim();
        rows.push_back (std::move (row));
    }
    return rows;
}

juce::String DrumMapProcessor::Parser::toCSV (const std::vector<DrumMapRow>& rows)
{
    // The current time goes into the header, so equal rows can give different text from one call
    // to the next. Pass a time to the other overload for repeatable text.
    return toCSV (rows, juce::Time::getCurrentTime());
}

juce::String DrumMapProcessor::Parser::toCSV (const std::vector<DrumMapRow>& rows, juce::Time created)
{
    juce::String text;
    text << "# Quillo Drum Mapping v1.0\n"
         << "# Created: " << createdStamp (created) << "\n"
         << "# Format: SourceNote,SourceName,SourceInst,TargetNote,TargetName,TargetInst,Comment\n"
         << "# Duplicate sources with different targets = 1:n mapping (one triggers multiple)\n"
         << "# Multiple sources with same target = n:1 mapping (many to one)\n"
         << "\n";

    for (const auto& row : rows)
        text << row.sourceNote << ',' << getGMNoteName (row.sourceNote) << ',' << row.sourceInst << ','
             << row.targetNote << ',' << getGMNoteName (row.targetNote) << ',' << row.targetInst << ','
             << row.comment << '\n';
    return text;
}

DrumMapProcessor::PlaybackMap DrumMapProcessor::Parser::toPlaybackMap (const std::vector<DrumMapRow>& rows)
{
    PlaybackMap map;
    for (const auto& row : rows)
    {
        // Skipping comes before map[...] because that lookup would create an empty list. Rows 36
        // to 38, 36 to 40 and again 36 to 38 give 36: {38, 40}; the repeat is dropped so one hit
        // does not sound the same note twice.
        if (! isNote (row.targetNote))
            continue;
        auto& targets = map[row.sourceNote];
        if (std::find (targets.begin(), targets.end(), row.targetNote) == targets.end())
            targets.push_back (row.targetNote);
    }
    return map;
}

DrumMapProcessor::ValidationResult DrumMapProcessor::Parser::validateRows (const std::vector<DrumMapRow>& rows)
{
    ValidationResult result;
    std::map<int, int> sourceCounts;
    std::map<int, int> targetCounts;

    for (size_t i = 0; i < rows.size(); ++i)
    {
        const auto& row = rows[i];
        if (! isNote (row.sourceNote))
        {
            result.messages.add ("Row " + juce::String ((int) i + 1) + ": Invalid source note " + juce::String (row.sourceNote));
            result.hasErrors = true;
            ++result.errorCount;
        }
        // A row with a bad source is still counted here, so it can also appear in the 1:n
        // messages.
        ++sourceCounts[row.sourceNote];
        if (isNote (row.targetNote))
            ++targetCounts[row.targetNote];
    }

    // Shared sources and targets are legal and only reported; they leave hasErrors and the summary
    // alone. The maps are ordered, so messages come by ascending note.
    for (const auto& [note, count] : sourceCounts)
        if (count >= 2)
            result.messages.add ("Note " + juce::String (note) + " maps to " + juce::String (count) + " targets (1:n)");
    for (const auto& [note, count] : targetCounts)
        if (count >= 2)
            result.messages.add ("Note " + juce::String (note) + ": " + juce::String (count) + " sources map to it (n:1)");

    if (result.errorCount > 0)
    {
        result.summary = juce::String (result.errorCount) + " errors";
        if (result.warningCount > 0)
            result.summary << ", " << result.warningCount << " warnings";
    }
    return result;
}

DrumMapProcessor::DrumMapDataPtr DrumMapProcessor::Parser::buildData (const std::vector<DrumMapRow>& rows)
{
    // Filled while still writable, then returned as a pointer to const, which is what lets readers
    // share it without a lock.
    auto data = std::make_shared<DrumMapData>();
    data->rows = rows;
    data->playbackMap = toPlaybackMap (rows);
    return data;
}

// Stops at the first problem, in row order. An example of what it prevents: the source name "Kick,
// deep" would split in two, and " deep" would land in the target note column and read as note 0.
juce::String DrumMapProcessor::Parser::checkWritable (const std::vector<DrumMapRow>& rows)
{
    for (size_t i = 0; i < rows.size(); ++i)
    {
        const auto& row = rows[i];
        const auto prefix = "Row " + juce::String ((int) i + 1) + ": ";
        if (! isNote (row.sourceNote))
            return prefix + "source note must be 0..127";
        // Only -1 may stand for no target. Any other outside number would come back from parseCSV
        // as -1 and so not be the same row.
        if (row.targetNote != -1 && ! isNote (row.targetNote))
            return prefix + "target note must be -1 or 0..127";
        if (holdsSeparator (row.sourceInst))
            return prefix + "source name must not contain ',' or a line break";
        if (holdsSeparator (row.targetInst))
            return prefix + "target name must not contain ',' or a line break";
        if (holdsSeparator (row.comment))
            return prefix + "comment must not contain ',' or a line break";
    }
    return {};
}
