/*
 * Runs three algorithm objects alone, then from nine threads at once, and compares the written
 * files byte for byte. The lone results are gathered before the first thread starts and are only
 * read afterwards. The threads share the algorithm objects and the source file, while each run
 * writes to a folder of its own.
 */
#include "core/algorithms/MelodyVariationMarkovAlgorithm.h"
#include "core/algorithms/MelodyVariationYAlgorithm.h"
#include "core/algorithms/ShrinkExpandAlgorithm.h"

#include "tests/core/MidiFixtures.h"

#include <gtest/gtest.h>

#include <thread>

using quillo::test::MidiFileBuilder;
using quillo::test::TestNote;

namespace
{
juce::File sourceFile()
{
    std::vector<TestNote> melody, chords;
    for (int i = 0; i < 24; ++i)
        melody.push_back ({ 60 + (i * 7) % 12, i * 240, 200, 60 + i });
    // Each triad lies five semitones above the last: 48, 52, 55, then 53, 57, 60, then 58, 62, 65.
    // The 24 melody notes fill the same 5760 ticks.
    for (int bar = 0; bar < 3; ++bar)
        for (const auto pitch : { 48, 52, 55 })
            chords.push_back ({ pitch + bar * 5, bar * 1920, 1800, 80 });
    MidiFileBuilder builder;
    builder.tempo (120).notes (0, melody).notes (1, chords);
    return builder.writeTo (quillo::test::fixtureFile ("rewrite-threads/src/song.mid"));
}

// The bytes of every written variant, in result order.
std::vector<juce::MemoryBlock> run (BaseAlgorithm& algorithm, const juce::File& source, const juce::String& folderName, const juce::var& params)
{
    auto folder = quillo::test::fixtureFile ("rewrite-threads/" + folderName);
    folder.deleteRecursively();
    folder.createDirectory();
    std::vector<juce::MemoryBlock> files;
    for (const auto& result : algorithm.process (source, folder, { params, 99 }))
    {
        juce::MemoryBlock bytes;
        // A failed result still adds an empty block, so an index in files stays the index of its
        // variant.
        if (result.success)
            juce::File (result.outputPath).loadFileAsData (bytes);
        files.push_back (bytes);
    }
    return files;
}
} // namespace

// One object of each algorithm serves several threads at once: every call
// keeps to its own generator and copies, so each thread writes what a lone
// call writes.
TEST (TrackRewriteConcurrency, SharedObjectsGiveTheLoneResult)
{
    const auto source = sourceFile();
    MelodyVariationMarkovAlgorithm markov;
    MelodyVariationYAlgorithm variationY;
    ShrinkExpandAlgorithm shrink;
    BaseAlgorithm* const algorithms[] { &markov, &variationY, &shrink };

    std::vector<std::vector<juce::MemoryBlock>> expected;
    for (size_t a = 0; a < 3; ++a)
    {
        expected.push_back (run (*algorithms[a], source, "alone" + juce::String ((int) a), {}));
        ASSERT_FALSE (expected.back().empty());
        // Two failed variants would compare equal as empty blocks, so the lone run has to show
        // content first.
        for (const auto& bytes : expected.back())
            ASSERT_GT (bytes.getSize(), 0u);
    }

    constexpr int threadsPerAlgorithm = 3;
    constexpr int rounds = 4;
    // Sized before the threads start, so each one appends to its own element without a lock.
    std::vector<std::vector<std::vector<juce::MemoryBlock>>> seen (3 * threadsPerAlgorithm);
    std::vector<std::thread> threads;
    // The loop changes t, so the lambda copies it. Threads 1, 4 and 7 share variationY, and thread
    // 4 writes round 2 to "t4_2".
    for (int t = 0; t < 3 * threadsPerAlgorithm; ++t)
        threads.emplace_back ([&, t]
                              {
                                  for (int round = 0; round < rounds; ++round)
                                      seen[(size_t) t].push_back (run (*algorithms[t % 3], source,
                                                                       "t" + juce::String (t) + "_" + juce::String (round), {}));
                              });
    // The results are read only after every join, and a failing ASSERT then returns with no thread
    // still running.
    for (auto& thread : threads)
        thread.join();

    for (int t = 0; t < 3 * threadsPerAlgorithm; ++t)
        for (const auto& files : seen[(size_t) t])
        {
            ASSERT_EQ (files.size(), expected[(size_t) (t % 3)].size());
            for (size_t i = 0; i < files.size(); ++i)
                EXPECT_TRUE (files[i] == expected[(size_t) (t % 3)][i]) << "thread " << t << " variant " << i;
        }
}
