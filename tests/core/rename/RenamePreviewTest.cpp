/*
 * Follows a rename from its inputs to a checked plan. buildPreview makes a new name for each row
 * from the rules, the numbering or a name typed by hand; the plan check then gives each row a
 * status by looking at the name itself, the other rows and the names on disk. The plan id is a
 * fingerprint of the rows that changes when a file or the order changes. The names on disk are
 * passed in as lists by folder, so the tests need no real files.
 */
#include "core/rename/RenamePlanCheck.h"
#include "core/rename/RenamePlanId.h"
#include "core/rename/RenamePreview.h"

#include <gtest/gtest.h>

using namespace QuilloRename;

namespace
{
// The facts are complete, so a row has no notes until a test takes a fact away. The file name
// needs a dot: the part after the last one becomes the extension.
PreviewInput inputFor (std::int64_t id, const juce::String& path)
{
    PreviewInput input;
    input.id = id;
    input.path = path;
    const auto name = path.fromLastOccurrenceOf ("/", false, false);
    input.facts.oldName = name.upToLastOccurrenceOf (".", false, false);
    input.facts.extension = "." + name.fromLastOccurrenceOf (".", false, false);
    input.facts.type = "bass";
    input.facts.key = "C min";
    input.facts.tempo = 100;
    input.facts.bars = 4;
    return input;
}

// Both trailing flags start as false; a test that needs folderReadOnly or missing sets it by name
// afterwards.
PlanEntry entry (std::int64_t id, const juce::String& path, const juce::String& newName, bool included = true)
{
    return { id, path, newName, included, false, false };
}

std::vector<PlanStatus> statusesOf (const PlanCheckResult& result)
{
    std::vector<PlanStatus> statuses;
    for (const auto& e : result.entries)
        statuses.push_back (e.status);
    return statuses;
}

// Numbering is stated in each call, since it decides whether rows with one common name collide.
RenameSettings oneName (const juce::String& name, bool numbering)
{
    auto settings = RenameSettings::oneNameDefaults (name);
    settings.numberingEnabled = numbering;
    return settings;
}
} // namespace

// Some statuses lie close together. A name with nothing in front of its extension, or just two
// dots, counts as empty, while a dot before further text makes a hidden name. A change of letter
// case alone is still a rename.
TEST (RenamePlanCheck, SingleEntryStatuses)
{
    const juce::String path = "/m/x/old.mid";
    // One entry with the status it should get. Names in the table are split after a hex escape
    // where a letter such as b follows, because the compiler would otherwise read that letter as
    // part of the escape.
    struct Case
    {
        PlanEntry entry;
        PlanStatus status;
    };
    auto readOnly = entry (1, path, "new.mid");
    readOnly.folderReadOnly = true;
    auto missing = entry (1, path, "new.mid");
    missing.missing = true;
    // Two conflicts at once, an empty name and a missing file, show that exclusion is judged
    // before either of them.
    auto excludedConflict = entry (1, path, ".mid", false);
    excludedConflict.missing = true;
    // The length limit is 255 bytes of UTF-8, extension included: 251 + 4 fits and 252 + 4 does
    // not. The accented letter takes two bytes, so 126 of them give 252 + 4 = 256 and are too long
    // with just 130 characters, while 125 and one plain letter give 250 + 1 + 4 = 255.
    const Case cases[] = {
        { entry (1, path, "new.mid"), PlanStatus::Rename },
        { entry (1, path, "old.mid"), PlanStatus::Unchanged },
        { entry (1, path, "Old.mid"), PlanStatus::Rename },
        { excludedConflict, PlanStatus::Excluded },
        { entry (1, path, ".mid"), PlanStatus::EmptyName },
        { entry (1, path, ""), PlanStatus::EmptyName },
        { entry (1, path, "nodot"), PlanStatus::Rename },
        { entry (1, path, ".."), PlanStatus::EmptyName },
        { entry (1, path, juce::String::repeatedString ("a", 251) + ".mid"), PlanStatus::Rename },
        { entry (1, path, juce::String::repeatedString ("a", 252) + ".mid"), PlanStatus::NameTooLong },
        { entry (1, path, juce::String::repeatedString (juce::String::fromUTF8 ("\xc3\xa9"), 126) + ".mid"), PlanStatus::NameTooLong },
        { entry (1, path, juce::String::repeatedString (juce::String::fromUTF8 ("\xc3\xa9"), 125) + "a.mid"), PlanStatus::Rename },
        { readOnly, PlanStatus::FolderReadOnly },
        { missing, PlanStatus::FileMissing },
        { entry (1, path, "...mid"), PlanStatus::HiddenName },
        { entry (1, path, ".._x.mid"), PlanStatus::HiddenName },
        { entry (1, path, ".new.mid"), PlanStatus::HiddenName },
        { entry (1, path, juce::String::fromUTF8 ("a\x7f" "b.mid")), PlanStatus::UnshowableName },
        { entry (1, path, juce::String::fromUTF8 ("a\xe2\x80\xa8" "b.mid")), PlanStatus::UnshowableName },
        { entry (1, path, juce::String::fromUTF8 ("a\xef\xbf\xbf.mid")), PlanStatus::UnshowableName },
        { entry (1, path, juce::String::fromUTF8 ("a.b.mid")), PlanStatus::Rename },
    };
    for (const auto& c : cases)
    {
        // The entry is checked alone and against an empty disk, so no status can come from another
        // row or a taken name.
        const auto result = checkRenamePlan ({ c.entry }, {});
        EXPECT_EQ (result.entries[0].status, c.status) << c.entry.newName;
        // Unchanged and excluded rows rename nothing but are no conflicts, so they leave the plan
        // ok.
        EXPECT_EQ (result.ok, ! isConflict (c.status)) << c.entry.newName;
    }
}

