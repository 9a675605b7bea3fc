/*
 * Checks the help texts of the tools in English, in translation and with a translation that lacks
 * most keys. forTool gives the finished title, intro and items in the active language, while
 * entriesFor gives the keys with their English texts, and the tests hold one against the other.
 * Entry 0 is the title, entry 1 the intro, and the items follow from entry 2. Tests that need
 * another language hold a UiLanguageScope, and the English ones rely on it having put English
 * back.
 */
#include "ui/toolkit/ToolHelpText.h"

#include "tests/ui/toolkit/UiLanguageScope.h"

#include <gtest/gtest.h>

using quillo::ui::ToolHelpText;

namespace
{
// Written out by hand: a new tool has to be added here, or the check of the translation tables
// passes it by.
const ToolHelpText::Tool allTools[] = {
    ToolHelpText::Tool::MidiStack, ToolHelpText::Tool::Variations, ToolHelpText::Tool::Split,
    ToolHelpText::Tool::KeyShift,  ToolHelpText::Tool::ChordFit,   ToolHelpText::Tool::DrumMap,
    ToolHelpText::Tool::Groove,    ToolHelpText::Tool::Analysis,   ToolHelpText::Tool::Hooks,
    ToolHelpText::Tool::RhythmTransform,
};
} // namespace

TEST (ToolHelpText, EnglishWithoutATable)
{
    // No language is installed here, so the texts have to come from the English built into the
    // code.
    const auto content = ToolHelpText::forTool (ToolHelpText::Tool::Groove);
    EXPECT_EQ (content.title, "Groove Help");
    EXPECT_EQ (content.items.size(), 10);
    EXPECT_EQ (content.items[9], "Preview auditions the grooved version; Drag to DAW exports it.");
    EXPECT_EQ (ToolHelpText::forTool (ToolHelpText::Tool::Hooks).items.size(), 9);
    EXPECT_EQ (ToolHelpText::forTool (ToolHelpText::Tool::Split).items[0], "By Channels - split each MIDI channel into its own part.");
}

TEST (ToolHelpText, EveryToolHasItsTitleKeysAndItems)
{
    // items counts the help items alone, without title and intro. lastItem catches a list that has
    // the right length but ends in the wrong text.
    struct Row
    {
        ToolHelpText::Tool tool;
        const char* prefix;
        const char* title;
        int items;
        const char* lastItem;
    };
    const Row rows[] = {
        { ToolHelpText::Tool::MidiStack, "help.midistack", "MidiStack Help", 8,
          "MIDI-Controller opens Learn mode: press a pad or key while a cell is selected to map it." },
        { ToolHelpText::Tool::Variations, "help.variations", "Variations Help", 9,
          "List and Cards switch how the results are shown; Reuse feeds a result back in as the new source." },
        { ToolHelpText::Tool::Split, "help.split", "Split Help", 6,
          "Right: one card per part with Mute / Solo, instrument and output channel. Play all plays all audible parts together. Drag, or Select then Drag Selected to export." },
        { ToolHelpText::Tool::KeyShift, "help.keyshift", "Key Shift Help", 8,
          "Drum parts are left alone - percussion notes are names, not pitches." },
        { ToolHelpText::Tool::ChordFit, "help.chordfit", "Chord Fit Help", 7,
          "Drag the preview thumbnail to move the adapted file into your DAW or onto the desktop." },
        { ToolHelpText::Tool::DrumMap, "help.drummap", "DrumMap Help", 6,
          "The preview shows where each note ends up before you commit the mapping." },
        { ToolHelpText::Tool::Groove, "help.groove", "Groove Help", 10, "Preview auditions the grooved version; Drag to DAW exports it." },
        { ToolHelpText::Tool::Analysis, "help.analysis", "Analysis Help", 6,
          "Copy puts the whole analysis on the clipboard; Alt/Option-click saves it as a text file instead." },
        { ToolHelpText::Tool::Hooks, "help.hooks", "Hooks Help", 9,
          "Loop suggestion - the file starts with a repeating block; the button sets it as the audition loop." },
        { ToolHelpText::Tool::RhythmTransform, "help.rhythmtransform", "Rhythm Transform Help", 7,
          "A style with the accompaniment chip plays a bass line on its own MIDI channel, Arabic Pop a guitar line as well. They are a timing template for your own instruments. Sending the drum row to MidiStack leaves them out; the accompaniment row sends each line into its own MidiStack row." },
    };
    for (const auto& row : rows)
    {
        const auto content = ToolHelpText::forTool (row.tool);
        EXPECT_EQ (content.title, row.title) << row.prefix;
        // Stops the test on a wrong count, because the next check reads the item at row.items - 1.
        ASSERT_EQ (content.items.size(), row.items) << row.prefix;
        EXPECT_EQ (content.items[row.items - 1], row.lastItem) << row.prefix;
        const auto entries = ToolHelpText::entriesFor (row.tool);
        // Two more than the items, for the title and the intro: Groove has 10 items and 12
        // entries.
        ASSERT_EQ ((int) entries.size(), row.items + 2) << row.prefix;
        EXPECT_EQ (juce::String (entries[0].key), juce::String (row.prefix) + ".title");
        EXPECT_EQ (juce::String (entries[1].key), juce::String (row.prefix) + ".intro");
        // A key with another tool's prefix would show that tool's translation, so all of the
        // entries are checked, not just the first two.
        for (const auto& entry : entries)
            EXPECT_TRUE (juce::String (entry.key).startsWith (juce::String (row.prefix) + ".")) << entry.key;
    }
}

