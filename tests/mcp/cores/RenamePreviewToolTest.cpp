// rename_preview on a real library whose files exist on disk, with the saved rules
// in the test home's settings.
#include "mcp/cores/RenamePreviewTool.h"

#include "app/paths/PathProvider.h"
#include "app/settings/QuilloSettings.h"
#include "tests/library/LibraryTestSupport.h"
#include "tests/library/browse/BrowseTestLibrary.h"

#include "tests/support/JsonMembers.h"

#include <gtest/gtest.h>

using namespace quillo::mcp;

namespace
{
// Gives the text as a JSON literal with its quotes and escapes, so a path can be spliced into a
// raw argument string without breaking it.
juce::String quoted (const juce::String& text) { return juce::JSON::toString (text); }

// Members are initialised in the order they are declared, so library has to stay above folder,
// whose path is worked out from it.
struct RenamePreviewTest : ::testing::Test
{
    juce::File library = quillo::test::freshLibraryFile ("rename");
    juce::File folder = library.getParentDirectory().getChildFile ("music");
    QuilloDatabase db;

    void SetUp() override
    {
        ASSERT_TRUE (db.open (library));
        ASSERT_TRUE (folder.createDirectory());
    }

    // Adds one library row and, unless onDisk is false, the file it points to. A name may hold a
    // subfolder, as in "sub/Take3.mid"; the test creates that folder first.
    juce::File add (const juce::String& name, bool onDisk = true)
    {
        const auto file = folder.getChildFile (name);
        if (onDisk)
        {
            // Four bytes are enough, since no test here needs the file to hold music. The checks
            // in this helper are EXPECT because an ASSERT returns void and does not compile in a
            // function that returns a file.
            EXPECT_TRUE (file.replaceWithText ("MThd"));
        }
        quillo::test::FileRow row;
        row.path = file.getFullPathName();
        row.tempo = 120;
        EXPECT_GT (quillo::test::addFileRow (db, row), 0);
        return file;
    }

    // The tool is handed the path of the database file, not the connection that the fixture holds
    // open and adds rows through.
    juce::var preview (const juce::String& arguments) { return toolRenamePreview (library, quillo::test::parseJson (arguments)); }
    // A result without an "error" member gives an empty string here, so comparing with a message
    // also fails when the call succeeds.
    juce::String errorOf (const juce::String& arguments) { return preview (arguments)["error"].toString(); }
};
} // namespace

TEST_F (RenamePreviewTest, ExplicitNamesGiveRowsCountsAndNoRulesUsed)
{
    const auto a = add ("a.mid");
    const auto b = add ("b.mid");
    // "Fresh" has no extension and comes back as "Fresh.mid". "b" is already the stem of b.mid, so
    // that row is "unchanged": two rows, one to rename, one not, no conflict.
    const auto result = preview (R"({"paths": [)" + quoted (a.getFullPathName()) + ", " + quoted (b.getFullPathName()) + R"(], "names": ["Fresh", "b"]})");
    ASSERT_TRUE ((bool) result["ok"]) << quillo::test::jsonLine (result);
    // Comparing the whole line pins the key order too, and that "notes" is an empty array and not
    // left out.
    EXPECT_EQ (quillo::test::jsonLine (result["rows"]),
               R"([{"path": )" + quoted (a.getFullPathName()).toStdString() + R"(, "new_name": "Fresh.mid", "status": "rename", "notes": []}, )"
               R"({"path": )" + quoted (b.getFullPathName()).toStdString() + R"(, "new_name": "b.mid", "status": "unchanged", "notes": []}])");
    EXPECT_FALSE (result.hasProperty ("rules_used"));
    EXPECT_EQ ((int) result["will_rename"], 1);
    EXPECT_EQ ((int) result["unchanged"], 1);
    EXPECT_EQ ((int) result["conflicts"], 0);
    EXPECT_TRUE ((bool) result["can_apply"]);
    EXPECT_EQ (result["plan_id"].toString().length(), 16);
    EXPECT_EQ (quillo::test::jsonLine (result["missing"]), "[]");

    // The only row keeps its name, so there is nothing to apply although the call itself is valid.
    const auto nothing = preview (R"({"paths": [)" + quoted (b.getFullPathName()) + R"(], "names": ["b"]})");
    EXPECT_FALSE ((bool) nothing["can_apply"]);
}

