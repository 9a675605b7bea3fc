/*
 * Copies the three note-derived lists, the chord count and the articulation score between the
 * feature code's fingerprint and the database record, changing no value.
 */
#include "library/scan/FingerprintConversion.h"

namespace LibraryScan
{
// The stored version is not carried over, so a caller that needs it must read it from the record
// itself.
GalaxyFingerprintData toFeatureFingerprint (const LibraryBrowse::GalaxyFingerprint& stored)
{
    GalaxyFingerprintData data;
    data.melodyIntervals = stored.melodyIntervals;
    data.rhythmOnsets = stored.rhythmOnsets;
    data.chordDegrees = stored.chordDegrees;
    data.chordCount = stored.chordCount;
    data.articulationScore = stored.articulationScore;
    return data;
}

LibraryBrowse::GalaxyFingerprint toFingerprintRow (const GalaxyFingerprintData& data, int version)
{
    LibraryBrowse::GalaxyFingerprint row;
    row.version = version;
    row.melodyIntervals = data.melodyIntervals;
    row.rhythmOnsets = data.rhythmOnsets;
    row.chordDegrees = data.chordDegrees;
    row.chordCount = data.chordCount;
    row.articulationScore = data.articulationScore;
    return row;
}
} // namespace LibraryScan
