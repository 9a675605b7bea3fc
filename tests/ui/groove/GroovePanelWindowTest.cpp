/*
 * Works the groove panel with mouse, keys and dropped files, on top of fakes for tool settings,
 * audition and library. What the user does goes through the panel's model into tools.groove and
 * tools.groovePreset, and is reported as activity events; a change stored from elsewhere comes
 * back through pullFromProcessor. The fixture's open builds panel and window, and showFile gives
 * the panel a MIDI file written to a temporary folder. Dialogs and some loads arrive as later
 * messages, so the tests pump before they look. The tests of the library list's texts and layout
 * do without the panel.
 */
#include "ui/groove/GroovePanel.h"

#include "app/language/QuilloLocalisation.h"
#include "app/paths/PathProvider.h"
#include "core/drummaps/DrumMapProcessor.h"
#include "tests/library/LibraryTestSupport.h"
#include "tests/master/libraryops/LibraryOpsTestSupport.h"
#include "tests/support/CloseColour.h"
#include "tests/support/FakeAuditionPort.h"
#include "tests/support/FakeLibraryPort.h"
#include "tests/support/FakeToolSettingsPort.h"
#include "tests/support/MessagePump.h"
#include "tests/support/MidiFileBuilder.h"
#include "tests/support/MouseEvents.h"
#include "tests/support/ScopedTranslation.h"
#include "tests/support/TestWindow.h"
#include "ui/groove/GrooveDropZone.h"
#include "ui/groove/GrooveLaneList.h"
#include "ui/groove/GrooveLibraryList.h"
#include "ui/groove/GrooveViewports.h"
#include "ui/notes/ExternalFileDrag.h"
#include "ui/toolkit/QuilloFonts.h"

#include <QuilloBinaryData.h>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace
{
using quillo::test::ActivityCapture;
using quillo::test::MidiFileBuilder;
using quillo::test::TestNote;
using quillo::test::TestWindow;

class GroovePanelWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QUILLO_SKIP_WITHOUT_DISPLAY();
        // User presets are files in this folder, and the tests count them, so leftovers of an
        // earlier test would give wrong numbers. One test also puts a plain file at this path.
        PathProvider::forUser().getGroovesDirectory().deleteRecursively();
        PathProvider::forUser().getGroovesDirectory().deleteFile();
        folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("groove_panel_test", "");
        folder.createDirectory();
    }

    void TearDown() override
    {
        // The window goes first because it shows the panel without owning it, then the panel. The
        // pump lets messages that are still waiting run out before the folder they may refer to is
        // deleted.
        window.reset();
        panel.reset();
        TestWindow::pump();
        folder.deleteRecursively();
    }

    void open (int width = 420, int height = 960)
    {
        // The panel is the window's content, so panel coordinates can be passed straight to the
        // window's mouse calls.
        panel = std::make_unique<QuilloGroovePanel> (tools, audition, library);
        window = std::make_unique<TestWindow> (*panel, width, height);
        TestWindow::pump();
    }

    // Bounds held by a child are in the child's own coordinates and have to pass through here
    // before they are clicked.
    juce::Point<int> inPanel (juce::Component& c, juce::Point<int> local) const { return panel->getLocalPoint (&c, local); }
    juce::Point<int> centreOf (juce::Component& c) const { return inPanel (c, c.getLocalBounds().getCentre()); }

    // Channels count from 0, so the default 9 is the drum channel of General MIDI. Tests that want
    // a melodic file pass 0.
    juce::File drumFile (const juce::String& name, std::vector<int> pitches, int channel = 9)
    {
        std::vector<TestNote> notes;
        int tick = 0;
        // The tick is raised before it is used: the first note starts at 240 and the others follow
        // every 240 ticks, an eighth note at 480 ticks per quarter. The pitches keep the order
        // given, sorted or not.
        for (const int pitch : pitches)
            notes.push_back ({ pitch, tick += 240, 120, 100 });
        return MidiFileBuilder().ticksPerQuarter (480).notes (channel, notes).writeTo (folder.getChildFile (name));
    }

    void showFile (const juce::File& file)
    {
        // Made by hand, without asking the library. The found flag is needed, since a record
        // without it counts as no file.
        LibraryBrowse::FileRecord record;
        record.found = true;
        record.id = 3;
        record.filePath = file.getFullPathName();
        record.fileName = file.getFileName();
        panel->setFile (record);
    }

    static std::vector<ActivityEvent> named (const ActivityCapture& capture, const juce::String& name)
    {
        // Returns copies of what has been captured so far. After a further action the list has to
        // be fetched again.
        std::vector<ActivityEvent> out;
        for (const auto& e : capture.events())
            if (e.name == name)
                out.push_back (e);
        return out;
    }

    // The groove set elsewhere (a remote command, another window): stored without the panel.
    void setElsewhere (const quillo::ui::ToolSettingsPort::GrooveConfig& config) { tools.groove = config; }

    // The panel is built on references to these three fakes. They are declared ahead of it and so
    // are destroyed after it.
    quillo::test::FakeToolSettingsPort tools;
    quillo::test::FakeAuditionPort audition;
    quillo::test::FakeLibraryPort library;
    std::unique_ptr<QuilloGroovePanel> panel;
    std::unique_ptr<TestWindow> window;
    juce::File folder;
};

TEST_F (GroovePanelWindow, KnobDragsAndBaseClicksCommitAndReportAsTheUserActs)
{
    open();
    ActivityCapture events;
    // A click on a segment while off turns the groove on and selects that grid, value by display order.
    window->click (panel->getBaseSegmentAreas()[0].getCentre());
    EXPECT_TRUE (tools.groove.enabled);
    EXPECT_TRUE (panel->getRerollButton().isEnabled());
    ASSERT_EQ (named (events, "transform.groove.enable").size(), 1u);
    EXPECT_EQ (named (events, "transform.groove.enable")[0].details["enabled"], "1");
    // Segments stand in reading order but are stored by number, and the two differ in the middle:
    // 1/32 at index 2 is stored as 3, 1/8T at index 3 as 2.
    const int expectedBase[] { 0, 1, 3, 2, 4 };
    for (size_t i = 0; i < 5; ++i)
    {
        window->click (panel->getBaseSegmentAreas()[i].getCentre());
        EXPECT_EQ (tools.groove.base, expectedBase[i]) << i;
    }
    // The loop ended on the last segment, so a further click there selects the grid already in
    // use.
    const auto afterSegments = named (events, "transform.groove.adjust").size();
    window->click (panel->getBaseSegmentAreas()[4].getCentre());
    EXPECT_EQ (named (events, "transform.groove.adjust").size(), afterSegments) << "the current grid again does nothing";

    // The template set elsewhere survives every commit.
    auto config = tools.groove;
    config.grooveTemplate.lengthSteps = 2;
    config.grooveTemplate.steps = { { 10.0, 1.2f }, { -5.0, 0.8f } };
    // The panel is not told of this. Its next commit must start from the stored config and replace
    // only its own fields, or the template would be lost.
    setElsewhere (config);

    const auto knob = centreOf (panel->getSwingKnob());
    const auto before = named (events, "transform.groove.adjust").size();
    window->mouseDown (knob);
    // Dragging up raises the value by one for each 1.5 px: 30 px give 20, and 60 px from the press
    // give 40.
    window->mouseDrag (knob.translated (0, -30));
    EXPECT_EQ (tools.groove.swing, 20) << "each step of the drag commits";
    window->mouseDrag (knob.translated (0, -60));
    EXPECT_EQ (named (events, "transform.groove.adjust").size(), before) << "nothing is reported before the release";
    window->mouseUp (knob.translated (0, -60));
    const auto adjusts = named (events, "transform.groove.adjust");
    ASSERT_EQ (adjusts.size(), before + 1);
    const auto& last = adjusts.back();
    EXPECT_EQ (last.details.getAllKeys().joinIntoString (","), "swing,timing,velocity,random,quantize,base,control");
    // The base is still 1/16T from the last segment click, and timing shows its default 100; the
    // drag changed nothing but swing.
    EXPECT_EQ (last.details.getAllValues().joinIntoString (","), "40,100,0,0,0,1/16T,knob");
    EXPECT_EQ (tools.groove.swing, 40);
    EXPECT_EQ (tools.groove.grooveTemplate.lengthSteps, 2) << "a commit keeps the stored template";

    // Press and release without a move: the value stays, so the count of reports must stay too.
    window->click (knob);
    EXPECT_EQ (named (events, "transform.groove.adjust").size(), before + 1) << "a still click reports nothing";
}

