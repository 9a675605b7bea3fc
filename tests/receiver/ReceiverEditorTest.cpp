// The Receiver's window: its layout, status card, meter, name entry and name chips,
// on a real processor in a real window; the Doruvu in another process.
#include "receiver/ReceiverEditor.h"
#include "receiver/ReceiverProcessor.h"

#include "registry/ReceiverRegistration.h"
#include "registry/SessionRegistry.h"
#include "registry/audio/MidiStreamProducer.h"
#include "tests/registry/RegistryTestSupport.h"
#include "tests/support/ChildTestProcess.h"
#include "tests/support/MessagePump.h"
#include "tests/support/NativeWindowInput.h"
#include "tests/support/PluginHost.h"
#include "tests/support/ScriptedPlayHead.h"
#include "tests/support/TestWindow.h"

#include "tests/receiver/SavedPresetNames.h"

#include "app/locks/NamedLock.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace std::chrono_literals;
using quillo::test::ChildTestProcess;
using quillo::test::presetsFile;
using quillo::test::savedPresetNames;

namespace
{
// The list expected after names were remembered: the newest in front, then the defaults in their
// own order.
juce::StringArray defaultsAfter (const juce::StringArray& first)
{
    auto names = first;
    names.addArray (ReceiverNamePresets::defaultPresets());
    return names;
}

// Channel differences of at most `tolerance` (anti-aliasing, blending rounding).
::testing::AssertionResult near (juce::Colour actual, juce::Colour expected, int tolerance = 3)
{
    // Red, green and blue are each held to the tolerance; alpha takes no part in the comparison or
    // in the message.
    const auto diff = [] (uint8_t a, uint8_t b) { return std::abs ((int) a - (int) b); };
    if (diff (actual.getRed(), expected.getRed()) <= tolerance && diff (actual.getGreen(), expected.getGreen()) <= tolerance
        && diff (actual.getBlue(), expected.getBlue()) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << actual.toDisplayString (false) << " is not " << expected.toDisplayString (false);
}

// What a translucent fill looks like on an opaque background. An alpha of 0x73 is 115 of 255, so
// about 45 percent of the fill colour shows.
juce::Colour over (juce::uint32 argb, juce::Colour background)
{
    return background.overlaidWith (juce::Colour (argb));
}

// Expected colours are written out here, apart from the editor's own, so a colour changed there
// fails a test.
const juce::Colour windowBackground (0xff1a1a1a);
const juce::Colour cardBackground (0xff141414);
const juce::Colour grey (0xff8a8a8a);
const juce::Colour green (0xff4caf50);

// The comparison minds upper and lower case. The pointer leads into the vector passed in and is
// good only while that stays unchanged, so tests that click or type afterwards copy the chip
// first. Null means no such chip.
const ReceiverNameChip* chipNamed (const std::vector<ReceiverNameChip>& chips, const juce::String& name)
{
    for (const auto& chip : chips)
        if (chip.name == name)
            return &chip;
    return nullptr;
}

// Inside a chip's fill, clear of its outline and its text.
juce::Point<int> fillPoint (const ReceiverNameChip& chip)
{
    return { (int) chip.bounds.getX() + 2, (int) chip.bounds.getCentreY() };
}

juce::Point<int> centre (juce::Rectangle<float> r)
{
    return r.getCentre().toInt();
}
} // namespace

//==============================================================================
TEST (ReceiverEditorLayout, OneRowOfChipsGivesTheSmallestWindowAndEachFurtherRowAddsThirty)
{
    // Without remembered names the four row chips stand in one row at y = 209. The block ends 36
    // below, at 245, and the hint, the separator and the footer follow from there.
    const auto oneRow = ReceiverEditorLayout::compute (420, {});
    EXPECT_EQ (oneRow.statusCardBounds, juce::Rectangle<int> (16, 60, 388, 74));
    EXPECT_EQ (oneRow.nameFieldBounds, juce::Rectangle<int> (16, 174, 388, 26));
    EXPECT_EQ (oneRow.nameLabelBounds, juce::Rectangle<int> (24, 174, 372, 26));
    ASSERT_EQ (oneRow.rowChips.size(), 4u);
    EXPECT_TRUE (oneRow.presetChips.empty());
    EXPECT_EQ (oneRow.chipBlockBottom, 245.0f);
    EXPECT_EQ (oneRow.hintBounds, juce::Rectangle<int> (16, 245, 388, 50));
    EXPECT_EQ (oneRow.separatorY, 309.0f);
    EXPECT_EQ (oneRow.footerBounds, juce::Rectangle<int> (16, 316, 388, 18));
    // The footer ends at 316 + 18 = 334, with a margin of 16 below it.
    EXPECT_EQ (oneRow.height(), 350);

    juce::StringArray names;
    for (int n = 1; n <= 9; ++n)
    {
        names.add ("Name number " + juce::String (n));
        const auto layout = ReceiverEditorLayout::compute (420, names);
        std::set<float> rows;
        // The flow of the chips is worked out again here: x is where the next chip would start and
        // y is the current row. Chips run from 16 to 404, which is 420 less a margin of 16 on both
        // sides.
        float x = 16.0f, y = 209.0f;
        bool first = true;
        // Row chips and remembered chips share one flow, with the row chips first.
        std::vector<ReceiverNameChip> all (layout.rowChips);
        all.insert (all.end(), layout.presetChips.begin(), layout.presetChips.end());
        for (const auto& chip : all)
        {
            const auto& b = chip.bounds;
            rows.insert (b.getY());
            EXPECT_EQ (b.getHeight(), 25.0f);
            // A remembered chip is 16 wider than a row chip with the same name, which makes room
            // for its remove mark.
            EXPECT_EQ (b.getWidth(), ReceiverEditorLayout::nameWidth (chip.name) + (chip.isRowChip() ? 16.0f : 32.0f));
            if (! first && b.getY() != y)
            {
                // A new row starts because the chip would pass the right edge.
                EXPECT_GT (x + b.getWidth(), 404.0f);
                EXPECT_EQ (b.getY(), y + 30.0f);
                x = 16.0f;
            }
            EXPECT_EQ (b.getX(), x) << chip.name;
            // A chip may pass the right edge only where it starts at the left margin, since a new
            // row would not help it.
            EXPECT_TRUE (b.getRight() <= 404.0f || b.getX() == 16.0f);
            if (chip.isRowChip())
                EXPECT_TRUE (chip.removeBounds.isEmpty());
            else
                EXPECT_EQ (chip.removeBounds, juce::Rectangle<float> (b.getRight() - 20.0f, b.getY(), 20.0f, 25.0f));
            x = b.getRight() + 6.0f;
            y = b.getY();
            first = false;
        }
        EXPECT_EQ (layout.chipBlockBottom, y + 36.0f);
        // Three rows, for example, give 350 + 60 = 410.
        EXPECT_EQ (layout.height(), 350 + 30 * ((int) rows.size() - 1)) << n;
    }
}

TEST (ReceiverEditorLayout, RowNamesAmongTheRememberedShowOnlyAsRowChipsAndLongNamesStandAlone)
{
    // Wider than the 388 pixels of a row, so the chip must stand alone and pass the edge.
    const auto wide = juce::String::repeatedString ("W", 40);
    // " drums " matches the row chip Drums once trimmed and compared without case, so it gets no
    // second chip. The others keep their index in the full list, Lead 1 and the wide name 2, and
    // it is by that index that a removal can find them.
    const auto layout = ReceiverEditorLayout::compute (420, { " drums ", "Lead", wide, "Pad" });
    ASSERT_EQ (layout.presetChips.size(), 3u);
    EXPECT_EQ (layout.presetChips[0].name, "Lead");
    EXPECT_EQ (layout.presetChips[0].presetIndex, 1);
    const auto& alone = layout.presetChips[1];
    EXPECT_EQ (alone.presetIndex, 2);
    EXPECT_EQ (alone.bounds.getX(), 16.0f);
    EXPECT_GT (alone.bounds.getWidth(), 388.0f); // not shortened
    // The wide chip used up its row, so Pad starts the next one.
    EXPECT_EQ (layout.presetChips[2].bounds.getX(), 16.0f);
    EXPECT_EQ (layout.presetChips[2].bounds.getY(), alone.bounds.getY() + 30.0f);

    // No room at all: nothing negative.
    const auto none = ReceiverEditorLayout::compute (10, { "Lead" });
    // Two margins of 16 taken from 10 would give -22; the width stops at 0.
    EXPECT_EQ (none.statusCardBounds.getWidth(), 0);
    EXPECT_EQ (none.nameLabelBounds.getWidth(), 0);
    EXPECT_EQ (none.hintBounds.getWidth(), 0);
}

TEST (ReceiverEditorLayout, StatusLinesFollowTheFirstRuleThatApplies)
{
    const juce::String connected = juce::CharPointer_UTF8 ("Connected \xc2\xb7 ready");
    struct Case
    {
        ReceiverShownStatus status;
        juce::String line;
        juce::String detail;
        juce::Colour dot;
    };
    // The values are statusKnown, masterAlive, assignedRow and receiverCount. The first two are
    // asked first: while either is false, row 3 and the count 2 make no difference. Row -1 means
    // linked but without a row. From row 0 on the count decides the text, singular for 1 and
    // plural for 0 and 2.
    const Case cases[] = {
        { { false, true, 3, 2 }, "Checking Quillo connection...", "", grey },
        { { true, false, 3, 2 }, "No Quillo Doruvu found", "Add Quillo Doruvu on another track", grey },
        { { true, true, -1, 2 }, connected,
          "Receives from the Doruvu. No MidiStack row here yet - browser preview already works.", green },
        { { true, true, 0, 1 }, connected, "Quillo Doruvu, 1 Receiver in this project", green },
        { { true, true, 0, 0 }, connected, "Quillo Doruvu, 0 Receivers in this project", green },
        { { true, true, 5, 2 }, connected, "Quillo Doruvu, 2 Receivers in this project", green },
    };
    for (const auto& c : cases)
    {
        const auto lines = ReceiverStatusLines::forStatus (c.status);
        EXPECT_EQ (lines.status, c.line);
        EXPECT_EQ (lines.detail, c.detail);
        EXPECT_EQ (lines.dot, c.dot) << c.line;
    }
}

TEST (ReceiverEditorLayout, DefaultNames)
{
    // As these cases have it, a default name is blank, or "Receiver" in any case, alone or
    // followed by a space and one or two characters, with outer spaces ignored. The accented
    // letter is two bytes but one character, so the name has to be read as UTF-8.
    for (const auto* name : { "", "   ", "Receiver", "receiver", "Receiver 1", " receiver 12 ", "RECEIVER x!",
                              "Receiver \xc3\xa9", "Disconnected" })
        EXPECT_TRUE (QuilloReceiverEditor::isDefaultName (juce::CharPointer_UTF8 (name))) << name;
    // Three characters after the space or no space at all make it a name of the user's own, and
    // "Disconnected" counts as a default in that spelling only.
    for (const auto* name : { "Receiver 123", "Receiver1", "Receivers", "disconnected", "Bass", "My Receiver 1" })
        EXPECT_FALSE (QuilloReceiverEditor::isDefaultName (juce::CharPointer_UTF8 (name))) << name;
}

//==============================================================================
namespace
{
// A real Receiver and its window; the test stops the window's timer and ticks it.
class ReceiverEditorWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QUILLO_SKIP_WITHOUT_DISPLAY();
        // Without the file the remembered names are the defaults, so no test depends on what
        // another one saved.
        presetsFile().deleteFile();
        receiver = std::make_unique<QuilloReceiverProcessor>();
    }

