// The remembered Receiver names and their file.
#include "receiver/ReceiverNamePresets.h"

#include "tests/receiver/SavedPresetNames.h"

#include <gtest/gtest.h>

namespace
{
juce::File presetsFile()
{
    return ReceiverNamePresets::getPresetsFile();
}

juce::StringArray savedNames()
{
    return quillo::test::savedPresetNames();
}
} // namespace

TEST (ReceiverNamePresets, LoadsTheFirstNineOrTheDefaults)
{
    EXPECT_EQ (presetsFile().getFileName(), "receiver-presets.json");
    struct Case
    {
        const char* what;
        const char* text; // nullptr: no file
        int expected;     // -1: the defaults
    };
    const Case cases[] = {
        { "no file", nullptr, -1 },
        { "twelve names", R"({"presets":["a","b","c","d","e","f","g","h","i","j","k","l"]})", 9 },
        { "top-level array", R"(["a","b"])", -1 },
        { "presets not an array", R"({"presets":"a"})", -1 },
        { "empty array", R"({"presets":[]})", -1 },
        { "malformed", R"({"presets":["a",)", -1 },
        { "two names", R"({"presets":[" x ","y"]})", 2 },
    };
    for (const auto& c : cases)
    {
        presetsFile().deleteFile();
        presetsFile().getParentDirectory().createDirectory();
        if (c.text != nullptr)
            presetsFile().replaceWithText (c.text);
        const ReceiverNamePresets presets;
        if (c.expected < 0)
            EXPECT_EQ (presets.names(), ReceiverNamePresets::defaultPresets()) << c.what;
        else
            EXPECT_EQ (presets.names().size(), c.expected) << c.what;
    }
    presetsFile().deleteFile();
    EXPECT_EQ (ReceiverNamePresets().names()[0], "Arp");
    // Opening writes nothing.
    EXPECT_FALSE (presetsFile().exists());
}

TEST (ReceiverNamePresets, RecordingMovesToTheFrontKeepsNineAndSaves)
{
    presetsFile().deleteFile();
    ReceiverNamePresets presets;
    presets.record ("Bass line");
    juce::StringArray expected { "Bass line" };
    expected.addArray (ReceiverNamePresets::defaultPresets());
    EXPECT_EQ (savedNames(), expected);
    EXPECT_TRUE (presetsFile().loadFileAsString().contains ("\r\n"));

    presets.record ("Keys");
    EXPECT_EQ (presets.names()[0], "Keys");
    EXPECT_EQ (presets.names().size(), 9);
    EXPECT_EQ (presets.names().indexOf ("Keys", false, 1), -1);

    presets.record ("keys");
    EXPECT_EQ (presets.names()[0], "keys");
    EXPECT_EQ (presets.names()[1], "Keys");
    EXPECT_EQ (presets.names().size(), 9);
    EXPECT_FALSE (presets.names().contains ("Synth", false) && presets.names()[8] == "Synth");

    presets.remove (42);
    EXPECT_EQ (savedNames().size(), 9);
    while (! presets.names().isEmpty())
        presets.remove (0);
    EXPECT_TRUE (savedNames().isEmpty());
    EXPECT_TRUE (presetsFile().existsAsFile());
    EXPECT_EQ (ReceiverNamePresets().names(), ReceiverNamePresets::defaultPresets());
}
