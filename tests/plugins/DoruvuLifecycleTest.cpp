// Two Doruvus loaded through VST3 in one process: each holds its own registry slot
// from the first prepare until it is destroyed, and the first start adds its
// settings key.
#include "app/settings/QuilloSettings.h"
#include "registry/RegistryAtomics.h"
#include "registry/SessionRegistry.h"
#include "tests/support/PluginHost.h"

#include <gtest/gtest.h>

namespace
{
int activeMasters (const SessionRegistry& registry)
{
    int active = 0;
    for (const auto& slot : registry.layout()->masters)
        active += quillo::registry::atomicLoad (slot.active) != 0 ? 1 : 0;
    return active;
}

TEST (DoruvuLifecycleTest, TwoDoruvusHoldTwoSlotsUntilTheyAreDestroyed)
{
    SessionRegistry observer;
    ASSERT_TRUE (observer.isMapped());
    {
        quillo::test::PluginHost first, second;
        ASSERT_TRUE (first.load (juce::File (QUILLO_TEST_VST3_DORUVU))) << first.error();
        ASSERT_TRUE (second.load (juce::File (QUILLO_TEST_VST3_DORUVU))) << second.error();
        EXPECT_TRUE ((bool) QuilloSettings().loadObject().getProperty ("ghostMopEnabled", false));

        first.prepare();
        second.prepare();
        EXPECT_EQ (activeMasters (observer), 2);

        first.playHead().playing = true;
        first.processBlocks (50);
        second.processBlocks (50);

        first.release();
        EXPECT_EQ (activeMasters (observer), 2); // released, not destroyed
    }
    EXPECT_EQ (activeMasters (observer), 0);
}
} // namespace
