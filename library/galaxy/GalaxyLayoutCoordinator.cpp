/*
 * Brings the stored galaxy layout into line with the stored vectors by the cheapest route that
 * fits. Each call builds one LayoutRun, which compares vector ids with layout ids and then reports
 * the layout as up to date, places the new points among the existing ones, or computes everything
 * again. compareIds has to run first, since it fills the missing list and the counts that both
 * computing routes read. Interpolation falls back to the full layout when it finds too few
 * anchors. Cancellation is polled between the steps.
 */
#include "library/galaxy/GalaxyLayoutCoordinator.h"

#include "library/db/LibraryConnection.h"
#include "library/galaxy/GalaxyLayoutStore.h"
#include "library/galaxy/GalaxyRows.h"

#include <algorithm>
#include <iterator>

namespace
{
using Result = GalaxyLayoutCoordinator::Result;
using Status = GalaxyLayoutCoordinator::Status;
using Ids = std::vector<std::int64_t>;

// The set difference and the binary search below both need sorted ids.
Ids sortedUnique (Ids ids)
{
    std::sort (ids.begin(), ids.end());
    ids.erase (std::unique (ids.begin(), ids.end()), ids.end());
    return ids;
}

// Both lists must be sorted: {1, 2, 3, 5} without {2, 5} gives {1, 3}.
Ids without (const Ids& from, const Ids& removed)
{
    Ids rest;
    std::set_difference (from.begin(), from.end(), removed.begin(), removed.end(), std::back_inserter (rest));
    return rest;
}

int elapsedMs (double startMs)
{
    return (int) (juce::Time::getMillisecondCounterHiRes() - startMs);
}

// One call of the coordinator: the callables, and the result fields known so far.
class LayoutRun
{
public:
    LayoutRun (LibraryConnection& databaseToUse, const GalaxyLayoutEngine& engineToUse,
               const GalaxyLayoutCoordinator::CancelFunction& cancelFunction,
               const GalaxyLayoutCoordinator::LogFunction& logFunction,
               const GalaxyLayoutCoordinator::ProgressFunction& progressFunction)
        : database (databaseToUse), engine (engineToUse), cancel (cancelFunction), log (logFunction), progress (progressFunction)
    {
    }

    Result run (bool forceFull);

private:
    // Without a cancel function the run counts as not cancelled.
    bool cancelled() const { return cancel && cancel(); }
    void say (const juce::String& line) const
    {
        if (log)
            log (line);
    }
    // Early exits come through here too, so they still carry the version and counts gathered up to
    // that point.
    Result finish (Status status)
    {
        result.status = status;
        return result;
    }

    bool compareIds (const Ids& vectorIds, const Ids& layoutIds);
    Result fullLayout();
    Result interpolate();

    // The callables are held by reference, so a LayoutRun must not outlive the call that supplied
    // them.
    LibraryConnection& database;
    const GalaxyLayoutEngine& engine;
    const GalaxyLayoutCoordinator::CancelFunction& cancel;
    const GalaxyLayoutCoordinator::LogFunction& log;
    const GalaxyLayoutCoordinator::ProgressFunction& progress;

