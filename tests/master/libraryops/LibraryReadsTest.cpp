// The message thread's quick reads on the processor's connection: their guards,
// defaults and the two timed reads' log lines.
#include "master/libraryops/LibraryOperations.h"

#include "library/db/WatchedFolderRows.h"
#include "tests/master/libraryops/LibraryOpsTestSupport.h"

#include <gtest/gtest.h>

namespace
{
// Runs the same ten reads in each state of the library: not open, called from a wrong thread, and
// open. The name in each pair is also the start of the log line a refused read writes. "Empty"
// means the read's own default, which is -1 for a rating and false for hasFilesUnderPath. The drum
// subfolder read uses the fixture's folder id rather than an argument.
struct LibraryReads : quillo::test::LibraryOpsTest
{
    // Every read, with whether its result was the empty or default one.
    std::vector<std::pair<juce::String, bool>> readAll (std::int64_t id, const juce::String& folder)
    {
        return {
            { "getLibraryFileById", ! ops->getLibraryFileById (id).found },
            { "getWatchedFolders", ops->getWatchedFolders().empty() },
            { "getBrowseRowsByIds", ops->getBrowseRowsByIds ({ id }).empty() },
            { "getFileItemsUnderPath", ops->getFileItemsUnderPath (folder).empty() },
            { "getDrumSubfolderPathsForFolder", ops->getDrumSubfolderPathsForFolder (folderId).isEmpty() },
            { "hasFilesUnderPath", ! ops->hasFilesUnderPath (folder) },
            { "getLibraryFileRating", ops->getLibraryFileRating (id) == -1 },
            { "getGenreCounts", ops->getGenreCounts().empty() },
            { "countFilesUnderPath", ops->countFilesUnderPath (folder) == 0 },
            { "getGenreFolderBreakdown", ops->getGenreFolderBreakdown ("House", 12).empty() },
        };
    }
};
} // namespace

TEST_F (LibraryReads, RefusedReadsLogWhyAndGiveDefaults)
{
    const auto id = addLibraryFile ("a.mid");
    // The file, its genre and the drum subfolder give every read something to find, so an empty
    // answer further down means a refusal and not a lack of data.
    ASSERT_TRUE (setup.execute (("UPDATE midi_files SET genre = 'House' WHERE id = " + juce::String (id)).toRawUTF8()));
    ASSERT_TRUE (WatchedFolderRows::addDrumSubfolderPath (setup, folderId, fileIn ("kit").getFullPathName()));
    const auto folder = root.getFullPathName();

    for (const auto& [name, empty] : readAll (id, folder))
    {
        EXPECT_TRUE (empty) << name << " before the library is open";
        // Compares two booleans: nine reads must have logged the reason, while the rating read
        // must have refused without a line.
        EXPECT_EQ (log.contains (name + " skipped: database not ready"), name != "getLibraryFileRating") << name;
    }

    ASSERT_TRUE (ops->openConnection (libraryFile()));
    std::vector<std::pair<juce::String, bool>> offThreadResults;
    // The thread is joined inside offThread, so the results are complete when the loop below reads
    // them.
    offThread ([&] { offThreadResults = readAll (id, folder); });
    for (const auto& [name, empty] : offThreadResults)
    {
        EXPECT_TRUE (empty) << name << " off the message thread";
        EXPECT_EQ (log.contains (name + " skipped: not on message thread"), name != "getLibraryFileRating") << name;
    }

    // The control for both refusals: the same arguments, now on the message thread with the
    // library open, must find data in every read.
    for (const auto& [name, empty] : readAll (id, folder))
        EXPECT_FALSE (empty) << name << " on the open library";
}