TEST (RenamePlanCheck, NamesUsedTwiceAndTaken)
{
    const NamesByFolder onDisk { { "/m/x", { "a.mid", "b.mid", "c.mid", "Sub" } }, { "/m/y", { "a.mid" } } };

    // Both rows of the clash get the status, not just the later one. The third row wants the same
    // name in another folder and is free to have it.
    auto twice = checkRenamePlan ({ entry (1, "/m/x/a.mid", "z.mid"), entry (2, "/m/x/b.mid", "Z.mid"), entry (3, "/m/y/a.mid", "z.mid") }, onDisk);
    EXPECT_EQ (statusesOf (twice), (std::vector<PlanStatus> { PlanStatus::NameUsedTwice, PlanStatus::NameUsedTwice, PlanStatus::Rename }))
        << "per folder, letter case ignored";
    EXPECT_FALSE (twice.ok);

    // Each target is held by a file that gives its name up in the same plan, so neither counts as
    // taken. targetInUse still marks that the name is occupied when the plan begins.
    auto swap = checkRenamePlan ({ entry (1, "/m/x/a.mid", "b.mid"), entry (2, "/m/x/b.mid", "a.mid") }, onDisk);
    EXPECT_EQ (statusesOf (swap), (std::vector<PlanStatus> { PlanStatus::Rename, PlanStatus::Rename }));
    EXPECT_TRUE (swap.entries[0].targetInUse && swap.entries[1].targetInUse);
    EXPECT_TRUE (swap.ok);

    auto taken = checkRenamePlan ({ entry (1, "/m/x/a.mid", "C.MID"), entry (3, "/m/x/c.mid", "c.mid", false) }, onDisk);
    EXPECT_EQ (taken.entries[0].status, PlanStatus::NameExists) << "an excluded file keeps its name";
    EXPECT_EQ (checkRenamePlan ({ entry (1, "/m/x/a.mid", "sub") }, onDisk).entries[0].status, PlanStatus::NameExists)
        << "folders count as taken names";

    // The name found on disk is the file's own, so it does not stand in the way of a change of
    // case.
    auto caseOnly = checkRenamePlan ({ entry (1, "/m/x/a.mid", "A.mid") }, onDisk);
    EXPECT_EQ (caseOnly.entries[0].status, PlanStatus::Rename);
    EXPECT_TRUE (caseOnly.entries[0].targetInUse);

    // Two files that differ only in case (a case-sensitive volume): the other one stays.
    const NamesByFolder caseSensitive { { "/m/x", { "beat.mid", "Beat.mid" } } };
    EXPECT_EQ (checkRenamePlan ({ entry (1, "/m/x/beat.mid", "BEAT.mid") }, caseSensitive).entries[0].status, PlanStatus::NameExists);
}

TEST (RenamePlanCheck, ConflictTextsAndCodes)
{
    EXPECT_EQ (planStatusLabel (PlanStatus::FolderReadOnly), "Folder is read-only");
    EXPECT_EQ (planStatusCode (PlanStatus::NameTooLong), "too_long");
    EXPECT_EQ (planStatusCode (PlanStatus::NameUsedTwice), "duplicate");
    EXPECT_EQ (planStatusCode (PlanStatus::HiddenName), "hidden");
    EXPECT_EQ (planStatusCode (PlanStatus::UnshowableName), "unshowable");
    EXPECT_EQ (planStatusLabel (PlanStatus::HiddenName), "Name starts with a dot (hidden file)");
    // Unchanged is no conflict and has no code of its own; a value outside the enum gets the same
    // answer.
    EXPECT_EQ (planStatusCode (PlanStatus::Unchanged), "unknown");
    EXPECT_EQ (planStatusCode ((PlanStatus) 42), "unknown");
    EXPECT_FALSE (isConflict (PlanStatus::Excluded));
    EXPECT_TRUE (isConflict (PlanStatus::NameExists));
}