    // The window shows the editor and the editor belongs to the processor, so they are taken down
    // in that order.
    void TearDown() override
    {
        window.reset();
        editor.reset();
        receiver.reset();
    }

    void open()
    {
        editor.reset (static_cast<QuilloReceiverEditor*> (receiver->createEditor()));
        // From here on the display changes when the test calls timerCallback(), so a test can
        // count ticks.
        editor->stopTimer();
        window = std::make_unique<quillo::test::TestWindow> (*editor, editor->getWidth(), editor->getHeight());
    }

    // The same Receiver with a new editor, which reads the remembered names from the file again.
    void reopen()
    {
        window.reset();
        editor.reset();
        open();
    }

    juce::Colour pixel (juce::Point<int> at) const { return window->colourAt (at); }
    juce::Point<int> dotCentre() const
    {
        // With the card at (16, 60) and 74 high, the dot's centre is x = 16 + 12 + 4 = 32 and y =
        // 60 + (74 - 9) / 2 + 4 = 96.
        const auto card = editor->layout().statusCardBounds;
        return { card.getX() + 12 + 4, card.getY() + (card.getHeight() - 9) / 2 + 4 };
    }

    void commitTyped (const juce::String& text)
    {
        auto& label = editor->getNameLabel();
        // The test window's clicks are a second long, which the framework takes for
        // a drag; the label opens its editor on a click only.
        label.showEditor();
        ASSERT_TRUE (label.isBeingEdited());
        // Set without a notification, so the Return key alone commits the text, as it does for a
        // user.
        label.getCurrentTextEditor()->setText (text, false);
        window->press (juce::KeyPress (juce::KeyPress::returnKey));
        ASSERT_FALSE (label.isBeingEdited());
    }

