#pragma once

#include "core/analysis/FileAnalysis.h"
#include "core/midi/ChordSegment.h"
#include "core/midi/NotePattern.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <memory>
#include <vector>

namespace quillo::ui
{
// The version of a file a tool panel's request is made for: path, "|" and the
// modification time in milliseconds (0 when the file cannot be examined); empty
// for an empty path. Any thread.
juce::String fileVersionKey (const juce::String& path);

// The stale-result guard of a tool panel's pools: `gone` is set by the panel's
// destructor; a result is taken only while it is clear and its generation is still
// the panel's latest. The flag outlives the panel in every job that holds it.
struct PanelJobGuard
{
    std::shared_ptr<std::atomic<bool>> gone = std::make_shared<std::atomic<bool>> (false);

    bool accepts (const std::shared_ptr<std::atomic<bool>>& flag, int generation, int latest) const
    {
        return flag != nullptr && ! flag->load() && generation == latest;
    }
};

// What the analysis job hands back for one file.
struct AnalysisOutcome
{
    FileAnalysis::AnalysisReport report;
    NotePattern pattern;
    std::vector<ChordSegment> chordSegments;
};

// Reads and analyses the file; an unreadable file gives the empty values. Any thread.
AnalysisOutcome runFileAnalysis (const juce::File& file);
} // namespace quillo::ui
