/*
 * Checks how the toolkit turns style flags, sizes and the UI language into fonts, and how numbers
 * get the language's decimal separator. Tests that need a particular active language hold a
 * UiLanguageScope while they call the code. Some Japanese results depend on the machine: when no
 * Noto CJK font file is found, the expected names switch to DejaVu and the painting test is
 * skipped.
 */
#include "ui/toolkit/QuilloFonts.h"

#include "app/platform/FontFiles.h"
#include "tests/ui/toolkit/UiLanguageScope.h"

#include <gtest/gtest.h>

using namespace quillo::ui;

TEST (QuilloFonts, StyleFlagsPickTheStyleNameAndNothingElse)
{
    // The flags are bits: 3 is bold (1) plus italic (2), and 4 is underline, which is read through
    // isUnderlined() rather than from the style name.
    const auto plain = uiFont (11.0f, 0);
    const auto bold = uiFont (11.0f, 1);
    EXPECT_EQ (plain.getTypefaceStyle(), "Regular");
    EXPECT_EQ (bold.getTypefaceStyle(), "Bold");
    EXPECT_EQ (uiFont (11.0f, 3).getTypefaceStyle(), "Bold Italic");
    EXPECT_EQ (uiFont (11.0f, 2).getTypefaceStyle(), "Italic");
    EXPECT_EQ (plain.getTypefaceName(), bold.getTypefaceName());
    EXPECT_FLOAT_EQ (plain.getHeight(), bold.getHeight());
    EXPECT_TRUE (uiFont (11.0f, 4).isUnderlined());
    EXPECT_FALSE (plain.isUnderlined());
}

TEST (QuilloFonts, ZeroAndHugeSizesAreClamped)
{
    // Heights are held to 0.1 .. 10000, so 0 and -5 both end at the lower bound.
    EXPECT_FLOAT_EQ (uiFont (0.0f).getHeight(), 0.1f);
    EXPECT_FLOAT_EQ (uiFont (-5.0f).getHeight(), 0.1f);
    EXPECT_FLOAT_EQ (uiFont (1.0e9f).getHeight(), 10000.0f);
}

TEST (QuilloFonts, SiblingsFollowTheRecipe)
{
    // Comparing whole fonts covers the height, scale and kerning as well as the style.
    EXPECT_EQ (diagramFont (12.0f, true), uiFont (12.0f, 1));
    EXPECT_EQ (KeyBadge::font(), uiFont (11.0f, 1));
    EXPECT_EQ (leftMonoFont (10.0f, 3).getTypefaceStyle(), "Bold"); // italic is not used
    EXPECT_NE (leftMonoFont (10.0f).getTypefaceName(), uiFont (10.0f).getTypefaceName());
    EXPECT_NEAR (leftSectionTitleFont().getExtraKerningFactor(), 0.08f, 1.0e-6f);
    EXPECT_NEAR (tableHeaderFont().getHorizontalScale(), 0.9f, 1.0e-6f);
}

TEST (QuilloFonts, FacesFollowTheUiLanguageAndFallBackToDejaVu)
{
    EXPECT_EQ (typefaceNameFor (FontOptions::Face::sansSerif, "en"), "DejaVu Sans");
    EXPECT_EQ (typefaceNameFor (FontOptions::Face::monospaced, "de"), "DejaVu Sans Mono");
    // A default-constructed File means the font was not found. With Noto both faces share one
    // name; without it they fall back to two different ones.
    const bool notoInstalled = quillo::platform::notoSansCjkFile (false) != juce::File();
    EXPECT_EQ (typefaceNameFor (FontOptions::Face::sansSerif, "ja"), notoInstalled ? "Noto Sans CJK JP" : "DejaVu Sans");
    EXPECT_EQ (typefaceNameFor (FontOptions::Face::monospaced, "ja"), notoInstalled ? "Noto Sans CJK JP" : "DejaVu Sans Mono");
}

TEST (QuilloFonts, DecimalSeparatorFollowsTheActiveLanguage)
{
    struct Case
    {
        const char* language;
        const char* text;
        const char* expected;
    };
    // Every point is replaced, not just the first, and other characters such as the K stay as they
    // are.
    const Case cases[] = {
        { "en", "1.5", "1.5" },      { "ja", "1.5", "1.5" },   { "de", "1.5", "1,5" },
        { "fr", "2.4K", "2,4K" },    { "ru", "1.5", "1,5" },   { "de", "1.2.3", "1,2,3" },
        { "EN", "1.5", "1,5" }, // the codes are compared exactly
        { "de", "", "" },            { "de", "12", "12" },
    };
    for (const auto& c : cases)
    {
        // The scope lives for one pass of the loop and must exist before the call below reads the
        // active language.
        quillo::test::UiLanguageScope language (c.language);
        EXPECT_EQ (withUiDecimalSeparator (c.text), c.expected) << c.language << " " << c.text;
    }
}

TEST (QuilloFonts, BeforeAnyWindowTheLanguageIsEnglish)
{
    // No scope is held here, so this fails if a language set earlier in the process is still
    // active.
    EXPECT_EQ (QuilloLocalisation::activeUiLanguage(), "en");
    EXPECT_EQ (withUiDecimalSeparator ("1.5"), "1.5");
}

TEST (QuilloFonts, JapaneseLabelsHaveGlyphsAndPaintInk)
{
    quillo::test::UiLanguageScope language ("ja", true);
    if (quillo::platform::notoSansCjkFile (false) == juce::File())
        GTEST_SKIP() << "fonts-noto-cjk is not installed";

    const auto font = uiFont (13.0f);
    const auto label = juce::translate ("Open the Quillo manual");
    // Without a real translation the loop below would only test Latin letters.
    ASSERT_NE (label, "Open the Quillo manual");
    auto typeface = font.getTypefacePtr();
    ASSERT_NE (typeface, nullptr);
    EXPECT_EQ (typeface->getName(), "Noto Sans CJK JP");
    EXPECT_EQ (uiFont (13.0f, juce::Font::bold).getTypefacePtr()->getStyle(), "Bold");
    EXPECT_FLOAT_EQ (font.getHeight(), 13.0f);

    for (auto p = label.getCharPointer(); ! p.isEmpty(); ++p)
    {
        // Takes one whole character, however many bytes it has in UTF-8.
        const juce::String character (p, 1);
        if (character.trim().isEmpty())
            continue;
        juce::Image image (juce::Image::ARGB, 24, 24, true);
        {
            juce::Graphics g (image);
            g.setColour (juce::Colours::white);
            g.setFont (font);
            g.drawText (character, 0, 0, 24, 24, juce::Justification::centred, false);
        }
        int ink = 0;
        // Only alpha above 0x40 counts, so faint edge smoothing is not taken for ink.
        for (int y = 0; y < 24; ++y)
            for (int x = 0; x < 24; ++x)
                ink += image.getPixelAt (x, y).getAlpha() > 0x40 ? 1 : 0;
        EXPECT_GT (ink, 0) << "no ink for " << character;
        juce::Array<int> glyphs;
        juce::Array<float> offsets;
        // Ink alone proves too little, because the missing-glyph box paints pixels too.
        font.getGlyphPositions (character, glyphs, offsets);
        ASSERT_EQ (glyphs.size(), 1);
        EXPECT_GT (glyphs[0], 0) << "no glyph for " << character; // glyph 0 is the missing-glyph box
    }
}
