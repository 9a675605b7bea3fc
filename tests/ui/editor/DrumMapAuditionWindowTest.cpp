// The drum map's share of the window over a real library: the Original plays the
// file untouched and the Mapping through the drum map alone, and a switch of the
// stage or a change made by another program is heard at once.
#include "tests/ui/editor/LibraryEditorFixture.h"

#include "tests/support/ProcessorBlocks.h"

#include "app/activity/QuilloActivity.h"
#include "core/audition/TransformChain.h"
#include "master/synth/SystemSynthEngine.h"
#include "ui/drummap/DrumMapPanel.h"
#include "ui/groove/GroovePanel.h"
#include "ui/inspector/InspectorPanel.h"
#include "ui/notes/DetailPianoRollOverlay.h"
#include "ui/notes/LoopRegionStore.h"
#include "ui/shell/inspector/DetailRollController.h"
#include "ui/shell/inspector/InspectorArea.h"
#include "ui/shell/audition/LibraryAudition.h"
#include "ui/shell/drawer/ToolDrawer.h"
#include "ui/shell/browse/BrowseController.h"
#include "ui/toolkit/ToolHelpText.h"

#include <algorithm>
#include <set>

using namespace quillo::test;

namespace
{
// The tests tell the two versions apart by pitch alone: the file's 60-64 and the mapped 36-40 do
// not overlap, so a single note from the wrong path puts the heard set out of range. The helpers
// read the processor's MIDI output and its loop region, and work the drawer through clicks on the
// window.
class DrumMapAuditionWindow : public LibraryEditorFixture
{
protected:
    // The fixture's files play 60-64; the mapping moves them to 36-40.
    static QuilloMasterProcessor::DrumMapConfig mapping (bool enabled)
    {
        // Each row sends its note two octaves down: 60 becomes 36 and 64 becomes 40, five rows in
        // all.
        std::vector<DrumMapProcessor::DrumMapRow> rows;
        for (int note = 60; note <= 64; ++note)
            rows.push_back ({ note, "", note - 24, "", "" });
        QuilloMasterProcessor::DrumMapConfig config;
        config.enabled = enabled;
        config.octaveEquivalence = true;
        // The rows travel in the config as one built value, so a test can compare the whole
        // mapping in one step, and the panel has to read the five rows back out of it.
        config.data = DrumMapProcessor::Parser::buildData (rows);
        return config;
    }

    // The notes the host track hears over the next blocks (one beat is 43 blocks).
    std::set<int> notesHeard (int blocks = 60)
    {
        // 60 blocks are about 1.4 beats, so the start of at least one beat falls inside the run
        // wherever the clip stands. Only note-ons are gathered; note-offs left over from a clip
        // that was just replaced do not count.
        std::set<int> notes;
        juce::AudioBuffer<float> audio (2, 512);
        juce::MidiBuffer midi;
        for (int i = 0; i < blocks; ++i)
        {
            // processBlock takes its MIDI input and leaves its output in the same buffer. Without
            // the clear, one block's notes would go back in as input to the next.
            midi.clear();
            processor->processBlock (audio, midi);
            // isNoteOn() is false for a note-on of velocity 0, which MIDI treats as a note-off.
            for (const auto meta : midi)
                if (const auto m = meta.getMessage(); m.isNoteOn())
                    notes.insert (m.getNoteNumber());
        }
        return notes;
    }

    static bool within (const std::set<int>& notes, int low, int high)
    {
        // The set is sorted, so its first and last elements are the lowest and highest pitch and
        // checking those two covers the rest. Silence fails: an empty set is never within a range.
        return ! notes.empty() && *notes.begin() >= low && *notes.rbegin() <= high;
    }

