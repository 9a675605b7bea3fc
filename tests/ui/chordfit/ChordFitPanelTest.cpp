/*
 * Runs the panel over fake ports, a real settings file and real MIDI files, and checks what it
 * commits, stores, draws and plays. Loading a reference is asynchronous: the panel asks the
 * library port for the chords, and the config changes once the answer arrives on the message
 * thread, so tests note the number of answered reads first and then pump until it rises. The
 * second fixture adds source melodies with known pitches, so a fitted or repeated preview can be
 * checked note by note. The panel, its cache and its window share the fixture's ports, which must
 * outlive them.
 */
#include "ui/chordfit/ChordFitPanel.h"

#include "app/paths/PathProvider.h"
#include "library/records/FileRecord.h"
#include "tests/master/libraryops/LibraryOpsTestSupport.h"
#include "tests/support/FakeAuditionPort.h"
#include "tests/support/FakeLibraryPort.h"
#include "tests/support/FakeToolSettingsPort.h"
#include "tests/support/MessagePump.h"
#include "tests/support/MidiFileBuilder.h"
#include "tests/support/TestHome.h"
#include "tests/support/TestWindow.h"
#include "ui/toolkit/QuilloMessageDialog.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>

namespace
{
using quillo::test::TestWindow;

// The panel in a real window over fake ports, a real settings file and real reference
// files. The fake library answers each reference with the chords detected in its file.
class ChordFitPanelWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A random name gives each test its own folder, so settings and files left by another run
        // cannot leak in.
        folder = quillo::test::TestHome::folder().getChildFile ("chordfit-" + juce::String::toHexString (juce::Random::getSystemRandom().nextInt64()));
        ASSERT_TRUE (folder.createDirectory());
        settings = std::make_unique<QuilloSettings> (folder.getChildFile ("data"));
    }

    void TearDown() override
    {
        // The window refers to the panel and has to go first. The pump then handles messages still
        // queued while the folder is there.
        window.reset();
        panel.reset();
        TestWindow::pump();
        folder.deleteRecursively();
    }

    void open (int width = 420, int height = 620)
    {
        // A test that needs stored recent references writes them to the settings before calling
        // this.
        panel = std::make_unique<ChordFitPanel> (tools, audition, library, *settings, cache);
        window = std::make_unique<TestWindow> (*panel, width, height);
    }

    // C major, F major, G major and C major, one bar each.
    juce::File triads (const juce::String& name, int ppq = 480)
    {
        std::vector<quillo::test::TestNote> notes;
        const int chords[4][3] = { { 60, 64, 67 }, { 65, 69, 72 }, { 67, 71, 74 }, { 60, 64, 67 } };
        // Ticks scale with the resolution, so the music is the same at any ppq: the third chord
        // starts at 3840 ticks with 480 per quarter and at 768 with 96.
        for (int bar = 0; bar < 4; ++bar)
            for (const int pitch : chords[bar])
                notes.push_back ({ pitch, bar * 4 * ppq, 4 * ppq });
        const auto file = quillo::test::MidiFileBuilder().ticksPerQuarter (ppq).notes (0, notes).writeTo (folder.getChildFile (name));
        // The fake library answers by full path, so the chords are registered under exactly the
        // path the panel will ask for.
        library.chordDataByPath[file.getFullPathName()] = std::make_shared<MidiAlgorithms::ChordFitData> (MidiAlgorithms::ChordFitData::fromMidiFile (file));
        return file;
    }

    // The library finds no chords in it.
    juce::File chordless (const juce::String& name)
    {
        // The file exists and is valid MIDI, but unlike triads() this adds no entry to
        // chordDataByPath.
        return quillo::test::MidiFileBuilder().notes (0, { { 60, 0, 480 } }).writeTo (folder.getChildFile (name));
    }

    const quillo::ui::ToolSettingsPort::ChordFitConfig& config() const { return tools.chordFit; }

    // Loads the reference as a pick does and waits until the panel has taken its chords.
    void loadReference (const juce::String& path)
    {
        // Taken before the request: read afterwards, the count could already include the answer,
        // and the wait would run to its deadline.
        const int answered = library.chordReadsAnswered;
        panel->loadReference (path, true);
        waitForReferenceRead (answered);
    }

    // The reference's chords are read off the message thread: waits for the next answer.
    void waitForReferenceRead (int answeredBefore)
    {
        // A timeout records a failure but lets the test go on, so later expectations may fail as a
        // consequence.
        EXPECT_TRUE (quillo::test::pumpMessagesUntil ([&] { return library.chordReadsAnswered > answeredBefore; }, quillo::test::failureDeadline))
            << "the reference's chords";
    }

    static juce::var dropDescription (juce::Array<juce::var> paths, juce::Array<juce::var> ids)
    {
        // juce::var counts references to the object, so the last var to go deletes it.
        auto* object = new juce::DynamicObject();
        object->setProperty ("paths", paths);
        object->setProperty ("dbIds", ids);
        return juce::var (object);
    }

    bool dialogShown() const
    {
        // A std::function can call itself through its own name, which a plain auto lambda cannot.
        // The search starts at the top-level component because a dialog need not be a child of the
        // panel.
        std::function<bool (juce::Component&)> find = [&] (juce::Component& c)
        {
            if (dynamic_cast<quillo::ui::QuilloMessageDialog*> (&c) != nullptr)
                return true;
            for (auto* child : c.getChildren())
                if (find (*child))
                    return true;
            return false;
        };
        return find (*panel->getTopLevelComponent());
    }

    juce::File folder;
    quillo::test::FakeToolSettingsPort tools;
    quillo::test::FakeAuditionPort audition;
    quillo::test::FakeLibraryPort library;
    std::unique_ptr<QuilloSettings> settings;
    quillo::ui::WindowWorkers workers;
    // Built from workers and therefore declared after them. Members are destroyed in reverse
    // order, so the window and panel go first, then the cache, then the workers.
    NotePatternCache cache { workers };
    std::unique_ptr<ChordFitPanel> panel;
    std::unique_ptr<TestWindow> window;
};

