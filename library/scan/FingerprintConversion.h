#pragma once

#include "core/galaxy/GalaxyFingerprintData.h"
#include "library/records/GalaxyFingerprint.h"

// Between a file's fingerprint and its stored midi_fingerprints row, field by
// field. Pure; any thread.
namespace LibraryScan
{
constexpr int currentGalaxyVersion = 2;

GalaxyFingerprintData toFeatureFingerprint (const LibraryBrowse::GalaxyFingerprint& stored);
// File id 0: the writer sets it from the row the upsert returns.
LibraryBrowse::GalaxyFingerprint toFingerprintRow (const GalaxyFingerprintData& data, int version = currentGalaxyVersion);
} // namespace LibraryScan
