/*
 * Drives a drum map panel in a window on screen and checks what it seeds, loads, shows, commits
 * and stores. A test prepares the mapping folder, the settings and the fake tool settings first,
 * because the panel reads them while it is built; open() then builds panel and window. Clicks,
 * keys or direct calls act on it, and the effect is read back from the model, the stored config,
 * the settings, the files or single pixels. Those stores outlive the panel, so a second open()
 * stands for a restart. Commit counters are attached after open() and so leave out commits made
 * during construction.
 */
#include "ui/drummap/DrumMapPanel.h"

#include "app/activity/QuilloActivity.h"
#include "app/settings/QuilloSettings.h"
#include "core/drummaps/DrumMapFileOps.h"
#include "tests/support/FakeAuditionPort.h"
#include "tests/support/FakeOutputPort.h"
#include "tests/support/FakeToolSettingsPort.h"
#include "tests/core/LogLines.h"
#include "tests/support/MessagePump.h"
#include "tests/support/MidiFileBuilder.h"
#include "tests/support/TestWindow.h"
#include "ui/drummap/DrumMapFiles.h"

#include <QuilloBinaryData.h>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace
{
using namespace quillo::ui;
using quillo::test::pumpMessagesUntil;
using quillo::test::TestWindow;
using Row = DrumMapProcessor::DrumMapRow;

// Registers itself as a sink for exactly as long as it lives, so a local in a test stops listening
// when the test ends. Each kept text joins the message and the new flag with a slash, as in
// "Enabled DrumMap/1".
struct EventTap : QuilloActivity::Sink
{
    EventTap() { QuilloActivity::addSink (this); }
    ~EventTap() override { QuilloActivity::removeSink (this); }
    void onEvent (const ActivityEvent& e, juce::int64) override
    {
        // Other activity is dropped here, so tests can compare the whole list or its size without
        // caring what else the panel reports.
        if (e.name == "transform.drummap.enable")
            messages.add (e.message + "/" + e.details["enabled"]);
    }
    juce::StringArray messages;
};

// A panel on screen over fake ports, in this test process's own home folder.
class DrumMapPanelWindow : public ::testing::Test
{
protected:
    // Clears what an earlier test may have left on disk: the mapping folder goes and the settings
    // become an empty object. The folder is not created again here, so a test that writes no
    // mapping starts the panel without one.
    void SetUp() override
    {
        QUILLO_SKIP_WITHOUT_DISPLAY();
        mappings = DrumMapFiles::mappingFolder();
        mappings.deleteRecursively();
        settings.writeObject (juce::var (new juce::DynamicObject()));
    }

    // The window was built on a reference to the panel, so it has to go first. The pump afterwards
    // delivers messages still queued by either before the next test starts.
    void TearDown() override
    {
        window.reset();
        panel.reset();
        TestWindow::pump();
    }

    // Both old objects are reset before the new panel is made. Plain assignment would build the
    // new panel while the old one still lived, and the old one stores its table layout on
    // destruction, too late for the new one to read.
    void open (int width = 760, int height = 560)
    {
        window.reset();
        panel.reset();
        panel = std::make_unique<DrumMapPanel> (tools, output, audition, settings,
                                                std::make_shared<std::atomic<bool>> (false));
        window = std::make_unique<TestWindow> (*panel, width, height);
        TestWindow::pump();
    }

    // An ASSERT in a helper leaves only the helper, so after a failed write the test is marked as
    // failed but still runs on.
    void writeMapping (const juce::String& name, const std::vector<Row>& rows)
    {
        mappings.createDirectory();
        ASSERT_TRUE (DrumMapFileOps::writeMappingFile (mappings.getChildFile (name), rows, nullptr));
    }

    // The settings and the fakes are declared before the panel, which is built over them, so they
    // are destroyed after it.
    QuilloSettings settings;
    juce::File mappings;
    quillo::test::FakeToolSettingsPort tools;
    quillo::test::FakeOutputPort output;
    quillo::test::FakeAuditionPort audition;
    std::unique_ptr<DrumMapPanel> panel;
    std::unique_ptr<TestWindow> window;
};

// A listed mapping that cannot be opened. Root reads any file, but a write-only
// kernel setting refuses it as well.
bool makeUnreadable (const juce::File& file)
{
    const auto path = file.getFullPathName();
    // For an ordinary user the file gets text and then loses every permission bit. chmod comes
    // second so that it acts on the file the write left behind.
    if (::geteuid() != 0)
        return file.replaceWithText ("36,C1,Kick,35,B0,Kick,\r\n") && ::chmod (path.toRawUTF8(), 0) == 0;
    // For root the listed name becomes a symbolic link to the kernel setting. Where that setting
    // does not exist the function returns false, and the caller's ASSERT_TRUE stops the test
    // instead of letting it run with a readable file.
    const char* refusing = "/proc/sys/vm/drop_caches";
    return ::access (refusing, F_OK) == 0 && ::symlink (refusing, path.toRawUTF8()) == 0;
}

// The fields are source note, source name, target note, target name and comment. The Rock and Jazz
// rows share no source note, so the rows in the model tell which file was loaded.
const std::vector<Row> rockRows { { 36, "Kick", 35, "Kick 2", "" }, { 38, "Snare", 40, "Snare 2", "rim" } };
const std::vector<Row> jazzRows { { 42, "Hat", 44, "Pedal", "" } };

TEST_F (DrumMapPanelWindow, SeedsThePresetsOnceByteForByte)
{
    const int mark = quillo::test::logLineCount();
    open();
    const auto presets = mappings.getChildFile ("presets");
    int compared = 0;
    // The expected set comes from the embedded resources themselves: those whose original file
    // name ends in .csv must be found under that name in the presets folder with identical bytes.
    for (int i = 0; i < QuilloBinaryData::namedResourceListSize; ++i)
    {
        const auto* resource = QuilloBinaryData::namedResourceList[i];
        const juce::String name = QuilloBinaryData::getNamedResourceOriginalFilename (resource);
        if (! name.endsWithIgnoreCase (".csv"))
            continue;
        int size = 0;
        const auto* data = QuilloBinaryData::getNamedResource (resource, size);
        juce::MemoryBlock written;
        ASSERT_TRUE (presets.getChildFile (name).loadFileAsData (written)) << name;
        EXPECT_EQ (written, juce::MemoryBlock (data, (size_t) size)) << name;
        ++compared;
    }
    // Without this count the loop would also pass if it had matched no resource at all.
    EXPECT_EQ (compared, 25);
    EXPECT_EQ (quillo::test::logMessagesSince (mark, "drum presets: seeded"),
               juce::StringArray ("drum presets: seeded 25 bundled factory presets"));
    // The presets lie in a subfolder, and the mapping box must not list them as mappings.
    EXPECT_EQ (panel->getMappingBox().getNumItems(), 0);

    // A preset deleted by the user stays deleted. The second start finds the presets folder in
    // place and neither restores the single file nor logs another seeding.
    ASSERT_TRUE (presets.getChildFile ("Standard_GeneralMIDI.csv").deleteFile());
    const int again = quillo::test::logLineCount();
    open();
    EXPECT_FALSE (presets.getChildFile ("Standard_GeneralMIDI.csv").exists());
    EXPECT_TRUE (quillo::test::logMessagesSince (again, "drum presets: seeded").isEmpty());
}

TEST_F (DrumMapPanelWindow, ALeftoverSeedingFolderDoesNotBlockSeeding)
{
    // Stands for a seeding run that was cut short. The presets must still arrive, and the old
    // folder is expected to stay where it is.
    ASSERT_TRUE (mappings.getChildFile (".presets_seed_tmp").createDirectory());
    open();
    EXPECT_TRUE (mappings.getChildFile ("presets").getChildFile ("Standard_GeneralMIDI.csv").existsAsFile());
    EXPECT_TRUE (mappings.getChildFile (".presets_seed_tmp").isDirectory());
}

TEST_F (DrumMapPanelWindow, TakesOverTheProcessorState)
{
    // remembered goes into the settings, activeFile and the optional rows into the stored config.
    // committed tells whether building the panel replaced the stored data.
    struct Case
    {
        const char* remembered;
        bool processorData;
        const char* activeFile;
        std::vector<Row> expectedRows;
        const char* expectedName;
        bool committed;
    };
    const std::vector<Row> held { { 50, "Tom", 47, "Tom 2", "" } };
    // In the second case the remembered file is missing while the config carries rows. Jazz.csv
    // exists with a row for note 42, yet the model must show the stored row for note 50 under the
    // name Jazz.csv: stored rows win over the file of that name.
    const Case cases[] = {
        { "Rock.csv", true, "Jazz.csv", rockRows, "Rock.csv", true },  // remembered wins
        { "Gone.csv", true, "Jazz.csv", held, "Jazz.csv", false },     // the stored rows, no commit
        { "Gone.csv", false, "Jazz.csv", jazzRows, "Jazz.csv", true }, // the active file
        { "../Rock.csv", false, "../Jazz.csv", {}, "../Jazz.csv", false }, // paths never join
        { "", false, "", {}, "", false },                                // nothing
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.remembered);
        // Each case starts from a fresh folder holding just Rock.csv and Jazz.csv, so Gone.csv is
        // surely missing.
        mappings.deleteRecursively();
        writeMapping ("Rock.csv", rockRows);
        writeMapping ("Jazz.csv", jazzRows);
        settings.setBrowseDrumMapSelectedMapping (c.remembered);
        quillo::ui::ToolSettingsPort::DrumMapConfig config;
        config.enabled = true;
        config.activeFile = c.activeFile;
        if (c.processorData)
            config.data = DrumMapProcessor::Parser::buildData (held);
        tools.setDrumMapConfig (config);
        open();
        // The panel sorts by source note when built, so the expected rows are put in the same
        // order. The notes within each case differ, which makes the order unambiguous.
        auto sorted = c.expectedRows;
        std::sort (sorted.begin(), sorted.end(), [] (const Row& a, const Row& b) { return a.sourceNote < b.sourceNote; });
        EXPECT_EQ (panel->model().getRows(), sorted);
        EXPECT_EQ (panel->model().getMappingName(), c.expectedName);
        const auto after = tools.getDrumMapConfig();
        // data is compared as a pointer: a commit stores a newly built object, while a panel that
        // only takes over leaves the very same one in the config, or null where there was none.
        EXPECT_EQ (after.data != config.data, c.committed);
        EXPECT_EQ (after.activeFile, c.expectedName);
        EXPECT_TRUE (after.enabled);
        // A name holding a slash matches no item in the box, so the box shows nothing although the
        // model and the config keep the name.
        EXPECT_EQ (panel->getMappingBox().getText(), juce::String (c.expectedName).contains ("/") ? juce::String() : juce::String (c.expectedName));
    }
}

