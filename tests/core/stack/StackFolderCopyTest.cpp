// Copies into the stack folder: names keep their case, a taken name with other
// bytes moves on to "_2", only identical bytes reuse a copy, and oversized or
// non-MIDI sources are refused.
#include "core/stack/StackFolderCopy.h"

#include "tests/app/AppTestSupport.h"
#include "tests/support/TestHome.h"

#include <gtest/gtest.h>

namespace
{
juce::File writeBytes (const juce::File& file, const juce::String& text, size_t size = 0)
{
    file.getParentDirectory().createDirectory();
    juce::MemoryBlock bytes (text.toRawUTF8(), text.getNumBytesAsUTF8());
    if (size > bytes.getSize())
        bytes.setSize (size, true);
    file.replaceWithData (bytes.getData(), bytes.getSize());
    return file;
}

struct StackFolderCopyTest : ::testing::Test
{
    juce::File home = quillo::test::TestHome::folder().getChildFile ("copies");
    juce::File stack = home.getChildFile ("stack");
};

TEST_F (StackFolderCopyTest, NamesKeepTheirCaseAndTakenNamesWithOtherBytesMoveOn)
{
    const auto first = writeBytes (home.getChildFile ("a/Take.MID"), "MThd-one");
    const auto copy = StackFolderCopy::persist (first, stack);
    ASSERT_TRUE (copy.has_value());
    EXPECT_EQ (copy->getFileName(), "Take.MID");

    // Same name, same size, other bytes: not the same file.
    const auto other = writeBytes (home.getChildFile ("b/Take.MID"), "MThd-two");
    ASSERT_EQ (other.getSize(), first.getSize());
    const auto second = StackFolderCopy::persist (other, stack);
    ASSERT_TRUE (second.has_value());
    EXPECT_EQ (second->getFileName(), "Take_2.MID");
    EXPECT_TRUE (second->hasIdenticalContentTo (other));
    EXPECT_TRUE (copy->hasIdenticalContentTo (first)) << "the first copy is never replaced";

    EXPECT_EQ (StackFolderCopy::persist (first, stack), copy) << "identical bytes reuse the copy";
    EXPECT_EQ (StackFolderCopy::persist (other, stack), second);
}

TEST_F (StackFolderCopyTest, SizeAndExtensionLimitsAndSourcesAlreadyInside)
{
    const auto limit = (size_t) StackFolderCopy::maxSourceBytes;
    EXPECT_TRUE (StackFolderCopy::persist (writeBytes (home.getChildFile ("Full.mid"), "x", limit), stack).has_value());
    EXPECT_FALSE (StackFolderCopy::persist (writeBytes (home.getChildFile ("Over.mid"), "x", limit + 1), stack).has_value());
    EXPECT_FALSE (StackFolderCopy::persist (writeBytes (home.getChildFile ("Notes.txt"), "x"), stack).has_value());
    EXPECT_FALSE (StackFolderCopy::persist (home.getChildFile ("Missing.mid"), stack).has_value());
    EXPECT_FALSE (StackFolderCopy::persist (home, stack).has_value());
    EXPECT_TRUE (StackFolderCopy::persist (writeBytes (home.getChildFile ("Song.Kar"), "x"), stack).has_value());

    const auto inside = writeBytes (stack.getChildFile ("Kept.midi"), "x");
    EXPECT_EQ (StackFolderCopy::persist (inside, stack), inside);
}
} // namespace

// Child side, in a mount namespace of its own: a stack folder on a full volume gets no
// copy, rather than an empty file a grid cell would then play as the pattern.
TEST (StackFolderCopyChild, OnAFullVolume)
{
    quillo::test::SmallVolume volume ("stack-full", 256);
    if (! volume.mounted())
        GTEST_SKIP() << "runs only as the child of a test that may mount";
    const auto source = writeBytes (quillo::test::TestHome::folder().getChildFile ("full/Take.mid"), "MThd", 2000);
    volume.fill();
    EXPECT_FALSE (StackFolderCopy::persist (source, volume.folder).has_value());
    EXPECT_EQ (volume.folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories, "*"), 1) << "only the filler";
}

TEST (StackFolderCopy, AFullDiskGivesNoCopyInsteadOfAnEmptyOne)
{
    const auto passed = quillo::test::runWithOwnMounts ("StackFolderCopyChild.OnAFullVolume");
    if (! passed)
        GTEST_SKIP() << "needs root with the right to mount a small volume";
    EXPECT_TRUE (*passed);
}
