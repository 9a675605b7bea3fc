#include "ui/hooks/HooksPanel.h"
#include "ui/session/WindowSession.h"

#include "app/settings/QuilloSettings.h"
#include "master/processor/MasterProcessor.h"
#include "tests/support/MidiFileBuilder.h"
#include "tests/support/TestHome.h"
#include "tests/support/MessagePump.h"
#include "tests/support/TestWindow.h"

#include <gtest/gtest.h>

namespace
{
using namespace quillo::ui;
using quillo::test::TestWindow;

// Bars of one four-note figure: motifs, and (eight bars) a loop suggestion of 2 bars x 4.
juce::File writeRiff (const juce::String& name, int barsCount = 8)
{
    std::vector<quillo::test::TestNote> notes;
    const int figure[] = { 60, 64, 67, 72 };
    for (int b = 0; b < barsCount; ++b)
        for (int i = 0; i < 4; ++i)
            notes.push_back ({ figure[i], b * 1920 + i * 480, 400, 100 });
    return quillo::test::MidiFileBuilder().ticksPerQuarter (480).tempo (120.0).timeSignature (4, 4).notes (0, notes)
        .writeTo (quillo::test::TestHome::folder().getChildFile ("hooks").getChildFile (name));
}

QuilloDatabase::FileRecord recordFor (const juce::File& file)
{
    QuilloDatabase::FileRecord r;
    r.found = true;
    r.id = 5;
    r.filePath = file.getFullPathName();
    r.fileName = file.getFileName();
    return r;
}

class HooksPanelWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QUILLO_SKIP_WITHOUT_DISPLAY();
        settings.writeObject (juce::var (new juce::DynamicObject()));
        processor = std::make_unique<QuilloMasterProcessor>();
        session = std::make_unique<quillo::ui::WindowSession> (*processor);
        panel = std::make_unique<QuilloHooksPanel> (session->audition(), settings);
        window = std::make_unique<TestWindow> (*panel, 800, 900);
        fileA = writeRiff ("a.mid");
        fileB = writeRiff ("b.mid", 4);
    }

    void TearDown() override
    {
        release.signal();
        window.reset();
        panel.reset();
        session.reset();
        processor.reset();
    }

    bool waitForResult()
    {
        quillo::test::pumpMessagesUntil ([&] { return ! panel->inFlight; }, std::chrono::seconds (60));
        return ! panel->inFlight;
    }

    QuilloSettings settings;
    std::unique_ptr<QuilloMasterProcessor> processor;
    std::unique_ptr<quillo::ui::WindowSession> session;
    std::unique_ptr<QuilloHooksPanel> panel;
    std::unique_ptr<TestWindow> window;
    juce::WaitableEvent release { true };
    juce::File fileA, fileB;
};

TEST_F (HooksPanelWindow, SettingsAreClampedAndKnobBurstsGiveOneRequestAndOneWrite)
{
    window.reset();
    panel.reset();
    settings.setValue ("hooksMinLen", 9);
    settings.setValue ("hooksTolerance", -4);
    panel = std::make_unique<QuilloHooksPanel> (session->audition(), settings);
    window = std::make_unique<TestWindow> (*panel, 800, 900);
    EXPECT_EQ (panel->knobs.minLen, 6);
    EXPECT_EQ (panel->knobs.tolerance, 0);
    EXPECT_EQ (panel->toleranceKnob.formatValue (0), "Exact");
    EXPECT_EQ (panel->toleranceKnob.formatValue (3), "1/8");
    EXPECT_EQ (panel->minFrequencyKnob.formatValue (2), juce::String (juce::CharPointer_UTF8 ("2\xc3\x97")));

    panel->setActiveTool (true);
    panel->setFile (recordFor (fileA));
    ASSERT_TRUE (waitForResult());
    const int before = panel->generation;
    for (const int v : { 3, 4, 5 })
        panel->minLenKnob.onValueChange (v);
    panel->minLenKnob.onDragEnd();
    EXPECT_EQ (panel->generation, before) << "nothing before the 200 ms pause";
    quillo::test::pumpMessagesUntil ([&] { return panel->generation != before; }, std::chrono::seconds (60));
    EXPECT_EQ (panel->generation, before + 1);
    EXPECT_TRUE (panel->requestKey.endsWith ("|5,12,0,2"));
    EXPECT_EQ ((int) settings.getValue ("hooksMinLen", 0), 5);

    // A knob no int holds starts at its default, not at a wrapped or cut value.
    window.reset();
    panel.reset();
    settings.setValue ("hooksMinLen", (juce::int64) 4294967300);
    settings.setValue ("hooksMaxLen", 1.0e300);
    settings.setValue ("hooksTolerance", 1.0e300);
    settings.setValue ("hooksMinFrequency", (juce::int64) 4294967299);
    panel = std::make_unique<QuilloHooksPanel> (session->audition(), settings);
    EXPECT_EQ (panel->knobs.minLen, 3);
    EXPECT_EQ (panel->knobs.maxLen, 12);
    EXPECT_EQ (panel->knobs.tolerance, 2);
    EXPECT_EQ (panel->knobs.minFrequency, 2);
}