TEST_F (DrumMapPanelWindow, ChoosingWhileOffTurnsTheStageOn)
{
    writeMapping ("Rock.csv", rockRows);
    // The lower-case name makes the sort order visible. Ignoring case, b.csv comes first and gets
    // id 1, and Rock.csv gets id 2; sorted by character code, the capital R would come first.
    writeMapping ("b.csv", jazzRows);
    open();
    int commits = 0;
    panel->onMappingCommitted = [&] { ++commits; };
    EXPECT_FALSE (panel->model().isEnabled());
    EventTap tap;
    // Picking an item does three things at once: it switches the stage on, commits the rows and
    // remembers the name in the settings. That must count as one commit, not one for the switch
    // and another for the rows.
    panel->getMappingBox().setSelectedId (2, juce::sendNotificationSync);
    EXPECT_TRUE (panel->model().isEnabled());
    EXPECT_TRUE (panel->getEnableToggle().getToggleState());
    EXPECT_EQ (tap.messages, juce::StringArray ("Enabled DrumMap/1"));
    EXPECT_EQ (commits, 1);
    const auto config = tools.getDrumMapConfig();
    EXPECT_TRUE (config.enabled);
    EXPECT_EQ (config.activeFile, "Rock.csv");
    ASSERT_NE (config.data, nullptr);
    // The playback map leads from a source note to a list of targets, because one source may have
    // several; here 36 leads to 35 alone.
    EXPECT_EQ (config.data->playbackMap.at (36), std::vector<int> { 35 });
    EXPECT_EQ (settings.getValue ("browseDrumMapSelectedMapping", "").toString(), "Rock.csv");

    panel->getMappingBox().setSelectedId (1, juce::sendNotificationSync);
    // The stage was already on, so the second pick changes the mapping without reporting another
    // switch.
    EXPECT_EQ (tap.messages.size(), 1);
    EXPECT_EQ (tools.getDrumMapConfig().activeFile, "b.csv");
}

