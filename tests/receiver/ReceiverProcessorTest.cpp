// The Receiver processor's plug-in state, its name rules and what it does with its slot.
#include "receiver/ReceiverProcessor.h"

#include "registry/RegistryAtomics.h"
#include "registry/SessionRegistry.h"
#include "tests/registry/RegistryTestSupport.h"
#include "tests/support/ChildTestProcess.h"
#include "tests/support/RawText.h"

#include <gtest/gtest.h>

#include <string_view>

using quillo::registry::atomicLoad;

namespace
{
juce::MemoryBlock stateOf (QuilloReceiverProcessor& receiver)
{
    juce::MemoryBlock block;
    receiver.getStateInformation (block);
    return block;
}

// Builds a state block as a host would hand it back: four magic bytes, lowest byte first, then the
// serialised tree. Another magic can be passed to make a block that must be refused.
juce::MemoryBlock stateBlock (const juce::ValueTree& tree, uint32_t magic = QuilloReceiverProcessor::stateMagic)
{
    juce::MemoryBlock block;
    juce::MemoryOutputStream out (block, false);
    out.writeInt ((int) magic);
    tree.writeToStream (out);
    return block;
}

// The tree a Receiver saves, with the same three properties in the same order, so tests can
// restore an identity and a name of their choice.
juce::ValueTree savedTree (const juce::String& uuid, const juce::String& name)
{
    juce::ValueTree tree ("QuilloReceiver");
    tree.setProperty ("receiverUuid", uuid, nullptr);
    tree.setProperty ("displayName", name, nullptr);
    tree.setProperty ("formatVersion", 2, nullptr);
    return tree;
}
// A Receiver after prepareToPlay, which is where it claims its slot. It is held by pointer so that
// a test can destroy it with reset() and then look at the registry.
std::unique_ptr<QuilloReceiverProcessor> preparedReceiver()
{
    auto receiver = std::make_unique<QuilloReceiverProcessor>();
    receiver->prepareToPlay (48000.0, 512);
    return receiver;
}
} // namespace

TEST (ReceiverProcessor, SavesMagicThenTheTreeWithAnEmptyDefaultName)
{
    QuilloReceiverProcessor receiver;
    const auto block = stateOf (receiver);
    ASSERT_GE (block.getSize(), 4u);
    const auto* bytes = static_cast<const uint8_t*> (block.getData());
    // The magic is written with its lowest byte first, so these four bytes read back as
    // 0x516c5273.
    EXPECT_EQ (bytes[0], 0x73);
    EXPECT_EQ (bytes[1], 0x52);
    EXPECT_EQ (bytes[2], 0x6c);
    EXPECT_EQ (bytes[3], 0x51);

    // The tree starts right behind the four magic bytes.
    const auto tree = juce::ValueTree::readFromData (bytes + 4, block.getSize() - 4);
    ASSERT_TRUE (tree.hasType ("QuilloReceiver"));
    ASSERT_EQ (tree.getNumProperties(), 3);
    EXPECT_EQ (tree.getPropertyName (0).toString(), "receiverUuid");
    EXPECT_EQ (tree.getPropertyName (1).toString(), "displayName");
    EXPECT_EQ (tree.getPropertyName (2).toString(), "formatVersion");
    EXPECT_EQ (tree["receiverUuid"].toString(), receiver.getReceiverUuid());
    EXPECT_EQ (tree["receiverUuid"].toString().length(), 32);
    // A default name is saved as empty text, not as "Receiver". After a restore the name can then
    // follow whichever slot the new instance gets.
    EXPECT_EQ (tree["displayName"].toString(), "");
    EXPECT_EQ ((int) tree["formatVersion"], 2);

    receiver.setDisplayName ("  Lead  ");
    const auto named = stateOf (receiver);
    const auto namedTree = juce::ValueTree::readFromData (static_cast<const char*> (named.getData()) + 4, named.getSize() - 4);
    // A chosen name is saved as typed, with its outer spaces.
    EXPECT_EQ (namedTree["displayName"].toString(), "  Lead  ");
}