    // Waits (bounded) for the heartbeat thread to publish a status.
    bool waitForStatus (const std::function<bool (const ReceiverShownStatus&)>& condition, QuilloReceiverProcessor& r)
    {
        // The status is read anew on every try, while messages keep being handled for up to 20 s.
        return quillo::test::pumpMessagesUntil ([&] { return condition (ReceiverShownStatus::of (r.getStatus())); }, 20s);
    }

    // Declared so that destruction in reverse order matches TearDown().
    std::unique_ptr<QuilloReceiverProcessor> receiver;
    std::unique_ptr<QuilloReceiverEditor> editor;
    std::unique_ptr<quillo::test::TestWindow> window;
};
} // namespace

TEST_F (ReceiverEditorWindow, OpensAtItsWidthWithTheRowChipsAndTheDefaultsAndWritesNothing)
{
    EXPECT_TRUE (receiver->hasEditor());
    open();
    EXPECT_EQ (editor->getWidth(), 420);
    EXPECT_EQ (editor->getHeight(), editor->layout().height());
    EXPECT_EQ (editor->rememberedNames(), ReceiverNamePresets::defaultPresets());
    ASSERT_EQ (editor->layout().rowChips.size(), 4u);
    EXPECT_EQ (editor->layout().rowChips[3].name, "Harmony");
    EXPECT_EQ (editor->layout().presetChips.size(), 8u);

    // (4, 4) lies in the margin outside everything; (200, 62) lies just inside the card, whose top
    // edge is at 60.
    EXPECT_TRUE (near (pixel ({ 4, 4 }), windowBackground));
    EXPECT_TRUE (near (pixel ({ 200, 62 }), cardBackground));
    // Before the first check: the grey dot; with no name the field is empty.
    EXPECT_TRUE (near (pixel (dotCentre()), grey));
    EXPECT_EQ (editor->getNameLabel().getText(), "");
    // The bolt icon, in its 36-pixel square at (18, 18).
    EXPECT_FALSE (near (pixel ({ 36, 36 }), windowBackground, 40));

    // Closed before the file is looked for, so a save made on closing would be caught too.
    window.reset();
    editor.reset();
    EXPECT_FALSE (presetsFile().exists());
}

TEST_F (ReceiverEditorWindow, StatusCardShowsEachStateWithinOneTick)
{
    open();
    auto& status = receiver->getStatus();
    struct Case
    {
        ReceiverShownStatus values;
        juce::Colour dot;
    };
    // The last case goes back to an unknown status after three green ones, so a dot left over from
    // an earlier state would fail.
    const Case cases[] = {
        { { true, false, -1, 0 }, grey },
        { { true, true, -1, 1 }, green },
        { { true, true, 0, 1 }, green },
        { { true, true, 2, 3 }, green },
        { { false, false, -1, 0 }, grey },
    };
    for (const auto& c : cases)
    {
        // The test sets the status fields itself, in place of the heartbeat thread.
        status.statusKnown = c.values.statusKnown;
        status.masterAlive = c.values.masterAlive;
        status.assignedRow = c.values.assignedRow;
        status.sessionReceiverCount = c.values.receiverCount;
        // One tick repaints the card on screen.
        editor->timerCallback();
        // First the real screen, which follows once the message loop has handled the repaint, then
        // a snapshot of the window.
        EXPECT_TRUE (quillo::test::pumpMessagesUntil (
            [&] { return near (quillo::test::nativePixel (window->peer(), dotCentre()), c.dot); }, 5s));
        EXPECT_TRUE (near (pixel (dotCentre()), c.dot));
        EXPECT_EQ (editor->shownStatus(), c.values);
    }
}

