// The Variations panel off screen: how the chips become a request and its info line,
// the cards built from results, the result actions and the panel's layout.
#include "ui/variations/VariationsPanel.h"

#include "ui/notes/BrowserLaunchMode.h"
#include "ui/variations/ThumbnailLoopWiring.h"
#include "ui/variations/VariationResultFiles.h"
#include "tests/app/AppTestSupport.h"
#include "tests/library/LibraryTestSupport.h"
#include "tests/support/FakeAuditionPort.h"
#include "tests/support/FakeGridPort.h"
#include "tests/support/FakeLibraryPort.h"
#include "tests/support/MidiFileBuilder.h"
#include "tests/support/TestHome.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace
{
using quillo::test::MidiFileBuilder;
using quillo::test::TestNote;

// Gives each test its own folder and settings, with fakes in place of the audition, grid and
// library ports. The panel is not built in SetUp: a test calls open() itself, so it can first
// store settings that the panel reads while it is being built.
class VariationsPanelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The random suffix keeps tests that run at the same time, or a folder left by an aborted
        // run, from colliding.
        folder = quillo::test::TestHome::folder().getChildFile ("variations-" + juce::String::toHexString (juce::Random::getSystemRandom().nextInt64()));
        ASSERT_TRUE (folder.createDirectory());
        settings = std::make_unique<QuilloSettings> (folder.getChildFile ("data"));
    }

    void TearDown() override
    {
        // The panel goes first, while its settings, its ports and the files its cards point to
        // still exist.
        panel.reset();
        folder.deleteRecursively();
    }

    // May be called again within a test, as the table loops do: the new panel is built before the
    // old one is destroyed, and settings, fakes and files carry over.
    void open()
    {
        panel = std::make_unique<VariationsPanel> (audition, grid, library, *settings, workers,
                                                  std::make_shared<std::atomic<bool>> (false));
        panel->setSize (620, 900);
    }

    // Writes a small real MIDI file of eight notes into the test's folder. The pitches cycle in
    // steps of four, so the default gives 60, 64, 68, 60 and so on. Reusing a name gives the same
    // path again.
    juce::File midi (const juce::String& name, int pitch = 60)
    {
        std::vector<TestNote> notes;
        for (int i = 0; i < 8; ++i)
            notes.push_back ({ pitch + (i % 3) * 4, i * 480, 440, 90 });
        return MidiFileBuilder().notes (0, notes).writeTo (folder.getChildFile (name));
    }

    // The id is always 7, so two records from here differ as sources only by their path.
    LibraryBrowse::FileRecord record (const juce::File& file, const juce::String& key = "Am")
    {
        LibraryBrowse::FileRecord r;
        r.found = true;
        r.id = 7;
        r.filePath = file.getFullPathName();
        r.fileName = file.getFileName();
        r.key = key;
        r.tempo = 120;
        r.trackCount = 2;
        return r;
    }

    // Switches chips on by their on-screen index, as clicks would.
    void chips (std::initializer_list<int> onScreen)
    {
        const auto all = panel->chipsOnScreen();
        // This only switches chips on; those already on stay on. The panel is then brought up to
        // date by one explicit call after the last chip.
        for (const int i : onScreen)
            all[(size_t) i]->setOn (true, false);
        panel->updateControlState();
    }

    // Sets all three types, so unlike chips() it also switches off the pitch type, which is on by
    // default.
    void mirrorTypes (bool pitch, bool time, bool both)
    {
        panel->getMirrorTypeChip (0).setOn (pitch, false);
        panel->getMirrorTypeChip (1).setOn (time, false);
        panel->getMirrorTypeChip (2).setOn (both, false);
        panel->updateControlState();
    }

    // Writes one file per card, named from id and label, and replaces the panel's cards. Two
    // entries with the same id and label therefore share one file on disk, though each gets a card
    // of its own.
    void cardsFor (std::vector<std::pair<juce::String, juce::String>> idsAndLabels)
    {
        std::vector<VariationsPanel::GeneratedCardData> records;
        for (const auto& [id, label] : idsAndLabels)
            records.push_back ({ midi ("out_" + id + label + ".mid"), id, label, {} });
        panel->setCards (records);
    }

    juce::File folder;
    quillo::test::FakeAuditionPort audition;
    quillo::test::FakeGridPort grid;
    quillo::test::FakeLibraryPort library;
    quillo::ui::WindowWorkers workers;
    std::unique_ptr<QuilloSettings> settings;
    // Declared last so that it is destroyed first, before the settings, workers and fakes it was
    // given, even if TearDown did not run to its end.
    std::unique_ptr<VariationsPanel> panel;
};

