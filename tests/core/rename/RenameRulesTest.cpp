/*
 * Feeds the facts of one file, a settings object and the file's position to applyRules and
 * compares the finished name and its notes. The cases start from one bass loop and change single
 * facts or switches, so a differing result points at the changed rule. Most expected names have
 * also passed the final clean-up, which trims and merges separators. The later tests call the
 * clean-up, the order helpers and the note lookups directly.
 */
#include "core/rename/RenameRules.h"

#include <gtest/gtest.h>

using namespace QuilloRename;

namespace
{
// Returns a new object on each call, so a test may overwrite fields freely. The tempo is 128
// because 120 has rules of its own, and the old name ends in digits, which the remove test counts
// on.
FileFacts bassLoop()
{
    FileFacts facts;
    facts.oldName = "Pattern_0003";
    facts.extension = ".mid";
    facts.type = "bass";
    facts.key = "C min";
    facts.tempo = 128;
    facts.bars = 8;
    return facts;
}

// The index counts from zero, and the default numbering starts at one, so index 0 is written as
// 001.
std::string nameOf (const FileFacts& facts, const RenameSettings& settings, int index = 0)
{
    return applyRules (facts, settings, index).name.toStdString();
}

std::vector<RenameNote> notesOf (const FileFacts& facts, const RenameSettings& settings)
{
    return applyRules (facts, settings, 0).notes;
}

// Only the one part switched on, so its text and note stand alone.
RenameSettings onlyPart (InfoPart part)
{
    // Default settings already have parts such as bpm switched on, so the loop writes false as
    // well as true. Numbering is off by default, which keeps the number out of the compared text.
    RenameSettings settings;
    for (int i = 0; i < infoPartCount; ++i)
        setInfoPartOn (settings, (InfoPart) i, (InfoPart) i == part);
    return settings;
}
} // namespace

TEST (RenameRules, FileInfoDefaultsBuildTheFullName)
{
    const auto result = applyRules (bassLoop(), RenameSettings::fileInfoDefaults(), 0);
    // "bass" gets a capital, "C min" loses its space, and index 0 adds 001 at the end.
    EXPECT_EQ (result.name, "Pattern_0003_Bass_128BPM_Cmin_8bar_001");
    EXPECT_TRUE (result.notes.empty());
}

TEST (RenameRules, OneNameDefaultsNumberEveryFile)
{
    const auto settings = RenameSettings::oneNameDefaults ("My Ideas");
    EXPECT_EQ (nameOf (bassLoop(), settings, 0), "My Ideas 001");
    EXPECT_EQ (nameOf (bassLoop(), settings, 1), "My Ideas 002");
    // The settings passed in carry the oneName card, so customFrom must set the card itself.
    EXPECT_EQ (RenameSettings::customFrom (settings).card, RenameCard::custom);
}

// A MIDI file that sets no tempo plays at 120, so that value alone proves little. It is written
// without a note only when the name also says 120; writeUnsure writes it anyway but adds a note.
// Zero means no tempo at all, and 97 needs no backing from the name.
TEST (RenameRules, TempoPartTrustsOneHundredTwentyOnlyFromTheName)
{
    struct Case
    {
        int bpm, nameBpm;
        bool writeUnsure;
        const char* text;
        std::vector<RenameNote> notes;
    };
    const Case cases[] = {
        { 120, 0, false, "", { RenameNote::Bpm120LeftOut } },
        { 120, 0, true, "120BPM", { RenameNote::Bpm120Unsure } },
        { 120, 120, false, "120BPM", {} },
        { 0, 0, false, "", { RenameNote::NoBpm } },
        { 97, 0, false, "97BPM", {} },
    };
    for (const auto& c : cases)
    {
        auto facts = bassLoop();
        facts.tempo = c.bpm;
        facts.tempoFromName = c.nameBpm;
        auto settings = onlyPart (InfoPart::bpm);
        settings.writeUnsure = c.writeUnsure;
        // The first two rows both print 120/0 on failure; only the expected text tells them apart.
        EXPECT_EQ (nameOf (facts, settings), c.text) << c.bpm << "/" << c.nameBpm;
        EXPECT_EQ (notesOf (facts, settings), c.notes) << c.bpm << "/" << c.nameBpm;
    }
}

