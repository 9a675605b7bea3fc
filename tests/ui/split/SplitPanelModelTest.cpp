// The Split tool's state without a window: the file and its parts, the options an
// extraction runs with, the remap and instruments, mute, solo and the mix.
#include "ui/split/SplitPanelModel.h"

#include <gtest/gtest.h>

namespace
{
using Model = SplitPanelModel;

// Sets found together with the id and path. The tests use a default-built record for the opposite
// case, no file at all.
LibraryBrowse::FileRecord record (juce::int64 id, const juce::String& path)
{
    LibraryBrowse::FileRecord r;
    r.found = true;
    r.id = id;
    r.filePath = path;
    return r;
}

// The common starting point: a file whose extraction is pending and three parts, each given as
// name, channel, note count and program. The third is on channel 10, so drum rules can be tested
// with it. startSourceAnalysis hasn't been called, and its first call still returns true.
Model threeParts()
{
    std::array<int, 16> programs;
    programs.fill (-1);
    Model model (programs, 2, 1);
    model.setFile (record (5, "/music/song.mid"));
    model.setSourceParts ({ { "Piano", 1, 8, 0 }, { "Bass", 2, 4, 33 }, { "Drums", 10, 16, 0 } }, SplitMode::ByChannel);
    return model;
}

// A file counts as the same only if both id and path match. Even then the extraction is asked for
// again and both render generations move on; what survives is the source parts, the remap and the
// mark that the source was read.
TEST (SplitPanelModel, OnlyTheSameFileKeepsItsPartsAndRemap)
{
    struct Case
    {
        const char* what;
        LibraryBrowse::FileRecord next;
        bool keepsParts, pending;
    };
    LibraryBrowse::FileRecord none;
    const Case cases[] = {
        { "same id and path", record (5, "/music/song.mid"), true, true },
        { "another id", record (6, "/music/song.mid"), false, true },
        { "another path", record (5, "/music/other.mid"), false, true },
        { "no file", none, false, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        auto model = threeParts();
        // Sets the mark that the source was read, so that the check after setFile can tell whether
        // it was kept or cleared.
        ASSERT_TRUE (model.startSourceAnalysis());
        ASSERT_TRUE (model.applyRemapChoice (1, 2, 4));
        // Taken before setFile, because a render that carries one of these numbers has to be
        // recognised as outdated afterwards.
        const int cards = model.cardRenderGeneration(), original = model.originalRenderGeneration();
        model.setFile (c.next);
        EXPECT_EQ (model.sourceParts().size(), c.keepsParts ? 3u : 0u);
        // The text is the part's index, counted from 0, and its new channel: the second part sent
        // to channel 4 reads "1>4".
        EXPECT_EQ (model.remapState(), c.keepsParts ? "1>4" : "");
        EXPECT_EQ (model.sourceAnalyzed(), c.keepsParts) << "a new file is read again";
        EXPECT_EQ (model.isExtractPending(), c.pending);
        EXPECT_GT (model.cardRenderGeneration(), cards) << "late renders of the old file are dropped";
        EXPECT_GT (model.originalRenderGeneration(), original);
    }
}

// startSourceAnalysis works as a one-time gate: it returns true once for a file and false when
// there is no file or the file has been read already.
TEST (SplitPanelModel, TheSourceIsReadOncePerFileAndTheFirstDetectionChoosesTheMode)
{
    Model model ({}, 2, 1);
    EXPECT_FALSE (model.startSourceAnalysis()) << "no file to read";
    model.setFile (record (1, "/music/drums.mid"));
    EXPECT_TRUE (model.startSourceAnalysis());
    EXPECT_FALSE (model.startSourceAnalysis());
    // The mode that comes with the parts is taken here because no earlier file has set one;
    // ByVoice for the second file below is ignored.
    model.setSourceParts ({ { "Kit", 10, 12, 0 } }, SplitMode::ByDrum);
    EXPECT_EQ (model.mode(), SplitMode::ByDrum);
    EXPECT_EQ (model.channelRemap(), std::vector<int> ({ 0 }));

    model.setFile (record (2, "/music/keys.mid"));
    model.setSourceParts ({ { "Keys", 1, 12, 0 } }, SplitMode::ByVoice);
    EXPECT_EQ (model.mode(), SplitMode::ByDrum) << "a later file keeps the mode the user has";
    // Choosing the mode already in use reports no change, which lets the caller skip a needless
    // extraction.
    EXPECT_FALSE (model.switchMode (SplitMode::ByDrum));
    EXPECT_TRUE (model.switchMode (SplitMode::ByChannel));
    EXPECT_TRUE (model.isExtractPending());
}

// The ids are those of combo boxes, which start at 1: source part id 2 gives index 1, and id 0
// falls back to 0. Drum map id 1 is the built-in choice with an empty name, so id 3 is the second
// file and id 4 lies past the end.
TEST (SplitPanelModel, OptionsFollowTheModeTheVoicesAndTheBoxes)
{
    struct Case
    {
        const char* what;
        SplitMode mode;
        int voices, direction, sourcePartId, drumMapId;
        int sourcePart, voiceCount;
        VoiceDirection order;
        const char* drumMap;
        const char* remap;
    };
    const Case cases[] = {
        { "channels with a remap", SplitMode::ByChannel, 2, 1, 1, 1, 0, 2, VoiceDirection::BottomUp, "", "0>5" },
        { "voices top down from the second part", SplitMode::ByVoice, 4, 2, 2, 1, 1, 4, VoiceDirection::TopDown, "", "" },
        { "voices by pitch range, at least two", SplitMode::ByVoice, 1, 3, 3, 1, 2, 2, VoiceDirection::PitchRange, "", "" },
        { "an unknown order counts bottom up", SplitMode::ByVoice, 3, 7, 0, 1, 0, 3, VoiceDirection::BottomUp, "", "" },
        { "drums with the second map", SplitMode::ByDrum, 2, 1, 1, 3, 0, 2, VoiceDirection::BottomUp, "b kit.csv", "" },
        { "drums past the last map", SplitMode::ByDrum, 2, 1, 1, 4, 0, 2, VoiceDirection::BottomUp, "", "" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        auto model = threeParts();
        model.setDrumMapFiles ({ "a kit.csv", "b kit.csv" });
        // Set in all the rows, though only the channel split passes it on; the voice and drum rows
        // expect an empty remap text.
        ASSERT_TRUE (model.applyRemapChoice (0, 1, 5));
        // The result is ignored on purpose: the first row asks for the mode the model is already
        // in and gets false.
        model.switchMode (c.mode);
        model.setVoiceCount (c.voices);
        model.setVoiceDirection (c.direction);
        const auto options = model.options (c.sourcePartId, c.drumMapId);
        EXPECT_EQ (options.mode, c.mode);
        EXPECT_EQ (options.sourcePart, c.sourcePart);
        EXPECT_EQ (options.voiceCount, c.voiceCount);
        EXPECT_EQ (options.direction, c.order);
        EXPECT_EQ (options.drumMap, c.drumMap);
        EXPECT_EQ (options.remap, c.remap);
    }
}

// A refused remap must also leave no extraction pending, so the one left by setFile is finished
// first. Otherwise the check after the refusals would fail whatever they did.
TEST (SplitPanelModel, ARemapToItsOwnChannelClearsAndOutOfRangeIsRefused)
{
    auto model = threeParts();
    model.requestExtraction();
    model.beginExtraction();
    model.finishExtraction();
    ASSERT_FALSE (model.isExtractPending());

    EXPECT_FALSE (model.applyRemapChoice (3, 1, 4)) << "no such part";
    // Channels run from 1 to 16; 17 and 0 lie just outside on either side.
    EXPECT_FALSE (model.applyRemapChoice (0, 1, 17));
    EXPECT_FALSE (model.applyRemapChoice (0, 1, 0));
    EXPECT_FALSE (model.isExtractPending());

    EXPECT_TRUE (model.applyRemapChoice (2, 10, 3));
    EXPECT_TRUE (model.isExtractPending());
    EXPECT_EQ (model.outputChannelOf (2, 10), 3);
    EXPECT_EQ (model.outputChannelOf (1, 2), 2) << "not remapped: its source channel";
    EXPECT_EQ (model.remapState(), "2>3");
    // Channel 10 is this part's own source channel. The call succeeds, since it is a change, but
    // the entry is removed rather than stored as "2>10".
    EXPECT_TRUE (model.applyRemapChoice (2, 10, 10));
    EXPECT_FALSE (model.isRemapped (2));
    EXPECT_EQ (model.remapState(), "");
}

// Programs belong to output channels, not to parts. A menu choice is the program plus 1, so 5
// stores 4, and choice 0 is refused.
TEST (SplitPanelModel, InstrumentsComeFromTheMenuAndFromNames)
{
    auto model = threeParts();
    EXPECT_FALSE (model.applyInstrumentChoice (0, 5));
    EXPECT_FALSE (model.applyInstrumentChoice (17, 5));
    EXPECT_FALSE (model.applyInstrumentChoice (1, 0));
    EXPECT_TRUE (model.applyInstrumentChoice (1, 5));
    EXPECT_EQ (model.channelPrograms()[0], 4);
    EXPECT_TRUE (model.applyInstrumentChoice (1, Model::autoFileId));
    EXPECT_EQ (model.channelPrograms()[0], -1);

    // A remapped part gives its program to the channel it now plays on.
    ASSERT_TRUE (model.applyRemapChoice (1, 2, 6));
    model.autoAssign();
    EXPECT_EQ (model.channelPrograms()[0], 0) << "Piano";
    EXPECT_EQ (model.channelPrograms()[5], 33) << "Bass, remapped to 6";
    // The Bass part plays on channel 6 now, so its guess went to index 5 and nothing was written
    // for its source channel.
    EXPECT_EQ (model.channelPrograms()[1], -1) << "channel 2 no longer plays a part";
    EXPECT_EQ (model.channelPrograms()[9], 0) << "Drums";

    // A lone part is named after the file.
    Model lone ({}, 2, 1);
    lone.setFile (record (9, "/music/Warm Pad 02.mid"));
    lone.setSourceParts ({ { "Untitled", 3, 4, -1 } }, SplitMode::ByChannel);
    lone.autoAssign();
    // "Untitled" gives no guess, so the lone part takes 89 from "Warm Pad" in the file name;
    // channel 3 is index 2.
    EXPECT_EQ (lone.channelPrograms()[2], 89);
}

// As soon as one part is soloed, the solos alone decide what sounds and the mutes are ignored;
// without a solo the mutes decide.
TEST (SplitPanelModel, SoloOutranksMute)
{
    struct Case
    {
        const char* what;
        std::vector<size_t> mutes, solos;
        std::vector<bool> audible;
    };
    const Case cases[] = {
        { "all open", {}, {}, { true, true, true } },
        { "one muted", { 1 }, {}, { true, false, true } },
        { "one soloed", {}, { 2 }, { false, false, true } },
        { "a soloed part plays though muted", { 2 }, { 2 }, { false, false, true } },
        { "two soloed", { 0 }, { 0, 1 }, { true, true, false } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        auto model = threeParts();
        model.resetMuteSolo (3, false);
        for (auto i : c.mutes)
            ASSERT_TRUE (model.toggleMute (i));
        for (auto i : c.solos)
            ASSERT_TRUE (model.toggleSolo (i));
        for (size_t i = 0; i < 3; ++i)
            EXPECT_EQ (model.isPartAudible (i), c.audible[i]) << i;
        // An index past the last part is answered with false, both when asked and when toggled.
        EXPECT_FALSE (model.isPartAudible (3));
        EXPECT_FALSE (model.toggleMute (3));
    }

    auto model = threeParts();
    model.resetMuteSolo (3, false);
    model.toggleMute (0);
    // With true the flags are kept, provided that the number of parts hasn't changed; they are
    // held by index, and another split may put other parts there.
    model.resetMuteSolo (3, true);
    EXPECT_TRUE (model.isMuted (0)) << "kept for as many parts";
    model.resetMuteSolo (2, true);
    EXPECT_FALSE (model.isMuted (0)) << "another part count starts open";
}

// What a press does depends on whether a solo is set. Without one it flips the mute; with one it
// flips the solo, since a mute would make no difference. When the pressed part is the last one
// heard, the flags stay as they are and the mix stops.
TEST (SplitPanelModel, APlayDuringTheMixTakesThePartOutOrBack)
{
    using Change = Model::MixChange;
    struct Case
    {
        const char* what;
        std::vector<size_t> mutes, solos;
        size_t index;
        bool showsPlaying;
        size_t audibleCount;
        Change change;
        bool muted, soloed;
    };
    const Case cases[] = {
        { "a playing part is muted", {}, {}, 1, true, 3, Change::restartMix, true, false },
        { "a muted part comes back", { 1 }, {}, 1, false, 2, Change::restartMix, false, false },
        { "with a solo, a playing part loses it", {}, { 0, 1 }, 1, true, 2, Change::restartMix, false, false },
        { "with a solo, a silent part gains one", {}, { 0 }, 2, false, 1, Change::restartMix, false, true },
        { "the last audible part ends the mix", { 0, 1 }, {}, 2, true, 1, Change::stopMix, false, false },
        { "no such part", {}, {}, 5, true, 3, Change::none, false, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        auto model = threeParts();
        model.resetMuteSolo (3, false);
        for (auto i : c.mutes)
            model.toggleMute (i);
        for (auto i : c.solos)
            model.toggleSolo (i);
        // The caller passes what its card shows and how many parts are audible; the flags are read
        // after the call because it changes them.
        EXPECT_EQ (model.playInMix (c.index, c.showsPlaying, c.audibleCount), c.change);
        EXPECT_EQ (model.isMuted (c.index), c.muted);
        EXPECT_EQ (model.isSoloed (c.index), c.soloed);
    }
}

// Repeated requests keep the time of the first, so a measured delay covers the whole wait:
// scheduled at 100 and again at 250, the extraction reports 100. Reading the time clears it.
TEST (SplitPanelModel, AnExtractionKeepsWhenItWasFirstAskedFor)
{
    auto model = threeParts();
    EXPECT_TRUE (model.extractionDue());
    model.noteExtractionScheduled (100.0);
    model.noteExtractionScheduled (250.0);
    model.beginExtraction();
    EXPECT_FALSE (model.extractionDue()) << "running";
    const int generation = model.nextExtractGeneration();
    EXPECT_DOUBLE_EQ (model.finishExtraction(), 100.0);
    EXPECT_DOUBLE_EQ (model.finishExtraction(), 0.0) << "forgotten once read";
    EXPECT_TRUE (model.isCurrentExtraction (generation));
    // Even the same file set again makes a running extraction's generation outdated.
    model.setFile (model.file());
    EXPECT_FALSE (model.isCurrentExtraction (generation)) << "a new file drops the result";

    LibraryBrowse::FileRecord none;
    model.setFile (none);
    model.requestExtraction();
    EXPECT_FALSE (model.extractionDue()) << "nothing to read";
}

// Whether a part counts as drums depends on the mode: in a channel split its source channel 10
// decides, in a voice split no part does, and in a drum split even the part from channel 1 does.
TEST (SplitPanelModel, DrumPartsAndTheExtractionKey)
{
    auto model = threeParts();
    quillo::master::SplitPartDto drums, keys;
    drums.sourceChannel = 10;
    keys.sourceChannel = 1;
    EXPECT_TRUE (model.isDrumPart (drums));
    EXPECT_FALSE (model.isDrumPart (keys));
    model.switchMode (SplitMode::ByVoice);
    EXPECT_FALSE (model.isDrumPart (drums)) << "a voice split has no drum parts";
    model.switchMode (SplitMode::ByDrum);
    EXPECT_TRUE (model.isDrumPart (keys));

    // The remap is not in the key: a remap alone keeps mute and solo.
    const auto before = Model::extractionKey ("/a.mid", model.options (1, 1));
    model.switchMode (SplitMode::ByChannel);
    // The key is compared around a change of mode, which must alter it, and around a remap, which
    // must not.
    const auto channels = Model::extractionKey ("/a.mid", model.options (1, 1));
    model.applyRemapChoice (0, 1, 4);
    EXPECT_NE (before, channels);
    EXPECT_EQ (channels, Model::extractionKey ("/a.mid", model.options (1, 1)));
}
} // namespace
