/*
 * Tracks which file is the variation source and numbers source changes and generation requests, so
 * a late result can be matched against the current serial. A recycled result takes precedence over
 * the library record's path until setFile receives a different record. The path, title and summary
 * are worked out from those two on each call, so they need no refreshing.
 */
#include "ui/variations/VariationsPanelModel.h"

#include "core/analysis/KeyRootParser.h"

//==== Source ====================================================================
bool VariationsPanelModel::setFile (const LibraryBrowse::FileRecord& newRecord, const juce::String& newClassification)
{
    // Compared before record is overwritten. Two records that were not found never count as the
    // same, so clearing the selection twice still moves the serials.
    const bool same = record.found && newRecord.found && record.id == newRecord.id && record.filePath == newRecord.filePath;
    // Stored even for the same file, so an edited tempo or key shows while the recycled source,
    // pattern and running request stay.
    record = newRecord;
    classification = newClassification;
    if (same)
        return false;
    recycled = juce::File();
    ++serialOfSource;
    ++requestSerial;
    generating = false;
    pattern = NotePattern {};
    return true;
}

// Leaves requestSerial and generating alone, so a generation already under way stays current; only
// source reads with an older serial become stale.
int VariationsPanelModel::recycle (const juce::File& file)
{
    recycled = file;
    pattern = NotePattern {};
    loop = {};
    return ++serialOfSource;
}

bool VariationsPanelModel::recycledSourceExists() const
{
    return recycled.getFullPathName().isNotEmpty() && recycled.existsAsFile();
}

juce::File VariationsPanelModel::sourceFile() const
{
    if (recycled.getFullPathName().isNotEmpty())
        return recycled;
    return record.filePath.isNotEmpty() ? juce::File (record.filePath) : juce::File();
}

bool VariationsPanelModel::sourceUsable() const
{
    const auto file = sourceFile();
    // A recycled file also needs a found record behind it.
    return record.found && file.getFullPathName().isNotEmpty() && file.existsAsFile();
}

juce::String VariationsPanelModel::exportStem() const
{
    const auto stemSource = recycled.getFullPathName().isNotEmpty() ? recycled : juce::File (record.filePath);
    return stemSource.getFileNameWithoutExtension();
}

juce::String VariationsPanelModel::sourceTitle() const
{
    const auto file = sourceFile();
    if (! record.found || file.getFullPathName().isEmpty())
        return juce::translate ("No file selected");
    return recycled.getFullPathName().isEmpty() && record.fileName.isNotEmpty() ? record.fileName : file.getFileName();
}

juce::String VariationsPanelModel::sourceSummary() const
{
    if (! record.found || sourceFile().getFullPathName().isEmpty())
        return {};
    // Placeholders are filled after translation, so a translation can move them. Tempo 120, key Am
    // and one track give "120 BPM - Key Am - 1 track" after the dot.
    const auto tempo = record.tempo <= 0 ? juce::translate ("Tempo -") : juce::translate ("{tempo} BPM").replace ("{tempo}", juce::String (record.tempo));
    const auto key = record.key.isEmpty() ? juce::translate ("Key -") : juce::translate ("Key {key}").replace ("{key}", record.key);
    const auto tracks = juce::translate (record.trackCount == 1 ? "{count} track" : "{count} tracks").replace ("{count}", juce::String (record.trackCount));
    return juce::String::fromUTF8 (" \xc2\xb7 ") + tempo + " - " + key + " - " + tracks;
}

// Reads the record's key even while a recycled file is the source.
std::optional<int> VariationsPanelModel::sourceKeyRoot() const
{
    if (! record.found)
        return std::nullopt;
    return KeyRootParser::parseKeyRoot (record.key);
}

//==== Requests ==================================================================
int VariationsPanelModel::beginGeneration (int methodCount, int expectedFileCount)
{
    generating = true;
    methodsRequested = methodCount;
    filesExpected = expectedFileCount;
    return ++requestSerial;
}

//==== Sections and view =========================================================
bool VariationsPanelModel::setViewMode (ViewMode mode)
{
    if (mode == view)
        return false;
    view = mode;
    return true;
}
