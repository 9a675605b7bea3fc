/*
 * Tests the text export of a MIDI file's analysis: the exact text made from a report filled in by
 * hand, the name of the exported file, and the panel's copy button. That button puts the text on
 * the clipboard, or with Alt held writes it to a file in Downloads and opens the folder. The
 * window tests compare with analysisExportText itself, so the wording and layout are pinned only
 * by the first test. The fixture writes a small MIDI file and waits for its analysis, which
 * finishes asynchronously.
 */
#include "ui/analysis/AnalysisExport.h"

#include "app/platform/DesktopOpen.h"
#include "app/settings/QuilloSettings.h"
#include "tests/support/FakeAuditionPort.h"
#include "tests/support/FakeLibraryPort.h"
#include "tests/support/MidiFileBuilder.h"
#include "tests/support/MouseEvents.h"
#include "tests/support/TestHome.h"
#include "tests/support/MessagePump.h"
#include "tests/support/TestWindow.h"
#include "ui/analysis/AnalysisPanel.h"
#include "ui/notes/NotePatternCache.h"

#include <gtest/gtest.h>

namespace
{
using namespace quillo::ui;
using quillo::test::TestWindow;

// For literals with bytes beyond ASCII: juce::String's plain const char* constructor expects
// ASCII, so the UTF-8 has to be named.
juce::String u8 (const char* s) { return juce::String (juce::CharPointer_UTF8 (s)); }

TEST (AnalysisExportText, TheWholeTextWithCrLf)
{
    FileAnalysis::AnalysisReport r;
    r.valid = true;
    r.ppq = 480;
    r.smfType = 1;
    r.velMin = 40;
    // Fractions chosen to show the rounding: 95.6 prints as 96, 1.26 as 1.3 and 0.126 as 13%.
    r.velMean = 95.6;
    r.velMax = 127;
    r.avgPolyphony = 1.26;
    r.densityPerBar = 8.0;
    r.avgNoteLengthBeats = 0.5;
    r.restRatio = 0.126;
    r.hasHarmony = true;
    r.scaleRootPc = 2;
    r.scaleType = "Minor";
    r.progressionRoman = { "i", "iv", "v" };
    r.detectedStyle = "pop";
    // Set as 11 and 1 but listed as C#, B: the export goes upwards from C, which is 0.
    r.foreignPitchClasses[11] = r.foreignPitchClasses[1] = true;
    // The unnamed track counts towards the 2 but adds no name to the line.
    r.trackNames = { "", "Lead" };
    r.pitchClassHistogram[2] = 5;
    r.hasSustain = true;
    r.ccSustainCount = 3;
    r.programChanges = { { 1, 5 } };
    // The tempo differs from the record's 120, so the export gives both with an arrow between
    // them.
    r.tempoMap = { { 1, 140.0 } };

    LibraryBrowse::FileRecord record;
    record.fileName = "song.mid";
    record.filePath = "/music/song.mid";
    record.key = "D Minor";
    record.tempo = 120;

    const auto dash = u8 ("\xe2\x80\x94"), dot = u8 (" \xc2\xb7 ");
    juce::StringArray lines {
        "Quillo Analysis " + dash + " song.mid",
        "/music/song.mid",
        "",
        "Key: D Minor",
        "Tempo: 120" + u8 (" \xe2\x86\x92 ") + "140",
        "Type: " + dash,
        "Progression " + dash + " D Minor: i - iv - v",
        "",
        "Pitch classes (histogram):",
        "  C 0" + dot + "C# 0" + dot + "D 5" + dot + "D# 0" + dot + "E 0" + dot + "F 0" + dot + "F# 0" + dot + "G 0" + dot + "G# 0" + dot
            + "A 0" + dot + "A# 0" + dot + "B 0",
        "",
        "Playing style",
        "  Velocity: 40/96/127",
        "  Polyphony: 1.3",
        "  Notes/bar: 8.0",
        "  Note length: 0.50 beats",
        "  Rests: 13%",
        "",
        "Harmony",
        "  Style: Pop",
        "  Known progr.: " + dash,
        "  Key signature: " + dash,
        "  Foreign notes: C#, B",
        "",
        "File",
        "  Format: SMF 1" + dot + "480 PPQ",
        "  Tracks: 2" + u8 (" \xe2\x80\x94 ") + "Lead",
        "  Instruments: " + dash,
        "  Markers: " + dash,
        "  Text: " + dash,
        "  Lyrics: " + dash,
        "  Cue points: " + dash,
        "  Controllers: Sustain (3)",
        "  Program changes: ch1:5",
        "  Copyright: " + dash,
    };
    // The join puts CR LF between the lines only, so one more is added for the end of the last
    // line.
    EXPECT_EQ (analysisExportText (record, r), lines.joinIntoString ("\r\n") + "\r\n");

    // Group 2 is the File block: its row 1 is the tracks and its row 2 the instruments, which this
    // report lacks.
    const auto groups = analysisMetaGroups (r);
    ASSERT_EQ (groups.size(), 3u);
    EXPECT_FALSE (groups[2].rows[1].missing) << "tracks are never missing";
    EXPECT_TRUE (groups[2].rows[2].missing);
}

TEST (AnalysisExportText, FileNamesByDateThenTime)
{
    const auto folder = quillo::test::TestHome::folder().getChildFile ("export-names");
    ASSERT_TRUE (folder.createDirectory());
    const juce::Time when (2026, 2, 9, 14, 5, 7, 0, true); // 9 March 2026, local
    const auto first = analysisExportFile (folder, "my:song.mid", when);
    // The colon and the extension are dropped from the name.
    EXPECT_EQ (first.getFileName(), "Quillo_Analysis_mysong_2026-03-09.txt");
    // Asking for a name does not create the file. Writing it here takes the name, so the next call
    // with the same time has to add 14-05-07.
    ASSERT_TRUE (first.replaceWithText ("x"));
    EXPECT_EQ (analysisExportFile (folder, "my:song.mid", when).getFileName(), "Quillo_Analysis_mysong_2026-03-09_14-05-07.txt");
}

class AnalysisExportWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QUILLO_SKIP_WITHOUT_DISPLAY();
        settings.writeObject (juce::var (new juce::DynamicObject()));
        panel = std::make_unique<QuilloAnalysisPanel> (audition, library, settings, cache, workers, windowLifetime);
        window = std::make_unique<TestWindow> (*panel, 900, 760);
        quillo::platform::setDesktopOpenerForTesting ([this] (const juce::String& target)
        {
            opened.add (target);
            return true;
        });
        // Three notes a beat apart, starting at ticks 0, 480 and 960 with 480 ticks to the
        // quarter.
        const auto midi = quillo::test::MidiFileBuilder().ticksPerQuarter (480).tempo (120.0)
                              .notes (0, { { 60, 0, 400, 90 }, { 64, 480, 400, 90 }, { 67, 960, 400, 90 } })
                              .writeTo (quillo::test::TestHome::folder().getChildFile ("export").getChildFile ("tune.mid"));
        LibraryBrowse::FileRecord r;
        r.id = 4;
        r.filePath = midi.getFullPathName();
        r.fileName = midi.getFileName();
        r.tempo = 120;
        panel->setActiveTab (true);
        panel->setFile (r);
        // Running out of time is not reported here, which is why the test first asserts that the
        // model is valid.
        quillo::test::pumpMessagesUntil ([&] { return ! panel->getModel().isPending(); }, std::chrono::seconds (60));
        panel->repaint();
        // Paints the panel with the finished report before the test asks it for the copy button's
        // area.
        TestWindow::pump();
    }

    void TearDown() override
    {
        quillo::platform::setDesktopOpenerForTesting ({});
        // The window does not own the panel it shows, so it goes first.
        window.reset();
        panel.reset();
    }

    QuilloSettings settings;
    quillo::ui::WindowWorkers workers;
    NotePatternCache cache { workers };
    quillo::test::FakeAuditionPort audition;
    quillo::test::FakeLibraryPort library;
    // Shared with the panel, and false for as long as the window counts as open.
    quillo::ui::WindowWorkers::Flag windowLifetime = std::make_shared<std::atomic<bool>> (false);
    std::unique_ptr<QuilloAnalysisPanel> panel;
    std::unique_ptr<TestWindow> window;
    juce::StringArray opened;
};

