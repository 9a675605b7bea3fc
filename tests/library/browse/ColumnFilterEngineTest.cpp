/*
 * Checks the in-memory tests that decide whether a browsed row passes the column filters, and the
 * song judgement behind the type column. A song is judged by its classification parts, track
 * count, drum folder flag and the playing time worked out from bars and tempo. The filter checks
 * start from one filled row and change one filter at a time, then repeat a few on an empty row.
 * Key filters name a root by its place in the twelve-note list checked at the end.
 */
#include "library/browse/ColumnFilterEngine.h"

#include "library/records/KeyRoots.h"
#include "library/browse/SongClassification.h"

#include <gtest/gtest.h>

using LibraryBrowse::BrowseRow;

TEST (SongClassification, JudgesSongsAndShowsTheType)
{
    // Playing time is bars times four beats times 60 divided by the tempo: 30 bars at 120 last 60
    // seconds. Four tracks are enough with one part or two, three are too few with one part, and
    // two are too few with two parts.
    const struct
    {
        // Parts are separated by semicolons. An entry made of blanks has no part, so even five
        // tracks do not make it a song.
        const char* classification;
        int tracks;
        // The same five-track "drums" entry is a song outside a drum folder and none inside one.
        bool drumFolder;
        double bars;
        int tempo;
        bool song;
    } cases[] = {
        { "bass;chord", 4, false, 30, 120, true },   // 60 seconds
        { "bass", 3, false, 64, 120, false },
        { "drums", 5, true, 30, 120, false },
        { "drums", 5, false, 30, 120, true },
        { "bass;chord", 4, false, 16, 140, false }, // about 27 seconds
        { "bass;chord", 4, false, 0, 0, true },      // length unknown
        { "bass;BASS", 4, false, 30, 120, true },    // one part after removing repeats, four tracks
        { "bass;BASS", 3, false, 30, 120, false },
        { " ; ", 5, false, 30, 120, false },
        { "bass;chord", 2, false, 30, 120, false },
    };
    for (const auto& c : cases)
        EXPECT_EQ (SongClassification::isEffectivelySong (c.classification, c.tracks, c.drumFolder, c.bars, c.tempo), c.song)
            << c.classification << " " << c.tracks;

    // 16 bars at 120 last 32 seconds, long enough for a song, so ";song" is appended to the stored
    // parts.
    EXPECT_EQ (SongClassification::getDisplayType ("bass;chord", 4, false, 16, 120), "bass;chord;song");
    // The stored "Song" is recognised despite its capital, so no second one is added.
    EXPECT_EQ (SongClassification::getDisplayType ("bass;Song", 4, false, 16, 120), "bass;Song");
    EXPECT_EQ (SongClassification::getDisplayType ("", 4, false, 16, 120), "");
    EXPECT_EQ (SongClassification::getDisplayType ("bass", 2, false, 16, 120), "bass");
}

