// The Rhythm Transform tool's state without a window: the channel choice, the file
// and when it runs again, the slider recomputes, filter and collapsed groups, and
// which row plays.
#include "ui/rhythm/RhythmTransformModel.h"

#include "tests/support/TestHome.h"

#include <gtest/gtest.h>

namespace
{
using Model = RhythmTransformModel;

// The id is fixed, so two of these records differ only by path and type. That lets the tests
// change one of the two at a time.
LibraryBrowse::FileRecord record (const juce::String& path, const juce::String& type = "drums")
{
    LibraryBrowse::FileRecord r;
    r.found = true;
    r.id = 3;
    r.filePath = path;
    r.fileName = juce::File (path).getFileName();
    r.midiClassification = type;
    return r;
}

// A real file, so the modification time the run keys carry is the disk's.
juce::File scratchFile (const juce::String& name)
{
    // The content is not MIDI. The model tests need the path and the modification time of an
    // existing file, not its notes.
    const auto file = quillo::test::TestHome::folder().getChildFile ("rhythm-model").getChildFile (name);
    file.getParentDirectory().createDirectory();
    file.replaceWithText ("x");
    return file;
}

TEST (RhythmTransformModel, ReworkComesFirstAndEveryGroupIsAFilter)
{
    const Model model;
    // More than one group has to exist, or "rework comes first" would say nothing about order.
    ASSERT_GT (model.groups().size(), 1u);
    EXPECT_EQ (model.groups().front().id, "rework");
    EXPECT_EQ (model.groupIds().size(), (int) model.groups().size());
}

TEST (RhythmTransformModel, ChannelChoices)
{
    struct Case
    {
        // In the item column 100 is the Auto entry and 0 is a dismissed menu. The other values are
        // channel numbers, with 40 clamped to 16.
        int start, item;
        bool changes;
        int channel;
        const char* label;
    };
    const Case cases[] = {
        { 0, 0, false, 0, "Channel: Auto" },   // the menu dismissed
        { 0, 100, false, 0, "Channel: Auto" }, // Auto again
        { 0, 12, true, 12, "Channel 12" },
        { 12, 100, true, 0, "Channel: Auto" },
        { 12, 12, false, 12, "Channel 12" },
        { 3, 40, true, 16, "Channel 16" },     // clamped to the last channel
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.start) + " -> " + juce::String (c.item));
        // The start channel comes in through restore and not through chooseChannel, so the value
        // returned below belongs to the tested item alone.
        Model model;
        RhythmPanelState state;
        state.outputChannel = c.start;
        model.restore (state);
        EXPECT_EQ (model.chooseChannel (c.item), c.changes);
        EXPECT_EQ (model.outputChannel(), c.channel);
        EXPECT_EQ (model.channelLabel(), c.label);
    }
}

TEST (RhythmTransformModel, TheOriginalPlaysOnTheChosenChannelOrOnTen)
{
    struct Case
    {
        // A chosen channel is always forced. On Auto the original is forced to 10 only if the
        // effective channel is 10: with 3 it gets no forced channel and plays as it is.
        int chosen, effective;
        std::optional<int> forced;
    };
    const Case cases[] = { { 0, 10, 10 }, { 0, 3, std::nullopt }, { 5, 10, 5 }, { 5, 3, 5 } };
    for (const auto& c : cases)
    {
        Model model;
        // Auto has to be passed as item 100, because 0 would count as a dismissed menu and choose
        // nothing.
        model.chooseChannel (c.chosen == 0 ? 100 : c.chosen);
        model.setEffectiveChannel (c.effective);
        EXPECT_EQ (model.originalForcedChannel(), c.forced) << c.chosen << " / " << c.effective;
    }
}