// Opening the mapping box lists the folder as it is now: a file written by another
// program since the panel was built appears, and the current mapping stays chosen.
TEST_F (DrumMapPanelWindow, OpeningTheBoxRereadsTheFolder)
{
    writeMapping ("Rock.csv", rockRows);
    settings.setBrowseDrumMapSelectedMapping ("Rock.csv");
    open();
    ASSERT_EQ (panel->getMappingBox().getNumItems(), 1);
    writeMapping ("Jazz.csv", jazzRows);
    // Taken after open(), since loading the remembered mapping commits on its own.
    const int commitsBefore = tools.drumMapStores;
    auto& box = panel->getMappingBox();
    // A real click is needed, as the folder is reread when the popup opens. The centre of the box
    // is converted to panel coordinates, which the window expects.
    window->click (panel->getLocalPoint (&box, box.getLocalBounds().getCentre()));
    ASSERT_TRUE (box.isPopupActive());
    EXPECT_EQ (box.getNumItems(), 2);
    EXPECT_EQ (box.getItemText (0), "Jazz.csv");
    // Jazz.csv now comes before Rock.csv and shifts its position, so the selection has to be
    // restored by name rather than by the old item id.
    EXPECT_EQ (box.getText(), "Rock.csv");
    EXPECT_EQ (tools.drumMapStores, commitsBefore) << "a rescan commits nothing";
    // The popup is closed and its dismissal delivered while the box still exists.
    box.hidePopup();
    TestWindow::pump();
}

