/*
 * Checks the guard that decides whether a scan may delete the rows of files it no longer finds. A
 * deletion that is large and on a network or removable volume needs a second listing that agrees
 * with the first, and a candidate that turns out to exist stops the deletion. The first tests
 * cover the size and volume rules alone. The later ones run deletesAllowed() on a ScanPlan, with a
 * DeleteGuardPolicy whose callbacks stand in for the disk.
 */
#include "library/scan/DeleteGuard.h"
#include "tests/library/LibraryTestSupport.h"

#include <gtest/gtest.h>

using namespace quillo::test;

namespace
{
// The end is exclusive: paths (0, 12) gives f000 to f011.
juce::StringArray paths (int from, int to)
{
    juce::StringArray list;
    for (int i = from; i < to; ++i)
        list.add ("/Volumes/Archive/f" + juce::String (i).paddedLeft ('0', 3) + ".mid");
    return list;
}
} // namespace

// Both the number and the share count. 9 of 10 is not large despite its 90 %, 10 of 40 is exactly
// a quarter and still not large, and 10 of 39 is just over and is. With 0 existing paths there is
// no share to take, and the answer is false.
TEST (DeleteGuard, LargeDeletionThresholds)
{
    struct Case
    {
        int candidates, existing;
        bool large;
    };
    for (const auto& c : { Case { 9, 10, false }, Case { 10, 40, false }, Case { 10, 39, true }, Case { 12, 40, true },
                           Case { 12, 0, false }, Case { 0, 0, false } })
        EXPECT_EQ (LibraryScan::isLargeDeletion (c.candidates, c.existing), c.large) << c.candidates << "/" << c.existing;
}

// /mntx shows that a whole path component has to match, not just the leading characters. The
// Macintosh HD entry is the exception below /Volumes.
TEST (DeleteGuard, NetworkAndRemovableFolders)
{
    struct Case
    {
        const char* path;
        bool network;
    };
    for (const auto& c : { Case { "/Volumes/Archive/Loops", true }, Case { "/Volumes/Macintosh HD/Loops", false },
                           Case { "/home/user/Music", false }, Case { "/media/user/STICK/midi", true },
                           Case { "/mnt/share/midi", true }, Case { "/run/media/user/disk", true },
                           Case { "/mntx/midi", false } })
        EXPECT_EQ (LibraryScan::isNetworkOrRemovableFolder (juce::File (c.path)), c.network) << c.path;
}

TEST (DeleteGuard, TheSecondListingDecidesLargeNetworkDeletions)
{
    const juce::File folder ("/Volumes/Archive");
    const auto existing = paths (0, 40);

    enum class Reappear
    {
        never,
        beforeThreshold,
        afterReEnumeration
    };
    struct Case
    {
        const char* label;
        int missing;         // the first listing missed f000..
        bool network;
        // With 12, the second listing returns f012 to f039, the same as the first. With 11, f011
        // is back; with 13, f012 is gone too. Either difference refuses the deletion, even though
        // 13 still lacks all twelve candidates.
        int missingAgain;    // how many the second listing misses (-1: never asked)
        Reappear reappear;
        bool allowed;
        // A null pointer means that the log must hold no guard warning at all.
        const char* logStart;
    };
    const Case cases[] = {
        { "identical second listing", 12, true, 12, Reappear::never, true, "scan delete guard: released 12 network" },
        { "second listing misses fewer", 12, true, 11, Reappear::never, false,
          "WARNING scan delete guard: suppressed 12 network candidate(s); re-enumeration differed under /Volumes/Archive" },
        { "second listing misses more", 12, true, 13, Reappear::never, false, "WARNING scan delete guard: suppressed 12" },
        { "local volume", 12, false, -1, Reappear::never, true, nullptr },
        { "small deletion", 9, true, -1, Reappear::never, true, nullptr },
        { "ten of forty", 10, true, -1, Reappear::never, true, nullptr },
        { "reappears at once", 12, true, -1, Reappear::beforeThreshold, false,
          "WARNING scan delete guard: suppressed 12 candidate(s); a candidate exists before threshold evaluation" },
        { "reappears after the second listing", 12, true, 12, Reappear::afterReEnumeration, false,
          "WARNING scan delete guard: suppressed 12 candidate(s); a candidate exists after re-enumeration" },
    };

    for (const auto& c : cases)
    {
        LibraryScan::ScanPlan deletes;
        deletes.root = folder;
        deletes.toDelete = paths (0, c.missing);
        deletes.existingPaths = existing;
        deletes.existingCount = existing.size();

        // Captured by reference below, so the answer of candidateExists can change while
        // deletesAllowed() is running.
        bool back = c.reappear == Reappear::beforeThreshold;
        int listings = 0;
        LibraryScan::DeleteGuardPolicy policy;
        policy.isNetworkVolume = [&c] (const juce::File&) { return c.network; };
        policy.candidateExists = [&back] (const juce::String&) { return back; };
        // Setting the flag inside the listing puts the file's return between the two existence
        // checks: the first sees nothing and only the one after the listing can catch it.
        policy.enumerateFolder = [&] (const juce::File&)
        {
            ++listings;
            if (c.reappear == Reappear::afterReEnumeration)
                back = true;
            return paths (c.missingAgain, 40);
        };

        // Created anew for each case, so the counts below cover this case's messages only.
        ScopedLogCapture log;
        EXPECT_EQ (LibraryScan::deletesAllowed (deletes, policy, {}), c.allowed) << c.label;
        // Local, small and already refused cases must not pay for a second listing; the others get
        // exactly one.
        EXPECT_EQ (listings, c.missingAgain < 0 ? 0 : 1) << c.label;
        if (c.logStart != nullptr)
            EXPECT_EQ (log.countStartingWith (c.logStart), 1) << c.label;
        else
            EXPECT_EQ (log.countStartingWith ("WARNING scan delete guard"), 0) << c.label;
    }
}

// 12 of 40 is a large deletion. Only candidateExists is replaced, so the volume check and the
// second listing are the policy's own. The candidates are reported as absent, so the refusal can't
// come from one that reappeared.
TEST (DeleteGuard, TheBuiltInSecondListingOfAnUnreachableShareRefusesTheDeletion)
{
    LibraryScan::ScanPlan deletes;
    deletes.root = juce::File ("/Volumes/Archive");
    deletes.toDelete = paths (0, 12);
    deletes.existingPaths = paths (0, 40);
    deletes.existingCount = 40;
    LibraryScan::DeleteGuardPolicy policy;
    policy.candidateExists = [] (const juce::String&) { return false; };
    EXPECT_FALSE (LibraryScan::deletesAllowed (deletes, policy, {}));
}