// Re-roll draws a new seed and changes nothing else; Reset brings every amount, the grid, the
// seed and the lanes back and keeps the switch; both report what they did.
TEST_F (GroovePanelWindow, ReRollChangesOnlyTheSeedAndResetBringsTheDefaultsBack)
{
    open();
    ActivityCapture events;
    // Turns the groove on, so that Reset can be seen to leave the switch alone.
    window->click (panel->getBaseSegmentAreas()[0].getCentre());
    const auto knob = centreOf (panel->getSwingKnob());
    window->mouseDown (knob);
    window->mouseDrag (knob.translated (0, -30));
    window->mouseUp (knob.translated (0, -30));
    // Goes into the working copy alone and is not yet in tools.groove. The commit made by the
    // re-roll below carries the 40 to the store.
    panel->getModel().setLaneStrength (36, 40);
    auto before = tools.groove;
    ASSERT_TRUE (before.enabled);
    window->click (panel->getRerollButton().getBounds().getCentre());
    EXPECT_NE (tools.groove.seed, before.seed);
    auto rerolled = tools.groove;
    rerolled.seed = before.seed;
    EXPECT_EQ (rerolled.swing, before.swing);
    EXPECT_EQ (rerolled.base, before.base);
    EXPECT_EQ (rerolled.laneStrength[36], 40);
    EXPECT_EQ (named (events, "transform.groove.adjust").back().details["control"], "reroll");

    window->click (panel->getResetButton().getBounds().getCentre());
    // A reference, so the checks read the store as the reset left it.
    const auto& reset = tools.groove;
    EXPECT_TRUE (reset.enabled) << "Reset keeps the switch";
    EXPECT_EQ (reset.swing, 0);
    EXPECT_EQ (reset.timing, 100);
    EXPECT_EQ (reset.velocity, 0);
    EXPECT_EQ (reset.random, 0);
    EXPECT_EQ (reset.quantize, 0);
    EXPECT_EQ (reset.base, 1);
    EXPECT_EQ (reset.seed, 0u);
    EXPECT_EQ (reset.laneStrength[36], 100);
    EXPECT_EQ (named (events, "transform.groove.adjust").back().details["control"], "reset");
}

TEST_F (GroovePanelWindow, AFactoryPresetAppliesCleanAndAnEditMarksItModified)
{
    open();
    ActivityCapture events;
    auto& list = panel->getLibraryList();
    ASSERT_FALSE (list.chipBounds.empty());
    const auto chip = inPanel (list, list.chipBounds[0].getCentre());
    // A chip outside the visible panel could not be hit, and the checks below would then fail for
    // the wrong reason.
    ASSERT_TRUE (panel->getLocalBounds().contains (chip));
    window->click (chip);
    EXPECT_EQ (panel->getModel().selectedPresetId(), "f:Swing 1/16 Light");
    EXPECT_TRUE (tools.groove.enabled);
    EXPECT_EQ (tools.groovePreset.name, "Swing 1/16 Light");
    // Applying a preset stores its name with a clean mark. Later edits set the mark and keep the
    // name, so the user still sees where the settings came from.
    EXPECT_FALSE (tools.groovePreset.dirty);
    const auto loads = named (events, "transform.groove.preset.load");
    ASSERT_EQ (loads.size(), 1u);
    EXPECT_EQ (loads[0].details["kind"], "factory");
    EXPECT_EQ (panel->getDropZone().donorName, "Swing 1/16 Light");
    EXPECT_EQ (panel->getLibraryList().selectedChip, 0);
    // Timing scales the template's offsets, so the knob is active as long as there is a template
    // and goes still once the donor is cleared.
    EXPECT_TRUE (panel->getTimingKnob().interactive) << "a template makes Timing active";

    window->click (panel->getResetButton().getBounds().getCentre());
    EXPECT_TRUE (tools.groovePreset.dirty) << "reset is an edit";
    EXPECT_EQ (tools.groovePreset.name, "Swing 1/16 Light");

    window->click (centreOf (panel->getDropZone().clearButton));
    EXPECT_FALSE (panel->getTimingKnob().interactive);
    EXPECT_TRUE (panel->getDropZone().donorName.isEmpty());
    // Clearing reaches the stored config as well, not just what the drop zone shows.
    EXPECT_FALSE (tools.groove.grooveTemplate.isUsable());
    EXPECT_EQ (named (events, "transform.groove.donor.clear").size(), 1u);
}

TEST_F (GroovePanelWindow, DonorsBecomeUserPresetsReadOnTheCurrentGrid)
{
    open();
    ActivityCapture events;
    // The grid has to be chosen before the drop: the donor is read on the base in use at that
    // moment, here 2.
    window->click (panel->getBaseSegmentAreas()[3].getCentre()); // 1/8T
    const auto donor = drumFile ("X.MIDI", { 36, 38, 36, 38, 36, 38, 36, 38 });
    // Of several dropped files the first is taken; the second name gives no entry. The upper-case
    // extension .MIDI is recorded as "mid".
    panel->getDropZone().filesDropped ({ donor.getFullPathName(), folder.getChildFile ("ignored.mid").getFullPathName() }, 5, 5);
    const auto& user = panel->getGrooveLibrary().getUserEntries();
    ASSERT_EQ (user.size(), 1u);
    EXPECT_EQ (user[0].sourceExt, "mid");
    EXPECT_EQ (user[0].name, "X");
    EXPECT_EQ ((int) user[0].grooveTemplate.base, 2);
    EXPECT_EQ (user[0].settings.base, 2);
    const auto imports = named (events, "transform.groove.donor.import");
    ASSERT_EQ (imports.size(), 1u);
    EXPECT_EQ (imports[0].details["source"], "drop-file");
    EXPECT_EQ (imports[0].details["ext"], "mid");
    // The new preset is selected at once, under the path of the file it was saved to.
    EXPECT_EQ (panel->getModel().selectedPresetId(), "u:" + user[0].file.getFullPathName());

    // A donor without notes, another extension's missing file and a folder change nothing.
    const auto silent = MidiFileBuilder().ticksPerQuarter (480).tempo (120.0).writeTo (folder.getChildFile ("silent.mid"));
    // Kept to compare the template's length afterwards; a failed import must leave the stored
    // groove as it was.
    const auto configBefore = tools.groove;
    // The three paths fail at different points: a readable file with nothing in it to take timing
    // from, a name with no file behind it, and a folder. Each must stop before a preset is written
    // or an event is reported.
    for (const auto& path : { silent.getFullPathName(), folder.getChildFile ("missing.mid").getFullPathName(), folder.getFullPathName() })
        panel->importGroove (path, -1, QuilloGroovePanel::Dropped);
    EXPECT_EQ (panel->getGrooveLibrary().getUserEntries().size(), 1u);
    EXPECT_EQ (named (events, "transform.groove.donor.import").size(), 1u);
    EXPECT_EQ (tools.groove.grooveTemplate.lengthSteps, configBefore.grooveTemplate.lengthSteps);

    // The chooser answers through the window's service.
    panel->chooseDonorFile = [donor] (std::function<void (const juce::File&)> answer) { answer (donor); };
    // The chooser above answers at once, inside the click, so the import is complete when the
    // click returns and no pump is needed.
    window->click (centreOf (panel->getDropZone().browseButton));
    ASSERT_EQ (named (events, "transform.groove.donor.import").size(), 2u);
    EXPECT_EQ (named (events, "transform.groove.donor.import")[1].details["source"], "browse");
    EXPECT_EQ (panel->getGrooveLibrary().getUserEntries().size(), 2u) << "the same donor twice makes two presets";
}

