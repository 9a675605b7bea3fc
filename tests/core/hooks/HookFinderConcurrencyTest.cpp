/*
 * Runs one search alone, then repeats it ten times on each of four threads and counts the answers
 * that differ. The threads share the notes, the key and the expected result, which the lambda only
 * reads; the counter they all write is atomic.
 */
#include "core/hooks/HookFinder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using MidiAlgorithms::NoteEvent;

// The hooks panel's pool and the tool program may analyse at once: every call
// works on its own data and gives the answer a lone call gives.
TEST (HookFinderConcurrency, CallsOnSeveralThreadsAgreeWithALoneCall)
{
    std::vector<NoteEvent> notes;
    const int figure[] = { 60, 64, 62, 67, 65 };
    // The figure moves up 0, 2 or 4 semitones from bar to bar and alternates between channels 0
    // and 1.
    for (int bar = 0; bar < 24; ++bar)
        for (int i = 0; i < 5; ++i)
            notes.push_back ({ figure[i] + (bar % 3) * 2, bar * 1920 + i * 240, 200, 90 + bar % 20, bar % 2 });
    const HookScorer::KeyInfo key { 0, false };
    const auto expected = HookFinder::find (notes, 480, { { 0, 4, 4 } }, &key, {});
    // Without patterns the comparison below would show little, so the test stops before a thread
    // starts.
    ASSERT_FALSE (expected.patterns.empty());

    std::atomic<int> mismatches { 0 };
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back ([&]
                              {
                                  for (int round = 0; round < 10; ++round)
                                  {
                                      const auto result = HookFinder::find (notes, 480, { { 0, 4, 4 } }, &key, {});
                                      if (result.scores != expected.scores || result.gemNotes != expected.gemNotes
                                          || result.patterns.size() != expected.patterns.size())
                                          ++mismatches;
                                  }
                              });
    // Join before the locals captured by reference go away; destroying a joinable std::thread
    // would also end the program.
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ (mismatches.load(), 0);
}
