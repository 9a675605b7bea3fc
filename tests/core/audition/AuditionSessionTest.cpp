/*
 * Plays long scripted sessions against the audition engine, first on one thread to check that
 * notes pair up, then on two threads to check that rendering leaves the heap alone. In both, the
 * script alternates a user turn on the engine with the description of the next block, which
 * render() passes to the engine. The first test feeds the written messages to a ledger that keeps
 * one sounding flag per channel and note. The second only counts messages, allocations and frees,
 * and orders its two threads with a pair of atomic counters.
 */
#include "core/audition/AuditionEngine.h"

#include "tests/core/audition/AuditionSessionScript.h"
#include "tests/support/AllocationGuard.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <thread>

using quillo::test::AuditionSessionScript;
using quillo::test::ScopedAllocationGuard;

namespace
{
// Follows every note the engine sends: a note-on while the same channel and
// note already sound, or a note left sounding at the end, is a fault.
class NoteLedger
{
public:
    void see (const juce::MidiMessage& message, int64_t block, int offset, int numSamples)
    {
        // A bad offset is recorded, but the message still goes on to the table, so the sounding
        // state stays complete.
        if (offset < 0 || offset >= numSamples)
            fault ("offset " + std::to_string (offset) + " outside a block of " + std::to_string (numSamples), block);
        if (! message.isNoteOnOrOff())
            return;
        // JUCE numbers channels from 1, the array from 0.
        auto& sounding = on[(size_t) message.getChannel() - 1][(size_t) message.getNoteNumber()];
        if (message.isNoteOn() && sounding)
            fault ("second note-on of " + std::to_string (message.getNoteNumber()) + " on channel " + std::to_string (message.getChannel()), block);
        // By JUCE's defaults a note-on of velocity 0 is a note-off, so it clears the flag. A
        // note-off for a silent note leaves the flag false and is no fault.
        sounding = message.isNoteOn();
    }

    int soundingCount() const
    {
        int count = 0;
        for (const auto& channel : on)
            count += (int) std::count (channel.begin(), channel.end(), true);
        return count;
    }

    std::string firstFault;
    int64_t notesOn = 0;

private:
    void fault (const std::string& what, int64_t block)
    {
        if (firstFault.empty())
            firstFault = what + " in block " + std::to_string (block);
    }

    std::array<std::array<bool, 128>, 16> on {};
};

void render (AuditionEngine& engine, juce::MidiBuffer& buffer, const AuditionSessionScript::Block& block)
{
    engine.fillNextBlock (buffer, block.numSamples, block.tempo, block.sampleRate, block.sync, block.emitAllowed);
}
} // namespace

TEST (AuditionSession, RandomSessionsEndEveryNoteAndNeverDoubleOne)
{
    for (uint32_t seed = 1; seed <= 40; ++seed)
    {
        AuditionEngine engine;
        AuditionSessionScript script (seed);
        NoteLedger ledger;
        juce::MidiBuffer buffer;
        buffer.ensureSize (1 << 18);

        constexpr int blocks = 20000;
        // This makes blocks + 1 passes: 0 to 19999 follow the script and pass 20000 is the stop.
        for (int64_t b = 0; b <= blocks; ++b)
        {
            if (b == blocks)
                engine.stop(); // the last block ends the session
            else
                script.userTurn (engine);

            buffer.clear();
            auto block = script.nextBlock (engine, buffer);
            if (b == blocks)
                block.numSamples = 512;
            render (engine, buffer, block);
            for (const auto metadata : buffer)
            {
                // A block of 0 samples is checked as if it had 1, so a message at offset 0 is
                // accepted there.
                ledger.see (metadata.getMessage(), b, metadata.samplePosition, std::max (block.numSamples, 1));
                ledger.notesOn += metadata.getMessage().isNoteOn() ? 1 : 0;
            }
            // This leaves the session before the engine is stopped, so the checks on sounding
            // notes below may fail as well; the first fault is the one to read.
            if (! ledger.firstFault.empty())
                break;
        }
        EXPECT_EQ (ledger.firstFault, "") << "seed " << seed;
        EXPECT_EQ (ledger.soundingCount(), 0) << "seed " << seed;
        EXPECT_FALSE (engine.hasActiveNotes()) << "seed " << seed;
        EXPECT_GT (ledger.notesOn, 100) << "seed " << seed << ": the session played something";
    }
}

TEST (AuditionSession, RenderThreadAllocatesNothing)
{
    // The user acts on this thread while a thread of its own renders; only the
    // render thread is guarded, and only while it renders.
    AuditionEngine engine;
    AuditionSessionScript script (2024);
    constexpr int blocks = 30000;
    std::atomic<int> rendered { 0 };
    std::atomic<int> userTurns { 0 };
    std::atomic<int64_t> allocations { 0 };
    std::atomic<int64_t> frees { 0 };
    std::atomic<int64_t> messages { 0 };

    std::thread audio ([&] {
        juce::MidiBuffer buffer;
        // Reserved before the guard exists, since growing the buffer while guarded would count as
        // an allocation.
        buffer.ensureSize (1 << 18);
        for (int b = 0; b < blocks; ++b)
        {
            // Block b waits for the first b user turns, so block 0 waits for none, and turn b
            // itself may overlap the render.
            while (userTurns.load (std::memory_order_acquire) < b)
                std::this_thread::yield();
            int64_t written = 0;
            {
                // The script's nextBlock() runs under the guard too, so it must not allocate
                // either.
                ScopedAllocationGuard guard;
                buffer.clear();
                const auto block = script.nextBlock (engine, buffer);
                render (engine, buffer, block);
                written = buffer.getNumEvents();
                allocations += guard.allocations();
                frees += guard.frees();
            }
            messages += written;
            rendered.store (b + 1, std::memory_order_release);
        }
    });

    // After turn 100 this loop waits until 68 blocks are rendered. The two waits can't block each
    // other: one needs the user ahead, the other needs the user behind.
    for (int turn = 0; turn < blocks; ++turn)
    {
        script.userTurn (engine);
        userTurns.store (turn + 1, std::memory_order_release);
        // Loosely paced: the user runs at most a few dozen turns ahead of the render.
        while (rendered.load (std::memory_order_acquire) + 32 < turn)
            std::this_thread::yield();
    }
    audio.join();

    EXPECT_EQ (allocations.load(), 0);
    EXPECT_EQ (frees.load(), 0);
    EXPECT_GT (messages.load(), 1000);
}
