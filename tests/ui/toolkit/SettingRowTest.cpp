#include "ui/toolkit/SettingRow.h"

#include <gtest/gtest.h>

using quillo::ui::SettingRow;

TEST (SettingRow, ControlOfNoSizeGetsTheSwitchSizeAtTheRight)
{
    SettingRow row;
    juce::Component control;
    row.addAndMakeVisible (control);
    row.control = &control;
    row.setSize (400, 60);
    EXPECT_EQ (control.getBounds(), juce::Rectangle<int> (400 - 8 - 42 + 4, 18, 42, 24));

    row.setSize (0, 0); // no room at all
    EXPECT_EQ (control.getX(), -42 + 4);
    row.createComponentSnapshot ({ 0, 0, 1, 1 });
}

TEST (SettingRow, SectionHeaderAndTitleKeepToTheirArea)
{
    juce::Image image (juce::Image::ARGB, 200, 100, true);
    juce::Graphics g (image);
    const auto rest = quillo::ui::SettingsLayout::drawTitle (g, { 10, 10, 180, 80 }, "General", "Everything");
    EXPECT_EQ (rest, juce::Rectangle<int> (10, 10 + 32 + 24 + 6, 180, 80 - 62));
    const auto tiny = quillo::ui::SettingsLayout::drawTitle (g, { 0, 0, 50, 10 }, "General", "");
    EXPECT_EQ (tiny.getHeight(), 0);
    quillo::ui::SettingsLayout::drawSectionHeader (g, { 0, 50, 200, 3 }, "Audio");
    EXPECT_EQ (image.getPixelAt (5, 52), juce::Colour (0xff3a3a3a));
}

// A description too long for its line wraps and the row grows to show it whole; a short
// one keeps the 60 px row.
TEST (SettingRow, ALongDescriptionWrapsAndTheRowGrowsToHoldIt)
{
    SettingRow row;
    row.title = "Search while typing";
    row.description = "Runs the search after every key; turn it off to use operators such as OR and tempo ranges.";
    juce::Component control;
    control.setSize (42, 24);
    row.addAndMakeVisible (control);
    row.control = &control;

    EXPECT_EQ (row.heightFor (2000), SettingRow::kHeight);
    const int narrow = 300;
    const int tall = row.heightFor (narrow);
    EXPECT_GT (tall, SettingRow::kHeight);
    const auto lines = row.descriptionLines (narrow, tall);
    ASSERT_GT (lines.size(), 2);
    EXPECT_EQ (lines.joinIntoString (" "), row.description);
    // Squeezed into the plain row it cannot show whole.
    EXPECT_TRUE (row.descriptionLines (narrow, SettingRow::kHeight).isEmpty());
}

// However many lines a description wraps to, its last line keeps the distance to the
// divider below that a one-line description has.
TEST (SettingRow, AWrappedDescriptionKeepsClearOfTheDividerBelow)
{
    SettingRow row;
    row.title = "Open matching tool tab";
    row.description = "Turning on KeyShift, ChordFit, Groove or DrumMap in the Inspector opens its tab on the right.";
    juce::Component control;
    control.setSize (42, 24);
    row.addAndMakeVisible (control);
    row.control = &control;

    // Blank rows between the description's last ink and the divider, as painted.
    const auto clearance = [&row] (int width)
    {
        row.setSize (width, row.heightFor (width));
        const auto shot = row.createComponentSnapshot (row.getLocalBounds(), true, 1.0f);
        int last = -1;
        for (int y = 24; y < row.getHeight() - 1; ++y)
            for (int x = 0; x < width; ++x)
                if (shot.getPixelAt (x, y).getAlpha() > 0x40)
                    last = y;
        return row.getHeight() - 1 - last - 1;
    };
    const int oneLine = clearance (2000);
    ASSERT_GE (oneLine, 8);
    for (const int width : { 500, 360, 260 })
    {
        SCOPED_TRACE (width);
        ASSERT_GT (row.descriptionLines (width, row.heightFor (width)).size(), 1);
        EXPECT_GE (clearance (width), oneLine - 1);
    }
}

// Headers are upper-cased letter by letter, also past ASCII (a German or Russian page).
TEST (SettingRow, SectionHeadersUpperCaseEveryLetter)
{
    const auto header = [] (const char* text)
    {
        juce::Image image (juce::Image::ARGB, 240, 30, true);
        juce::Graphics g (image);
        quillo::ui::SettingsLayout::drawSectionHeader (g, { 0, 0, 240, 30 }, juce::String::fromUTF8 (text));
        return image;
    };
    const std::pair<const char*, const char*> cases[] = { { "audio", "AUDIO" },
                                                          { "\xc3\xbc" "bersicht", "\xc3\x9c" "BERSICHT" },
                                                          { "\xd0\xbe\xd0\xb1\xd1\x89\xd0\xb8\xd0\xb5", "\xd0\x9e\xd0\x91\xd0\xa9\xd0\x98\xd0\x95" } };
    for (const auto& [lower, upper] : cases)
    {
        const auto a = header (lower), b = header (upper);
        int differing = 0;
        for (int y = 0; y < a.getHeight(); ++y)
            for (int x = 0; x < a.getWidth(); ++x)
                differing += a.getPixelAt (x, y) != b.getPixelAt (x, y) ? 1 : 0;
        EXPECT_EQ (differing, 0) << upper;
    }
}
