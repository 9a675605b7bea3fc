// The second processes of the registry tests. Each role talks to its parent over
// standard input and output; see ChildTestProcess.
#include "tests/registry/RegistryTestSupport.h"
#include "tests/support/ChildTestProcess.h"

#include "registry/MasterRegistration.h"
#include "registry/ReceiverRegistration.h"
#include "registry/SessionRegistry.h"
#include "registry/audio/SnapshotConsumer.h"

#include "registry/RegistryAtomics.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using quillo::test::ChildTestProcess;

namespace
{
juce::String env (const char* name)
{
    return juce::String (ChildTestProcess::variable (name));
}

void replyMapped (const SessionRegistry& registry)
{
    ChildTestProcess::reply (registry.isMapped() ? "mapped" : "unmapped");
}

// Holds the registry lock until told to let go.
void holdLock()
{
    SessionRegistry registry;
    {
        SessionRegistry::ScopedRegistryLock lock (registry);
        ChildTestProcess::reply (lock.isEntered() ? "locked" : "not-locked");
        ChildTestProcess::readCommand();
    }
    ChildTestProcess::reply ("released");
    ChildTestProcess::readCommand();
}

// Opens the registry on "go", then bumps or reads the library change counter.
void openOnCommand()
{
    ChildTestProcess::reply ("ready");
    ChildTestProcess::readCommand();
    SessionRegistry registry;
    replyMapped (registry);
    for (auto command = ChildTestProcess::readCommand(); ! command.empty(); command = ChildTestProcess::readCommand())
    {
        if (command == "bump")
            registry.notifyLibraryChanged();
        ChildTestProcess::reply (std::to_string (registry.libraryChangeCounter()));
    }
}

// A Doruvu: registers, optionally takes the maintenance token, then waits to be killed.
void master()
{
    auto handle = std::make_unique<SessionRegistry>();
    auto& registry = *handle;
    MasterRegistration registration (env ("QUILLO_TEST_OWNER"));
    const auto sessionId = registration.ensureRegistered (handle, env ("QUILLO_TEST_SESSION"));
    if (env ("QUILLO_TEST_MAINTENANCE") == "1")
        registry.tryClaimMaintenance (registration.getOwnerToken());
    ChildTestProcess::reply ("registered " + std::to_string (registration.getSlotIndex()) + " "
                             + sessionId.toStdString());
    ChildTestProcess::readCommand();
    registration.unregister (handle.get());
}

// A Doruvu that routes: registers, then on "adopt ROW" binds every Receiver without
// a Doruvu to its session on that row (as its registry poll does) and replies with
// how many; on "route ROW" moves its Receivers to that row. Ends at end of input.
void routingMaster()
{
    auto handle = std::make_unique<SessionRegistry>();
    auto& registry = *handle;
    MasterRegistration registration (juce::Uuid().toString());
    const auto sessionId = registration.ensureRegistered (handle, env ("QUILLO_TEST_SESSION"));
    ChildTestProcess::reply ("registered " + std::to_string (registration.getSlotIndex()) + " " + sessionId.toStdString());
    for (auto command = ChildTestProcess::readCommand(); ! command.empty(); command = ChildTestProcess::readCommand())
    {
        const auto words = juce::StringArray::fromTokens (juce::String (command), " ", "");
        const int row = words[1].getIntValue();
        int changed = 0;
        if (words[0] == "adopt")
        {
            const auto candidates = registry.collect ([] (const auto&, const auto& entry) { return entry.sessionId.isEmpty(); });
            for (const auto& candidate : candidates)
                changed += registry.adoptReceiver (candidate.slot, candidate.uuid, candidate.ownerToken, sessionId, row) ? 1 : 0;
        }
        else if (words[0] == "route")
        {
            for (const auto& receiver : registry.getReceiversForSession (sessionId))
                changed += registry.setRowIdForSlot (receiver.slot, receiver.uuid, sessionId, row) ? 1 : 0;
        }
        ChildTestProcess::reply ((words[0] + " " + juce::String (changed)).toStdString());
    }
    registration.unregister (handle.get());
}

// A Receiver: claims a slot, then takes snapshots on "take" and reports them.
void receiver()
{
    std::unique_ptr<SessionRegistry> registry;
    ReceiverRegistration registration (env ("QUILLO_TEST_UUID"), juce::Uuid().toString());
    registration.repairRegistration (registry);
    ChildTestProcess::reply ("claimed " + std::to_string (registration.getSlotIndex()) + " "
                             + registration.getReceiverUuid().toStdString() + " "
                             + registration.getOwnerToken().toStdString());

    quillo::registry::SnapshotConsumer consumer;
    for (auto command = ChildTestProcess::readCommand(); ! command.empty(); command = ChildTestProcess::readCommand())
    {
        const bool took = consumer.takeNewest (registry->layout(), registration.getSlotIndex());
        const auto& current = consumer.current();
        ChildTestProcess::reply (std::string (took ? "took " : "kept ") + std::to_string (current.snapshotId)
                                 + (quillo::test::isWholeTaggedSnapshot (current) ? " whole" : " torn"));
    }
}

// A Receiver that loads nothing but acknowledges every local-audition command it
// finds, as its heartbeat thread would once it loaded the clip; keeps stamping its
// slot until told to stop. Optionally named (QUILLO_TEST_NAME).
void acknowledgingReceiver()
{
    std::unique_ptr<SessionRegistry> registry;
    ReceiverRegistration registration (env ("QUILLO_TEST_UUID"), juce::Uuid().toString());
    if (env ("QUILLO_TEST_NAME").isNotEmpty())
        registration.setDisplayName (nullptr, env ("QUILLO_TEST_NAME"), false);
    registration.repairRegistration (registry);
    const int slot = registration.getSlotIndex();
    ChildTestProcess::reply ("claimed " + std::to_string (slot) + " " + registration.getReceiverUuid().toStdString() + " "
                             + registration.getOwnerToken().toStdString());

    std::atomic<bool> stop { false };
    std::thread heartbeat ([&] {
        uint64_t handled = 0;
        for (int round = 0; ! stop.load(); ++round)
        {
            if (slot >= 0 && registry->isMapped())
            {
                auto& block = registry->layout()->receivers[slot].command;
                const auto published = quillo::registry::atomicLoad (block.publishedGeneration);
                if (published != 0 && published != handled)
                {
                    SessionRegistry::ScopedRegistryLock lock (*registry);
                    if (lock.isEntered() && quillo::registry::atomicLoad (block.publishedGeneration) == published)
                        quillo::registry::atomicStore (block.loadedGeneration, published);
                    handled = published;
                }
                if (round % 25 == 0)
                    registry->touchReceiver (slot, registration.getReceiverUuid(), registration.getOwnerToken());
            }
            std::this_thread::sleep_for (std::chrono::milliseconds (20));
        }
    });
    ChildTestProcess::readCommand();
    stop = true;
    heartbeat.join();
}

// Claims many receiver slots at once on "go", for claim races between processes.
void claimMany()
{
    SessionRegistry registry;
    ChildTestProcess::reply ("ready");
    ChildTestProcess::readCommand();
    std::string slots;
    for (int i = 0; i < 20; ++i)
        slots += std::to_string (registry.claimReceiverSlot ({}, juce::Uuid().toString(), "Racer").slot) + " ";
    ChildTestProcess::reply (slots);
    ChildTestProcess::readCommand();
}
} // namespace

TEST (RegistryChild, Run)
{
    if (! ChildTestProcess::isChild())
        GTEST_SKIP() << "runs only as a child process of another registry test";
    ChildTestProcess::adoptParentHome();

    const auto role = ChildTestProcess::role();
    if (role == "hold-lock")
        holdLock();
    else if (role == "open")
        openOnCommand();
    else if (role == "master")
        master();
    else if (role == "routing-master")
        routingMaster();
    else if (role == "receiver")
        receiver();
    else if (role == "acknowledging-receiver")
        acknowledgingReceiver();
    else if (role == "claim-many")
        claimMany();
    else
        FAIL() << "unknown role " << role;
}
