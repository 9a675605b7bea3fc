#pragma once

#include "core/analysis/FileAnalysis.h"
#include "core/midi/ChordSegment.h"
#include "core/midi/NotePattern.h"
#include "library/records/FileRecord.h"
#include "library/records/SuggestionRecord.h"
#include "ui/analysis/AnalysisJob.h"

#include <juce_core/juce_core.h>

#include <optional>
#include <vector>

namespace quillo::ui
{
// What the Analysis tool shows and is waiting for, without a window: the inspected
// file and whether the tab is active, the analysis request with its generation and
// result, the open sub-tab, the thumbnail chips, and the similar-files request with
// its results and the row that plays. Message thread.
class AnalysisPanelModel
{
public:
    //==== The file and the tab ===================================================
    // True when it is another file (or version) than the one analysed or being
    // analysed: the result is dropped and a late answer refused.
    bool takeFile (const LibraryBrowse::FileRecord& record);
    const LibraryBrowse::FileRecord& getFile() const noexcept { return fileRecord; }
    bool hasFile() const noexcept { return fileSet; }
    bool isActive() const noexcept { return active; }
    // True when the tab just became active with a file: an analysis may start.
    bool setActive (bool nowActive) noexcept;

    //==== The analysis ===========================================================
    struct Request
    {
        int generation = 0;
        juce::String path;
    };
    // The analysis to run, or none without a file or while this version's runs or is held.
    std::optional<Request> beginRequest();
    void takeResult (AnalysisOutcome outcome);
    int getGeneration() const noexcept { return generation; }
    const juce::String& getRequestKey() const noexcept { return requestKey; }
    bool isPending() const noexcept { return pending; }
    bool isAttempted() const noexcept { return attempted; }
    bool isValid() const noexcept { return valid; }
    const FileAnalysis::AnalysisReport& getReport() const noexcept { return report; }
    const NotePattern& getPattern() const noexcept { return pattern; }
    const std::vector<ChordSegment>& getChordSegments() const noexcept { return chordSegments; }
    // The pattern came from a result and has notes.
    bool noteListHasNotes() const noexcept { return noteList && ! pattern.notes.empty(); }
    bool hasNoteList() const noexcept { return noteList; }
    // The Groove sub-tab's strip shows the file's groove.
    bool showsGroove() const noexcept;

    //==== The audition ===========================================================
    bool isPlaying() const noexcept { return playing; }
    // True when it changed.
    bool setPlaying (bool nowPlaying) noexcept;

    //==== The view ===============================================================
    // The stored sub-tab and similarity mode, as the settings keep them.
    void restoreView (int storedSubtab, int storedSimilarityMode) noexcept
    {
        subtab = juce::jlimit (0, 2, storedSubtab);
        similarityMode = juce::jlimit (0, 4, storedSimilarityMode);
    }
    // 0 overview, 1 groove, 2 similar files.
    int getSubtab() const noexcept { return subtab; }
    // True when it changed.
    bool selectSubtab (int tab) noexcept;
    // The chips: 0 chord frames, 1 colour by track, 2 out of scale (only with harmony).
    bool chipOn (int index) const noexcept;
    // False when the chip cannot change.
    bool toggleChip (int index) noexcept;
    bool showsCopied() const noexcept { return copied; }
    void setShowsCopied (bool shown) noexcept { copied = shown; }

    //==== Similar files ==========================================================
    int getSimilarityMode() const noexcept { return similarityMode; }
    // True when it changed: the next request runs again.
    bool chooseSimilarityMode (int mode);
    // The generation of a search to run, or none when the similar tab is not on
    // show, the file has no library row, or the same search runs or is held.
    std::optional<int> beginSimilarRequest (int strictness);
    void takeSimilarResult (std::vector<LibraryBrowse::SuggestionRecord> duplicates,
                            std::vector<LibraryBrowse::SuggestionRecord> similar);
    // Back to before any search; a late answer is refused.
    void resetSimilar();
    int getSimilarGeneration() const noexcept { return similarGeneration; }
    bool isSimilarLoading() const noexcept { return similarLoading; }
    bool isSimilarLoaded() const noexcept { return similarLoaded; }
    const std::vector<LibraryBrowse::SuggestionRecord>& getDuplicates() const noexcept { return duplicates; }
    const std::vector<LibraryBrowse::SuggestionRecord>& getSimilar() const noexcept { return similar; }
    juce::int64 getPlayingFileId() const noexcept { return playingFileId; }
    // True when it changed.
    bool setPlayingFileId (juce::int64 id) noexcept;

private:
    LibraryBrowse::FileRecord fileRecord;
    bool fileSet = false;
    bool active = false;

    int generation = 0;
    juce::String requestKey;
    bool pending = false, attempted = false, valid = false;
    FileAnalysis::AnalysisReport report;
    NotePattern pattern;
    bool noteList = false;
    std::vector<ChordSegment> chordSegments;
    bool playing = false;

    int subtab = 0;
    bool showChordFrames = true, colourByTrack = true, highlightOutOfScale = false;
    bool copied = false;

    int similarityMode = 0;
    int similarGeneration = 0;
    juce::String similarKey;
    bool similarLoading = false, similarLoaded = false;
    std::vector<LibraryBrowse::SuggestionRecord> duplicates, similar;
    juce::int64 playingFileId = -1;
};
} // namespace quillo::ui