TEST_F (GroovePanelWindow, AnUnwritableGroovesFolderShowsTheErrorAndAppliesNothing)
{
    open();
    ActivityCapture events;
    quillo::test::ScopedLogCapture log;
    // A file where the folder should be: the preset cannot be written.
    PathProvider::forUser().getGroovesDirectory().getParentDirectory().createDirectory();
    // With a plain file at this path the folder cannot be created, so writing any preset in it
    // fails. The parent folder must exist first for the file itself to be written.
    ASSERT_TRUE (PathProvider::forUser().getGroovesDirectory().replaceWithText ("x"));
    const auto donor = drumFile ("Kit.mid", { 36, 38, 42, 38 });
    panel->getDropZone().filesDropped ({ donor.getFullPathName() }, 5, 5);
    // The error dialog comes up through the message loop, so it cannot be looked for before this.
    TestWindow::pump();
    EXPECT_TRUE (log.anyContains ("[Groove] importGroove addUserGroove write failed name=Kit"));
    EXPECT_GT (juce::ModalComponentManager::getInstance()->getNumModalComponents(), 0) << "the Error dialog is up";
    EXPECT_TRUE (named (events, "transform.groove.donor.import").empty());
    // The preset is written before anything is applied; when that fails, the groove stays off and
    // no import is reported.
    EXPECT_FALSE (tools.groove.enabled);
    // A dialog left open would stay modal and block the input of the tests that follow.
    juce::ModalComponentManager::getInstance()->cancelAllModalComponents();
    TestWindow::pump();
    PathProvider::forUser().getGroovesDirectory().deleteFile();
}

TEST_F (GroovePanelWindow, TheDropZoneAcceptsOnlyDonorsAndReadsTableDrags)
{
    open();
    auto& zone = panel->getDropZone();
    // The first path alone decides, with its extension read without regard to case. A text file
    // ahead of a MIDI file is therefore refused, and the same two the other way round are
    // accepted.
    EXPECT_TRUE (zone.isInterestedInFileDrag ({ "/a/B.MID", "/a/c.txt" }));
    EXPECT_TRUE (zone.isInterestedInFileDrag ({ "/a/g.agr" }));
    EXPECT_FALSE (zone.isInterestedInFileDrag ({ "/a/c.txt", "/a/B.mid" }));
    EXPECT_FALSE (zone.isInterestedInFileDrag ({}));

    std::vector<std::pair<juce::String, juce::int64>> reported;
    // Takes the place of the panel's own handler, so the drops below are recorded and nothing is
    // imported.
    zone.onDonorDropped = [&] (const juce::String& path, juce::int64 id) { reported.emplace_back (path, id); };
    // Builds the description a table drag carries. A void argument leaves its key out, which is
    // not the same as an empty array. The var holds a counted reference to the object and frees
    // it.
    const auto drag = [&] (juce::var paths, juce::var ids)
    {
        auto* object = new juce::DynamicObject();
        if (! paths.isVoid())
            object->setProperty ("paths", paths);
        if (! ids.isVoid())
            object->setProperty ("dbIds", ids);
        return juce::DragAndDropTarget::SourceDetails (juce::var (object), nullptr, {});
    };
    const auto array = [] (std::initializer_list<juce::var> items) { return juce::var (juce::Array<juce::var> (items)); };
    // Ids without paths are not enough to show interest, nor is an empty list of paths.
    EXPECT_FALSE (zone.isInterestedInDragSource (drag ({}, array ({ 1 }))));
    EXPECT_FALSE (zone.isInterestedInDragSource (drag (array ({}), {})));
    EXPECT_TRUE (zone.isInterestedInDragSource (drag (array ({ "/p.mid" }), {})));

    // The five drops give four reports. "42" as text is read as 42; no id gives -1; an empty path
    // is still reported when it has a valid id, 7; "4x2" is not taken as 4 but as no id; the last
    // has neither path nor id and is dropped silently.
    zone.itemDropped (drag (array ({ "/p.mid" }), array ({ "42" })));
    zone.itemDropped (drag (array ({ "/p.mid" }), array ({})));
    zone.itemDropped (drag (array ({ "" }), array ({ 7 })));
    zone.itemDropped (drag (array ({ "/q.mid" }), array ({ "4x2" })));
    zone.itemDropped (drag (array ({ "" }), array ({ "abc" })));
    ASSERT_EQ (reported.size(), 4u);
    EXPECT_EQ (reported[0], std::make_pair (juce::String ("/p.mid"), (juce::int64) 42));
    EXPECT_EQ (reported[1], std::make_pair (juce::String ("/p.mid"), (juce::int64) -1));
    EXPECT_EQ (reported[2], std::make_pair (juce::String(), (juce::int64) 7));
    EXPECT_EQ (reported[3], std::make_pair (juce::String ("/q.mid"), (juce::int64) -1)) << "a non-numeric id counts as none";
}

TEST_F (GroovePanelWindow, LanesFollowTheFileWithNamesOnlyForDrums)
{
    open();
    {
        // Lives in its own block, so it records the log of this one file and no other.
        quillo::test::ScopedLogCapture log;
        showFile (drumFile ("kit.mid", { 42, 36, 38 }));
        EXPECT_TRUE (log.anyContains ("[GrooveLanes] kit.mid lanes=3 range=36..42 names=1 drumMap=0 octShift=0"));
    }
    // A reference to the list's own lanes: each later showFile changes what it holds, without
    // fetching it again.
    auto& lanes = panel->getLaneList().lanes;
    ASSERT_EQ (lanes.size(), 3u);
    // Lanes are sorted by note, though the file had 42 first. The hue follows the place in the
    // list and not the note: it starts at 0.06 and moves on by a third of the circle, to 0.3933
    // and 0.7267.
    const struct { int note; const char* name; float hue; } expected[] {
        { 36, "Bass Drum 1", 0.06f }, { 38, "Acoustic Snare", 0.3933f }, { 42, "Closed Hi-Hat", 0.7267f } };
    for (size_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ (lanes[i].note, expected[i].note);
        EXPECT_EQ (lanes[i].name, expected[i].name);
        EXPECT_NEAR (lanes[i].colour.getHue(), expected[i].hue, 0.003f);
    }
    EXPECT_TRUE (panel->getLaneList().showNames);

    // Again sorted, so 30 comes first. It has no name at all, while 64 gets its name with a
    // question mark.
    showFile (drumFile ("conga.mid", { 64, 30 }));
    ASSERT_EQ (lanes.size(), 2u);
    EXPECT_EQ (lanes[0].name, "");
    EXPECT_EQ (lanes[1].name, "Low Conga ?");

    // The same notes as in a drum file, but on channel 0, where a note is a pitch and not an
    // instrument; names are switched off.
    showFile (drumFile ("keys.mid", { 36, 38 }, 0));
    EXPECT_FALSE (panel->getLaneList().showNames);
    EXPECT_EQ (lanes[0].name, "");

    // An active mapping names its source notes; a mapped note never gets " ?".
    auto mappings = PathProvider::forUser().getDrumMappingsFolder();
    mappings.createDirectory();
    mappings.getChildFile ("Mine.csv").replaceWithText ("# mine\n38,x,\"Fat Snare\",38\nnot,a\n");
    // The row gives the same mapping as the file above in its parsed form. It covers note 38
    // alone, so 36 must fall back on its general name.
    DrumMapProcessor::DrumMapRow row;
    row.sourceNote = 38;
    row.sourceInst = "Fat Snare";
    row.targetNote = 38;
    auto drumMap = tools.drumMap;
    drumMap.activeFile = "Mine.csv";
    drumMap.data = DrumMapProcessor::Parser::buildData ({ row });
    tools.drumMap = drumMap;
    showFile (drumFile ("kit2.mid", { 36, 38 }));
    ASSERT_EQ (lanes.size(), 2u);
    EXPECT_EQ (lanes[1].name, "Fat Snare");
    EXPECT_EQ (lanes[0].name, "Bass Drum 1");
}

