// The audition, output, Receiver, tempo and trigger commands through the
// Doruvu's own loopback server: play's file checks and route, the output modes
// by name, the Receiver choice, and the commands the Doruvu always refuses.
#include "master/audition/AuditionController.h"
#include "master/controller/MidiInputAdapter.h"
#include "master/loopback/LoopbackCommandServer.h"
#include "master/processor/RemoteAuditionCommands.h"
#include "master/routing/AuditionReceiverLink.h"
#include "registry/SessionRegistry.h"
#include "tests/master/loopback/RemoteDoruvuFixture.h"
#include "tests/support/JsonMembers.h"
#include "tests/support/LoopbackWire.h"
#include "tests/support/MessagePump.h"
#include "tests/support/MidiFileBuilder.h"
#include "tests/support/TestHome.h"

#include <gtest/gtest.h>

namespace
{
using Mode = QuilloMasterProcessor::UnifiedOutputMode;
using quillo::master::MidiInputAdapter;

// This only builds a path under the test home and creates nothing, which lets "Missing.mid" stay
// missing. A caller that writes there has to make the folder first, as zeroFile does.
juce::File source (const juce::String& name)
{
    return quillo::test::TestHome::folder().getChildFile ("sources/" + name);
}

// Makes a file of exactly the given number of zero bytes. The content is no MIDI data, so the
// cases that use it turn on the size alone; 0 still leaves an empty file on disk, which is a
// different case from a missing one.
juce::File zeroFile (const juce::String& name, size_t bytes)
{
    const auto file = source (name);
    file.getParentDirectory().createDirectory();
    // JUCE opens an existing file at its end, so a second call with the same name in the same home
    // would lengthen the file. Each size therefore needs its own name.
    juce::FileOutputStream out (file);
    const juce::MemoryBlock zeros (bytes, true);
    out.write (zeros.getData(), zeros.getSize());
    return file;
}

class RemoteAuditionCommandsTest : public quillo::test::RemoteDoruvuFixture
{
protected:
    // Flattens the reply to one line of JSON text, so a comparison covers every member and value
    // at once, including members that should not be there.
    std::string send (const juce::String& cmd, const juce::String& members = {})
    {
        return quillo::test::jsonLine (request (cmd, members));
    }

