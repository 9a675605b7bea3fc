// Staging a browser audition inside its Receiver: the command file's bytes, the
// slot command, the generations, and what a failed write or publish leaves.
#include "master/routing/AuditionReceiverLink.h"

#include "core/audition/LocalAuditionFile.h"
#include "registry/RegistryAtomics.h"
#include "registry/SessionRegistry.h"
#include "registry/audio/MidiStreamProducer.h"
#include "tests/library/LibraryTestSupport.h"
#include "tests/registry/RegistryTestSupport.h"

#include <gtest/gtest.h>

namespace
{
using quillo::master::AuditionReceiverLink;
using quillo::registry::atomicLoad;

// Five events, of which three are short channel messages. The system-exclusive and the tempo event
// are there to be left out of the file, so tests see 5 in the clip and 3 after reading it back.
AuditionClip makeClip()
{
    AuditionClip clip;
    clip.lengthBeats = 8.0;
    clip.startNorm = 0.25;
    clip.dbId = 42;
    clip.launchMode = AuditionLaunchMode::NextBar;
    clip.events.push_back ({ 0.0, juce::MidiMessage::programChange (1, 5) });
    const uint8_t sysex[] = { 0x7e, 0x7f, 0x09, 0x01 };
    clip.events.push_back ({ 0.0, juce::MidiMessage::createSysExMessage (sysex, 4) });
    clip.events.push_back ({ 0.5, juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100) });
    clip.events.push_back ({ 1.0, juce::MidiMessage::tempoMetaEvent (500000) });
    clip.events.push_back ({ 1.5, juce::MidiMessage::noteOff (1, 60) });
    return clip;
}

// Builds the link on a real registry but without a processor. The clock stands still at 0x2a0,
// which is 672, so every generation and file name can be foretold.
struct StagingRig
{
    StagingRig()
    {
        runtime.deleteRecursively();
        // The link shares this lock, and the resolve call expects it to be held already.
        const juce::ScopedLock held (lock);
        link.resolveAuditionReceiverLocked (receiver.uuid);
    }
    ~StagingRig() { runtime.deleteRecursively(); }
    quillo::registry::AuditionCommandBlock& block() { return registry->layout()->receivers[receiver.slot].command; }
    bool stage (bool keepEngaged = false, const AuditionClip& clip = makeClip())
    {
        return link.stageReceiverLocalAudition (clip, keepEngaged, { 1.5, false, true, 0.25, 0.75 }, runtime);
    }

    // Its own folder: ctest runs these tests side by side.
    juce::File runtime = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("staging-runtime-" + juce::Uuid().toString());
    // The order of these members matters. The link refers to the lock, registry, stream word and
    // ticks, so they are built before it and destroyed after it, and the Receiver is claimed from
    // the registry.
    juce::CriticalSection lock;
    std::unique_ptr<SessionRegistry> registry = std::make_unique<SessionRegistry>();
    std::atomic<uint64_t> streamWord { quillo::registry::MidiStreamProducer::noTarget };
    int64_t ticks = 0x2a0; // frozen: every staging falls in one tick
    AuditionReceiverLink link { { lock, registry, [] { return juce::String ("session-s"); }, streamWord, [] { return false; },
                                  [this] { return ticks; } } };
    // Adopted into the same session id that the link's callback returns, with no row. The audition
    // needs the session to match but no routed row.
    quillo::test::AdoptedReceiver receiver = quillo::test::claimAndAdopt (*registry, "session-s", -1);
};

// Reads the bytes back field by field, so a change in order, width or byte order fails here. The
// header takes 36 bytes and the three events 11, 12 and 12, which makes 71 in all.
TEST (ReceiverAuditionStaging, CommandFileHoldsTheHeaderAndOnlyShortEvents)
{
    const auto bytes = localAuditionFileBytes (makeClip());
    juce::MemoryInputStream in (bytes, false);
    EXPECT_EQ ((uint8_t) bytes[0], 0x63);
    EXPECT_EQ ((uint8_t) bytes[1], 0x41);
    EXPECT_EQ ((uint8_t) bytes[2], 0x6c);
    EXPECT_EQ ((uint8_t) bytes[3], 0x51);
    // Steps over the four bytes just compared one by one.
    in.readInt();
    EXPECT_EQ (in.readInt(), 1);
    EXPECT_EQ (in.readDouble(), 8.0);
    EXPECT_EQ (in.readDouble(), 0.25);
    EXPECT_EQ (in.readInt64(), 42);
    EXPECT_EQ (in.readInt(), 3); // the system-exclusive and meta messages are left out
    const struct
    {
        // Each event is stored as its beat, one byte for the length and then the raw message: a
        // program change has 2 bytes, a note 3.
        double beats;
        std::vector<uint8_t> message;
    } expected[] = { { 0.0, { 0xc0, 5 } }, { 0.5, { 0x90, 60, 100 } }, { 1.5, { 0x80, 60, 0 } } };
    for (const auto& event : expected)
    {
        EXPECT_EQ (in.readDouble(), event.beats);
        const auto size = (uint8_t) in.readByte();
        ASSERT_EQ (size, event.message.size());
        for (const auto byte : event.message)
            EXPECT_EQ ((uint8_t) in.readByte(), byte);
    }
    EXPECT_TRUE (in.isExhausted());
    // The number goes into the file name as lower-case hexadecimal without a prefix.
    EXPECT_EQ (quillo::master::localAuditionFileFor (juce::File ("/r"), 0x2a0).getFullPathName(), "/r/audition-follow-2a0.qlac");
}

