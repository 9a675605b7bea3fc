/*
 * Builds small MIDI files and checks what the drum map preview makes of them. Two tests call the
 * DrumMapPreview functions directly for bar length, step grid, play step and file name. The others
 * run a whole panel with Kit.csv loaded: inspect() puts a file record into the model and calls
 * refreshPreview(), which derives the source pattern, the mapped sequence, the used keys and the
 * steps. Results are read from the model, the thumbnails, the drag file or pixels. The record has
 * to be set before the refresh, and a hidden panel only marks the refresh as pending.
 */
#include "ui/drummap/DrumMapPanel.h"
#include "ui/drummap/DrumMapPreview.h"

#include "app/paths/PathProvider.h"
#include "app/settings/QuilloSettings.h"
#include "core/drummaps/DrumMapFileOps.h"
#include "tests/support/FakeAuditionPort.h"
#include "tests/support/FakeOutputPort.h"
#include "tests/support/FakeToolSettingsPort.h"
#include "tests/support/MidiFileBuilder.h"
#include "tests/support/TestWindow.h"
#include "ui/drummap/DrumMapFiles.h"
#include "ui/notes/ExternalFileDrag.h"
#include "ui/notes/LoopRegionStore.h"

#include <gtest/gtest.h>

namespace
{
using namespace quillo::ui;
using quillo::test::MidiFileBuilder;
using quillo::test::TestWindow;
using Row = DrumMapProcessor::DrumMapRow;

// Kick, snare and a tom written two octaves high (so the shift is detected), with
// two kicks in one step; rows map the kick and the snare only.
juce::File writeHighDrums (const juce::File& folder)
{
    // At 480 ticks per beat the hits at 0 and 5 share the first step, 480 is beat 1 and 1872 is
    // beat 3.9, in the last step of a four-beat bar.
    return MidiFileBuilder()
        .timeSignature (4, 4)
        .notes (9, { { 60, 0, 120, 90 }, { 60, 5, 120, 120 }, { 62, 480, 120, 100 }, { 64, 1872, 48, 70 } })
        .writeTo (folder.getChildFile ("high drums.mid"));
}

// A one-bar drum file whose time signature carries the raw numerator and exponent.
juce::File writeWithMetre (const juce::File& file, int numerator, int exponent)
{
    juce::MidiMessageSequence track;
    // The time signature event is given as raw bytes because its last but two byte is the
    // denominator as a power of two: 3 stands for 8. An exponent of 31 has no denominator that
    // fits a signed 32-bit integer.
    const juce::uint8 metre[] = { 0xff, 0x58, 0x04, (juce::uint8) numerator, (juce::uint8) exponent, 0x18, 0x08 };
    track.addEvent (juce::MidiMessage (metre, (int) sizeof (metre), 0.0));
    track.addEvent (juce::MidiMessage::noteOn (10, 36, (juce::uint8) 100), 0.0);
    track.addEvent (juce::MidiMessage::noteOff (10, 36), 240.0);
    juce::MidiFile midi;
    midi.setTicksPerQuarterNote (480);
    midi.addTrack (track);
    // A JUCE file stream continues at the end of an existing file. The caller writes the same path
    // three times, so without the deletion the later content would follow the first.
    file.deleteFile();
    juce::FileOutputStream out (file);
    midi.writeTo (out, 1);
    // The stream is a local, so it is flushed and closed when the function returns, before the
    // caller reads the file.
    return file;
}

TEST (DrumMapPreview, AMetreWithoutAUsableBarLengthCountsFourBeats)
{
    const auto folder = juce::File::createTempFile ("drummap-metre");
    ASSERT_TRUE (folder.createDirectory());
    struct Case
    {
        int numerator, exponent;
        // Counted in quarter notes: 6/8 gives 6 * 4 / 8 = 3. The two unusable signatures fall back
        // to 4.
        double beatsPerBar;
    };
    // 6/8; a denominator read as 0 (exponent past 30); a numerator of 0.
    for (const auto& c : { Case { 6, 3, 3.0 }, Case { 4, 31, 4.0 }, Case { 0, 2, 4.0 } })
    {
        const auto source = DrumMapPreview::readSource (writeWithMetre (folder.getChildFile ("metre.mid"), c.numerator, c.exponent).getFullPathName());
        EXPECT_DOUBLE_EQ (source.beatsPerBar, c.beatsPerBar) << c.numerator << "/" << c.exponent;
        EXPECT_EQ (source.ppq, 480);
    }
    // A path without a file yields an empty sequence rather than a failure.
    EXPECT_EQ (DrumMapPreview::readSource (folder.getChildFile ("gone.mid").getFullPathName()).sequence.getNumEvents(), 0);
    folder.deleteRecursively();
}

// Both targets differ from both sources, so a mapped note cannot be mistaken for one that passed
// through.
const std::vector<Row> kitRows { { 36, "Kick", 35, "Kick 2", "" }, { 38, "Snare", 40, "Snare 2", "" } };

TEST (DrumMapPreview, StepsLandInTheAxisAndKeepTheLouderHit)
{
    juce::MidiMessageSequence source;
    for (auto [beat, note, velocity] : { std::tuple { 0.0, 36, 50 }, std::tuple { 0.01, 36, 90 }, std::tuple { 3.99, 38, 60 },
                                         std::tuple { 9.0, 38, 70 } })
        source.addEvent (juce::MidiMessage::noteOn (10, note, (juce::uint8) velocity), beat * 480.0);
    const auto map = DrumMapProcessor::Parser::toPlaybackMap (kitRows);
    const auto steps = DrumMapPreview::analyse (source, 480, map, 0, 4.0);
    EXPECT_EQ (steps.usedKeys, (std::set<int> { 36, 38 }));
    // The axis of 4 beats has 32 steps, 8 to a beat. Beats 0 and 0.01 both fall into step 0, and
    // of the velocities 50 and 90 the louder stays.
    EXPECT_EQ (steps.steps.at (36)[0], 90);
    // Beat 3.99 times 8 is 31.92 and lands in step 31 with velocity 60. Beat 9 is held at the last
    // step and its 70 replaces the 60.
    EXPECT_EQ (steps.steps.at (38)[31], 70); // at the end and past the axis: step 31
    // An axis of length 0 cannot be divided into steps, so the result is empty.
    EXPECT_TRUE (DrumMapPreview::analyse (source, 480, map, 0, 0.0).steps.empty());

    struct Case
    {
        // The position is a fraction of the axis: 0.999 * 32 is just under 32 and gives step 31.
        // Positions past the end stay at 31, while a negative position, stopped playback or an
        // empty axis gives -1 for no step.
        bool playing;
        float position;
        double axis;
        int step;
    };
    for (const auto& c : { Case { true, 0.0f, 4.0, 0 }, Case { true, 0.999f, 4.0, 31 }, Case { true, 1.5f, 4.0, 31 },
                           Case { true, -0.1f, 4.0, -1 }, Case { false, 0.5f, 4.0, -1 }, Case { true, 0.5f, 0.0, -1 } })
        EXPECT_EQ (DrumMapPreview::playStep (c.playing, c.position, c.axis), c.step) << c.position;
    EXPECT_EQ (DrumMapPreview::previewFileName (true, 7), "drummap_preview_7.mid");
    // 0 is a usable id and appears in the name; a negative id or a file that was not found leads
    // to the plain name.
    EXPECT_EQ (DrumMapPreview::previewFileName (true, 0), "drummap_preview_0.mid");
    EXPECT_EQ (DrumMapPreview::previewFileName (true, -1), "drummap_preview.mid");
    EXPECT_EQ (DrumMapPreview::previewFileName (false, 7), "drummap_preview.mid");
}

class DrumMapPreviewWindow : public ::testing::Test
{
protected:
    // The mapping file and the setting that names it must exist before the panel is built, because
    // it loads the remembered mapping then. The stage is switched on so that no veil changes the
    // colours probed later.
    void SetUp() override
    {
        QUILLO_SKIP_WITHOUT_DISPLAY();
        ASSERT_TRUE (temp.createDirectory());
        DrumMapFiles::mappingFolder().deleteRecursively();
        settings.writeObject (juce::var (new juce::DynamicObject()));
        ASSERT_TRUE (DrumMapFiles::mappingFolder().createDirectory());
        ASSERT_TRUE (DrumMapFileOps::writeMappingFile (DrumMapFiles::mappingFolder().getChildFile ("Kit.csv"), kitRows, nullptr));
        settings.setBrowseDrumMapSelectedMapping ("Kit.csv");
        tools.drumMap.enabled = true;
        panel = std::make_unique<DrumMapPanel> (tools, output, audition, settings,
                                                std::make_shared<std::atomic<bool>> (false));
        window = std::make_unique<TestWindow> (*panel, 1400, 560);
        TestWindow::pump();
    }