TEST_F (ChordFitPanelWindow, RecentReferencesKeepFiveDistinctPathsMostRecentFirst)
{
    QUILLO_SKIP_WITHOUT_DISPLAY();
    open();
    const auto a = triads ("a.mid").getFullPathName();
    const auto upperA = triads ("A.mid").getFullPathName();
    const auto b = triads ("b.mid", 96).getFullPathName();

    loadReference (a);
    loadReference (b);
    // Picking a known path again moves it to the front instead of adding it twice: a, b, a leaves
    // a, b.
    loadReference (a);
    EXPECT_EQ (panel->getModel().getRecentRefs(), juce::StringArray (juce::Array<juce::String> { a, b }));
    loadReference (upperA);
    EXPECT_EQ (panel->getModel().getRecentRefs(), juce::StringArray (juce::Array<juce::String> { upperA, a, b }));
    EXPECT_TRUE (panel->getRecentToggle().isVisible());

    // The list is A, a, b here. With c and d it is full at d, c, A, a, b, and e then drops b,
    // which leaves a in the last place.
    for (const auto* name : { "c.mid", "d.mid", "e.mid" })
        loadReference (triads (name).getFullPathName());
    ASSERT_EQ (panel->getModel().getRecentRefs().size(), 5);
    EXPECT_EQ (panel->getModel().getRecentRefs()[4], a) << "the sixth drops the oldest";
    // A second settings object on the same folder shows that the list was stored and is not just
    // held by the model.
    EXPECT_EQ (QuilloSettings (folder.getChildFile ("data")).getBrowseChordFitRecentRefs(), panel->getModel().getRecentRefs());

    const auto stored = config();
    EXPECT_EQ (stored.referenceFile, folder.getChildFile ("e.mid").getFullPathName());
    ASSERT_NE (stored.referenceData, nullptr);
    EXPECT_FALSE (stored.referenceData->chords.empty());
    EXPECT_FALSE (stored.enabled) << "loading a reference never switches chord fit on";
    EXPECT_TRUE (stored.skipDrums);
    EXPECT_TRUE (stored.loopReference);
}

