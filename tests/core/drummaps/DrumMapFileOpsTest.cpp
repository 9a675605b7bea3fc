/*
 * Exercises DrumMapFileOps on a real scratch folder, so a result is judged by what is on disk
 * afterwards as well as by the return value. Typed names go through legalMappingFileName, where an
 * empty string means refused, and file names become paths in resolveMappingFile, where an empty
 * File means refused. Rename, trash and write then act on files made through MappingFolder. Calls
 * that are refused are also checked for leaving names and contents as they were.
 */
#include "core/drummaps/DrumMapFileOps.h"

#include "app/platform/Trash.h"

#include <gtest/gtest.h>

namespace
{
using Ops = DrumMapFileOps;
using Result = DrumMapFileOps::RenameResult;

// Owns a scratch folder for one test. The folder member is initialised from holder, so holder must
// stay declared first. The destructor body removes the whole tree while both members are still
// alive.
struct MappingFolder
{
    juce::TemporaryFile holder;
    juce::File folder = holder.getFile();

    MappingFolder() { folder.createDirectory(); }
    ~MappingFolder() { folder.deleteRecursively(); }

    juce::File add (const juce::String& name, const juce::String& text = "36,C1,Kick,-1,,,\n") const
    {
        const auto file = folder.getChildFile (name);
        file.replaceWithText (text);
        return file;
    }

    juce::StringArray names() const
    {
        juce::StringArray result;
        // Folders are listed too and hidden entries are not filtered out, so a leftover temporary
        // entry would show up in the comparison.
        for (const auto& f : folder.findChildFiles (juce::File::findFilesAndDirectories, false))
            result.add (f.getFileName());
        // Directory order is not fixed, hence the sort. Passing false keeps it case-sensitive,
        // which puts '.' before capitals and capitals before small letters.
        result.sort (false);
        return result;
    }
};
} // namespace

TEST (DrumMapFileOps, LegalMappingFileNames)
{
    // Separators are dropped, not replaced: a/b:c gives abc, while ../../etc/passwd still starts
    // with a dot without them and is refused like .hidden. Device names are matched without case
    // on the trimmed part before the first dot, so " nul . txt" is refused but COM10 is not. The
    // limit of 128 characters does not count the added .csv.
    const std::vector<std::pair<juce::String, juce::String>> cases {
        { "  Kit A.CSV ", "Kit A.csv" }, { "a/b:c", "abc.csv" }, { "Kit...", "Kit.csv" }, { "...", "" }, { "   ", "" },
        { "con", "" }, { "Con.backup", "" }, { "lpt1", "" }, { "COM0", "COM0.csv" }, { "COM10", "COM10.csv" },
        { " nul . txt", "" }, { "CONIN$", "" }, { "conout$.csv", "" }, { "..", "" }, { "../../etc/passwd", "" },
        { "Kick, Snare", "Kick Snare.csv" }, { juce::String::fromUTF8 ("Trommel \xc3\x9c" "ber"), juce::String::fromUTF8 ("Trommel \xc3\x9c" "ber.csv") }, { ".hidden", "" },
        { "Kit\nA", "" }, { juce::String::fromUTF8 ("Kit\xc2\x85" "A"), "" }, { juce::String::fromUTF8 ("Kit \xef\xbf\xbd"), "" },
        { juce::String::repeatedString ("x", 200), juce::String::repeatedString ("x", 128) + ".csv" },
    };
    for (const auto& [name, expected] : cases)
        EXPECT_EQ (Ops::legalMappingFileName (name), expected) << name;
}

TEST (DrumMapFileOps, ResolveKeepsNamesInsideTheFolder)
{
    const juce::File folder ("/data/drum_mappings");
    EXPECT_EQ (Ops::resolveMappingFile (folder, "Kit.csv"), folder.getChildFile ("Kit.csv"));
    // On POSIX systems juce::File::getChildFile takes a leading ~ as a path of its own, so a plain
    // child lookup would leave the folder.
    EXPECT_EQ (Ops::resolveMappingFile (folder, "~Kit.csv").getParentDirectory(), folder);
    for (const auto* bad : { "", ".", "..", "../x.csv", "a/b.csv", "/etc/passwd", "a\\b.csv" })
        EXPECT_EQ (Ops::resolveMappingFile (folder, bad), juce::File()) << bad;
}

