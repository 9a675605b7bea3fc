// The library report: its figures from a real library file and a corrupted-file
// log, the page text, and the written files with their names.
#include "ui/report/LibraryReportGenerator.h"

#include "app/log/QuilloLog.h"
#include "app/paths/PathProvider.h"
#include "app/text/Utf8Text.h"
#include "tests/library/LibraryTestSupport.h"
#include "tests/support/MessagePump.h"
#include "tests/support/TestHome.h"
#include "ui/report/LibraryReportPage.h"
#include "master/libraryops/WindowLibraryJobs.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

using namespace quillo::report;
using namespace std::chrono_literals;

namespace
{
// For comparing counts where order does not matter. A label listed twice would keep only its last
// count.
std::map<juce::String, std::int64_t> asMap (const std::vector<LabelCount>& list)
{
    std::map<juce::String, std::int64_t> map;
    for (const auto& e : list)
        map[e.label] = e.count;
    return map;
}

// Keeps the list's order and drops the counts, for checking that buckets come in their natural
// order.
juce::StringArray labels (const std::vector<LabelCount>& list)
{
    juce::StringArray out;
    for (const auto& e : list)
        out.add (e.label);
    return out;
}

// A library with one folder of files and subfolders, and one empty folder.
juce::File makeLibrary()
{
    const auto file = PathProvider::forUser().getDatabaseFile();
    {
        // The inner scope ends this connection's object before the file is opened a second time
        // below.
        QuilloDatabase db;
        // EXPECT is used because the fatal ASSERT macros work only in functions returning void.
        EXPECT_TRUE (db.open (file));
        const auto lib = quillo::test::addFolder (db, "/m/lib", "Lib & <Co>");
        quillo::test::addFolder (db, "/m/empty", "Empty");
        // The four files cover the genre cases: two genres in one value, one with spaces around
        // it, an empty one and none given. The instruments add an empty piece, a placeholder word
        // and two spellings of the same name.
        quillo::test::addFile (db, lib, "/m/lib/Pack/a.mid", "A; B", "Kick;;UNTITLED;Snare");
        quillo::test::addFile (db, lib, "/m/lib/Pack/b.mid", " A ", "kick");
        quillo::test::addFile (db, lib, "/m/lib/Other/c.mid", "", "Midi");
        quillo::test::addFile (db, lib, "/m/lib/d.mid");
    }
    sqlite3* raw = nullptr;
    EXPECT_EQ (sqlite3_open (file.getFullPathName().toRawUTF8(), &raw), SQLITE_OK);
    // Sets the columns that addFile was not given. Each pattern ends in one file name and so
    // matches one row. The classification is NULL for c and empty for d, two forms of a missing
    // value that must count alike.
    const char* sql =
        "UPDATE midi_files SET midi_classification='drums;melody', tempo=125, duration=4, note_count=40, track_count=1, file_size=1000, key='Am' WHERE file_path LIKE '%a.mid';"
        "UPDATE midi_files SET midi_classification='chord', tempo=70, duration=0.5, note_count=5, track_count=3, file_size=500, key='C' WHERE file_path LIKE '%b.mid';"
        "UPDATE midi_files SET midi_classification=NULL, tempo=200, duration=100, note_count=2000, track_count=20, file_size=24 WHERE file_path LIKE '%c.mid';"
        "UPDATE midi_files SET midi_classification='', tempo=NULL, file_size=0 WHERE file_path LIKE '%d.mid';";
    EXPECT_EQ (sqlite3_exec (raw, sql, nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close (raw);
    return file;
}
} // namespace

TEST (LibraryReport, FiguresComeFromTheLibraryAndTheLog)
{
    const auto file = makeLibrary();
    // The log lies beside the application log and must exist before collectData runs, as its
    // figures include the corrupted files.
    const auto log = QuilloLog::getLogFile().getParentDirectory().getChildFile ("corrupted.log");
    ASSERT_TRUE (log.getParentDirectory().createDirectory());
    ASSERT_TRUE (log.replaceWithText ("Corrupted MIDI file: /x/_MIDI-Test/Pack A/one.mid - Reason: bad header\n"
                                      "unrelated line\n"));
    const auto data = LibraryReportGenerator::collectData (quillo::master::readLibraryStatistics (file));
    ASSERT_TRUE (data.has_value());
    EXPECT_EQ (data->totalFiles, 4);
    // 1000 + 500 + 24 + 0 bytes.
    EXPECT_EQ (data->totalBytes, 1524);
    // Files c and d, which have neither genre nor classification.
    EXPECT_EQ (data->darkMatterFiles, 2);
    // A file counts once for each of its genres: "A; B" adds to A and to B, and " A " is trimmed
    // and adds to A. The sum of 5 may therefore exceed the 4 files.
    EXPECT_EQ (asMap (data->genres), (std::map<juce::String, std::int64_t> { { "A", 2 }, { "B", 1 }, { "No Genre", 2 } }));
    EXPECT_EQ (asMap (data->instruments), (std::map<juce::String, std::int64_t> { { "Kick", 1 }, { "Snare", 1 }, { "kick", 1 } }))
        << "noise and empty pieces dropped, case kept";
    // Tempos 70, 125 and 200 fall in these buckets; the file without a tempo adds none, and empty
    // buckets are left out.
    EXPECT_EQ (labels (data->tempoBuckets), juce::StringArray ({ "60-79", "120-139", ">=180" })) << "bucket order";
    // The stored duration is taken as a number of bars: 0.5, 4 and 100. Read as seconds, 4 at
    // tempo 125 would be only about two bars of four beats.
    EXPECT_EQ (labels (data->durationBuckets), juce::StringArray ({ "< 1 bars", "4-7 bars", "64+ bars" }));
    EXPECT_EQ (labels (data->trackCountBuckets), juce::StringArray ({ "1 (loop)", "2-4", "17+" }));
    // The first piece of the classification decides, so "drums;melody" counts as drums only.
    EXPECT_EQ (asMap (data->primaryTypes), (std::map<juce::String, std::int64_t> { { "Unclassified", 2 }, { "chord", 1 }, { "drums", 1 } }));

    ASSERT_EQ (data->folders.size(), 1u) << "the empty folder is absent";
    const auto& folder = data->folders[0];
    EXPECT_EQ (folder.displayName, "Lib & <Co>");
    EXPECT_EQ (folder.total, 4);
    // One of four files is drums, and two of four have no genre.
    EXPECT_DOUBLE_EQ (folder.drumsPct, 25.0);
    EXPECT_DOUBLE_EQ (folder.noGenrePct, 50.0);
    // Only subfolders become children; d.mid lies directly in the folder and counts in its total
    // of 4 alone.
    ASSERT_EQ (folder.node.children.size(), 2u);
    EXPECT_EQ (folder.node.children.at ("Pack").total, 2);
    EXPECT_EQ (folder.node.children.at ("Other").darkMatter, 1);

    EXPECT_EQ (data->corruptedCount, 1);
    EXPECT_EQ (data->corruptedFiles, (std::vector<std::string> { "/x/_MIDI-Test/Pack A/one.mid" }));
    // The folder name is the path part after _MIDI-Test, here Pack A.
    EXPECT_EQ (asMap (data->corruptedByFolder), (std::map<juce::String, std::int64_t> { { "Pack A", 1 } }));
}

TEST (LibraryReport, CorruptedLogLinesCountByTheirMarkers)
{
    ReportData data;
    LibraryReportGenerator::readCorruptedLog ("Corrupted MIDI file: /a/b.mid\n"
                                              "Corrupted MIDI file: /a/b.mid - Reason: \n"
                                              "Corrupted MIDI seen\n"
                                              "Corrupted MIDI file: /p/_MIDI-Test/nofolder.mid - Reason: short\n"
                                              "Reason: ignored without the marker\n",
                                              data);
    // Four lines contain "Corrupted MIDI" and are counted, but only the three with "file:" give a
    // path. The last line has a reason without that marker and adds nothing.
    EXPECT_EQ (data.corruptedCount, 4);
    // A path logged twice is listed twice.
    EXPECT_EQ (data.corruptedFiles, (std::vector<std::string> { "/a/b.mid", "/a/b.mid", "/p/_MIDI-Test/nofolder.mid" }));
    // A reason that is present but empty is counted under the empty label, while the first line,
    // with no reason part, adds none.
    EXPECT_EQ (asMap (data.corruptedReasons), (std::map<juce::String, std::int64_t> { { "", 1 }, { "short", 1 } }));
    EXPECT_TRUE (data.corruptedByFolder.empty()) << "no folder below the marker";
}

TEST (LibraryReport, PageNumbersEscapingAndTheHealthSection)
{
    const std::pair<std::int64_t, const char*> numbers[] = { { 0, "0" }, { 999, "999" }, { 1000, "1,000" }, { 1234567, "1,234,567" } };
    for (const auto& [n, text] : numbers)
        EXPECT_EQ (N (n), text);
    // The share is a percentage with one decimal, and a trailing zero is dropped: 0.123 of 1 gives
    // 12.3, 0.4 of 1 gives 40. A total of zero gives 0 instead of dividing by it.
    EXPECT_EQ (oneDecimalShare (0.123, 1), "12.3");
    EXPECT_EQ (oneDecimalShare (0.4, 1), "40");
    EXPECT_EQ (oneDecimalShare (5, 0), "0");
    EXPECT_EQ (escHtml ("&<>\"'"), "&amp;&lt;&gt;&quot;&#39;");
    // A label becomes a quoted script string: the double quote turns into a single one, the
    // backslash is doubled, and the less-than sign and the line break become unicode escapes.
    // Escaping the less-than sign keeps a label from closing the script element.
    EXPECT_EQ (jsLabel ("a\"b\\c</script>\n"), "\"a'b\\\\c\\u003c/script>\\u000a\"");

    ReportData data;
    data.totalFiles = 250;
    data.totalBytes = (std::int64_t) (1.5 * 1073741824.0);
    data.genres = { { "No Genre", 100 }, { "Rock \"x\" </script>", 150 } };
    auto page = buildHtmlFromData (data);
    EXPECT_TRUE (page.contains ("<div class='val'>1.5 GB</div>"));
    // 150 of 250 files have a genre, which is 60%.
    EXPECT_TRUE (page.contains ("<div class='val'>60%</div><div class='lbl'>Genre Coverage</div>"));
    EXPECT_TRUE (page.contains (juce::String ("integrity=\"") + chartScriptIntegrity + "\" crossorigin=\"anonymous\""));
    // From the inline script's start, the first closing tag must also be the last in the page. The
    // raw one inside the genre label would make these positions differ.
    EXPECT_EQ (page.indexOf (page.indexOf ("<script>") + 1, "</script>"), page.lastIndexOf ("</script>")) << "no label ends the script";
    // With no corrupted files both the section and the link to it are absent.
    EXPECT_FALSE (page.contains ("id='health'"));
    EXPECT_FALSE (page.contains ("#health"));

    // Below one gigabyte the size is shown in megabytes: 300 * 1048576 bytes gives 300 MB.
    data.totalBytes = 300 * 1048576;
    data.corruptedCount = 1;
    data.corruptedReasons = { { "bad <hdr>", 1 } };
    page = buildHtmlFromData (data);
    EXPECT_TRUE (page.contains ("<div class='val'>300 MB</div>"));
    // One unreadable file of 250 is 0.4%.
    EXPECT_TRUE (page.contains ("files unreadable (0.4% of library)"));
    EXPECT_TRUE (page.contains ("<li>bad &lt;hdr&gt; <span class='dim'>(1)</span></li>"));
    EXPECT_FALSE (page.contains ("corrupted_files.txt")) << "no paths were collected";
}

// Names come from the user's folders, files and log: each shows as written, never as markup.
TEST (LibraryReport, OutsideTextIsEscapedWhereverThePageShowsIt)
{
    // One short text holding the five characters escHtml replaces, put behind a different word at
    // each place so that a failure tells which place missed the escaping.
    const juce::String hostile ("<i>&'\"");
    const juce::String shown ("&lt;i&gt;&amp;&#39;&quot;");
    ReportData data;
    data.totalFiles = 10;
    data.compoundTags = { { "tag " + hostile, 4 } };
    data.corruptedCount = 1;
    data.corruptedReasons = { { "reason " + hostile, 1 } };
    data.corruptedByFolder = { { "pack " + hostile, 1 } };
    FolderStat folder;
    folder.displayName = "folder " + hostile;
    folder.folderPath = "/m/path " + hostile;
    folder.total = 10;
    auto& sub = folder.node.children["sub " + hostile];
    sub.name = "sub " + hostile;
    sub.total = 3;
    data.folders = { folder };
    const auto page = buildHtmlFromData (data);

    EXPECT_FALSE (page.contains ("<i>")) << "no outside text becomes an element";
    // Each fragment includes surrounding markup, so the escaped text must stand in its own cell,
    // list item or attribute. The folder path matters most for quotes, as it sits inside a
    // single-quoted title.
    const juce::String expected[] = { "<td class='tag-label'>tag " + shown + "</td>",
                                      "<li>reason " + shown + " <span class='dim'>",
                                      "<td class='fname'>pack " + shown + "</td>",
                                      "title='/m/path " + shown + "'><span class='toggle-arrow'>&#9654;</span> folder " + shown + "</td>",
                                      "rem'>sub " + shown + "</td>" };
    for (const auto& fragment : expected)
        EXPECT_TRUE (page.contains (fragment)) << fragment;
}

TEST (LibraryReport, ReportNamesAreClaimedExclusivelyAndTheListIsExact)
{
    const auto folder = quillo::test::TestHome::folder().getChildFile ("out");
    ASSERT_TRUE (folder.createDirectory());
    // Months count from 0 in juce::Time, so 2 is March, as the file names below show.
    const auto now = juce::Time (2025, 2, 14, 9, 5, 33);
    ReportData data;
    data.corruptedCount = 2;
    data.corruptedFiles = { "/a/one.mid", "/a/one.mid" };

    // A folder holds the first name: the next one is taken, nothing is replaced.
    ASSERT_TRUE (folder.getChildFile ("Quillo_Library_Report_2025-03-14.html").createDirectory());
    // The plain dated name is taken by the folder, so the first report adds the time. The next two
    // are written for the same second and get _2 and _3.
    juce::StringArray names;
    for (int i = 0; i < 3; ++i)
    {
        juce::File written;
        ASSERT_TRUE (LibraryReportGenerator::writeReport (data, folder, now, written));
        names.add (written.getFileName());
        EXPECT_TRUE (written.loadFileAsString().startsWith ("<!DOCTYPE html>"));
    }
    EXPECT_EQ (names, juce::StringArray ({ "Quillo_Library_Report_2025-03-14_09-05-33.html", "Quillo_Library_Report_2025-03-14_09-05-33_2.html",
                                           "Quillo_Library_Report_2025-03-14_09-05-33_3.html" }));
    // Three reports were written, yet the list holds one heading and two entries: it is replaced
    // on each write, not appended to. The repeated path stays.
    EXPECT_EQ (folder.getChildFile ("corrupted_files.txt").loadFileAsString(),
               "Corrupted MIDI files - 2 entries\n" + juce::String::repeatedString ("=", 60) + "\n\n/a/one.mid\n/a/one.mid\n");

    juce::File failed;
    // Writing does not create a missing folder. It returns false, and the output file still names
    // the first candidate that was tried.
    EXPECT_FALSE (LibraryReportGenerator::writeReport (data, folder.getChildFile ("missing"), now, failed));
    EXPECT_EQ (failed.getFileName(), "Quillo_Library_Report_2025-03-14.html");
}

TEST (LibraryReport, TheFolderIsDownloadsBesideTheDesktopElseTheDesktop)
{
    // Holds only while no Downloads folder exists, so this check must come before the next line
    // creates one.
    EXPECT_EQ (LibraryReportGenerator::reportFolder(), PathProvider::getDesktopFolder());
    ASSERT_TRUE (PathProvider::getDesktopFolder().getParentDirectory().getChildFile ("Downloads").createDirectory());
    EXPECT_EQ (LibraryReportGenerator::reportFolder(), PathProvider::getDesktopFolder().getParentDirectory().getChildFile ("Downloads"));
}

// The worker's steps as the library port runs them: the statistics read, then the page
// written from them, whose completion the port posts.
TEST (LibraryReport, AMissingOrUnopenableDatabaseIsAFailure)
{
    const auto home = quillo::test::TestHome::folder();
    const auto garbage = home.getChildFile ("garbage.db");
    ASSERT_TRUE (garbage.replaceWithText ("this is not a database, not at all, no"));
    // Three ways to fail: no file at all, a directory in place of a file, and a file whose content
    // is no database.
    for (const auto& file : { home.getChildFile ("none.db"), home, garbage })
    {
        std::optional<std::pair<bool, juce::File>> result;
        const auto answer = LibraryReportGenerator::writeFromStatistics (quillo::master::readLibraryStatistics (file),
                                                                         [&] (bool ok, juce::File report) { result = std::make_pair (ok, report); });
        // writeFromStatistics hands back a callable and does not report by itself, so the callback
        // must not have run before answer is called.
        EXPECT_FALSE (result.has_value()) << "only from the posted answer";
        answer();
        ASSERT_TRUE (result.has_value());
        EXPECT_FALSE (result->first) << file.getFullPathName();
        // On failure the callback gets an empty file, so callers must look at the flag first.
        EXPECT_EQ (result->second, juce::File());
    }
    EXPECT_FALSE (home.getChildFile ("none.db").exists()) << "reading makes no library";
}

TEST (LibraryReport, TheReportOfAnEmptyLibraryIsWritten)
{
    const auto file = PathProvider::forUser().getDatabaseFile();
    {
        // Opening creates an empty library; the scope ends before the statistics are read.
        QuilloDatabase db;
        ASSERT_TRUE (db.open (file));
    }
    // The desktop folder has to exist, since a report cannot be written into a missing one.
    ASSERT_TRUE (PathProvider::getDesktopFolder().createDirectory());
    std::optional<std::pair<bool, juce::File>> result;
    // The returned callable is invoked at once by the trailing parentheses, so result is set by
    // the next line.
    LibraryReportGenerator::writeFromStatistics (quillo::master::readLibraryStatistics (file),
                                                 [&] (bool ok, juce::File report) { result = std::make_pair (ok, report); })();
    ASSERT_TRUE (result.has_value());
    ASSERT_TRUE (result->first);
    EXPECT_EQ (result->second.getParentDirectory(), PathProvider::getDesktopFolder());
    const auto page = result->second.loadFileAsString();
    // Zero files is a valid report, not a failure, and the shares on the page must cope with a
    // total of 0.
    EXPECT_TRUE (page.contains ("A data portrait of 0 MIDI files across 0 folders."));
    EXPECT_TRUE (page.contains ("<div class='val'>0 MB</div>"));
}

// Labels whose bytes are not UTF-8 (written by another program, or an old release) are
// shown with the replacement character, and the page after them is written whole.
TEST (LibraryReport, LabelsThatAreNotUtf8AreShownReplacedAndThePageIsWhole)
{
    const auto file = PathProvider::forUser().getDatabaseFile();
    {
        QuilloDatabase db;
        ASSERT_TRUE (db.open (file));
        const auto lib = quillo::test::addFolder (db, "/m/lib", "Lib");
        for (int i = 0; i < 3; ++i)
            quillo::test::addFile (db, lib, "/m/lib/Pack/f" + juce::String (i) + ".mid", "Rock", "Kick");
    }
    {
        quillo::test::RawSqlite raw (file);
        // C0 80 is an overlong form; E2 82 a sequence cut short by the end of the text.
        ASSERT_TRUE (raw.exec ("UPDATE midi_files SET genre = CAST(X'526F636BC080204F6E' AS TEXT), instruments_data = CAST(X'4B69636BC0803B536E617265E282' AS TEXT),"
                               " midi_classification = CAST(X'6472756D73E282' AS TEXT), key = CAST(X'41C080' AS TEXT);"
                               "UPDATE watched_folders SET display_name = CAST(X'4C6962C0803C623E' AS TEXT)"));
    }
    ASSERT_TRUE (PathProvider::getDesktopFolder().createDirectory());
    std::optional<std::pair<bool, juce::File>> result;
    LibraryReportGenerator::writeFromStatistics (quillo::master::readLibraryStatistics (file),
                                                 [&] (bool ok, juce::File report) { result = std::make_pair (ok, report); })();
    ASSERT_TRUE (result.has_value());
    ASSERT_TRUE (result->first);
    juce::MemoryBlock bytes;
    ASSERT_TRUE (result->second.loadFileAsData (bytes));
    // Checked on the raw bytes, because loading the file as a string could hide an invalid
    // sequence.
    EXPECT_TRUE (quillo::text::isValidUtf8 (bytes.getData(), bytes.getSize()));
    const auto page = result->second.loadFileAsString();
    // The exact ending shows that no bad label cut the page short.
    EXPECT_TRUE (page.endsWith ("</script>\n</body>\n</html>\n")) << page.length() << " characters";
    const juce::String replaced (juce::CharPointer_UTF8 ("\xef\xbf\xbd"));
    // Kick and Snare come from one instruments value, so the separator between them must still be
    // recognised right after a bad sequence.
    for (const auto& label : { "Rock" + replaced, "Kick" + replaced, "Snare" + replaced, "drums" + replaced, "Lib" + replaced })
        EXPECT_TRUE (page.contains (label)) << label;
    EXPECT_TRUE (page.contains ("&lt;b&gt;")) << "the text after the bad bytes is still escaped";
}
