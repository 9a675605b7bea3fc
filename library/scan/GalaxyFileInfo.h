#pragma once

#include "core/galaxy/GalaxyFeatureExtractor.h"

namespace LibraryScan
{
// The feature extractor's file facts from a library record (a stored row or a write
// record: both name the fields alike). Any thread.
template <typename Record>
GalaxyFeatureExtractor::FileInfo galaxyFileInfo (const Record& record, bool inDrumFolder)
{
    GalaxyFeatureExtractor::FileInfo info;
    info.tempo = record.tempo;
    info.noteCount = record.noteCount;
    info.trackCount = record.trackCount;
    info.duration = record.duration;
    info.classification = record.midiClassification;
    info.inDrumFolder = inDrumFolder;
    return info;
}
} // namespace LibraryScan
