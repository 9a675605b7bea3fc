#pragma once

#include "core/analysis/FileAnalysis.h"
#include "library/records/FileRecord.h"

#include <juce_core/juce_core.h>

#include <vector>

namespace quillo::ui
{
struct AnalysisMetaRow
{
    juce::String label, value;
    bool missing = false; // the value is "—"
};

struct AnalysisMetaGroup
{
    juce::String title;
    std::vector<AnalysisMetaRow> rows;
};

// "Playing style", "Harmony" and "File", always in that order.
std::vector<AnalysisMetaGroup> analysisMetaGroups (const FileAnalysis::AnalysisReport& report);

// The whole analysis as text, every line ended by CR LF.
juce::String analysisExportText (const LibraryBrowse::FileRecord& record, const FileAnalysis::AnalysisReport& report);

// Where the text file goes: "Quillo_Analysis_<name>_<date>.txt" in the folder, or
// with "_<time>" added when that name is taken.
juce::File analysisExportFile (const juce::File& folder, const juce::String& fileName, juce::Time now);

// The user's Downloads folder, else the Desktop.
juce::File analysisExportFolder();
} // namespace quillo::ui