    // The panel goes before the temporary folder, so it is gone by the time its source files are
    // deleted.
    void TearDown() override
    {
        window.reset();
        panel.reset();
        temp.deleteRecursively();
    }

    // Changes a copy of the current record and stores it back, so fields not set here keep their
    // values. The id ends up in the name of the drag file, and -1 stands for none.
    void inspect (const juce::File& file, juce::int64 id)
    {
        {
            auto inspected = panel->model().getInspectedFile();
            inspected.found = true;
            inspected.id = id;
            inspected.filePath = file.getFullPathName();
            panel->model().setInspectedFile (inspected);
        }
        panel->refreshPreview();
    }

    // This only reserves a name; SetUp() makes the folder.
    juce::File temp = juce::File::createTempFile ("drummap-preview");
    QuilloSettings settings;
    quillo::test::FakeToolSettingsPort tools;
    quillo::test::FakeOutputPort output;
    quillo::test::FakeAuditionPort audition;
    std::unique_ptr<DrumMapPanel> panel;
    std::unique_ptr<TestWindow> window;
};

// The two thumbnails' gutter buttons clicked: play asks for its own version, expand opens
// the piano roll on that version's notes, the mapped one named as such.
TEST_F (DrumMapPreviewWindow, EachThumbnailsButtonsPlayAndOpenItsVersion)
{
    const auto file = writeHighDrums (temp);
    inspect (file, 7);
    // All callbacks write to one list, so the final comparison checks their order and that none
    // was called twice.
    std::vector<juce::String> asked;
    panel->onPlayOriginal = [&] { asked.push_back ("original"); };
    panel->onPlayMapping = [&] { asked.push_back ("mapping"); };
    panel->onOpenDetail = [&] (const NotePattern& pattern, const juce::File& opened, const juce::String& name, bool mapped)
    {
        EXPECT_EQ (opened, file);
        asked.push_back (name + (mapped ? " mapped " : " plain ") + juce::String ((int) pattern.notes.size()));
    };
    // The button is looked up by id, and its bounds, which are relative to the gutter, are
    // converted for the window. The return leaves the lambda at the first match, so the failure is
    // reached only when no button has that id.
    const auto clickButton = [this] (NoteThumbnailComponent& thumbnail, const char* id)
    {
        auto& gutter = thumbnail.getGutter();
        for (const auto& b : gutter.buttons)
            if (b.id == id)
                return window->click (panel->getLocalPoint (&gutter, b.bounds.getCentre()));
        ADD_FAILURE() << "no " << id << " button";
    };
    clickButton (panel->getSourceThumbnail(), "play");
    clickButton (panel->getMappedThumbnail(), "play");
    clickButton (panel->getSourceThumbnail(), "expand");
    clickButton (panel->getMappedThumbnail(), "expand");
    const auto sourceNotes = juce::String ((int) panel->model().getSourcePattern()->notes.size());
    const auto mappedNotes = juce::String ((int) panel->getMappedThumbnail().getModel().getPattern().notes.size());
    // The name is the file's name without its extension. Only the mapped version carries the
    // "(Mapping)" suffix and the true flag.
    EXPECT_EQ (asked, (std::vector<juce::String> { "original", "mapping", "high drums plain " + sourceNotes,
                                                   "high drums (Mapping) mapped " + mappedNotes }));
}

TEST_F (DrumMapPreviewWindow, OneFixtureFeedsEveryView)
{
    inspect (writeHighDrums (temp), 7);
    EXPECT_EQ (panel->model().getPreviewOctaveShift(), 12);
    std::multiset<int> mappedNotes;
    for (const auto* e : panel->model().getMappedSequence())
        if (e->message.isNoteOn())
            mappedNotes.insert (e->message.getNoteNumber());
    // Both kicks become 35 and the snare 40. The tom has no row and keeps its written pitch of 64.
    EXPECT_EQ (mappedNotes, (std::multiset<int> { 35, 35, 40, 64 }));
    EXPECT_EQ (panel->model().getUsedSourceKeys(), (std::set<int> { 36, 38, 52 }));
    ASSERT_TRUE (panel->model().getSourcePattern().has_value());
    // The marks hold one entry for each note in pattern order, with 1 for a note that no row maps;
    // here that is just the tom.
    std::vector<uint8_t> expectedDim;
    for (const auto& note : panel->model().getSourcePattern()->notes)
        expectedDim.push_back (note.pitch == 64 ? 1 : 0);
    EXPECT_EQ (panel->getSourceThumbnail().getModel().getMarks().dimmedNotes, expectedDim);
    EXPECT_DOUBLE_EQ (panel->model().getSequencerAxisBeats(), 4.0);
    // Of the two kicks in the first step the one with velocity 120 counts. The snare on beat 1
    // lands in step 8, and the tom at 3.9 * 8 = 31.2 in step 31.
    EXPECT_EQ (panel->model().getSequencerSteps().at (36)[0], 120);
    EXPECT_EQ (panel->model().getSequencerSteps().at (38)[8], 100);
    EXPECT_EQ (panel->model().getSequencerSteps().at (52)[31], 70);
    EXPECT_EQ (panel->model().getVisibleRows(), (std::vector<int> { 0, 1 }));
    EXPECT_TRUE (panel->getMappedThumbnail().getModel().hasPattern());
    for (auto* thumb : { &panel->getSourceThumbnail(), &panel->getMappedThumbnail() })
    {
        juce::StringArray ids;
        for (const auto& b : thumb->getGutter().buttons)
        {
            ids.add (b.id);
            EXPECT_TRUE (b.enabled);
        }
        EXPECT_EQ (ids, juce::StringArray ({ "play", "expand", "drag" }));
    }
    int plays = 0;
    panel->onPlayMapping = [&] { ++plays; };
    // The callback was assigned after the buttons had been built, so the button has to look it up
    // when clicked.
    panel->getMappedThumbnail().getGutter().buttons[0].onClick();
    EXPECT_EQ (plays, 1);
    EXPECT_EQ (panel->getStatusLabel().getText(), "Valid");
    EXPECT_EQ (panel->getStatusLabel().findColour (juce::Label::textColourId), juce::Colour (0xff4caf50));

    // A filled step of the kick row, probed in the table's Sequencer View cell.
    auto& header = panel->getTable().getHeader();
    const auto column = header.getColumnPosition (header.getIndexOfColumnId (7, true));
    // The step cells leave 4 pixels free on either side of the column. A step is w / 32 wide, so w
    // / 64 is the middle of the first one.
    const int w = column.getWidth() - 8;
    const juce::Point<int> firstStep { panel->getTable().getX() + 1 + column.getX() + 4 + juce::roundToInt (w / 64.0f),
                                       panel->getTable().getY() + 1 + 34 + 12 };
    // Brightness grows with velocity from a base of 0.2. For 120 it is 0.2 + 0.6 * 120 / 127,
    // about 0.767, which gives a grey of 196.
    const auto grey = (juce::uint8) juce::roundToInt ((0.2 + 0.6 * 120 / 127.0) * 255.0);
    EXPECT_EQ (window->colourAt (firstStep), juce::Colour (grey, grey, grey));
    // Reports the mapped version as playing at the start of a 4-beat axis. Only the mapped
    // thumbnail may then offer "stop", and the step under the play position changes from grey to
    // orange.
    panel->updateAudition (true, true, 0.0f, 4.0);
    TestWindow::pump();
    EXPECT_EQ (panel->model().getPlayStep(), 0);
    EXPECT_TRUE (panel->model().isPlaying (true));
    EXPECT_EQ (panel->getMappedThumbnail().getGutter().buttons[0].id, "stop");
    EXPECT_EQ (panel->getSourceThumbnail().getGutter().buttons[0].id, "play");
    EXPECT_EQ (window->colourAt (firstStep), juce::Colour (0xffff8c00));
    // Stopping has to clear the step in the model and in the strip, or the marker would stay on
    // the grid.
    panel->updateAudition (false, false, 0.0f, 0.0);
    EXPECT_EQ (panel->model().getPlayStep(), -1);
    EXPECT_EQ (panel->getSequencerStrip().playStep, -1);

    // Two sources on one target are a legitimate mapping (no warning count); a bad source note is an error.
    panel->model().addRow ({ 40, "Other", 35, "", "" });
    panel->commit (false);
    EXPECT_EQ (panel->getStatusLabel().findColour (juce::Label::textColourId), juce::Colour (0xff4caf50));
    panel->model().addRow ({ 128, "Bad", 35, "", "" });
    panel->commit (false);
    EXPECT_EQ (panel->getStatusLabel().getText(), "1 errors");
    EXPECT_EQ (panel->getStatusLabel().findColour (juce::Label::textColourId), juce::Colour (0xffe04040));
}

TEST_F (DrumMapPreviewWindow, TheMappedDragFileIsReusedUntilARecompute)
{
    std::vector<juce::StringArray> handedOver;
    // The system drag is replaced by a recorder that reports success. It writes to a local list by
    // reference, so the previous performer has to be put back before this test ends.
    auto previous = ExternalFileDrag::setPerformer ([&] (const juce::StringArray& files, bool, juce::Component*)
    {
        handedOver.push_back (files);
        return true;
    });
    inspect (writeHighDrums (temp), 7);
    panel->dragMappedVersion();
    const auto written = PathProvider::getDrumMapPreviewFolder().getChildFile ("drummap_preview_7.mid");
    ASSERT_TRUE (written.existsAsFile());
    EXPECT_EQ (panel->model().getPreviewFile(), written);
    juce::MidiFile readBack;
    juce::FileInputStream in (written);
    ASSERT_TRUE (readBack.readFrom (in));
    int noteOns = 0;
    for (int t = 0; t < readBack.getNumTracks(); ++t)
        for (const auto* e : *readBack.getTrack (t))
            noteOns += e->message.isNoteOn() ? 1 : 0;
    // The unmapped tom is written as well, so the file holds as many note-ons as the source.
    EXPECT_EQ (noteOns, 4);

    const auto size = written.getSize();
    // The extra byte marks the file. Still there after the second drag, it proves reuse; gone
    // after a refresh, it proves that the file was written anew.
    ASSERT_TRUE (written.appendText ("x"));
    panel->dragMappedVersion();
    EXPECT_EQ (written.getSize(), size + 1); // reused, not written again
    panel->refreshPreview();
    panel->dragMappedVersion();
    EXPECT_EQ (written.getSize(), size);
    // A reused file is handed over like a new one, which makes three drags in all.
    EXPECT_EQ (handedOver.size(), 3u);

    // Another file without a library id drags under the plain name; the old file goes.
    {
        auto inspected = panel->model().getInspectedFile();
        inspected.found = false;
        panel->model().setInspectedFile (inspected);
    }
    // The new file has the same name in another folder, so the preview cannot rely on the file
    // name to tell the two apart.
    inspect (writeHighDrums (temp.getChildFile ("other")), -1);
    panel->dragMappedVersion();
    EXPECT_FALSE (written.exists());
    EXPECT_TRUE (PathProvider::getDrumMapPreviewFolder().getChildFile ("drummap_preview.mid").existsAsFile());
    ExternalFileDrag::setPerformer (previous);

    window.reset();
    panel.reset();
    // The panel removes its drag file when it is destroyed.
    EXPECT_FALSE (PathProvider::getDrumMapPreviewFolder().getChildFile ("drummap_preview.mid").exists());
}

TEST_F (DrumMapPreviewWindow, NoFileOrASilentFileEmptiesThePreview)
{
    const auto silent = MidiFileBuilder().notes (9, {}).writeTo (temp.getChildFile ("silent.mid"));
    // One file exists without notes and the other path has no file. Both must leave the views
    // empty, with nothing kept from an earlier preview.
    for (const auto& file : { silent, temp.getChildFile ("missing.mid") })
    {
        inspect (file, 3);
        EXPECT_FALSE (panel->getSourceThumbnail().getModel().hasPattern());
        EXPECT_FALSE (panel->getMappedThumbnail().getModel().hasPattern());
        EXPECT_TRUE (panel->model().getUsedSourceKeys().empty());
    }
    panel->model().setInspectedFile ({});
    panel->refreshPreview();
    EXPECT_TRUE (panel->model().getLoadedSourcePath().isEmpty());
    // The label judges the rows of the mapping, so it stays "Valid" without an inspected file.
    EXPECT_EQ (panel->getStatusLabel().getText(), "Valid");
    panel->dragMappedVersion();
    // With nothing to preview, a drag must not create a file.
    EXPECT_FALSE (PathProvider::getDrumMapPreviewFolder().getChildFile ("drummap_preview.mid").exists());

    // Hidden, the recompute waits for the next show.
    panel->setVisible (false);
    inspect (writeHighDrums (temp), 4);
    EXPECT_TRUE (panel->isPreviewPending());
    EXPECT_TRUE (panel->model().getLoadedSourcePath().isEmpty());
    // Showing the panel runs the pending refresh directly; no messages are pumped before the
    // checks.
    panel->setVisible (true);
    EXPECT_FALSE (panel->isPreviewPending());
    EXPECT_FALSE (panel->model().getLoadedSourcePath().isEmpty());
}

TEST_F (DrumMapPreviewWindow, BothThumbnailsShowTheInspectedFilesLoop)
{
    LoopRegionStore store (temp.getChildFile ("loops.json"));
    panel->setLoopRegions (&store);
    const auto looped = writeHighDrums (temp);
    const auto plain = MidiFileBuilder().notes (9, { { 36, 0, 120, 90 } }).writeTo (temp.getChildFile ("plain.mid"));
    // Regions are kept by file path as fractions of the length. 0.25 and 0.75 are exact in float,
    // so the comparisons as double below hold exactly.
    store.setRegion (looped.getFullPathName(), 0.25f, 0.75f);
    inspect (looped, 1);
    for (auto* thumb : { &panel->getSourceThumbnail(), &panel->getMappedThumbnail() })
    {
        EXPECT_TRUE (thumb->getModel().isLoopActive());
        EXPECT_DOUBLE_EQ (thumb->getModel().getLoopStart(), 0.25);
        EXPECT_DOUBLE_EQ (thumb->getModel().getLoopEnd(), 0.75);
    }
    // A file without a region must reset both thumbnails to the full range, or they would go on
    // showing the previous file's loop.
    inspect (plain, 2);
    for (auto* thumb : { &panel->getSourceThumbnail(), &panel->getMappedThumbnail() })
    {
        EXPECT_FALSE (thumb->getModel().isLoopActive());
        EXPECT_DOUBLE_EQ (thumb->getModel().getLoopStart(), 0.0);
        EXPECT_DOUBLE_EQ (thumb->getModel().getLoopEnd(), 1.0);
    }

    // Hidden, the preview waits; the window's loop change still reaches the newly inspected file.
    panel->setVisible (false);
    {
        auto inspected = panel->model().getInspectedFile();
        inspected.filePath = looped.getFullPathName();
        panel->model().setInspectedFile (inspected);
    }
    panel->refreshPreview();
    EXPECT_TRUE (panel->isPreviewPending());
    // The loop is looked up by the path in the inspected record, not by the file the waiting
    // preview last loaded, which is still the plain one.
    panel->applyLoopRegion();
    EXPECT_TRUE (panel->getSourceThumbnail().getModel().isLoopActive());
    EXPECT_DOUBLE_EQ (panel->getMappedThumbnail().getModel().getLoopStart(), 0.25);
}
} // namespace