TEST_F (VariationsPanelTest, TheChipsDecideTheInfoLineAndWhatIsEnabled)
{
    struct Case
    {
        std::vector<int> chips; // on-screen indices
        std::array<bool, 3> mirror;
        int amount;
        const char* line;
        bool generate, amounts;
    };
    // A method normally gives as many files as the amount, but mirror gives one per chosen type
    // and chip 5 gives one in all. With all 13 on at 8 that is 11 x 8 = 88, plus 3 for mirror,
    // plus 1 for chip 5, so 92. The amount buttons are disabled only when mirror is the sole
    // method, since the amount cannot change its count.
    const Case cases[] = {
        { {}, { true, false, false }, 4, "0 methods -> 0 files", false, true },
        { { 0, 7 }, { true, false, false }, 8, "2 methods -> 9 files - Mirror: 1 file", true, true },
        { { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12 }, { true, true, true }, 8, "13 methods -> 92 files - Mirror: 3 files", true, true },
        { { 7 }, { true, false, false }, 4, "Mirror: 1 file", true, false },
        { { 7 }, { false, false, false }, 4, "Mirror: 0 files", false, false },
        { { 3 }, { true, false, false }, 2, "1 method -> 2 files", true, true },
        { { 5 }, { true, false, false }, 4, "1 method -> 1 file", true, true },
    };
    for (const auto& c : cases)
    {
        open();
        panel->setFile (record (midi ("source.mid")), "melody");
        panel->getModel().setAmount (c.amount);
        // An empty list switches nothing on; the refresh that shows the chips chosen below comes
        // from mirrorTypes.
        chips ({});
        for (const int i : c.chips)
            panel->chipsOnScreen()[(size_t) i]->setOn (true, false);
        mirrorTypes (c.mirror[0], c.mirror[1], c.mirror[2]);
        EXPECT_EQ (panel->getGenerateInfoLabel().getText(), c.line);
        EXPECT_EQ (panel->getGenerateButton().isEnabled(), c.generate) << c.line;
        EXPECT_EQ (panel->getAmountButtons()[0]->isEnabled(), c.amounts) << c.line;
        // The header counts chips, not files, so mirror adds one here however many of its types
        // are on.
        EXPECT_EQ (panel->getMethodsHeader().summary, juce::String::fromUTF8 (" \xc2\xb7 ") + juce::String ((int) c.chips.size()) + " selected");
    }
}

// Which parameter controls take input: each follows its chip, the pitch axis always, and
// while a request runs only creativity stays as it was.
TEST_F (VariationsPanelTest, ParameterControlsFollowTheirChipsAndRestWhileARequestRuns)
{
    using M = VariationRequest::Method;
    struct Case
    {
        std::vector<M> on;
        const char* enabled; // shrink, motif, chord rhythm, chord type, 3 mirror chips, axis, scale, creativity
    };
    // Each string has one digit per control in the order given above. "0011000110" thus reads as
    // chord rhythm and chord type on, then axis and scale, which are on in every row; the last
    // digit, creativity, is set only by the drum pattern method.
    const Case cases[] = {
        { {}, "0000000110" },
        { { M::shrinkExpand }, "1000000110" },
        { { M::motifExtractor }, "0100000110" },
        { { M::chordGenerator }, "0011000110" },
        { { M::mirror }, "0000111110" },
        { { M::drumPattern }, "0000000111" },
    };
    for (const auto& c : cases)
    {
        open();
        panel->setFile (record (midi ("source.mid")), {});
        for (const auto method : c.on)
            panel->getChip (method).setOn (true, false);
        panel->updateControlState();
        // isEnabled() is also false when a parent component is disabled, so this holds whether the
        // panel disables a control itself or a group around it.
        const auto enabledNow = [this]
        {
            juce::String bits;
            for (juce::Component* control : std::initializer_list<juce::Component*> {
                     &panel->getShrinkFactorBox(), &panel->getMotifFormBox(), &panel->getChordRhythmBox(), &panel->getChordTypeBox(),
                     &panel->getMirrorTypeChip (0), &panel->getMirrorTypeChip (1), &panel->getMirrorTypeChip (2),
                     &panel->getPitchAxisBox(), &panel->getPitchScaleBox(), &panel->getCreativitySlider() })
                bits << (control->isEnabled() ? "1" : "0");
            return bits;
        };
        EXPECT_EQ (enabledNow(), c.enabled);
        // With no method on there is no request to start, so the second half would fail its
        // assertion for this row.
        if (c.on.empty())
            continue;
        panel->generate();
        ASSERT_TRUE (panel->getModel().isGenerating());
        // Only the tenth digit is carried over: the drum pattern row goes from "0000000111" to
        // "0000000001", the mirror row to all zeros.
        EXPECT_EQ (enabledNow(), juce::String ("000000000") + c.enabled[9]) << "while it runs";
    }
}

