#pragma once

#include "core/chords/ChordBoundaryFinder.h"

// The two candidate sources of the boundary stage: onset groups, and chords
// recognised in onset clusters. Stateless; any thread, concurrently.
namespace MidiAlgorithms::ChordBoundaryFinder
{
    // The detector's own 17 templates (not the shared CHORD_TEMPLATES); built
    // once, then only read.
    const std::vector<ChordTemplate>& getChordTemplates();

    // Sorted by start; notes on one tick keep no defined order.
    std::vector<ProcessedNote> toProcessedNotes (const std::vector<NoteEvent>& notes);

    // Onsets of groups of two or more notes within a sixteenth of their first note.
    std::vector<int> runTemporalTolerance (const std::vector<ProcessedNote>& notes, int ppq);

    // Clusters of notes within a thirty-second of their first onset.
    std::vector<OnsetCluster> clusterByOnset (const std::vector<ProcessedNote>& notes, int ppq);

    // The best template for a cluster's weighted chroma, as a segment.
    InternalSegment matchClusterChord (const OnsetCluster& cluster, int ppq);

    // Simplifies, merges and beat-snaps the cluster chords.
    std::vector<InternalSegment> smoothClusterSegments (std::vector<InternalSegment> segments, int ppq);

    // The distinct segment starts, ascending.
    std::vector<int> extractBoundaries (const std::vector<InternalSegment>& segments);

    // Both candidate lists in one, dropping values within ppq / 32 of one taken.
    std::vector<int> fuseCandidates (const std::vector<int>& groupOnsets, const std::vector<int>& clusterStarts, int ppq);

    // The multiple of ppq nearest to tick (a tie goes up).
    int64_t snapToBeat (int64_t tick, int ppq);
} // namespace MidiAlgorithms::ChordBoundaryFinder
