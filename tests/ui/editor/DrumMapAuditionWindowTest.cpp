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
class DrumMapAuditionWindow : public LibraryEditorFixture
{
protected:
    // The fixture's files play 60-64; the mapping moves them to 36-40.
    static QuilloMasterProcessor::DrumMapConfig mapping (bool enabled)
    {
        std::vector<DrumMapProcessor::DrumMapRow> rows;
        for (int note = 60; note <= 64; ++note)
            rows.push_back ({ note, "", note - 24, "", "" });
        QuilloMasterProcessor::DrumMapConfig config;
        config.enabled = enabled;
        config.octaveEquivalence = true;
        config.data = DrumMapProcessor::Parser::buildData (rows);
        return config;
    }

    // The notes the host track hears over the next blocks (one beat is 43 blocks).
    std::set<int> notesHeard (int blocks = 60)
    {
        std::set<int> notes;
        juce::AudioBuffer<float> audio (2, 512);
        juce::MidiBuffer midi;
        for (int i = 0; i < blocks; ++i)
        {
            midi.clear();
            processor->processBlock (audio, midi);
            for (const auto meta : midi)
                if (const auto m = meta.getMessage(); m.isNoteOn())
                    notes.insert (m.getNoteNumber());
        }
        return notes;
    }

    static bool within (const std::set<int>& notes, int low, int high)
    {
        return ! notes.empty() && *notes.begin() >= low && *notes.rbegin() <= high;
    }
};

TEST_F (DrumMapAuditionWindow, TheOriginalIsUntouchedWhileTheStageIsOn)
{
    processor->setDrumMapConfig (mapping (true));
    editor->getBrowse().applySelectionEffect (ids[0]);
    auto* panel = editor->getToolDrawer().drumMap();
    ASSERT_NE (panel, nullptr);

    panel->onPlayOriginal();
    const auto original = notesHeard();
    EXPECT_TRUE (within (original, 60, 64)) << *original.begin();

    panel->onPlayMapping();
    const auto mapped = notesHeard();
    EXPECT_TRUE (within (mapped, 36, 40)) << *mapped.begin();

    // Back to the Original from the mapping's thumbnail position.
    panel->onPlayOriginal();
    EXPECT_FALSE (editor->getLibraryAudition().isDrumMapPreviewAudition());
    EXPECT_TRUE (within (notesHeard(), 60, 64));
}

TEST_F (DrumMapAuditionWindow, AGrooveEditKeepsTheMappedPreviewDrumMapOnly)
{
    processor->setDrumMapConfig (mapping (true));
    // A stored shift a tritone up: through the whole chain no note lands on a mapped one.
    ASSERT_TRUE (settleList());
    editor->getBrowse().getLiveModel()->rows().mutableRowAt (0)->semitoneOffset = 6;
    ASSERT_EQ (editor->getBrowse().getLiveModel()->rows().rowAt (0)->id, ids[0]);
    editor->getBrowse().applySelectionEffect (ids[0]);
    auto* panel = editor->getToolDrawer().drumMap();
    ASSERT_NE (panel, nullptr);
    panel->onPlayMapping();
    ASSERT_TRUE (within (notesHeard(), 36, 40));

    editor->getToolDrawer().setGrooveEnabled (true);
    EXPECT_EQ (sounding(), ids[0]);

    EXPECT_TRUE (editor->getLibraryAudition().isDrumMapPreviewAudition());
    auto heard = notesHeard();
    EXPECT_TRUE (within (heard, 36, 40)) << "switching the groove on: " << (heard.empty() ? -1 : *heard.begin());

    // A knob's edit restarts the clip from the window's tick.
    auto* groove = editor->getToolDrawer().groove();
    ASSERT_NE (groove, nullptr);
    const auto before = editor->getLibraryAudition().getTransformChangeCounter();
    groove->onChanged();
    ASSERT_TRUE (pumpMessagesUntil ([&] { return editor->getLibraryAudition().getTransformChangeCounter() > before + 1; }, quillo::test::failureDeadline));
    heard = notesHeard();
    EXPECT_TRUE (within (heard, 36, 40)) << "a groove edit: " << (heard.empty() ? -1 : *heard.begin());
}