// Names taken on disk are looked up under the folder as juce::File writes it, so every
// way of writing a path splits as juce::File splits it.
TEST (RenamePlanCheck, FolderAndNameSplitAsTheFileClassDoes)
{
    // Doubled slashes, dot segments, a trailing slash, a home sign and the bare root are the forms
    // where a plain cut at the last slash could differ from juce::File.
    const char* const paths[] = { "/m/x/a.mid", "/a.mid", "/m//x/a.mid", "/m/./x/a.mid", "/m/y/../x/a.mid", "/m/x/a.mid/",
                                  "/m/x./a.mid", "/m/.x/a.mid", "/m/x/.mid", "/m/ü x/ä.mid", "~/m/a.mid", "/" };
    for (const auto* text : paths)
    {
        // The literals hold UTF-8, which has to be stated, since a juce::String made from a plain
        // char pointer expects ASCII.
        const juce::String path = juce::CharPointer_UTF8 (text);
        const juce::File file (path);
        EXPECT_EQ (parentFolderOf (path), file.getParentDirectory().getFullPathName()) << text;
        EXPECT_EQ (fileNameOf (path), file.getFileName()) << text;
    }
    // juce::File expects absolute paths, so relative ones are compared with fixed results.
    EXPECT_EQ (parentFolderOf ("m/x/a.mid"), "m/x");
    EXPECT_EQ (fileNameOf ("a.mid"), "a.mid");
}
TEST (RenamePreview, NumberingSeparatesEqualRuleNames)
{
    const std::vector<PreviewInput> inputs { inputFor (1, "/m/x/one.mid"), inputFor (2, "/m/x/two.mid") };
    const NamesByFolder onDisk { { "/m/x", { "one.mid", "two.mid" } } };

    // Both rows become Loop.mid in one folder. Each of them counts as a conflict, and one conflict
    // is enough to block the plan.
    auto same = buildPreview (inputs, oneName ("Loop", false), onDisk);
    EXPECT_EQ (same.rows[0].status, PlanStatus::NameUsedTwice);
    EXPECT_EQ (same.conflictCount, 2);
    EXPECT_FALSE (same.canApply);

    // The number makes the names differ, and it starts at 1 although the indexes behind it start
    // at 0.
    auto numbered = buildPreview (inputs, oneName ("Loop", true), onDisk);
    EXPECT_EQ (numbered.rows[0].newName, "Loop 001.mid");
    EXPECT_EQ (numbered.rows[1].newName, "Loop 002.mid");
    EXPECT_EQ (numbered.renameCount, 2);
    EXPECT_TRUE (numbered.canApply);
}

TEST (RenamePreview, PerFolderIndexesAndHandTypedNames)
{
    std::vector<PreviewInput> inputs { inputFor (1, "/m/x/a.mid"), inputFor (2, "/m/y/b.mid"), inputFor (3, "/m/x/c.mid") };
    auto settings = oneName ("Take", true);
    // The third file is the second one in /m/x, so its index is 1. Counted over the whole list it
    // is 2.
    EXPECT_EQ (numberIndices (inputs, settings), (std::vector<std::int32_t> { 0, 0, 1 }));
    settings.numberingPerFolder = false;
    EXPECT_EQ (numberIndices (inputs, settings), (std::vector<std::int32_t> { 0, 1, 2 }));
    settings.numberingPerFolder = true;

    // The name typed for the first row has spaces around it, which are trimmed before the
    // extension is compared.
    inputs[0].manualName = "  TRACK.MID ";
    inputs[2].manualName = "bad/name?";
    inputs[1].included = false;
    const auto preview = buildPreview (inputs, settings, {});
    EXPECT_EQ (preview.rows[0].newName, "TRACK.mid") << "the extension in another case gives way to the file's own";
    EXPECT_TRUE (preview.rows[0].notes.empty());
    EXPECT_EQ (preview.rows[1].status, PlanStatus::Excluded);
    // The slash would point into another folder and becomes an underscore; the question mark at
    // the end leaves nothing behind.
    EXPECT_EQ (preview.rows[2].newName, "bad_name.mid");
    // The first row's typed name does not free its number: this file still has index 1 in its
    // folder and so gets 002.
    EXPECT_EQ (ruleFileName (inputs, 2, settings), "Take 002.mid") << "hand names and excluded rows keep their index";
    // An index past the end of the list gives an empty name.
    EXPECT_EQ (ruleFileName (inputs, 9, settings), "");
    EXPECT_TRUE (preview.canApply);
}