TEST_F (ChordFitPanelWindow, AChordlessOrMissingReferenceChangesNothing)
{
    QUILLO_SKIP_WITHOUT_DISPLAY();
    open();
    const auto good = triads ("good.mid").getFullPathName();
    loadReference (good);
    // config() returns a reference, but auto makes a copy, so later commits cannot change the
    // values compared against.
    const auto before = config();
    const auto settingsBefore = folder.getChildFile ("data/settings.json").loadFileAsString();

    // These are passed as picks, just like the chordless file below that does bring up a dialog.
    // The difference lies in the path: none of the three names an existing file.
    panel->loadReference ({}, true);
    panel->loadReference (folder.getChildFile ("gone.mid").getFullPathName(), true);
    panel->loadReference (folder.getFullPathName(), true);
    EXPECT_FALSE (dialogShown()) << "empty, missing and folder references are silent";

    const auto flat = chordless ("flat.mid");
    // Replaces the file chooser and delivers the file at once, so no native dialog opens.
    panel->chooseReferenceFile = [&] (std::function<void (const juce::File&)> deliver) { deliver (flat); };
    const int answered = library.chordReadsAnswered;
    panel->browseForReferenceFile();
    waitForReferenceRead (answered);
    EXPECT_TRUE (dialogShown());
    EXPECT_EQ (config().referenceFile, before.referenceFile);
    // Compares the shared pointers, so the very same chord data must still be in place, not an
    // equal copy.
    EXPECT_EQ (config().referenceData, before.referenceData);
    EXPECT_EQ (panel->getModel().getRecentRefs(), juce::StringArray (juce::Array<juce::String> { good }));
    EXPECT_EQ (folder.getChildFile ("data/settings.json").loadFileAsString(), settingsBefore);
}

TEST_F (ChordFitPanelWindow, TheFirstActivationRestoresSilently)
{
    QUILLO_SKIP_WITHOUT_DISPLAY();
    const auto flat = chordless ("flat.mid");
    settings->setBrowseChordFitRecentRefs ({ flat.getFullPathName() });
    open();
    int answered = library.chordReadsAnswered;
    // The attempt counts as the one restore even though it finds no chords, which is why the good
    // reference further down is not taken by this panel.
    panel->restoreOnFirstActivation();
    waitForReferenceRead (answered);
    EXPECT_FALSE (dialogShown());
    EXPECT_TRUE (config().referenceFile.isEmpty());

    const auto good = triads ("good.mid");
    settings->setBrowseChordFitRecentRefs ({ good.getFullPathName() });
    // The settings changed after the panel was built, so the model is given the new list by hand.
    // Without this the next check would still be about the old file.
    panel->getModel().setRecentRefs (settings->getBrowseChordFitRecentRefs());
    panel->restoreOnFirstActivation();
    EXPECT_TRUE (config().referenceFile.isEmpty()) << "only the first activation restores";

    // The restore is claimed per panel, so a new one over the same settings may restore again.
    window.reset();
    panel.reset();
    open();
    answered = library.chordReadsAnswered;
    panel->restoreOnFirstActivation();
    waitForReferenceRead (answered);
    EXPECT_EQ (config().referenceFile, good.getFullPathName());
}

TEST_F (ChordFitPanelWindow, DropDescriptionsPreferAValidIdThenThePath)
{
    QUILLO_SKIP_WITHOUT_DISPLAY();
    const auto inLibrary = triads ("library.mid");
    const auto dropped = triads ("dropped.mid");
    const std::int64_t id = 31;
    LibraryBrowse::FileRecord record;
    record.found = true;
    record.id = id;
    record.filePath = inLibrary.getFullPathName();
    library.files[id] = record;
    open();

    struct Case { const char* what; juce::var description; juce::String expected; };
    const juce::String none;
    // Ids are tried before paths. Id 31 leads to library.mid although the path names dropped.mid;
    // -1, as number or text, falls back to the path; an unknown id without a path loads nothing.
    const Case cases[] = {
        { "not an object", juce::var ("paths"), none },
        { "unresolved id, empty paths", dropDescription ({}, { juce::var ((juce::int64) 987654) }), none },
        { "paths only", dropDescription ({ dropped.getFullPathName() }, {}), dropped.getFullPathName() },
        { "-1 with a path", dropDescription ({ dropped.getFullPathName() }, { juce::var (-1) }), dropped.getFullPathName() },
        { "a valid id wins", dropDescription ({ dropped.getFullPathName() }, { juce::var ((juce::int64) id) }), inLibrary.getFullPathName() },
        { "-1 as text", dropDescription ({ dropped.getFullPathName() }, { juce::var ("-1") }), dropped.getFullPathName() },
    };
    for (const auto& c : cases)
    {
        // Empties the committed path before each case. Otherwise a description that loads nothing
        // would show the path of the case before it.
        panel->getModel().setReference ({}, panel->getModel().getReferenceData());
        panel->commit();
        const int answered = library.chordReadsAnswered;
        panel->loadReferenceFromDropDescription (c.description);
        // No read follows a description that yields no file, and waiting for one would fail at the
        // deadline.
        if (c.expected.isNotEmpty())
            waitForReferenceRead (answered);
        EXPECT_EQ (config().referenceFile, c.expected) << c.what;
    }

    // The name's ending decides, whatever its case: neither UP.MID nor /x/y.midi exists on disk.
    EXPECT_TRUE (panel->isInterestedInFileDrag ({ folder.getChildFile ("UP.MID").getFullPathName() }));
    EXPECT_TRUE (panel->isInterestedInFileDrag ({ "/x/y.midi" }));
    EXPECT_FALSE (panel->isInterestedInFileDrag ({ "/x/notes.txt" }));
    EXPECT_FALSE (panel->isInterestedInFileDrag ({}));
}

