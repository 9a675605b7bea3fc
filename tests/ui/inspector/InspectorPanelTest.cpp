/*
 * Drives the real inspector panel without a window on screen: files are set, messages pumped,
 * mouse handlers called directly and snapshots read pixel by pixel. Setting a file saves the old
 * file's comment and starts a background read of the note range, whose reply comes back through
 * the message queue and is accepted or dropped by the model. The fixture supplies the transform
 * chain and its revision, which the panel reads through callbacks. Tests that need the range must
 * therefore call settle() before looking at it. Positions are taken from the panel's own layout
 * functions, so painting, child bounds and clicks are held to the same rectangles.
 */
#include "ui/inspector/InspectorPanel.h"

#include "core/split/ChannelExtractor.h"
#include "ui/notes/NotePatternCache.h"
#include "tests/support/MessagePump.h"
#include "tests/support/MidiFileBuilder.h"
#include "tests/support/MouseEvents.h"

#include <gtest/gtest.h>

#include <atomic>
#include <set>

namespace
{
using quillo::ui::InspectorPanel;
using namespace std::chrono_literals;

// Each test gets its own fixture, with its own temp folder, workers and panel.
class InspectorPanelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        panel.setSize (400, 186);
        panel.onNotesChanged = [this] (juce::int64 id, const juce::String& text) { saved.push_back ({ id, text }); };
        panel.transformProvider = [this] { return chain; };
        // The revision is part of the range key. A test that changes the chain must also raise the
        // revision, or recomputeRange() sees the old key and asks for nothing.
        panel.revisionProvider = [this] { return revision; };
    }
    void TearDown() override { folder.deleteRecursively(); }

    LibraryBrowse::FileRecord record (juce::int64 id, const juce::String& file = {}) const
    {
        LibraryBrowse::FileRecord r;
        r.found = true;
        r.id = id;
        // Without a file name the path stays empty, for tests that need a selected record but
        // nothing on disk.
        r.filePath = file.isEmpty() ? juce::String() : folder.getChildFile (file).getFullPathName();
        return r;
    }

    juce::String writeFile (const juce::String& name, int low, int high) const
    {
        // The two notes follow each other, so low and high are exactly the file's range. The 3/4
        // signature gives a beatsPerBar of 3 that the range test looks for.
        quillo::test::MidiFileBuilder().timeSignature (3, 4).notes (2, { { low, 0, 480 }, { high, 480, 480 } }).writeTo (folder.getChildFile (name));
        return name;
    }

    // Every reply posted so far has arrived once the pool is idle and a later call ran.
    void settle()
    {
        // An idle pool means that the reads are done, but their replies may still wait in the
        // message queue.
        ASSERT_TRUE (quillo::test::pumpMessagesUntil ([this] { return panel.pendingRangeReads() == 0; }, 20s));
        std::atomic<bool> marker { false };
        // Posted after those replies, so once the marker is set they have been handled.
        juce::MessageManager::callAsync ([&marker] { marker = true; });
        ASSERT_TRUE (quillo::test::pumpMessagesUntil ([&marker] { return marker.load(); }, 20s));
    }

    // This only picks an unused name; the folder comes into being when a test writes a file into
    // it.
    juce::File folder = juce::File::createTempFile ("inspector");
    quillo::ui::WindowWorkers workers;
    // Declared after the workers because it is built from them, and so it is also destroyed before
    // them.
    InspectorPanel panel { workers, std::make_shared<std::atomic<bool>> (false) };
    std::vector<std::pair<juce::int64, juce::String>> saved;
    TransformChain chain;
    int revision = 0;
};