TEST_F (RenamePreviewTest, SpellingsOfOneFileGiveOneRowAndMissingPathsAreListedOnce)
{
    const auto cafe = add (juce::String (juce::CharPointer_UTF8 ("caf\xc3\xa9.mid")));
    // The same name in decomposed form: a plain e followed by the combining accent U+0301, where
    // the file was added with the single character U+00E9.
    const auto decomposed = folder.getFullPathName() + juce::String (juce::CharPointer_UTF8 ("/cafe\xcc\x81.mid"));
    const auto absent = folder.getChildFile ("absent.mid").getFullPathName();
    // Five paths go in: three spellings of one file and one absent path twice. They come down to
    // one resolved file, which is why a single name is enough.
    const auto result = preview (R"({"paths": [)" + quoted (cafe.getFullPathName()) + ", " + quoted (decomposed) + ", "
                                 + quoted (folder.getFullPathName() + "/./" + cafe.getFileName()) + ", " + quoted (absent) + ", "
                                 + quoted (absent) + R"(], "names": ["Bistro"]})");
    ASSERT_TRUE ((bool) result["ok"]) << quillo::test::jsonLine (result);
    EXPECT_EQ (result["rows"].size(), 1);
    EXPECT_EQ (quillo::test::jsonLine (result["missing"]), ("[" + quoted (absent) + "]").toStdString());

    // Names are counted against the files found, not the paths sent: two paths and two names, but
    // only one path resolves, so 2 does not match 1.
    EXPECT_EQ (errorOf (R"({"paths": [)" + quoted (cafe.getFullPathName()) + ", " + quoted (absent) + R"(], "names": ["x", "y"]})"),
               "names must match the number of resolved files");
    EXPECT_EQ (errorOf (R"({"paths": [)" + quoted (absent) + "]}"), "no library files resolved");
}

