// The header's output choices, texts and host names, from processor-like inputs.
#include "core/midi/GmNames.h"
#include "ui/header/DawName.h"
#include "ui/header/HeaderOutputBar.h"
#include "tests/ui/toolkit/UiLanguageScope.h"

#include <gtest/gtest.h>

namespace
{
using namespace quillo::ui;
using Kind = OutputPreviewPicker::Target::Kind;

// The expected texts hold UTF-8 bytes, which a plain juce::String constructor wouldn't decode.
juce::String utf8 (const char* s) { return juce::String (juce::CharPointer_UTF8 (s)); }

// Builds inputs with Receivers numbered from slot 0 in list order; all other fields keep their
// defaults.
OutputInputs withReceivers (std::initializer_list<std::pair<const char*, const char*>> list)
{
    OutputInputs in;
    int slot = 0;
    for (const auto& [uuid, name] : list)
        in.receivers.push_back ({ uuid, name, slot++ });
    return in;
}

// The match ignores case and looks for a part of the host name. The first table entry that fits
// wins: "bitwig logic" holds two known names and gives "Bitwig". A name with no match, such as
// "DigitalPerformer", comes back unchanged, and so does an empty one.
TEST (DawNameTest, ShortNamesInTableOrder)
{
    const std::pair<const char*, const char*> cases[] = {
        { "Apple Logic", "Logic" },
        { "Steinberg Wavelab 8", "WaveLab" },
        { "FruityLoops", "FL Studio" },
        { "Cakewalk by Bandlab", "Cakewalk" },
        { "Unknown", "Unknown" },
        { "DigitalPerformer", "DigitalPerformer" },
        { "bitwig logic", "Bitwig" },
        { "Avid ProTools", "Pro Tools" },
        { "Tracktion Waveform", "Waveform" },
        { "", "" },
    };
    for (const auto& [host, expected] : cases)
        EXPECT_EQ (QuilloDaw::shortName (host), juce::String (expected)) << host;
}

// Programs count from 0 but are shown from 1 with three digits, so 9 reads "010". Outside 0 to 127
// the result is "---".
TEST (GmNamesTest, NumberedProgramNames)
{
    EXPECT_EQ (QuilloGM::gmInstrumentName (-1), "---");
    EXPECT_EQ (QuilloGM::gmInstrumentName (128), "---");
    EXPECT_EQ (QuilloGM::gmInstrumentName (0), "001 - Acoustic Grand Piano");
    EXPECT_EQ (QuilloGM::gmInstrumentName (9), "010 - Glockenspiel");
    EXPECT_EQ (QuilloGM::gmInstrumentName (127), "128 - Gunshot");
}

// The list starts with the internal synth at 0 and this track at 1, then the Receivers. A
// Receiver's index is therefore its place among the Receivers plus 2.
TEST (HeaderOutputChoicesTest, TargetsAndSelection)
{
    struct Case
    {
        const char* name;
        OutputInputs in;
        std::vector<std::tuple<Kind, juce::String, juce::String, bool>> expected; // kind, uuid, label, live
        int selected;
    };
    // "u2" has no name, so its label is the plain word "Receiver". It is second of the two, so its
    // index is 3.
    auto liveChosen = withReceivers ({ { "u1", "Bass" }, { "u2", "" } });
    liveChosen.mode = 1;
    liveChosen.auditionUuid = "u2";
    // The chosen uuid is not among the live Receivers, so an extra offline entry is added after
    // them and selected at 4.
    auto gone = liveChosen;
    gone.auditionUuid = "u9";
    // Receiver mode without a uuid gets a placeholder that isn't live, so the selection still has
    // an entry to point at.
    auto noneChosen = withReceivers ({ { "u1", "Bass" } });
    noneChosen.mode = 1;
    // The stored "u9" is gone here too, but this track is the mode, so no offline entry is added.
    auto track = withReceivers ({ { "u1", "Bass" } });
    track.mode = 2;
    track.auditionUuid = "u9";
    // With this sink status the first entry carries the device's name in place of "GM".
    OutputInputs device;
    device.sinkStatus = 1;
    device.deviceName = "IAC Bus 1";

    std::vector<Case> cases = {
        { "receiver alive", liveChosen,
          { { Kind::internalSynth, "", "GM", true }, { Kind::thisTrack, "", "", true }, { Kind::receiver, "u1", "Bass", true },
            { Kind::receiver, "u2", "Receiver", true } },
          3 },
        { "receiver gone", gone,
          { { Kind::internalSynth, "", "GM", true }, { Kind::thisTrack, "", "", true }, { Kind::receiver, "u1", "Bass", true },
            { Kind::receiver, "u2", "Receiver", true }, { Kind::receiver, "u9", "Receiver (offline)", false } },
          4 },
        { "none chosen", noneChosen,
          { { Kind::internalSynth, "", "GM", true }, { Kind::thisTrack, "", "", true }, { Kind::receiver, "u1", "Bass", true },
            { Kind::receiver, "", "Receiver", false } },
          3 },
        { "this track", track,
          { { Kind::internalSynth, "", "GM", true }, { Kind::thisTrack, "", "", true }, { Kind::receiver, "u1", "Bass", true } }, 1 },
        { "device", device, { { Kind::internalSynth, "", "IAC Bus 1", true }, { Kind::thisTrack, "", "", true } }, 0 },
    };
    for (const auto& c : cases)
    {
        const auto list = HeaderOutputChoices::targets (c.in);
        // Stops on a wrong size, because the loop below indexes the expected entries by the list's
        // own length.
        ASSERT_EQ (list.size(), c.expected.size()) << c.name;
        for (size_t i = 0; i < list.size(); ++i)
        {
            const auto& [kind, uuid, label, live] = c.expected[i];
            EXPECT_EQ (list[i].kind, kind) << c.name << " " << i;
            EXPECT_EQ (list[i].uuid, uuid) << c.name << " " << i;
            EXPECT_EQ (list[i].label, label) << c.name << " " << i;
            EXPECT_EQ (list[i].live, live) << c.name << " " << i;
        }
        EXPECT_EQ (HeaderOutputChoices::selectedIndex (c.in, list), c.selected) << c.name;
    }
    // With a custom label the caption shows the device name alone, without the "Internal Synth"
    // wording.
    EXPECT_TRUE (HeaderOutputChoices::targets (device)[0].customLabel);
    EXPECT_EQ (HeaderOutputChoices::targets (liveChosen)[2].slot, 0);
    // An offline entry has no slot, which -1 marks.
    EXPECT_EQ (HeaderOutputChoices::targets (gone)[4].slot, -1);
    EXPECT_EQ (HeaderOutputChoices::previewLabel (HeaderOutputChoices::targets (device), 0), "FILE PREVIEW: IAC Bus 1");
}

// The order of precedence: the user's drums setting beats a forced program (5 with drums gives
// "Drums"), a forced program beats the clip (9 with clip drums gives "010 - Glockenspiel"), and
// only without either does "Auto" show what the clip holds. In the clip, drums beat its program,
// and -1 means there is no program to show.
TEST (HeaderOutputChoicesTest, InstrumentText)
{
    struct Case
    {
        int forced;
        bool drums, clipDrums;
        int clipProgram;
        const char* expected;
    } cases[] = {
        { -1, false, false, 32, "Auto (033 - Acoustic Bass)" },
        { -1, false, false, -1, "Auto" },
        { -1, false, true, 32, "Auto (Drums)" },
        { -1, true, false, 32, "Drums" },
        { 5, true, false, -1, "Drums" },
        { 9, false, true, 3, "010 - Glockenspiel" },
    };
    for (const auto& c : cases)
    {
        OutputInputs in;
        in.forcedProgram = c.forced;
        in.drums = c.drums;
        in.clipDrums = c.clipDrums;
        in.clipProgram = c.clipProgram;
        EXPECT_EQ (HeaderOutputChoices::gmLabel (in), juce::String (c.expected)) << c.expected;
    }
}

// The line joins host, Receiver count, sync and follow target. With a host name the count is a
// bare number, even "0 Receivers"; without one the count becomes a sentence, and zero reads "No
// Receivers detected".
TEST (HeaderOutputChoicesTest, StatusLinesAndCaptions)
{
    auto two = withReceivers ({ { "a", "Bass" }, { "b", "Keys" } });
    two.dawSync = two.autoFollow = true;
    two.followTarget = 2;
    auto one = withReceivers ({ { "a", "Bass" } });
    auto stack = two;
    // Only the follow target differs from the Browser case: 2 names the Browser, 1 the MidiStack.
    stack.followTarget = 1;
    auto syncOnly = two;
    // Sync stays on while following is off, so the line ends after "DAW sync".
    syncOnly.autoFollow = false;
    const OutputInputs none;

    struct Case
    {
        const char* host;
        const OutputInputs* in;
        const char* expected;
    } cases[] = {
        { "Apple Logic", &two, "Logic \xc2\xb7 2 Receivers \xc2\xb7 DAW sync \xc2\xb7 Browser follows transport" },
        { "Apple Logic", &stack, "Logic \xc2\xb7 2 Receivers \xc2\xb7 DAW sync \xc2\xb7 MidiStack follows transport" },
        { "Unknown", &none, "Unknown \xc2\xb7 0 Receivers \xc2\xb7 No sync" },
        { "Reaper", &one, "Reaper \xc2\xb7 1 Receiver \xc2\xb7 No sync" },
        { "Reaper", &syncOnly, "Reaper \xc2\xb7 2 Receivers \xc2\xb7 DAW sync" },
        { "", &none, "No Receivers detected \xc2\xb7 No sync" },
        { "", &one, "1 Receiver detected in DAW \xc2\xb7 No sync" },
        { "", &two, "2 Receivers detected in DAW \xc2\xb7 DAW sync \xc2\xb7 Browser follows transport" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (HeaderOutputChoices::statusLine (c.host, *c.in), utf8 (c.expected)) << c.expected;

    EXPECT_EQ (HeaderOutputChoices::setupCaption ("Apple Logic"), "Logic setup");
    EXPECT_EQ (HeaderOutputChoices::setupCaption ("Unknown"), "Unknown setup");
    EXPECT_EQ (HeaderOutputChoices::setupCaption (""), "DAW setup");
}

TEST (HeaderOutputChoicesTest, PreviewLabels)
{
    auto in = withReceivers ({ { "u1", "Bass" }, { "u2", "" } });
    const auto list = HeaderOutputChoices::targets (in);
    // The literal is split after the opening quote because "B" and "a" are hex digits and would be
    // read as part of the \x9c escape. "Receiver" on the next line starts with no hex digit and
    // needs no split.
    EXPECT_EQ (HeaderOutputChoices::previewLabel (list, 2), utf8 ("FILE PREVIEW: Receiver \xe2\x80\x9c" "Bass\xe2\x80\x9d"));
    EXPECT_EQ (HeaderOutputChoices::previewLabel (list, 3), utf8 ("FILE PREVIEW: Receiver \xe2\x80\x9cReceiver\xe2\x80\x9d"));
    EXPECT_EQ (HeaderOutputChoices::previewLabel (list, 1), "FILE PREVIEW: This track (Quillo Doruvu)");
    EXPECT_EQ (HeaderOutputChoices::previewLabel (list, 0), "FILE PREVIEW: Internal Synth (GM)");
    // An index past the end, or an empty list, falls back to the internal synth caption.
    EXPECT_EQ (HeaderOutputChoices::previewLabel (list, 9), "FILE PREVIEW: Internal Synth (GM)");
    EXPECT_EQ (HeaderOutputChoices::previewLabel ({}, 0), "FILE PREVIEW: Internal Synth (GM)");
}

// refresh() returns true when it rebuilt the bar. That lets a poll call it again and again without
// touching the labels while nothing has changed.
TEST (HeaderOutputBarTest, RebuildsOnlyWhenInputsChange)
{
    HeaderOutputBar bar;
    // Set before the first refresh, which takes the status line and the button text from it.
    bar.hostDescription = [] { return juce::String ("Apple Logic"); };
    auto in = withReceivers ({ { "u1", "Bass" } });
    in.mode = 1;
    in.auditionUuid = "u1";
    ASSERT_TRUE (bar.refresh (in));
    EXPECT_EQ (bar.picker.selectedIndex, 2);
    EXPECT_EQ (bar.dawSetupButton.getButtonText(), "Logic setup");
    EXPECT_EQ (bar.previewLabel.getText(), utf8 ("FILE PREVIEW: Receiver \xe2\x80\x9c" "Bass\xe2\x80\x9d"));
    EXPECT_EQ (bar.statusLabel.getText(), utf8 ("Logic \xc2\xb7 1 Receiver \xc2\xb7 No sync"));
    EXPECT_EQ (bar.liveReceiverCount, 1);
    EXPECT_TRUE (bar.receiverModeActive);
    EXPECT_FALSE (bar.noReceiverChosen);

    // The same inputs leave the list object and texts alone.
    const auto* data = bar.picker.targets.data();
    // A text that refresh() would never write: if it is still there afterwards, the label wasn't
    // set again.
    bar.statusLabel.setText ("marker", juce::dontSendNotification);
    EXPECT_FALSE (bar.refresh (in));
    // The same storage address shows that the target list wasn't replaced.
    EXPECT_EQ (bar.picker.targets.data(), data);
    EXPECT_EQ (bar.statusLabel.getText(), "marker");

    // The Receiver quits: the next poll keeps it as an offline entry and selects it.
    in.receivers.clear();
    EXPECT_TRUE (bar.refresh (in));
    // Synth, this track and the offline entry. The mode and the uuid are unchanged, so the entry
    // is kept at index 2, but its name went with the Receiver and the label is generic.
    ASSERT_EQ (bar.picker.targets.size(), 3u);
    EXPECT_EQ (bar.picker.selectedIndex, 2);
    EXPECT_FALSE (bar.picker.targets[2].live);
    EXPECT_EQ (bar.picker.targets[2].label, "Receiver (offline)");
    EXPECT_EQ (bar.liveReceiverCount, 0);

    // A change of instrument alone also counts as changed inputs. Program 32 is shown as 033.
    in.forcedProgram = 32;
    EXPECT_TRUE (bar.refresh (in));
    EXPECT_EQ (bar.picker.instrumentLabel, "033 - Acoustic Bass");
    EXPECT_EQ (bar.picker.program, 32);
}
} // namespace

// The caption is one template of its label and its target: the language sets the
// punctuation between them, and the label's capitals cover every letter.
TEST (HeaderOutputChoices, ThePreviewCaptionIsOneTemplateInTheShownLanguage)
{
    const struct
    {
        const char* language;
        const char* caption;
    } cases[] = {
        { "en", "FILE PREVIEW: Internal Synth (GM)" },
        { "fr", "APER\xc3\x87U DU FICHIER : Synth\xc3\xa9 interne (GM)" },
        { "ja", "\xe3\x83\x95\xe3\x82\xa1\xe3\x82\xa4\xe3\x83\xab\xe3\x81\xae\xe3\x83\x97\xe3\x83\xac\xe3\x83\x93\xe3\x83\xa5\xe3\x83\xbc"
                "\xef\xbc\x9a\xe5\x86\x85\xe8\x94\xb5\xe3\x82\xb7\xe3\x83\xb3\xe3\x82\xbb (GM)" }, // ファイルのプレビュー：内蔵シンセ (GM)
    };
    for (const auto& c : cases)
    {
        // Lives for one turn of the loop, so each language's scope ends before the next begins.
        const quillo::test::UiLanguageScope language (c.language, true);
        // An empty list with index -1 takes the fallback target, so every word of the caption
        // comes from the translation.
        EXPECT_EQ (HeaderOutputChoices::previewLabel ({}, -1), utf8 (c.caption)) << c.language;
    }
}

// The framework's "Unknown" for a host it does not know is a word of ours: it reads in the
// shown language in the status line and the setup button, where a known host keeps its name.
TEST (HeaderOutputChoices, AnUnknownHostReadsInTheShownLanguage)
{
    const OutputInputs none;
    const quillo::test::UiLanguageScope german ("de", true);
    // The German button drops the unknown host and uses the general caption, while the status line
    // below shows the translated word.
    EXPECT_EQ (HeaderOutputChoices::setupCaption ("Unknown"), "DAW-Setup");
    EXPECT_EQ (HeaderOutputChoices::setupCaption ("Apple Logic"), "Logic-Setup");
    // The separator is part of the prefix, so the host part must end exactly there; the rest of
    // the line isn't compared.
    EXPECT_TRUE (HeaderOutputChoices::statusLine ("Unknown", none).startsWith (utf8 ("Unbekannt \xc2\xb7 "))) << HeaderOutputChoices::statusLine ("Unknown", none);
    EXPECT_TRUE (HeaderOutputChoices::statusLine ("Reaper", none).startsWith (utf8 ("Reaper \xc2\xb7 ")));
}