TEST_F (VariationsPanelTest, ARequestListsIdsInTableOrderWithItsParameters)
{
    open();
    panel->setFile (record (midi ("source.mid"), "Am"), {});
    chips ({ 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12 });
    const auto request = panel->buildRequest();
    // Compares the whole joined list, so a missing, extra or reordered id fails. An id added to
    // the method table has to be added here at its place.
    EXPECT_EQ (request.algorithmIds.joinIntoString (","),
               "melodyvariationy,melodyvariationmarkov,bassfromchord,drum_mutation,chordmelodyshuffle,shrinkexpand,"
               "motifextractor,mirror,chordgen,melody_ai_attention,melody_ai_chords,drums_ai,trio_ai");
    // Passing true prints the JSON on one line. Comparing it as text pins the order of the
    // properties as well as their values; keyRoot is 9 because the record's key is Am.
    EXPECT_EQ (juce::JSON::toString (request.mirrorParameters, true),
               R"({"types": ["pitch"], "axis": "rangecenter", "scale": "inkey", "keyRoot": 9})");
    EXPECT_EQ (juce::JSON::toString (request.chordParameters, true), R"({"rhythm": "1bar", "chords": "triad"})");
    EXPECT_EQ (request.expansionFactor, "1.25x");
    EXPECT_EQ (request.amount, 4);

    // Keys that do not parse leave the key root out; empty boxes fall back to the first token.
    for (const auto* key : { "", "not a key" })
    {
        open();
        panel->setFile (record (midi ("source.mid"), key), {});
        // Motif, mirror and chord generator are on, the three methods whose parameters are read
        // below.
        chips ({ 6, 7, 8 });
        // In a ComboBox, id 0 means that nothing is selected, and dontSendNotification keeps the
        // change from reaching any listener. The fallback need not be the initial choice: the
        // rhythm box starts on "1bar", as the request above shows, yet falls back to "follow".
        panel->getMotifFormBox().setSelectedId (0, juce::dontSendNotification);
        panel->getChordRhythmBox().setSelectedId (0, juce::dontSendNotification);
        panel->getPitchScaleBox().setSelectedId (0, juce::dontSendNotification);
        const auto r = panel->buildRequest();
        // The property must be absent, not 0, because 0 would be a real key root: C.
        EXPECT_FALSE (r.mirrorParameters.hasProperty ("keyRoot")) << key;
        EXPECT_EQ (r.arrangement, "AABB");
        EXPECT_EQ (r.chordParameters["rhythm"].toString(), "follow");
        EXPECT_EQ (r.mirrorParameters["scale"].toString(), "inkey");
    }
}

TEST_F (VariationsPanelTest, TheSourceHeaderSummarisesTheRecord)
{
    open();
    EXPECT_EQ (panel->getSourceHeader().title, "No file selected");
    EXPECT_TRUE (panel->getSourceHeader().summary.isEmpty());
    auto r = record (midi ("Groove 12.mid"), "");
    r.tempo = 0;
    r.trackCount = 1;
    panel->setFile (r, {});
    EXPECT_EQ (panel->getSourceHeader().title, "Groove 12.mid");
    // The panel's header carries the dashes for a tempo of 0 and an empty key, and the singular
    // for one track.
    EXPECT_EQ (panel->getSourceHeader().summary, juce::String::fromUTF8 (" \xc2\xb7 Tempo - - Key - - 1 track"));
}

TEST_F (VariationsPanelTest, CreativityIsReadClampedAndBuildingWritesNothing)
{
    // The slider's range is 0.5 to 1.5. A missing value gives the default 1.0 and 2.0 is cut to
    // 1.5. "abc" reads as 0 and is raised to 0.5, whereas "nan" cannot be put in a range and gives
    // the default.
    for (const auto& [stored, shown] : std::vector<std::pair<juce::var, double>> { { juce::var(), 1.0 }, { 2.0, 1.5 }, { "abc", 0.5 }, { "nan", 1.0 } })
    {
        auto object = std::make_unique<juce::DynamicObject>();
        // A void entry is left out altogether, which tests a missing property and not a stored
        // null.
        if (! stored.isVoid())
            object->setProperty ("browseVariationsTemperature", stored);
        // release() hands the object to the var, whose reference count owns it from here on.
        settings->writeObject (juce::var (object.release()));
        // Read back through loadObject so that both sides of the comparison have taken the same
        // path, and taken before open() so that a write made while building the panel would show.
        const auto before = settings->loadObject();
        open();
        EXPECT_DOUBLE_EQ (panel->getCreativitySlider().getValue(), shown);
        EXPECT_EQ (juce::JSON::toString (settings->loadObject()), juce::JSON::toString (before));
    }
}

