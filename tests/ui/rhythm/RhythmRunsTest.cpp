/*
 * Covers the steps around a run that need no window: which requests are built, the key that tells
 * one run from another, the names of result files, and the message when a full run has nothing to
 * show. The request list is compared with the style library and the rework list themselves, while
 * keys, file names and messages are compared with literal text.
 */
#include "ui/rhythm/RhythmRuns.h"

#include "core/rhythm/RhythmStyleLibrary.h"

#include <gtest/gtest.h>

namespace
{
using Status = SkeletonTransform::TransformOutcome::Status;

TEST (RhythmRuns, RequestsFollowTheLibraryWithCompanionPartsOnlyWhenOn)
{
    RhythmRuns::Options options;
    options.withCompanions = true;
    // The stored amount for simplify goes into this list only. The second list gets none, which
    // does not matter because just its size is used.
    const auto withParts = RhythmRuns::buildRequests (options, { { "simplify", 20 } });
    options.withCompanions = false;
    const auto without = RhythmRuns::buildRequests (options, {});

    // Rebuilds the expected order from the library: each family's patterns in turn, a companion
    // entry right after its pattern, and the reworks last. A new pattern needs no change here, but
    // a new rework does need one in the amounts map below.
    std::vector<juce::String> expected;
    for (const auto& family : RhythmStyleLibrary::allFamilies())
        for (const auto& pattern : family.patterns)
        {
            // For example "cuban_pop|tresillo", followed by "cuban_pop|tresillo:companions" if
            // that family has companions.
            expected.push_back (family.id + "|" + pattern.id);
            if (! family.companions.empty())
                expected.push_back (family.id + "|" + pattern.id + ":companions");
        }
    for (const auto& rework : ReworkTransforms::allReworks())
        expected.push_back ("rework|" + rework.id);

    std::vector<juce::String> keys;
    for (const auto& request : withParts)
        keys.push_back (request.group + "|" + request.id);
    EXPECT_EQ (keys, expected);

    int parts = 0;
    for (const auto& request : withParts)
        parts += request.companionPartOnly ? 1 : 0;
    // If there were no companion parts, the size comparison below would hold even with the option
    // ignored.
    EXPECT_GT (parts, 0);
    EXPECT_EQ (without.size(), withParts.size() - (size_t) parts);

    std::map<juce::String, int> amounts;
    for (const auto& request : withParts)
        if (request.isRework)
            amounts[request.id] = request.amount;
    // The stored 20 replaces simplify's own default, while the other reworks come with theirs: 0,
    // 50 or 1. A style request must not appear here, which is why isRework is tested first.
    EXPECT_EQ (amounts, (std::map<juce::String, int> { { "half_time", 0 }, { "double_time", 0 }, { "simplify", 20 },
                                                      { "more_hits", 50 }, { "syncopate", 50 }, { "polymeter", 1 } }));
}

TEST (RhythmRuns, TheDispatchKeyNamesEveryInputThatShapesResults)
{
    RhythmRuns::Options options;
    const auto base = RhythmRuns::dispatchKey ("/a.mid", 5, options, 0, "drums");
    // The path, the 5, four digits from the default options, the fourth argument and the type are
    // joined by bars. Two inputs that shape results must not share a key, or the second would not
    // run.
    EXPECT_EQ (base, "/a.mid|5|1|0|1|1|0|drums");
    EXPECT_NE (RhythmRuns::dispatchKey ("/a.mid", 6, options, 0, "drums"), base);
    EXPECT_NE (RhythmRuns::dispatchKey ("/a.mid", 5, options, 10, "drums"), base);
    options.protectAccents = true;
    EXPECT_NE (RhythmRuns::dispatchKey ("/a.mid", 5, options, 0, "drums"), base);
}

TEST (RhythmRuns, PreviewsOverwriteOneFileAndFinalsAreNumbered)
{
    const juce::File folder ("/tmp/x");
    // The 40 is the amount and the final true makes it a preview, which is switched off further
    // down to get the final names.
    auto request = RhythmRuns::reworkRequest ("simplify", {}, 40, true);
    // A preview ignores the sequence 3, so a burst keeps writing to one name. A final result takes
    // the number, and sequence 0 adds no suffix.
    EXPECT_EQ (RhythmRuns::outputFileFor (folder, request, 3).getFileName(), "simplify_preview.mid");
    request.preview = false;
    EXPECT_EQ (RhythmRuns::outputFileFor (folder, request, 3).getFileName(), "simplify_3.mid");
    EXPECT_EQ (RhythmRuns::outputFileFor (folder, request, 0).getFileName(), "simplify.mid");
}

RhythmRuns::CompletedRow completed (Status status, bool written)
{
    // Only the status and the written flag are filled in, since these are what the message cases
    // vary.
    RhythmRuns::CompletedRow row;
    row.result.status = status;
    row.result.written = written;
    return row;
}

TEST (RhythmRuns, AFullRunWithoutResultsExplainsItself)
{
    // A specific message needs the rows to agree on one cause, as with two UnsupportedMeter rows.
    // Different causes, a cause without its own text, or no rows at all give the general message.
    // One written result is enough to show the rows, even beside failed ones or with the status
    // NotLoopable.
    const struct
    {
        std::vector<std::pair<Status, bool>> rows;
        bool sourceOk;
        const char* message; // null: rows are shown
    } cases[] = {
        { { { Status::UnsupportedMeter, false }, { Status::UnsupportedMeter, false } }, true, "Rhythm Transform needs a 4/4 drum file" },
        { { { Status::NotDrums, false } }, true, "Rhythm Transform needs a drum file in 4/4 time - no drum notes were found" },
        { { { Status::SmpteTimeFormat, false } }, true, "This file uses SMPTE timing, which Rhythm Transform cannot read" },
        { { { Status::NotDrums, false }, { Status::UnsupportedMeter, false } }, true, "Rhythm Transform could not read this file" },
        { { { Status::NoFreeSteps, false } }, true, "Rhythm Transform could not read this file" },
        { { { Status::UnsupportedMeter, false }, { Status::Ok, true } }, true, nullptr },
        { { { Status::NotLoopable, true } }, true, nullptr },
        { {}, true, "Rhythm Transform could not read this file" },
        { {}, false, "Rhythm Transform could not read this file" },
    };
    for (const auto& c : cases)
    {
        RhythmRuns::JobOutput output;
        output.sourceOk = c.sourceOk;
        for (const auto& [status, written] : c.rows)
            output.rows.push_back (completed (status, written));
        const auto message = RhythmRuns::fullRunMessage (output);
        // A null message stands for "no message", which is a different thing from an empty text.
        if (c.message == nullptr)
            EXPECT_FALSE (message.has_value());
        else
            EXPECT_EQ (message.value_or ("<rows>"), c.message);
    }
    // No status at all reads the same as the general failure of a full run.
    EXPECT_EQ (RhythmRuns::familyStatusText (std::nullopt), "Rhythm Transform could not read this file");
}
} // namespace