    // The drawer opened on the drum map, its preview drawn for the selected file.
    quillo::ui::DrumMapPanel* showDrumMap()
    {
        auto& drawer = editor->getToolDrawer();
        const auto& order = drawer.getOrder();
        // The tabs are addressed by their place in the drawer's order, not by the tool's own
        // number, so the place is looked up first.
        const auto slot = (int) (std::find (order.begin(), order.end(), (int) quillo::ui::ToolHelpText::Tool::DrumMap) - order.begin());
        // The click is given in the editor's coordinates, so the tab's centre is converted from
        // the tab strip's.
        window->click (editor->getLocalPoint (&drawer.getTabs(), drawer.getTabs().tabBounds (slot).getCentre()));
        auto* panel = drawer.drumMap();
        // The preview is filled in while messages run, so the wait needs both a visible panel and
        // a thumbnail with a pattern. A timeout gives nullptr, which callers must assert on before
        // they use the panel.
        if (panel == nullptr
            || ! pumpMessagesUntil ([panel] { return panel->isShowing() && panel->getMappedThumbnail().getModel().hasPattern(); },
                                    quillo::test::failureDeadline))
            return nullptr;
        return panel;
    }

    // Clicks the first enabled button with this id in the thumbnail's gutter. A missing or
    // disabled button gives false and no click, so callers wrap it in ASSERT_TRUE.
    bool clickGutter (NoteThumbnailComponent& thumbnail, const char* id)
    {
        auto& gutter = thumbnail.getGutter();
        for (const auto& b : gutter.buttons)
            if (b.id == id && b.enabled)
            {
                window->click (editor->getLocalPoint (&gutter, b.bounds.getCentre()));
                return true;
            }
        return false;
    }