TEST (ReceiverProcessor, BadStateBlocksAreIgnored)
{
    QuilloReceiverProcessor receiver;
    receiver.setDisplayName ("Kept");
    const auto uuid = receiver.getReceiverUuid();

    const auto good = stateBlock (savedTree ("0123456789abcdef0123456789abcdef", "Other"));
    // Differs from the real magic only in the lowest byte, 0x74 for 0x73, so a near miss is
    // refused too.
    const auto wrongMagic = stateBlock (savedTree ("0123456789abcdef0123456789abcdef", "Other"), 0x516c5274);
    // Keeps the four good magic bytes and spoils all that follows, so the block gets past the
    // magic check and must be refused for its tree.
    juce::MemoryBlock garbage (good);
    for (size_t i = 4; i < garbage.getSize(); ++i)
        garbage[i] = (char) 0xff;

    // These five calls cover a null pointer with a size, a block shorter than the magic, a wrong
    // magic, a spoiled tree, and the magic with no tree behind it. The checks after them hold only
    // if none of the five changed anything.
    receiver.setStateInformation (nullptr, 100);
    receiver.setStateInformation (good.getData(), 3);
    receiver.setStateInformation (wrongMagic.getData(), (int) wrongMagic.getSize());
    receiver.setStateInformation (garbage.getData(), (int) garbage.getSize());
    receiver.setStateInformation (good.getData(), 4);
    EXPECT_EQ (receiver.getReceiverUuid(), uuid);
    EXPECT_EQ (receiver.getDisplayName(), "Kept");

    // A blank uuid keeps the identity; the name is taken.
    const auto blankUuid = stateBlock (savedTree ("   ", "Bass"));
    receiver.setStateInformation (blankUuid.getData(), (int) blankUuid.getSize());
    EXPECT_EQ (receiver.getReceiverUuid(), uuid);
    EXPECT_EQ (receiver.getDisplayName(), "Bass");

    // The same block that was refused when cut to 3 or 4 bytes is accepted at its full size, so
    // the refusals above came from the damage.
    receiver.setStateInformation (good.getData(), (int) good.getSize());
    EXPECT_EQ (receiver.getReceiverUuid(), "0123456789abcdef0123456789abcdef");
    EXPECT_EQ (receiver.getDisplayName(), "Other");
}

TEST (ReceiverProcessor, DamagedStateBlocksAreIgnoredAtOnce)
{
    using namespace std::string_view_literals;
    // Takes a string_view because its length counts zero bytes; a plain C string would end at the
    // first one.
    const auto bytes = [] (std::string_view raw) { return juce::MemoryBlock (raw.data(), raw.size()); };
    const auto named = stateBlock (savedTree ("0123456789abcdef0123456789abcdef", "Zq Lead"));
    // Each replacement is as long as the text it replaces, so the block keeps its size and only
    // the named damage differs. In the last case the length 9 covers a type byte, the seven
    // letters of "Zq Lead" and the closing zero; 0x7F announces 127 bytes, more than the block has
    // left. The literal "\xC3""3" is split because the hex escape would otherwise take in the 3.
    const std::pair<const char*, juce::MemoryBlock> cases[] {
        // Read by the framework, this holds the thread for minutes, once per announced property.
        { "2^31-1 properties", bytes ("\x73\x52\x6C\x51" "QuilloReceiver\0" "\x04\xFF\xFF\xFF\x7F"sv) },
        { "a name that is not UTF-8", quillo::test::withBytesReplaced (named, "Zq"sv, "\xE0\x60"sv) },
        { "a uuid that is not UTF-8", quillo::test::withBytesReplaced (named, "0123"sv, "01\xC3""3"sv) },
        { "a value larger than the block", quillo::test::withBytesReplaced (named, "\x01\x09\x05" "Zq"sv, "\x01\x7F\x05" "Zq"sv) },
    };
    for (const auto& [name, block] : cases)
    {
        // A new Receiver for each case, so a change made by one block cannot hide or cause a
        // failure in the next.
        QuilloReceiverProcessor receiver;
        receiver.setDisplayName ("Kept");
        const auto uuid = receiver.getReceiverUuid();
        receiver.setStateInformation (block.getData(), (int) block.getSize());
        EXPECT_EQ (receiver.getReceiverUuid(), uuid) << name;
        EXPECT_EQ (receiver.getDisplayName(), "Kept") << name;
    }

    // The undamaged block loads, so the cases above fail for their damage and not for the way the
    // block is built.
    QuilloReceiverProcessor receiver;
    receiver.setStateInformation (named.getData(), (int) named.getSize());
    EXPECT_EQ (receiver.getDisplayName(), "Zq Lead");
}

