// The header's output caption in a real window shows its whole text at the smallest
// comfortable size and at the first window's size, and no separator line crosses it.
#include "tests/support/ComponentTree.h"
#include "tests/ui/editor/EditorWindowTest.h"
#include "ui/shell/header/HeaderController.h"
#include "ui/shell/header/HeaderSeparator.h"

#include <gtest/gtest.h>

using namespace quillo::test;
using namespace std::chrono_literals;

namespace
{
class HeaderCaptionWindow : public EditorWindowTest
{
protected:
    // Finds the caption by its English prefix among labels that are really on screen, so hidden
    // labels with the same text don't count. Returns null until the caption is shown.
    juce::Label* caption() const
    {
        for (auto* label : childrenOf<juce::Label> (*editor))
            if (label->isShowing() && label->getText().startsWith ("FILE PREVIEW: "))
                return label;
        return nullptr;
    }
};
} // namespace

TEST_F (HeaderCaptionWindow, TheCaptionShowsWholeAndNoSeparatorCrossesIt)
{
    struct Case { int w, h; };
    for (const auto size : { Case { 880, 620 }, Case { 1400, 860 } })
    {
        SCOPED_TRACE (juce::String (size.w) + "x" + juce::String (size.h));
        // The size goes into the settings before the old window is dropped and a new one opened,
        // so each case starts from its own stored size.
        settings.setValue ("browseWindowW", size.w);
        settings.setValue ("browseWindowH", size.h);
        window.reset();
        editor.reset();
        auto& e = openWindow();
        ASSERT_TRUE (pumpMessagesUntil ([&] { return caption() != nullptr; }, quillo::test::failureDeadline));
        auto& label = *caption();
        const auto text = label.getText();
        // Rounds the text width up and adds the label's side borders, since the text can only use
        // the width between them.
        const auto needed = (int) std::ceil (label.getFont().getStringWidthFloat (text)) + label.getBorderSize().getLeftAndRight();
        EXPECT_LE (needed, label.getWidth()) << text;

        // The caption and the separators may have different parents, so both are converted to the
        // editor's coordinates before they are compared.
        const auto shown = e.getLocalArea (&label, label.getLocalBounds());
        EXPECT_TRUE (e.getLocalBounds().contains (shown));
        for (int i = 0; i < 2; ++i)
        {
            auto& separator = e.getHeader().getHeaderSeparator (i);
            const auto line = e.getLocalArea (&separator, separator.getLocalBounds());
            EXPECT_FALSE (line.intersects (shown)) << i << ": " << line.toString() << " crosses " << shown.toString();
        }
    }
}