TEST (ColumnFilterEngine, TestsRowsAsTheColumnsShowThem)
{
    BrowseRow row;
    row.key = "A min (C maj)";
    row.tempo = 100;
    row.trackCount = 4;
    row.duration = 8.0;
    row.rating = 0;
    row.classification = "bass; chord";
    row.genre = " house ;;Ambient";
    row.timeSignature = "4/4";

    // Each call applies one change to a fresh default state, so a failing line points at a single
    // filter.
    auto passes = [&row] (auto&& change) {
        ColumnFilterState filters;
        change (filters);
        return ColumnFilterEngine::passesAllColumnFilters (row, filters);
    };
    EXPECT_TRUE (passes ([] (ColumnFilterState&) {}));
    // Root 0 is C, which the row names only in brackets. Root 9 is A, its main key, yet the next
    // line refuses it with 1 as the second value.
    EXPECT_TRUE (passes ([] (ColumnFilterState& f) { f.key = { { 0 }, 2 }; }));   // through the alternative key
    EXPECT_FALSE (passes ([] (ColumnFilterState& f) { f.key = { { 9 }, 1 }; }));
    // The lower bound is inclusive: a tempo of 100 passes at 100 and fails at 101.
    EXPECT_TRUE (passes ([] (ColumnFilterState& f) { f.tempo.min = 100; }));
    EXPECT_FALSE (passes ([] (ColumnFilterState& f) { f.tempo.min = 101; }));
    EXPECT_TRUE (passes ([] (ColumnFilterState& f) { f.tempo.max = 0; })); // inactive
    // The type picks which number is compared: exactType uses the last one, belowType the one
    // before it, so 4 tracks are refused at 3.
    EXPECT_TRUE (passes ([] (ColumnFilterState& f) { f.tracks = { { NumberFilterState::exactType, 0, 0, 4 } }; }));
    EXPECT_FALSE (passes ([] (ColumnFilterState& f) { f.tracks = { { NumberFilterState::belowType, 0, 3, 0 } }; }));
    // The upper limit is inclusive too, so 8.0 passes at 8.0.
    EXPECT_TRUE (passes ([] (ColumnFilterState& f) { f.duration = { DurationFilterState::belowType, 0.0, 8.0 }; }));
    EXPECT_FALSE (passes ([] (ColumnFilterState& f) { f.duration = { DurationFilterState::aboveType, 9.0, 0.0 }; }));
    EXPECT_TRUE (passes ([] (ColumnFilterState& f) { f.genre.genres = { "House" }; })); // trimmed, ASCII case ignored
    EXPECT_TRUE (passes ([] (ColumnFilterState& f) { f.genre.genres = { "ambient " }; }));
    // The gap between the two semicolons does not count as an empty genre that a filter could
    // choose.
    EXPECT_FALSE (passes ([] (ColumnFilterState& f) { f.genre.genres = { "" }; }));
    EXPECT_FALSE (passes ([] (ColumnFilterState& f) { f.genre.genres = { "Deep House" }; }));
    EXPECT_TRUE (passes ([] (ColumnFilterState& f) { f.type.types = { "chord" }; }));
    EXPECT_FALSE (passes ([] (ColumnFilterState& f) { f.type.types = { "" }; }));
    EXPECT_FALSE (passes ([] (ColumnFilterState& f) { f.type.types = { "song" }; })); // 8 bars at 100 BPM is under 30 seconds
    // One match in the list is enough, and 0 chooses unrated rows.
    EXPECT_TRUE (passes ([] (ColumnFilterState& f) { f.rating.ratings = { 0, 4 }; }));
    EXPECT_FALSE (passes ([] (ColumnFilterState& f) { f.rating.ratings = { 4 }; }));
    EXPECT_TRUE (passes ([] (ColumnFilterState& f) { f.timeSignature.signatures = { "4/4" }; }));
    EXPECT_FALSE (passes ([] (ColumnFilterState& f) { f.timeSignature.signatures = { "6/8" }; }));

    BrowseRow bare;
    ColumnFilterState filters;
    // The empty type selects rows without a classification, which is why it refuses the filled row
    // above and accepts this one.
    filters.type.types = { "" };
    EXPECT_TRUE (ColumnFilterEngine::passesAllColumnFilters (bare, filters));
    filters = {};
    filters.tempo.type = NumberFilterState::aboveType;
    filters.tempo.min = 1;
    EXPECT_FALSE (ColumnFilterEngine::passesAllColumnFilters (bare, filters)); // no tempo
    filters = {};
    filters.genre.genres = { "House" };
    EXPECT_FALSE (ColumnFilterEngine::passesAllColumnFilters (bare, filters));
}

TEST (KeyRoots, AreTheTwelveSharpNames)
{
    EXPECT_EQ (keyRoots().joinIntoString (" "), "C C# D D# E F F# G G# A A# B");
    // One list is handed out by reference, so two calls must give the same address.
    EXPECT_EQ (&keyRoots(), &keyRoots());
}
