/*
 * Calls rhythm_catalog without arguments and checks that its families and reworks match the core
 * libraries in number and that the tool counts as read-only.
 */
#include "mcp/tools/ToolDispatcher.h"

#include "core/rhythm/ReworkTransforms.h"
#include "core/rhythm/RhythmStyleLibrary.h"
#include "mcp/tools/ToolTable.h"

#include <gtest/gtest.h>

TEST (RhythmCatalogTool, AnswersWithTheCatalogAndCountsAsARead)
{
    const auto result = quillo::mcp::dispatchTool ("rhythm_catalog", juce::var());
    ASSERT_NE (result["families"].getArray(), nullptr);
    // The expected size comes from the library itself, so a new family needs no change here.
    EXPECT_EQ (result["families"].getArray()->size(), (int) RhythmStyleLibrary::allFamilies().size());
    ASSERT_NE (result["reworks"].getArray(), nullptr);
    EXPECT_EQ (result["reworks"].getArray()->size(), (int) ReworkTransforms::allReworks().size());
    EXPECT_TRUE (quillo::mcp::isReadOnlyTool ("rhythm_catalog"));
}