TEST_F (ChordFitPanelWindow, ACardClickWhileOffSwitchesOnOnceAndCommitsTheMode)
{
    QUILLO_SKIP_WITHOUT_DISPLAY();
    open();
    loadReference (triads ("ref.mid").getFullPathName());
    quillo::test::ActivityCapture events;
    int changes = 0;
    panel->onChanged = [&] { ++changes; };

    // 18 pixels below the centre is inside the 44-pixel card but clear of its icon, which reaches
    // 13 pixels down at most, so this samples the card's plain ground.
    const auto offPixel = window->colourAt (panel->modeCardArea (1).getCentre().translated (0, 18));
    window->click (panel->modeCardArea (1).getCentre());
    EXPECT_TRUE (config().enabled);
    EXPECT_EQ (config().mappingMode, "scale");
    window->click (panel->modeCardArea (2).getCentre());
    window->click (panel->modeCardArea (2).getCentre());
    EXPECT_EQ (config().mappingMode, "root");
    // onChanged fires for each of the three clicks, also for the repeated one that leaves the mode
    // as it was, while the enable event below comes once.
    EXPECT_EQ (changes, 3);

    int enableEvents = 0;
    for (const auto& e : events.events())
        if (e.name == "transform.chordfit.enable")
        {
            ++enableEvents;
            EXPECT_EQ (e.message, "Enabled ChordFit");
            EXPECT_EQ (e.details["enabled"], "1");
        }
    EXPECT_EQ (enableEvents, 1);

    // The veil is gone once on; the selected card shows the orange outline.
    TestWindow::pump();
    EXPECT_EQ (window->colourAt (panel->modeCardArea (1).getCentre().translated (0, 18)), juce::Colour (0xff141414));
    EXPECT_NE (offPixel, juce::Colour (0xff141414)) << "the veil covers the cards while off";
    const auto root = panel->modeCardArea (2);
    // The middle of the top edge lies on the outline itself, so its colour tells whether the card
    // is drawn as selected.
    EXPECT_EQ (window->colourAt ({ root.getCentreX(), root.getY() }), juce::Colour (0xffff8c00));
}

TEST_F (ChordFitPanelWindow, EachModeCardShowsItsIcon)
{
    QUILLO_SKIP_WITHOUT_DISPLAY();
    open();
    window->click (panel->modeCardArea (0).getCentre()); // on: no veil over the cards
    TestWindow::pump();
    const juce::Image* icons[] = { &panel->modeCardIcon (0), &panel->modeCardIcon (1), &panel->modeCardIcon (2) };
    const juce::Rectangle<int> cards[] = { panel->modeCardArea (0), panel->modeCardArea (1), panel->modeCardArea (2) };
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_TRUE (icons[i]->isValid()) << i;
        // The icon's square at the right end of the card's content, at most 26 pixels.
        const auto content = cards[i].reduced (6, 4);
        // Must match the size the card uses when it paints. At this window width a card is 128 by
        // 44, its content 116 by 36, and the side is min (66, 28, 26) = 26.
        const int side = juce::jmin (content.getWidth() - 50, content.getHeight() - 8, 26);
        ASSERT_GT (side, 15) << i;
        const juce::Rectangle<int> square (content.getRight() - side, content.getCentreY() - side / 2, side, side);
        // Counts pixels clearly brighter than the dark card; a threshold rather than exact colours
        // allows for smoothed edges in the picture.
        int inked = 0;
        for (int y = square.getY(); y < square.getBottom(); ++y)
            for (int x = square.getX(); x < square.getRight(); ++x)
                inked += window->colourAt ({ x, y }).getRed() > 0x60 ? 1 : 0;
        EXPECT_GT (inked, 30) << "card " << i << " draws its picture";
    }
}

