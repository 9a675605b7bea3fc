#pragma once

#include "library/db/QuilloDatabase.h"
#include "library/records/OptimizeStatus.h"

// Library maintenance: the integrity check, the optimize pass and orphan rows.
namespace LibraryMaintenance
{
using CancelQuery = QuilloDatabase::CancelQuery;
using OptimizeStatus = QuilloDatabase::OptimizeStatus;
using OptimizeStep = QuilloDatabase::OptimizeStep;

bool optimize (QuilloDatabase& database, const std::function<void (OptimizeStep)>& progress, const CancelQuery& cancel,
               bool allowLeakedPages, OptimizeStatus* status);

// 0 all "ok", 1 only leaked pages besides "ok", 2 any other line, 3 no result line.
int classifyIntegrityOutput (const juce::StringArray& rows, juce::String& firstProblem);
bool deleteOrphanGalaxyRows (QuilloDatabase& database, int* removed, const CancelQuery& cancel);
} // namespace LibraryMaintenance