TEST (DrumMapFileOps, RenameResults)
{
    MappingFolder m;
    m.add ("Kit.csv");
    m.add ("Other.CSV");
    // The non-empty start value shows that calls which do not rename leave the out parameter
    // alone.
    juce::String newName = "untouched";

    EXPECT_EQ (Ops::renameMapping (m.folder, "Kit.csv", "...", newName), Result::IllegalName);
    EXPECT_EQ (Ops::renameMapping (m.folder, "Missing.csv", "New", newName), Result::Failed);
    EXPECT_EQ (Ops::renameMapping (m.folder, "../Kit.csv", "New", newName), Result::Failed);
    EXPECT_EQ (Ops::renameMapping (m.folder, "Kit.csv", "Kit", newName), Result::SameName);
    // "other" becomes other.csv, which clashes with Other.CSV because taken names are compared
    // without case.
    EXPECT_EQ (Ops::renameMapping (m.folder, "Kit.csv", "other", newName), Result::NameTaken);
    EXPECT_EQ (newName, "untouched");
    EXPECT_EQ (m.names(), juce::StringArray ({ "Kit.csv", "Other.CSV" }));

    EXPECT_EQ (Ops::renameMapping (m.folder, "Kit.csv", "Rock Kit", newName), Result::Done);
    EXPECT_EQ (newName, "Rock Kit.csv");
    EXPECT_EQ (m.names(), juce::StringArray ({ "Other.CSV", "Rock Kit.csv" }));
}

TEST (DrumMapFileOps, CaseOnlyRenameGoesThroughAFreeTemporaryName)
{
    MappingFolder m;
    m.add ("Kit.csv", "content");
    // Occupies a likely intermediate name, so the rename has to find a free one and must not
    // overwrite this file.
    const auto taken = m.add (".rename_tmp.csv", "someone else's");

    juce::String newName;
    EXPECT_EQ (Ops::renameMapping (m.folder, "Kit.csv", "kit", newName), Result::Done);
    EXPECT_EQ (newName, "kit.csv");
    // The listing shows the stored spelling; merely opening kit.csv would also succeed with
    // Kit.csv on a case-insensitive disk.
    EXPECT_EQ (m.names(), juce::StringArray ({ ".rename_tmp.csv", "kit.csv" }));
    EXPECT_EQ (m.folder.getChildFile ("kit.csv").loadFileAsString(), "content");
    EXPECT_EQ (taken.loadFileAsString(), "someone else's");
}

TEST (DrumMapFileOps, TrashMovesExistingFilesOnly)
{
    MappingFolder m;
    const auto file = m.add ("Gone.csv");
    m.folder.getChildFile ("Sub").createDirectory();

    EXPECT_FALSE (Ops::trashMapping (m.folder.getChildFile ("Missing.csv")));
    EXPECT_FALSE (Ops::trashMapping (m.folder.getChildFile ("Sub")));
    EXPECT_TRUE (m.folder.getChildFile ("Sub").isDirectory());

    EXPECT_TRUE (Ops::trashMapping (file));
    EXPECT_FALSE (file.exists());
    // The freedesktop.org trash layout keeps a .trashinfo record in info for a trashed item, which
    // tells a move to the trash from a plain delete.
    EXPECT_TRUE (quillo::platform::homeTrashFolder().getChildFile ("info").getChildFile ("Gone.csv.trashinfo").existsAsFile());
}

TEST (DrumMapFileOps, WriteMappingFileUsesCrLfAndRefusesBrokenRows)
{
    MappingFolder m;
    // The parent folder New does not exist yet, so writeMappingFile has to create it.
    const auto file = m.folder.getChildFile ("New").getChildFile ("Map.csv");
    const std::vector<DrumMapProcessor::DrumMapRow> rows { { 36, "Kick", 38, "Snare", "x" } };

    juce::String error;
    ASSERT_TRUE (Ops::writeMappingFile (file, rows, &error)) << error;
    juce::MemoryBlock bytes;
    file.loadFileAsData (bytes);
    const auto text = bytes.toString();
    EXPECT_TRUE (text.startsWith ("# Quillo Drum Mapping v1.0\r\n"));
    EXPECT_TRUE (text.endsWith ("36,C1,Kick,38,D1,Snare,x\r\n"));
    // Once the pairs are taken out, no single carriage return or line feed may remain.
    EXPECT_FALSE (text.replace ("\r\n", "").containsAnyOf ("\r\n"));
    EXPECT_EQ (DrumMapProcessor::Parser::parseCSV (text, nullptr), rows);

    // A comma in a name would silently map to note 0: refused, the old file kept.
    EXPECT_FALSE (Ops::writeMappingFile (file, { { 36, "Kick, big", 38, "Snare", "" } }, &error));
    EXPECT_EQ (error, "Row 1: source name must not contain ',' or a line break");
    EXPECT_EQ (file.loadFileAsString(), text);
    // One file in the folder means that neither the good nor the refused write left a temporary
    // file beside the map.
    EXPECT_EQ (file.getParentDirectory().findChildFiles (juce::File::findFiles, false, "*").size(), 1);

    // A regular file where the folder should be.
    const auto blocked = m.add ("Blocked").getChildFile ("Map.csv");
    EXPECT_FALSE (Ops::writeMappingFile (blocked, rows, &error));
    EXPECT_TRUE (error.startsWith ("could not create folder "));
}