TEST_F (GroovePanelWindow, DoubleClicksCycleOwnValueFullAndNone)
{
    open();
    showFile (drumFile ("kit.mid", { 36, 38 }));
    auto& canvas = panel->getLaneList().rowCanvas;
    // A point in the label column, away from the bar, where a double click steps through the
    // lane's values.
    const auto label = canvas.columnsFor (0).label.getCentre().toFloat();
    panel->getModel().setLaneStrength (36, 57);
    int commits = 0;
    auto original = panel->getLaneList().onCommit;
    // Wrapped and not replaced: the original handler still runs, so every counted commit also
    // reaches the stored config.
    panel->getLaneList().onCommit = [&] { ++commits; original(); };
    std::vector<int> seen;
    for (int i = 0; i < 4; ++i)
    {
        // Calls the canvas directly with a click count of 2, so each round is exactly one double
        // click.
        canvas.mouseDoubleClick (quillo::test::mouseEventAt (canvas, label, juce::ModifierKeys::leftButtonModifier, 2));
        seen.push_back (panel->getModel().laneStrength (36));
    }
    // The cycle starts from the lane's own value 57 and goes to 100, 0 and back to 57. The own
    // value is remembered while the lane is at full or none; otherwise the third step could not
    // return to it.
    EXPECT_EQ (seen, (std::vector<int> { 100, 0, 57, 100 }));
    EXPECT_EQ (commits, 4);
    EXPECT_EQ (tools.groove.laneStrength[36], 100);

    // A drag that starts on a bar edits that lane, wherever it goes.
    const auto bar = canvas.columnsFor (1).bar;
    // A quarter along the bar stands for 25. The drag adds another quarter, which makes 50, and
    // moves up by 26 px towards the row above; the lane pressed first keeps the edit, and 36 stays
    // at 100.
    const auto down = inPanel (canvas, { bar.getX() + bar.getWidth() / 4, bar.getCentreY() });
    window->mouseDown (down);
    window->mouseDrag (down.translated (bar.getWidth() / 4, -26));
    window->mouseUp (down.translated (bar.getWidth() / 4, -26));
    EXPECT_EQ (panel->getModel().laneStrength (38), 50);
    EXPECT_EQ (panel->getModel().laneStrength (36), 100);

    // The head sets the lanes and commits, so the zeros are read from the store and not from the
    // model.
    window->click (inPanel (panel->getLaneList(), panel->getLaneList().noneBounds.getCentre()));
    EXPECT_EQ (tools.groove.laneStrength[36], 0);
    EXPECT_EQ (tools.groove.laneStrength[38], 0);
}

// The lanes' footer says what the strengths do, how many of them match no note of this file,
// and warns first when a transform before the groove moves the notes.
TEST_F (GroovePanelWindow, TheLaneFooterCountsStrengthsWithoutANoteAndWarnsOfTransforms)
{
    open();
    showFile (drumFile ("kit.mid", { 36, 38 }));
    auto& model = panel->getModel();
    const auto& lanes = panel->getLaneList();
    // The file has notes 36 and 38, so 40 and 41 match nothing. Any strength other than 100 counts
    // as a setting, zero included, which makes two in the third row. In the last row the transpose
    // warning takes the place of the count.
    const struct { std::vector<std::pair<int, int>> strengths; int semitones; const char* footer; } cases[] = {
        { { { 36, 50 } }, 0, "All the way left leaves that note exactly where it was. The note number is what Quillo moves; a name beside it is only a guess and can be wrong for your kit." },
        { { { 40, 50 } }, 0, "One strength setting matches no note in this file and does nothing here." },
        { { { 40, 50 }, { 41, 0 } }, 0, "2 strength settings match no note in this file and do nothing here." },
        { { { 40, 50 } }, 2, "Lane controls use source notes; disable Transpose, Key Shift and ChordFit for an exact match." },
    };
    for (const auto& c : cases)
    {
        // Back to full on all 128 notes, since strengths left by the round before would be counted
        // as well.
        for (int note = 0; note < 128; ++note)
            model.setLaneStrength (note, 100);
        for (const auto& [note, strength] : c.strengths)
            model.setLaneStrength (note, strength);
        // Copied for the lambda to hold by value: the panel keeps the function after this round of
        // the loop has ended.
        const int semitones = c.semitones;
        panel->getTransformChain = [semitones]
        {
            TransformChain chain;
            chain.semitones = semitones;
            return chain;
        };
        // Asked for by hand, since storing a new chain function does not by itself bring the
        // warning up to date.
        panel->updateLaneTransformWarning();
        EXPECT_EQ (lanes.footerText(), c.footer) << c.strengths.size() << " " << c.semitones;
    }
}

TEST_F (GroovePanelWindow, TheAllAndNoneHeadsHoldTheirTranslatedWords)
{
    // The tables and the translation are set before open(), so the panel is built and laid out
    // with the Polish words.
    QuilloLocalisation::setBuiltInTables (&QuilloBinaryData::getNamedResource);
    const quillo::test::ScopedTranslation polish (QuilloLocalisation::builtInTable ("pl"));
    open();
    const auto font = quillo::ui::uiFont (11.0f, juce::Font::bold);
    const auto& list = panel->getLaneList();
    // TRANS gives here the words the panel shows, and the widths are measured in the heads' font.
    // A head narrower than its word would cut it off.
    const std::pair<juce::Rectangle<int>, juce::String> heads[] = { { list.allBounds, TRANS ("All") }, { list.noneBounds, TRANS ("None") } };
    ASSERT_NE (heads[0].second, "All") << "the table translates it";
    for (const auto& [bounds, text] : heads)
        EXPECT_GE ((float) bounds.getWidth(), font.getStringWidthFloat (text)) << text;
}

TEST_F (GroovePanelWindow, ThePreviewRendersOncePerRevisionAndNotWhileCollapsed)
{
    open();
    // Captured by reference below, so raising it is all it takes to tell the panel that the
    // transform has changed.
    int revision = 1;
    panel->getTransformRevision = [&] { return revision; };
    panel->getTransformChain = [this]
    {
        TransformChain chain;
        chain.groove = tools.makeGrooveParams();
        return chain;
    };
    // A bar of 6/8 is six eighths, which is 3 quarter beats. The preview counts beats in quarters,
    // hence the 3.0 below.
    const auto six = MidiFileBuilder().ticksPerQuarter (480).timeSignature (6, 8).notes (0, { { 60, 0, 240, 90 } })
                         .writeTo (folder.getChildFile ("six.mid"));
    showFile (six);
    // Setting the file renders by itself. The refresh calls after it render only if the revision
    // has moved on.
    EXPECT_EQ (panel->getModel().previewRenders(), 1);
    EXPECT_DOUBLE_EQ (panel->getPreviewThumbnail().getModel().getBeatsPerBar(), 3.0);
    panel->maybeRefreshPreview (false);
    EXPECT_EQ (panel->getModel().previewRenders(), 1) << "the same revision does not render again";
    ++revision;
    panel->maybeRefreshPreview (false);
    // The second call finds the key stored by the first, so two calls for one new revision add a
    // single render.
    panel->maybeRefreshPreview (false);
    EXPECT_EQ (panel->getModel().previewRenders(), 2);

    window->click (centreOf (panel->getPreviewHeader()));
    ASSERT_TRUE (panel->getModel().isPreviewCollapsed());
    // A new file and a new revision both arrive while collapsed. Neither renders, but the header
    // takes the new name at once.
    showFile (drumFile ("other.mid", { 36 }));
    ++revision;
    panel->maybeRefreshPreview (false);
    EXPECT_EQ (panel->getModel().previewRenders(), 2) << "nothing renders while collapsed";
    EXPECT_EQ (panel->getPreviewHeader().summaryText, "other.mid");
    window->click (centreOf (panel->getPreviewHeader()));
    // The skipped render is made up for on opening, once for both changes.
    EXPECT_EQ (panel->getModel().previewRenders(), 3) << "expanding renders at once";
    // This file has no time signature, and a MIDI file without one is in 4/4.
    EXPECT_DOUBLE_EQ (panel->getPreviewThumbnail().getModel().getBeatsPerBar(), 4.0);
}