TEST_F (ReceiverEditorWindow, ARegistryThatCannotBeMappedShowsTheUnlinkedState)
{
    // A folder where the registry file should be.
    const auto file = SessionRegistry::standardFile();
    // The file has to go first, because a folder cannot be made where a file stands.
    file.deleteFile();
    ASSERT_TRUE (file.createDirectory());
    receiver->prepareToPlay (48000.0, 512);
    // -1 means that no slot was claimed. The status must still become known, or the card would go
    // on saying that it is checking.
    EXPECT_EQ (receiver->getSlotIndex(), -1);
    open();
    editor->timerCallback();
    EXPECT_TRUE (near (pixel (dotCentre()), grey));
    EXPECT_EQ (ReceiverStatusLines::forStatus (editor->shownStatus()).status, "No Quillo Doruvu found");
    juce::AudioBuffer<float> audio (2, 512);
    juce::MidiBuffer midi;
    // The audio path has to run without a slot as well, and leaves the meter at zero.
    receiver->processBlock (audio, midi);
    editor->timerCallback();
    EXPECT_EQ (editor->getActivityLevel(), 0.0f);
    // A folder left here would keep later tests from mapping the registry.
    file.deleteRecursively();
}

TEST_F (ReceiverEditorWindow, LinkedAndRoutedStatesFollowADoruvuInAnotherProcess)
{
    receiver->prepareToPlay (48000.0, 512);
    ASSERT_GE (receiver->getSlotIndex(), 0);
    open();
    // Waits for the first check by the heartbeat thread; until then the status is unknown and the
    // card has another text.
    ASSERT_TRUE (waitForStatus ([] (const auto& s) { return s.statusKnown && ! s.masterAlive; }, *receiver));
    editor->timerCallback();
    EXPECT_TRUE (near (pixel (dotCentre()), grey));
    EXPECT_EQ (ReceiverStatusLines::forStatus (editor->shownStatus()).status, "No Quillo Doruvu found");

    ChildTestProcess doruvu;
    // The child acts as the Doruvu and takes its commands one at a time. Each reply is awaited
    // before the status is looked at, so the registry has already changed by then.
    ASSERT_TRUE (doruvu.start (quillo::test::registryChildTest, "routing-master", { "QUILLO_TEST_SESSION=session-a" }));
    ASSERT_TRUE (doruvu.nextReply (20s).value_or ("").starts_with ("registered "));
    // Adopted with row -1: the Doruvu is alive, but no MidiStack row leads here yet. The number in
    // the replies is not the one sent; "adopt -1" and "route 0" are both answered with 1.
    doruvu.send ("adopt -1");
    ASSERT_EQ (doruvu.nextReply (20s), "adopt 1");
    ASSERT_TRUE (waitForStatus ([] (const auto& s) { return s.masterAlive && s.assignedRow == -1; }, *receiver));
    editor->timerCallback();
    EXPECT_TRUE (near (pixel (dotCentre()), green));
    EXPECT_EQ (ReceiverStatusLines::forStatus (editor->shownStatus()).detail,
               "Receives from the Doruvu. No MidiStack row here yet - browser preview already works.");

    doruvu.send ("route 0");
    ASSERT_EQ (doruvu.nextReply (20s), "route 1");
    ASSERT_TRUE (waitForStatus ([] (const auto& s) { return s.assignedRow == 0 && s.receiverCount == 1; }, *receiver));
    editor->timerCallback();
    EXPECT_TRUE (near (pixel (dotCentre()), green));
    EXPECT_EQ (ReceiverStatusLines::forStatus (editor->shownStatus()).detail, "Quillo Doruvu, 1 Receiver in this project");

    // A second Receiver joins the session.
    QuilloReceiverProcessor second;
    // The second Receiver needs a slot before the Doruvu can adopt it.
    second.prepareToPlay (48000.0, 512);
    doruvu.send ("adopt 1");
    ASSERT_EQ (doruvu.nextReply (20s), "adopt 1");
    ASSERT_TRUE (waitForStatus ([] (const auto& s) { return s.receiverCount == 2; }, *receiver));
    editor->timerCallback();
    EXPECT_TRUE (near (pixel (dotCentre()), green));
    EXPECT_EQ (ReceiverStatusLines::forStatus (editor->shownStatus()).detail, "Quillo Doruvu, 2 Receivers in this project");

    // A Doruvu of another session does not link it; once its own dies, it is unlinked.
    ChildTestProcess other;
    ASSERT_TRUE (other.start (quillo::test::registryChildTest, "routing-master", { "QUILLO_TEST_SESSION=session-b" }));
    ASSERT_TRUE (other.nextReply (20s).value_or ("").starts_with ("registered "));
    // The other Doruvu is already registered at this point, so the registry still has a live one
    // after the kill. Going unlinked can then come only from the session not being this
    // Receiver's.
    doruvu.kill();
    ASSERT_TRUE (waitForStatus ([] (const auto& s) { return s.statusKnown && ! s.masterAlive; }, *receiver));
    editor->timerCallback();
    EXPECT_TRUE (near (pixel (dotCentre()), grey));
    // The count of the lost session is not kept either.
    EXPECT_EQ (editor->shownStatus().receiverCount, 0);
    EXPECT_EQ (ReceiverStatusLines::forStatus (editor->shownStatus()).status, "No Quillo Doruvu found");
    other.send ("");
    other.kill();
}

