#pragma once

#include "core/galaxy/GalaxyFingerprintData.h"
#include "library/db/QuilloDatabase.h"

// Between a file's fingerprint and its stored midi_fingerprints row, field by
// field. Pure; any thread.
namespace LibraryScan
{
constexpr int currentGalaxyVersion = 2;

GalaxyFingerprintData toFeatureFingerprint (const QuilloDatabase::GalaxyFingerprint& stored);
// File id 0: the writer sets it from the row the upsert returns.
QuilloDatabase::GalaxyFingerprint toFingerprintRow (const GalaxyFingerprintData& data, int version = currentGalaxyVersion);
} // namespace LibraryScan