TEST (RhythmTransformModel, OnlyAnotherFileOrAModifiedOneMovesTheGeneration)
{
    const auto loop = scratchFile ("loop.mid"), other = scratchFile ("other.mid");
    Model model;
    ASSERT_TRUE (model.setFile (record (loop.getFullPathName())));
    EXPECT_TRUE (model.hasFile());
    const int first = model.generation();

    // The same path and time with another type returns false and keeps the generation, yet the
    // stored record is replaced. The new type then counts in the dispatch key, as the next test
    // shows.
    EXPECT_FALSE (model.setFile (record (loop.getFullPathName(), "bass"))) << "the same file keeps its rows";
    EXPECT_EQ (model.generation(), first);
    EXPECT_EQ (model.file().midiClassification, "bass") << "the record itself is the new one";

    // A whole hour ahead, so the difference does not get lost in a coarse file system clock.
    ASSERT_TRUE (loop.setLastModificationTime (juce::Time::getCurrentTime() + juce::RelativeTime::hours (1)));
    EXPECT_TRUE (model.setFile (record (loop.getFullPathName()))) << "a modified file runs again";
    EXPECT_EQ (model.generation(), first + 1);

    EXPECT_TRUE (model.setFile (record (other.getFullPathName())));
    EXPECT_TRUE (model.setFile ({}));
    EXPECT_FALSE (model.hasFile());
    EXPECT_FALSE (model.setFile ({})) << "no file twice is no change";
    // Three changes were accepted since the first: the modified file, the other file and no file.
    // The two refused calls did not count.
    EXPECT_TRUE (model.isCurrentGeneration (first + 3));
}

TEST (RhythmTransformModel, ADispatchNeedsTheShownTabAFileAndNewOptions)
{
    const auto loop = scratchFile ("dispatch.mid");
    Model model;
    model.setFile (record (loop.getFullPathName()));
    // A refused dispatch uses nothing up: the same file and options are still accepted once the
    // tab is shown.
    EXPECT_FALSE (model.takeDispatch()) << "nothing runs while the tab is hidden";
    EXPECT_TRUE (model.setActive (true));
    EXPECT_FALSE (model.setActive (true)) << "it became the shown tab only once";
    EXPECT_TRUE (model.takeDispatch());
    EXPECT_FALSE (model.takeDispatch()) << "the same file and options do not run again";

    // Each change differs from whatever the current state is: the switches invert, the channel
    // moves between 7 and 8, and the type gets another letter. All of them act on one model, so
    // each is measured against the dispatch taken just before it.
    const struct
    {
        const char* what;
        std::function<void (Model&)> change;
    } changes[] = {
        { "ghost notes", [] (Model& m) { m.setKeepGhosts (! m.keepsGhosts()); } },
        { "accents", [] (Model& m) { m.setProtectAccents (! m.protectsAccents()); } },
        { "keep my beat", [] (Model& m) { m.setKeepSource (! m.keepsSource()); } },
        { "companions", [] (Model& m) { m.setWithCompanions (! m.withCompanions()); } },
        { "channel", [] (Model& m) { m.chooseChannel (m.outputChannel() == 7 ? 8 : 7); } },
        { "library type", [&loop] (Model& m) { m.setFile (record (loop.getFullPathName(), m.file().midiClassification + "x")); } },
    };
    for (const auto& c : changes)
    {
        c.change (model);
        EXPECT_TRUE (model.takeDispatch()) << c.what;
        // Taking a dispatch remembers its key, so asking again without a change gives nothing.
        EXPECT_FALSE (model.takeDispatch()) << c.what;
    }

    model.setActive (false);
    // An option is changed while the tab is hidden. Without that, the refusal below could just as
    // well come from an unchanged key.
    model.setKeepGhosts (! model.keepsGhosts());
    EXPECT_FALSE (model.takeDispatch());
    model.setFile ({});
    model.setActive (true);
    EXPECT_FALSE (model.takeDispatch()) << "no file, nothing to run";
}

