// The Doruvu processor driven directly: construction from the settings, identity,
// the registry slot over its lifecycle, row publishing and blocks on a render thread.
#include "master/processor/MasterProcessor.h"

#include "app/settings/QuilloSettings.h"
#include "core/stack/MidiStackModel.h"
#include "master/playback/BlockClock.h"
#include "master/playback/GridRows.h"
#include "registry/RegistryAtomics.h"
#include "registry/SessionRegistry.h"
#include "tests/registry/RegistryTestSupport.h"
#include "tests/support/MessagePump.h"
#include "tests/support/MidiFileBuilder.h"
#include "tests/support/ScriptedPlayHead.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{
// The length is compared as well because containsOnly accepts an empty string. Upper-case digits
// fail the test.
bool isLowerHex (const juce::String& text, int length)
{
    return text.length() == length && text.containsOnly ("0123456789abcdef");
}

// Goes through a fresh settings object, so the result is what was stored and not a value the
// processor holds. A key that is absent gives a void var.
juce::var storedSetting (const char* key)
{
    return QuilloSettings().loadObject().getProperty (key, juce::var());
}

// Notes start 24 ticks apart and last 20, so neighbours do not overlap, and the pitches cycle
// through 36 to 83. Note 50, for example, has pitch 36 + 50 % 48 = 38 and starts at tick 1200.
juce::File writeCellFile (const juce::String& name, int noteCount)
{
    std::vector<quillo::test::TestNote> notes;
    for (int i = 0; i < noteCount; ++i)
        notes.push_back ({ 36 + i % 48, i * 24, 20, 100 });
    return quillo::test::MidiFileBuilder().ticksPerQuarter (480).notes (1, notes).writeTo (
        juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile (name));
}

// Makes a cell ready for publishForRow, which takes a row and no column: the column comes from the
// active variation, so setting the cell alone would not select it.
void putCell (QuilloMasterProcessor& processor, int row, int column, const juce::File& file)
{
    MidiStack::Cell cell;
    cell.state = MidiStack::Cell::Filled;
    cell.filePath = file.getFullPathName();
    // Four quarter notes at the 480 ticks per quarter that writeCellFile uses, which is 1920
    // ticks.
    cell.snappedTicks = 4 * 480.0;
    processor.getStackModel().setCell (row, column, cell);
    processor.getStackModel().setActiveVariation (row, column);
}

TEST (MasterProcessorTest, IdentityIsFreshAndPlain)
{
    QuilloMasterProcessor a, b;
    EXPECT_TRUE (isLowerHex (a.getSessionId(), 32));
    EXPECT_TRUE (isLowerHex (a.getOwnerToken(), 32));
    EXPECT_TRUE (isLowerHex (a.getAccessToken(), 64));
    EXPECT_NE (a.getSessionId(), a.getOwnerToken());
    EXPECT_NE (a.getSessionId(), b.getSessionId());
    EXPECT_NE (a.getAccessToken(), b.getAccessToken());
    EXPECT_EQ (a.getProgramName (5), "Quillo Doruvu");
    // Selecting a program has no effect: the index stays at 0, and any index gives the same name,
    // as 5 does above.
    a.setCurrentProgram (3);
    EXPECT_EQ (a.getCurrentProgram(), 0);
    EXPECT_EQ (a.getMasterSlotIndex(), -1); // no slot before the host prepares it
}

