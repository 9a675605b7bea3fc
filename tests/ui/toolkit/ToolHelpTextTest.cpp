#include "ui/toolkit/ToolHelpText.h"

#include "tests/ui/toolkit/UiLanguageScope.h"

#include <gtest/gtest.h>

using quillo::ui::ToolHelpText;

namespace
{
const ToolHelpText::Tool allTools[] = {
    ToolHelpText::Tool::MidiStack, ToolHelpText::Tool::Variations, ToolHelpText::Tool::Split,
    ToolHelpText::Tool::KeyShift,  ToolHelpText::Tool::ChordFit,   ToolHelpText::Tool::DrumMap,
    ToolHelpText::Tool::Groove,    ToolHelpText::Tool::Analysis,   ToolHelpText::Tool::Hooks,
    ToolHelpText::Tool::RhythmTransform,
};
} // namespace

TEST (ToolHelpText, EnglishWithoutATable)
{
    const auto content = ToolHelpText::forTool (ToolHelpText::Tool::Groove);
    EXPECT_EQ (content.title, "Groove Help");
    EXPECT_EQ (content.items.size(), 10);
    EXPECT_EQ (content.items[9], "Preview auditions the grooved version; Drag to DAW exports it.");
    EXPECT_EQ (ToolHelpText::forTool (ToolHelpText::Tool::Hooks).items.size(), 9);
    EXPECT_EQ (ToolHelpText::forTool (ToolHelpText::Tool::Split).items[0], "By Channels - split each MIDI channel into its own part.");
}

TEST (ToolHelpText, GermanTranslatesEveryItem)
{
    quillo::test::UiLanguageScope german ("de", true);
    const auto variations = ToolHelpText::forTool (ToolHelpText::Tool::Variations);
    EXPECT_EQ (variations.title, juce::String::fromUTF8 ("Variationen-Hilfe"));
    const auto english = ToolHelpText::entriesFor (ToolHelpText::Tool::Variations);
    EXPECT_NE (variations.intro, english[1].english);
    for (int i = 0; i < variations.items.size(); ++i)
        EXPECT_NE (variations.items[i], english[(size_t) i + 2].english) << i;
}

TEST (ToolHelpText, EveryTableTranslatesEveryKey)
{
    for (const auto* code : { "de", "es", "fr", "it", "nl", "pl", "pt", "ja", "ru", "uk" })
    {
        quillo::test::UiLanguageScope language (code, true);
        for (auto tool : allTools)
            for (const auto& entry : ToolHelpText::entriesFor (tool))
                EXPECT_NE (juce::translate (entry.key, entry.english), entry.english) << code << " " << entry.key;
    }
}

TEST (ToolHelpText, MissingKeyFallsBackToEnglish)
{
    quillo::test::UiLanguageScope german ("de", false);
    QuilloLocalisation::installFromTranslation ("language: German\n\"help.groove.title\" = \"Groove-Hilfe\"\n");
    const auto groove = ToolHelpText::forTool (ToolHelpText::Tool::Groove);
    EXPECT_EQ (groove.title, juce::String ("Groove-Hilfe"));
    EXPECT_EQ (groove.intro, ToolHelpText::entriesFor (ToolHelpText::Tool::Groove)[1].english);
}