TEST_F (InspectorPanelTest, AnEditIsSavedForTheOldFileOnceAndCutTo500Characters)
{
    panel.setFile (record (1), 0, 0);
    // No notification is sent, so it is the switch to the next file that has to notice and save
    // the text.
    panel.getNotesEditor().setText ("edited", juce::dontSendNotification);
    panel.setFile (record (2), 0, 0);
    ASSERT_EQ (saved.size(), 1u);
    // The text goes to id 1, the file it was typed for, though id 2 is already being set.
    EXPECT_EQ (saved[0], std::make_pair ((juce::int64) 1, juce::String ("edited")));

    panel.getNotesEditor().setText ("same", juce::dontSendNotification);
    panel.saveNotes();
    panel.saveNotes();
    EXPECT_EQ (saved.size(), 2u) << "an unchanged text is not stored twice";

    panel.getNotesEditor().setText (juce::String::repeatedString ("x", 600), juce::dontSendNotification);
    panel.saveNotes();
    ASSERT_EQ (saved.size(), 3u);
    EXPECT_EQ (saved.back().second.length(), 500);
    // Text set this way counts as already saved, so the switch to the empty record below stores
    // nothing and the count stays at 3.
    panel.setNotesText (juce::String::repeatedString ("y", 600));
    EXPECT_EQ (panel.model().getSavedNotes().length(), 500);

    auto none = record (0);
    none.found = false;
    panel.setFile (none, 0, 0);
    panel.getNotesEditor().setText ("for nobody", juce::dontSendNotification);
    panel.saveNotes();
    EXPECT_EQ (saved.size(), 3u) << "no valid record, no save";
}

TEST_F (InspectorPanelTest, TheRangeComesThroughTheChainAndOnlyTheLastReplyCounts)
{
    const auto a = writeFile ("a.mid", 36, 67);
    const auto b = writeFile ("b.mid", 50, 55);
    panel.setFile (record (1, a), 0, 0);
    // No messages are pumped between the two calls, so the first file's reply can only arrive
    // after the second request has outdated it.
    panel.setFile (record (2, b), 0, 0);
    settle();
    EXPECT_EQ (panel.model().getRangeText(), ChannelExtractor::formatNoteRange (50, 55)) << "the quick switch shows the last file";
    EXPECT_FALSE (panel.getThumbnail().getModel().hasPattern()) << "no transform: the raw pattern of the cache, none here";

    // Going back to the first file asks for its range again.
    panel.setFile (record (1, a), 0, 0);
    settle();
    EXPECT_EQ (panel.model().getRangeText(), ChannelExtractor::formatNoteRange (36, 67));

    const auto shownKey = panel.model().getRangeKeyShown();
    // Path, stamp and revision are unchanged, so the key is too, and no read is started.
    panel.recomputeRange();
    EXPECT_EQ (panel.pendingRangeReads(), 0) << "the same key asks for nothing";

    // Twelve semitones up turn 36 and 67 into 48 and 79.
    chain.semitones = 12;
    ++revision;
    panel.recomputeRange();
    settle();
    EXPECT_EQ (panel.model().getRangeText(), ChannelExtractor::formatNoteRange (48, 79));
    ASSERT_TRUE (panel.getThumbnail().getModel().hasPattern()) << "a transform draws the transformed notes";
    // The drawn pattern starts at the transposed pitch, not at the file's 36.
    EXPECT_EQ (panel.getThumbnail().getModel().getPattern().lowestPitch, 48);
    EXPECT_DOUBLE_EQ (panel.getThumbnail().getModel().getPattern().beatsPerBar, 3.0);
    EXPECT_NE (panel.model().getRangeKeyShown(), shownKey);

    // A reply for a record no longer shown is dropped even with its generation current.
    ++revision;
    panel.recomputeRange();
    auto other = panel.model().getRecord();
    other.id = 9;
    // The record is swapped in the model and not through the panel, so no new request starts and
    // the pending generation stays current. Only the record id, 9 instead of 1, can reject the
    // reply.
    panel.model().setFile (other, panel.model().getRating(), panel.model().getFileStamp());
    settle();
    EXPECT_EQ (panel.model().getRangeText(), ChannelExtractor::formatNoteRange (48, 79));

    panel.clearFile();
    EXPECT_EQ (panel.model().getRangeText(), "-");
    EXPECT_FALSE (panel.model().hasFile());
}

