/*
 * Checks the status banner's wording, geometry and colours by setting its public fields and
 * painting it into an image. The mode selects the content: 0 is the neutral sentence, 1 a
 * similarity list with a Clear button, 2 a random set that adds a Reroll button. Painting also
 * computes the areas of the count text and the buttons, so those areas, and the hit test built on
 * them, are read after a paint.
 */
#include "ui/browse/StatusBanner.h"
#include "ui/toolkit/QuilloFonts.h"
#include "ui/toolkit/SharedPainters.h"

#include "tests/support/ScopedTranslation.h"

#include <gtest/gtest.h>

#include <cmath>

using quillo::ui::StatusBanner;

TEST (StatusBanner, FormatThousands)
{
    struct Case { std::int64_t value; const char* text; };
    // INT64_MIN is the edge case: its positive counterpart does not fit in 64 signed bits, so the
    // digits cannot be obtained by simply negating the value.
    for (const auto c : { Case { 0, "0" }, Case { 999, "999" }, Case { 1000, "1,000" }, Case { 1234567, "1,234,567" }, Case { -1234, "-1,234" },
                          Case { INT64_MIN, "-9,223,372,036,854,775,808" } })
        EXPECT_EQ (quillo::ui::formatThousands (c.value), c.text) << c.value;
}

TEST (StatusBanner, NeutralSentence)
{
    StatusBanner b;
    b.total = 1200;
    b.sourceTitle = "All Files";
    b.global = true;
    b.selected = 1;
    EXPECT_EQ (b.neutralText (true), "1,200 files in \"All Files\"") << "no (global) without a search, no single selection";

    b.searchText = "kick";
    b.counting = true;
    b.selected = 2;
    // The argument decides on the selection part alone: false leaves it out although two files are
    // selected, true appends it. The escaped bytes are the UTF-8 middle dot, hence fromUTF8.
    EXPECT_EQ (b.neutralText (false), juce::String::fromUTF8 ("1,200 results for \"kick\" \xc2\xb7 in All Files (global) (counting...)"));
    EXPECT_EQ (b.neutralText (true),
               juce::String::fromUTF8 ("1,200 results for \"kick\" \xc2\xb7 in All Files (global) (counting...) \xc2\xb7 2 selected"));
    EXPECT_GT (b.getCombinedWidth(), 24);
    b.mode = 1;
    // The combined width is a matter of the neutral sentence; in a list mode -1 says there is
    // none.
    EXPECT_EQ (b.getCombinedWidth(), -1);
}

// The search, the source and the counts sit inside their translated sentences.
TEST (StatusBanner, TheNeutralSentenceIsMadeOfWholeTemplates)
{
    // The translations put the placeholders in a different order from the English, so a sentence
    // glued together from fragments would come out wrong. The table has to stay alive until the
    // last check, as the text is translated when it is asked for.
    const quillo::test::ScopedTranslation table ("language: Test\n"
                                                 "\"%d results for \\\"{search}\\\"\" = \"\\\"{search}\\\": %d Treffer\"\n"
                                                 "\"in {source}\" = \"aus {source}\"\n"
                                                 "\"%d files in \\\"{source}\\\"\" = \"{source}: %d Dateien\"\n"
                                                 "\"{count} selected\" = \"gewaehlt: {count}\"\n");
    StatusBanner b;
    b.total = 1200;
    b.sourceTitle = "All Files";
    EXPECT_EQ (b.neutralText (true), "All Files: 1,200 Dateien");
    b.searchText = "kick";
    b.selected = 2;
    EXPECT_EQ (b.neutralText (true), juce::String::fromUTF8 ("\"kick\": 1,200 Treffer \xc2\xb7 aus All Files \xc2\xb7 gewaehlt: 2"));
}

// A similarity list's reference name is drawn whole where the row has room for it, at
// the banner widths of the window's smallest and default sizes.
TEST (StatusBanner, TheSimilarityReferenceIsNotCutWhileTheRowHasRoom)
{
    struct Case
    {
        int width;
        const char* reference;
    };
    // The narrowest banner gets a shorter name, since the claim holds only where the row has room.
    for (const auto c : { Case { 330, "waltzes 3-4" }, Case { 420, "waltzes in three" }, Case { 600, "waltzes in three" } })
    {
        const int width = c.width;
        SCOPED_TRACE (width);
        StatusBanner b;
        b.setBounds (0, 0, width, 26);
        b.mode = 1;
        b.total = 12;
        b.referenceTitle = c.reference;
        juce::Image image (juce::Image::ARGB, width, 26, true);
        {
            juce::Graphics g (image);
            b.paint (g);
        }
        const auto title = juce::String::fromUTF8 ("\xe2\x89\x88") + " " + TRANS ("Similar to:") + " " + b.referenceTitle;
        // The title starts 10 px from the left and may run up to the count text. Its measured
        // width is rounded up, so a missing fraction of a pixel counts as a cut.
        const int titleRoom = b.countTextArea.getX() - 10;
        EXPECT_GE (titleRoom, (int) std::ceil (quillo::ui::uiFont (11.0f).getStringWidthFloat (title))) << "the name is drawn whole";
        EXPECT_GT (b.clearButtonArea.getX(), b.countTextArea.getX()) << "the Clear button stays right of the text";
    }
}