// A key on a file whose only type is drums counts as unsure, whatever the case of the word. A
// second type, as in "drums;song", lifts that rule and the key is written without a note.
TEST (RenameRules, KeyPartFollowsDrumAndCertaintyRules)
{
    struct Case
    {
        const char* type;
        const char* key;
        bool unsure, writeUnsure;
        const char* text;
        std::vector<RenameNote> notes;
    };
    // A second key in brackets is dropped, so "A min (C maj)" gives "Amin". A dash and an empty
    // text both mean no key, while "C major" is present but not understood and so gets a different
    // note.
    const Case cases[] = {
        { "drums", "D min", false, false, "", { RenameNote::DrumsNoKey } },
        { "Drums", "D min", false, true, "Dmin", { RenameNote::DrumsKeyUnsure } },
        { "drums;song", "D min", false, false, "Dmin", {} },
        { "bass", "A min (C maj)", false, false, "Amin", {} },
        { "bass", "F# min", false, false, "F#min", {} },
        { "bass", "-", false, false, "", { RenameNote::NoKey } },
        { "bass", "", false, false, "", { RenameNote::NoKey } },
        { "bass", "C major", false, false, "", { RenameNote::KeyUnclear } },
        { "bass", "C maj", true, false, "", { RenameNote::KeyUnsureLeftOut } },
        { "bass", "C maj", true, true, "Cmaj", { RenameNote::KeyUnsure } },
    };
    for (const auto& c : cases)
    {
        auto facts = bassLoop();
        facts.type = c.type;
        facts.key = c.key;
        facts.keyUnsure = c.unsure;
        auto settings = onlyPart (InfoPart::key);
        settings.writeUnsure = c.writeUnsure;
        EXPECT_EQ (nameOf (facts, settings), c.text) << c.type << " / " << c.key;
        EXPECT_EQ (notesOf (facts, settings), c.notes) << c.type << " / " << c.key;
    }
}

TEST (RenameRules, OtherPartTexts)
{
    auto facts = bassLoop();
    // Types are split at semicolons, trimmed, and joined with hyphens, with empty entries skipped.
    // Letters after a hyphen or underscore become capitals too, hence "Hi-Hat-Perc_Loop".
    facts.type = " hi-hat ;; perc_loop;";
    // Only the first genre is used, and a comma ends it just as a semicolon would.
    facts.genre = " Lo Fi , Chill;House";
    facts.folder = "My Folder";
    EXPECT_EQ (nameOf (facts, onlyPart (InfoPart::type)), "Hi-Hat-Perc_Loop");
    EXPECT_EQ (nameOf (facts, onlyPart (InfoPart::genre)), "Lo Fi");
    EXPECT_EQ (nameOf (facts, onlyPart (InfoPart::folder)), "My Folder");

    // Nothing but separators and blanks counts as no type, the same as an empty text; zero bars
    // count as unknown.
    facts.type = " ; ";
    facts.bars = 0;
    EXPECT_EQ (notesOf (facts, onlyPart (InfoPart::type)), std::vector<RenameNote> { RenameNote::NoType });
    EXPECT_EQ (notesOf (facts, onlyPart (InfoPart::bars)), std::vector<RenameNote> { RenameNote::NoBars });
}

TEST (RenameRules, MissingValuesLeaveNoSlotAndOffPartsNoNote)
{
    auto facts = bassLoop();
    facts.tempo = 0;
    auto settings = RenameSettings::fileInfoDefaults();
    settings.numberingEnabled = false;
    settings.useType = false; // switched off: no text, no note, even without a type
    facts.type = "";
    const auto result = applyRules (facts, settings, 0);
    // The missing tempo must take its separator with it, or two underscores would stand between
    // the old name and the key.
    EXPECT_EQ (result.name, "Pattern_0003_Cmin_8bar");
    EXPECT_EQ (result.notes, std::vector<RenameNote> { RenameNote::NoBpm });

    settings.infoOrder = { InfoPart::oldName, InfoPart::key };
    EXPECT_EQ (applyRules (facts, settings, 0).name, "Pattern_0003_Cmin") << "a part missing from the order is left out";
    // The tempo is still 0 and its switch still on, but a part outside the order raises no note
    // either.
    EXPECT_TRUE (applyRules (facts, settings, 0).notes.empty());
}

