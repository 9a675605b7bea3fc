/*
 * Drives the hooks model directly, without a panel, window or worker thread. A file goes in with
 * takeFile, beginRequest hands out a job description, runExtraction computes the answer and
 * takeOutcome stores it; the tests call these in turn on one thread. The generation number and the
 * request key decide whether a new job is due. The later tests follow the second state the model
 * keeps, which is who owns the current playback and whether that playback is still waiting to
 * sound.
 */
#include "ui/hooks/HooksPanelModel.h"

#include "tests/ui/hooks/HooksTestFiles.h"
#include "tests/support/TestHome.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
using quillo::ui::HooksPanelModel;

using quillo::test::hooks::recordFor;
using quillo::test::hooks::writeRiff;

// A model holding the extraction of a file, as the panel's job hands it back.
void extract (HooksPanelModel& model)
{
    // beginRequest marks the model as in flight and hands out the path, the notes already held and
    // the knobs. runExtraction is static and works from those alone. A failed ASSERT leaves only
    // this helper, so the calling test goes on and fails at its own checks.
    auto request = model.beginRequest();
    ASSERT_TRUE (request.has_value());
    model.takeOutcome (HooksPanelModel::runExtraction (request->path, request->reuse, request->knobs));
}

TEST (HooksPanelModel, ARequestRunsOncePerFileVersionAndKnobs)
{
    // The second argument is the length in bars of four notes; the default gives the 32 notes
    // counted further down, which is eight bars.
    const auto fileA = writeRiff ("a.mid"), fileB = writeRiff ("b.mid", 4);
    HooksPanelModel model;
    EXPECT_FALSE (model.beginRequest().has_value()) << "no file";
    EXPECT_TRUE (model.takeFile (recordFor (fileA)));
    EXPECT_TRUE (model.hasFile());

    // Nothing has been read for this file yet, so there are no notes to reuse. The key ends in the
    // knobs in the order minLen, maxLen, tolerance, minFrequency, here with their defaults.
    const auto first = model.beginRequest();
    ASSERT_TRUE (first.has_value());
    EXPECT_EQ (first->generation, model.getGeneration());
    EXPECT_EQ (first->reuse, nullptr);
    EXPECT_TRUE (model.isInFlight());
    EXPECT_TRUE (model.getRequestKey().endsWith ("|3,12,2,2"));
    EXPECT_FALSE (model.beginRequest().has_value()) << "the same request runs";
    EXPECT_FALSE (model.takeFile (recordFor (fileA))) << "a refresh of the file keeps the request";

    model.takeOutcome (HooksPanelModel::runExtraction (first->path, first->reuse, first->knobs));
    EXPECT_FALSE (model.isInFlight());
    EXPECT_TRUE (model.isSourceValid());
    EXPECT_FALSE (model.beginRequest().has_value()) << "its result is held";

    // A changed knob changes the key, which makes a new request due although the file is the same.
    // The notes already held travel along in reuse.
    model.setKnob (&HookFinder::Knobs::minLen, 5);
    const auto second = model.beginRequest();
    ASSERT_TRUE (second.has_value());
    EXPECT_EQ (second->knobs.minLen, 5);
    EXPECT_EQ (second->reuse, model.getSource()) << "the file's notes are read once";

    // The second request is still in flight here. Taking another file raises the generation at
    // once, before any new request, and clears the in-flight flag, the source and the key.
    const int generation = model.getGeneration();
    EXPECT_TRUE (model.takeFile (recordFor (fileB)));
    EXPECT_EQ (model.getGeneration(), generation + 1) << "a late answer for the other file is refused";
    EXPECT_FALSE (model.isInFlight());
    EXPECT_EQ (model.getSource(), nullptr);
    EXPECT_TRUE (model.getRequestKey().isEmpty());
}