TEST_F (InspectorPanelTest, TheThumbnailNeedsAFileAnExpandedPanelAnd330Pixels)
{
    panel.setFile (record (1), 0, 0);
    // The same threshold as in the layout test, now seen on the real child component.
    for (const auto& [width, shown] : { std::pair { 329, false }, std::pair { 330, true } })
    {
        panel.setSize (width, 186);
        EXPECT_EQ (panel.getThumbnail().isVisible(), shown) << width;
        EXPECT_EQ (panel.getThumbnail().getWidth() > 0, shown) << width;
    }
    // The panel is still 330 px wide here, so it is the collapsed state alone that hides the
    // thumbnail.
    panel.setCollapsed (true);
    EXPECT_FALSE (panel.getThumbnail().isVisible());

    auto meta = record (1);
    meta.key = "A minor";
    meta.duration = 4.9;
    meta.tempo = 120;
    // Set on the model directly, so that the test itself makes the range request and holds its
    // generation.
    panel.model().setFile (meta, 0, 0);
    const int generation = panel.model().requestRange ("key");
    ASSERT_TRUE (panel.model().rangeArrived (generation, "key", "C1-G3", 1));
    EXPECT_EQ (panel.buildCollapsedMetaString(), "A minor   4 bar   120 bpm   C1-G3");
    meta.tempo = 0;
    panel.model().setFile (meta, 0, 0);
    // No request has been made since, so the same generation is accepted again. A range of "-" and
    // a tempo of 0 are both left out of the summary.
    ASSERT_TRUE (panel.model().rangeArrived (generation, "key", "-", 1));
    EXPECT_EQ (panel.buildCollapsedMetaString(), "A minor   4 bar");
}

TEST_F (InspectorPanelTest, ChildrenTakeTheirLayoutRectangles)
{
    panel.setSize (526, 186);
    panel.setFile (record (1), 0, 0);
    const auto layout = panel.computeExpandedLayout();
    // The children must sit exactly where the layout says, because the panel paints around them
    // from the same rectangles.
    EXPECT_EQ (panel.getNotesEditor().getBounds(), layout.notes);
    EXPECT_EQ (panel.getAutoPlayToggle().getBounds(), layout.autoPlayPill);
    EXPECT_EQ (panel.getThumbnail().getBounds(), layout.thumbnail);
    // The toggle only holds the on state; the panel draws the pill and handles its clicks.
    EXPECT_FALSE (panel.getKeyShiftToggle().isVisible()) << "the pills are painted";
    EXPECT_FALSE (panel.getBpmField().isVisible()) << "the tempo field is not offered";

    panel.setCollapsed (true);
    // The collapsed panel takes its rectangles from the summary row, so the Autoplay pill moves
    // while the thumbnail goes.
    panel.setSize (900, 30);
    EXPECT_EQ (panel.getAutoPlayToggle().getBounds(), panel.computeCollapsedSummaryRects().autoPlayPill);
    EXPECT_TRUE (panel.getAutoPlayToggle().isVisible());
    EXPECT_FALSE (panel.getThumbnail().isVisible());
}