TEST (RhythmTransformModel, ASliderBurstIsOneEntryAndTheOldestRunsFirst)
{
    Model model;
    // The returned number is a sequence shared by all keys, which is why density gets 2 and the
    // next simplify 3. Results are later matched by it, so it must keep growing.
    EXPECT_EQ (model.queueRecompute ("rework|simplify", 40, true), 1);
    EXPECT_EQ (model.queueRecompute ("rework|density", 5, true), 2);
    EXPECT_EQ (model.queueRecompute ("rework|simplify", 30, true), 3);
    EXPECT_EQ (model.queueRecompute ("rework|simplify", 20, false), 4);
    EXPECT_EQ (model.queueRecompute ("rework|simplify", 10, true), 5);
    // Five calls but two keys: a later call for a key updates its entry instead of adding one.
    EXPECT_EQ (model.pendingRecomputeCount(), 2u);
    EXPECT_TRUE (model.isRecomputePending ("rework|simplify"));

    // Simplify was queued first but last updated at sequence 5, while density has stayed at 2. The
    // order goes by an entry's newest sequence, so density comes out first.
    const auto first = model.takeNextRecompute();
    ASSERT_TRUE (first.has_value());
    EXPECT_EQ (first->key, "rework|density");
    EXPECT_TRUE (first->preview);

    const auto second = model.takeNextRecompute();
    ASSERT_TRUE (second.has_value());
    EXPECT_EQ (second->key, "rework|simplify");
    EXPECT_EQ (second->amount, 10) << "the newest amount";
    EXPECT_EQ (second->sequence, 5);
    // The call with sequence 4 was final and the one after it a preview. The final mark has to
    // survive that, or the released amount would end up as a mere preview file.
    EXPECT_FALSE (second->preview) << "one release in the burst makes it final";
    EXPECT_FALSE (model.takeNextRecompute().has_value());

    // The final mark belongs to the entry already taken and must not carry over to the next one.
    model.queueRecompute ("rework|simplify", 1, true);
    const auto fresh = model.takeNextRecompute();
    ASSERT_TRUE (fresh.has_value());
    EXPECT_TRUE (fresh->preview) << "a new burst starts as a preview";

    // Sets a pending recompute, a selection and a source pattern, so that clearResults has
    // something to clear for each of the three checks below.
    model.queueRecompute ("rework|simplify", 2, false);
    model.select ("rework|simplify");
    model.setSourcePattern ([] { NotePattern p; p.notes.push_back ({ 0.0, 0.25, 36, 100, 9 }); return p; }());
    ASSERT_TRUE (model.hasSourcePattern());
    model.clearResults();
    EXPECT_FALSE (model.hasPendingRecomputes());
    EXPECT_TRUE (model.selectedRowKey().isEmpty());
    EXPECT_FALSE (model.hasSourcePattern());
}

TEST (RhythmTransformModel, FilterAndCollapsedGroupsHideRows)
{
    struct Case
    {
        // An empty filter means All. In the last case the filter matches the group but the group
        // is also collapsed, and it stays hidden: the filter does not open it.
        const char* filter;
        const char* collapsed;
        const char* group;
        bool hidden;
    };
    const Case cases[] = {
        { "", "", "rework", false },           { "rework", "", "rework", false },  { "rework", "", "cuban_pop", true },
        { "", "rework", "rework", true },      { "", "rework", "cuban_pop", false }, { "cuban_pop", "cuban_pop", "cuban_pop", true },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.filter) + " / " + c.collapsed + " / " + c.group);
        Model model;
        model.setFilter (c.filter);
        // An empty text means "nothing collapsed" in this table, so it must not be toggled as if
        // it were a group id.
        if (juce::String (c.collapsed).isNotEmpty())
        {
            EXPECT_TRUE (model.toggleGroupCollapsed (c.collapsed));
        }
        EXPECT_EQ (model.isGroupHidden (c.group), c.hidden);
    }

    Model model;
    // The return value is the new state: true when the group is now collapsed, false when it is
    // open again.
    EXPECT_TRUE (model.toggleGroupCollapsed ("rework"));
    EXPECT_TRUE (model.toggleGroupCollapsed ("cuban_pop"));
    EXPECT_EQ (model.collapsedGroupIds().size(), 2);
    EXPECT_FALSE (model.toggleGroupCollapsed ("rework")) << "a second toggle opens it again";
    ASSERT_EQ (model.collapsedGroupIds().size(), 1);
    EXPECT_EQ (model.collapsedGroupIds()[0].toString(), "cuban_pop");

    model.setFilter ("cuban_pop");
    // Returns whether the filter had to be reset. A list that holds the filtered family leaves it
    // alone, and one without it falls back to All. On All there is nothing to reset, even for an
    // empty list.
    EXPECT_FALSE (model.showAllUnlessFilterHasRows ({ "rework", "cuban_pop" }));
    EXPECT_EQ (model.filterFamily(), "cuban_pop");
    EXPECT_TRUE (model.showAllUnlessFilterHasRows ({ "rework" }));
    EXPECT_TRUE (model.filterFamily().isEmpty());
    EXPECT_FALSE (model.showAllUnlessFilterHasRows ({})) << "All stays All";
}

