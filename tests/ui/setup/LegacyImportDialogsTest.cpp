/*
 * Pins the wording of the import's result dialog and the lookups for its log and screen words,
 * without running an import. The dialog text is computed from a status, an error text, the
 * overwrite flag and the item results, so a table of cases can cover it. The lookups are tested on
 * both sides of the end of their tables.
 */
#include "ui/setup/LegacyImportFlow.h"

#include "tests/ui/toolkit/UiLanguageScope.h"

#include <gtest/gtest.h>

using quillo::ui::LegacyImportFlow;
using Item = LegacyMigration::Item;
using ItemResult = LegacyMigration::ItemResult;

namespace
{
// Expected only after status 0; cancelled and failed imports don't carry it.
const juce::String timeSentence = "Time signatures may be rebuilt in the background. This one-time pass can take a while for large "
                                  "libraries; your library stays usable meanwhile.";
// Expected where an import without overwriting was cancelled or failed. The overwriting cases get
// the summary lines instead.
const juce::String kept = "Your existing plugin library was kept unchanged.";

ItemResult result (Item item, ItemResult::Status status)
{
    ItemResult r;
    r.item = item;
    r.status = status;
    return r;
}
} // namespace

TEST (LegacyImportDialogs, StatusAndOverwriteGiveTitleAndMessage)
{
    // Summary lines follow the order of this list. The library database is not an item in it: its
    // line comes last and is derived from the status.
    const std::vector<ItemResult> allIn { result (Item::Genres, ItemResult::Migrated), result (Item::Sets, ItemResult::Migrated) };
    const std::vector<ItemResult> oneSkipped { result (Item::Genres, ItemResult::Migrated), result (Item::Sets, ItemResult::SkippedExists) };
    // Only the failed items are named in the failure message, so "Genres, Drum mappings" appears
    // there and the migrated sets do not.
    const std::vector<ItemResult> twoFailed { result (Item::Genres, ItemResult::Failed), result (Item::Sets, ItemResult::Migrated),
                                              result (Item::DrumMappings, ItemResult::Failed) };
    // The message for status 2 when no item failed, as with `allIn` and "copy failed". As soon as
    // an item has failed, the list of names takes its place.
    const juce::String dbFailure = "Importing the library database failed. The most common cause is that Quillo V1 is still running and "
                                   "writing to its library. Please quit Quillo V1 completely and try again. If it keeps failing, contact "
                                   "support at https://quillo.app/support. "
                                   + kept;
    // The first four fields are the input of resultDialog, the last two its expected output.
    // Status 0 is success, 1 cancelled, 2 failed and 3 too little disk space.
    struct Case
    {
        int status;
        juce::String error;
        bool overwrite;
        std::vector<ItemResult> items;
        juce::String title, message;
    };
    // Status 3 gives the same title and text whether or not overwriting was chosen. When
    // overwriting, one skipped item or a status other than 0 turns the title from "Import
    // complete." into "Import finished.", and the error text is left out: "copy failed" style
    // details show only without overwriting.
    const Case cases[] = {
        { 3, "", false, {}, "Not enough disk space",
          "There is not enough free disk space to import your Quillo library. Free up space and try again." },
        { 3, "needs 2 GB", true, allIn, "Not enough disk space",
          "There is not enough free disk space to import your Quillo library. Free up space and try again.\n\nneeds 2 GB" },
        { 1, "cancelled", false, allIn, "Import cancelled.", kept },
        { 2, "", false, {}, "Import failed.", dbFailure },
        { 2, "copy failed", false, allIn, "Import failed.", dbFailure + "\n\nDetails: copy failed" },
        { 2, "file migration failed", false, twoFailed, "Import failed.",
          "These items could not be imported: Genres, Drum mappings. " + kept + "\n\nDetails: file migration failed" },
        { 0, "", false, allIn, "Import complete.", "Your Quillo data is ready to use.\n\n" + timeSentence },
        { 0, "", true, allIn, "Import complete.",
          "Genres: Imported\nMIDI Stacks: Imported\nLibrary database: Imported\n\n" + timeSentence },
        { 0, "", true, {}, "Import complete.", "Library database: Imported\n\n" + timeSentence },
        { 0, "", true, oneSkipped, "Import finished.",
          "Genres: Imported\nMIDI Stacks: Skipped\nLibrary database: Imported\n\n" + timeSentence },
        { 1, "cancelled", true, allIn, "Import finished.", "Genres: Imported\nMIDI Stacks: Imported\nLibrary database: Cancelled" },
        { 2, "file migration failed", true, twoFailed, "Import finished.",
          "Genres: Failed\nMIDI Stacks: Imported\nDrum mappings: Failed\nLibrary database: Failed" },
    };
    // The cases share these two checks, so status and overwrite are printed to tell which one
    // failed.
    for (const auto& c : cases)
    {
        const auto dialog = LegacyImportFlow::resultDialog (c.status, c.error, c.overwrite, c.items);
        EXPECT_EQ (dialog.title, c.title) << c.status << " " << c.overwrite;
        EXPECT_EQ (dialog.message, c.message) << c.status << " " << c.overwrite;
    }
}

// Each summary line is one template of an item and its outcome, so French puts its
// space before the colon.
TEST (LegacyImportDialogs, SummaryLinesAreOneTemplateInTheShownLanguage)
{
    const quillo::test::UiLanguageScope french ("fr", true);
    const auto dialog = LegacyImportFlow::resultDialog (1, {}, true, { result (Item::Sets, ItemResult::Migrated) });
    // The literal is split before "es" because a hex escape takes in every hex digit that follows,
    // and the e would otherwise become part of \xa9.
    EXPECT_EQ (dialog.message, juce::String::fromUTF8 ("MidiStacks : Import\xc3\xa9\nBase de donn\xc3\xa9" "es de la biblioth\xc3\xa8que : Annul\xc3\xa9"));
}

TEST (LegacyImportDialogs, NamesAndWordsOutsideTheTablesAreEmptyOrQuestionMarks)
{
    // Number 0 is the database and 8 the last item, so 9 is the first number outside the table.
    // Log lookups answer "?" there, while the screen texts answer with an empty string. For the
    // status words the first number outside is 4.
    EXPECT_EQ (LegacyImportFlow::itemLogName (0), "db");
    EXPECT_EQ (LegacyImportFlow::itemLogName (8), "drumMappings");
    EXPECT_EQ (LegacyImportFlow::itemLogName (9), "?");
    EXPECT_EQ (LegacyImportFlow::statusLogWord (2), "not found");
    EXPECT_EQ (LegacyImportFlow::statusLogWord (4), "?");
    EXPECT_EQ (LegacyImportFlow::itemLabel (3), "Playback settings");
    EXPECT_EQ (LegacyImportFlow::itemLabel (9), "");
    EXPECT_EQ (LegacyImportFlow::statusWord (1), "Skipped");
    EXPECT_EQ (LegacyImportFlow::statusWord (4), "");
}