TEST_F (ReceiverEditorWindow, NotesThroughTheAudioPathMoveTheMeterAndSilenceLetsItFall)
{
    quillo::test::ScriptedPlayHead head;
    head.sampleRate = 48000.0;
    receiver->setPlayHead (&head);
    receiver->prepareToPlay (48000.0, 512);
    ASSERT_EQ (receiver->getSlotIndex(), 0);
    // The test's own view of the registry, used to write into the Receiver's slot as a Doruvu
    // would.
    SessionRegistry registry;
    ASSERT_TRUE (registry.isMapped());
    open();

    const auto card = editor->layout().statusCardBounds;
    // With the card's right edge at 404 this is (404 - 22 + 15 + 1, 60 + 37 + 8 - 2) = (398, 103),
    // low in the third bar. fullBarTop is 12 pixels higher and is covered when the meter is full
    // but bare when it is idle.
    const juce::Point<int> barThree { card.getRight() - 22 + 15 + 1, card.getY() + card.getHeight() / 2 + 8 - 2 };
    const juce::Point<int> fullBarTop { barThree.x, barThree.y - 12 };
    editor->timerCallback();
    EXPECT_EQ (editor->getActivityLevel(), 0.0f);
    // Idle bars are faint.
    EXPECT_TRUE (near (pixel (barThree), cardBackground.overlaidWith (green.withAlpha ((uint8_t) 64))));
    EXPECT_TRUE (near (pixel (fullBarTop), cardBackground));

    // Three notes through the Receiver's stream.
    auto& slot = registry.layout()->receivers[0];
    // Three notes bring 3 * 0.14 = 0.42, and the loudest and last of them, 127, brings 127/127.
    // The sum of 1.42 is cut to 1.0.
    for (const int velocity : { 100, 110, 127 })
    {
        const uint8_t on[] = { 0x90, 60, (uint8_t) velocity };
        ASSERT_TRUE (quillo::registry::MidiStreamProducer::append (slot, 0, on, 3));
    }
    juce::AudioBuffer<float> audio (2, 512);
    juce::MidiBuffer midi;
    receiver->processBlock (audio, midi);
    // processBlock only counts the notes; the meter's level changes at the next tick.
    ASSERT_EQ (receiver->getStatus().noteActivityCount.load(), 3);

    editor->timerCallback();
    EXPECT_EQ (editor->getActivityLevel(), 1.0f); // 0.42 + 127/127, never above 1
    // The tick repaints the meter's strip on screen.
    EXPECT_TRUE (quillo::test::pumpMessagesUntil (
        [&] { return near (quillo::test::nativePixel (window->peer(), fullBarTop), green); }, 5s));
    EXPECT_TRUE (near (pixel (barThree), green));
    EXPECT_TRUE (near (pixel (fullBarTop), green));

    // Silence: it falls by 0.86 each tick.
    float expected = 1.0f;
    for (int tick = 0; tick < 20; ++tick)
    {
        editor->timerCallback();
        expected *= 0.86f;
        EXPECT_NEAR (editor->getActivityLevel(), expected, 1e-5f);
    }
    // After 20 ticks the level is about 0.86 to the power of 20, or 0.049, so the bar no longer
    // reaches this pixel.
    EXPECT_TRUE (near (pixel (fullBarTop), cardBackground));

    // One soft note lifts it to 0.14 + 20/127 over the decayed level.
    const uint8_t soft[] = { 0x90, 62, 20 };
    ASSERT_TRUE (quillo::registry::MidiStreamProducer::append (slot, 0, soft, 3));
    midi.clear();
    receiver->processBlock (audio, midi);
    editor->timerCallback();
    // 0.14 + 20/127 is about 0.297. It replaces the decayed level and is not added to it, which
    // would give about 0.34.
    EXPECT_NEAR (editor->getActivityLevel(), 0.14f + 20.0f / 127.0f, 1e-5f);
    // The play head is a local of this test and goes before the fixture's receiver does, so the
    // receiver must let go of it here.
    receiver->setPlayHead (nullptr);
}

TEST_F (ReceiverEditorWindow, TypedNamesAreCutTrimmedSetAndRememberedFirst)
{
    open();
    commitTyped ("  Lead line  ");
    EXPECT_EQ (receiver->getDisplayName(), "Lead line");
    EXPECT_EQ (editor->getNameLabel().getText(), "Lead line");
    // One new name in front of the defaults, which all keep their place.
    EXPECT_EQ (savedPresetNames(), defaultsAfter ({ "Lead line" }));
    EXPECT_EQ (editor->rememberedNames()[0], "Lead line");
    // The chip of the current name is selected: the accent fill.
    const auto* chip = chipNamed (editor->layout().presetChips, "Lead line");
    ASSERT_NE (chip, nullptr);
    EXPECT_TRUE (near (pixel (fillPoint (*chip)), juce::Colour (0xffff8c00)));

    // Forty characters (non-ASCII ones among them): the first thirty, then trimmed.
    const juce::String forty = juce::String (juce::CharPointer_UTF8 ("\xc3\xa9")) + juce::String::repeatedString ("a", 28)
                               + " " + juce::String::repeatedString ("b", 10);
    // The accented letter and 28 a's make 29 characters, and the space is the thirtieth. The cut
    // keeps that space and the trim after it takes it off, which leaves 29. Trimming before the
    // cut alone would leave a name ending in a space.
    commitTyped (forty);
    EXPECT_EQ (receiver->getDisplayName(), forty.substring (0, 29));
    EXPECT_EQ (receiver->getDisplayName().length(), 29);
    EXPECT_EQ (editor->rememberedNames()[0], forty.substring (0, 29));
    // The newest name goes to the front and moves the earlier one back by one.
    EXPECT_EQ (editor->rememberedNames()[1], "Lead line");

    // A default name in lower case is set but shows as the placeholder and is not remembered.
    const auto before = editor->rememberedNames();
    commitTyped ("receiver 5");
    EXPECT_EQ (receiver->getDisplayName(), "receiver 5");
    EXPECT_EQ (editor->getNameLabel().getText(), "");
    EXPECT_EQ (editor->rememberedNames(), before);

    // Clearing the field: the processor's automatic name.
    commitTyped ("Bass line");
    // A name is set first, so that clearing has something to take away; "Bass line" stays
    // remembered. "Receiver" is itself a default name, so the field shows as empty.
    commitTyped ("");
    EXPECT_EQ (receiver->getDisplayName(), "Receiver");
    EXPECT_EQ (editor->getNameLabel().getText(), "");
    EXPECT_EQ (editor->rememberedNames()[0], "Bass line");
}