TEST (HooksPanelModel, TheToolAsksOnlyWhenItBecomesActiveWithAFile)
{
    HooksPanelModel model;
    EXPECT_FALSE (model.setActiveTool (true)) << "no file";
    // The call above made the tool active although it returned false for want of a file. Without
    // this reset the next activation would count as already active and ask for nothing.
    model.setActiveTool (false);
    model.takeFile (recordFor (writeRiff ("active.mid")));
    EXPECT_TRUE (model.setActiveTool (true));
    EXPECT_FALSE (model.setActiveTool (true)) << "already active";
    EXPECT_FALSE (model.setActiveTool (false));
}

TEST (HooksPanelModel, AnOutcomeGivesTheMotifsTheirNotesAndTheLoopItsSpan)
{
    HooksPanelModel model;
    model.takeFile (recordFor (writeRiff ("riff.mid")));
    extract (model);
    const auto& found = model.getFound();
    ASSERT_FALSE (found.patterns.empty());
    ASSERT_NE (model.getSource(), nullptr);
    // Eight bars of four notes; the loop found below covers two of them.
    EXPECT_EQ (model.getSource()->notes.size(), 32u);
    EXPECT_EQ (model.getFilePattern().notes.size(), 32u);
    EXPECT_TRUE (model.getSourceKey().startsWith (model.getRecord().filePath));

    ASSERT_TRUE (model.getLoop().valid);
    EXPECT_EQ (model.getLoop().bars, 2);
    EXPECT_GT (model.getLoopEndFraction(), 0.0);
    EXPECT_LE (model.getLoopEndFraction(), 1.0);

    ASSERT_TRUE (model.coloursNotesByCard());
    // One entry for each note of the file, in the file's order, so an occurrence's note indices
    // can be used on it directly. The value is the index of the card that colours the note.
    const auto classes = model.noteClasses();
    ASSERT_EQ (classes.size(), 32u);
    for (const int note : found.patterns.front().occurrences.front().noteIndices)
        EXPECT_EQ (classes[(size_t) note], 0) << "the first motif colours its notes";

    // Index 0 is the first motif and index 4 is the gem's slot, which is filled only if the
    // extraction found one; -1 and 5 lie outside.
    EXPECT_TRUE (model.hasHook (0));
    EXPECT_FALSE (model.hasHook (-1));
    EXPECT_FALSE (model.hasHook (5));
    EXPECT_EQ (model.hasHook (4), found.hasGem);

    std::vector<int> colours;
    // colours is an output with one entry per note of the pattern.
    const auto pattern = model.buildHookPattern (0, colours);
    const auto clip = model.clipFor (0);
    ASSERT_FALSE (pattern.notes.empty());
    EXPECT_EQ (colours, std::vector<int> (pattern.notes.size(), 0));
    // The pattern ends where its clip ends, not where its last note does, so silence at the end is
    // kept. At 480 ticks per beat a clip of 1920 ticks lasts 4 beats.
    EXPECT_DOUBLE_EQ (pattern.lastNoteEndBeats, (clip.endTick - clip.startTick) / 480.0);
    // An index without a hook gives an empty pattern and also clears the colours left over from
    // the call before.
    EXPECT_TRUE (model.buildHookPattern (3 + (int) found.patterns.size(), colours).notes.empty());
    EXPECT_TRUE (colours.empty());

    model.rememberHookFile (0, "/tmp/a.mid");
    EXPECT_EQ (model.hookFilePath (0), "/tmp/a.mid");
    model.setKnob (&HookFinder::Knobs::minFrequency, 3);
    // The same index can stand for other notes after this, so a remembered path would play the
    // earlier hook.
    extract (model);
    EXPECT_TRUE (model.hookFilePath (0).isEmpty()) << "a new result writes its own files";
}