// Where the bar or the summary leaves the Autoplay pill only an icon's room, it shows just its icon.
TEST_F (InspectorPanelTest, TheAutoplayPillTurnsToItsIconWhereItHasNoRoomForItsLabel)
{
    panel.setFile (record (1), 0, 0);
    std::set<bool> seen;
    for (const int width : { 900, 526, 460, 420, 380, 340, 300, 260 })
    {
        panel.setSize (width, 186);
        const auto fit = panel.computeExpandedLayout().fit;
        // Where the pill is dropped altogether there is no look to compare.
        if (! fit.autoPlayShown)
            continue;
        EXPECT_EQ (panel.getAutoPlayToggle().iconOnly, fit.autoPlayCompact) << width;
        seen.insert (fit.autoPlayCompact);
    }
    // Without this the loop could pass with only one look tried, or with every width skipped.
    EXPECT_EQ (seen.size(), 2u) << "the widths cover both looks";

    panel.setCollapsed (true);
    // 300 comes twice, so the icon look has to be switched on again after the wide case switched
    // it off.
    for (const auto& [width, compact] : { std::pair { 300, true }, std::pair { 900, false }, std::pair { 300, true } })
    {
        panel.setSize (width, 30);
        ASSERT_EQ (panel.computeCollapsedSummaryRects().autoPlayCompact, compact) << width;
        EXPECT_EQ (panel.getAutoPlayToggle().iconOnly, compact) << width;
    }
}

TEST_F (InspectorPanelTest, TheTempoFieldShowsTheRoundedTempoAndTheCustomLook)
{
    panel.setSize (900, 186);
    panel.setBpmFieldShown (true);
    panel.setFile (record (1), 0, 0);
    ASSERT_TRUE (panel.getBpmField().isVisible());
    struct Case { double bpm; double stored; const char* shown; };
    // The field shows whole numbers while the model keeps the fraction. A half goes to the even
    // neighbour: 120.5 shows 120 and 121.5 shows 122.
    for (const auto& c : { Case { 0.0, 120.0, "120" }, Case { 120.4, 120.0, "120" }, Case { 120.5, 120.5, "120" },
                           Case { 121.5, 121.5, "122" } })
    {
        panel.setEffectiveBpm (c.bpm);
        EXPECT_DOUBLE_EQ (panel.model().getEffectiveBpm(), c.stored) << c.bpm;
        EXPECT_EQ (panel.getBpmField().getText(), c.shown) << c.bpm;
    }

    // False is also the starting value, yet this call must colour the text, so the model tracks
    // separately whether a look has been applied.
    panel.setCustomActive (false);
    EXPECT_TRUE (panel.model().isCustomTempoKnown()) << "the first call always applies the look";
    EXPECT_EQ (panel.getBpmField().findColour (juce::Label::textColourId), juce::Colour (0xff8a8a8a));
    panel.setCustomActive (true);
    EXPECT_EQ (panel.getBpmField().findColour (juce::Label::textColourId), juce::Colour (0xffff8c00));

    struct Hint { int source; bool custom; bool known; int tempo; const char* tip; };
    // With a typed tempo the tip says what clearing the field falls back on: the host for source
    // 0, the file for 1, 120 BPM for 2. Without one, the file is named only for source 1 with a
    // known hint and a tempo above 0; otherwise the general sentence is used.
    for (const auto& h : { Hint { 0, true, true, 120, "Playback tempo in BPM. Clear the field to follow the host tempo." },
                           Hint { 1, true, true, 120, "Playback tempo in BPM. Clear the field to use the tempo of the file." },
                           Hint { 2, true, true, 120, "Playback tempo in BPM. Clear the field to play at 120 BPM." },
                           Hint { 1, false, true, 120, "Playback tempo in BPM. The tempo comes from the selected file. Type a value to use a fixed tempo instead." },
                           Hint { 1, false, true, 0, "Playback tempo in BPM. Type a value to use a fixed tempo." },
                           Hint { 2, false, false, 120, "Playback tempo in BPM. Type a value to use a fixed tempo." } })
    {
        panel.setTempoHint (h.source, h.known);
        auto withTempo = record (1);
        withTempo.tempo = h.tempo;
        // The record goes into the model past the panel, so the tip is rebuilt by hand before it
        // is read.
        panel.model().setFile (withTempo, 0, 0);
        panel.setCustomActive (h.custom);
        panel.applyBpmClearHint();
        EXPECT_EQ (panel.getBpmField().getTooltip(), h.tip) << h.source << " " << h.custom;
    }

    // The file's own tempo narrows the field for its tag.
    panel.setTempoHint (1, true);
    auto withTempo = record (1);
    withTempo.tempo = 120;
    panel.model().setFile (withTempo, 0, 0);
    panel.setCustomActive (false);
    // The layout gives the whole tempo box; the panel takes the tag's width off it when it places
    // the field.
    const auto full = panel.computeExpandedLayout().tempoBox.getWidth();
    panel.layoutControls();
    EXPECT_EQ (panel.getBpmField().getWidth(), full - quillo::ui::InspectorLayout::bpmFileTagWidth());
}
} // namespace