TEST_F (GroovePanelWindow, TheDragHandsOverTheGroovedFileCutToTheLoop)
{
    open();
    ActivityCapture events;
    panel->getTransformRevision = [] { return 1; };
    // An empty chain is still a chain: it changes nothing but allows the drag. The missing one
    // further down refuses it.
    panel->getTransformChain = [] { return TransformChain {}; };
    // One note on each of four beats at 96 ticks per quarter, so a quarter of the length is
    // exactly one beat.
    const auto source = MidiFileBuilder().ticksPerQuarter (96).notes (0, { { 60, 0, 48, 90 }, { 62, 96, 48, 90 }, { 64, 192, 48, 90 },
                                                                            { 65, 288, 48, 90 } })
                            .writeTo (folder.getChildFile ("riff.mid"));
    showFile (source);
    juce::StringArray handed;
    // Takes the place of the system's drag and keeps the list of files handed over. The performer
    // is shared by the whole program, so the previous one is kept and put back below.
    const auto previous = ExternalFileDrag::setPerformer ([&] (const juce::StringArray& files, bool, juce::Component*)
    {
        handed = files;
        return true;
    });
    ASSERT_TRUE (panel->dragPreviewOut());
    ASSERT_EQ (handed.size(), 1);
    const juce::File dragged (handed[0]);
    EXPECT_TRUE (dragged.getFileName().startsWith ("riff_"));
    EXPECT_TRUE (dragged.getFileName().endsWith (".mid"));
    // The file may lie directly in quillo_drag or in a folder of its own below it; both are
    // accepted.
    EXPECT_EQ (dragged.getParentDirectory().getParentDirectory().getFileName() == "quillo_drag"
                   || dragged.getParentDirectory().getFileName() == "quillo_drag",
               true);
    juce::MemoryBlock bytes;
    ASSERT_TRUE (dragged.loadFileAsData (bytes));
    // Reads the MIDI file header, whose numbers are stored high byte first: bytes 8 and 9 hold the
    // format, 12 and 13 the ticks per quarter. Keeping 96 means that the notes need no rescaling.
    const auto* b = static_cast<const juce::uint8*> (bytes.getData());
    EXPECT_EQ ((b[8] << 8) | b[9], 0) << "format 0";
    EXPECT_EQ ((b[12] << 8) | b[13], 96) << "the source's resolution";
    const auto drags = named (events, "file.export.drag");
    ASSERT_EQ (drags.size(), 1u);
    EXPECT_EQ (drags[0].details["surface"], "groove");

    // Loop edges are fractions of the whole length: 0.25 to 0.5 is the second of the four beats.
    // The loop shows in the file's name, so a cut file can be told from a whole one.
    panel->getPreviewThumbnail().setLoopRegion (0.25, 0.5, true);
    ASSERT_TRUE (panel->dragPreviewOut());
    EXPECT_TRUE (handed[0].endsWith ("_loop.mid")) << handed[0];
    ExternalFileDrag::setPerformer (previous);

    // Without the function there is nothing to render from. The count stays at the two drags that
    // went out, so a refused drag is not reported.
    panel->getTransformChain = nullptr;
    EXPECT_FALSE (panel->dragPreviewOut()) << "no chain, no drag";
    EXPECT_EQ (named (events, "file.export.drag").size(), 2u);
}

TEST_F (GroovePanelWindow, TheDonorOverlayColoursStepsByTheirScaledOffset)
{
    open();
    auto config = tools.groove;
    // Timing at 130 percent stretches the offsets, so the overlay must show 10 as 13 and 3 as 3.9.
    config.timing = 130;
    config.grooveTemplate.base = GrooveBase::Sixteenth;
    config.grooveTemplate.lengthSteps = 2;
    config.grooveTemplate.steps = { { 10.0, 1.0f }, { 3.0, 1.0f } };
    setElsewhere (config);
    panel->pullFromProcessor();
    // The template came through the store and not from a preset, so there is no name to show for
    // it.
    EXPECT_EQ (panel->getDropZone().donorName, "(unsaved)");
    // Set in the model only; the call after it is what rebuilds the overlay from that state.
    panel->getModel().setDonorShown (true);
    panel->updateDonorOverlay();
    ASSERT_TRUE ((bool) panel->getPreviewThumbnail().getModel().getMarks().underlay);
    // One beat fills the 480 px, so a sixteenth takes 120. Step 0 is drawn at 13, step 1 at 120 +
    // 3.9, which falls on pixel 123.
    juce::Image image (juce::Image::ARGB, 480, 10, true);
    {
        juce::Graphics g (image);
        g.fillAll (juce::Colours::black);
        panel->getPreviewThumbnail().getModel().getMarks().underlay (g, { 0, 0, 480, 10 }, 1.0);
    }
    // The marks are drawn with alpha 0x2e over black, so the expected colour is that blend and not
    // the full one. The tolerance of 3 allows for rounding. The offset of 13 is coloured as late,
    // the one of 3.9 is small enough to stay grey.
    const auto blend = [] (juce::uint32 colour) { return juce::Colours::black.interpolatedWith (juce::Colour (colour), 0x2e / 255.0f); };
    const auto late = image.getPixelAt (13, 5);     // floor (13 / 480 × 480)
    const auto neutral = image.getPixelAt (123, 5); // floor (123.9 / 480 × 480)
    EXPECT_NEAR (late.getRed(), blend (0xffff8a2a).getRed(), 3);
    EXPECT_NEAR (late.getBlue(), blend (0xffff8a2a).getBlue(), 3);
    EXPECT_NEAR (neutral.getRed(), blend (0xff8a8a92).getRed(), 3);
    EXPECT_NEAR (neutral.getBlue(), blend (0xff8a8a92).getBlue(), 3);
}

TEST_F (GroovePanelWindow, GeometryFollowsTheWidths)
{
    open();
    // The content can be sized on its own, so the knob grid is tested at widths the window itself
    // does not have.
    auto& content = panel->getScrollContent();
    // Below 180 one column, up to 275 two (Quantize alone in the second row), from 276 one row of three.
    const struct { int width; int humanizeX, humanizeDy, quantizeX, quantizeDy; } cases[] {
        { 179, 0, 88, 0, 176 }, { 180, 96, 0, 0, 88 }, { 275, 143, 0, 0, 88 }, { 276, 96, 0, 192, 0 } };
    for (const auto& c : cases)
    {
        content.setSize (c.width, 3000);
        // Read again after each resize, because the rows above the grid may take more or less
        // height; only the distance from the first knob is checked.
        const int gridY = panel->getSwingKnob().getY();
        EXPECT_EQ (panel->getHumanizeKnob().getX(), c.humanizeX) << c.width;
        EXPECT_EQ (panel->getHumanizeKnob().getY() - gridY, c.humanizeDy) << c.width;
        EXPECT_EQ (panel->getQuantizeKnob().getX(), c.quantizeX) << c.width;
        EXPECT_EQ (panel->getQuantizeKnob().getY() - gridY, c.quantizeDy) << c.width;
    }

    auto& zone = panel->getDropZone();
    // With a donor named, the zone places the strip and the two knobs. Changing the field does not
    // lay anything out, hence the call to resized.
    zone.donorName = "D";
    zone.setBounds (0, 0, 400, 116);
    zone.resized();
    EXPECT_EQ (zone.profileStrip.getBounds(), juce::Rectangle<int> (12, 42, 200, 72));
    // From left to right: 12 margin, strip to 212, gap of 12, knob from 224 to 300, gap of 12,
    // knob from 312 to 388, which leaves 12 at the right edge of 400.
    EXPECT_EQ (panel->getTimingKnob().getBounds(), juce::Rectangle<int> (224, 40, 76, 76));
    EXPECT_EQ (panel->getVelocityKnob().getBounds(), juce::Rectangle<int> (312, 40, 76, 76));
    zone.donorName = {};
    zone.resized();

    // One, two or three top rows by width.
    const struct { int width; int segmentY; bool resetInRowOne; } rows[] { { 900, 8, true }, { 420, 44, true }, { 260, 44, false } };
    for (const auto& r : rows)
    {
        panel->setSize (r.width, 900);
        EXPECT_EQ (panel->getBaseSegmentAreas()[0].getY(), r.segmentY) << r.width;
        EXPECT_EQ (panel->getResetButton().getY() == 8, r.resetInRowOne) << r.width;
    }
}

