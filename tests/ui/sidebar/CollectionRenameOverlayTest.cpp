/*
 * Checks the two static helpers of the rename card: the verdict on a submitted name and the size
 * of its box.
 */
#include "ui/sidebar/CollectionRenameOverlay.h"

#include <gtest/gtest.h>

using quillo::ui::CollectionRenameOverlay;
using Verdict = CollectionRenameOverlay::Verdict;

TEST (CollectionRenameOverlay, ChecksTheSubmittedName)
{
    const auto exists = [] (const juce::String& n) { return n == "Techno"; };
    // The current name is "House". Names are trimmed before the comparison, and a blank or
    // unchanged one just closes the card. The ';' and duplicate checks apply to genres only, so a
    // smart collection may be called "Techno".
    const struct { const char* text; bool genre; Verdict::Kind kind; const char* result; } cases[] = {
        { "a;b", true, Verdict::Refuse, "Genre names cannot contain ';'." },
        { "Techno", true, Verdict::Refuse, "Genre already exists." },
        { "   ", true, Verdict::Close, "" },
        { "House", true, Verdict::Close, "" },
        { "  Deep House  ", true, Verdict::Rename, "Deep House" },
        { "a;b", false, Verdict::Rename, "a;b" },
        { "Techno", false, Verdict::Rename, "Techno" },
        { " House ", false, Verdict::Close, "" },
    };
    for (const auto& c : cases)
    {
        const auto v = CollectionRenameOverlay::check (c.text, "House", c.genre, exists);
        EXPECT_EQ (v.kind, c.kind) << c.text;
        EXPECT_EQ (v.kind == Verdict::Refuse ? v.error : v.name, juce::String (c.result)) << c.text;
    }
}

TEST (CollectionRenameOverlay, BoxSizeFollowsTheWindow)
{
    // The box is centred: 300 / 2 - 140 = 10. It measures 280 by 170 here and 440 by 200 in the
    // large window; a width of 400 falls in between.
    EXPECT_EQ (CollectionRenameOverlay::boxFor (300, 190), juce::Rectangle<int> (150 - 140, 95 - 85, 280, 170));
    EXPECT_EQ (CollectionRenameOverlay::boxFor (1000, 800), juce::Rectangle<int> (500 - 220, 400 - 100, 440, 200));
    EXPECT_EQ (CollectionRenameOverlay::boxFor (400, 220).getWidth(), 368);
}