namespace
{
using quillo::test::mouseEventAt;

// Any clearly orange pixel along the rectangle's middle row.
bool hasOrange (const juce::Image& image, juce::Rectangle<int> r)
{
    for (int x = r.getX(); x < r.getRight(); ++x)
    {
        const auto c = image.getPixelAt (x, r.getCentreY());
        // The limits accept 0xffff8c00 (255, 140, 0) and blends close to it. A grey never passes,
        // since its equal channels cannot be above 200 and below 80 at once.
        if (c.getRed() > 200 && c.getGreen() > 100 && c.getBlue() < 80)
            return true;
    }
    return false;
}

TEST_F (InspectorPanelTest, TheGutterOffersPlayExpandAndDragOnlyForAFileOnDisk)
{
    panel.setSize (526, 186);
    panel.setFile (record (1, writeFile ("a.mid", 60, 64)), 0, 0);
    auto ids = [this]
    {
        juce::StringArray out;
        // Joins id and enabled state, so one comparison checks the order, presence and state of
        // the buttons: "drag-" is a drag button that is shown but disabled.
        for (const auto& b : panel.getThumbnail().getGutter().buttons)
            out.add (b.id + (b.enabled ? "+" : "-"));
        return out;
    };
    EXPECT_EQ (ids(), juce::StringArray ({ "play+", "expand+", "drag+" }));
    EXPECT_EQ (panel.getThumbnail().getGutter().buttons[0].label, "Play");

    panel.showAuditionPlaying (true);
    // Play and stop share the first slot, so updating the buttons swaps the id and label in place.
    panel.updateGutterButtons();
    EXPECT_EQ (panel.getThumbnail().getGutter().buttons[0].id, "stop");
    EXPECT_EQ (panel.getThumbnail().getGutter().buttons[0].label, "Stop");
    EXPECT_TRUE (panel.getThumbnail().getGutter().playing);
    panel.showAuditionPlaying (false);

    folder.getChildFile ("a.mid").deleteFile();
    // Whether the file exists is looked up again on this call. Only dragging needs it on disk;
    // play and expand stay enabled.
    panel.updateGutterButtons();
    EXPECT_EQ (ids(), juce::StringArray ({ "play+", "expand+", "drag-" })) << "a file gone from disk cannot be dragged";
    panel.clearFile();
    // With no file the buttons stay in the gutter, all disabled.
    EXPECT_EQ (ids(), juce::StringArray ({ "play-", "expand-", "drag-" }));
}

TEST_F (InspectorPanelTest, TheExpandButtonOpensOnlyWithAPattern)
{
    panel.setSize (526, 186);
    panel.setFile (record (1, writeFile ("riff.mid", 60, 64)), 0, 0);
    int opened = 0;
    juce::String shownName;
    panel.onOpenDetail = [&] (const NotePattern&, const juce::File&, const juce::String& name, ThumbLoopAccessor loop)
    {
        ++opened;
        shownName = name;
        EXPECT_TRUE (loop.empty()) << "the inspector hands no loop of its own";
    };
    // Button 1 is expand, as the order in the gutter test shows. Its callback is called directly,
    // without a mouse event.
    panel.getThumbnail().getGutter().buttons[1].onClick();
    EXPECT_EQ (opened, 0) << "neither the thumbnail nor a cache has a pattern yet";

    NotePattern pattern;
    // A single default note is enough for the thumbnail to count as having a pattern.
    pattern.notes.push_back ({});
    panel.getThumbnail().setPattern (pattern);
    panel.getThumbnail().getGutter().buttons[1].onClick();
    EXPECT_EQ (opened, 1);
    // The name handed on is the file name without its extension.
    EXPECT_EQ (shownName, "riff");
}

// Without a picture in the thumbnail yet, the expand button opens the roll on the cache's pattern.
TEST_F (InspectorPanelTest, TheExpandButtonFallsBackOnTheCachedPattern)
{
    NotePatternCache cache { workers };
    int ready = 0;
    cache.onPatternReady = [&] { ++ready; };
    panel.setPatternCache (&cache);
    panel.setSize (526, 186);
    panel.setFile (record (4, writeFile ("cached.mid", 62, 69)), 0, 0);
    // The cache is filled in the background and looked up by record id, here 4, so the test waits
    // until that entry is ready.
    ASSERT_TRUE (quillo::test::pumpMessagesUntil ([&] { return ready > 0 && cache.getReady (4) != nullptr; }, 20s));
    settle();
    // The pattern is removed only after settle(), so that no late reply can put one back and hide
    // the fallback.
    panel.getThumbnail().setPattern (std::nullopt);
    ASSERT_FALSE (panel.getThumbnail().getModel().hasPattern());

    std::vector<int> pitches;
    panel.onOpenDetail = [&] (const NotePattern& pattern, const juce::File&, const juce::String&, ThumbLoopAccessor)
    {
        for (const auto& note : pattern.notes)
            pitches.push_back (note.pitch);
    };
    panel.getThumbnail().getGutter().buttons[1].onClick();
    // These are the two pitches written to the file, so the pattern did come from reading it.
    EXPECT_EQ (pitches, (std::vector<int> { 62, 69 }));
    // The cache is local to this test while the panel lives on in the fixture, so the panel must
    // let go of it first.
    panel.setPatternCache (nullptr);
}

TEST_F (InspectorPanelTest, HoverMarksFollowTheMouseAndClicksActOnRelease)
{
    panel.setSize (526, 186);
    auto r = record (7, writeFile ("a.mid", 60, 64));
    // The rating of 3 is what the click on the third star further down clears.
    panel.setFile (r, 3, 0);
    std::vector<std::pair<juce::int64, int>> ratings;
    // Each entry holds the pill's index and its new state, so one list shows the order across both
    // callbacks.
    std::vector<std::pair<int, bool>> flips;
    panel.onRatingChanged = [&] (juce::int64 id, int stars) { ratings.push_back ({ id, stars }); };
    panel.onKeyShiftToggled = [&] (bool on) { flips.push_back ({ 0, on }); };
    panel.onDrumMapToggled = [&] (bool on) { flips.push_back ({ 3, on }); };

    const auto layout = panel.computeExpandedLayout();
    ASSERT_FALSE (layout.pills[0].isEmpty());
    panel.mouseMove (mouseEventAt (panel, layout.pills[0].getCentre().toFloat()));
    EXPECT_EQ (panel.getHoveredPill(), 0);
    EXPECT_EQ (panel.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::PointingHandCursor));
    panel.mouseExit (mouseEventAt (panel, { -5.0f, -5.0f }));
    EXPECT_EQ (panel.getHoveredPill(), -1);
    EXPECT_EQ (panel.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::NormalCursor));

    // There is no press before this release, and the pill flips all the same.
    panel.mouseUp (mouseEventAt (panel, layout.pills[0].getCentre().toFloat()));
    panel.mouseUp (mouseEventAt (panel, layout.pills[3].getCentre().toFloat()));
    panel.mouseUp (mouseEventAt (panel, layout.pills[0].getCentre().toFloat()));
    // Pill 0 flips on and off again, while pill 3 stays on between the two, so each keeps its own
    // state.
    EXPECT_EQ (flips, (std::vector<std::pair<int, bool>> { { 0, true }, { 3, true }, { 0, false } }));
    EXPECT_TRUE (panel.getDrumMapToggle().getToggleState());

    // The third star of a rating of three clears it; the first sets one.
    const auto stars = layout.stars;
    const int inner = stars.getWidth() - 4;
    // Two fifths of the inner width plus one pixel lies just inside the third star. With an inner
    // width of 126 that is 50 + 1 = 51, and 51 * 5 / 126 = 2, counted from 0.
    panel.mouseUp (mouseEventAt (panel, juce::Point<int> (stars.getX() + 2 + inner * 2 / 5 + 1, stars.getCentreY()).toFloat()));
    panel.mouseUp (mouseEventAt (panel, juce::Point<int> (stars.getX() + 2, stars.getCentreY()).toFloat()));
    EXPECT_EQ (ratings, (std::vector<std::pair<juce::int64, int>> { { 7, 0 }, { 7, 1 } }));

    // Collapsed: the same pill flips the same toggle; the disc plays on release even after a press elsewhere.
    int plays = 0;
    panel.onPlayToggle = [&] { ++plays; };
    panel.setCollapsed (true);
    panel.setSize (900, 30);
    const auto summary = panel.computeCollapsedSummaryRects();
    ASSERT_FALSE (summary.pills[3].isEmpty());
    // The drum map was switched on in the expanded form, so this click switches it off.
    panel.mouseUp (mouseEventAt (panel, summary.pills[3].getCentre().toFloat()));
    EXPECT_FALSE (panel.getDrumMapToggle().getToggleState());
    EXPECT_EQ (flips.back(), std::make_pair (3, false));
    panel.mouseDown (mouseEventAt (panel, summary.playDisc.getCentre().toFloat()));
    EXPECT_TRUE (panel.isPlayDiscPressed());
    // Releasing away from the disc ends the pressed look without playing.
    panel.mouseUp (mouseEventAt (panel, { 899.0f, 29.0f }));
    EXPECT_FALSE (panel.isPlayDiscPressed());
    EXPECT_EQ (plays, 0);
    // The disc is not pressed at this point; where the button is released is what decides.
    panel.mouseUp (mouseEventAt (panel, summary.playDisc.getCentre().toFloat()));
    EXPECT_EQ (plays, 1);

    panel.onPlayToggle = nullptr;
    panel.onDrumMapToggled = nullptr;
    // Releasing on the disc with no callback set must simply do nothing.
    panel.mouseUp (mouseEventAt (panel, summary.playDisc.getCentre().toFloat()));
    panel.mouseUp (mouseEventAt (panel, summary.pills[3].getCentre().toFloat()));
    EXPECT_TRUE (panel.getDrumMapToggle().getToggleState()) << "an unset callback still flips the pill";
}

