/*
 * Holds the panel's state and decides when work may start, while the owner runs the jobs. The
 * analysis and the similar-files search follow the same path: a begin method compares a version
 * key with the last one, marks the work as running and hands out a new generation, and the
 * matching take method stores the answer. The take methods do not check generations, so the caller
 * must compare them first. Setters that return a bool let the caller skip needless redraws.
 */
#include "ui/analysis/AnalysisPanelModel.h"

namespace quillo::ui
{
bool AnalysisPanelModel::takeFile (const LibraryBrowse::FileRecord& record)
{
    const auto key = fileVersionKey (record.filePath);
    const bool unchanged = key.isNotEmpty() && key == requestKey && (valid || pending || attempted);
    fileRecord = record;
    fileSet = record.filePath.isNotEmpty();
    // The new record is stored even when the analysis is kept, so getFile returns the latest row
    // data for the same file version.
    if (unchanged)
        return false;
    // Raised although no request starts here, so that an answer still on its way no longer matches
    // the current generation.
    ++generation;
    valid = attempted = pending = false;
    report = {};
    pattern = {};
    noteList = false;
    chordSegments.clear();
    if (! fileSet)
        requestKey.clear();
    return true;
}

bool AnalysisPanelModel::setActive (bool nowActive) noexcept
{
    const bool was = active;
    active = nowActive;
    return nowActive && ! was && fileSet;
}

std::optional<AnalysisPanelModel::Request> AnalysisPanelModel::beginRequest()
{
    if (fileRecord.filePath.isEmpty())
        return std::nullopt;
    const auto key = fileVersionKey (fileRecord.filePath);
    if (key == requestKey && (pending || valid || attempted))
        return std::nullopt;
    pending = true;
    requestKey = key;
    return Request { ++generation, fileRecord.filePath };
}

void AnalysisPanelModel::takeResult (AnalysisOutcome outcome)
{
    report = std::move (outcome.report);
    valid = report.valid;
    pending = false;
    // A failed analysis leaves valid false but attempted true, which keeps beginRequest from
    // running the same version again.
    attempted = true;
    pattern = std::move (outcome.pattern);
    noteList = true;
    chordSegments = std::move (outcome.chordSegments);
}

bool AnalysisPanelModel::showsGroove() const noexcept
{
    return subtab == 1 && fileSet && ! pending && valid && report.hasGroove;
}

bool AnalysisPanelModel::setPlaying (bool nowPlaying) noexcept
{
    if (playing == nowPlaying)
        return false;
    playing = nowPlaying;
    return true;
}

bool AnalysisPanelModel::selectSubtab (int tab) noexcept
{
    if (tab == subtab)
        return false;
    subtab = tab;
    return true;
}

bool AnalysisPanelModel::chipOn (int index) const noexcept
{
    return index == 0 ? showChordFrames : (index == 1 ? colourByTrack : highlightOutOfScale);
}

bool AnalysisPanelModel::toggleChip (int index) noexcept
{
    if (index == 0)
        showChordFrames = ! showChordFrames;
    else if (index == 1)
        colourByTrack = ! colourByTrack;
    else if (report.hasHarmony)
        highlightOutOfScale = ! highlightOutOfScale;
    else
        return false;
    return true;
}

bool AnalysisPanelModel::chooseSimilarityMode (int mode)
{
    if (mode == similarityMode)
        return false;
    similarityMode = mode;
    similarKey.clear();
    return true;
}

std::optional<int> AnalysisPanelModel::beginSimilarRequest (int strictness)
{
    if (! active || subtab != 2 || ! fileSet || fileRecord.id <= 0 || fileRecord.filePath.isEmpty())
        return std::nullopt;
    // Mode and strictness belong to the key: mode 1 with strictness 2 ends in |m1|d2, so changing
    // either one starts a new search.
    const auto key = fileVersionKey (fileRecord.filePath) + "|m" + juce::String (similarityMode) + "|d" + juce::String (strictness);
    if (key == similarKey && (similarLoaded || similarLoading))
        return std::nullopt;
    similarKey = key;
    similarLoading = true;
    similarLoaded = false;
    return ++similarGeneration;
}

void AnalysisPanelModel::takeSimilarResult (std::vector<LibraryBrowse::SuggestionRecord> newDuplicates,
                                            std::vector<LibraryBrowse::SuggestionRecord> newSimilar)
{
    duplicates = std::move (newDuplicates);
    similar = std::move (newSimilar);
    similarLoading = false;
    similarLoaded = true;
}

void AnalysisPanelModel::resetSimilar()
{
    duplicates.clear();
    similar.clear();
    similarLoading = false;
    similarLoaded = false;
    similarKey.clear();
    ++similarGeneration;
}

bool AnalysisPanelModel::setPlayingFileId (juce::int64 id) noexcept
{
    if (id == playingFileId)
        return false;
    playingFileId = id;
    return true;
}
} // namespace quillo::ui