TEST (RenameRules, WithoutInfoTheOldNameGoesThroughTheBlocks)
{
    RenameSettings settings;
    // With the info parts off, the old name itself is the text that the later blocks edit.
    settings.useInfo = false;
    settings.replaceEnabled = true;
    settings.find = "pattern";
    settings.with = "Beat";
    EXPECT_EQ (nameOf (bassLoop(), settings), "Beat_0003") << "find ignores case by default";
    // "pattern" no longer matches the capital P, so the name stays whole.
    settings.matchCase = true;
    EXPECT_EQ (nameOf (bassLoop(), settings), "Pattern_0003");
    settings.find = "";
    settings.matchCase = false;
    EXPECT_EQ (nameOf (bassLoop(), settings), "Pattern_0003") << "an empty find changes nothing";
}

TEST (RenameRules, RemoveBlockBounds)
{
    RenameSettings settings;
    settings.useInfo = false;
    settings.removeEnabled = true;
    settings.firstN = 2;
    settings.lastN = 3;
    // Dropping "Pa" from the front and "003" from the back of the twelve characters leaves
    // "ttern_0".
    EXPECT_EQ (nameOf (bassLoop(), settings), "ttern_0");
    // Asking for more characters than the name has empties it; the number is still added
    // afterwards.
    settings.firstN = 50;
    EXPECT_EQ (nameOf (bassLoop(), settings), "");
    settings.numberingEnabled = true;
    EXPECT_EQ (nameOf (bassLoop(), settings), "001") << "the separator before the number is trimmed away";

    RenameSettings strip;
    strip.useInfo = false;
    strip.removeEnabled = true;
    strip.removeDigits = true;
    strip.removeSpaces = true;
    auto facts = bassLoop();
    // Digits go first or last with the same result: without "12" and the three spaces, "MyLoop", a
    // tab and "x" remain.
    facts.oldName = "My  Loop 12\tx";
    EXPECT_EQ (nameOf (facts, strip), "MyLoop_x") << "only U+0020 counts as a space; the tab becomes _";
}

TEST (RenameRules, MoveNumberModes)
{
    struct Case
    {
        MoveNumberMode mode;
        const char* oldName;
        const char* expected;
    };
    // The digits keep their leading zero and get "No" in front. A leading number goes to the end,
    // but before a closing tempo word such as "74bpm". "74BPMx" and a bare "bpm" are not tempo
    // words, so the number goes behind them. Separators after the leading number are dropped with
    // it, and a name without a number in the expected place stays as it is.
    const Case cases[] = {
        { MoveNumberMode::numberAtEnd, "Beat01", "Beat No01" },
        { MoveNumberMode::numberAtEnd, "Beat 01", "Beat No01" },
        { MoveNumberMode::numberAtEnd, "Beat", "Beat" },
        { MoveNumberMode::leadingNumberToBack, "01 Trap Chorus 74bpm", "Trap Chorus No01 74bpm" },
        { MoveNumberMode::leadingNumberToBack, "01 Funky Beat", "Funky Beat No01" },
        { MoveNumberMode::leadingNumberToBack, "01_-Funky 74BPMx", "Funky 74BPMx No01" },
        { MoveNumberMode::leadingNumberToBack, "07 Loop bpm", "Loop bpm No07" },
        { MoveNumberMode::leadingNumberToBack, "Loop 07", "Loop 07" },
    };
    for (const auto& c : cases)
    {
        RenameSettings settings;
        settings.useInfo = false;
        settings.moveNumberEnabled = true;
        settings.moveNumberMode = c.mode;
        auto facts = bassLoop();
        facts.oldName = c.oldName;
        EXPECT_EQ (nameOf (facts, settings), c.expected) << c.oldName;
    }
}

TEST (RenameRules, AddBlockInsertBounds)
{
    RenameSettings settings;
    settings.useInfo = false;
    settings.addEnabled = true;
    settings.prefix = "P-";
    settings.suffix = "-S";
    settings.insertText = "X";
    auto facts = bassLoop();
    facts.oldName = "ab";
    // Positions count in the text that already has prefix and suffix, here "P-ab-S". Position 3
    // therefore falls between a and b.
    settings.insertAt = 0;
    EXPECT_EQ (nameOf (facts, settings), "XP-ab-S") << "position 0 is in front of the prefix";
    settings.insertAt = 3;
    EXPECT_EQ (nameOf (facts, settings), "P-aXb-S");
    settings.insertAt = 999;
    EXPECT_EQ (nameOf (facts, settings), "P-ab-SX") << "a position beyond the end appends";
}