TEST_F (ReceiverEditorWindow, RowChipsNameAtOnceWithoutBeingRememberedAndShowTheirColours)
{
    open();
    const auto& rows = editor->layout().rowChips;
    ASSERT_TRUE (chipNamed (rows, "Bass") != nullptr && chipNamed (rows, "Drums") != nullptr);
    // Copied, not pointed to, because names set later lay the chips out again.
    const auto bass = *chipNamed (rows, "Bass");
    const auto drums = *chipNamed (rows, "Drums");
    // A row chip that is not selected has its colour at alpha 0x73 over the window; selected, it
    // has the same colour in full.
    EXPECT_TRUE (near (pixel (fillPoint (bass)), over (0x734080e8, windowBackground)));

    window->click (centre (bass.bounds));
    EXPECT_EQ (receiver->getDisplayName(), "Bass");
    EXPECT_EQ (editor->getNameLabel().getText(), "Bass");
    // A row name is offered by its chip anyway, so a click on it leaves the list and the file
    // alone.
    EXPECT_FALSE (presetsFile().exists());
    EXPECT_EQ (editor->rememberedNames(), ReceiverNamePresets::defaultPresets());
    EXPECT_TRUE (near (pixel (fillPoint (bass)), juce::Colour (0xff4080e8)));
    EXPECT_TRUE (near (pixel (fillPoint (drums)), over (0x73e84040, windowBackground)));

    // A row name typed in another case is remembered, shown only by the row chip, which is selected.
    commitTyped ("harmony");
    EXPECT_EQ (editor->rememberedNames()[0], "harmony");
    EXPECT_EQ (chipNamed (editor->layout().presetChips, "harmony"), nullptr);
    const auto* harmony = chipNamed (editor->layout().rowChips, "Harmony");
    // Selected although the name was typed as "harmony": the chip is matched to the name without
    // regard to case.
    EXPECT_TRUE (near (pixel (fillPoint (*harmony)), juce::Colour (0xff9050d8)));

    // A click between chips does nothing.
    window->click ({ 2, (int) bass.bounds.getCentreY() });
    EXPECT_EQ (receiver->getDisplayName(), "harmony");
}

TEST_F (ReceiverEditorWindow, TheRemoveMarkForgetsANameAndTheRestOfTheChipSelectsIt)
{
    open();
    // A copy, since its place is needed after the chip itself has been removed.
    const auto arp = *chipNamed (editor->layout().presetChips, "Arp");
    EXPECT_TRUE (near (pixel (fillPoint (arp)), juce::Colour (0xff242424)));

    // Just left of the mark: the chip names the Receiver.
    window->click ({ (int) arp.removeBounds.getX() - 1, (int) arp.bounds.getCentreY() });
    EXPECT_EQ (receiver->getDisplayName(), "Arp");
    // Choosing a remembered name leaves the list as it was, so nothing is written.
    EXPECT_FALSE (presetsFile().exists());
    EXPECT_TRUE (near (pixel (fillPoint (arp)), juce::Colour (0xffff8c00)));

    // On the mark's first column: removed, saved, the name kept.
    window->click ({ (int) std::ceil (arp.removeBounds.getX()), (int) arp.bounds.getCentreY() });
    auto expected = ReceiverNamePresets::defaultPresets();
    // Arp is the first of the defaults.
    expected.remove (0);
    EXPECT_EQ (editor->rememberedNames(), expected);
    EXPECT_EQ (savedPresetNames(), expected);
    // Forgetting a name takes it off the list, not from the Receiver that bears it.
    EXPECT_EQ (receiver->getDisplayName(), "Arp");
    EXPECT_EQ (chipNamed (editor->layout().presetChips, "Arp"), nullptr);
    EXPECT_EQ (editor->getHeight(), editor->layout().height());

    // Removing every name saves an empty list; the next window shows the defaults.
    while (! editor->layout().presetChips.empty())
        window->click (centre (editor->layout().presetChips.front().removeBounds));
    EXPECT_TRUE (savedPresetNames().isEmpty());
    // The key has to be there, which tells a saved empty list from a missing file.
    EXPECT_TRUE (presetsFile().loadFileAsString().contains ("\"presets\""));
    // The height for the row chips alone.
    EXPECT_EQ (editor->getHeight(), 350);
    reopen();
    // An empty list is treated on opening as if there were none.
    EXPECT_EQ (editor->rememberedNames(), ReceiverNamePresets::defaultPresets());
}