// The lists inside the panel keep the wheel to themselves, even when they cannot scroll;
// elsewhere the wheel scrolls the panel.
TEST_F (GroovePanelWindow, AWheelOverTheListsNeverScrollsThePanel)
{
    open (420, 420);
    showFile (drumFile ("Beat.mid", { 36, 38, 42, 38 }));
    TestWindow::pump();
    auto& main = panel->getMainViewport();
    // Without anything to scroll, the checks for a still panel would pass whatever the lists did
    // with the wheel.
    ASSERT_GT (panel->getScrollContent().getHeight(), main.getHeight()) << "the panel must be able to scroll";

    // Tried from the top with a turn downwards, the one direction in which the panel could move
    // from here.
    window->wheel (centreOf (panel->getLaneList()), -1.0f);
    EXPECT_EQ (main.getViewPositionY(), 0) << "the lane list";

    window->wheel (centreOf (panel->getSwingKnob()), -1.0f);
    // Waited for, since the scrolling may come with later messages. It also proves that the wheel
    // events of this test reach the panel at all.
    ASSERT_TRUE (quillo::test::pumpMessagesUntil ([&] { return main.getViewPositionY() > 0; }, quillo::test::failureDeadline))
        << "the wheel elsewhere scrolls the panel";

    // Asks for more than there is; the viewport stops at its lowest position, which is read back
    // as the reference.
    main.setViewPosition (0, panel->getScrollContent().getHeight());
    TestWindow::pump();
    const int bottom = main.getViewPositionY();
    auto& list = panel->getLibraryList();
    // Aims at the middle of the list's parent, but no lower than 4 px above the panel's visible
    // edge, so the pointer is over the list and in view.
    const auto overList = centreOf (*list.getParentComponent()).withY (juce::jmin (centreOf (*list.getParentComponent()).y, main.getBottom() - 4));
    ASSERT_TRUE (main.getBounds().contains (overList));
    window->wheel (overList, 1.0f);
    EXPECT_EQ (main.getViewPositionY(), bottom) << "the library list";
}

// The seed line below Humanize takes its 20 px only while Humanize is on.
TEST_F (GroovePanelWindow, TheSeedLineMakesRoomOnlyWhileHumanizeIsOn)
{
    open();
    auto config = tools.groove;
    // Zero and 1 are the two sides of the switch: the least amount above zero is already enough
    // for the line to appear.
    config.random = 0;
    setElsewhere (config);
    panel->pullFromProcessor();
    TestWindow::pump();
    // The Presets button lies below the seed line, so its position shows how much room the line
    // takes.
    const int presetsWithout = panel->getPresetsButton().getY();
    config.random = 1;
    setElsewhere (config);
    panel->pullFromProcessor();
    TestWindow::pump();
    EXPECT_EQ (panel->getPresetsButton().getY(), presetsWithout + 20);
}

TEST_F (GroovePanelWindow, PixelsShowTheVeilTheGridTheZoneAndTheStrip)
{
    open();
    // A point 4 px from the segment's left edge and 8 px above its centre, clear of the label in
    // the middle, so that the colour read is the background's.
    const auto segment = [this] (int i) { return panel->getBaseSegmentAreas()[(size_t) i].getCentre().translated (-panel->getBaseSegmentAreas()[(size_t) i].getWidth() / 2 + 4, -8); };
    // Read while the groove is still off, to compare the same point once it is on.
    const auto veiled = window->colourAt (segment (2));
    window->click (panel->getBaseSegmentAreas()[0].getCentre());
    TestWindow::pump();
    const auto selected = window->colourAt (segment (0));
    const auto other = window->colourAt (segment (2));
    EXPECT_GT (selected.getBrightness(), other.getBrightness() + 0.1f) << "the selected segment is lit";
    EXPECT_TRUE (quillo::test::closeColour (other, juce::Colour (0xff161618))) << other.toString();
    EXPECT_FALSE (quillo::test::closeColour (veiled, other)) << "the veil is gone once on";

    auto& zone = panel->getDropZone();
    // A place in the zone's body that holds neither text nor button while it is empty.
    const auto zonePoint = inPanel (zone, { 20, 80 });
    ASSERT_TRUE (panel->getLocalBounds().contains (zonePoint));
    EXPECT_EQ (window->colourAt (zonePoint).getARGB(), 0xff141414u) << "empty zone";

    auto config = tools.groove;
    config.grooveTemplate.lengthSteps = 4;
    // The offsets are half a sixteenth either way, so steps 1 and 3 have bars at opposite sides
    // and steps 0 and 2 lie in time.
    config.grooveTemplate.steps = { { 0.0, 1.0f }, { 60.0, 1.0f }, { 0.0, 1.0f }, { -60.0, 1.0f } };
    setElsewhere (config);
    panel->pullFromProcessor();
    TestWindow::pump();
    EXPECT_EQ (window->colourAt (inPanel (zone, { 6, 30 })).getARGB(), 0xff202023u) << "loaded zone";
    // Step 1 is late by half a step: its bar sits right of the step centre.
    auto& strip = zone.profileStrip;
    const float sw = strip.getWidth() / 4.0f;
    // The centre of step 1 is at 1.5 steps; 0.45 further gives 1.95, just inside its right edge.
    // Only a bar that reaches out to the late side colours this point. Taken 8 px above the bottom
    // of the strip.
    const auto barPoint = inPanel (strip, { (int) (1.5f * sw + 0.45f * sw), strip.getHeight() - 8 });
    const auto bar = window->colourAt (barPoint);
    EXPECT_GT (bar.getRed(), bar.getBlue() + 60) << "late bars are orange";
}
} // namespace