TEST_F (InspectorPanelTest, TooltipsNameThePillsAndTheFolder)
{
    panel.setKeyShiftBadge ("D dor");
    // The badge text joins the name on the first line. When it is empty, the colon goes as well.
    EXPECT_EQ (panel.transformPillTooltip (0),
               "Key Shift: D dor\nMoves a file into another key: transpose it, or snap its notes into the chosen scale.");
    panel.setKeyShiftBadge ({});
    EXPECT_TRUE (panel.transformPillTooltip (0).startsWith ("Key Shift\n"));
    EXPECT_TRUE (panel.transformPillTooltip (3).startsWith ("DrumMap\nRemaps drum notes"));
    // An index past the last pill gives the last pill's tip.
    EXPECT_EQ (panel.transformPillTooltip (9), panel.transformPillTooltip (3));
    EXPECT_TRUE (panel.getTooltip().isEmpty()) << "no file";
}

TEST_F (InspectorPanelTest, TheTempoFieldTakesUpToFourDigits)
{
    panel.setSize (900, 186);
    panel.setBpmFieldShown (true);
    panel.setFile (record (1), 0, 0);
    ASSERT_TRUE (panel.getBpmField().isVisible());
    std::vector<double> edited;
    panel.onBpmEdited = [&] (double bpm) { edited.push_back (bpm); };

    struct Case { const char* typed; const char* kept; };
    // Letters are dropped, the digits are cut to four, and a leading zero stays as typed.
    for (const auto& c : { Case { "0120", "0120" }, Case { "12a0x", "120" }, Case { "123456", "1234" } })
    {
        panel.getBpmField().showEditor();
        auto* editor = panel.getBpmField().getCurrentTextEditor();
        ASSERT_NE (editor, nullptr);
        editor->selectAll();
        // The insertion replaces the selected text and goes through the editor's input filter, as
        // typing would.
        editor->insertTextAtCaret (c.typed);
        EXPECT_EQ (editor->getText(), c.kept) << c.typed;
        // False means that the edit is kept, not discarded, and so it is reported through
        // onBpmEdited.
        panel.getBpmField().hideEditor (false);
    }
    panel.getBpmField().showEditor();
    panel.getBpmField().getCurrentTextEditor()->clear();
    panel.getBpmField().hideEditor (false);
    // The value is handed on as a number, so 0120 arrives as 120, and a cleared field arrives as
    // 0.
    EXPECT_EQ (edited, (std::vector<double> { 120, 120, 1234, 0 }));
}