TEST (HooksPanelModel, TheAuditionOwnerFollowsThePlaysAndThePoll)
{
    struct Case
    {
        const char* name;
        std::function<void (HooksPanelModel&)> act;
        int owner, cardIndex;
        bool pending;
    };
    // A start sets pending, and only a poll that sees sound clears it. That is why a silent poll
    // right after a start keeps the owner, while a silent poll after sound releases it. The loop
    // suggestion reports card index -1 just as a stopped model does, so the owner has to tell the
    // two apart.
    const std::vector<Case> cases {
        { "file play", [] (HooksPanelModel& m) { m.toggleFilePlay(); }, HooksPanelModel::wholeFile, -1, true },
        { "motif", [] (HooksPanelModel& m) { m.cardAuditionStarts (2); }, HooksPanelModel::motifCard, 2, true },
        { "gem", [] (HooksPanelModel& m) { m.cardAuditionStarts (4); }, HooksPanelModel::gemCard, 4, true },
        { "loop", [] (HooksPanelModel& m) { m.cardAuditionStarts (HooksPanelModel::loopCardIndex); }, HooksPanelModel::loopSuggestion, -1, true },
        { "motif then stopped", [] (HooksPanelModel& m) { m.cardAuditionStarts (1); m.auditionStopped(); }, HooksPanelModel::noOwner, -1, true },
        { "motif then playing", [] (HooksPanelModel& m) { m.cardAuditionStarts (1); m.followAudition (true, false); }, HooksPanelModel::motifCard, 1, false },
        { "pending survives a silent poll", [] (HooksPanelModel& m) { m.cardAuditionStarts (1); m.followAudition (false, false); }, HooksPanelModel::motifCard, 1, true },
        { "ended after playing", [] (HooksPanelModel& m) { m.cardAuditionStarts (1); m.followAudition (true, false); m.followAudition (false, false); }, HooksPanelModel::noOwner, -1, false },
    };
    for (const auto& c : cases)
    {
        // The owner and the pending flag live in the model, so each case needs its own.
        HooksPanelModel model;
        c.act (model);
        EXPECT_EQ (model.getAuditionOwner(), c.owner) << c.name;
        EXPECT_EQ (model.getAuditionCardIndex(), c.cardIndex) << c.name;
        EXPECT_EQ (model.isAuditionPending(), c.pending) << c.name;
    }

    HooksPanelModel model;
    EXPECT_FALSE (model.ownsAudition (HooksPanelModel::loopCardIndex));
    model.cardAuditionStarts (2);
    EXPECT_TRUE (model.ownsAudition (2));
    EXPECT_FALSE (model.ownsAudition (1));
    EXPECT_FALSE (model.ownsAudition (4));
}

TEST (HooksPanelModel, TheFilePlayShowsOnlyWhileTheInspectedFilePlays)
{
    HooksPanelModel model;
    model.takeFile (recordFor (writeRiff ("top.mid")));
    const auto& path = model.getRecord().filePath;
    // A path match or a row match is enough: the second call has a foreign path but the record's
    // row 5, the third matches neither.
    EXPECT_TRUE (model.isInspectedFile (path, 0));
    EXPECT_TRUE (model.isInspectedFile ("/elsewhere.mid", 5)) << "the library row";
    EXPECT_FALSE (model.isInspectedFile ("/elsewhere.mid", 6));

    // toggleFilePlay returns true for a start and false for a stop. followAudition returns true
    // only if the file's playing display changed, so repeating the same poll gives false.
    ASSERT_TRUE (model.toggleFilePlay());
    EXPECT_FALSE (model.followAudition (false, false)) << "still pending";
    EXPECT_TRUE (model.followAudition (true, true));
    EXPECT_TRUE (model.isTopPlaying());
    EXPECT_FALSE (model.followAudition (true, true));
    EXPECT_FALSE (model.toggleFilePlay()) << "a second press stops";
    // The poll still reports sound, but the press gave up ownership, so the display changes back
    // to not playing.
    EXPECT_TRUE (model.followAudition (true, true)) << "no longer the owner";
    EXPECT_FALSE (model.isTopPlaying());

    // The model remembers the last signature, and only a different one counts as a change.
    EXPECT_TRUE (model.auditionSignatureChanged ("1/1/0/1"));
    EXPECT_FALSE (model.auditionSignatureChanged ("1/1/0/1"));
    EXPECT_TRUE (model.auditionSignatureChanged ("0/0/0/0"));
}
} // namespace