// "Save" clicked without a mapping writes a time-stamped file and makes it current; clicked
// again it rewrites that file with what the table holds now.
TEST_F (DrumMapPanelWindow, SaveWritesATimeStampedMappingThenRewritesIt)
{
    open();
    const auto clickOn = [this] (juce::Component& c) { window->click (panel->getLocalPoint (&c, c.getLocalBounds().getCentre())); };
    clickOn (panel->getAddRowButton());
    // The default name is derived from the clock. It is computed for the moment before and the
    // moment after the click, so the test also holds when the stamp changes in between.
    const auto before = juce::Time::getCurrentTime();
    clickOn (panel->getSaveButton());
    const auto after = juce::Time::getCurrentTime();
    const auto name = panel->model().getMappingName();
    EXPECT_TRUE (name == DrumMapModel::defaultSaveName (before) || name == DrumMapModel::defaultSaveName (after)) << name;
    const auto file = mappings.getChildFile (name);
    ASSERT_TRUE (file.existsAsFile());
    EXPECT_EQ (panel->getMappingBox().getText(), name);
    EXPECT_EQ (settings.getValue ("browseDrumMapSelectedMapping", "").toString(), name);
    const auto text = file.loadFileAsString();
    EXPECT_TRUE (text.startsWith ("# Quillo Drum Mapping v1.0\r\n"));
    // With each CR LF pair removed, a line feed that remains would be a bare one.
    EXPECT_EQ (text.replace ("\r\n", "").indexOfChar ('\n'), -1) << "every line ends with CR LF";
    EXPECT_EQ (DrumMapProcessor::Parser::parseCSV (text, nullptr).size(), 1);

    clickOn (panel->getAddRowButton());
    clickOn (panel->getSaveButton());
    EXPECT_EQ (panel->model().getMappingName(), name);
    EXPECT_EQ (DrumMapProcessor::Parser::parseCSV (file.loadFileAsString(), nullptr).size(), 2);
    // The second save went to the current mapping; a new time-stamped name would have left two
    // files here.
    EXPECT_EQ (DrumMapFiles::listMappingFiles (mappings).size(), 1);
}

TEST_F (DrumMapPanelWindow, AddRowAndSaveWriteWhatTheTableHolds)
{
    open();
    int commits = 0;
    panel->onMappingCommitted = [&] { ++commits; };
    // triggerClick only posts the click, so the rows appear once the messages are pumped. Two
    // posted clicks must give two rows and two commits.
    panel->getAddRowButton().triggerClick();
    panel->getAddRowButton().triggerClick();
    TestWindow::pump();
    ASSERT_EQ (panel->model().getRows().size(), 2u);
    for (const auto& row : panel->model().getRows())
        EXPECT_EQ (row, (Row { 36, "Bass Drum 1", 36, "Bass Drum 1", "" }));
    EXPECT_EQ (commits, 2);

    ASSERT_TRUE (panel->writeMappingToFile ("Mine.csv"));
    EXPECT_EQ (panel->model().getMappingName(), "Mine.csv");
    EXPECT_EQ (panel->getMappingBox().getText(), "Mine.csv");
    // The file has to read back to exactly the rows in the model, which is the same condition that
    // makes the save below fail.
    EXPECT_EQ (DrumMapProcessor::Parser::parseCSV (mappings.getChildFile ("Mine.csv").loadFileAsString(), nullptr), panel->model().getRows());

    // A row that would not read back is refused: name and rows stay.
    auto edited = panel->model().getRows();
    // The comma separates fields in the file, so "a,b" would come back as two of them. Setting the
    // rows on the model goes round the table's editor, which strips commas from a typed comment.
    edited[0].comment = "a,b";
    panel->model().setRows (edited);
    EXPECT_FALSE (panel->writeMappingToFile ("Other.csv"));
    EXPECT_FALSE (mappings.getChildFile ("Other.csv").exists());
    EXPECT_EQ (panel->model().getMappingName(), "Mine.csv");
    // The refused save must not have touched the current file either: its first comment is still
    // empty.
    EXPECT_EQ (DrumMapProcessor::Parser::parseCSV (mappings.getChildFile ("Mine.csv").loadFileAsString(), nullptr)[0].comment, "");
    TestWindow::pump();
    auto* dialog = juce::Component::getCurrentlyModalComponent();
    ASSERT_NE (dialog, nullptr);
    // The refusal is shown in a modal dialog. It has to be dismissed here, because a later test
    // checks that no modal component is open.
    dialog->exitModalState (0);
    TestWindow::pump();
}