TEST_F (InspectorPanelTest, BothFormsPaintTheirStateAtTheLayoutsRectangles)
{
    auto r = record (1, writeFile ("a.mid", 60, 64));
    r.duration = 4;
    panel.setSize (526, 186);
    panel.setFile (r, 0, 0);
    // The toggle is set directly, without a click. It is pill 3, the one that has to be painted
    // orange.
    panel.getDrumMapToggle().setOn (true, false);
    panel.setKeyShiftBadge ("D");
    auto image = panel.createComponentSnapshot (panel.getLocalBounds(), false);
    const auto layout = panel.computeExpandedLayout();
    EXPECT_EQ (image.getPixelAt (0, 50), juce::Colour (0xff3a3a3a)) << "the frame";
    // x = 2 lies inside the frame on the left edge, so the colour found here belongs to the bar's
    // own line.
    EXPECT_EQ (image.getPixelAt (2, layout.bottomBar.getY()), juce::Colour (0xff3a3a3a)) << "the bar's top line";
    EXPECT_EQ (image.getPixelAt (2, layout.bottomBar.getBottom() - 3), juce::Colour (0xff141414));
    // Two pixels in from the label's right end lies past its text, so plain background shows.
    EXPECT_EQ (image.getPixelAt (layout.headerLabel.getRight() - 2, layout.headerLabel.getCentreY()), juce::Colour (0xff242424))
        << "the panel background beside the header text";
    EXPECT_TRUE (hasOrange (image, layout.pills[3])) << "an active pill is orange";
    EXPECT_FALSE (hasOrange (image, layout.pills[1])) << "an inactive pill is dark";

    panel.setCollapsed (true);
    panel.setSize (900, 30);
    image = panel.createComponentSnapshot (panel.getLocalBounds(), false);
    // The last column, 899, is frame and the one before it is background, so the frame is one
    // pixel wide.
    EXPECT_EQ (image.getPixelAt (899, 15), juce::Colour (0xff3a3a3a));
    EXPECT_EQ (image.getPixelAt (898, 15), juce::Colour (0xff242424));
    const auto summary = panel.computeCollapsedSummaryRects();
    ASSERT_FALSE (summary.pills[3].isEmpty());
    // The drum map was switched on before collapsing; both forms read the same toggle.
    EXPECT_TRUE (hasOrange (image, summary.pills[3])) << "the collapsed pill takes the same on state";
    EXPECT_FALSE (hasOrange (image, summary.pills[1]));
}
} // namespace