TEST (ReceiverAuditionStaging, PublishesThePlayCommandAndTheReceiverReadsTheFile)
{
    StagingRig r;
    const quillo::test::ScopedLogCapture log;
    ASSERT_TRUE (r.stage());
    const auto generation = atomicLoad (r.block().publishedGeneration);
    // With no earlier command in the link, the generation is the tick itself. The log prints the
    // same number in decimal, as 672.
    EXPECT_EQ (generation, 0x2a0u);
    EXPECT_EQ (r.block().commandKind, 1);
    EXPECT_EQ (r.block().launchMode, (int32_t) AuditionLaunchMode::NextBar);
    const auto file = r.runtime.getChildFile ("audition-follow-2a0.qlac");
    EXPECT_EQ (SessionRegistry::readStr (r.block().path), file.getFullPathName());
    EXPECT_EQ (r.link.localAuditionCommandGen, generation);
    EXPECT_EQ (r.link.localAuditionCommandFile, file);
    EXPECT_TRUE (r.link.localAuditionActive);
    EXPECT_TRUE (log.anyContains ("[REC-DIAG][LOCAL-TX] staged commandGen=672 slot=" + juce::String (r.receiver.slot)));
    // The log counts the clip's events before the filter, so it says 5 although the file holds 3.
    EXPECT_TRUE (log.anyContains ("dbId=42 keepEngaged=0 events=5"));

    const auto clip = readLocalAuditionFile (file);
    ASSERT_NE (clip, nullptr);
    EXPECT_EQ (clip->events.size(), 3u);
    EXPECT_EQ (clip->dbId, 42);
    EXPECT_EQ (clip->startNorm, 0.25);
}

// The clock never moves here, so the generations cannot come from time alone: each command takes
// at least one more than the last. The run is 2a0 for the first play, 2a1 for the second, 2a2 for
// the stop and 2a3 for the third play.
TEST (ReceiverAuditionStaging, GenerationsRiseAcrossStageStopStageInOneTickAndTheOldFileGoes)
{
    StagingRig r;
    ASSERT_TRUE (r.stage());
    const auto first = r.link.localAuditionCommandFile;
    ASSERT_TRUE (r.stage (true));
    const auto second = r.link.localAuditionCommandFile;
    EXPECT_FALSE (first.exists()) << "replaced once the new command was published";
    EXPECT_TRUE (second.exists());
    EXPECT_EQ (atomicLoad (r.block().publishedGeneration), 0x2a1u);

    // The stop uses up a generation of its own and removes the file of the play it ends.
    r.link.stopReceiverLocalAudition();
    EXPECT_EQ (atomicLoad (r.block().publishedGeneration), 0x2a2u);
    EXPECT_FALSE (second.exists());
    ASSERT_TRUE (r.stage());
    EXPECT_EQ (atomicLoad (r.block().publishedGeneration), 0x2a3u);
    // Staging again drops the wait for the stop, since the newer play has replaced it.
    EXPECT_EQ (r.link.pendingStopCommandGen, 0u);
}

TEST (ReceiverAuditionStaging, AFailedPublishOrWriteLeavesNoCommandBehind)
{
    {
        StagingRig r;
        {
            const juce::ScopedLock held (r.lock);
            // The slot still belongs to the real Receiver, so the publish is refused after the
            // file was written. The file must then be removed again, and the link must not
            // remember the generation.
            r.link.auditionReceiverUuid = "00000000000000000000000000000000"; // not the slot's Receiver
        }
        const quillo::test::ScopedLogCapture log;
        EXPECT_FALSE (r.stage());
        EXPECT_TRUE (log.anyContains ("[REC-DIAG][LOCAL-TX] publishFailed commandGen=672 slot="));
        EXPECT_EQ (r.runtime.findChildFiles (juce::File::findFiles, false).size(), 0);
        EXPECT_EQ (atomicLoad (r.block().publishedGeneration), 0u);
        EXPECT_EQ (r.link.localAuditionCommandGen, 0u);
    }
    {
        StagingRig r;
        // A plain file at the folder's path makes the write fail, so the publish is never reached
        // and the slot stays at generation 0.
        ASSERT_TRUE (r.runtime.replaceWithText ("a file where the folder belongs"));
        const quillo::test::ScopedLogCapture log;
        EXPECT_FALSE (r.stage());
        EXPECT_TRUE (log.anyContains ("[REC-DIAG][LOCAL-TX] writeFailed file=audition-follow-2a0.qlac"));
        EXPECT_EQ (atomicLoad (r.block().publishedGeneration), 0u);
        r.runtime.deleteFile();
    }
    {
        StagingRig r;
        {
            const juce::ScopedLock held (r.lock);
            r.link.resolveAuditionReceiverLocked ({}); // no Receiver chosen
        }
        EXPECT_FALSE (r.stage());
        // Without a Receiver the staging gives up before it touches the disk: not even the folder
        // is created.
        EXPECT_FALSE (r.runtime.exists());
    }
}
} // namespace