TEST (MasterProcessorTest, ConstructionReadsAndNormalisesTheSettings)
{
    struct Case
    {
        // A var, so that an int, a double and a 64-bit integer each reach the settings in their
        // own type.
        juce::var storedMode;
        double storedVolume;
        QuilloMasterProcessor::UnifiedOutputMode mode;
        float volume;
    };
    // Whole numbers outside the range go to the nearest end: 7 becomes direct and -3 systemSynth.
    // The last value is 2^32 + 1; cut to 32 bits it would be 1 and come out as receiver, which is
    // why direct is expected.
    const Case cases[] = {
        { 7, 1.7, QuilloMasterProcessor::UnifiedOutputMode::direct, 1.0f },
        { -3, -0.5, QuilloMasterProcessor::UnifiedOutputMode::systemSynth, 0.0f },
        { 1, 0.25, QuilloMasterProcessor::UnifiedOutputMode::receiver, 0.25f },
        // A mode no int holds is the default's, not a wrapped or cut one.
        { 1.0e300, 0.25, QuilloMasterProcessor::UnifiedOutputMode::direct, 0.25f },
        { (juce::int64) 4294967297, 0.25, QuilloMasterProcessor::UnifiedOutputMode::direct, 0.25f },
    };
    for (const auto& c : cases)
    {
        QuilloSettings settings;
        settings.setValue ("unifiedOutputMode", c.storedMode);
        settings.setValue ("synthMasterVolume", c.storedVolume);
        // Constructed after both values are stored, since the constructor is what reads them.
        const QuilloMasterProcessor processor;
        EXPECT_EQ (processor.getUnifiedOutputMode(), c.mode) << c.storedMode.toString();
        EXPECT_FLOAT_EQ (processor.getSynthMasterVolume(), c.volume);
        // Applied, not stored back.
        EXPECT_TRUE (storedSetting ("unifiedOutputMode") == c.storedMode) << c.storedMode.toString();
    }
}

TEST (MasterProcessorTest, GhostMopKeyIsAddedButOnlyBitwigUsesIt)
{
    // The key has to be absent at first, otherwise the true read below would not prove that
    // construction added it.
    ASSERT_TRUE (storedSetting ("ghostMopEnabled").isVoid());
    const QuilloMasterProcessor processor;
    EXPECT_TRUE ((bool) storedSetting ("ghostMopEnabled"));
    // The test program is not Bitwig, so the feature stays off although its stored key is now
    // true.
    EXPECT_FALSE (processor.isBitwigHost());
    EXPECT_FALSE (processor.isGhostMopEnabled());
    // Genres are written back on the first start.
    EXPECT_TRUE (storedSetting ("genres").isArray());
}

TEST (MasterProcessorTest, ConstructedOffTheMessageThreadOpensTheDatabaseOnlyWhenThePostedCallRuns)
{
    std::unique_ptr<QuilloMasterProcessor> processor;
    // The join lets the constructor finish on the other thread while this one has not pumped a
    // message yet. The call it posted is therefore still waiting, and the check below does not
    // depend on timing.
    std::thread ([&] { processor = std::make_unique<QuilloMasterProcessor>(); }).join();
    EXPECT_FALSE (processor->isDatabaseOpenRequested());
    EXPECT_TRUE (quillo::test::pumpMessagesUntil ([&] { return processor->isDatabaseOpenRequested(); },
                                                  std::chrono::milliseconds (2000)));

    // Destroyed before its call runs: the call finds the shutdown flag set.
    std::unique_ptr<QuilloMasterProcessor> early;
    std::thread ([&] { early = std::make_unique<QuilloMasterProcessor>(); }).join();
    // A shared handle taken while the processor is alive, so the flag can still be read after the
    // reset has destroyed its owner.
    const auto flag = early->shutdownFlagShare();
    early.reset();
    EXPECT_TRUE (flag->load());
    quillo::test::drainQueuedMessages(); // the call runs and finds it
}