TEST (RenameRules, NumberingStartStepDigitsAndPlace)
{
    RenameSettings settings;
    settings.useInfo = false;
    settings.numberingEnabled = true;
    settings.numberingStart = 10;
    settings.numberingStep = 5;
    settings.numberingDigits = 0;
    settings.numberingAtEnd = false;
    settings.numberingSeparator = " - ";
    // Index 3 gives 10 + 3 * 5 = 25. Zero digits means no padding, and the spaces around the
    // separator survive because they stand inside the name.
    EXPECT_EQ (nameOf (bassLoop(), settings, 3), "25 - Pattern_0003");
    settings.numberingDigits = 1;
    // Index 300 gives 10 + 300 * 5 = 1510; the digit setting is a minimum width, not a limit.
    EXPECT_EQ (nameOf (bassLoop(), settings, 300), "1510 - Pattern_0003") << "longer numbers are not cut";
}

TEST (RenameRules, SanitizeStem)
{
    // A run of the same separator shrinks to one, but the mixed pair "_-" stays. Forbidden
    // characters and tabs turn into underscores before that, so a run of them leaves a single one.
    // Blanks, hyphens and underscores are trimmed from both ends, which can leave an empty name.
    const std::pair<const char*, const char*> cases[] = {
        { "a//b", "a_b" },
        { "a___b", "a_b" },
        { "a_-b", "a_-b" },
        { "  _-My Loop-_ ", "My Loop" },
        { " _-_ ", "" },
        { "x<>:\"\\|?*y", "x_y" },
        { "tab\there", "tab_here" },
        { "Ünïcødé  name", "Ünïcødé name" },
    };
    // Some inputs hold accented letters as UTF-8 bytes, and the plain char constructor of
    // juce::String is meant for ASCII only.
    for (const auto& [input, expected] : cases)
        EXPECT_EQ (sanitizeStem (juce::String::fromUTF8 (input)), juce::String::fromUTF8 (expected)) << input;
}

TEST (RenameRules, SwitchesAndVisibleOrder)
{
    RenameSettings settings;
    setInfoPartOn (settings, InfoPart::genre, true);
    EXPECT_TRUE (isInfoPartOn (settings, InfoPart::genre));
    // The parts run from 0 to 7, so 8 is just past the end: setting it does nothing, and reading
    // it or -1 gives false.
    setInfoPartOn (settings, (InfoPart) 8, true);
    EXPECT_FALSE (isInfoPartOn (settings, (InfoPart) 8));
    EXPECT_FALSE (isInfoPartOn (settings, (InfoPart) -1));

    // The visible parts are dealt in their new order into the places they held before. Type, bpm
    // and key sat third to fifth, so bpm, type and key now fill those places and the hidden parts
    // do not move.
    const auto order = withVisibleOrder (defaultInfoOrder(), { InfoPart::bpm, InfoPart::type, InfoPart::key });
    const std::vector<InfoPart> expected { InfoPart::stem, InfoPart::oldName, InfoPart::bpm,   InfoPart::type,
                                           InfoPart::key,  InfoPart::bars,    InfoPart::genre, InfoPart::folder };
    EXPECT_EQ (order, expected);
    EXPECT_EQ (withVisibleOrder (defaultInfoOrder(), {}), defaultInfoOrder());
}

TEST (RenameRules, NoteTextsAndCodes)
{
    EXPECT_EQ (renameNoteRemark (RenameNote::KeyUnsureLeftOut), "Key unsure, left out");
    EXPECT_EQ (renameNoteCode (RenameNote::KeyUnsureLeftOut), "key_left_out_unsure");
    EXPECT_EQ (renameNoteCode (RenameNote::Bpm120LeftOut), "bpm_default_left_out");
    // A number that belongs to no note yields an empty remark.
    EXPECT_EQ (renameNoteRemark ((RenameNote) 11), "");
}
