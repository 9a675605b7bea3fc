#pragma once

#include "core/drummaps/DrumMapProcessor.h"
#include "core/midi/NotePattern.h"
#include "library/records/FileRecord.h"
#include "master/transforms/ToolConfigurations.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_graphics/juce_graphics.h>

#include <array>
#include <map>
#include <optional>
#include <set>
#include <vector>

namespace quillo::ui
{
// What the drum-map panel shows and edits, without a window: the mapping's rows, its
// name and switch, the mapping files, the rows the table shows, the inspected file's
// preview, the audition as the panel shows it and the one-shots still sounding.
// Message thread; the preview and drag files it writes are its own and go with it.
class DrumMapModel
{
public:
    using Row = DrumMapProcessor::DrumMapRow;
    using Steps = std::array<juce::uint8, 32>;

    DrumMapModel() = default;
    ~DrumMapModel();

    //==== The mapping ============================================================
    const std::vector<Row>& getRows() const noexcept { return rows; }
    void setRows (std::vector<Row> newRows);
    const juce::String& getMappingName() const noexcept { return mappingName; }
    void setMappingName (const juce::String& name) { mappingName = name; }
    bool isEnabled() const noexcept { return enabled; }
    void setEnabled (bool on) noexcept { enabled = on; }
    // The stage's settings for the mapping as it stands.
    quillo::master::DrumMapConfig config() const;
    // The status under the table: empty without rows, else the check's summary and its colour.
    juce::String statusText() const;
    juce::Colour statusColour() const;

    //==== The mapping files ======================================================
    const juce::Array<juce::File>& getMappingFiles() const noexcept { return mappingFiles; }
    void setMappingFiles (juce::Array<juce::File> files) { mappingFiles = std::move (files); }
    // The current mapping's place in the file list, or -1.
    int indexOfCurrentFile() const;

    //==== The table ==============================================================
    bool hidesUnused() const noexcept { return hideUnused; }
    void setHideUnused (bool on) noexcept { hideUnused = on; }
    int getNumShownRows() const noexcept;
    // The index into the rows that a shown row stands for, or -1.
    int modelRowFor (int displayRow) const;
    const std::vector<int>& getVisibleRows() const noexcept { return visibleRows; }
    // The shown rows when unused ones are hidden: those whose source note the file plays.
    void rebuildVisibleRows();
    // Sorts by a column (columns without a key leave the order) and rebuilds the shown rows.
    void sort (int columnId, bool ascending);
    void addRow (const Row& row) { rows.push_back (row); }
    // False when the shown row stands for none.
    bool removeShownRow (int displayRow);
    // Sets a name or comment cell (columns 2, 5, 11) to the cleaned text and returns
    // it; nothing when the row or the column has no such cell.
    std::optional<juce::String> setCellText (int displayRow, int columnId, const juce::String& typed);
    // Sets a row's source or target note; false when there is no such row.
    bool setRowNote (int modelRow, bool source, int note);