TEST_F (ChordFitPanelWindow, LayoutKeepsCardsFortyFourHighAndHidesTheRecentToggleWhenNarrow)
{
    QUILLO_SKIP_WITHOUT_DISPLAY();
    // Margins of 10 and two gaps of 8 leave 364 pixels for three cards: 121, 121, and 122 for the
    // last, which takes the remainder. At 200 high the cards run past the panel's bottom edge
    // instead of shrinking.
    open (400, 200);
    EXPECT_EQ (panel->modeCardArea (0), juce::Rectangle<int> (10, 190, 121, 44));
    EXPECT_EQ (panel->modeCardArea (1), juce::Rectangle<int> (139, 190, 121, 44));
    EXPECT_EQ (panel->modeCardArea (2), juce::Rectangle<int> (268, 190, 122, 44));

    panel->setSize (400, 620);
    // The drop hint shows whole on a second line of its 190 px: its row is 22 px, not 16.
    EXPECT_EQ (panel->modeCardArea (0).getY(), 279);
    EXPECT_EQ (panel->getDropHintLabel().getHeight(), 22);
    panel->setSize (80, 620);
    EXPECT_EQ (panel->getRecentToggle().getWidth(), 0) << "content width 60 leaves the toggle nothing";
    EXPECT_EQ (panel->modeCardArea (0).getHeight(), 44);
}

TEST_F (ChordFitPanelWindow, UseSelectedFollowsTheInspectedFile)
{
    QUILLO_SKIP_WITHOUT_DISPLAY();
    open();
    EXPECT_FALSE (panel->getUseSelectedButton().isEnabled());
    EXPECT_EQ (panel->getUseSelectedButton().getButtonText(), "Use selected");

    LibraryBrowse::FileRecord record;
    record.found = true;
    record.id = 17;
    record.filePath = triads ("picked.mid").getFullPathName();
    panel->setFile (record);
    EXPECT_TRUE (panel->getUseSelectedButton().isEnabled());
    EXPECT_EQ (panel->getUseSelectedButton().getButtonText(), "Use selected 'picked.mid'");
    const int answered = library.chordReadsAnswered;
    window->click (panel->getUseSelectedButton().getBounds().getCentre());
    waitForReferenceRead (answered);
    EXPECT_EQ (config().referenceFile, record.filePath);

    // A default record means that no file is inspected, so the name leaves the button's text as
    // well.
    panel->setFile ({});
    EXPECT_FALSE (panel->getUseSelectedButton().isEnabled());
    EXPECT_EQ (panel->getUseSelectedButton().getButtonText(), "Use selected");
}

TEST_F (ChordFitPanelWindow, ADeletedRecentRowDoesNothingAndCloses)
{
    QUILLO_SKIP_WITHOUT_DISPLAY();
    open();
    const auto first = triads ("first.mid");
    const auto second = triads ("second.mid");
    loadReference (first.getFullPathName());
    loadReference (second.getFullPathName());
    ASSERT_TRUE (first.deleteFile());

    window->click (panel->getRecentToggle().getBounds().getCentre());
    ASSERT_TRUE (panel->getRecentDropdown().isVisible());
    // The newest pick is row 0, so row 1 is first.mid, the file just deleted.
    auto& row = panel->getRecentDropdown().row (1);
    // The row's centre is in the row's own coordinates, while the click is given in the panel's.
    window->click (panel->getLocalPoint (&row, row.getLocalBounds().getCentre()));
    EXPECT_FALSE (panel->getRecentDropdown().isVisible());
    EXPECT_EQ (config().referenceFile, second.getFullPathName());
}

// Three picks before the first chords are back: only the last one's reference is taken.
TEST_F (ChordFitPanelWindow, QuickPicksEndWithTheLastReference)
{
    QUILLO_SKIP_WITHOUT_DISPLAY();
    open();
    const auto first = triads ("first.mid"), second = triads ("second.mid"), third = triads ("third.mid");
    const int answered = library.chordReadsAnswered;
    // Nothing pumps messages between the picks, so no answer can be taken before the third request
    // is made.
    for (const auto& file : { first, second, third })
        panel->loadReference (file.getFullPathName(), true);
    waitForReferenceRead (answered);
    // A further pump gives the answers to the earlier picks a chance to show up, which the exact
    // count below would reveal.
    TestWindow::pump();

    EXPECT_EQ (library.chordReadsAnswered, answered + 1) << "the earlier picks' answers are dropped";
    EXPECT_EQ (config().referenceFile, third.getFullPathName());
    EXPECT_EQ (config().referenceData, library.chordDataByPath[third.getFullPathName()]);
    EXPECT_EQ (panel->getReferenceNameLabel().getText(), "third.mid");
    EXPECT_EQ (panel->getModel().getRecentRefs(), juce::StringArray (third.getFullPathName()));
}