TEST_F (LibraryReads, ReadsAnswerFromTheOpenLibrary)
{
    // Rows without files on disk are enough here, since these reads answer from the database.
    const auto kick = addLibraryFile ("Drums/Kicks/k.mid", false);
    addLibraryFile ("Drums2/s.mid", false);
    const auto hidden = quillo::test::addFolder (setup, "/elsewhere/Off");
    // Disabled before the library is opened, so that getWatchedFolders has one folder to leave
    // out.
    ASSERT_TRUE (setup.execute (("UPDATE watched_folders SET enabled = 0 WHERE id = " + juce::String (hidden)).toRawUTF8()));
    ASSERT_TRUE (setup.execute (("UPDATE midi_files SET rating = 4 WHERE id = " + juce::String (kick)).toRawUTF8()));
    const auto neverRated = addLibraryFile ("n.mid", false);
    ASSERT_TRUE (ops->openConnection (libraryFile()));

    EXPECT_TRUE (ops->hasFilesUnderPath (fileIn ("Drums").getFullPathName()));
    EXPECT_TRUE (ops->hasFilesUnderPath (fileIn ("Drums2").getFullPathName()));
    // Deleted through the other connection to the same file. The next read has to see it, so the
    // answer comes from the database and not from the earlier call.
    ASSERT_TRUE (setup.execute (("DELETE FROM midi_files WHERE id = " + juce::String (kick)).toRawUTF8()));
    EXPECT_FALSE (ops->hasFilesUnderPath (fileIn ("Drums").getFullPathName())) << "a sibling Drums2 is not inside Drums";
    // An empty path matches nothing, rather than acting as a prefix of every file.
    EXPECT_FALSE (ops->hasFilesUnderPath ({}));

    EXPECT_FALSE (ops->getLibraryFileById (999).found);
    EXPECT_EQ (ops->getLibraryFileById (neverRated).filePath, fileIn ("n.mid").getFullPathName());
    const auto folders = ops->getWatchedFolders();
    ASSERT_EQ (folders.size(), 1u) << "disabled folders are left out";
    EXPECT_EQ (folders[0].id, folderId);

    // A file that exists but was never rated gives 0; an id without a row, or id 0, gives -1.
    EXPECT_EQ (ops->getLibraryFileRating (neverRated), 0);
    EXPECT_EQ (ops->getLibraryFileRating (999), -1);
    EXPECT_EQ (ops->getLibraryFileRating (0), -1);

    const int linesBefore = log.lines().size();
    EXPECT_TRUE (ops->getDrumSubfolderPathsForFolder (0).isEmpty());
    EXPECT_EQ (log.lines().size(), linesBefore) << "id 0 is answered without a log line";

    // Id 999 has no row and is dropped without an error, so two requested ids return one row. The
    // log line below shows the same 2 and 1.
    EXPECT_EQ (ops->getBrowseRowsByIds ({ neverRated, 999 }).size(), 1u);
    // The kick was deleted above, which leaves Drums2/s.mid and n.mid.
    EXPECT_EQ (ops->getFileItemsUnderPath (root.getFullPathName()).size(), 2u);
    const auto lines = log.lines();
    // Accepts a time such as 12.3. For 12.34 the part after the point has two characters, and for
    // 12 it is empty, so both are refused, as is a unit after the number.
    const auto oneDecimal = [] (const juce::String& line) {
        const auto ms = line.fromLastOccurrenceOf ("elapsedMs=", false, false);
        return ms.containsOnly ("0123456789.") && ms.fromFirstOccurrenceOf (".", false, false).length() == 1;
    };
    // Both start as false, so a missing log line fails the test just as a badly formatted time
    // does.
    bool sawRows = false, sawItems = false;
    for (const auto& line : lines)
    {
        if (line.startsWith ("getBrowseRowsByIds requested=2 returned=1 elapsedMs="))
            sawRows = oneDecimal (line);
        if (line.startsWith ("getFileItemsUnderPath requested path=" + root.getFullPathName() + " returned=2 elapsedMs="))
            sawItems = oneDecimal (line);
    }
    EXPECT_TRUE (sawRows);
    EXPECT_TRUE (sawItems);
}