TEST (ToolHelpText, GermanTranslatesEveryItem)
{
    // Installs the German table for the rest of this test; the destructor returns to English even
    // if an assertion leaves early.
    quillo::test::UiLanguageScope german ("de", true);
    const auto variations = ToolHelpText::forTool (ToolHelpText::Tool::Variations);
    EXPECT_EQ (variations.title, juce::String::fromUTF8 ("Variationen-Hilfe"));
    const auto english = ToolHelpText::entriesFor (ToolHelpText::Tool::Variations);
    EXPECT_NE (variations.intro, english[1].english);
    // Item i belongs to entry i + 2, so item 0 is compared with english[2]. The check shows that
    // the text differs from the English, not that the translation is a good one.
    for (int i = 0; i < variations.items.size(); ++i)
        EXPECT_NE (variations.items[i], english[(size_t) i + 2].english) << i;
}

TEST (ToolHelpText, EveryTableTranslatesEveryKey)
{
    for (const auto* code : { "de", "es", "fr", "it", "nl", "pl", "pt", "ja", "ru", "uk" })
    {
        // Created inside the loop, so each language is taken down again before the next table is
        // installed.
        quillo::test::UiLanguageScope language (code, true);
        // A missing key comes back as the English default passed to translate, which is how a gap
        // is noticed. A translation spelled exactly like the English would fail as well.
        for (auto tool : allTools)
            for (const auto& entry : ToolHelpText::entriesFor (tool))
                EXPECT_NE (juce::translate (entry.key, entry.english), entry.english) << code << " " << entry.key;
    }
}

TEST (ToolHelpText, MissingKeyFallsBackToEnglish)
{
    // With false the scope sets the language code but installs no table, which leaves the one-line
    // table below as the German one.
    quillo::test::UiLanguageScope german ("de", false);
    QuilloLocalisation::installFromTranslation ("language: German\n\"help.groove.title\" = \"Groove-Hilfe\"\n");
    const auto groove = ToolHelpText::forTool (ToolHelpText::Tool::Groove);
    EXPECT_EQ (groove.title, juce::String ("Groove-Hilfe"));
    // The table has no intro for Groove, so the English text must appear beside the translated
    // title.
    EXPECT_EQ (groove.intro, ToolHelpText::entriesFor (ToolHelpText::Tool::Groove)[1].english);
}
