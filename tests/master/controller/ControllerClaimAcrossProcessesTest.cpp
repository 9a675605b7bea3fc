// Two Doruvus in two processes on one registry file: the second opens no input
// while the first holds the controller, and takes it on its next tick once the
// first chose "Off" or died.
#include "master/controller/MidiInputAdapter.h"
#include "master/midiout/MidiServiceBootstrap.h"

#include "registry/SessionRegistry.h"
#include "tests/support/ChildTestProcess.h"
#include "tests/support/MessagePump.h"
#include "tests/support/TestHome.h"

#include <gtest/gtest.h>

namespace
{
using quillo::master::MidiInputAdapter;
using quillo::test::ChildTestProcess;
using namespace std::chrono_literals;

// Plays the claim through with a real child process: the fixture starts ControllerClaimChild.Run,
// which claims first, then builds its own adapter on the same registry file under another token.
// Commands and replies keep the two in step, so the parent acts only after the child has answered.
// Each test then calls timerCallback by hand and reads the holder's token straight from the mapped
// registry. The hooks keep a reference to the registry, so it has to outlive the adapter.
std::unique_ptr<MidiInputAdapter> adapterOn (SessionRegistry& registry, const juce::String& token, const juce::File& data)
{
    MidiInputAdapter::Owner o;
    o.ownerToken = token;
    o.dataFolder = data;
    o.registry = [&registry] { return &registry; };
    o.ownsMidiInput = [&registry, token] { return registry.ownsMidiInput (token); };
    o.releaseMidiInput = [&registry, token] { registry.releaseMidiInput (token); };
    return std::make_unique<MidiInputAdapter> (o);
}

bool bootstrapMidi()
{
    quillo::master::MidiServiceBootstrap::registerInstance();
    return quillo::test::pumpMessagesUntil ([] { return quillo::master::MidiServiceBootstrap::isReady(); }, 5s);
}

juce::String holderOf (const SessionRegistry& registry)
{
    return SessionRegistry::readStr (registry.layout()->tail.midiInputOwnerToken);
}

TEST (ControllerClaimChild, Run)
{
    // The child is an ordinary entry in the test list, so a plain run has to skip it.
    if (! ChildTestProcess::isChild())
        GTEST_SKIP() << "runs only as the child of a test";
    ChildTestProcess::adoptParentHome();
    ASSERT_TRUE (bootstrapMidi());
    SessionRegistry registry (juce::File (ChildTestProcess::variable ("CLAIM_REGISTRY")), {});
    // Only the child registers its token as a master; the parent later takes the claim without
    // registering one.
    ASSERT_GE (registry.registerMaster ("child-session", "child-token").slot, 0);
    auto adapter = adapterOn (registry, "child-token", juce::File (ChildTestProcess::variable ("CLAIM_DATA")));
    // An empty identifier is enough to make the claim, so no MIDI device has to be plugged in.
    adapter->selectDevice ({});
    ChildTestProcess::reply (holderOf (registry) == "child-token" ? "claimed" : "not claimed");
    // The loop keeps the adapter, and with it the claim, alive between commands. After "off" the
    // child goes on running, so what the parent sees is a release and not a death; an empty
    // command ends it.
    for (auto command = ChildTestProcess::readCommand(); ! command.empty(); command = ChildTestProcess::readCommand())
        if (command == "off")
        {
            adapter->disableInput();
            ChildTestProcess::reply ("off");
        }
}

class ControllerClaimAcrossProcessesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE (bootstrapMidi());
        data.createDirectory();
        registryHandle = std::make_unique<SessionRegistry> (file, juce::String());
        ASSERT_TRUE (registryHandle->isMapped());
        ASSERT_TRUE (child.start ("ControllerClaimChild.Run", "first",
                                  { "CLAIM_REGISTRY=" + file.getFullPathName().toStdString(),
                                    "CLAIM_DATA=" + data.getChildFile ("child").getFullPathName().toStdString() }));
        // Waiting here puts the child's claim before the parent's selection. A timeout gives no
        // "claimed" and stops the set-up.
        ASSERT_EQ (child.nextReply (30s), std::optional<std::string> ("claimed"));
        ours = adapterOn (registry(), "parent-token", data);
        ours->selectDevice ({});
    }
    void TearDown() override
    {
        // The adapter goes before the registry because its hooks use that registry.
        child.kill();
        ours.reset();
        registryHandle.reset();
        quillo::master::MidiServiceBootstrap::unregisterInstance();
    }

    // Has to stay above file, whose initialiser reads it.
    juce::File data = quillo::test::TestHome::folder().getNonexistentChildFile ("claim", "");
    juce::File file = data.getChildFile ("registry.dat");
    ChildTestProcess child;
    std::unique_ptr<SessionRegistry> registryHandle;
    SessionRegistry& registry() { return *registryHandle; }
    std::unique_ptr<MidiInputAdapter> ours;
};

TEST_F (ControllerClaimAcrossProcessesTest, TheSecondWaitsUntilTheFirstChoosesOff)
{
    EXPECT_EQ (holderOf (registry()), "child-token");
    ours->timerCallback();
    EXPECT_EQ (holderOf (registry()), "child-token");
    EXPECT_TRUE (ours->getEnabledDevices().isEmpty());

    ASSERT_TRUE (child.send ("off"));
    ASSERT_EQ (child.nextReply (30s), std::optional<std::string> ("off"));
    ours->timerCallback();
    EXPECT_EQ (holderOf (registry()), "parent-token");
}

TEST_F (ControllerClaimAcrossProcessesTest, TheSecondTakesOverWhenTheFirstDies)
{
    ours->timerCallback();
    EXPECT_EQ (holderOf (registry()), "child-token");
    child.kill(); // its token stays behind in the file
    // A killed child cleans nothing up, so the takeover below has to tell a dead holder's token
    // from a live one's.
    EXPECT_EQ (holderOf (registry()), "child-token");
    ours->timerCallback();
    EXPECT_EQ (holderOf (registry()), "parent-token");
}
} // namespace