TEST_F (HooksPanelWindow, LeavingTheTabAndComingBackToTheSameFileFindsItsHooksAgain)
{
    panel->setActiveTool (true);
    panel->setFile (recordFor (fileA));
    ASSERT_TRUE (waitForResult());
    ASSERT_FALSE (panel->motifCards.empty());
    ASSERT_TRUE (panel->loop.valid);
    EXPECT_EQ (panel->loop.bars, 2);
    EXPECT_EQ (panel->loop.repeats, 4);

    panel->setActiveTool (false);
    panel->setFile (recordFor (fileB));
    EXPECT_FALSE (panel->inFlight) << "an inactive panel computes nothing";
    panel->setFile (recordFor (fileA));
    panel->setActiveTool (true);
    EXPECT_TRUE (panel->inFlight);
    ASSERT_TRUE (waitForResult());
    EXPECT_FALSE (panel->motifCards.empty());
    EXPECT_FALSE (panel->emptyLabel.isVisible());

    // The same unchanged file again: no job, the cards stay.
    const int generation = panel->generation;
    auto* firstCard = panel->motifCards.front().get();
    panel->setFile (recordFor (fileA));
    EXPECT_EQ (panel->generation, generation);
    EXPECT_EQ (panel->motifCards.front().get(), firstCard);
}

TEST_F (HooksPanelWindow, ARefreshOfTheSameFileKeepsTheCardAudition)
{
    panel->setActiveTool (true);
    panel->setFile (recordFor (fileA));
    ASSERT_TRUE (waitForResult());
    panel->toggleHookRowPlayback (0);
    EXPECT_EQ (panel->auditionOwner, 3);
    EXPECT_EQ (panel->auditionCardIndex, 0);
    EXPECT_TRUE (panel->auditionPending);
    ASSERT_TRUE (juce::File (panel->hookFilePaths[0]).existsAsFile());
    EXPECT_EQ (processor->getAuditionController().fileAuditionPath, panel->hookFilePaths[0]);

    panel->setFile (recordFor (fileA));
    EXPECT_EQ (panel->auditionOwner, 3);
    EXPECT_EQ (panel->auditionCardIndex, 0);

    panel->setFile (recordFor (fileB));
    EXPECT_EQ (panel->auditionOwner, 0);
    EXPECT_EQ (panel->auditionCardIndex, -1);
    processor->stopAudition();
}

TEST_F (HooksPanelWindow, ResultsForAnEarlierFileAreDropped)
{
    panel->setActiveTool (true);
    panel->pool.addJob ([this] { release.wait (10000); });
    panel->setFile (recordFor (fileA));
    panel->setFile (recordFor (fileB));
    release.signal();
    ASSERT_TRUE (waitForResult());
    TestWindow::pump();
    ASSERT_NE (panel->cachedSource, nullptr);
    EXPECT_EQ (panel->cachedSource->notes.size(), 16u) << "four bars of four notes";
    EXPECT_TRUE (panel->sourceKey.startsWith (fileB.getFullPathName()));
}

TEST_F (HooksPanelWindow, CardsStandInOneColumnUpTo357AndInTwoFrom358)
{
    panel->setActiveTool (true);
    panel->setFile (recordFor (fileA));
    ASSERT_TRUE (waitForResult());
    ASSERT_NE (panel->suggestionCard, nullptr);
    ASSERT_NE (panel->suggestionLoopButton, nullptr);
    struct Case
    {
        int viewportWidth;
        bool two;
    };
    for (const auto c : { Case { 357, false }, Case { 358, true } })
    {
        // The viewport's width is the panel's less 20; tall enough for no scroll bar.
        panel->setSize (c.viewportWidth + 20, 3000);
        const auto card = panel->suggestionCard->getBounds();
        const auto button = panel->suggestionLoopButton->getBounds();
        if (c.two)
        {
            EXPECT_EQ (card.getWidth(), (c.viewportWidth - 8) / 2) << c.viewportWidth;
            EXPECT_EQ (button.getY(), card.getY()) << c.viewportWidth;
            EXPECT_EQ (button.getX(), card.getRight() + 8) << c.viewportWidth;
        }
        else
        {
            EXPECT_EQ (card.getWidth(), c.viewportWidth) << c.viewportWidth;
            EXPECT_EQ (button.getY(), card.getY() + 136) << c.viewportWidth;
        }
    }
}

TEST_F (HooksPanelWindow, HookCardNotesStartAtTheClipStart)
{
    panel->setActiveTool (true);
    panel->setFile (recordFor (fileA));
    ASSERT_TRUE (waitForResult());
    ASSERT_FALSE (panel->motifCards.empty());
    const auto& clip = panel->clips.front();
    std::vector<int> classes;
    const auto pattern = panel->buildHookPattern (0, classes);
    ASSERT_FALSE (pattern.notes.empty());
    EXPECT_GE (pattern.notes.front().startBeats, 0.0);
    EXPECT_LT (pattern.notes.front().startBeats, 1.0);
    EXPECT_DOUBLE_EQ (pattern.lastNoteEndBeats, (clip.endTick - clip.startTick) / 480.0);
    EXPECT_EQ (classes, std::vector<int> (pattern.notes.size(), 0));
}
} // namespace