TEST_F (VariationsPanelTest, CardsTakeExportNamesTagsAndTheirFilesState)
{
    open();
    panel->setFile (record (midi ("Groove 12.mid")), {});
    struct Case
    {
        const char* id;
        const char* label;
        const char* exportName;
        const char* method;
    };
    // An export name is the source's stem, the method's tag and the label, joined by underscores,
    // with the label left out when empty. The slash in "a/b" is dropped from the file name but
    // kept in the text on the card. An unknown id such as "brand_new" serves as its own tag and
    // title.
    const Case cases[] = {
        { "drums_ai", "", "Groove 12_AIDrums.mid", "Drum Pattern - Variant" },
        { "drums_ai", "alt", "Groove 12_AIDrums_alt.mid", "Drum Pattern - alt" },
        { "mirror", "pitch", "Groove 12_mirror_pitch.mid", "Mirror - pitch" },
        { "brand_new", "", "Groove 12_brand_new.mid", "brand_new - Variant" },
        { "chordgen", "a/b", "Groove 12_ChordGen_ab.mid", "Chord Generator - a/b" },
    };
    std::vector<VariationsPanel::GeneratedCardData> records;
    for (const auto& c : cases)
        records.push_back ({ midi (juce::String ("r_") + c.id + ".mid"), c.id, c.label, {} });
    // This file is never written, so its card is built in the disabled state checked below.
    records.push_back ({ folder.getChildFile ("gone.mid"), "bassfromchord", "", {} });
    panel->setCards (records);
    ASSERT_EQ (panel->getCards().size(), std::size (cases) + 1);
    for (size_t i = 0; i < std::size (cases); ++i)
    {
        EXPECT_EQ (panel->getCards()[i]->getExportName(), cases[i].exportName);
        EXPECT_EQ (panel->getCards()[i]->getMethodLabel().getText(), cases[i].method);
        EXPECT_TRUE (panel->getCards()[i]->getSaveButton().isEnabled());
    }
    const auto& gone = *panel->getCards().back();
    // The casts give the list one element type, since the buttons and the toggle may be of
    // different classes.
    for (const juce::Component* c : { (const juce::Component*) &gone.getRecycleButton(), (const juce::Component*) &gone.getSaveButton(),
                                      (const juce::Component*) &gone.getSendButton(), (const juce::Component*) &gone.getPlayButton(),
                                      (const juce::Component*) &gone.getSelectToggle() })
        EXPECT_FALSE (c->isEnabled());
    // The missing file is counted too: five cases plus one. The summary says 0 methods and an
    // expected 0 because the cards were set directly, without a generation that would have
    // recorded those counts.
    EXPECT_EQ (panel->getFilesCreatedLabel().getText(), "6 files created");
    EXPECT_EQ (panel->getResultsSummaryLabel().getText(), juce::String::fromUTF8 ("6 files \xc2\xb7 0 methods \xe2\x86\x92 0"));
    EXPECT_FALSE (panel->getSaveSelectedButton().isEnabled());
    EXPECT_EQ (panel->getSaveSelectedButton().getButtonText(), "Save Selected (0)");
}

TEST_F (VariationsPanelTest, SelectAllTogglesAndCountsTheFooter)
{
    open();
    panel->setFile (record (midi ("source.mid")), {});
    cardsFor ({ { "mirror", "a" }, { "mirror", "b" }, { "mirror", "c" } });
    // One card is selected beforehand to show that Select All completes a partial selection;
    // inverting it would leave 2 selected, not 3.
    panel->getCards()[1]->setSelected (true);
    panel->selectAll();
    EXPECT_EQ (panel->getSelectAllButton().getButtonText(), "Unselect All");
    EXPECT_EQ (panel->getDragSelectedButton().getButtonText(), "Drag Selected (3)");
    // With every card selected, the same button clears them all.
    panel->selectAll();
    EXPECT_EQ (panel->getSelectAllButton().getButtonText(), "Select All");
    EXPECT_EQ (panel->getSaveSelectedButton().getButtonText(), "Save Selected (0)");
    EXPECT_FALSE (panel->getDragSelectedButton().isEnabled());
}