    //==== The inspected file's preview ===========================================
    const LibraryBrowse::FileRecord& getInspectedFile() const noexcept { return inspectedFile; }
    void setInspectedFile (const LibraryBrowse::FileRecord& record) { inspectedFile = record; }
    bool hasInspectedFile() const noexcept { return inspectedFile.found && inspectedFile.filePath.isNotEmpty(); }
    // Recomputes the mapped version, the keys in use and the step grid; the source is
    // read again only when the inspected path changed.
    struct PreviewChange
    {
        bool sourceRead = false; // the inspected path changed and its file was read
        bool mapped = false;     // the source has events and its mapped version was made
    };
    PreviewChange refreshPreview();
    // The next refresh reads the source file again.
    void forgetLoadedSource() { loadedSourcePath.clear(); }
    const juce::String& getLoadedSourcePath() const noexcept { return loadedSourcePath; }
    const std::optional<NotePattern>& getSourcePattern() const noexcept { return sourcePattern; }
    const std::optional<NotePattern>& getMappedPattern() const noexcept { return mappedPattern; }
    const juce::MidiMessageSequence& getMappedSequence() const noexcept { return mappedSequence; }
    bool hasMappedVersion() const noexcept { return mappedSequence.getNumEvents() > 0 && sourcePpq > 0; }
    const std::set<int>& getUsedSourceKeys() const noexcept { return usedSourceKeys; }
    const std::map<int, Steps>& getSequencerSteps() const noexcept { return sequencerSteps; }
    // A row's steps, or null when its key plays none.
    const Steps* stepsOf (int sourceNote) const;
    double getSequencerAxisBeats() const noexcept { return sequencerAxisBeats; }
    double getSequencerBeatsPerBar() const noexcept { return sequencerBeatsPerBar; }
    int getPreviewOctaveShift() const noexcept { return previewOctaveShift; }
    // A flag per source note: 1 when no row plays it.
    std::vector<uint8_t> dimFlags() const;
    // The mapped version's drag file, written once per recompute; empty when there is
    // no mapped version or it cannot be written.
    juce::File mappedVersionFile();
    void markPreviewFileStale() noexcept { previewFileStale = true; }
    const juce::File& getPreviewFile() const noexcept { return previewFile; }
    // The per-note drag file of a row: the inspected file with only that row's hits,
    // on the row's target note. Replaces the last one; empty on failure.
    juce::File writeNoteDragFile (int modelRow);

    //==== The audition as the panel shows it =====================================
    struct AuditionChange
    {
        bool originalChanged = false, mappingChanged = false;
        bool stepChanged = false;
    };
    AuditionChange setAudition (bool playing, bool mapped, float position);
    bool isPlaying (bool mapped) const noexcept { return mapped ? mappingPlaying : originalPlaying; }
    int getPlayStep() const noexcept { return sequencerPlayStep; }
    // Where a seek at p lands: on whole beats of the playing clip's length, else of the
    // pattern's snapped loop.
    double seekSnap (double p, bool mapped, double playingLengthBeats) const;

    //==== One-shots ==============================================================
    void noteStarted (int note) { soundingNotes.insert (note); }
    void noteEnded (int note);
    const std::multiset<int>& getSoundingNotes() const noexcept { return soundingNotes; }

    //==== Names and positions ====================================================
    // The position a seek at p lands on for a clip of that many beats: whole beats.
    static double snapToBeats (double p, double beats);
    // "<legal name>.csv" for a Save As or Save name (".csv" kept in any case).
    static juce::String saveFileNameFor (const juce::String& typed);
    // Whether that name would make a hidden file (a leading ".").
    static bool savesHiddenFile (const juce::String& typed);
    // "DrumMap_YYYYMMDD_HHMMSS.csv" for the time.
    static juce::String defaultSaveName (juce::Time now);

private:
    void clearAnalysis();

    std::vector<Row> rows;
    juce::String mappingName;
    bool enabled = false;
    juce::Array<juce::File> mappingFiles;
    bool hideUnused = false;
    std::vector<int> visibleRows;

    LibraryBrowse::FileRecord inspectedFile;
    juce::String loadedSourcePath;
    juce::MidiMessageSequence sourceSequence, mappedSequence;
    short sourcePpq = 0;
    double sourceBeatsPerBar = 4.0;
    std::optional<NotePattern> sourcePattern, mappedPattern;
    std::set<int> usedSourceKeys;
    std::map<int, Steps> sequencerSteps;
    double sequencerAxisBeats = 0.0;
    double sequencerBeatsPerBar = 4.0;
    DrumMapProcessor::PlaybackMap previewPlaybackMap;
    int previewOctaveShift = 0;
    juce::File previewFile;
    bool previewFileStale = true;
    juce::File lastNoteDragFile;

    bool originalPlaying = false, mappingPlaying = false;
    int sequencerPlayStep = -1;
    std::multiset<int> soundingNotes;

    JUCE_DECLARE_NON_COPYABLE (DrumMapModel)
};
} // namespace quillo::ui