namespace
{
// The texts of the labels inside the modal dialog now up.
juce::StringArray dialogTexts()
{
    juce::StringArray texts;
    // Index 0 is the front modal component. With no dialog up the result is empty, so a check for
    // a text fails with an empty list instead of crashing.
    auto* modal = juce::ModalComponentManager::getInstance()->getModalComponent (0);
    if (modal == nullptr)
        return texts;
    // Held in a std::function so that the lambda can call itself by name for the children.
    std::function<void (juce::Component&)> walk = [&] (juce::Component& c)
    {
        if (auto* label = dynamic_cast<juce::Label*> (&c))
            texts.add (label->getText());
        for (auto* child : c.getChildren())
            walk (*child);
    };
    walk (*modal);
    return texts;
}

TEST_F (GroovePanelWindow, TheDeleteQuestionIsTranslatedWholeWithTheNameAfterwards)
{
    open();
    const auto donor = drumFile ("Kit.mid", { 36, 38, 42, 38 });
    panel->getDropZone().filesDropped ({ donor.getFullPathName() }, 5, 5);
    ASSERT_EQ (panel->getGrooveLibrary().getUserEntries().size(), 1u);
    // A copy, because deleting changes the library's list and a reference into it would no longer
    // be valid for the checks at the end.
    const auto entry = panel->getGrooveLibrary().getUserEntries()[0];

    // The key holds the placeholder, not the name, so the sentence must be looked up first and the
    // name put in afterwards; a lookup of the finished sentence with "Kit" would find nothing.
    // JUCE takes ownership of the table and frees it when the mappings are replaced.
    juce::LocalisedStrings::setCurrentMappings (new juce::LocalisedStrings (
        "language: Test\n\"Delete \\\"{name}\\\"?\" = \"Efface << {name} >> ?\"\n", false));
    panel->promptDelete (entry);
    TestWindow::pump();
    // The dialog has its texts by now, so the table can go before they are checked, and no later
    // test sees it.
    juce::LocalisedStrings::setCurrentMappings (nullptr);
    EXPECT_TRUE (dialogTexts().contains ("Efface << Kit >> ?")) << dialogTexts().joinIntoString ("|");

    // Confirming deletes the applied preset and its identity; the stored template stays.
    window->press (juce::KeyPress (juce::KeyPress::returnKey));
    TestWindow::pump();
    EXPECT_FALSE (entry.file.existsAsFile());
    // Deleting the applied preset clears its name from the settings and the drop zone. The groove
    // that plays stays as it is, since the template was copied into the settings when it was
    // applied.
    EXPECT_TRUE (tools.groovePreset.name.isEmpty());
    EXPECT_TRUE (panel->getDropZone().donorName.isEmpty());
    EXPECT_TRUE (tools.groove.grooveTemplate.isUsable());
}

TEST_F (GroovePanelWindow, ARenameAnsweredAfterThePanelIsGoneChangesNothing)
{
    // The panel inside a holder, so that it can go while the window and its dialog stay.
    juce::Component holder;
    panel = std::make_unique<QuilloGroovePanel> (tools, audition, library);
    holder.addAndMakeVisible (*panel);
    panel->setBounds (0, 0, 420, 960);
    window = std::make_unique<TestWindow> (holder, 420, 960);
    TestWindow::pump();
    const auto donor = drumFile ("Kit.mid", { 36, 38, 42, 38 });
    panel->getDropZone().filesDropped ({ donor.getFullPathName() }, 5, 5);
    ASSERT_EQ (panel->getGrooveLibrary().getUserEntries().size(), 1u);
    const auto entry = panel->getGrooveLibrary().getUserEntries()[0];

    // Blank names change nothing.
    panel->promptRename (entry);
    TestWindow::pump();
    // The dialog gives the focus to its text field, which is how the field is found without
    // knowing the dialog's type.
    auto* editor = dynamic_cast<juce::TextEditor*> (juce::Component::getCurrentlyFocusedComponent());
    ASSERT_NE (editor, nullptr);
    // Three spaces count as no name once trimmed, so the answer is taken as no rename.
    editor->setText ("   ");
    window->press (juce::KeyPress (juce::KeyPress::returnKey));
    TestWindow::pump();
    EXPECT_TRUE (entry.file.existsAsFile());

    panel->promptRename (entry);
    TestWindow::pump();
    editor = dynamic_cast<juce::TextEditor*> (juce::Component::getCurrentlyFocusedComponent());
    ASSERT_NE (editor, nullptr);
    editor->setText ("Renamed");
    // The panel goes while its question is still open. The answer given next must notice that and
    // leave the file alone.
    panel.reset();
    window->press (juce::KeyPress (juce::KeyPress::returnKey));
    TestWindow::pump();
    EXPECT_TRUE (entry.file.existsAsFile());
    EXPECT_FALSE (entry.file.getSiblingFile ("Renamed.json").existsAsFile());
    window.reset();
}

// A preset whose template has no steps still names itself in the drop zone.
TEST_F (GroovePanelWindow, APresetWithoutStepsStillTitlesTheDropZone)
{
    open();
    const auto donor = drumFile ("Kit.mid", { 36, 38, 42, 38 });
    panel->getDropZone().filesDropped ({ donor.getFullPathName() }, 5, 5);
    auto entry = panel->getGrooveLibrary().getUserEntries()[0];
    // Works on a copy, so the preset keeps its name, file and settings and loses the template
    // alone.
    entry.grooveTemplate = {};
    panel->applyPreset (entry);
    TestWindow::pump();
    EXPECT_EQ (panel->getDropZone().donorName, entry.name);
    // The summary for an empty template comes from the same function the library rows use, so row
    // and zone cannot differ.
    EXPECT_EQ (panel->getDropZone().donorInfo, QuilloGroovePanel::GrooveLibraryList::metaForTemplate (entry.grooveTemplate, entry.sourceExt));
    EXPECT_FALSE (panel->getModel().donorTemplate().has_value()) << "no steps to overlay";
}

TEST_F (GroovePanelWindow, TheCurrentPresetRenamedKeepsItsModifiedMark)
{
    open();
    const auto donor = drumFile ("Kit.mid", { 36, 38, 42, 38 });
    panel->getDropZone().filesDropped ({ donor.getFullPathName() }, 5, 5);
    const auto entry = panel->getGrooveLibrary().getUserEntries()[0];
    // Makes the applied preset modified, so the rename can be seen to keep that mark.
    window->click (panel->getResetButton().getBounds().getCentre());
    ASSERT_TRUE (tools.groovePreset.dirty);
    panel->promptRename (entry);
    TestWindow::pump();
    auto* editor = dynamic_cast<juce::TextEditor*> (juce::Component::getCurrentlyFocusedComponent());
    ASSERT_NE (editor, nullptr);
    // The spaces at both ends are trimmed before the name is used for the preset and for its file.
    editor->setText ("  Renamed  ");
    window->press (juce::KeyPress (juce::KeyPress::returnKey));
    TestWindow::pump();
    EXPECT_EQ (tools.groovePreset.name, "Renamed");
    EXPECT_TRUE (tools.groovePreset.path.endsWith ("Renamed.json"));
    EXPECT_TRUE (tools.groovePreset.dirty);
    // The id of a user preset is its path, so the rename has to move the selection to the new
    // path, or the list would lose its mark.
    EXPECT_EQ (panel->getModel().selectedPresetId(), "u:" + tools.groovePreset.path);
    EXPECT_EQ (panel->getDropZone().donorName, "Renamed");
}

// A user row's summary: bars of the template's grid, whole when within a hundredth, with the
// donor's source label in front.
TEST (GrooveLibraryListSummary, BarsAndStepsByTheGridWithTheSourceInFront)
{
    using List = QuilloGroovePanel::GrooveLibraryList;
    // A bar holds 16 sixteenths, 8 eighths, 12 eighth triplets, 32 thirty-seconds or 24 sixteenth
    // triplets; 24 sixteenths are therefore 1.5 bars. A base outside the enum counts as
    // sixteenths.
    const struct { GrooveBase base; int steps; const char* label; const char* text; } cases[] = {
        { GrooveBase::Sixteenth, 32, "", "2 Bars (32 Steps)" },
        { GrooveBase::Sixteenth, 24, "", "1.5 Bars (24 Steps)" },
        { GrooveBase::Sixteenth, 0, "", "0 Bars (0 Steps)" },
        { GrooveBase::EighthTriplet, 24, "", "2 Bars (24 Steps)" },
        { GrooveBase::Eighth, 12, "", "1.5 Bars (12 Steps)" },
        { GrooveBase::ThirtySecond, 64, "", "2 Bars (64 Steps)" },
        { GrooveBase::SixteenthTriplet, 48, "", "2 Bars (48 Steps)" },
        { (GrooveBase) 9, 32, "", "2 Bars (32 Steps)" },
        { GrooveBase::Sixteenth, 32, "mid", "mid \xc2\xb7 2 Bars (32 Steps)" },
    };
    for (const auto& c : cases)
    {
        GrooveTemplate t;
        t.base = c.base;
        t.lengthSteps = c.steps;
        // The middle dot is two bytes in UTF-8, so the text must be decoded as such before it is
        // compared.
        EXPECT_EQ (List::metaForTemplate (t, c.label), juce::String::fromUTF8 (c.text)) << (int) c.base << " " << c.steps;
    }
}

// The list's height and places follow the width and the two sections, also when one is empty.
TEST (GrooveLibraryListLayout, SectionsStackAndChipsKeepTheirLeastWidth)
{
    auto entry = [] (const juce::String& name, bool factory)
    {
        GrooveEntry e;
        e.name = name;
        e.isFactory = factory;
        if (! factory)
            e.file = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile (name + ".json");
        return e;
    };
    QuilloGroovePanel::GrooveLibraryList list;
    // The height of 1 is a start value; rebuild sets the real height from the content and the
    // width of 300.
    list.setBounds (0, 0, 300, 1);
    list.rebuild ({}, { entry ("Mine", false), entry ("Other", false) }, {});
    // A header takes 18 px and a row 30. The factory header ends at 18, the user header at 36, the
    // rows start at 36 and 66, and the list ends at 96.
    EXPECT_EQ (list.userHeaderY, 18) << "no factory grooves: the user header under the factory header";
    ASSERT_EQ (list.rowTops.size(), 2u);
    EXPECT_EQ (list.rowTops[0], 36);
    EXPECT_EQ (list.rowTops[1], 66);
    EXPECT_EQ (list.getHeight(), 96);

    list.rebuild ({ entry ("A", true) }, {}, {});
    ASSERT_EQ (list.chipBounds.size(), 1u);
    // The chip starts 5 px below the 18 px header and is 21 high, so it ends at 44. The user
    // header follows 9 px later, at 53.
    EXPECT_EQ (list.chipBounds[0], juce::Rectangle<int> (8, 23, 36, 21)) << "a narrow name gets a 36 px chip";
    EXPECT_EQ (list.userHeaderY, 53);
    EXPECT_EQ (list.getHeight(), 53 + 18) << "no user grooves: the list ends under the user header";

    // Factory ids are built from the name alone, so both chips match the same id.
    list.rebuild ({ entry ("Swing 1/16 Light", true), entry ("Swing 1/16 Light", true) }, {}, "f:Swing 1/16 Light");
    EXPECT_EQ (list.selectedChip, 1) << "with two chips of one name the later is marked";
    list.rebuild (list.factoryEntries, {}, "f:Nothing");
    // An id that matches no entry leaves no chip marked; -1 stands for none.
    EXPECT_EQ (list.selectedChip, -1);

    // A width of 5 must not give a zero or negative room for the chips, so both calls wrap them
    // the same way and give the same height.
    EXPECT_EQ (list.layoutContent (5), list.layoutContent (17)) << "a width below 18 counts as 17";
    for (const auto& chip : list.chipBounds)
        EXPECT_EQ (chip.getWidth(), 36) << "chips keep 36 px, wider than the list";
}

// A chip click marks the chip and clears a marked user row at once; a press on a row that is
// released outside it still loads that row's groove, after the click's own handling.
TEST_F (GroovePanelWindow, AChipClickClearsTheRowMarkAndARowReleaseOutsideLoads)
{
    QuilloGroovePanel::GrooveLibraryList list;
    GrooveEntry factory;
    factory.name = "Straight";
    factory.isFactory = true;
    GrooveEntry user;
    user.name = "Mine";
    user.file = folder.getChildFile ("Mine.json");
    list.setBounds (0, 0, 300, 1);
    // The id given here marks the user row from the start, which is what the chip click has to
    // undo.
    list.rebuild ({ factory }, { user }, "u:" + user.file.getFullPathName());
    juce::Component holder;
    holder.addAndMakeVisible (list);
    window = std::make_unique<TestWindow> (holder, 300, 200);
    TestWindow::pump();
    ASSERT_EQ (list.rows.size(), 1u);
    ASSERT_TRUE (list.rows[0]->selected);

    juce::StringArray loaded;
    list.onLoad = [&] (const GrooveEntry& e)
    {
        // Notes whether the row was still marked at the moment of loading, so the test sees the
        // order of the two steps and not just the final state.
        loaded.add (e.name + (list.rows.empty() || ! list.rows[0]->selected ? "" : " marked"));
    };
    window->click (list.chipBounds[0].getCentre());
    EXPECT_EQ (list.selectedChip, 0);
    EXPECT_EQ (loaded, juce::StringArray ("Straight")) << "the row's mark was gone before the load";

    auto& row = *list.rows[0];
    const auto inRow = holder.getLocalPoint (&row, juce::Point<int> (40, 15));
    window->mouseDown (inRow);
    // The release at 190 is far below the row, yet the press on it decides which groove is loaded.
    window->mouseDrag ({ inRow.x, 190 });
    window->mouseUp ({ inRow.x, 190 });
    // The row's load is not made inside the mouse release but arrives as a message after it, so
    // without the pump "Mine" would still be missing.
    TestWindow::pump();
    EXPECT_EQ (loaded, juce::StringArray ("Straight", "Mine"));
    // The window shows the local holder and has to close before holder and list are destroyed.
    window.reset();
}

// The zone's header folds a loaded donor to its header line with the knobs' summary; a press
// without a donor, below the header or on the Browse button folds nothing, and a preset
// applied while folded opens the zone again.
TEST_F (GroovePanelWindow, TheHeaderFoldsALoadedDonorAndAPresetOpensItAgain)
{
    open();
    auto& zone = panel->getDropZone();
    // Worked out anew at each use, because the zone can move within the panel when its height
    // changes.
    const auto header = [&] { return inPanel (zone, { 40, 20 }); };
    window->click (header());
    EXPECT_FALSE (zone.collapsed) << "nothing to fold without a donor";

    const auto donor = drumFile ("Kit.mid", { 36, 38, 42, 38 });
    zone.filesDropped ({ donor.getFullPathName() }, 5, 5);
    TestWindow::pump();
    ASSERT_TRUE (zone.hasDonor());
    // The full height with a donor is 116; folded, only the 40 px of the header remain.
    ASSERT_EQ (zone.getHeight(), 116);
    window->click (inPanel (zone, { 6, 60 }));
    EXPECT_FALSE (zone.collapsed) << "a press below the header folds nothing";
    int browsed = 0;
    // Counts the request and never answers, so nothing is imported and a change of the fold could
    // come only from the click itself.
    panel->chooseDonorFile = [&browsed] (std::function<void (const juce::File&)>) { ++browsed; };
    window->click (centreOf (zone.browseButton));
    EXPECT_EQ (browsed, 1);
    EXPECT_FALSE (zone.collapsed) << "the Browse button folds nothing";

    window->click (header());
    EXPECT_TRUE (zone.collapsed);
    EXPECT_EQ (zone.getHeight(), 40);
    EXPECT_FALSE (zone.profileStrip.isVisible());
    EXPECT_FALSE (panel->getTimingKnob().isVisible());
    // The folded line has to stand in for the hidden knobs, so it adds their values to the donor's
    // summary: timing at 100 and velocity at 0, as they are by default.
    EXPECT_EQ (zone.collapsedTail(), zone.donorInfo + juce::String::fromUTF8 (" \xc2\xb7 Timing 100% \xc2\xb7 Vel 0%"));

    auto& list = panel->getLibraryList();
    ASSERT_FALSE (list.chipBounds.empty());
    window->click (inPanel (list, list.chipBounds[0].getCentre()));
    // What the new preset brought would be hidden in a folded zone, so applying one opens it, with
    // strip and knobs.
    EXPECT_FALSE (zone.collapsed) << "a preset applied shows the zone open";
    EXPECT_EQ (zone.getHeight(), 116);
    EXPECT_TRUE (zone.profileStrip.isVisible());
}

TEST_F (GroovePanelWindow, TheDropSignIsDrawnNotLeftToTheFont)
{
    open();
    auto& zone = panel->getDropZone();
    // A fixed size, so that the sign lies at known pixels whatever the panel's layout.
    zone.setBounds (0, 0, 400, 116);
    const auto image = zone.createComponentSnapshot (zone.getLocalBounds());
    // The sign's box at the hint's start: a stroke in the secondary colour, no box outline.
    int lit = 0, boxEdge = 0;
    // The box is 9 px wide and 13 high. Red above 0x50 counts as drawn; columns 8 and 16 are its
    // sides and are counted separately. Two full sides would give 26 such pixels, so fewer than 6
    // rules out an outline, while more than 8 in all shows that something was drawn.
    for (int y = 14; y < 27; ++y)
        for (int x = 8; x < 17; ++x)
        {
            const auto c = image.getPixelAt (x, y);
            lit += c.getRed() > 0x50 ? 1 : 0;
            boxEdge += (x == 8 || x == 16) && c.getRed() > 0x50 ? 1 : 0;
        }
    EXPECT_GT (lit, 8);
    EXPECT_LT (boxEdge, 6) << "no tall box edges of a missing glyph";
}
} // namespace