TEST_F (VariationsPanelTest, SavingSkipsSavedCardsAndReportsAMissingFile)
{
    open();
    panel->setFile (record (midi ("source.mid")), {});
    cardsFor ({ { "mirror", "a" }, { "mirror", "b" } });
    // Marking a card does not itself call the library, so the single recorded call below can only
    // come from saveAll.
    panel->getCards()[0]->markSaved();
    panel->saveAll (false);
    EXPECT_EQ (library.calls, juce::StringArray ("saveVariationToLibrary " + panel->getCards()[1]->getFile().getFullPathName() + " "
                                                 + panel->getCards()[1]->getExportName()))
        << "only the unsaved card goes to the library, under its export name";
    EXPECT_TRUE (panel->getCards()[1]->isSaved());
    EXPECT_EQ (panel->getCards()[1]->getSaveButton().getButtonText(), "Saved");
    EXPECT_FALSE (panel->getCards()[1]->getSaveButton().isEnabled());
    EXPECT_EQ (panel->getGenerateInfoLabel().getText(), "Saved to library");

    // setCards replaces the earlier cards, so index 0 now means the new one.
    cardsFor ({ { "mirror", "c" } });
    // Deleted after the card was built, so its buttons are still enabled and the loss has to be
    // noticed at the moment of saving.
    panel->getCards()[0]->getFile().deleteFile();
    library.calls.clear();
    panel->saveCard (*panel->getCards()[0]);
    EXPECT_EQ (panel->getGenerateInfoLabel().getText(), "The variation file no longer exists.");
    EXPECT_TRUE (library.calls.isEmpty());
    // A failed save leaves the button enabled, so the user can try again.
    EXPECT_TRUE (panel->getCards()[0]->getSaveButton().isEnabled());
    // Recycling checks the file in the same way and must leave the model without a recycled
    // source.
    panel->recycleCard (*panel->getCards()[0]);
    EXPECT_EQ (panel->getGenerateInfoLabel().getText(), "The variation file no longer exists.");
    EXPECT_TRUE (panel->getModel().recycledSourceFile().getFullPathName().isEmpty());
}

TEST_F (VariationsPanelTest, TheStackRowComesFromTheMethodOrTheClassification)
{
    struct Case
    {
        const char* id;
        const char* classification;
        int row;
    };
    // Some methods fix their row: drums_ai stays in 0 despite "bass", and melody_ai_chords in 3
    // despite "drums". The others use the first classification entry that names a row, ignoring
    // spaces and case: " Pad ;drums" gives 2, and "plucks;bass" skips plucks and gives 1. With no
    // match the row is 3.
    const Case cases[] = { { "drums_ai", "bass", 0 },       { "drum_mutation", "", 0 },   { "bassfromchord", "drums", 1 },
                           { "chordgen", "", 2 },           { "melody_ai_chords", "drums", 3 },
                           { "mirror", "plucks;bass", 1 },  { "mirror", "plucks", 3 },    { "shrinkexpand", " Pad ;drums", 2 },
                           { "mirror", "", 3 },             { "motifextractor", "arpeggios", 3 } };
    for (const auto& c : cases)
        EXPECT_EQ (VariationResultFiles::stackRowFor (c.id, c.classification), c.row) << c.id << " " << c.classification;
}

TEST_F (VariationsPanelTest, SendingNamesTheCellAndAFullGridSaysSo)
{
    // Where a card lands is the grid's answer (its spill and its capacity are the grid's
    // own, tested on the session's grid port); the panel names that cell or says why not.
    open();
    auto source = record (midi ("source.mid"), "Am");
    source.tempo = 97;
    panel->setFile (source, "plucks;bass");
    // Counted across all rows of the table, so each row compares against the count taken just
    // before its send.
    int stackChanges = 0;
    panel->callbacks().onStackChanged = [&] { ++stackChanges; };
    cardsFor ({ { "mirror", "m" } });
    auto& card = *panel->getCards()[0];
    grid.rowLabels = { "Drums", "Bass", "Chords", "Lead" };

    using Status = quillo::ui::GridPort::StackCellPlacement::Status;
    struct Case
    {
        int row, column;
        Status status;
        const char* info;
        bool changed;
    };
    // The text uses the cell the grid reports, with the column counted from 1: row 3, column 2
    // becomes "Lead 3", although row 1 was asked for. Only GridFull has its own message; RowFull
    // and Failed share one. A row of -1 must not be used to look up a label.
    const Case cases[] = {
        { 1, 0, Status::Placed, "Sent to Bass 1", true },
        { 3, 2, Status::Placed, "Sent to Lead 3", true },
        { -1, -1, Status::GridFull, "Stack is full", false },
        { -1, -1, Status::RowFull, "Variation send failed", false },
        { -1, -1, Status::Failed, "Variation send failed", false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.info);
        grid.calls.clear();
        // Sets the answer the fake grid gives to the next send.
        grid.placement = { c.row, c.column, c.status };
        const int changesBefore = stackChanges;
        panel->sendCardToStack (card);
        EXPECT_EQ (grid.calls, juce::StringArray ("sendVariationToStack " + card.getFile().getFullPathName().quoted() + " 1 97 \"Am\" \"\" false"))
            << "the class's row first, the source's tempo and key, the grid's own folder, free to spill";
        EXPECT_EQ (panel->getGenerateInfoLabel().getText(), c.info);
        EXPECT_EQ (stackChanges, changesBefore + (c.changed ? 1 : 0));
        if (c.changed)
        {
            // The tooltip repeats the cell without the leading words, so "Sent to Bass 1" becomes
            // "-> Bass 1".
            EXPECT_EQ (card.getSendButton().getTooltip(), "-> " + juce::String (c.info).fromFirstOccurrenceOf ("Sent to ", false, false));
        }
    }
}