TEST_F (AnalysisExportWindow, AClickCopiesAndAnAltClickWritesTheFile)
{
    ASSERT_TRUE (panel->getModel().isValid());
    // The centre of an empty area would send the click somewhere else, so the test stops here.
    ASSERT_FALSE (panel->getCopyButtonArea().isEmpty());
    window->click (panel->getCopyButtonArea().getCentre());
    EXPECT_TRUE (panel->getModel().showsCopied());
    EXPECT_EQ (juce::SystemClipboard::getTextFromClipboard(), analysisExportText (panel->getModel().getFile(), panel->getModel().getReport()));
    // The label has to be gone before the Alt click, or the later check that Alt does not show
    // Copied would prove nothing.
    quillo::test::pumpMessagesUntil ([&] { return ! panel->getModel().showsCopied(); }, std::chrono::seconds (60));
    EXPECT_FALSE (panel->getModel().showsCopied()) << "Copied goes after 1200 ms";

    const auto downloads = quillo::test::TestHome::folder().getChildFile ("Downloads");
    ASSERT_TRUE (downloads.createDirectory());
    // A fixed time makes the file name known. Months count from 0, so this is 2 January and the
    // name ends in 2026-01-02.
    panel->clock = [] { return juce::Time (2026, 0, 2, 3, 4, 5, 0, true); };
    // Passed straight to the panel, so Alt is in the event itself and no key has to be held down.
    panel->mouseDown (quillo::test::mouseEventAt (*panel, panel->getCopyButtonArea().getCentre().toFloat(),
                                                  juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::altModifier)));
    EXPECT_FALSE (panel->getModel().showsCopied());
    const auto written = downloads.getChildFile ("Quillo_Analysis_tune_2026-01-02.txt");
    ASSERT_TRUE (written.existsAsFile());
    juce::MemoryBlock bytes;
    // Read as raw bytes, because loadFileAsString would strip a byte-order mark and hide it.
    ASSERT_TRUE (written.loadFileAsData (bytes));
    EXPECT_EQ (bytes.toString(), analysisExportText (panel->getModel().getFile(), panel->getModel().getReport())) << "UTF-8, no byte-order mark, CR LF";
    ASSERT_EQ (opened.size(), 1);
    // What gets opened is the folder, not the file.
    EXPECT_EQ (opened[0], downloads.getFullPathName());
}
} // namespace