    // Returned by value: each call takes a fresh copy of the region, so read it again after every
    // action.
    quillo::master::AuditionController::LoopRegion auditionLoop() const { return processor->getAuditionController().browserLoopRegion; }
};

TEST_F (DrumMapAuditionWindow, TheOriginalIsUntouchedWhileTheStageIsOn)
{
    processor->setDrumMapConfig (mapping (true));
    editor->getBrowse().applySelectionEffect (ids[0]);
    auto* panel = editor->getToolDrawer().drumMap();
    ASSERT_NE (panel, nullptr);

    // The panel's callbacks are called directly here, so the drawer need not be open on the drum
    // map and no thumbnail has to be drawn.
    panel->onPlayOriginal();
    const auto original = notesHeard();
    // The stage is enabled at this point, so hearing 60-64 shows that the Original goes round it.
    EXPECT_TRUE (within (original, 60, 64)) << *original.begin();

    panel->onPlayMapping();
    const auto mapped = notesHeard();
    EXPECT_TRUE (within (mapped, 36, 40)) << *mapped.begin();

    // Back to the Original from the mapping's thumbnail position.
    panel->onPlayOriginal();
    // The preview mark has to go along with the mapped notes; it would otherwise still describe a
    // clip that is no longer sounding.
    EXPECT_FALSE (editor->getLibraryAudition().isDrumMapPreviewAudition());
    EXPECT_TRUE (within (notesHeard(), 60, 64));
}

TEST_F (DrumMapAuditionWindow, AGrooveEditKeepsTheMappedPreviewDrumMapOnly)
{
    processor->setDrumMapConfig (mapping (true));
    // A stored shift a tritone up: through the whole chain no note lands on a mapped one.
    ASSERT_TRUE (settleList());
    // 60-64 raised by 6 are 66-70. Even with octaves treated as equal these are pitch classes
    // 6-10, while the mapping knows only 0-4. Hearing 36-40 therefore proves that the stored shift
    // was left out. It is set before the file is selected, and the next line checks that row 0
    // really is that file.
    editor->getBrowse().getLiveModel()->rows().mutableRowAt (0)->semitoneOffset = 6;
    ASSERT_EQ (editor->getBrowse().getLiveModel()->rows().rowAt (0)->id, ids[0]);
    editor->getBrowse().applySelectionEffect (ids[0]);
    auto* panel = editor->getToolDrawer().drumMap();
    ASSERT_NE (panel, nullptr);
    panel->onPlayMapping();
    ASSERT_TRUE (within (notesHeard(), 36, 40));

    // Nothing in the test restarts the clip after this call; what is heard next is whatever the
    // switch itself made of the running preview.
    editor->getToolDrawer().setGrooveEnabled (true);
    EXPECT_EQ (sounding(), ids[0]);

    EXPECT_TRUE (editor->getLibraryAudition().isDrumMapPreviewAudition());
    auto heard = notesHeard();
    EXPECT_TRUE (within (heard, 36, 40)) << "switching the groove on: " << (heard.empty() ? -1 : *heard.begin());

    // A knob's edit restarts the clip from the window's tick.
    auto* groove = editor->getToolDrawer().groove();
    ASSERT_NE (groove, nullptr);
    // Read before the edit, so that changes made inside onChanged() count too. The wait ends only
    // when the counter has risen by at least two: from 7 it has to reach 9, and 8 is not enough.
    const auto before = editor->getLibraryAudition().getTransformChangeCounter();
    groove->onChanged();
    ASSERT_TRUE (pumpMessagesUntil ([&] { return editor->getLibraryAudition().getTransformChangeCounter() > before + 1; }, quillo::test::failureDeadline));
    heard = notesHeard();
    EXPECT_TRUE (within (heard, 36, 40)) << "a groove edit: " << (heard.empty() ? -1 : *heard.begin());
}

TEST_F (DrumMapAuditionWindow, SwitchingTheStageIsHeardAtOnce)
{
    // The rows are already in place and only the switch is off, so the later change from 60-64 to
    // 36-40 can come from the switch alone.
    processor->setDrumMapConfig (mapping (false));
    editor->getBrowse().applySelectionEffect (ids[0]);
    // An empty transform chain: nothing but the drum map stage can move the pitches.
    processor->publishLibraryAudition (ids[0], TransformChain {}, 0.0, true, AuditionLaunchMode::Immediate, false, false, false);
    EXPECT_TRUE (within (notesHeard(), 60, 64));

    editor->getToolDrawer().applyDrumMapEnabled (true);
    EXPECT_EQ (sounding(), ids[0]);
    EXPECT_TRUE (within (notesHeard(), 36, 40)) << "the playing file follows the switch";
    EXPECT_TRUE (editor->getInspectorArea().getInspector().getDrumMapToggle().getToggleState());
}

// The panel's "Enable DrumMap" clicked off and on: only the stage's switch changes, the
// mapping stays, and each click is told to the activity log.
TEST_F (DrumMapAuditionWindow, TheEnableToggleSwitchesOnlyTheStage)
{
    // Adds itself as a sink on construction and removes itself on destruction, so a failed ASSERT
    // that leaves the test early does not leave the log holding a pointer to a dead local.
    struct Tap : QuilloActivity::Sink
    {
        Tap() { QuilloActivity::addSink (this); }
        ~Tap() override { QuilloActivity::removeSink (this); }
        void onEvent (const ActivityEvent& e, juce::int64) override
        {
            // One string per event holds both the message and the new state, for example "Disabled
            // DrumMap/0".
            if (e.name == "transform.drummap.enable")
                messages.add (e.message + "/" + e.details["enabled"]);
        }
        juce::StringArray messages;
    } tap;

    auto config = mapping (true);
    config.activeFile = "Rock.csv";
    processor->setDrumMapConfig (config);
    // The config went straight to the processor, so the counter is raised as well and the panel is
    // given time to take it over before the first click.
    processor->drumMapChangeCounter.fetch_add (1);
    auto& drawer = editor->getToolDrawer();
    const auto& order = drawer.getOrder();
    const auto slot = (int) (std::find (order.begin(), order.end(), (int) quillo::ui::ToolHelpText::Tool::DrumMap) - order.begin());
    window->click (editor->getLocalPoint (&drawer.getTabs(), drawer.getTabs().tabBounds (slot).getCentre()));
    auto* panel = drawer.drumMap();
    ASSERT_TRUE (panel != nullptr && panel->isShowing());
    ASSERT_TRUE (pumpMessagesUntil ([panel] { return panel->model().isEnabled(); }, quillo::test::failureDeadline));
    // Drops whatever the setup logged, so that only the two clicks are compared at the end.
    tap.messages.clear();

    auto& toggle = panel->getEnableToggle();
    // Off comes first because the panel starts enabled; each click flips the state the one before
    // it left.
    for (const bool on : { false, true })
    {
        window->click (editor->getLocalPoint (&toggle, toggle.getLocalBounds().getCentre()));
        // Read back from the processor rather than the panel, to show that the click reached the
        // config that is played and left its file name and data alone.
        const auto now = processor->getDrumMapConfig();
        EXPECT_EQ (now.enabled, on);
        EXPECT_EQ (now.activeFile, "Rock.csv");
        EXPECT_EQ (now.data, config.data) << "the mapping stays";
        EXPECT_EQ (panel->model().isEnabled(), on);
        EXPECT_EQ (toggle.getToggleState(), on);
        EXPECT_EQ (editor->getInspectorArea().getInspector().getDrumMapToggle().getToggleState(), on);
    }
    // The whole list is compared, so a second event for one click would fail as surely as a
    // missing one.
    EXPECT_EQ (tap.messages, juce::StringArray ({ "Disabled DrumMap/0", "Enabled DrumMap/1" }));
}

TEST_F (DrumMapAuditionWindow, AChangeFromAnotherProgramIsTakenOverAndHeard)
{
    editor->getBrowse().applySelectionEffect (ids[0]);
    processor->publishLibraryAudition (ids[0], TransformChain {}, 0.0, true, AuditionLaunchMode::Immediate, false, false, false);
    EXPECT_TRUE (within (notesHeard(), 60, 64));

    processor->setDrumMapConfig (mapping (true));
    // Setting the config and raising the counter stands in for the other program; no method of the
    // editor is called.
    processor->drumMapChangeCounter.fetch_add (1);
    auto* panel = editor->getToolDrawer().drumMap();
    ASSERT_TRUE (pumpMessagesUntil ([panel] { return panel->model().isEnabled(); }, quillo::test::failureDeadline));
    EXPECT_TRUE (panel->getEnableToggle().getToggleState());
    // One row for each of the notes 60 to 64, read back from the config's data.
    EXPECT_EQ (panel->model().getRows().size(), 5u);
    EXPECT_TRUE (editor->getInspectorArea().getInspector().getDrumMapToggle().getToggleState());
    EXPECT_EQ (sounding(), ids[0]);
    EXPECT_TRUE (within (notesHeard(), 36, 40));
}

TEST_F (DrumMapAuditionWindow, TheMappingIsHeardThroughTheGmSynth)
{
    processor->applyUnifiedOutputMode (QuilloMasterProcessor::UnifiedOutputMode::systemSynth, false);
    processor->setDrumMapConfig (mapping (true));
    editor->getBrowse().applySelectionEffect (ids[0]);
    editor->getToolDrawer().drumMap()->onPlayMapping();
    EXPECT_TRUE (editor->getLibraryAudition().isDrumMapPreviewAudition());
    const auto loudest = [this] (int blocks) { return runProcessorBlocks (*processor, blocks); };
    // These blocks are run for their effect and their result is dropped, since the wait for the
    // synth to be ready comes only afterwards. The level is measured over the 40 blocks that
    // follow.
    loudest (3);
    ASSERT_TRUE (pumpMessagesUntil ([this] { return processor->getSystemSynth().isReady(); }, quillo::test::failureDeadline));
    EXPECT_GT (loudest (40), 0.01f);
}

// The mapped preview belongs to the selected file: once the list's selection moves to
// another file, the sounding clip no longer counts as the drum map's preview.
TEST_F (DrumMapAuditionWindow, SelectingAnotherFileEndsTheMappedPreview)
{
    processor->setDrumMapConfig (mapping (true));
    ASSERT_TRUE (settleList());
    auto& table = editor->getBrowse().getFileTable();
    // A point 120 pixels in from the row's left edge, whatever the row's full width, converted to
    // the editor's coordinates.
    const auto rowPoint = [&] (int row)
    {
        const auto r = table.getRowPosition (row, true);
        return editor->getLocalPoint (&table, r.getCentre().withX (r.getX() + 120));
    };
    auto& inspector = editor->getInspectorArea().getInspector();
    window->click (rowPoint (0));
    ASSERT_TRUE (pumpMessagesUntil ([&] { return inspector.model().hasFile(); }, quillo::test::failureDeadline));
    // Taken from the inspector and not from ids, so the test does not depend on how the list is
    // sorted.
    const auto first = inspector.model().getRecord().id;
    auto* panel = editor->getToolDrawer().drumMap();
    ASSERT_NE (panel, nullptr);
    panel->onPlayMapping();
    render (4);
    ASSERT_TRUE (editor->getLibraryAudition().isDrumMapPreviewAudition());
    ASSERT_EQ (sounding(), first);

    window->click (rowPoint (1));
    ASSERT_TRUE (pumpMessagesUntil ([&] { return inspector.model().getRecord().id != first; }, quillo::test::failureDeadline));
    EXPECT_EQ (sounding(), first) << "a selection alone starts nothing";
    // The same clip still sounds, yet the mark is gone: it depends on the selection as well as on
    // what plays.
    EXPECT_FALSE (editor->getLibraryAudition().isDrumMapPreviewAudition());
}

// The mapping's expand button opens the roll on the selected library file, named as
// the mapping and showing the mapping thumbnail's notes.
TEST_F (DrumMapAuditionWindow, TheMappingsExpandButtonOpensTheRollOnTheSelectedFile)
{
    processor->setDrumMapConfig (mapping (true));
    editor->getBrowse().applySelectionEffect (ids[0]);
    auto* panel = showDrumMap();
    ASSERT_NE (panel, nullptr);
    ASSERT_TRUE (clickGutter (panel->getMappedThumbnail(), "expand"));
    // Looked up anew on each call, because there is no overlay until the click has been worked
    // through.
    const auto roll = [this] { return editor->getInspectorArea().getDetailRoll()->getDetailOverlay(); };
    ASSERT_TRUE (pumpMessagesUntil ([&] { return roll() != nullptr; }, quillo::test::failureDeadline));
    EXPECT_EQ (roll()->model().libraryFileId(), ids[0]) << "the roll works on the selected file";
    EXPECT_EQ (roll()->model().displayName(), juce::File (paths[0]).getFileNameWithoutExtension() + " (Mapping)");
    // Sets of distinct pitches are compared; the number of notes and their timing are not.
    std::set<int> pitches;
    for (const auto& note : roll()->model().pattern().notes)
        pitches.insert (note.pitch);
    std::set<int> shown;
    for (const auto& note : panel->getMappedThumbnail().getModel().getPattern().notes)
        shown.insert (note.pitch);
    EXPECT_EQ (pitches, shown) << "the mapping thumbnail's notes";
}

// Starting either version puts the selected file's loop region on the audition; a file
// without one plays whole.
TEST_F (DrumMapAuditionWindow, EachVersionStartsWithTheSelectedFilesLoop)
{
    processor->setDrumMapConfig (mapping (true));
    // 0.25 and 0.75 are exact in float, so they still match as doubles below; a value such as 0.1f
    // would not.
    editor->getInspectorArea().getLoopRegionStore()->setRegion (paths[0], 0.25f, 0.75f);
    editor->getBrowse().applySelectionEffect (ids[0]);
    auto* panel = showDrumMap();
    ASSERT_NE (panel, nullptr);
    for (auto* thumbnail : { &panel->getMappedThumbnail(), &panel->getSourceThumbnail() })
    {
        // Reset before each start, so the second thumbnail cannot pass on the region the first one
        // left behind.
        processor->getAuditionController().setBrowserLoopRegion (false, 0.0, 1.0);
        ASSERT_TRUE (clickGutter (*thumbnail, "play"));
        render (2);
        ASSERT_EQ (sounding(), ids[0]);
        EXPECT_TRUE (auditionLoop().enabled);
        EXPECT_DOUBLE_EQ (auditionLoop().start, 0.25);
        EXPECT_DOUBLE_EQ (auditionLoop().end, 0.75);
    }

    editor->getBrowse().applySelectionEffect (ids[1]);
    // The click must wait until the panel has moved on to the second file, or it could still start
    // the first.
    ASSERT_TRUE (pumpMessagesUntil ([&] { return panel->model().getInspectedFile().id == ids[1]; }, quillo::test::failureDeadline));
    // A leftover region is planted on purpose: starting a file without a loop has to replace it
    // with 0 to 1, switched off, and not merely leave it alone.
    processor->getAuditionController().setBrowserLoopRegion (true, 0.5, 0.9);
    ASSERT_TRUE (clickGutter (panel->getMappedThumbnail(), "play"));
    render (2);
    ASSERT_EQ (sounding(), ids[1]);
    EXPECT_FALSE (auditionLoop().enabled) << "no region: the whole file";
    EXPECT_DOUBLE_EQ (auditionLoop().start, 0.0);
    EXPECT_DOUBLE_EQ (auditionLoop().end, 1.0);
}

} // namespace