TEST_F (DrumMapAuditionWindow, SwitchingTheStageIsHeardAtOnce)
{
    processor->setDrumMapConfig (mapping (false));
    editor->getBrowse().applySelectionEffect (ids[0]);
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
    struct Tap : QuilloActivity::Sink
    {
        Tap() { QuilloActivity::addSink (this); }
        ~Tap() override { QuilloActivity::removeSink (this); }
        void onEvent (const ActivityEvent& e, juce::int64) override
        {
            if (e.name == "transform.drummap.enable")
                messages.add (e.message + "/" + e.details["enabled"]);
        }
        juce::StringArray messages;
    } tap;

    auto config = mapping (true);
    config.activeFile = "Rock.csv";
    processor->setDrumMapConfig (config);
    processor->drumMapChangeCounter.fetch_add (1);
    auto& drawer = editor->getToolDrawer();
    const auto& order = drawer.getOrder();
    const auto slot = (int) (std::find (order.begin(), order.end(), (int) quillo::ui::ToolHelpText::Tool::DrumMap) - order.begin());
    window->click (editor->getLocalPoint (&drawer.getTabs(), drawer.getTabs().tabBounds (slot).getCentre()));
    auto* panel = drawer.drumMap();
    ASSERT_TRUE (panel != nullptr && panel->isShowing());
    ASSERT_TRUE (pumpMessagesUntil ([panel] { return panel->model().isEnabled(); }, quillo::test::failureDeadline));
    tap.messages.clear();

    auto& toggle = panel->getEnableToggle();
    for (const bool on : { false, true })
    {
        window->click (editor->getLocalPoint (&toggle, toggle.getLocalBounds().getCentre()));
        const auto now = processor->getDrumMapConfig();
        EXPECT_EQ (now.enabled, on);
        EXPECT_EQ (now.activeFile, "Rock.csv");
        EXPECT_EQ (now.data, config.data) << "the mapping stays";
        EXPECT_EQ (panel->model().isEnabled(), on);
        EXPECT_EQ (toggle.getToggleState(), on);
        EXPECT_EQ (editor->getInspectorArea().getInspector().getDrumMapToggle().getToggleState(), on);
    }
    EXPECT_EQ (tap.messages, juce::StringArray ({ "Disabled DrumMap/0", "Enabled DrumMap/1" }));
}

TEST_F (DrumMapAuditionWindow, AChangeFromAnotherProgramIsTakenOverAndHeard)
{
    editor->getBrowse().applySelectionEffect (ids[0]);
    processor->publishLibraryAudition (ids[0], TransformChain {}, 0.0, true, AuditionLaunchMode::Immediate, false, false, false);
    EXPECT_TRUE (within (notesHeard(), 60, 64));

    processor->setDrumMapConfig (mapping (true));
    processor->drumMapChangeCounter.fetch_add (1);
    auto* panel = editor->getToolDrawer().drumMap();
    ASSERT_TRUE (pumpMessagesUntil ([panel] { return panel->model().isEnabled(); }, quillo::test::failureDeadline));
    EXPECT_TRUE (panel->getEnableToggle().getToggleState());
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
    const auto rowPoint = [&] (int row)
    {
        const auto r = table.getRowPosition (row, true);
        return editor->getLocalPoint (&table, r.getCentre().withX (r.getX() + 120));
    };
    auto& inspector = editor->getInspectorArea().getInspector();
    window->click (rowPoint (0));
    ASSERT_TRUE (pumpMessagesUntil ([&] { return inspector.model().hasFile(); }, quillo::test::failureDeadline));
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
    EXPECT_FALSE (editor->getLibraryAudition().isDrumMapPreviewAudition());
}

} // namespace