TEST (MasterProcessorTest, PrepareHoldsOneSlotAndDestructionFreesIt)
{
    // A second view of the same registry. It checks the slot independently of the processor and
    // still works once the processor is gone.
    SessionRegistry observer;
    ASSERT_TRUE (observer.isMapped());
    int slot = -1;
    {
        QuilloMasterProcessor processor;
        // A rate of zero must not keep the processor from claiming its slot and starting the adopt
        // timer.
        processor.prepareToPlay (0.0, 512); // no rate from the host
        slot = processor.getMasterSlotIndex();
        ASSERT_GE (slot, 0);
        EXPECT_TRUE (processor.isAdoptTimerRunning());
        EXPECT_EQ (observer.checkMasterSlot (slot, processor.getSessionId(), processor.getOwnerToken()),
                   SessionRegistry::SlotCheck::ours);

        processor.releaseResources();
        // Preparing again with another rate and block size must keep the slot it has. Claiming a
        // new one each time would use up slots whenever the host changes its audio settings.
        processor.prepareToPlay (48000.0, 2048);
        EXPECT_EQ (processor.getMasterSlotIndex(), slot);
        EXPECT_TRUE (processor.isAdoptTimerRunning());
        EXPECT_TRUE (processor.getBlockClock().transportRestarted.load());
    }
    // The processor left scope just above, so a cleared active word shows that its destructor gave
    // the slot back.
    EXPECT_EQ (quillo::registry::atomicLoad (observer.layout()->masters[slot].active), 0);
}

TEST (MasterProcessorTest, TwoDoruvusInOneProcessHoldTwoSlots)
{
    // Both live at the same time, so the second has to see the first one's slot as taken even
    // though the claim comes from the same process.
    QuilloMasterProcessor first, second;
    first.prepareToPlay (48000.0, 512);
    second.prepareToPlay (48000.0, 512);
    EXPECT_GE (first.getMasterSlotIndex(), 0);
    EXPECT_GE (second.getMasterSlotIndex(), 0);
    EXPECT_NE (first.getMasterSlotIndex(), second.getMasterSlotIndex());
}

TEST (MasterProcessorTest, PublishingRefusesRowsAboveFifteen)
{
    QuilloMasterProcessor processor;
    // The nearest index beyond each end of the valid rows, 0 to 15.
    EXPECT_FALSE (processor.publishForRow (16));
    EXPECT_FALSE (processor.publishForRow (-1));
}

TEST (MasterProcessorTest, OverLongCellIsCutAndReported)
{
    QuilloMasterProcessor processor;
    processor.prepareToPlay (48000.0, 512);
    // 5000 notes is 904 more than the 4096 that a published cell holds.
    putCell (processor, 1, 2, writeCellFile ("long-cell.mid", 5000));
    processor.publishForRow (1);

    const auto& published = processor.getRowPublisher().lastPublished (1);
    EXPECT_EQ (published.noteCount, 4096);
    EXPECT_EQ (published.sourceNoteCount, 5000);
    // The key is row * 4 + column + 1, here 7. The added one gives row 0, column 0 the key 1, so
    // no cell has the key zero.
    EXPECT_EQ (published.cellKey, 1u * 4u + 2u + 1u);
    // An immediate snapshot without a pending launch never sounds by itself.
    EXPECT_EQ (published.hasNotes, 0);
    // One 64-bit word carries two values, which are split here: the low half is the note count of
    // the source, 5000, and the high half is 1.
    const auto report = processor.getRowPublisher().truncationReport();
    EXPECT_EQ (report & 0xffffffffu, 5000u);
    EXPECT_EQ (report >> 32, 1u);
    // putCell sets no note count, so this total was filled in from the file, and it is the full
    // number and not the cut one.
    EXPECT_EQ (processor.getStackModel().getCell (1, 2).totalNotes, 5000);
}

TEST (MasterProcessorTest, TwoReceiversOnARowBothReceiveAndBecomeItsStreamTargets)
{
    QuilloMasterProcessor processor;
    processor.prepareToPlay (48000.0, 512);
    auto& registry = *processor.getSessionRegistry();
    const auto a = quillo::test::claimAndAdopt (registry, processor.getSessionId(), 2);
    const auto b = quillo::test::claimAndAdopt (registry, processor.getSessionId(), 2);
    const auto other = quillo::test::claimAndAdopt (registry, processor.getSessionId(), 3);
    // Two claims for the same row must give two different slots, taken in ascending order.
    ASSERT_LT (a.slot, b.slot);

    putCell (processor, 2, 0, writeCellFile ("row-two.mid", 8));
    EXPECT_TRUE (processor.publishForRow (2));

    // The mask 4 picks bit 2 of the word. Publishing row 2 must set it for both Receivers of that
    // row, while the one claimed for row 3 keeps it clear.
    for (const auto* r : { &a, &b })
        EXPECT_NE (quillo::registry::atomicLoad (registry.layout()->receivers[r->slot].snapshotIndexWord) & 4, 0);
    EXPECT_EQ (quillo::registry::atomicLoad (registry.layout()->receivers[other.slot].snapshotIndexWord) & 4, 0);
}