TEST (RenamePreview, AllUnchangedOrExcludedCannotApply)
{
    std::vector<PreviewInput> inputs { inputFor (1, "/m/x/Take 001.mid"), inputFor (2, "/m/x/b.mid") };
    inputs[1].included = false;
    const auto preview = buildPreview (inputs, oneName ("Take", true), { { "/m/x", { "Take 001.mid", "b.mid" } } });
    EXPECT_EQ (preview.rows[0].status, PlanStatus::Unchanged);
    EXPECT_EQ (preview.renameCount, 0);
    EXPECT_EQ (preview.conflictCount, 0);
    // No conflict is not enough to apply a plan; at least one row must really be renamed. The
    // first file already has the name the rule gives it, and the second is excluded.
    EXPECT_FALSE (preview.canApply);
}

TEST (RenamePreview, SureRowsAndSelections)
{
    // One row for each case: a plain one, one with a note, a missing file that is not included,
    // and one with a name typed by hand.
    std::vector<PreviewInput> inputs { inputFor (1, "/m/x/a.mid"), inputFor (2, "/m/x/b.mid"), inputFor (3, "/m/x/c.mid"),
                                       inputFor (4, "/m/x/d.mid") };
    inputs[1].facts.tempo = 0; // a note
    inputs[2].fileMissing = true;
    inputs[2].included = false;
    inputs[3].manualName = "hand";
    auto settings = RenameSettings::fileInfoDefaults();
    const auto preview = buildPreview (inputs, settings, {});
    // Just the first row is sure. The typed name has no note, yet it is not counted, as SureOnly
    // below also shows.
    EXPECT_EQ (countSureRows (inputs, preview), 1);
    EXPECT_EQ (countRowsWithNotes (preview), 1);

    EXPECT_EQ (selectionFor (SelectMode::All, inputs, preview), (std::vector<bool> { true, true, false, true }))
        << "a missing file keeps its flag";
    EXPECT_EQ (selectionFor (SelectMode::None, inputs, preview), (std::vector<bool> { false, false, false, false }));
    EXPECT_EQ (selectionFor (SelectMode::SureOnly, inputs, preview), (std::vector<bool> { true, false, false, false }));
    // The missing file keeps its flag here too; inverted like the others it would become true.
    EXPECT_EQ (selectionFor (SelectMode::Invert, inputs, preview), (std::vector<bool> { false, false, false, false }));
    // An empty preview has no rows to judge the files by, so none of them counts as sure.
    EXPECT_EQ (selectionFor (SelectMode::SureOnly, inputs, Preview {}), (std::vector<bool> { false, false, false, false }));
}

TEST (RenamePlanId, FingerprintsRowsInOrder)
{
    // A plan without rows still has an id of the full 16 digits.
    EXPECT_EQ (computePlanId ({}), "cbf29ce484222325");

    const PlanIdRow a { 7, "/m/x/a.mid", "A.mid", 1234, 1700000000123 };
    const PlanIdRow b { 8, juce::String::fromUTF8 ("/m/x/\xc3\xa9.mid"), "B.mid", 99, 0 };
    const auto id = computePlanId ({ a, b });
    EXPECT_EQ (id.length(), 16);
    EXPECT_TRUE (id.containsOnly ("0123456789abcdef"));
    EXPECT_EQ (computePlanId ({ a, b }), id);

    auto bigger = a;
    // One byte more, or one millisecond later, is enough for another id, so an id made earlier no
    // longer fits once a file has changed.
    bigger.size += 1;
    auto touched = a;
    touched.modifiedMs += 1;
    EXPECT_NE (computePlanId ({ bigger, b }), id);
    EXPECT_NE (computePlanId ({ touched, b }), id);
    EXPECT_NE (computePlanId ({ b, a }), id);

    // Known bytes: fields joined by 1F, rows by 1E.
    EXPECT_EQ (computePlanId ({ { 1, "p", "n", 2, 3 } }), "59e9fc8d4d75cb4d");
    EXPECT_EQ (computePlanId ({ { 1, "p", "n", 2, 3 }, { -5, "q", "m", 0, 0 } }), "7eef8eb9251147d7");
}
