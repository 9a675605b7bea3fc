/*
 * Queues raw three-byte messages, lets one block take them into the audition buffer and compares
 * the bytes, then fills the ring to see that refused messages are counted.
 */
#include "master/playback/PreviewPath.h"

#include <gtest/gtest.h>

using quillo::master::PreviewPath;

// The one-shot ring carries any three-byte message to the block and counts what it drops.
TEST (PreviewNoteRing, CarriesNoteOffsAndCountsAFullRing)
{
    PreviewPath path;
    path.prepare (512);
    path.reset();
    ASSERT_TRUE (path.queuePreviewMessage (0x99, 36, 100));
    ASSERT_TRUE (path.queuePreviewMessage (0x89, 36, 0));
    PreviewPath::Block block;
    block.numSamples = 512;
    block.sampleRate = 48000.0;
    block.target = PreviewPath::Target::host;
    path.takePreviewNotes (block);
    juce::MidiBuffer audition;
    path.appendPreviewToAudition (audition, 512);
    // Whole byte triples are compared, so a note-off has to arrive with its own 0x89 status and in
    // the order it was queued.
    std::vector<std::vector<juce::uint8>> seen;
    for (const auto meta : audition)
        seen.push_back ({ meta.data, meta.data + meta.numBytes });
    EXPECT_EQ (seen, (std::vector<std::vector<juce::uint8>> { { 0x99, 36, 100 }, { 0x89, 36, 0 } }));

    // The block above emptied the ring, which holds one message fewer than its size. Both refusals
    // that follow, one raw message and one note, add to the same count, giving 2.
    for (int i = 0; i < PreviewPath::ringSize - 1; ++i)
        ASSERT_TRUE (path.queuePreviewMessage (0x99, 38, 100)) << i;
    EXPECT_FALSE (path.queuePreviewMessage (0x89, 38, 0));
    EXPECT_FALSE (path.queuePreviewNote (38));
    EXPECT_EQ (path.previewOverflows(), 2);
}
