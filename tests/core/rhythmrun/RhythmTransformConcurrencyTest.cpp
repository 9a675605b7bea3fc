/*
 * Runs the rhythm transforms from four threads at once on one shared prepared source, then once
 * more on a single thread, and compares the results. One helper lists the requests, another turns
 * a run's result into text, and the test matches the two sets by position. The shared source and
 * tables are only read here; each thread has its own result list and its own output folder.
 */
#include "core/rhythm/RhythmStyleLibrary.h"
#include "core/rhythmrun/RhythmTransformRun.h"

#include "tests/core/MidiFixtures.h"
#include "tests/support/MidiFileBuilder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace
{
std::vector<RhythmTransformRun::Request> everyRequest()
{
    // The requests hold pointers into the library tables, not copies, so those tables must outlive
    // each request. The order is fixed by the tables, and the comparison by index relies on that.
    std::vector<RhythmTransformRun::Request> requests;
    for (const auto& spec : ReworkTransforms::allReworks())
    {
        RhythmTransformRun::Request request;
        request.rework = &spec;
        request.amount = spec.parameter ? spec.parameter->defaultValue : 0;
        requests.push_back (request);
    }
    for (const auto& family : RhythmStyleLibrary::allFamilies())
        for (const auto& pattern : family.patterns)
        {
            RhythmTransformRun::Request request;
            request.family = &family;
            request.pattern = &pattern;
            request.options = { true, true, true, false };
            requests.push_back (request);
        }
    return requests;
}

// The written notes as text, to compare runs.
juce::String fingerprint (const RhythmTransformRun::RunResult& result)
{
    // Error and status come first, so runs that fail differently also differ as text. The notes
    // come from the result in memory, not from the file.
    juce::String text = result.error + "|" + juce::String ((int) result.status);
    for (const auto* holder : result.events)
        if (holder->message.isNoteOnOrOff())
            text << ";" << holder->message.getTimeStamp() << ":" << holder->message.getDescription();
    return text;
}
} // namespace

// Several callers share one prepared source and the built-in tables, each
// writing its own files: every run gives what a run alone gives.
TEST (RhythmTransformConcurrency, SharedSourceGivesTheSameResultsOnEveryThread)
{
    std::vector<quillo::test::TestNote> notes;
    // Steps 0 and 8 of a bar get note 36, steps 4 and 12 get 38, and the other twelve get 42.
    for (int bar = 0; bar < 4; ++bar)
        for (int step = 0; step < 16; ++step)
            notes.push_back ({ step % 8 == 0 ? 36 : step % 8 == 4 ? 38 : 42, bar * 1920 + step * 120, 60, step % 4 == 0 ? 110 : 70 });
    quillo::test::MidiFileBuilder builder;
    builder.ticksPerQuarter (480).tempo (100.0).notes (9, notes);
    const auto source = RhythmTransformRun::prepare (builder.writeTo (quillo::test::fixtureFile ("concurrency/source.mid")));
    ASSERT_TRUE (source.ok);

    constexpr int threads = 4;
    constexpr int rounds = 5;
    // Sized before the threads start: each thread appends to its own inner list, so no lock is
    // needed.
    std::vector<std::vector<juce::String>> seen ((size_t) threads);
    std::atomic<int> waiting { threads };
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t)
        workers.emplace_back ([&, t]
                              {
                                  // A start gate: nobody passes until the last thread has counted
                                  // down, which makes the runs overlap.
                                  --waiting;
                                  while (waiting.load() > 0)
                                      std::this_thread::yield();
                                  const auto folder = quillo::test::fixtureFile ("concurrency/" + juce::String (t) + "/x").getParentDirectory();
                                  for (int round = 0; round < rounds; ++round)
                                  {
                                      int index = 0;
                                      for (const auto& request : everyRequest())
                                      {
                                          const auto output = folder.getChildFile (juce::String (index++) + ".mid");
                                          seen[(size_t) t].push_back (fingerprint (RhythmTransformRun::apply (source, request, output)));
                                      }
                                  }
                              });
    for (auto& worker : workers)
        worker.join();

    std::vector<juce::String> alone;
    int index = 0;
    for (const auto& request : everyRequest())
        alone.push_back (fingerprint (RhythmTransformRun::apply (
            source, request, quillo::test::fixtureFile ("concurrency/alone/" + juce::String (index++) + ".mid"))));
    // A thread's list repeats the request order once per round: with 10 requests, entry 23 is
    // compared with alone[3].
    for (int t = 0; t < threads; ++t)
        for (size_t i = 0; i < seen[(size_t) t].size(); ++i)
            ASSERT_EQ (seen[(size_t) t][i], alone[i % alone.size()]) << "thread " << t << " run " << i;
}
