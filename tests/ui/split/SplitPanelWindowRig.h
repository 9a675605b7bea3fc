#pragma once

#include "ui/split/SplitPanel.h"
#include "master/processor/MasterProcessor.h"
#include "ui/session/WindowSession.h"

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
// The panel in a real window over a real processor and settings file; parts are
// written by the processor into the test home's data folder.
class SplitPanelWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QUILLO_SKIP_WITHOUT_DISPLAY();
        folder = quillo::test::TestHome::folder().getChildFile ("split-" + juce::String::toHexString (juce::Random::getSystemRandom().nextInt64()));
        ASSERT_TRUE (folder.createDirectory());
        processor = std::make_unique<QuilloMasterProcessor>();
        session = std::make_unique<quillo::ui::WindowSession> (*processor);
        settings = std::make_unique<QuilloSettings> (folder.getChildFile ("data"));
    }

    void TearDown() override
    {
        window.reset();
        panel.reset();
        TestWindow::pump();
        session.reset();
        processor.reset();
        folder.deleteRecursively();
    }

    void open (int width = 620, int height = 640)
    {
        panel = std::make_unique<SplitPanel> (session->audition(), session->grid(), session->toolSettings(), session->output(), *settings, session->workers(),
                                             std::make_shared<std::atomic<bool>> (false));
        window = std::make_unique<TestWindow> (*panel, width, height);
    }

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

    juce::File channels (int count)
    {
        std::vector<TestTrack> tracks;
        for (int c = 0; c < count; ++c)
            tracks.push_back (track ("Part " + juce::String (c + 1), c, run (48 + 7 * c, 4)));
        return write ("channels" + juce::String (count) + ".mid", tracks);
    }

    // A key shift by transposition from C to D: it moves every melodic note.
    void shiftKeyToD()
    {
        quillo::master::KeyShiftConfig config;
        config.enabled = true;
        config.algorithm = "transpose";
        config.targetRoot = 2;
        config.targetRootChosen = true;
        processor->setKeyShiftConfig (config);
    }

    // Waits for the debounced extraction of the pending request.
    bool waitForExtraction()
    {
        return quillo::test::pumpMessagesUntil ([this] { return ! panel->getModel().isExtractPending() && ! panel->isTimerRunning(); }, std::chrono::milliseconds (3000));
    }

    bool waitForThumbnails()
    {
        return quillo::test::pumpMessagesUntil ([this]
        {
            for (auto& card : panel->getCards())
                if (card->getDisplayPattern().notes.empty())
                    return false;
            return ! panel->getCards().empty();
        }, std::chrono::milliseconds (3000));
    }

    juce::File folder;
    std::unique_ptr<QuilloMasterProcessor> processor;
    std::unique_ptr<quillo::ui::WindowSession> session;
    std::unique_ptr<QuilloSettings> settings;
    std::unique_ptr<SplitPanel> panel;
    std::unique_ptr<TestWindow> window;
};

} // namespace quillo::test