TEST_F (ReceiverEditorWindow, NamesRememberedByAnotherReceiverMeanwhileAreKept)
{
    open();
    // Another Receiver's window, opened at the same time, remembers a name first.
    QuilloReceiverProcessor other;
    std::unique_ptr<QuilloReceiverEditor> otherEditor (static_cast<QuilloReceiverEditor*> (other.createEditor()));
    otherEditor->stopTimer();
    // This editor has no window to type in. Setting the label's text with a notification stands in
    // for a committed edit.
    otherEditor->getNameLabel().setText ("Strings 2", juce::sendNotification);
    EXPECT_EQ (savedPresetNames(), defaultsAfter ({ "Strings 2" }));

    // The first editor read the list before "Strings 2" was saved. Its own save has to start from
    // the file as it is now, or writing back its older copy would lose that name.
    commitTyped ("Lead");
    EXPECT_EQ (savedPresetNames()[0], "Lead");
    EXPECT_EQ (savedPresetNames()[1], "Strings 2");
    // The editor takes over the merged list as well, not just the file.
    EXPECT_EQ (editor->rememberedNames(), savedPresetNames());
}

namespace
{
// Whether text in the accent colour stands in the hint's place.
bool hintShowsAccent (const quillo::test::TestWindow& window, juce::Rectangle<int> hint)
{
    // The wider tolerance of 24 lets the smoothed edges of thin text count; a single pixel is
    // enough.
    const auto image = window.snapshot();
    for (int y = hint.getY(); y < hint.getBottom(); ++y)
        for (int x = hint.getX(); x < hint.getRight(); ++x)
            if (near (image.getPixelAt (x, y), juce::Colour (0xffff8c00), 24))
                return true;
    return false;
}
} // namespace

// A change the shared file cannot take is told in place of the hint until one is saved.
TEST_F (ReceiverEditorWindow, ANameTheSharedListCannotTakeIsToldInPlaceOfTheHint)
{
    open();
    EXPECT_TRUE (editor->presetsNotSavedText().isEmpty());
    EXPECT_FALSE (hintShowsAccent (*window, editor->layout().hintBounds));

    ChildTestProcess holder;
    // The lock is held by another process, and "holding" is awaited before the name is typed, so
    // the save is sure to find the list busy.
    ASSERT_TRUE (holder.start ("ReceiverPresetsLockHolder.Run", "holder"));
    ASSERT_EQ (holder.nextReply (30s), "holding");
    commitTyped ("Lead line");
    EXPECT_EQ (editor->presetsNotSavedText(),
               "The remembered names were not saved: another Receiver kept them busy. Please try again.");
    EXPECT_FALSE (presetsFile().exists());
    // The name is still taken in this window and by the Receiver; only the shared file misses it.
    EXPECT_EQ (editor->rememberedNames()[0], "Lead line");
    EXPECT_EQ (receiver->getDisplayName(), "Lead line");
    EXPECT_TRUE (hintShowsAccent (*window, editor->layout().hintBounds));

    holder.send ("release");
    ASSERT_EQ (holder.nextReply (30s), "released");
    holder.send ("");
    holder.waitForExit (10s);
    // The next save that succeeds takes the message away and brings the hint back.
    commitTyped ("Bass line");
    EXPECT_TRUE (editor->presetsNotSavedText().isEmpty());
    EXPECT_EQ (savedPresetNames()[0], "Bass line");
    EXPECT_FALSE (hintShowsAccent (*window, editor->layout().hintBounds));

    // A file that cannot be written: a folder with something in it stands in its place.
    presetsFile().deleteFile();
    ASSERT_TRUE (presetsFile().getChildFile ("keep").create().wasOk());
    // A removal has to be saved just like a new name, so it meets the same failure.
    window->click (centre (editor->layout().presetChips.back().removeBounds));
    EXPECT_EQ (editor->presetsNotSavedText(),
               "The remembered names were not saved: receiver-presets.json could not be written.");
    // The folder is not empty, so deleting it takes the recursive call.
    presetsFile().deleteRecursively();
}

//==============================================================================
namespace
{
// Whether the hosted plug-in's saved component state holds the text.
bool stateHolds (const quillo::test::PluginHost& host, const juce::String& text)
{
    const auto state = host.getState();
    // JUCE's VST3 hosting wraps the state in XML and keeps the component's own bytes as text under
    // "IComponent". That text is in the encoding of juce::MemoryBlock, which fromBase64Encoding
    // reads back.
    const auto xml = juce::AudioProcessor::getXmlFromBinary (state.getData(), (int) state.getSize());
    auto* child = xml != nullptr ? xml->getChildByName ("IComponent") : nullptr;
    if (child == nullptr)
        return false;
    juce::MemoryBlock component;
    component.fromBase64Encoding (child->getAllSubText());
    // Built with an explicit length, because the state may contain zero bytes that would otherwise
    // end the string early.
    const std::string bytes (static_cast<const char*> (component.getData()), component.getSize());
    return bytes.find (text.toStdString()) != std::string::npos;
}
} // namespace

