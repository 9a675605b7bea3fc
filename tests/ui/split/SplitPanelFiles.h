/*
 * Carries a split panel test from setup to cleanup: SetUp makes a folder and the settings in it,
 * open() asks the derived suite's makePanel() for the panel and shows it, and TearDown closes it
 * before the folder is deleted. In between, tests write MIDI files into the folder, wrap them as
 * library records, and use the two wait functions to pump messages until the panel has caught up.
 * The panel exists only between open() and closePanel(), and the waits need it.
 */
#pragma once

#include "ui/split/SplitPanel.h"

#include "app/paths/PathProvider.h"
#include "tests/support/MessagePump.h"
#include "tests/support/MidiFileBuilder.h"
#include "tests/support/TestHome.h"
#include "tests/support/TestWindow.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>

namespace quillo::test
{
// The split panel in a real window over a settings file of its own, with source files
// written by the test; a suite says which ports the panel is built on.
class SplitPanelFiles : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QUILLO_SKIP_WITHOUT_DISPLAY();
        // The random suffix keeps the files of one test apart from those of another.
        folder = quillo::test::TestHome::folder().getChildFile ("split-" + juce::String::toHexString (juce::Random::getSystemRandom().nextInt64()));
        ASSERT_TRUE (folder.createDirectory());
        settings = std::make_unique<QuilloSettings> (folder.getChildFile ("data"));
    }

    void TearDown() override
    {
        closePanel();
        folder.deleteRecursively();
    }

    // Resetting a null pointer does nothing, so this may run before open() or a second time from
    // TearDown. The window goes first because it was built on a reference to the panel; the pump
    // then lets queued messages run while settings and folder still exist.
    void closePanel()
    {
        window.reset();
        panel.reset();
        TestWindow::pump();
    }

    virtual std::unique_ptr<SplitPanel> makePanel() = 0;

    // Close an open panel before calling this again, since the assignment destroys the old panel
    // while the old window still refers to it.
    void open (int width = 620, int height = 640)
    {
        panel = makePanel();
        window = std::make_unique<TestWindow> (*panel, width, height);
    }

    // Nothing is read from the file: tempo and track count are fixed at 120 and 1 whatever it
    // holds.
    LibraryBrowse::FileRecord record (const juce::File& file, juce::int64 id = 0, const juce::String& key = "C")
    {
        LibraryBrowse::FileRecord r;
        r.found = true;
        r.id = id;
        r.filePath = file.getFullPathName();
        r.fileName = file.getFileName();
        r.key = key;
        r.tempo = 120;
        r.trackCount = 1;
        return r;
    }

    static TestTrack track (const juce::String& name, int channel, std::vector<TestNote> notes)
    {
        TestTrack t;
        t.name = name;
        t.channel = channel;
        t.notes = std::move (notes);
        return t;
    }

    // Notes follow each other without a gap and cycle through three pitches: run (48, 4) gives 48,
    // 49, 50, 48 at ticks 0, 480, 960 and 1440.
    static std::vector<TestNote> run (int pitch, int count, int step = 480)
    {
        std::vector<TestNote> notes;
        for (int i = 0; i < count; ++i)
            notes.push_back ({ pitch + (i % 3), i * step, step });
        return notes;
    }

    juce::File write (const juce::String& name, std::vector<TestTrack> tracks, int division = 480)
    {
        MidiFileBuilder builder;
        builder.ticksPerQuarter (division);
        for (auto& track : tracks)
            builder.track (std::move (track));
        return builder.writeTo (folder.getChildFile (name));
    }

    // Channels count from 0 and start 7 semitones apart, so the three-pitch runs never overlap.
    // With 12 tracks the top pitch is 48 + 77 + 2 = 127, the highest MIDI allows.
    static std::vector<TestTrack> channelTracks (int count)
    {
        std::vector<TestTrack> tracks;
        for (int c = 0; c < count; ++c)
            tracks.push_back (track ("Part " + juce::String (c + 1), c, run (48 + 7 * c, 4)));
        return tracks;
    }

    juce::File channels (int count) { return write ("channels" + juce::String (count) + ".mid", channelTracks (count)); }

    // Waits for the debounced extraction of the pending request.
    bool waitForExtraction()
    {
        // Both conditions are needed: a running timer means that delayed work is still to come.
        return quillo::test::pumpMessagesUntil ([this] { return ! panel->getModel().isExtractPending() && ! panel->isTimerRunning(); }, quillo::test::failureDeadline);
    }

    bool waitForThumbnails()
    {
        return quillo::test::pumpMessagesUntil ([this]
        {
            for (auto& card : panel->getCards())
                if (card->getDisplayPattern().notes.empty())
                    return false;
            // With no cards the loop finds nothing to object to, so an empty panel has to count as
            // not ready.
            return ! panel->getCards().empty();
        }, quillo::test::failureDeadline);
    }

    // Members are destroyed in reverse order, which puts the window before the panel and the panel
    // before the settings.
    juce::File folder;
    std::unique_ptr<QuilloSettings> settings;
    std::unique_ptr<SplitPanel> panel;
    std::unique_ptr<TestWindow> window;
};
} // namespace quillo::test