TEST_F (VariationsPanelTest, DragCopiesAreOwnFilesInTheDragFolder)
{
    open();
    panel->setFile (record (midi ("Groove.mid")), {});
    // The first two cards have the same id and label, so they share a file and an export name;
    // their copies must still get different names.
    cardsFor ({ { "drums_ai", "" }, { "drums_ai", "" }, { "mirror", "x" } });
    for (auto& card : panel->getCards())
        card->setSelected (true);
    panel->getCards()[2]->setExportName ("NoExtension");
    panel->getCards()[2]->getFile().replaceWithText ("new bytes");
    const auto dragFolder = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("quillo_drag");
    // An older copy is planted under the name the third card will use. It must be overwritten and
    // not avoided with a number: the "_2" is only for names that clash within one drag.
    dragFolder.getChildFile ("NoExtension.mid").replaceWithText ("old");

    const auto files = panel->selectedFilesForDrag();
    ASSERT_EQ (files.size(), 3);
    EXPECT_EQ (juce::File (files[0]).getFileName(), "Groove_AIDrums.mid");
    EXPECT_EQ (juce::File (files[1]).getFileName(), "Groove_AIDrums_2.mid");
    EXPECT_EQ (juce::File (files[2]).getFileName(), "NoExtension.mid");
    EXPECT_EQ (juce::File (files[2]).loadFileAsString(), "new bytes") << "an earlier copy is replaced";
    for (const auto& f : files)
        EXPECT_EQ (juce::File (f).getParentDirectory(), dragFolder);
}

TEST_F (VariationsPanelTest, DragCopiesNeverGoThroughALink)
{
    // A temporary folder of this test's own, where "quillo_drag" is a link to elsewhere.
    const auto temp = folder.getChildFile ("tmp");
    const auto elsewhere = folder.getChildFile ("elsewhere");
    ASSERT_TRUE (temp.createDirectory() && elsewhere.createDirectory());
    // Called on the target, with the link to create as the argument: tmp/quillo_drag now leads to
    // elsewhere.
    ASSERT_TRUE (elsewhere.createSymbolicLink (temp.getChildFile ("quillo_drag"), true));
    const auto source = midi ("a.mid");
    ::setenv ("TMPDIR", temp.getFullPathName().toRawUTF8(), 1);
    // JUCE takes the temporary folder from TMPDIR on Linux, so this call meets the link where it
    // expects its drag folder.
    const auto files = VariationResultFiles::copyForDrag ({ { source, "a.mid" } });
    ::unsetenv ("TMPDIR");
    EXPECT_TRUE (files.isEmpty());
    // An empty result alone would not show that nothing was written, so the link's target is
    // checked as well.
    EXPECT_EQ (elsewhere.getNumberOfChildFiles (juce::File::findFiles), 0);
}

// Child side, in a mount namespace of its own: the drag copies on a full volume.
TEST_F (VariationsPanelTest, ChildCopiesForADragOntoAFullVolume)
{
    quillo::test::SmallVolume volume ("drag-full", 256);
    // In an ordinary run of the whole suite there is no mount, so this test skips itself and its
    // result comes from the parent test below.
    if (! volume.mounted())
        GTEST_SKIP() << "runs only as the child of a test that may mount";
    const auto source = midi ("a.mid");
    const quillo::test::ScopedEnv temporary ("TMPDIR", volume.folder.getFullPathName().toStdString());
    // A first copy while there is still room proves that copying to this volume works, so the
    // failure after fill() is due to the lack of space.
    ASSERT_TRUE (VariationResultFiles::copyForDrag ({ { source, "first.mid" } }).size() == 1);
    volume.fill();
    const auto files = VariationResultFiles::copyForDrag ({ { source, "a.mid" } });
    // The message is evaluated only when the expectation fails, so files[0] is not read from an
    // empty list on success.
    EXPECT_TRUE (files.isEmpty()) << "handed over: " << files.joinIntoString (", ") << " of "
                                  << juce::File (files[0]).getSize() << " bytes";
}