TEST (RhythmTransformModel, AmountsAreStoredOnlyWhenTheyChange)
{
    Model model;
    // The return value tells whether anything changed, so storing 30 a second time gives false
    // while 20 replaces it.
    EXPECT_TRUE (model.storeAmount ("simplify", 30));
    EXPECT_FALSE (model.storeAmount ("simplify", 30));
    EXPECT_TRUE (model.storeAmount ("simplify", 20));
    EXPECT_TRUE (model.storeAmount ("density", 4));
    const auto stored = model.amountsAsVar();
    // The -1 is handed back for a missing property, so an amount that was never stored fails the
    // comparison instead of reading as zero.
    EXPECT_EQ ((int) stored.getProperty ("simplify", -1), 20);
    EXPECT_EQ ((int) stored.getProperty ("density", -1), 4);
}

TEST (RhythmTransformModel, ThePlayingRowFollowsTheAudition)
{
    Model model;
    model.setFile (record ("/music/loop.mid"));
    model.startPlaying ("rework|simplify", "/tmp/run/simplify.mid", false);
    // Three things have to match at once: the row key, an active audition and the path being
    // played. The next three lines break one of them each.
    EXPECT_TRUE (model.isAuditionOf ("rework|simplify", true, "/tmp/run/simplify.mid"));
    EXPECT_FALSE (model.isAuditionOf ("rework|simplify", false, "/tmp/run/simplify.mid"));
    EXPECT_FALSE (model.isAuditionOf ("rework|simplify", true, "/music/loop.mid"));
    EXPECT_FALSE (model.isAuditionOf ("rework|density", true, "/tmp/run/simplify.mid"));

    // Right after a start the audition may still report that it is idle. That must not end the
    // row, so an idle report counts only after an active one has been seen.
    model.followAudition (false);
    EXPECT_TRUE (model.isPlaying()) << "a start the audition has not reported yet stays";
    model.followAudition (true);
    model.followAudition (false);
    EXPECT_FALSE (model.isPlaying()) << "an audition that ended forgets the row";

    // The last argument marks the path as the original, so the row's key goes together with the
    // source file and not with its result.
    model.startPlaying ("rework|simplify", "/music/loop.mid", true);
    EXPECT_EQ (model.expectedAuditionPath(), "/music/loop.mid");
    // The row's result is simplify.mid, but the audition plays loop.mid. It still counts for this
    // row because the row is playing its original.
    EXPECT_TRUE (model.rowPlays ("rework|simplify", "/tmp/run/simplify.mid", true, "/music/loop.mid")) << "the original plays for the row";
    EXPECT_TRUE (model.rowPlays ("rework|simplify", "/tmp/run/simplify.mid", true, "/tmp/run/simplify.mid"));
    // Replaces the path and the original mark without a new start. After that the source path no
    // longer counts as this row playing.
    model.switchPlaying ("/tmp/run/simplify.mid", false);
    EXPECT_FALSE (model.rowPlays ("rework|simplify", "/tmp/run/simplify.mid", true, "/music/loop.mid"));
    EXPECT_EQ (model.playingPath(), "/tmp/run/simplify.mid");
    EXPECT_FALSE (model.isPlayingOriginal());

    model.stopPlaying();
    EXPECT_TRUE (model.playingRowKey().isEmpty());
    EXPECT_TRUE (model.playingPath().isEmpty());
}
} // namespace
