#pragma once

#include "library/records/OptimizeStatus.h"
#include "library/records/RecordDeclarations.h"

#include <juce_core/juce_core.h>

#include <functional>

class LibraryConnection;

// Library maintenance: the integrity check, the optimize pass and orphan rows.
namespace LibraryMaintenance
{
using CancelQuery = std::function<bool()>;
using OptimizeStatus = LibraryBrowse::OptimizeStatus;
using OptimizeStep = LibraryBrowse::OptimizeStep;

bool optimize (LibraryConnection& database, const std::function<void (OptimizeStep)>& progress, const CancelQuery& cancel,
               bool allowLeakedPages, OptimizeStatus* status);

// 0 all "ok", 1 only leaked pages besides "ok", 2 any other line, 3 no result line.
int classifyIntegrityOutput (const juce::StringArray& rows, juce::String& firstProblem);
bool deleteOrphanGalaxyRows (LibraryConnection& database, int* removed, const CancelQuery& cancel);
} // namespace LibraryMaintenance