// Both builds through the VST3 wrapper, their windows in the host's real window.
TEST (ReceiverPluginWindow, BothBuildsOpenTheirWindowAndAClickedChipNamesTheReceiver)
{
    QUILLO_SKIP_WITHOUT_DISPLAY();
    for (const auto* bundle : { QUILLO_TEST_VST3_RECEIVER, QUILLO_TEST_VST3_RECEIVERINSTRUMENT })
    {
        SCOPED_TRACE (bundle);
        // Removed for each build, so both open with the defaults, on which the expected layout is
        // based.
        presetsFile().deleteFile();
        quillo::test::PluginHost host;
        ASSERT_TRUE (host.load (juce::File (bundle))) << host.error();
        ASSERT_TRUE (host.plugin()->hasEditor());
        host.prepare();
        std::unique_ptr<juce::AudioProcessorEditor> editor (host.plugin()->createEditorIfNeeded());
        ASSERT_NE (editor, nullptr);
        // The plug-in's editor gives no access to its chips from here, so their places come from
        // the same calculation run in the test.
        const auto expected = ReceiverEditorLayout::compute (420, ReceiverNamePresets::defaultPresets());
        EXPECT_EQ (editor->getWidth(), 420);
        EXPECT_EQ (editor->getHeight(), expected.height());
        {
            // The window is closed at the end of this block, before the editor it shows is deleted
            // and the plug-in released.
            quillo::test::TestWindow window (*editor, editor->getWidth(), editor->getHeight());
            auto& peer = window.peer();
            const auto drums = expected.rowChips[0];
            const auto card = expected.statusCardBounds;
            // The same point as dotCentre() in the fixture, (32, 96).
            const juce::Point<int> dot { card.getX() + 16, card.getY() + (card.getHeight() - 9) / 2 + 4 };

            // The plug-in paints on its own timer and message loop, which the host's loop drives.
            EXPECT_TRUE (quillo::test::pumpMessagesUntil (
                [&] { return near (quillo::test::nativePixel (peer, fillPoint (drums)), over (0x73e84040, windowBackground)); },
                10s));
            EXPECT_TRUE (near (quillo::test::nativePixel (peer, { 4, 4 }), windowBackground));
            EXPECT_TRUE (near (quillo::test::nativePixel (peer, { 200, 62 }), cardBackground));
            EXPECT_TRUE (near (quillo::test::nativePixel (peer, dot), grey));

            ASSERT_TRUE (quillo::test::nativeClick (peer, centre (drums.bounds)));
            EXPECT_TRUE (quillo::test::pumpMessagesUntil (
                [&] { return near (quillo::test::nativePixel (peer, fillPoint (drums)), juce::Colour (0xffe84040)); }, 10s));
            // The host cannot ask the Receiver for its name, so the saved state shows that the
            // click reached it.
            EXPECT_TRUE (stateHolds (host, "Drums"));
            EXPECT_FALSE (presetsFile().exists());
        }
        editor.reset();
        host.release();
    }
}

//==============================================================================
// Two Receivers in two processes remembering names at once, their first names while
// a third process holds the name list: both wait for it, and every name is kept.
TEST (ReceiverNamePresetsRace, TwoReceiversNamingAtOnceKeepEveryName)
{
    presetsFile().deleteFile();
    ChildTestProcess first, second;
    ASSERT_TRUE (first.start ("ReceiverPresetsChild.Run", "A"));
    ASSERT_TRUE (second.start ("ReceiverPresetsChild.Run", "B"));
    ASSERT_EQ (first.nextReply (30s), "ready");
    ASSERT_EQ (second.nextReply (30s), "ready");

    auto& lock = quillo::NamedLock::forName ("QuilloReceiverPresets");
    // Taken once both children are ready and before either is told to go, so their first saves
    // find it held.
    ASSERT_TRUE (lock.enter (10000));
    // Counted before the start, so that two more lines mean both children met the held list.
    const int busyBefore = quillo::test::presetsBusyLines();
    first.send ("go");
    second.send ("go");
    // Let go once both found the list held (so neither wrote past the lock).
    const bool bothWaited = quillo::test::waitForPresetsBusyLines (busyBefore + 2, 30s);
    // Let go before the result is checked, so the children can finish even if the wait ran out.
    lock.exit();
    EXPECT_TRUE (bothWaited);
    ASSERT_EQ (first.nextReply (60s), "done");
    ASSERT_EQ (second.nextReply (60s), "done");

    const auto saved = savedPresetNames();
    // The eight typed names and one more. The rest of the defaults have made way, and none of the
    // typed names may be among those pushed out.
    EXPECT_EQ (saved.size(), 9);
    for (const auto* role : { "A", "B" })
        for (int i = 0; i < 4; ++i)
            EXPECT_TRUE (saved.contains (juce::String (role) + " name " + juce::String (i))) << saved.joinIntoString (",");
    // The empty command lets a child past its last readCommand(), so that it can end.
    first.send ("");
    second.send ("");
    first.waitForExit (10s);
    second.waitForExit (10s);
}

// The child side: a Receiver whose window commits four names as fast as it can.
TEST (ReceiverPresetsChild, Run)
{
    // In an ordinary run of all tests this one has no parent to talk to and would wait for
    // commands that do not come.
    if (! ChildTestProcess::isChild())
        GTEST_SKIP() << "runs only as a child process of another test";
    // Both children must use the parent's files, or each would write a list of its own. This has
    // to come before the editor is made, since that reads the list.
    ChildTestProcess::adoptParentHome();
    QuilloReceiverProcessor receiver;
    std::unique_ptr<QuilloReceiverEditor> editor (static_cast<QuilloReceiverEditor*> (receiver.createEditor()));
    editor->stopTimer();
    ChildTestProcess::reply ("ready");
    // Holds the child until the parent has the lock and says go.
    ChildTestProcess::readCommand();
    for (int i = 0; i < 4; ++i)
        editor->getNameLabel().setText (juce::String (ChildTestProcess::role()) + " name " + juce::String (i),
                                        juce::sendNotification);
    ChildTestProcess::reply ("done");
    // Keeps the child alive until the parent has looked at the saved list.
    ChildTestProcess::readCommand();
}
