/*
 * Builds single split cards around one made-up part and checks what they show and report: mix
 * state, channel and instrument buttons, selection, the name label under several interface
 * languages, and the title handed to the piano roll. Most tests feed a card through its show and
 * set methods and read the child components back. The language tests open a language scope before
 * they build the card, then compare the label with the translated word and the part with its
 * stored one. The look is declared before the card throughout, so the card is destroyed first.
 */
#include "ui/split/SplitChannelCard.h"
#include "ui/split/SplitLooks.h"
#include "tests/support/MidiFileBuilder.h"
#include "tests/support/TestWindow.h"
#include "tests/ui/toolkit/UiLanguageScope.h"

#include <gtest/gtest.h>

namespace
{
// The channel and the source channel start out equal, and the name "Lead" reads the same in the
// translated interface, so tests about names overwrite it.
quillo::master::SplitPartDto part (int channel)
{
    quillo::master::SplitPartDto p;
    p.name = "Lead";
    p.channel = channel;
    p.sourceChannel = channel;
    return p;
}

TEST (SplitChannelCard, TheMixShowsOnTilesThumbnailAndName)
{
    struct Case
    {
        bool muted, soloed, audible;
        float alpha;
        juce::uint32 name;
    };
    // The dimmed look follows the audible flag: both rows with audible false expect alpha 0.4 and
    // the grey name, even the last one, where the solo tile is lit as well.
    const Case cases[] {
        { false, false, true, 1.0f, 0xffe8e8e8 },
        { true, false, false, 0.4f, 0xff8a8a8a },
        { false, true, true, 1.0f, 0xffe8e8e8 },
        { true, true, false, 0.4f, 0xff8a8a8a },
    };
    SplitMenuButtonLookAndFeel look;
    SplitChannelCard card (part (1), SplitMode::ByChannel, look);
    // One card goes through all rows, so the third row also proves that the dimming of the second
    // is undone.
    for (const auto& c : cases)
    {
        card.showMix (c.muted, c.soloed, c.audible);
        EXPECT_EQ (card.getMuteTile().getToggleState(), c.muted);
        EXPECT_EQ (card.getSoloTile().getToggleState(), c.soloed);
        EXPECT_FLOAT_EQ (card.getThumbnail().getAlpha(), c.alpha);
        EXPECT_EQ (card.getNameLabel().findColour (juce::Label::textColourId), juce::Colour (c.name));
    }
}

TEST (SplitChannelCard, AChannelShowsRemappedInOrange)
{
    SplitMenuButtonLookAndFeel look;
    SplitChannelCard card (part (2), SplitMode::ByChannel, look);
    card.showChannel (5, "Synth Bass 1", true);
    EXPECT_EQ (card.getInstrumentButton().getButtonText(), "Synth Bass 1");
    EXPECT_EQ (card.getChannelButton().getButtonText(), "Ch 5");
    EXPECT_EQ (card.getChannelButton().findColour (juce::TextButton::textColourOffId), juce::Colour (0xffe0902a));
    // The same card goes back to an unmapped channel, which must replace the orange with grey
    // again and not just change the text.
    card.showChannel (2, "Auto", false);
    EXPECT_EQ (card.getChannelButton().getButtonText(), "Ch 2");
    EXPECT_EQ (card.getChannelButton().findColour (juce::TextButton::textColourOffId), juce::Colour (0xff8a8a8a));
}

TEST (SplitChannelCard, SelectingFromCodeSetsTheToggleAndTellsNoOne)
{
    SplitMenuButtonLookAndFeel look;
    SplitChannelCard card (part (1), SplitMode::ByChannel, look);
    int told = 0;
    SplitChannelCard::Actions actions;
    actions.select = [&told] { ++told; };
    card.setActions (std::move (actions));
    // Both values of the second argument are tried, and the count has to stay at 0 for each.
    card.setSelected (true, false);
    EXPECT_TRUE (card.isSelected());
    card.setSelected (false, true);
    EXPECT_FALSE (card.isSelected());
    EXPECT_EQ (told, 0);
    // Pressing does run the action, which shows that the zero above did not come from an action
    // that was never connected.
    card.pressSelect();
    EXPECT_EQ (told, 1);
}

// The core names the track of a channel that several tracks use in English, as the part's
// files keep it; the card says it in the window's language.
TEST (SplitChannelCard, ThePartsTrackIsNamedInTheLanguage)
{
    struct Case
    {
        const char* stored;
        const char* shown;
    };
    // Only a closing "(Track N)" with digits is translated, and the text before it stays as it is.
    // "Pad (Track two)" has a word in place of the number and is therefore left alone.
    const Case cases[] = {
        { "Ch 1 (Track 2)", "Ch 1 (Spur 2)" },
        { "Acoustic Grand Piano (Track 12)", "Acoustic Grand Piano (Spur 12)" },
        { "Lead", "Lead" },
        { "Pad (Track two)", "Pad (Track two)" },
    };
    const quillo::test::UiLanguageScope language ("de", true);
    SplitMenuButtonLookAndFeel look;
    for (const auto& c : cases)
    {
        auto p = part (1);
        p.name = c.stored;
        SplitChannelCard card (p, SplitMode::ByDrum, look);
        EXPECT_EQ (card.getNameLabel().getText(), c.shown);
        EXPECT_EQ (card.getPart().name, c.stored) << "the part keeps the name its files are written with";
    }
}

// The core names a voice split's parts in English, as their files keep them; the card says
// them in the window's language.
TEST (SplitChannelCard, AVoicePartIsNamedInTheLanguage)
{
    struct Case
    {
        const char* language;
        const char* stored;
        const char* shown;
    };
    // The expected words are spelled as UTF-8 bytes, so they don't depend on the encoding the
    // compiler assumes for the source. A hex escape runs on through every following hex digit; the
    // "h" after \xb6 ends it, but a letter from a to f there would be swallowed.
    const Case cases[] = {
        { "de", "Lowest", "Tiefste" },
        { "de", "Higher", "H\xc3\xb6here" },
        { "de", "All", "Alle" },
        { "de", "Voice 6", "Stimme 6" },
        { "ru", "Middle", "\xd0\xa1\xd1\x80\xd0\xb5\xd0\xb4\xd0\xbd\xd0\xb8\xd0\xb9" }, // Средний
        { "ja", "Highest", "\xe6\x9c\x80\xe9\xab\x98\xe5\xa3\xb0\xe9\x83\xa8" },             // 最高声部
    };
    SplitMenuButtonLookAndFeel look;
    for (const auto& c : cases)
    {
        // The scope sits inside the loop because the language changes from row to row, and it
        // comes before the card so that the card is built under it.
        const quillo::test::UiLanguageScope language (c.language, true);
        auto p = part (1);
        p.name = c.stored;
        SplitChannelCard card (p, SplitMode::ByVoice, look);
        // The bytes need fromUTF8, since a juce::String made straight from a char pointer expects
        // plain ASCII.
        EXPECT_EQ (card.getNameLabel().getText(), juce::String::fromUTF8 (c.shown)) << c.language << " " << c.stored;
        EXPECT_EQ (card.getPart().name, c.stored) << "the part keeps the name its files are written with";
    }
}

// The piano roll a voice part's expand button opens is titled as the card names the part.
TEST (SplitChannelCard, AVoicePartsPianoRollIsTitledInTheLanguage)
{
    QUILLO_SKIP_WITHOUT_DISPLAY();
    const quillo::test::UiLanguageScope language ("de", true);
    const auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("split-voice-roll", {});
    ASSERT_TRUE (folder.createDirectory());
    auto p = part (1);
    p.name = "Lowest";
    p.file = MidiFileBuilder().notes (0, { { 48, 0, 480, 100 } }).writeTo (folder.getChildFile ("Lowest.mid"));
    SplitMenuButtonLookAndFeel look;
    SplitChannelCard card (p, SplitMode::ByVoice, look);
    juce::String titled;
    SplitChannelCard::Actions actions;
    actions.openPianoRoll = [&titled] (const NotePattern&, const juce::File&, const juce::String& name, ThumbLoopAccessor, std::optional<TransformChain>)
    { titled = name; };
    card.setActions (std::move (actions));
    // The card gets its notes directly, with the same pitch 48 as the file on disk.
    NotePattern pattern;
    pattern.notes.push_back ({ 0.0, 1.0, 48, 100, 0 });
    card.showPattern (pattern);
    {
        // The inner block ends the window's life while the card it shows still exists, and before
        // the folder is removed.
        quillo::test::TestWindow window (card, 300, 166);
        const auto& gutter = card.getThumbnail().getGutter();
        // Looking the button up by its id keeps the test independent of the order of buttons in
        // the gutter.
        const auto expand = std::find_if (gutter.buttons.begin(), gutter.buttons.end(), [] (const auto& b) { return b.id == "expand"; });
        ASSERT_NE (expand, gutter.buttons.end());
        ASSERT_TRUE (expand->enabled);
        // The button's bounds are relative to the gutter, so its centre is converted to the card's
        // coordinates before the click.
        window.click (card.getLocalPoint (&gutter, expand->bounds.getCentre()));
    }
    // The title starts out empty, so this also fails when the click never reached the action.
    EXPECT_EQ (titled, "Tiefste");
    folder.deleteRecursively();
}
} // namespace