    Result result;
    std::int64_t currentVersion = 0;
    // Sorted ids of vectors that have no point in the current layout, less the parentless ones.
    Ids missing;
    // Vectors left once the parentless ones are gone.
    int total = 0;
    // Layout points found before the stale ones were deleted.
    int layoutIdCount = 0;
};

Result LayoutRun::run (bool forceFull)
{
    say ("[Galaxy] computeGalaxyLayout() called");
    if (cancelled())
        return finish (Status::Cancelled);

    currentVersion = GalaxyRows::getGalaxyLayoutVersion (database);
    result.layoutVersion = currentVersion;

    if (currentVersion > 0 && ! forceFull)
    {
        if (cancelled())
            return finish (Status::Cancelled);
        // A layout stored under any other method name is recomputed in full, even when no file is
        // missing.
        const auto method = GalaxyRows::getLatestGalaxyLayoutMethod (database);
        if (method != GalaxyLayoutStore::fullMethod && method != GalaxyLayoutStore::interpolationMethod)
        {
            say ("[Galaxy] Layout method '" + method + "' does not match current algorithm version ("
                 + GalaxyLayoutStore::fullMethod + ") - forcing full recompute");
            forceFull = true;
        }
    }

    if (cancelled())
        return finish (Status::Cancelled);
    const auto vectorIds = sortedUnique (GalaxyRows::getGalaxyVectorFileIds (database, 0));
    if ((int) vectorIds.size() < GalaxyLayoutCoordinator::minimumVectors)
    {
        say ("[Galaxy] Not enough vectors (" + juce::String ((int) vectorIds.size()) + ") for layout computation, need at least "
             + juce::String (GalaxyLayoutCoordinator::minimumVectors));
        return finish (Status::NotEnoughVectors);
    }

    // Without a current layout this stays empty, so every vector counts as missing.
    Ids layoutIds;
    if (currentVersion > 0)
    {
        if (cancelled())
            return finish (Status::Cancelled);
        layoutIds = sortedUnique (GalaxyRows::getGalaxyLayoutFileIds (database, currentVersion));
    }
    if (! compareIds (vectorIds, layoutIds))
        return finish (Status::Cancelled);

    // Stale points may already have been deleted by now, so an up-to-date result can still report
    // a stalePoints above 0.
    if (missing.empty())
    {
        if (forceFull)
            return fullLayout();
        say ("[Galaxy] Layout v" + juce::String (currentVersion) + " is up to date");
        return finish (Status::UpToDate);
    }
    // New points are interpolated up to about a twentieth of the total. With 1000 vectors the
    // limit is 50: 50 missing are interpolated, 51 cause a full layout. Below 20 vectors the
    // division gives 0, so a single missing one is enough.
    if (forceFull || currentVersion <= 0 || total / 20 < (int) missing.size())
        return fullLayout();
    return interpolate();
}

// Missing and stale files, with the parentless and stale clean-ups; false when cancelled.
bool LayoutRun::compareIds (const Ids& vectorIds, const Ids& layoutIds)
{
    // Vectors {1, 2, 3, 4} against layout {1, 2, 9} give missing {3, 4} and stale {9}. If 4 then
    // proves parentless, missing shrinks to {3} and total to 3.
    missing = without (vectorIds, layoutIds);
    const auto stale = without (layoutIds, vectorIds);
    auto present = vectorIds;

    if (! missing.empty())
    {
        const auto parentless = sortedUnique (GalaxyRows::deleteParentlessGalaxyVectors (database, missing));
        if (! parentless.empty())
        {
            present = without (present, parentless);
            missing = without (missing, parentless);
            say ("[Galaxy] removed " + juce::String ((int) parentless.size()) + " parentless vector row(s)");
        }
    }

    total = (int) present.size();
    layoutIdCount = (int) layoutIds.size();
    result.newPoints = (int) missing.size();
    result.stalePoints = (int) stale.size();
    say ("[Galaxy] ID diff: " + juce::String (total) + " vectors, " + juce::String (layoutIdCount) + " layout points, "
         + juce::String ((int) missing.size()) + " missing, " + juce::String ((int) stale.size()) + " stale");

    if (currentVersion > 0 && ! stale.empty())
    {
        if (cancelled())
            return false;
        // Only a deletion that happened is reported as one.
        if (GalaxyRows::deleteGalaxyLayoutPoints (database, currentVersion, stale))
            say ("[Galaxy] Removed " + juce::String ((int) stale.size()) + " stale layout points");
    }
    return true;
}

Result LayoutRun::fullLayout()
{
    say ("[Galaxy] Full UMAP recompute: " + juce::String ((int) missing.size()) + " missing of " + juce::String (total) + " total");
    if (cancelled())
        return finish (Status::Cancelled);

    // The vectors are read afresh and parentless ones may have been deleted since the first check,
    // so the minimum is tested again.
    const auto vectors = GalaxyRows::getAllGalaxyVectors (database, 0);
    if ((int) vectors.size() < GalaxyLayoutCoordinator::minimumVectors)
    {
        say ("[Galaxy] Not enough vectors for layout computation");
        return finish (Status::NotEnoughVectors);
    }

    // Reserving comes before the computation, so a database that refuses a version costs no layout
    // work.
    const auto newVersion = GalaxyRows::reserveGalaxyLayoutVersion (database);
    if (newVersion < 1)
    {
        say ("[Galaxy] Failed to reserve layout version - aborting full recompute");
        return finish (Status::Failed);
    }

    if (cancelled())
        return finish (Status::Cancelled);
    const double started = juce::Time::getMillisecondCounterHiRes();
    const auto points = engine.computeFullLayout (vectors, progress, cancel);
    const int durationMs = elapsedMs (started);

    // Checked before the size test, so that a run cancelled inside the engine is reported as
    // cancelled even if it returned too few points.
    if (cancelled())
        return finish (Status::Cancelled);
    // A layout is stored only when it has one point for each vector.
    if (points.size() != vectors.size()
        || ! GalaxyLayoutStore::storeFullLayout (database, points, newVersion, total, durationMs))
        return finish (Status::Failed);

    // Set only after the store succeeded; until then the result names the previous version.
    result.layoutVersion = newVersion;
    result.pointsStored = (int) points.size();
    return finish (Status::FullRecompute);
}

Result LayoutRun::interpolate()
{
    // total cannot be 0 here: run comes this way only when a twentieth of it is at least the
    // number of missing files, which is 1 or more.
    say ("[Galaxy] kNN interpolation for " + juce::String ((int) missing.size()) + " new points ("
         + juce::String ((int) missing.size() * 100 / total) + "% of total)");
    if (cancelled())
        return finish (Status::Cancelled);

    // Vectors read from the MIDI file first; those from stored data only when too few.
    auto stored = GalaxyRows::getAnchorVectorsWithPositions (database, currentVersion, 1);
    // With 401 layout points the threshold is 200, so 199 anchors trigger the wider read and 200
    // do not.
    if ((int) stored.size() < layoutIdCount / 2)
    {
        if (cancelled())
            return finish (Status::Cancelled);
        stored = GalaxyRows::getAnchorVectorsWithPositions (database, currentVersion, 0);
    }
    if ((int) stored.size() < GalaxyLayoutCoordinator::minimumVectors)
    {
        say ("[Galaxy] Too few anchors (" + juce::String ((int) stored.size()) + "), falling back to full UMAP");
        return fullLayout();
    }

    if (cancelled())
        return finish (Status::Cancelled);
    // A vector deleted since the comparison is simply not found here, and if none is left there is
    // nothing to place.
    GalaxyLayoutEngine::VectorList newPoints;
    for (auto& entry : GalaxyRows::getAllGalaxyVectors (database, 0))
        if (std::binary_search (missing.begin(), missing.end(), entry.first))
            newPoints.push_back (std::move (entry));
    if (newPoints.empty())
        return finish (Status::UpToDate);

    std::vector<GalaxyLayoutEngine::Anchor> anchors;
    anchors.reserve (stored.size());
    // The vectors are moved out, so stored must not be used for them afterwards.
    for (auto& anchor : stored)
        anchors.push_back ({ anchor.fileId, std::move (anchor.vector), anchor.x, anchor.y });

    if (cancelled())
        return finish (Status::Cancelled);
    const double started = juce::Time::getMillisecondCounterHiRes();
    const auto placed = engine.interpolateNewPoints (anchors, newPoints);
    const int durationMs = elapsedMs (started);

    if (placed.size() != newPoints.size())
        return finish (Status::Failed);
    // The engine gets no cancel function for interpolation, so a request made meanwhile takes
    // effect here, before anything is stored.
    if (cancelled())
        return finish (Status::Cancelled);
    // The points join the current version, which is why result.layoutVersion keeps the value set
    // in run.
    if (! GalaxyLayoutStore::storeInterpolatedPoints (database, placed, currentVersion, (int) missing.size(), durationMs))
        return finish (Status::Failed);

    result.pointsStored = (int) placed.size();
    return finish (Status::Interpolated);
}
} // namespace

// A new LayoutRun for each call means no ids or counts carry over from an earlier one.
GalaxyLayoutCoordinator::Result GalaxyLayoutCoordinator::run (LibraryConnection& database, const GalaxyLayoutEngine& engine,
                                                              const Options& options, const CancelFunction& cancel,
                                                              const LogFunction& log, const ProgressFunction& progress)
{
    LayoutRun layoutRun (database, engine, cancel, log, progress);
    return layoutRun.run (options.forceFull);
}