// The panel gone before its reference's chords are back: the answer is dropped.
TEST_F (ChordFitPanelWindow, AReferenceAnsweredAfterThePanelIsGoneIsDropped)
{
    QUILLO_SKIP_WITHOUT_DISPLAY();
    // Off screen: closing a window handles what is queued, the answer with it.
    panel = std::make_unique<ChordFitPanel> (tools, audition, library, *settings, cache);
    const int answered = library.chordReadsAnswered;
    panel->loadReference (triads ("late.mid").getFullPathName(), true);
    // No messages are handled between the request and this reset, so the answer is still
    // outstanding when the panel goes.
    panel.reset();
    TestWindow::pump();
    EXPECT_EQ (library.chordReadsAnswered, answered);
    EXPECT_TRUE (config().referenceFile.isEmpty());
}
} // namespace

namespace
{
// Adds melodies and a file selection to the panel fixture, for the tests of the preview made from
// the inspected file and the reference.
class ChordFitPreviewWindow : public ChordFitPanelWindow
{
protected:
    // A melody of the given number of bars, one note a beat, on two tracks.
    juce::File melody (const juce::String& name, int bars)
    {
        std::vector<quillo::test::TestNote> upper, lower;
        // Even beats go to one track and odd beats to the other, so the pitches 61, 62, 63, 64 of
        // the first bar appear in order only if both tracks are merged by time.
        for (int beat = 0; beat < bars * 4; ++beat)
            (beat % 2 == 0 ? upper : lower).push_back ({ 61 + beat % 5, beat * 480, 480 });
        quillo::test::TestTrack a, b;
        a.notes = upper;
        b.channel = 1;
        b.notes = lower;
        return quillo::test::MidiFileBuilder().format (1).track (a).track (b).writeTo (folder.getChildFile (name));
    }

    void select (const juce::File& file, std::int64_t id = 17)
    {
        // The id ends up in the names of the temporary files, such as chordfit_both_17.mid for the
        // default.
        LibraryBrowse::FileRecord record;
        record.found = true;
        record.id = id;
        record.filePath = file.getFullPathName();
        panel->setFile (record);
    }