    // JSON::toString adds the quotes and escapes the path, so a path with backslashes still makes
    // valid JSON.
    std::string play (const juce::File& file)
    {
        return send ("play", "\"path\":" + juce::JSON::toString (file.getFullPathName()));
    }
};

// Builds the expected refusal in the same one-line form that send returns. The text is escaped on
// the way in, because some messages contain a full path. The reqId is 7 here and in each expected
// reply of these tests.
std::string failure (const juce::String& error)
{
    return quillo::test::jsonTextLine ("{\"reqId\":7,\"ok\":false,\"error\":" + juce::JSON::toString (error) + "}");
}

// Runs the same command over good and bad files under one fixed output mode, then repeats the good
// file after changing the remembered id and the mode, so each change in the result has one cause.
TEST_F (RemoteAuditionCommandsTest, PlayChecksTheFileAndAnswersTheRouteInForceBeforeIt)
{
    const auto pattern = quillo::test::MidiFileBuilder().ticksPerQuarter (480).notes (0, { { 60, 0, 100, 480 } }).writeTo (
        source ("Riff.mid"));
    // A folder with a .mid name shows that the extension is not enough: play answers "file not
    // found" for it, just as for a path where nothing exists.
    const auto folder = source ("Folder.mid");
    folder.createDirectory();
    // The mode is fixed before any play because the reply's route depends on it: systemSynth is
    // answered as "internalGM".
    rig.processor->applyUnifiedOutputMode (Mode::systemSynth, false);
    struct Case
    {
        juce::File file;
        std::string reply;
    };
    // The limit is inclusive: 16 * 1024 * 1024 = 16777216 bytes pass and 16777217 are refused. An
    // empty file is refused with the same text as one that is too large, so the message covers
    // both ends of the range.
    const Case cases[] = {
        { pattern, quillo::test::jsonTextLine (R"({"reqId":7,"ok":true,"route":"internalGM"})") },
        // Exactly 16 MiB is accepted; auditionFile may still find nothing to play.
        { zeroFile ("Limit.mid", 16 * 1024 * 1024), quillo::test::jsonTextLine (R"({"reqId":7,"ok":true,"route":"internalGM"})") },
        { zeroFile ("Over.mid", 16 * 1024 * 1024 + 1), failure ("file size out of range") },
        { zeroFile ("Empty.mid", 0), failure ("file size out of range") },
        { folder, failure ("file not found: " + folder.getFullPathName()) },
        { source ("Missing.mid"), failure ("file not found: " + source ("Missing.mid").getFullPathName()) },
    };
    for (const auto& c : cases)
        EXPECT_EQ (play (c.file), c.reply) << c.file.getFileName();

    // Not in the library: no remembered library id.
    rig.processor->getAuditionController().fileAuditionDbId = 12;
    // The id 12 set just above plays the part of one left by an earlier audition. The pattern file
    // was never added to the library, so the play has to replace it.
    EXPECT_EQ (play (pattern), quillo::test::jsonTextLine (R"({"reqId":7,"ok":true,"route":"internalGM"})"));
    // -1 means no library id. If 12 survived, the file now playing would be taken for another
    // library entry.
    EXPECT_EQ (rig.processor->getAuditionController().fileAuditionDbId, -1);

    // Only the mode changes here and the file stays the same, so the new route in the next reply
    // can come from nothing else.
    rig.processor->applyUnifiedOutputMode (Mode::direct, false);
    EXPECT_EQ (play (pattern), quillo::test::jsonTextLine (R"({"reqId":7,"ok":true,"route":"direct"})"));
    // Seek and stop answer with ok alone; the route belongs to the reply of play.
    EXPECT_EQ (send ("audition_seek", R"("pos":0.5)"), quillo::test::jsonTextLine (R"({"reqId":7,"ok":true})"));
    EXPECT_EQ (send ("audition_stop"), quillo::test::jsonTextLine (R"({"reqId":7,"ok":true})"));
    // Stopping when nothing plays succeeds too.
    EXPECT_EQ (send ("audition_stop"), quillo::test::jsonTextLine (R"({"reqId":7,"ok":true})"));
}

// Each row sends one name and then reads the mode back from the processor, since a correct reply
// alone would not show that the mode was applied.
TEST_F (RemoteAuditionCommandsTest, OutputModesAreChosenByNameWithoutRegardToCase)
{
    struct Case
    {
        const char* mode;
        std::string reply;
        Mode after;
    };
    // The rows run in order on one processor. The last one expects Mode::direct because the row
    // before it set that mode and a refused name must leave it alone. Spaces around a name are
    // dropped, which is why " gm " comes back as 'gm' in the error.
    const Case cases[] = {
        { "receiver", quillo::test::jsonTextLine (R"({"reqId":7,"ok":true,"route":"viaReceiver"})"), Mode::receiver },
        { " SYSTEMSYNTH ", quillo::test::jsonTextLine (R"({"reqId":7,"ok":true,"route":"internalGM"})"), Mode::systemSynth },
        { "Direct", quillo::test::jsonTextLine (R"({"reqId":7,"ok":true,"route":"direct"})"), Mode::direct },
        { " gm ", failure ("unknown mode 'gm' (systemSynth|receiver|direct)"), Mode::direct },
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ (send ("set_output", "\"mode\":" + juce::JSON::toString (c.mode)), c.reply) << c.mode;
        EXPECT_EQ (rig.processor->getUnifiedOutputMode(), c.after) << c.mode;
    }
}

// Covers commands whose answer needs no playing file: a blank Receiver, an unknown one, two tempo
// requests and a trigger.
TEST_F (RemoteAuditionCommandsTest, ReceiverTempoAndTriggerRequests)
{
    struct Case
    {
        const char* cmd;
        const char* members;
        std::string reply;
    };
    // A uuid of two spaces counts as no Receiver and succeeds, while a uuid that no live Receiver
    // has is refused. The tempo rows use 120 and 0 to show that the refusal does not depend on the
    // value: both get the same text.
    const Case cases[] = {
        { "set_receiver", R"("uuid":"  ")", quillo::test::jsonTextLine (R"({"reqId":7,"ok":true})") },
        { "set_receiver", R"("uuid":"0b9f7c1e-not-a-live-receiver")", failure ("receiver not live") },
        { "set_tempo", R"("bpm":120)",
          failure ("Quillo runs inside a DAW: it plays at the DAW's tempo. Change the tempo in the DAW.") },
        { "set_tempo", R"("bpm":0)",
          failure ("Quillo runs inside a DAW: it plays at the DAW's tempo. Change the tempo in the DAW.") },
        { "midi_trigger", R"("note":60,"channel":1,"velocity":100,"noteOn":true)", quillo::test::jsonTextLine (R"({"reqId":7,"ok":true})") },
    };
    for (const auto& c : cases)
        EXPECT_EQ (send (c.cmd, c.members), c.reply) << c.cmd << " " << c.members;

    // Checked after both set_receiver rows: the blank uuid is stored as empty, not as two spaces,
    // and the refused one leaves no trace.
    EXPECT_TRUE (rig.processor->getAuditionReceiverUuid().isEmpty());
}

// Calls the message builder directly, without a server or a processor, so the raw bytes can be
// compared.
TEST (RemoteTriggerMessageTest, ChannelsAreClampedAndNoteOffsCarryNoVelocity)
{
    struct Case
    {
        int note, channel, velocity;
        bool on;
        std::array<int, 3> bytes;
    };
    // The low half of the status byte is the channel minus one, after clamping to 1..16. Channel
    // 16 gives 0x9f, 0 and -5 both become channel 1 and give 0x90, and 17 becomes 16. The note-off
    // on channel 3 gives 0x82, and its requested velocity of 90 is sent as 0.
    const Case cases[] = {
        { 60, 1, 100, true, { 0x90, 60, 100 } },  { 60, 16, 1, true, { 0x9f, 60, 1 } },
        { 61, 0, 90, true, { 0x90, 61, 90 } },    { 61, -5, 90, true, { 0x90, 61, 90 } },
        { 62, 17, 90, true, { 0x9f, 62, 90 } },   { 63, 3, 90, false, { 0x82, 63, 0 } },
    };
    for (const auto& c : cases)
    {
        const auto m = quillo::loopback::remoteTriggerMessage (c.note, c.channel, c.velocity, c.on);
        // This has to stop the test on failure, because the loop below reads three bytes and would
        // run past the end of a shorter message.
        ASSERT_EQ (m.getRawDataSize(), 3) << c.channel;
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ ((int) m.getRawData()[i], c.bytes[(size_t) i]) << c.channel << " byte " << i;
    }
}

// Follows one mapping through its life: a remote note is learned, near misses are sent that must
// not fire it, and then the same note is pressed again and must fire it once.
TEST_F (RemoteAuditionCommandsTest, TriggersReachTheControllerInputAsLearnedNotes)
{
    auto* adapter = rig.processor->getMidiInputAdapter();
    ASSERT_NE (adapter, nullptr);
    juce::Array<int> actions;
    // The callback writes to a local array by reference. The processor belongs to the fixture and
    // outlives the test body, so the callback is cleared on the last line.
    rig.processor->onControllerAction = [&actions] (int action) { actions.add (action); };

    // The target here, nextFile with -1 and -1, must be the same in the badge lookups below, or
    // they would ask about another mapping.
    adapter->startLearning (MidiInputAdapter::Mapping::ActionType::nextFile, -1, -1);
    const auto ok = quillo::test::jsonTextLine (R"({"reqId":7,"ok":true})");
    EXPECT_EQ (send ("midi_trigger", R"("note":70,"channel":3,"velocity":100,"noteOn":true)"), ok);
    // The ok reply does not prove that the note has been learned yet, so messages are pumped until
    // the badge has text, for at most five seconds.
    quillo::test::pumpMessagesUntil ([&] { return adapter->getBadgeForTarget (MidiInputAdapter::Mapping::ActionType::nextFile, -1, -1).isNotEmpty(); },
                                     std::chrono::seconds (5));
    // Note 70 reads A#3 because middle C, note 60, is counted as C3. The channel is part of the
    // mapping, which the channel 4 press below relies on.
    EXPECT_EQ (adapter->getBadgeForTarget (MidiInputAdapter::Mapping::ActionType::nextFile, -1, -1), "A#3 ch3");
    EXPECT_TRUE (actions.isEmpty()) << "the learned note itself runs nothing";

    // Two near misses: the right note and channel but a note-off, then the right note pressed on
    // channel 4 instead of 3.
    EXPECT_EQ (send ("midi_trigger", R"("note":70,"channel":3,"velocity":0,"noteOn":false)"), ok);
    EXPECT_EQ (send ("midi_trigger", R"("note":70,"channel":4,"velocity":100,"noteOn":true)"), ok);
    // Time for a wrong action to arrive; it also takes the learned note past its 50 ms
    // debounce, so its next press counts.
    quillo::test::expectNothingHappensFor (std::chrono::milliseconds (100));
    EXPECT_TRUE (actions.isEmpty()) << "note-offs and other channels fire nothing";

    EXPECT_EQ (send ("midi_trigger", R"("note":70,"channel":3,"velocity":100,"noteOn":true)"), ok);
    quillo::test::pumpMessagesUntil ([&] { return ! actions.isEmpty(); }, quillo::test::failureDeadline);
    // The whole array is compared, so a second action from the same press would fail the test as
    // surely as a wrong number.
    EXPECT_EQ (actions, juce::Array<int> ({ 7 }));
    rig.processor->onControllerAction = nullptr;
}
} // namespace