TEST (StatusBanner, ButtonsAreHitWherePainted)
{
    StatusBanner b;
    b.setBounds (0, 0, 600, 26);
    int clears = 0, rerolls = 0;
    b.onClear = [&] { ++clears; };
    b.onReroll = [&] { ++rerolls; };

    juce::Image image (juce::Image::ARGB, 600, 26, true);
    auto paint = [&]
    {
        juce::Graphics g (image);
        b.paint (g);
    };
    paint();
    EXPECT_TRUE (b.clearButtonArea.isEmpty());
    // 0 means no button; 1 is Clear and 2 is Reroll.
    EXPECT_EQ (b.buttonAt ({ 500, 10 }), 0);

    b.mode = 1;
    paint();
    // O = 580: the Clear button alone ends the row, 596 - 82 - 6 = 508.
    EXPECT_EQ (b.clearButtonArea, juce::Rectangle<int> (508, 2, 82, 22));
    EXPECT_TRUE (b.rerollButtonArea.isEmpty());
    // The left edge belongs to the button: x = 508 hits and 507 misses.
    EXPECT_EQ (b.buttonAt ({ 508, 2 }), 1);
    EXPECT_EQ (b.buttonAt ({ 507, 2 }), 0);

    b.mode = 2;
    b.chips = { { "REF", 1, 0xff8b6914 } };
    paint();
    // Reroll ends at 468, 6 px before Clear at 474. With the chip set, Clear itself sits 34 px
    // further left than in mode 1.
    EXPECT_EQ (b.rerollButtonArea, juce::Rectangle<int> (360, 2, 108, 22));
    EXPECT_EQ (b.clearButtonArea, juce::Rectangle<int> (474, 2, 82, 22));
    EXPECT_EQ (b.buttonAt ({ 400, 10 }), 2);

    // Too small for an inner area: nothing painted, no buttons.
    b.setBounds (0, 0, 3, 26);
    // The areas from the previous paint must be emptied here; otherwise clicks would still hit
    // buttons that are no longer drawn.
    paint();
    EXPECT_TRUE (b.clearButtonArea.isEmpty());
    EXPECT_TRUE (b.rerollButtonArea.isEmpty());
    // Neither painting nor hit testing may run the callbacks.
    EXPECT_EQ (clears + rerolls, 0);
}

TEST (StatusBanner, EachModePaintsItsOwnFrame)
{
    struct Case { int mode; juce::uint32 frame; };
    // A frame of 0 marks the neutral mode, which is expected to paint no background.
    for (const auto c : { Case { 0, 0 }, Case { 1, 0xffff8c00 }, Case { 2, 0xff3498db } })
    {
        StatusBanner b;
        b.setBounds (0, 0, 600, 26);
        b.mode = c.mode;
        b.total = 12;
        b.sourceTitle = "All Files";
        juce::Image image (juce::Image::ARGB, 600, 26, true);
        {
            juce::Graphics g (image);
            b.paint (g);
        }
        // Inside the frame, left of every text: the accent at alpha 0x1f, or nothing when neutral.
        const auto inside = image.getPixelAt (5, 20);
        if (c.frame == 0)
        {
            EXPECT_EQ (inside.getAlpha(), 0) << c.mode;
        }
        else
        {
            EXPECT_EQ (inside.getAlpha(), 0x1f) << c.mode;
            // At alpha 31 one step of a stored channel is worth about 255 / 31, or 8, in the
            // colour read back, which gives the tolerance.
            EXPECT_NEAR (inside.getRed(), juce::Colour (c.frame).getRed(), 8) << c.mode; // premultiplied at a low alpha
            EXPECT_NEAR (inside.getBlue(), juce::Colour (c.frame).getBlue(), 8) << c.mode;
        }
    }
}

// At the width the banner has in the smallest comfortable window, the count of a
// similarity list or random set shows whole; a long reference name gives way instead.
TEST (StatusBanner, AListsCountShowsWholeAtTheSmallestWindow)
{
    for (const int mode : { 1, 2 })
    {
        SCOPED_TRACE (mode);
        StatusBanner b;
        b.setBounds (0, 0, 396, 26);
        b.mode = mode;
        b.total = 200;
        // Too long to fit beside the count at 396 px, so the two compete for the room.
        b.referenceTitle = "A rather long reference file name.mid";
        juce::Image image (juce::Image::ARGB, 396, 26, true);
        {
            juce::Graphics g (image);
            b.paint (g);
        }
        // A similarity list adds the word "global" to its count and a random set does not, so the
        // width needed differs by mode.
        const auto count = mode == 1 ? juce::String::fromUTF8 ("200 results \xc2\xb7 global") : juce::String ("200 results");
        EXPECT_GE (b.countTextArea.getWidth(), quillo::ui::textWidth (quillo::ui::uiFont (11.0f), count)) << b.countTextArea.toString();
        EXPECT_LE (b.countTextArea.getRight(), b.clearButtonArea.getX()) << "left of the buttons";
    }
}