// Parent side: runs the child test above in a process with its own mounts. The name is passed as a
// string, so renaming the child means changing it here too.
TEST (VariationDragCopiesFullDisk, ACopyCutByAFullDiskIsNotHandedToTheDrag)
{
    const auto passed = quillo::test::runWithOwnMounts ("VariationsPanelTest.ChildCopiesForADragOntoAFullVolume");
    // Tests whether there is a result, not whether it is true: a child that ran and failed gets
    // past this and fails the expectation below.
    if (! passed)
        GTEST_SKIP() << "needs root with the right to mount a small volume";
    EXPECT_TRUE (*passed);
}

TEST_F (VariationsPanelTest, PositionsSnapToWholeBeatsOfTheAxis)
{
    struct Case
    {
        double fraction, beats, snapped;
    };
    // The fraction is scaled to beats, rounded and scaled back: 0.47 x 16 = 7.52 rounds to 8, and
    // 8 / 16 = 0.5. Halves go up, as 0.5625 x 8 = 4.5 gives 5 and so 0.625. With 0 beats there is
    // nothing to divide by, and the fraction comes back unchanged.
    const Case cases[] = { { 0.47, 16.0, 0.5 }, { 0.03, 16.0, 0.0 }, { 0.99, 16.0, 1.0 }, { 0.53, 8.0, 0.5 },
                           { 0.5625, 8.0, 0.625 }, { 0.47, 0.0, 0.47 } };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ (snapFractionToBeats (c.fraction, c.beats), c.snapped) << c.fraction << " on " << c.beats;
}

TEST_F (VariationsPanelTest, ARecycledSourceKeepsItsLoopToItself)
{
    open();
    panel->setFile (record (midi ("source.mid")), {});
    // One counter serves both store callbacks, so neither a change nor a reset can slip through
    // once the source is recycled.
    int storeCalls = 0;
    panel->callbacks().onLoopChanged = [&] (double, double) { ++storeCalls; };
    panel->callbacks().onLoopReset = [&] { ++storeCalls; };
    // The thumbnail's callback is called directly, in place of a mouse drag.
    panel->getSourceThumbnail().callbacks().onLoopChanged (0.25, 0.75);
    EXPECT_EQ (storeCalls, 1) << "a library source goes to the editor's store";

    cardsFor ({ { "mirror", "a" } });
    panel->recycleCard (*panel->getCards()[0]);
    EXPECT_TRUE (panel->getCards()[0]->isRecycledSource());
    EXPECT_EQ (panel->getGenerateInfoLabel().getText(), "Recycled as source");
    EXPECT_EQ (panel->getSourceHeader().title, panel->getCards()[0]->getFile().getFileName());
    // From here the loop lives in the model alone, and the double click below clears it there too.
    panel->getSourceThumbnail().callbacks().onLoopChanged (0.25, 0.5);
    EXPECT_TRUE (panel->getModel().sourceLoop().enabled);
    EXPECT_DOUBLE_EQ (panel->getModel().sourceLoop().end, 0.5);
    panel->getSourceThumbnail().callbacks().onDoubleClick();
    EXPECT_FALSE (panel->getModel().sourceLoop().enabled);
    EXPECT_EQ (storeCalls, 1);
    EXPECT_EQ (panel->buildRequest().sourcePath, panel->getCards()[0]->getFile().getFullPathName());
}

TEST_F (VariationsPanelTest, QuantisedLaunchFollowsDawSyncAndTheHostClock)
{
    // What the processor's settings make of the timing is the session's audition port's
    // (its own test); here the rule over the timing it reports.
    struct Case
    {
        bool receiver, hostPlaying, sync, grid, beat;
        AuditionLaunchMode mode;
    };
    // Without both sync and grid the launch is immediate. A receiver also launches at once while
    // the host is stopped, whereas for a non-receiver the host's state does not matter. Otherwise
    // the beat flag chooses the next beat over the next bar.
    const Case cases[] = { { false, false, false, true, true, AuditionLaunchMode::Immediate },
                           { false, false, true, false, true, AuditionLaunchMode::Immediate },
                           { false, false, true, true, true, AuditionLaunchMode::NextBeat },
                           { false, false, true, true, false, AuditionLaunchMode::NextBar },
                           { true, false, true, true, true, AuditionLaunchMode::Immediate },
                           { true, true, true, true, true, AuditionLaunchMode::NextBeat },
                           { true, true, false, true, false, AuditionLaunchMode::Immediate } };
    for (const auto& c : cases)
    {
        // Grid comes before sync in this initialiser, the reverse of the Case fields; both are
        // bools, so a mix-up would compile silently.
        audition.launchTiming = { c.receiver, c.hostPlaying, c.grid, c.sync, c.beat };
        EXPECT_EQ (browserAuditionLaunchMode (audition), c.mode) << c.receiver << c.hostPlaying << c.sync << c.grid << c.beat;
    }
}