TEST_F (DrumMapPanelWindow, VeilsTheControlsWhileOff)
{
    writeMapping ("Rock.csv", rockRows);
    open();
    // With one row in the list, a point 200 pixels down lies below it, on plain list background.
    // The same two points are sampled with the stage off and then on.
    const juce::Point<int> inTable { panel->getTable().getX() + 300, panel->getTable().getY() + 200 };
    const juce::Point<int> onArrow { panel->getArrowArea().getX() + 12, panel->getArrowArea().getCentreY() };
    const auto offTable = window->colourAt (inTable);
    const auto offArrow = window->colourAt (onArrow);
    panel->getMappingBox().setSelectedId (1, juce::sendNotificationSync);
    TestWindow::pump();
    const auto onTable = window->colourAt (inTable);
    const auto onArrowColour = window->colourAt (onArrow);
    // The list background, and the same under the veil's 8c242424.
    const auto near = [] (juce::Colour a, juce::Colour b)
    { return std::abs (a.getRed() - b.getRed()) <= 2 && std::abs (a.getGreen() - b.getGreen()) <= 2 && std::abs (a.getBlue() - b.getBlue()) <= 2; };
    EXPECT_TRUE (near (onTable, juce::Colour (0xff1a1a1a))) << onTable.toDisplayString (true);
    // Worked out for one channel: 0x8c / 255 is about 0.55, so the background value 26 moves that
    // far towards 36 and ends near 31. The tolerance of 2 absorbs rounding and still tells 31 from
    // the unveiled 26.
    EXPECT_TRUE (near (offTable, onTable.interpolatedWith (juce::Colour (0xff242424), 0x8c / 255.0f))) << offTable.toDisplayString (true);
    EXPECT_GT (onArrowColour.getBrightness(), 0.4f);
    EXPECT_LT (offArrow.getBrightness(), onArrowColour.getBrightness());
}

TEST_F (DrumMapPanelWindow, NarrowPanelsSqueezeTheTopRow)
{
    // At width 50 the help button starts at 22, which leaves 28 pixels for it. At width 20 the
    // same sum would give -8, and the expected 0 shows that the position stops at the left edge.
    for (auto [width, toggleW, helpX] : { std::tuple { 50, 0, 22 }, std::tuple { 20, 0, 0 } })
    {
        open (width, 400);
        EXPECT_EQ (panel->getEnableToggle().getWidth(), toggleW);
        EXPECT_EQ (panel->getCreateButton().getWidth(), 0);
        EXPECT_EQ (panel->getHelpButton().getX(), helpX);
    }
}

