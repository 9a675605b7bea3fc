#pragma once

#include "core/midi/NotePattern.h"
#include "library/records/FileRecord.h"
#include "master/transforms/ToolConfigurations.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <memory>
#include <optional>

// What the Chord Fit tool shows and is waiting for, without a window: the working
// copy of the settings (switch, mapping, reference and its chords), the inspected
// file, the recent references, which of the three auditions runs, and the fitted
// preview with its working files. Message thread.
class ChordFitPanelModel
{
public:
    using Config = quillo::master::ChordFitConfig;
    using ChordData = std::shared_ptr<const MidiAlgorithms::ChordFitData>;

    // The mapping modes in card order: "nearest", "scale", "root".
    static const char* modeId (int index);

    //==== The settings ===========================================================
    void load (const Config& stored);
    // The stored settings with this copy's switch, mapping and reference.
    Config configFrom (Config stored) const;
    bool isEnabled() const noexcept { return enabled; }
    void setEnabled (bool on) noexcept { enabled = on; }
    const juce::String& getMappingMode() const noexcept { return mappingMode; }
    void setMappingMode (const juce::String& mode) { mappingMode = mode; }
    // A card click: its mode, and the switch on; true when it turned the switch on.
    bool chooseMode (int index);
    // 0 nearest, 1 scale, 2 root, -1 another.
    int selectedMode() const;
    const juce::String& getReferencePath() const noexcept { return referencePath; }
    const ChordData& getReferenceData() const noexcept { return referenceData; }
    void setReference (const juce::String& path, ChordData data);
    // The reference names a file that exists.
    bool referenceExists() const;
    // The reference's bar length in beats as its picture numbers its bars: the
    // reference file's own, 4 until it is known.
    double referenceBeatsPerBar() const noexcept { return referenceBar; }
    void setReferenceBeatsPerBar (double beats) noexcept { referenceBar = beats > 0.0 ? beats : 4.0; }

    //==== The inspected file =====================================================
    void setSelectedFile (const LibraryBrowse::FileRecord& record) { selectedFile = record; }
    const LibraryBrowse::FileRecord& getSelectedFile() const noexcept { return selectedFile; }
    bool hasSelectedFile() const { return selectedFile.found && selectedFile.filePath.isNotEmpty(); }

    //==== The recent references ==================================================
    const juce::StringArray& getRecentRefs() const noexcept { return recentRefs; }
    void setRecentRefs (const juce::StringArray& paths) { recentRefs = paths; }
    // First in the list, once, five at most.
    void rememberReference (const juce::String& path);
    bool isAutoRestoreDone() const noexcept { return autoRestoreDone; }
    // The reference to bring back on the tab's first showing: the latest recent one
    // when the stored reference is gone; empty otherwise and after the first call.
    juce::String claimRestore (const juce::String& storedReference);

    //==== The auditions ==========================================================
    bool isReferencePlaying() const noexcept { return referencePlaying; }
    bool isPreviewPlaying() const noexcept { return previewPlaying; }
    bool isBothPlaying() const noexcept { return bothPlaying; }
    bool hasSeenAuditionPlaying() const noexcept { return auditionSeenPlaying; }
    bool anyPlaying() const noexcept { return referencePlaying || previewPlaying || bothPlaying; }
    // What the thumbnails show as playing.
    bool referenceShowsPlaying() const noexcept { return referencePlaying || bothPlaying; }
    bool previewShowsPlaying() const noexcept { return previewPlaying || bothPlaying; }
    void referenceStarts() noexcept { referencePlaying = true; auditionSeenPlaying = false; }
    void previewStarts() noexcept { previewPlaying = true; auditionSeenPlaying = false; }
    void bothStart() noexcept { bothPlaying = true; auditionSeenPlaying = false; }
    void referenceEnds() noexcept { referencePlaying = false; auditionSeenPlaying = false; }
    void previewEnds() noexcept { previewPlaying = false; auditionSeenPlaying = false; }
    void bothEnd() noexcept { bothPlaying = false; auditionSeenPlaying = false; }
    void auditionSeenPlayingNow() noexcept { auditionSeenPlaying = true; }

    //==== The reference thumbnail ================================================
    double getReferenceAxisBeats() const noexcept { return referenceAxisBeats; }
    void setReferenceAxisBeats (double beats) noexcept { referenceAxisBeats = beats; }
    const std::optional<NotePattern>& getReferencePattern() const noexcept { return referencePattern; }
    void setReferencePattern (std::optional<NotePattern> pattern) { referencePattern = std::move (pattern); }
    // Whether the thumbnail shows the reference looped to the preview's length.
    bool isReferenceLoopedShown() const noexcept { return referenceLoopedShown; }
    void setReferenceLoopedShown (bool shown) noexcept { referenceLoopedShown = shown; }

    //==== The preview ============================================================
    // A preview asked for while the panel was hidden waits for its showing.
    bool isPreviewPending() const noexcept { return previewPending; }
    void setPreviewPending (bool pending) noexcept { previewPending = pending; }
    // The fitted sequence and the bar length of the inspected file it came from; its
    // working files are to be written again.
    void setPreview (juce::MidiMessageSequence sequence, int ppq, double beatsPerBar);
    void clearPreview();
    bool previewReady() const { return previewSequence.getNumEvents() > 0 && previewPpq > 0; }
    const juce::MidiMessageSequence& getPreviewSequence() const noexcept { return previewSequence; }
    int getPreviewPpq() const noexcept { return previewPpq; }
    const std::optional<NotePattern>& getPreviewPattern() const noexcept { return previewPattern; }
    // The inspected file's bar length in beats, 4 without a preview.
    double previewBeatsPerBar() const noexcept { return previewBar; }
    // The preview's axis: its length rounded up to whole bars of the inspected file, 0 without a preview.
    double previewAxisBeats() const;
    void setPreviewPattern (std::optional<NotePattern> pattern) { previewPattern = std::move (pattern); }
    // The preview's working file to write again (the inspected file changed on disk).
    void previewFileChanged() noexcept { previewFileStale = true; }
    bool isPreviewFileStale() const noexcept { return previewFileStale; }
    bool isBothFileStale() const noexcept { return bothFileStale; }
    const juce::File& getPreviewTempFile() const noexcept { return previewTempFile; }
    const juce::File& getBothTempFile() const noexcept { return bothTempFile; }
    void previewFileWritten (const juce::File& file) { previewTempFile = file; previewFileStale = false; }
    void bothFileWritten (const juce::File& file) { bothTempFile = file; bothFileStale = false; }

private:
    bool enabled = false;
    juce::String mappingMode { "nearest" };
    juce::String referencePath;
    ChordData referenceData;
    double referenceBar = 4.0;

    LibraryBrowse::FileRecord selectedFile;
    juce::StringArray recentRefs;
    bool autoRestoreDone = false;

    bool referencePlaying = false, previewPlaying = false, bothPlaying = false;
    bool auditionSeenPlaying = false;

    double referenceAxisBeats = 0.0;
    std::optional<NotePattern> referencePattern;
    bool referenceLoopedShown = false;

    bool previewPending = false;
    juce::MidiMessageSequence previewSequence;
    int previewPpq = 0;
    double previewBar = 4.0;
    std::optional<NotePattern> previewPattern;
    bool previewFileStale = true, bothFileStale = true;
    juce::File previewTempFile, bothTempFile;
};