TEST_F (DrumMapPreviewWindow, AnEmptyTableIsNotCalledValid)
{
    // The status label's green text, as a person sees it beside the labels row.
    const auto greenInLabel = [this]
    {
        // The label repaints through the message queue, so the pump comes before the snapshot.
        TestWindow::pump();
        const auto image = window->snapshot();
        const auto area = panel->getStatusLabel().getBounds();
        int count = 0;
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
            {
                const auto p = image.getPixelAt (x, y);
                // A pixel counts when green exceeds both red and blue by more than 40. The label's
                // green of 76, 175, 80 passes easily, while a grey has equal channels and never
                // does.
                count += p.getGreen() > p.getRed() + 40 && p.getGreen() > p.getBlue() + 40 ? 1 : 0;
            }
        return count;
    };
    inspect (writeHighDrums (temp), 7);
    EXPECT_EQ (panel->getStatusLabel().getText(), "Valid");
    // A low threshold is enough to prove that text was drawn, whatever the font and its smoothing.
    EXPECT_GT (greenInLabel(), 5);

    panel->model().setRows ({});
    panel->commit (false);
    EXPECT_EQ (panel->getStatusLabel().getText(), "");
    EXPECT_EQ (greenInLabel(), 0) << "no \"Valid\" over no rows";

    panel->model().addRow ({ 36, "Kick", 35, "Kick 2", "" });
    panel->commit (false);
    // A single valid row is enough to bring the text back after the table was empty.
    EXPECT_EQ (panel->getStatusLabel().getText(), "Valid");
}
