#include "ui/shell/audition/AuditionLines.h"

#include <gtest/gtest.h>

namespace Lines = quillo::ui::AuditionLines;

TEST (AuditionLines, StartLinesCountBarsInTheHostsMetreAndNameTheSong)
{
    Lines::StartLineInputs in;
    in.libraryId = 7;
    in.path = "/music/clip.mid";
    in.modeText = "bar";
    in.progress = 0.625;
    in.lengthBeats = 12.0;
    in.hasTimeSignature = true;
    in.numerator = 6;
    in.denominator = 8;
    EXPECT_EQ (Lines::startLine (in), "[SongPos] start dbId=7 file='clip.mid' mode=bar fileBeat=7.50/12.00 fileBar=3/4 song=stopped");

    in.hostPlaying = in.hasPpq = true;
    in.ppq = 9.0;
    EXPECT_TRUE (Lines::startLine (in).endsWith (" songPpq=9.00 songBar=4"));
    // A playing host without a position is still "stopped" for the song.
    in.hasPpq = false;
    EXPECT_TRUE (Lines::startLine (in).endsWith (" song=stopped"));

    // No metre from the host: four beats to the bar; no path, no file name.
    Lines::StartLineInputs plain;
    plain.libraryId = -1;
    plain.modeText = "immediate";
    plain.progress = 0.5;
    plain.lengthBeats = 16.0;
    plain.numerator = 3;
    EXPECT_EQ (Lines::startLine (plain), "[SongPos] start dbId=-1 mode=immediate fileBeat=8.00/16.00 fileBar=3/4 song=stopped");
}

TEST (AuditionLines, LaunchModesAndTheRealignLine)
{
    EXPECT_EQ (Lines::launchModeText (false, 0), "immediate");
    EXPECT_EQ (Lines::launchModeText (true, 0), "bar");
    EXPECT_EQ (Lines::launchModeText (true, 1), "beat");
    EXPECT_EQ (Lines::launchModeText (true, 2), "song");
    EXPECT_EQ (Lines::launchModeText (true, 7), "beat");
    EXPECT_EQ (Lines::realignLine (3, 16.0, 17.25), "[SongPos] realign side=master n=3 expectedPpq=16.000 hostPpq=17.250 jump=1.250");
}

TEST (AuditionLines, EffectiveTempoTable)
{
    struct Case
    {
        int mode;
        double speed, host;
        bool internal, fileTempo;
        double custom;
        bool active;
        double selected, playingFile, expected;
    };
    const Case cases[] = {
        { 1, 2.0, 100.0, false, false, 90.0, false, 0.0, 0.0, 200.0 },  // a Receiver follows its host; custom ignored
        { 2, 0.5, 0.0, false, false, 0.0, false, 0.0, 0.0, 60.0 },      // direct without a host tempo: 120
        { 0, 1.5, 100.0, true, true, 0.0, false, 96.0, 0.0, 144.0 },    // internal clock, the selected file's tempo
        { 0, 1.5, 100.0, true, true, 0.0, true, 96.0, 0.0, 150.0 },     // a clip active: no file tempo of its own
        { 0, 2.0, 100.0, true, true, 90.0, false, 96.0, 0.0, 90.0 },    // custom tempo, unmultiplied
        { 0, 2.0, 100.0, false, false, 90.0, false, 0.0, 0.0, 90.0 },
        { 0, 1.0, 100.0, true, true, 0.0, true, 0.0, 110.0, 110.0 },    // the playing file's tempo
        { 0, 1.0, 100.0, true, false, 0.0, true, 96.0, 110.0, 100.0 },  // file-tempo mode off: the host
        { 0, 1.0, 0.0, false, false, 0.0, false, 0.0, 0.0, 120.0 },     // host fallback
    };
    for (const auto& c : cases)
    {
        Lines::TempoInputs in;
        in.unifiedOutputMode = c.mode;
        in.speed = c.speed;
        in.hostBpm = c.host;
        in.internalClock = c.internal;
        in.fileTempoMode = c.fileTempo;
        in.customBpm = c.custom;
        in.clipActive = c.active;
        in.selectedFileTempo = c.selected;
        in.playingFileTempo = c.playingFile;
        EXPECT_DOUBLE_EQ (Lines::effectiveTempo (in), c.expected) << "mode " << c.mode << " custom " << c.custom;
    }
}