// In the drawer at the comfortable window size the Moves hint reads whole on the lines
// its footer holds.
TEST_F (GroovePanelWindow, TheMovesHintReadsWholeInTheDrawerAtTheComfortableSize)
{
    open (366, 620);
    auto& lanes = panel->getLaneList();
    ASSERT_TRUE (lanes.isShowing() && ! lanes.collapsed);
    // Taken at scale 1, so that a pixel of the image is a pixel of the component and the row
    // numbers can be compared with heights in the layout.
    const auto shot = lanes.createComponentSnapshot (lanes.getLocalBounds(), true, 1.0f);
    // The footer is the lowest 52 px of the lane list.
    const int footerTop = lanes.getHeight() - 52;
    // Read 4 px from the left, outside the columns searched for text, which start at 8.
    const auto background = shot.getPixelAt (4, footerTop + 4);
    int first = -1, last = -1;
    for (int y = footerTop; y < lanes.getHeight(); ++y)
        for (int x = 8; x < lanes.getWidth() - 8; ++x)
            if (std::abs (shot.getPixelAt (x, y).getBrightness() - background.getBrightness()) > 0.1f)
            {
                // The rows are searched from top to bottom, so the first hit stays and the last
                // one moves down: together they span the text's ink.
                first = first < 0 ? y : first;
                last = y;
            }
    const int lineHeight = (int) std::ceil (quillo::ui::uiFont (10.5f).getHeight());
    // Three lines of it, not two ending in an ellipsis.
    EXPECT_GE (last - first, 2 * lineHeight + lineHeight / 2) << "ink from " << first << " to " << last;
}