// A busy block loop on a render thread: rows on the internal clock, then the host.
TEST (MasterProcessorTest, RendersRowsOnARenderThreadWithAndWithoutAPlayHead)
{
    QuilloMasterProcessor processor;
    quillo::test::ScriptedPlayHead head;
    head.sampleRate = 48000.0;
    processor.prepareToPlay (48000.0, 512);
    putCell (processor, 0, 0, writeCellFile ("busy.mid", 16));

    // Published with a launch pending would sound; here the row holds it silently.
    processor.publishForRow (0);

    // The processor and the play head are used by this thread alone until the join, so the test
    // does not read the clock while blocks are running.
    std::thread render ([&] {
        juce::AudioBuffer<float> audio (2, 512);
        juce::MidiBuffer midi;
        // Reserved before the loop, so that adding events within this size does not allocate
        // during a block.
        midi.ensureSize (65536);
        for (int block = 0; block < 200; ++block)
        {
            // Sizes change from block to block: 64, 176, 288, 400 and 512 in turn, up to the
            // prepared maximum, and every seventh block is empty. Block 0 has no samples and block
            // 1 has 64 + 112 = 176.
            const int n = block % 7 == 0 ? 0 : 64 + (block % 5) * 112;
            // The last argument keeps the existing allocation when a block is smaller; neither old
            // contents nor cleared samples are asked for.
            audio.setSize (2, n, false, false, true);
            // Half-way through, the internal clock hands over to the host's position without a new
            // prepare.
            if (block == 100)
                processor.setPlayHead (&head);
            processor.processBlock (audio, midi);
            if (block >= 100)
                head.advance (n, 48000.0);
        }
        // The play head is declared after the processor and so is destroyed first; the pointer is
        // taken back before that happens.
        processor.setPlayHead (nullptr);
    });
    render.join();
    // Empty blocks count too, so all 200 calls are expected here.
    EXPECT_EQ (processor.getBlockClock().processBlockCount.load(), 200);
    EXPECT_GT (processor.getBlockClock().clockPpq.load(), 0.0);
}
} // namespace

namespace
{
TEST (MasterProcessorTest, UnmappableRegistryLeavesTheDoruvuWithoutASlotButPlaying)
{
    // The data folder is a file: nothing below it can be created.
    const auto blocker = juce::File::createTempFile ("not-a-folder");
    ASSERT_TRUE (blocker.replaceWithText ("x"));
    // Has to be set before the processor is constructed for its registry to end up below the
    // blocking file. It is unset after the processor has left its scope.
    setenv ("XDG_DATA_HOME", blocker.getFullPathName().toRawUTF8(), 1);
    {
        QuilloMasterProcessor processor;
        processor.prepareToPlay (0.0, 256);
        EXPECT_EQ (processor.getMasterSlotIndex(), -1);
        EXPECT_FALSE (processor.getSessionRegistry()->isMapped());
        // Row 0 is a valid row, so the refusal comes from the registry that could not be mapped.
        EXPECT_FALSE (processor.publishForRow (0));

        juce::AudioBuffer<float> audio (2, 256);
        juce::MidiBuffer midi;
        processor.processBlock (audio, midi); // a zero sample rate renders nothing
        EXPECT_TRUE (midi.isEmpty());
    }
    unsetenv ("XDG_DATA_HOME");
    blocker.deleteFile();
}
} // namespace