    static int noteOns (const juce::MidiMessageSequence& s)
    {
        int n = 0;
        // Counts note-ons alone, as the sequence holds the note-offs as events too.
        for (const auto* h : s)
            n += h->message.isNoteOn() ? 1 : 0;
        return n;
    }
};

TEST_F (ChordFitPreviewWindow, OffShowsTheMergedSourceAndOnRepeatsAShortSourceToTheReference)
{
    QUILLO_SKIP_WITHOUT_DISPLAY();
    open();
    loadReference (triads ("ref.mid").getFullPathName());
    select (melody ("one.mid", 1));
    ASSERT_EQ (panel->getModel().getPreviewPpq(), 480);
    EXPECT_EQ (noteOns (panel->getModel().getPreviewSequence()), 4) << "off: the source's two tracks merged, unchanged";
    ASSERT_TRUE (panel->getModel().getPreviewPattern().has_value());
    std::vector<int> pitches;
    for (const auto& n : panel->getModel().getPreviewPattern()->notes)
        pitches.push_back (n.pitch);
    EXPECT_EQ (pitches, (std::vector<int> { 61, 62, 63, 64 }));
    EXPECT_TRUE (panel->getPlayTogetherButton().isEnabled());

    // Wipes what the port holds. The commit below still yields a fitted preview, because the panel
    // writes the reference from its model.
    tools.chordFit = {};
    panel->getModel().setEnabled (true);
    panel->getModel().setMappingMode ("root");
    panel->commit();
    EXPECT_EQ (noteOns (panel->getModel().getPreviewSequence()), 16) << "one bar repeated to the four-bar reference";
    // In root mode each note takes the pitch class of its bar's chord root: 0, 5, 7, 0 for C, F,
    // G, C. A note at beat 5 is in bar 5 / 4 = 1 and must be an F.
    for (const auto& n : panel->getModel().getPreviewPattern()->notes)
        EXPECT_EQ (n.pitch % 12, (std::array<int, 4> { 0, 5, 7, 0 })[(size_t) (n.startBeats / 4)]) << n.startBeats;
    EXPECT_FALSE (panel->getModel().isReferenceLoopedShown());
    EXPECT_EQ (panel->getReferenceNameLabel().getText(), "ref.mid");
}

TEST_F (ChordFitPreviewWindow, ALongerSourceLoopsTheReferencePicture)
{
    QUILLO_SKIP_WITHOUT_DISPLAY();
    open();
    loadReference (triads ("ref.mid").getFullPathName());
    panel->getModel().setEnabled (true);
    panel->commit();
    // Six bars against four: here the reference is repeated to the source's length and the source
    // keeps its 24 notes, the reverse of a short source.
    select (melody ("six.mid", 6));
    EXPECT_TRUE (panel->getModel().isReferenceLoopedShown());
    EXPECT_EQ (panel->getReferenceNameLabel().getText(), "ref.mid | 4 -> 6 bars (looped)");
    EXPECT_GE (panel->getReferenceThumb().getModel().getPattern().lastNoteEndBeats, 24.0) << "six bars of the reference";
    EXPECT_EQ (noteOns (panel->getModel().getPreviewSequence()), 24);

    select (melody ("one.mid", 1));
    EXPECT_FALSE (panel->getModel().isReferenceLoopedShown()) << "every refresh returns the reference to its own length first";
    EXPECT_EQ (panel->getReferenceNameLabel().getText(), "ref.mid");
}

TEST_F (ChordFitPreviewWindow, PlayTogetherWritesReferenceAndSourceOnTwoChannels)
{
    QUILLO_SKIP_WITHOUT_DISPLAY();
    open();
    // At 96 ticks per quarter the reference has to be rescaled to the source's 480. Its last chord
    // at tick 1152 becomes 5760, the 3 * 1920 expected below.
    const auto reference = triads ("ref.mid", 96);
    loadReference (reference.getFullPathName());
    select (melody ("one.mid", 1));
    // triggerClick() posts the click as a message, so nothing has happened until the pump.
    panel->getPlayTogetherButton().triggerClick();
    TestWindow::pump();
    ASSERT_TRUE (panel->getModel().isBothPlaying());
    EXPECT_EQ (panel->getPlayTogetherButton().getButtonText(), "Stop Together");
    const auto both = PathProvider::getChordFitPreviewFolder().getChildFile ("chordfit_both_17.mid");
    ASSERT_EQ (panel->getModel().getBothTempFile(), both);
    ASSERT_EQ (audition.playedFiles.size(), 1u);
    EXPECT_EQ (audition.playedFiles[0].file, both) << "the file of both tracks is what plays";
    EXPECT_EQ (audition.playedFiles[0].forceChannel, 0);

    juce::FileInputStream in (both);
    int type = 0;
    juce::MidiFile file;
    ASSERT_TRUE (file.readFrom (in, true, &type));
    EXPECT_EQ (type, 1);
    EXPECT_EQ (file.getTimeFormat(), 480);
    ASSERT_EQ (file.getNumTracks(), 1);
    int tempos = 0, refNotes = 0, srcNotes = 0;
    double lastRef = 0, lastSrc = 0;
    // Both parts share one track and are told apart by channel: 1 carries the reference, 2 both
    // tracks of the source.
    for (const auto* h : *file.getTrack (0))
    {
        const auto& m = h->message;
        if (m.isTempoMetaEvent())
        {
            ++tempos;
            EXPECT_EQ (m.getTimeStamp(), 0.0);
            EXPECT_EQ (juce::MemoryBlock (m.getRawData(), (size_t) m.getRawDataSize()),
                       juce::MemoryBlock ("\xff\x51\x03\x07\xa1\x20", 6));
        }
        if (m.isNoteOn())
        {
            (m.getChannel() == 1 ? refNotes : srcNotes) += 1;
            EXPECT_TRUE (m.getChannel() == 1 || m.getChannel() == 2);
            (m.getChannel() == 1 ? lastRef : lastSrc) = m.getTimeStamp();
        }
    }
    EXPECT_EQ (tempos, 1);
    // Four bars of three-note chords make 12, and one bar of four beats played four times makes
    // 16.
    EXPECT_EQ (refNotes, 12);
    EXPECT_EQ (srcNotes, 16) << "the one-bar source repeated in whole bars to the reference's four";
    EXPECT_EQ (lastRef, 3 * 1920.0);
    EXPECT_EQ (lastSrc, 15 * 480.0);

    // Counted from here, so the comparison covers this click alone and not a stop made while the
    // playback was started.
    const int stopsBefore = audition.stops;
    panel->getPlayTogetherButton().triggerClick();
    TestWindow::pump();
    EXPECT_EQ (audition.stops, stopsBefore + 1);
    EXPECT_FALSE (panel->getModel().isBothPlaying());
    EXPECT_EQ (panel->getPlayTogetherButton().getButtonText(), "Play Together");
    EXPECT_EQ (panel->getPlayTogetherButton().getTooltip(), "Play reference + preview together");

    // The preview's file is written on demand; playing both together used a file of its own.
    ASSERT_TRUE (panel->ensurePreviewTempFile());
    const auto preview = PathProvider::getChordFitPreviewFolder().getChildFile ("chordfit_preview_17.mid");
    EXPECT_TRUE (preview.existsAsFile());
    // Destroying the panel removes both temporary files, so the checks below need it gone.
    window.reset();
    panel.reset();
    EXPECT_FALSE (preview.exists());
    EXPECT_FALSE (both.exists());
}

// Six bars against the four-bar reference: "Play Together" fits the source without
// wrapping the chords (bars 5 and 6 keep their pitches) and repeats the reference to six.
TEST_F (ChordFitPreviewWindow, PlayTogetherFitsALongerSourceWithoutWrappingAndRepeatsTheReference)
{
    QUILLO_SKIP_WITHOUT_DISPLAY();
    open();
    loadReference (triads ("ref.mid").getFullPathName());
    // Root mode makes a fitted note easy to tell from an untouched one, since its pitch class must
    // equal the chord's root.
    panel->getModel().setEnabled (true);
    panel->getModel().setMappingMode ("root");
    panel->commit();
    select (melody ("six.mid", 6));
    auto& button = panel->getPlayTogetherButton();
    window->click (panel->getLocalPoint (&button, button.getLocalBounds().getCentre()));
    ASSERT_TRUE (panel->getModel().isBothPlaying());
    ASSERT_EQ (audition.playedFiles.size(), 1u);

    juce::FileInputStream in (audition.playedFiles[0].file);
    juce::MidiFile file;
    ASSERT_TRUE (file.readFrom (in));
    ASSERT_EQ (file.getNumTracks(), 1);
    constexpr double bar = 4 * 480.0;
    int refNotes = 0;
    double lastRef = 0;
    for (const auto* h : *file.getTrack (0))
    {
        const auto& m = h->message;
        if (! m.isNoteOn())
            continue;
        if (m.getChannel() == 1)
        {
            // Within the six bars (the repeat keeps what starts on the very end as well).
            if (m.getTimeStamp() < 6 * bar)
            {
                ++refNotes;
                lastRef = m.getTimeStamp();
            }
            continue;
        }
        // Turns ticks into a beat, and beat / 4 gives the bar. Tick 2400 is beat 5 in the second
        // bar and is fitted to F; tick 7680 is beat 16, past the four bars, and keeps its pitch 61
        // + 16 % 5 = 62.
        const int beat = (int) (m.getTimeStamp() / 480.0);
        if (m.getTimeStamp() < 4 * bar)
            EXPECT_EQ (m.getNoteNumber() % 12, (std::array<int, 4> { 0, 5, 7, 0 })[(size_t) (beat / 4)]) << "fitted at beat " << beat;
        else
            EXPECT_EQ (m.getNoteNumber(), 61 + beat % 5) << "past the reference's chords at beat " << beat;
    }
    // Four bars give 12 notes and the two repeated ones 6. The last of them starts with the sixth
    // bar, at tick 9600.
    EXPECT_EQ (refNotes, 18) << "the reference's four bars, then its first two again";
    EXPECT_EQ (lastRef, 5 * bar);
}

TEST_F (ChordFitPreviewWindow, NoReferenceOrNoSelectionLeavesThePreviewEmpty)
{
    QUILLO_SKIP_WITHOUT_DISPLAY();
    open();
    select (melody ("one.mid", 1));
    // A resolution of 0 stands for no preview.
    EXPECT_EQ (panel->getModel().getPreviewPpq(), 0);
    EXPECT_FALSE (panel->getPlayTogetherButton().isEnabled());
    EXPECT_EQ (panel->getPlayTogetherButton().getTooltip(), "Load reference and preview first");
    // The order does not matter: a reference loaded after the selection builds the preview for the
    // file already inspected.
    loadReference (triads ("ref.mid").getFullPathName());
    EXPECT_EQ (panel->getModel().getPreviewPpq(), 480);
    // Taking the selection away clears the preview although the reference stays loaded.
    panel->setFile ({});
    EXPECT_EQ (panel->getModel().getPreviewPpq(), 0);
    EXPECT_FALSE (panel->getModel().getPreviewPattern().has_value());
}
} // namespace