TEST (ReceiverProcessor, DefaultNamesFollowTheSlot)
{
    QuilloReceiverProcessor receiver;
    EXPECT_TRUE (receiver.isNameDefault());

    // Restored empty before any slot: the name stays empty; set empty: "Receiver".
    const auto restored = stateBlock (savedTree ("", ""));
    // The blank uuid leaves the identity alone; only the empty name is taken over.
    receiver.setStateInformation (restored.getData(), (int) restored.getSize());
    EXPECT_EQ (receiver.getDisplayName(), "");
    receiver.setDisplayName ("");
    EXPECT_EQ (receiver.getDisplayName(), "Receiver");

    receiver.prepareToPlay (48000.0, 512);
    ASSERT_EQ (receiver.getSlotIndex(), 0);
    // Claiming the slot turns the default name into slot index plus one: slot 0 gives "Receiver
    // 1".
    EXPECT_EQ (receiver.getDisplayName(), "Receiver 1");
    SessionRegistry registry;
    // The numbered name also stands in the shared slot, where other processes read it.
    EXPECT_EQ (SessionRegistry::readStr (registry.layout()->receivers[0].displayName), "Receiver 1");

    receiver.setDisplayName ("  Keys ");
    EXPECT_FALSE (receiver.isNameDefault());
    EXPECT_EQ (receiver.getDisplayName(), "  Keys ");
    // A name of spaces only counts as empty, so the default for the held slot returns, while "
    // Keys " above kept its spaces.
    receiver.setDisplayName ("   ");
    EXPECT_TRUE (receiver.isNameDefault());
    EXPECT_EQ (receiver.getDisplayName(), "Receiver 1");

    // A name longer than the slot's field is cut after 31 bytes there.
    receiver.setDisplayName (juce::String::repeatedString ("n", 40));
    EXPECT_EQ (SessionRegistry::readStr (registry.layout()->receivers[0].displayName), juce::String::repeatedString ("n", 31));
}

TEST (ReceiverProcessor, RestoringAnotherUuidFreesTheHeldSlotAndTheHeartbeatClaimsAgain)
{
    SessionRegistry registry;
    auto receiver = preparedReceiver();
    ASSERT_EQ (receiver->getSlotIndex(), 0);
    const auto oldUuid = receiver->getReceiverUuid();
    auto& slot0 = registry.layout()->receivers[0];
    ASSERT_EQ (SessionRegistry::readStr (slot0.uuid), oldUuid);

    // The empty name lets the display name follow the slot that is claimed next.
    const auto restored = stateBlock (savedTree ("fedcba9876543210fedcba9876543210", ""));
    receiver->setStateInformation (restored.getData(), (int) restored.getSize());

    // The old identity is gone from the registry at once, not after a Doruvu reaps it
    // (the heartbeat thread may already have claimed the freed slot anew).
    for (const auto& slot : registry.layout()->receivers)
        EXPECT_NE (SessionRegistry::readStr (slot.uuid), oldUuid);
    EXPECT_EQ (receiver->getReceiverUuid(), "fedcba9876543210fedcba9876543210");

    // The heartbeat thread claims a slot under the new identity.
    for (int i = 0; i < 200 && receiver->getSlotIndex() < 0; ++i)
        juce::Thread::sleep (10);
    // The loop above gives the heartbeat thread up to 200 waits of 10 ms, about 2 s. prepareToPlay
    // is not called again, so the new claim has to come from that thread.
    ASSERT_GE (receiver->getSlotIndex(), 0);
    // The slot is looked up by its current index, as nothing here promises that slot 0 is the one
    // claimed again.
    EXPECT_EQ (SessionRegistry::readStr (registry.layout()->receivers[receiver->getSlotIndex()].uuid),
               "fedcba9876543210fedcba9876543210");
    EXPECT_EQ (receiver->getDisplayName(), "Receiver " + juce::String (receiver->getSlotIndex() + 1));

    // Kept in a local because the Receiver can no longer be asked once reset() has destroyed it.
    const int held = receiver->getSlotIndex();
    receiver.reset();
    EXPECT_EQ (atomicLoad (registry.layout()->receivers[held].active), 0);
}

TEST (ReceiverProcessor, DestructionLeavesASlotTakenOverByAnotherInstanceAlone)
{
    SessionRegistry registry;
    auto receiver = preparedReceiver();
    ASSERT_EQ (receiver->getSlotIndex(), 0);
    // Refers to the shared registry memory, not to the Receiver, so it can still be read after the
    // Receiver is gone while `registry` lives.
    auto& slot = registry.layout()->receivers[0];

    // Another instance with the same uuid took the slot over (new owner token).
    quillo::registry::writeText (slot.ownerToken, juce::String ("another-instance"));
    // The slot still carries this Receiver's uuid; only the owner token differs. Release must
    // therefore go by the token, or it would free the other instance's slot.
    receiver.reset();
    EXPECT_EQ (atomicLoad (slot.active), 1);
    EXPECT_EQ (SessionRegistry::readStr (slot.ownerToken), "another-instance");
}