TEST_F (DrumMapPanelWindow, StoresTheTableLayoutOnceAfterABurstAndAtTeardown)
{
    open();
    // The layout is stored by the panel's quiet-period timer.
    ASSERT_TRUE (pumpMessagesUntil ([&] { return ! panel->isTimerRunning(); }, std::chrono::seconds (20)));
    // Building the panel may already have stored a layout. Emptying the value makes sure that the
    // text awaited below comes from the width changes.
    settings.setBrowseDrumMapTableLayout ("");
    auto& header = panel->getTable().getHeader();
    header.setColumnWidth (2, 180);
    header.setColumnWidth (2, 190);
    ASSERT_TRUE (pumpMessagesUntil ([&] { return settings.getValue ("browseDrumMapTableLayout", "").toString().isNotEmpty(); },
                                    std::chrono::seconds (20)));
    const auto saved = settings.getValue ("browseDrumMapTableLayout", "").toString();
    // The stored text must match the header after the second change, with width 190, not the state
    // in between.
    EXPECT_EQ (saved, header.toString());

    // Here nothing waits for the timer. The panel is destroyed with the change still pending, so
    // its teardown has to store the layout.
    header.setColumnWidth (2, 210);
    const auto expected = header.toString();
    window.reset();
    panel.reset();
    EXPECT_EQ (settings.getValue ("browseDrumMapTableLayout", "").toString(), expected);

    open();
    // The new panel must apply the stored layout to its own header.
    EXPECT_EQ (panel->getTable().getHeader().getColumnWidth (2), 210);
}
TEST_F (DrumMapPanelWindow, TableShowsStatusAndDeletesTheShownRow)
{
    // One row for each state: 36 has no target, 38 and 39 both lead to 40, and 42 leads to itself.
    // That gives red, yellow, yellow and green in the order of the rows.
    writeMapping ("Kit.csv", { { 36, "Kick", -1, "", "" }, { 38, "Snare", 40, "", "" }, { 39, "Clap", 40, "", "" },
                               { 42, "Hat", 42, "", "" } });
    settings.setBrowseDrumMapSelectedMapping ("Kit.csv");
    quillo::ui::ToolSettingsPort::DrumMapConfig on;
    on.enabled = true;
    tools.setDrumMapConfig (on);
    open (1400, 560);
    int commits = 0;
    panel->onMappingCommitted = [&] { ++commits; };
    TestWindow::pump();
    EXPECT_EQ (commits, 0); // the construction sort commits nothing

    const juce::uint32 expected[] = { 0xffff0000, 0xffffff00, 0xffffff00, 0xff008000 };
    const char* lines[] = { "Red: target unmapped or out of range", "Yellow: multiple sources map to same target",
                            "Yellow: multiple sources map to same target", "Green: mapping valid" };
    for (int r = 0; r < 4; ++r)
    {
        // Cells are addressed by column id, which stays the same when columns are moved or hidden.
        // The ids used here are 3 for playing the target, 4 for the target note, 6 for the status,
        // 7 for the steps and 10 for deleting.
        auto* status = dynamic_cast<DrumMapStatusIndicator*> (panel->getTable().getCellComponent (6, r));
        ASSERT_NE (status, nullptr) << r;
        EXPECT_EQ (status->statusColour, juce::Colour (expected[r])) << r;
        EXPECT_EQ (status->getTooltip(), juce::String ("Click to play the source note\n") + lines[r]) << r;
        EXPECT_EQ (status->note, panel->model().getRows()[(size_t) r].sourceNote);
    }
    auto* play = dynamic_cast<DrumMapTargetPlayButton*> (panel->getTable().getCellComponent (3, 0));
    ASSERT_NE (play, nullptr);
    EXPECT_FALSE (play->hasTarget);
    EXPECT_EQ (play->getTooltip(), "No target note");
    auto* playing = dynamic_cast<DrumMapTargetPlayButton*> (panel->getTable().getCellComponent (3, 1));
    ASSERT_NE (playing, nullptr);
    EXPECT_TRUE (playing->hasTarget);
    EXPECT_EQ (playing->getTooltip(), "Click to play the target note");
    auto* noteButton = dynamic_cast<juce::TextButton*> (panel->getTable().getCellComponent (4, 0));
    ASSERT_NE (noteButton, nullptr);
    // A target of -1 means no target and is shown as a dash.
    EXPECT_EQ (noteButton->getButtonText(), "-");

    // Row stripes, probed left of the step cells.
    auto& header = panel->getTable().getHeader();
    const auto seqColumn = header.getColumnPosition (header.getIndexOfColumnId (7, true));
    for (int r = 0; r < 2; ++r)
    {
        // The sums add 1 pixel of list outline, 34 of header, 24 for each row above and 12 to
        // reach the middle of a row. For row 1 that is 1 + 34 + 24 + 12 = 71 below the table's
        // top.
        const juce::Point<int> at { panel->getTable().getX() + 1 + seqColumn.getX() + 2, panel->getTable().getY() + 1 + 34 + r * 24 + 12 };
        EXPECT_EQ (window->colourAt (at), juce::Colour (r == 0 ? 0xff242424 : 0xff141414)) << r;
    }

    // With unused rows hidden, display row 1 stands for the second row in use (the file plays 38 and 42).
    const auto temp = juce::File::createTempFile ("drummap-used");
    // createTempFile only picks an unused name, so the folder has to be made.
    ASSERT_TRUE (temp.createDirectory());
    LibraryBrowse::FileRecord inspected;
    inspected.found = true;
    inspected.filePath = quillo::test::MidiFileBuilder()
                             .notes (9, { { 38, 0, 60, 90 }, { 42, 480, 60, 90 } })
                             .writeTo (temp.getChildFile ("used.mid"))
                             .getFullPathName();
    panel->model().setInspectedFile (inspected);
    panel->refreshPreview();
    ASSERT_EQ (panel->model().getUsedSourceKeys(), (std::set<int> { 38, 42 }));
    panel->getHideUnusedToggle().triggerClick();
    TestWindow::pump();
    ASSERT_TRUE (panel->getHideUnusedToggle().getToggleState());
    EXPECT_EQ (panel->getNumRows(), 2);
    const auto del = header.getColumnPosition (header.getIndexOfColumnId (10, true));
    // Display row 1 is the row for note 42, which is row 3 in the model. Using the display number
    // as a model index would delete note 38 instead.
    window->click ({ panel->getTable().getX() + 1 + del.getCentreX(), panel->getTable().getY() + 1 + 34 + 24 + 12 });
    TestWindow::pump();
    EXPECT_EQ (commits, 1);
    ASSERT_EQ (panel->model().getRows().size(), 3u);
    for (const auto& row : panel->model().getRows())
        EXPECT_NE (row.sourceNote, 42);
    // The stored config must lose the row too, not just the table.
    EXPECT_EQ (tools.getDrumMapConfig().data->rows.size(), 3u);
    EXPECT_TRUE (settings.getValue ("browseDrumMapHideUnused", false));
    temp.deleteRecursively();
}

