/*
 * Drives the file logger against fresh folders and checks the exact text it leaves, then checks
 * the shared log and the corrupted-file log that QuilloLog's free functions write. The file texts
 * go through a masking step first, since headers and times differ from run to run. File sizes are
 * set directly to reach the size limit without writing megabytes of messages.
 */
#include "app/log/QuilloLog.h"

#include "app/log/LogFiles.h"
#include "app/log/SingleLevelLogger.h"
#include "app/paths/PathProvider.h"
#include "tests/app/AppTestSupport.h"

#include <gtest/gtest.h>


using QuilloLog::SingleLevelLogger;
using quillo::test::freshFolder;
using quillo::test::readBytes;
using quillo::test::resizeFile;

namespace
{
// The header comes out as HEADER and a line's time as T, so whole files can be compared as text.
std::string masked (const juce::File& file)
{
    return quillo::test::maskLogText (file.loadFileAsString());
}
} // namespace

TEST (QuilloLog, FirstMessageOfALoggerComesAfterItsHeader)
{
    const auto file = freshFolder ("log-header").getChildFile ("logs/plugin.log");
    SingleLevelLogger logger (file);
    logger.logMessage ("[Test] first");
    logger.logMessage ("[Test] second");

    EXPECT_EQ (masked (file), "\nHEADER\nT [Test] first\nT [Test] second\n") << readBytes (file);
}

TEST (QuilloLog, EachLoggerOfAProcessWritesItsOwnHeader)
{
    const auto file = freshFolder ("log-modules").getChildFile ("plugin.log");
    // Both loggers share one file. The header belongs to the logger, not to the file, so "b"
    // brings a second header while "c", the first logger's second message, brings none.
    SingleLevelLogger doruvu (file);
    SingleLevelLogger receiver (file);
    doruvu.logMessage ("a");
    receiver.logMessage ("b");
    doruvu.logMessage ("c");

    EXPECT_EQ (masked (file), "\nHEADER\nT a\n\nHEADER\nT b\nT c\n");
}

TEST (QuilloLog, EmbeddedLineBreaksAreWrittenAsGiven)
{
    const auto file = freshFolder ("log-lines").getChildFile ("plugin.log");
    SingleLevelLogger logger (file);
    // The message's own final break is kept and the logger adds its own, hence the empty line at
    // the end. "two" gets no time of its own.
    logger.logMessage ("one\ntwo\n");

    EXPECT_EQ (masked (file), "\nHEADER\nT one\ntwo\n\n");
}

TEST (QuilloLog, FileLargerThanTenMiBStartsAfresh)
{
    const auto file = freshFolder ("log-size").getChildFile ("plugin.log");
    SingleLevelLogger logger (file);
    logger.logMessage ("start");

    // A file of exactly the limit is still appended to; only one byte more makes it start again.
    resizeFile (file, QuilloLog::maxLogFileBytes);
    logger.logMessage ("kept");
    const auto keptSize = file.getSize();
    EXPECT_GT (keptSize, QuilloLog::maxLogFileBytes);
    // The new line begins at the offset the file was resized to, so only the bytes from there on
    // are compared.
    EXPECT_EQ (quillo::test::maskLogText (readBytes (file).substr ((size_t) QuilloLog::maxLogFileBytes)), "T kept\n")
        << "no second header";

    // The restarted file gets a header again, although this same logger has written one before.
    resizeFile (file, QuilloLog::maxLogFileBytes + 1);
    logger.logMessage ("fresh");
    EXPECT_EQ (masked (file), "\nHEADER\nT fresh\n");

    // A new logger deletes an oversized file when it is built.
    resizeFile (file, QuilloLog::maxLogFileBytes + 1);
    SingleLevelLogger another (file);
    EXPECT_FALSE (file.exists());
}

TEST (QuilloLog, UnwritablePlacesDropMessagesQuietly)
{
    const auto folder = freshFolder ("log-blocked");
    ASSERT_TRUE (folder.getChildFile ("logs").create()); // a file where the logs folder should be
    SingleLevelLogger noFolder (folder.getChildFile ("logs/plugin.log"));
    // A message that cannot be written must neither fail nor replace the file in the way, which
    // stays empty.
    noFolder.logMessage ("dropped");
    EXPECT_TRUE (folder.getChildFile ("logs").existsAsFile());
    EXPECT_EQ (folder.getChildFile ("logs").getSize(), 0);

    ASSERT_TRUE (folder.getChildFile ("other/plugin.log").createDirectory()); // a folder where the file should be
    SingleLevelLogger folderInTheWay (folder.getChildFile ("other/plugin.log"));
    folderInTheWay.logMessage ("dropped");
    EXPECT_TRUE (folder.getChildFile ("other/plugin.log").isDirectory());
}

TEST (QuilloLog, WriteGoesToTheSharedLogOfTheDataFolder)
{
    EXPECT_EQ (QuilloLog::getLogFile(), PathProvider::defaultDataFolder().getChildFile ("logs/plugin.log"));
    QuilloLog::write ("[Test] shared log line");

    const auto lines = quillo::test::logLinesContaining ("[Test] shared log line");
    ASSERT_EQ (lines.size(), 1);
    EXPECT_EQ (quillo::test::maskLogText (lines[0]), "T [Test] shared log line");
    // The shared log can hold other messages too, so the header is searched for instead of
    // comparing the whole text.
    EXPECT_NE (masked (QuilloLog::getLogFile()).find ("HEADER\n"), std::string::npos);
}

TEST (QuilloLog, CorruptedLogHasLinesWithoutHeader)
{
    const auto file = QuilloLog::getLogFile().getSiblingFile ("corrupted.log");
    file.deleteFile();
    QuilloLog::writeCorrupted ("Corrupted MIDI file: /music/a.mid - Reason: bad header");
    EXPECT_EQ (masked (file), "T Corrupted MIDI file: /music/a.mid - Reason: bad header\n");

    // The same size limit applies here, and the restarted file again has no header.
    resizeFile (file, QuilloLog::maxLogFileBytes + 1);
    QuilloLog::writeCorrupted ("next");
    EXPECT_EQ (masked (file), "T next\n");
}

TEST (QuilloLog, TimeStampTakesSecondsAndMillisecondsFromTheEpochTime)
{
    const juce::int64 epochMs = 1772874303042; // a Saturday in March 2026, 03.042 s past the minute
    const juce::Time local (epochMs);
    // Hours and minutes depend on the machine's time zone, so they are taken from juce::Time. The
    // rest is fixed: 1772874303042 modulo 60000 is 3042, which reads 03.042.
    EXPECT_EQ (QuilloLog::formatTimeStamp (epochMs),
               juce::String::formatted ("%02d:%02d:03.042", local.getHours(), local.getMinutes()));
}
