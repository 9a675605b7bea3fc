// The status banner of a real window between a search's Return and its answer: it never
// states a count the new list has not given yet.
#include "tests/ui/editor/EditorWindowTest.h"
#include "library/browse/BrowseSearchParser.h"
#include "ui/browse/StatusBanner.h"
#include "ui/shell/browse/SearchRowController.h"

#include <gtest/gtest.h>

using namespace quillo::test;

namespace
{
class SearchBannerWindow : public EditorWindowTest
{
protected:
    void SetUp() override
    {
        EditorWindowTest::SetUp();
        if (! ready())
            return;
        addMidiFolder ({ "kick.mid", "snare.mid" });
        openWindow();
        ASSERT_TRUE (settleList());
    }

    juce::String bannerText() const { return editor->getBrowse().getStatusBanner().neutralText (true); }
};
} // namespace

TEST_F (SearchBannerWindow, NoZeroCountShowsBeforeTheSearchAnswers)
{
    ASSERT_TRUE (pumpMessagesUntil ([this] { return bannerText().startsWith ("2 files"); }, failureDeadline)) << bannerText();
    auto& field = editor->getBrowse().getSearchRow().getSearchField();
    ASSERT_TRUE (window->focus (field));
    typeAtEnd (field, "kick");

    // The field hands its Return over through the message loop, and the answer comes from
    // a worker the same way: the field's Return handler runs, then the banner is read
    // before any other message is handled.
    field.onReturnKey();
    EXPECT_FALSE (bannerText().startsWith ("0 ")) << bannerText();

    ASSERT_TRUE (settleList());
    EXPECT_TRUE (pumpMessagesUntil ([this] { return bannerText().startsWith ("1 result for \"kick\""); }, failureDeadline)) << bannerText();
}

// The field takes no more than a search can hold; the tool program refuses a longer text.
TEST_F (SearchBannerWindow, APastedTextStopsAtTheLongestSearch)
{
    auto& field = editor->getBrowse().getSearchRow().getSearchField();
    ASSERT_TRUE (window->focus (field));
    const auto words = juce::String::repeatedString ("kick ", maxSearchTextLength);
    juce::SystemClipboard::copyTextToClipboard (words);
    EXPECT_TRUE (window->press (juce::KeyPress ('v', juce::ModifierKeys::commandModifier, 0)));
    EXPECT_EQ (field.getText(), words.substring (0, maxSearchTextLength));

    // Every word of it counts.
    EXPECT_TRUE (window->press (juce::KeyPress (juce::KeyPress::returnKey)));
    ASSERT_TRUE (settleList());
    EXPECT_TRUE (pumpMessagesUntil ([this] { return bannerText().startsWith ("1 result for"); }, failureDeadline)) << bannerText();
}