TEST_F (DrumMapPanelWindow, EditsAndHeaderSortsCommit)
{
    writeMapping ("Kit.csv", { { 38, "Snare", 40, "", "" }, { 36, "kick", 35, "", "" } });
    settings.setBrowseDrumMapSelectedMapping ("Kit.csv");
    open();
    TestWindow::pump();
    int commits = 0;
    panel->onMappingCommitted = [&] { ++commits; };
    // The file lists 38 first; the panel's initial sort by source note brings 36 to the top.
    EXPECT_EQ (panel->model().getRows()[0].sourceNote, 36);

    auto* editor = dynamic_cast<juce::TextEditor*> (panel->getTable().getCellComponent (11, 0));
    ASSERT_NE (editor, nullptr);
    // The text is set without a change message, so the commit counted below comes from the Return
    // handler alone. The comma is removed and the ends are trimmed, which turns the input into
    // "left soft".
    editor->setText ("  left, soft ", false);
    editor->onReturnKey();
    EXPECT_EQ (panel->model().getRows()[0].comment, "left soft");
    EXPECT_EQ (commits, 1);
    EXPECT_EQ (tools.getDrumMapConfig().data->rows[0].comment, "left soft");

    // Sorting by source name in descending order puts "Snare" above "kick" only if case is
    // ignored; by character code the small k would rank higher. The header reports the sort later,
    // hence the pump.
    panel->getTable().getHeader().setSortColumnId (2, false);
    TestWindow::pump();
    EXPECT_EQ (commits, 2);
    EXPECT_EQ (panel->model().getRows()[0].sourceInst, "Snare");

    // A keyless sort column comes back as column 1 on the next build.
    panel->getTable().getHeader().setSortColumnId (10, true);
    TestWindow::pump();
    EXPECT_EQ (commits, 3);
    window.reset();
    panel.reset();
    open();
    EXPECT_EQ (panel->getTable().getHeader().getSortColumnId(), 1);
    EXPECT_EQ (panel->model().getRows()[0].sourceNote, 36);
}

// Typed in the table: the name is kept without its blanks, Return commits it, and leaving the
// field commits the same text again; Escape keeps what was typed.
TEST_F (DrumMapPanelWindow, ATypedNameIsTrimmedAndCommittedOnReturnAndOnLeaving)
{
    writeMapping ("Kit.csv", { { 36, "Kick", 35, "", "" }, { 38, "Snare", 40, "", "" } });
    settings.setBrowseDrumMapSelectedMapping ("Kit.csv");
    open (1400, 560);
    TestWindow::pump();
    int commits = 0;
    panel->onMappingCommitted = [&] { ++commits; };
    // Both editors are fetched once and used across several commits, so the test relies on the
    // table refreshing its cells without replacing them.
    auto* name = dynamic_cast<juce::TextEditor*> (panel->getTable().getCellComponent (5, 0));
    auto* comment = dynamic_cast<juce::TextEditor*> (panel->getTable().getCellComponent (11, 1));
    ASSERT_NE (name, nullptr);
    ASSERT_NE (comment, nullptr);

    ASSERT_TRUE (window->focus (*name));
    quillo::test::typeAtEnd (*name, " Kick 2  ");
    EXPECT_TRUE (window->press (juce::KeyPress (juce::KeyPress::returnKey)));
    TestWindow::pump();
    EXPECT_EQ (commits, 1);
    EXPECT_EQ (panel->model().getRows()[0].targetInst, "Kick 2");
    EXPECT_EQ (tools.getDrumMapConfig().data->rows[0].targetInst, "Kick 2");

    // Moving the focus to another cell is what makes the first editor lose it, and that loss
    // triggers the second commit.
    ASSERT_TRUE (window->focus (*comment));
    EXPECT_EQ (commits, 2) << "leaving the field commits again";
    EXPECT_EQ (panel->model().getRows()[0].targetInst, "Kick 2");

    quillo::test::typeAtEnd (*comment, "rim");
    window->press (juce::KeyPress (juce::KeyPress::escapeKey));
    // Focus leaves the comment after Escape. The typed text is kept, and Escape and leaving
    // together add just one commit.
    ASSERT_TRUE (window->focus (*name));
    EXPECT_EQ (panel->model().getRows()[1].comment, "rim");
    EXPECT_EQ (commits, 3);
}