namespace
{
// Both Receivers are claimed and adopted in the same way and differ in the session that adopted
// them, so that is what separates the accepted uuid from the refused one.
TEST_F (RemoteAuditionCommandsTest, AReceiverOfThisDoruvuIsBoundAndOneOfAnotherDoruvuIsRefused)
{
    // Starts with no Receiver chosen, so the uuid found later must come from the request that
    // names it.
    send ("set_receiver", R"("uuid":"")");
    auto* registry = rig.processor->getSessionRegistry();
    ASSERT_NE (registry, nullptr);
    ASSERT_TRUE (registry->isMapped());

    // Two Receivers in the real registry: one adopted by this Doruvu, one by a Doruvu of
    // another session.
    const auto ownerA = juce::Uuid().toString(), ownerB = juce::Uuid().toString();
    // The first argument is left empty, so the uuid to use is the one the claim returns. The later
    // steps take slot and uuid from this result.
    const auto ours = registry->claimReceiverSlot ({}, ownerA, "Keys");
    const auto theirs = registry->claimReceiverSlot ({}, ownerB, "Pads");
    // A negative slot means that the claim failed. The test stops here because adoptReceiver needs
    // a real slot.
    ASSERT_GE (ours.slot, 0);
    ASSERT_GE (theirs.slot, 0);
    // This adoption carries the processor's own session id; the next one carries a fresh uuid in
    // its place, which makes the second Receiver belong to another session.
    ASSERT_TRUE (registry->adoptReceiver (ours.slot, ours.uuid, ownerA, rig.processor->getSessionId(), -1));
    ASSERT_TRUE (registry->adoptReceiver (theirs.slot, theirs.uuid, ownerB, juce::Uuid().toString(), -1));

    EXPECT_EQ (send ("set_receiver", "\"uuid\":" + juce::JSON::toString (ours.uuid)), quillo::test::jsonTextLine (R"({"reqId":7,"ok":true})"));
    EXPECT_EQ (rig.processor->getAuditionReceiverUuid(), ours.uuid);
    // The request carried only the uuid. The name "Keys" was given at the claim, so it must have
    // been looked up in the registry.
    EXPECT_EQ (rig.processor->getAuditionReceiverLink().auditionReceiverName, "Keys");

    // Refused, and the bound Receiver stays.
    EXPECT_EQ (send ("set_receiver", "\"uuid\":" + juce::JSON::toString (theirs.uuid)), failure ("receiver not live"));
    EXPECT_EQ (rig.processor->getAuditionReceiverUuid(), ours.uuid);
}
} // namespace