TEST_F (RenamePreviewTest, RefusalsThatNeedTheLibrary)
{
    const auto a = add ("a.mid");
    struct Case
    {
        juce::String arguments;
        const char* error;
    };
    // The first two cases put a bad path after a good one, so one bad entry refuses the whole
    // call. The numbers 7 and 3 show that values of another type are not turned into text, and the
    // two spaces that a blank name counts as empty.
    const Case cases[] = {
        { R"({"paths": [)" + quoted (a.getFullPathName()) + R"(, "relative.mid"]})", "paths must contain non-empty absolute paths" },
        { R"({"paths": [)" + quoted (a.getFullPathName()) + R"(, ""]})", "paths must contain non-empty absolute paths" },
        { R"({"paths": [7]})", "paths must contain non-empty absolute paths" },
        { R"({"paths": [)" + quoted (a.getFullPathName()) + R"(], "names": ["  "]})", "names must contain non-empty strings" },
        { R"({"paths": [)" + quoted (a.getFullPathName()) + R"(], "names": [3]})", "names must contain non-empty strings" },
        { R"({"folder": )" + quoted (folder.getChildFile ("empty").getFullPathName()) + "}", "no library files resolved" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (errorOf (c.arguments), c.error) << c.arguments;

    // The argument is well formed here, so the refusal comes from the database that does not
    // exist.
    EXPECT_EQ (toolRenamePreview (library.getSiblingFile ("absent.db"), quillo::test::parseJson (R"({"paths": ["/a.mid"]})"))["error"].toString(),
               "cannot read library (database file not found: " + library.getSiblingFile ("absent.db").getFullPathName() + ")");
}

TEST_F (RenamePreviewTest, AFolderOfMoreThanFiveHundredFilesIsRefused)
{
    // The recursion starts at 1 and stops after 501, one above the limit. The rows have no files
    // on disk, and they lie in "deep", so the count takes in subfolders.
    ASSERT_TRUE (db.execute (("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 501)"
                              " INSERT INTO midi_files (file_name, file_path, relative_path, date_added)"
                              " SELECT 'f' || i || '.mid', '" + folder.getFullPathName() + "/deep/f' || i || '.mid', 'f' || i || '.mid', 1 FROM n")
                                 .toRawUTF8()));
    EXPECT_EQ (errorOf (R"({"folder": )" + quoted (folder.getFullPathName()) + "}"), "too many files (501); limit 500");
}

TEST_F (RenamePreviewTest, FolderModeUsesTheSavedRulesInNaturalOrder)
{
    add ("take10.mid");
    add ("take2.mid");
    folder.getChildFile ("sub").createDirectory();
    add ("sub/Take3.mid");
    // The call below passes no names, so its new names have to come from what is stored under this
    // key.
    QuilloSettings().setValue ("batchRename", quillo::test::parseJson (R"({"card": "oneName", "oneName": "Groove"})"));

    const auto result = preview (R"({"folder": )" + quoted (folder.getFullPathName()) + "}");
    ASSERT_TRUE ((bool) result["ok"]) << quillo::test::jsonLine (result);
    juce::StringArray paths;
    for (const auto& row : *result["rows"].getArray())
        paths.add (row["path"].toString().fromFirstOccurrenceOf (folder.getFullPathName() + "/", false, false));
    // Numbers compare by value, so take2 comes before take10, where plain text order would put the
    // "1" first. The order follows the path and not the bare name: by name alone Take3 would stand
    // between the other two.
    EXPECT_EQ (paths.joinIntoString ("|"), "sub/Take3.mid|take2.mid|take10.mid");
    EXPECT_EQ (result["rules_used"]["card"].toString(), "oneName");
    EXPECT_EQ (result["rules_used"]["oneName"].toString(), "Groove");
    EXPECT_TRUE (result["rows"][0]["new_name"].toString().startsWith ("Groove")) << quillo::test::jsonLine (result["rows"]);
}

TEST_F (RenamePreviewTest, SavedRulesAreReadFromCheckedText)
{
    // A bad byte in the settings file comes back as U+FFFD, never as a control character.
    const std::string text = "{\"batchRename\": {\"card\": \"oneName\", \"oneName\": \"Groove\xC3\"}}";
    // Written as raw bytes, past the settings class, so the broken byte reaches the disk as it is.
    // 0xC3 opens a two-byte character but the closing quote follows it; that quote must still end
    // the string.
    ASSERT_TRUE (PathProvider::defaultDataFolder().getChildFile ("settings.json").replaceWithData (text.data(), text.size()));
    EXPECT_EQ (savedRules().oneName, "Groove" + juce::String::charToString (0xFFFD));
}

TEST_F (RenamePreviewTest, PlanIdFollowsTheFilesToRenameOnly)
{
    const auto moving = add ("moving.mid");
    const auto staying = add ("staying.mid");
    const auto arguments = R"({"paths": [)" + quoted (moving.getFullPathName()) + ", " + quoted (staying.getFullPathName())
                           + R"(], "names": ["moved", "staying"]})";
    // Two calls with the same arguments and untouched files must agree, so nothing random or taken
    // from the clock may enter the id.
    const auto first = preview (arguments)["plan_id"].toString();
    EXPECT_EQ (preview (arguments)["plan_id"].toString(), first);

    // Content, size (4 to 13 bytes) and modification time all change, but this file keeps its
    // name, so the id stays.
    ASSERT_TRUE (staying.replaceWithText ("MThd and more"));
    ASSERT_TRUE (staying.setLastModificationTime (juce::Time::getCurrentTime() - juce::RelativeTime::hours (2)));
    EXPECT_EQ (preview (arguments)["plan_id"].toString(), first);

    // The same edit to the file that will be renamed must give a new id.
    ASSERT_TRUE (moving.replaceWithText ("MThd and more"));
    EXPECT_NE (preview (arguments)["plan_id"].toString(), first);
}