TEST (ReceiverProcessor, DestructionFreesItsSlotWithANewStreamGeneration)
{
    SessionRegistry registry;
    auto receiver = preparedReceiver();
    ASSERT_EQ (receiver->getSlotIndex(), 0);
    auto& slot = registry.layout()->receivers[0];
    // Both values are read before the destruction, to compare with afterwards.
    const auto generation = registry.streamGeneration (0);
    const auto changes = registry.changeCounter();

    receiver.reset();
    EXPECT_EQ (atomicLoad (slot.active), 0);
    // A free slot has row -1, not 0, because 0 is a real row.
    EXPECT_EQ (atomicLoad (slot.rowId), -1);
    EXPECT_EQ (atomicLoad (slot.pid), 0);
    EXPECT_EQ (atomicLoad (slot.heartbeat), 0);
    // The command is not simply zeroed: a freed slot carries launch mode 3 and speed 1.0.
    EXPECT_EQ (slot.command.launchMode, 3);
    EXPECT_EQ (slot.command.speed, 1.0);
    // A call that still names the old generation, as the activation of an audition command does,
    // no longer matches the slot's next holder.
    EXPECT_NE (registry.streamGeneration (0), generation);
    EXPECT_GT (registry.changeCounter(), changes);
    // This Receiver was the only one, so the count falls back to zero.
    EXPECT_EQ (atomicLoad (registry.layout()->header.activeReceiverCount), 0);
}

// A duplicated track restored from the saved state of a Receiver that lives in another
// process gets a uuid and a slot of its own; once that process is killed, the next
// Receiver restored with the uuid takes the dead holder's slot over, detached.
TEST (ReceiverProcessor, ATwinInAnotherProcessGetsItsOwnSlotAndADeadHoldersSlotIsTakenOver)
{
    using namespace std::chrono_literals;
    const juce::String uuid = "00112233445566778899aabbccddeeff";
    SessionRegistry registry;
    quillo::test::ChildTestProcess holder;
    ASSERT_TRUE (holder.start (quillo::test::registryChildTest, "receiver", { ("QUILLO_TEST_UUID=" + uuid).toStdString() }));
    // The child answers with four words, of which the last three are the slot index, the uuid and
    // its owner token. A timeout gives empty text, which the size check below turns into a
    // failure.
    const auto claimed = juce::StringArray::fromTokens (juce::String (holder.nextReply (20s).value_or ("")), " ", "");
    ASSERT_EQ (claimed.size(), 4);
    const int slot = claimed[1].getIntValue();
    ASSERT_EQ (claimed[2], uuid);
    const auto holderToken = claimed[3];
    // Adopted on row 2 so that the slot has a session and a row to lose; the checks further down
    // see whether they are kept or cleared.
    ASSERT_TRUE (registry.adoptReceiver (slot, uuid, holderToken, "session-t", 2));
    auto& held = registry.layout()->receivers[slot];

    const auto saved = stateBlock (savedTree (uuid, ""));
    {
        QuilloReceiverProcessor twin;
        // The state is restored before prepareToPlay, so the claim is made with the saved uuid and
        // meets the living holder.
        twin.setStateInformation (saved.getData(), (int) saved.getSize());
        twin.prepareToPlay (48000.0, 512);
        EXPECT_GE (twin.getSlotIndex(), 0);
        EXPECT_NE (twin.getSlotIndex(), slot);
        // A second slot under the same uuid would leave two Receivers with one identity, so the
        // twin gets a new uuid as well.
        EXPECT_NE (twin.getReceiverUuid(), uuid);
    }
    // The twin's end freed only its own slot.
    EXPECT_EQ (SessionRegistry::readStr (held.ownerToken), holderToken);
    EXPECT_EQ (SessionRegistry::readStr (held.masterSessionId), "session-t");
    EXPECT_EQ (atomicLoad (held.rowId), 2);

    // A killed process runs no destructor, so its slot stays marked with the old uuid and token,
    // and the heir has to find that the holder is dead.
    holder.kill();
    QuilloReceiverProcessor heir;
    heir.setStateInformation (saved.getData(), (int) saved.getSize());
    heir.prepareToPlay (48000.0, 512);
    // The same saved state that gave the twin a new identity now gives back the uuid and its slot,
    // because no living process holds them.
    EXPECT_EQ (heir.getSlotIndex(), slot);
    EXPECT_EQ (heir.getReceiverUuid(), uuid);
    // The heir does not inherit the adoption: session "session-t" and row 2 are cleared, so it has
    // to be adopted anew.
    EXPECT_EQ (SessionRegistry::readStr (held.masterSessionId), "");
    EXPECT_EQ (atomicLoad (held.rowId), -1);
}
