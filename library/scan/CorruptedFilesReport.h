#pragma once

#include "library/scan/CorruptedFileInfo.h"

#include <juce_core/juce_core.h>

#include <vector>

namespace LibraryScan
{
class ScanRejectContext;

// The plain-text report of a scan's corrupted files, written to the user's
// Downloads folder (the Desktop when there is none). Works on a copy of the
// context's list, so analysis threads may go on recording; any thread.
juce::File saveCorruptedFilesReport (const ScanRejectContext& context);
juce::File saveCorruptedFilesReport (const ScanRejectContext& context, juce::Time now);

// The report's lines joined with "\n" (the file gets "\r\n").
juce::String formatCorruptedFilesReport (const std::vector<CorruptedFileInfo>& entries, juce::Time generated);
juce::String corruptedFilesReportName (juce::Time generated);
juce::File corruptedFilesReportFolder();
} // namespace LibraryScan
