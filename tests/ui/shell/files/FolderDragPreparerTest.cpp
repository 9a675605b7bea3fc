/*
 * Checks that a snapshot key begins with an item's identifying fields, by building the same start
 * separately with FolderDragPreparer::add and comparing the two.
 */
#include "ui/shell/files/FolderDragPreparer.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace
{
// The key an item starts with: its library id, source path, size, modification time
// and render flag, each as its UTF-8 length, a colon and its decimal text.
std::string keyStart (juce::int64 id, const juce::String& path, juce::int64 size, juce::int64 modified, bool render)
{
    std::string expected;
    // The order must match the one appendSnapshotKey writes. For example, id -42 is added as
    // "3:-42".
    for (const auto& value : { juce::String (id), path, juce::String (size), juce::String (modified), juce::String (render ? "1" : "0") })
        FolderDragPreparer::add (expected, value);
    return expected;
}
} // namespace

TEST (FolderDragPreparerTest, NumbersAndFlagsOfTheKeyAreTheirDecimalTexts)
{
    struct Case
    {
        juce::int64 id, size, modified;
        bool render;
    };
    const Case cases[] = {
        { 0, 0, 0, false },
        { 7, 1234, 1700000000123, true },
        { -42, 9, -1, true },
        { std::numeric_limits<juce::int64>::max(), 1, 2, false },
        { std::numeric_limits<juce::int64>::min(), 3, 4, true },
    };
    for (const auto& c : cases)
    {
        FolderDragPreparer::Item item;
        item.spec.dbId = c.id;
        // The umlaut takes two bytes, so this path's length counts as 25 although it has 24
        // characters.
        item.spec.sourcePath = juce::String::fromUTF8 ("/Library/Gr\xc3\xbcn/clip 1.mid");
        item.fileSize = c.size;
        item.modifiedMs = c.modified;
        item.spec.needsRender = c.render;
        std::string key;
        FolderDragPreparer::appendSnapshotKey (key, item);
        const auto expected = keyStart (c.id, item.spec.sourcePath, c.size, c.modified, c.render);
        // Only the start is compared; whatever follows these five fields is left open. A key that
        // is too short also fails here, since substr then returns just what there is.
        EXPECT_EQ (key.substr (0, expected.size()), expected) << "id " << c.id;
    }
}