TEST_F (VariationsPanelTest, TheLayoutTurnsCompactUnder151Pixels)
{
    open();
    // 150 is the last compact height and 151 the first normal one; the same panel is resized from
    // one to the other.
    for (const auto& [height, margin, chipHeight] : std::vector<std::tuple<int, int, int>> { { 150, 6, 22 }, { 151, 10, 28 } })
    {
        panel->setSize (600, height);
        EXPECT_EQ (panel->getSourceHeader().getX(), margin) << height;
        EXPECT_EQ (panel->getChip (VariationRequest::melodyY).getHeight(), chipHeight) << height;
    }
    // At this width the two 10-pixel margins use up everything, and the button must stop at 0 and
    // not slide to a negative position.
    panel->setSize (20, 300);
    EXPECT_EQ (panel->getHelpButton().getX(), 0);
}

TEST_F (VariationsPanelTest, CardsAndRowsArePlacedOnTheirPitch)
{
    open();
    panel->setFile (record (midi ("source.mid")), {});
    cardsFor ({ { "mirror", "a" }, { "mirror", "b" }, { "mirror", "c" } });
    panel->setSize (620, 1400);
    for (int i = 0; i < 3; ++i)
    {
        // The pitch of 50 is the row height of 42 plus a gap of 8, so the rows start at 20, 70 and
        // 120.
        EXPECT_EQ (panel->getCards()[(size_t) i]->getY(), 20 + 50 * i);
        EXPECT_EQ (panel->getCards()[(size_t) i]->getHeight(), 42);
    }
    const auto& row = *panel->getCards()[0];
    EXPECT_EQ (row.getSaveButton().getBounds().getY(), 3);
    EXPECT_EQ (row.getSaveButton().getHeight(), 36);
    // The toggle's own x is used on the expected side, so only its y and size are pinned.
    EXPECT_EQ (row.getSelectToggle().getBounds(), juce::Rectangle<int> (row.getSelectToggle().getX(), 8, 28, 26));
    EXPECT_EQ (row.getDragGutter().getBounds().getY(), 6);
    EXPECT_EQ (row.getMethodLabel().getBounds().getY(), 22);

    panel->setViewMode (VariationsPanel::ViewMode::Cards);
    // 408 is the sum of two 200-pixel cards and the 8-pixel gap; one pixel less leaves a single
    // column.
    for (const auto& [viewportWidth, columns] : std::vector<std::pair<int, int>> { { 407, 1 }, { 408, 2 } })
    {
        // The viewport is 20 pixels narrower than the panel, which the assertion confirms before
        // the columns are judged.
        panel->setSize (viewportWidth + 20, 1400);
        ASSERT_EQ (panel->getResultsViewport().getWidth(), viewportWidth);
        EXPECT_EQ (panel->getCards()[1]->getX() > 0, columns == 2) << viewportWidth;
        EXPECT_EQ (panel->getCards()[0]->getHeight(), 150);
    }
    // Relies on the loop having ended at the two-column width.
    EXPECT_EQ (panel->getCards()[1]->getX(), panel->getCards()[0]->getWidth() + 8);
    const auto& card = *panel->getCards()[0];
    EXPECT_EQ (card.getThumbnail().getBounds(), juce::Rectangle<int> (5, 5, card.getWidth() - 10, 86));
    EXPECT_EQ (card.getNameLabel().getY(), 94);
    EXPECT_EQ (card.getMethodLabel().getY(), 110);
    EXPECT_EQ (card.getSaveButton().getY(), 127);

    // Capture starts only now, so exactly one message must come from this resize. The prefix stops
    // after the zero width, leaving the logged height open.
    const quillo::test::ScopedLogCapture log;
    panel->setSize (20, 1400);
    EXPECT_EQ (log.countStartingWith ("Variations result-card layout anomaly: viewport=0x"), 1) << "a viewport without width has no card width";
}
} // namespace
