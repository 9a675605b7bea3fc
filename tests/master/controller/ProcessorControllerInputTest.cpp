// The Doruvu's own controller input: loaded and selected at construction, loaded
// again after a library swap, and its claim given up on destruction.
#include "master/controller/MidiInputAdapter.h"
#include "master/processor/MasterProcessor.h"

#include "app/paths/PathProvider.h"
#include "registry/SessionRegistry.h"
#include "tests/support/MessagePump.h"

#include <gtest/gtest.h>

namespace
{
void writeMappings (const char* preset)
{
    const auto file = PathProvider::defaultDataFolder().getChildFile ("midi_mappings.json");
    file.getParentDirectory().createDirectory();
    file.replaceWithText (juce::String (R"({"preset":")") + preset
                          + R"(","inputDisabled":false,"mappings":[{"kind":"note","noteOrCc":1,"action":"stop"}]})");
}

TEST (ProcessorControllerInputTest, LoadsTheMappingsAtStartAndAgainAfterALibrarySwap)
{
    writeMappings ("quneo");
    juce::String token;
    {
        QuilloMasterProcessor processor;
        auto* adapter = processor.getMidiInputAdapter();
        ASSERT_NE (adapter, nullptr);
        EXPECT_EQ (adapter->preset, "quneo");
        EXPECT_FALSE (adapter->inputDisabled);
        token = processor.getOwnerToken();
        // The remembered choice waits for the MIDI service, then claims the controller.
        EXPECT_TRUE (quillo::test::pumpMessagesUntil ([&] { return processor.ownsMidiInput(); }, quillo::test::failureDeadline));

        writeMappings ("launchpad");
        processor.reopenDatabaseAfterSwap (false);
        EXPECT_EQ (adapter->preset, "launchpad");
    }
    SessionRegistry registry;
    ASSERT_TRUE (registry.isMapped());
    EXPECT_FALSE (registry.ownsMidiInput (token)) << "destruction gives the controller up";
}
} // namespace