TEST_F (DrumMapPanelWindow, TheStripFollowsTheSequencerColumn)
{
    open (1400, 560);
    auto& header = panel->getTable().getHeader();
    const auto column = header.getColumnPosition (header.getIndexOfColumnId (7, true));
    // The column position is relative to the header, while the strip needs it relative to the
    // table, so the area is converted first.
    const auto inTable = panel->getTable().getLocalArea (&header, column);
    EXPECT_EQ (panel->getSequencerStrip().gridWidth, column.getWidth());
    EXPECT_EQ (panel->getSequencerStrip().gridX, inTable.getX());
    EXPECT_EQ (inTable.getX(), column.getX() + 1); // inside the list's outline
    // With its column hidden the strip has nothing to line up with and falls back to an empty
    // grid.
    header.setColumnVisible (7, false);
    TestWindow::pump();
    EXPECT_EQ (panel->getSequencerStrip().gridX, 0);
    EXPECT_EQ (panel->getSequencerStrip().gridWidth, 0);
}

TEST_F (DrumMapPanelWindow, AnUnreadableMappingIsReportedAndNeverTakenOver)
{
    writeMapping ("Rock.csv", rockRows);
    ASSERT_TRUE (makeUnreadable (mappings.getChildFile ("Broken.csv")));
    // Remembered but unreadable: the stored rows are taken over, nothing is committed.
    settings.setBrowseDrumMapSelectedMapping ("Broken.csv");
    // Source note 128 lies above the MIDI range of 0 to 127. It gives the status label an error
    // text that can be recognised later, when the label must not have changed.
    const std::vector<Row> held { { 50, "Tom", 47, "Tom 2", "" }, { 128, "Bad", 47, "", "" } };
    quillo::ui::ToolSettingsPort::DrumMapConfig config;
    config.activeFile = "Rock.csv";
    config.data = DrumMapProcessor::Parser::buildData (held);
    tools.setDrumMapConfig (config);
    const int mark = quillo::test::logLineCount();
    open();
    EXPECT_EQ (panel->model().getRows(), held);
    EXPECT_EQ (panel->model().getMappingName(), "Rock.csv");
    // The same pointer as before shows that no commit took place.
    EXPECT_EQ (tools.getDrumMapConfig().data, config.data);
    EXPECT_EQ (quillo::test::logMessagesSince (mark, "DrumMap: could not read").size(), 1);
    EXPECT_EQ (juce::Component::getCurrentlyModalComponent(), nullptr) << "no dialog without a user action";
    const auto status = panel->getStatusLabel().getText();
    EXPECT_EQ (status, "1 errors");

    // Chosen while off: reported; the stage, the setting, the rows and the box stay.
    ASSERT_EQ (panel->getMappingBox().getItemText (0), "Broken.csv");
    // The setting named Broken.csv until now. With Rock.csv in it, a failed choice that was stored
    // all the same would show up below.
    settings.setBrowseDrumMapSelectedMapping ("Rock.csv");
    EventTap tap;
    int commits = 0;
    panel->onMappingCommitted = [&] { ++commits; };
    panel->getMappingBox().setSelectedId (1, juce::sendNotificationSync);
    TestWindow::pump();
    auto* dialog = juce::Component::getCurrentlyModalComponent();
    ASSERT_NE (dialog, nullptr);
    dialog->exitModalState (0);
    TestWindow::pump();
    EXPECT_FALSE (panel->model().isEnabled());
    EXPECT_FALSE (panel->getEnableToggle().getToggleState());
    EXPECT_TRUE (tap.messages.isEmpty());
    EXPECT_EQ (commits, 0);
    EXPECT_EQ (panel->model().getRows(), held);
    EXPECT_EQ (panel->getStatusLabel().getText(), status);
    // The box had already moved to Broken.csv when the read failed, so it has to be set back to
    // the current mapping.
    EXPECT_EQ (panel->getMappingBox().getText(), "Rock.csv");
    EXPECT_EQ (settings.getValue ("browseDrumMapSelectedMapping", "").toString(), "Rock.csv");
    EXPECT_EQ (tools.getDrumMapConfig().data, config.data);
    EXPECT_FALSE (tools.getDrumMapConfig().enabled);
}
} // namespace
