// The controller input: decoding, debounce and rate limits, MIDI learn and the
// controller claim, fed the way the framework (and the loopback) feeds it.
#include "master/controller/MidiInputAdapter.h"
#include "master/midiout/MidiServiceBootstrap.h"

#include "registry/RegistryText.h"
#include "registry/SessionRegistry.h"
#include "tests/support/MessagePump.h"
#include "tests/support/ScopedTranslation.h"
#include "tests/support/TestHome.h"

#include <gtest/gtest.h>

namespace
{
using quillo::master::MidiInputAdapter;
using Key = MidiInputAdapter::MappingKey;
using Action = MidiInputAdapter::Mapping::ActionType;

// Feeds MIDI messages by hand into handleIncomingMidiMessage and records which hooks they reach.
// Time comes from a clock the tests move, so debounce and rate limits are checked to the
// millisecond without sleeping. Results can arrive through the message queue, so it has to be
// drained before anything is compared. The learn tests arm a target, send a control and look at
// the mapping, the badge and the saved files. The last test sets two adapters with different
// tokens on one registry file and follows the claim from one to the other.
juce::File adapterFolder (const char* name)
{
    auto folder = quillo::test::TestHome::folder().getNonexistentChildFile (name, "");
    folder.createDirectory();
    return folder;
}

// The play, stop and action hooks write one line each into fired, so a test can compare both what
// ran and in which order. The hooks refer to the fixture, and the adapters are locals of the
// tests, so they are gone before it.
class MidiInputAdapterTest : public ::testing::Test
{
protected:
    MidiInputAdapter::Owner hooks()
    {
        MidiInputAdapter::Owner o;
        o.dataFolder = dataFolder;
        o.clock = [this] { return clockMs; };
        o.playStackCell = [this] (int r, int c) { fired.add ("cell " + juce::String (r) + "," + juce::String (c)); };
        o.playStackColumn = [this] (int c) { fired.add ("column " + juce::String (c)); };
        o.stopStack = [this] { fired.add ("stop"); };
        o.controllerAction = [this] (int a) { fired.add ("action " + juce::String (a)); };
        return o;
    }

    // A user preset holding exactly these entries, loaded.
    void useMappings (MidiInputAdapter& a, const juce::String& entriesJson)
    {
        // Going through a preset file puts the entries under the same read rules as a real preset,
        // and gives the learn tests a file that can be rewritten.
        a.getPresetsFolder().getChildFile ("T.json").replaceWithText (R"({"presetName":"T","mappings":[)" + entriesJson + "]}");
        ASSERT_TRUE (a.loadUserPreset ("T"));
    }

    // Moves the clock before it sends. The default of 100 ms keeps messages further apart than the
    // 50 ms debounce; a step of 0 sends at the current time.
    void cc (MidiInputAdapter& a, int number, int value, int channel = 1, int64_t step = 100)
    {
        clockMs += step;
        a.handleIncomingMidiMessage (nullptr, juce::MidiMessage::controllerEvent (channel, number, value));
    }
    // Leaves the clock alone, so the caller sets the gap between two notes.
    void noteOn (MidiInputAdapter& a, int note, int channel = 1)
    {
        a.handleIncomingMidiMessage (nullptr, juce::MidiMessage::noteOn (channel, note, (juce::uint8) 100));
    }
    // Runs the queued messages first so that posted actions are counted, then empties the list:
    // each call returns only what fired since the last one.
    juce::StringArray takeFired()
    {
        quillo::test::drainQueuedMessages();
        auto out = fired;
        fired.clear();
        return out;
    }

    juce::File dataFolder = adapterFolder ("adapter");
    int64_t clockMs = 1000;
    juce::StringArray fired;
};

TEST_F (MidiInputAdapterTest, ControllerMessagesPrimeThenGivePressEdgesAndDirections)
{
    MidiInputAdapter a (hooks());
    useMappings (a, R"({"kind":"cc_button","noteOrCc":20,"channel":1,"action":"stop"},
                       {"kind":"cc_direction","noteOrCc":21,"channel":1,"direction":"up","action":"next_file"},
                       {"kind":"cc_direction","noteOrCc":21,"channel":1,"direction":"down","action":"prev_file"},
                       {"kind":"cc_direction","noteOrCc":22,"channel":0,"direction":"up","action":"next_file"},
                       {"kind":"cc_direction","noteOrCc":22,"channel":0,"direction":"down","action":"prev_file"},
                       {"kind":"cc_button","noteOrCc":23,"channel":1,"action":"stop"},
                       {"kind":"cc_direction","noteOrCc":23,"channel":1,"direction":"up","action":"next_file"})");
    struct Case
    {
        int number;
        std::vector<int> values;
        juce::StringArray expected;
    };
    // The rows run in order on one adapter and build on each other, because each controller
    // remembers its earlier values. Controller 21 is primed with 60, so 61 is a step up (action 7)
    // and going back to 60 a step down (action 6). On 22 the repeated 1 marks a relative encoder:
    // 127 after 64 then counts as a step down, where a knob would have gone up.
    const Case cases[] = {
        // A button's first press only primes; its release is no press; the next press fires.
        { 20, { 127, 0 }, {} },
        { 20, { 127 }, { "stop" } },
        // An absolute knob.
        { 21, { 60 }, {} },
        { 21, { 61 }, { "action 7" } },
        { 21, { 60 }, { "action 6" } },
        // A relative encoder repeating 1 (any-channel mapping): relative from its second message.
        { 22, { 1 }, {} },
        { 22, { 1, 1 }, { "action 7", "action 7" } },
        { 22, { 64 }, {} },
        { 22, { 127 }, { "action 6" } },
        // The press edge fires the button before the direction.
        { 23, { 127, 0 }, {} },
        { 23, { 127 }, { "stop", "action 7" } },
    };
    for (const auto& c : cases)
    {
        // Only the row's result as a whole is compared, so a row with two values expects the
        // actions of both.
        for (auto v : c.values)
            cc (a, c.number, v);
        EXPECT_EQ (takeFired(), c.expected) << "controller " << c.number << " last value " << c.values.back();
    }
}

TEST_F (MidiInputAdapterTest, NotesDebounceAt50msAndAnyChannelMappingsAnswerEveryChannel)
{
    MidiInputAdapter a (hooks());
    a.resetToPreset ("generic");
    noteOn (a, 36);
    // One millisecond short of the limit, so the second press is dropped and one line is left.
    clockMs += 49;
    noteOn (a, 36);
    EXPECT_EQ (takeFired(), juce::StringArray ({ "cell 0,0" }));

    // The clock has not moved since the last press of 36, yet this one fires: the debounce holds
    // for one control and not for the whole input.
    noteOn (a, 37, 5);
    // Exactly 50 ms is enough. The note off sent afterwards fires nothing, so two lines are
    // expected.
    clockMs += 50;
    noteOn (a, 37, 12);
    a.handleIncomingMidiMessage (nullptr, juce::MidiMessage::noteOff (12, 37));
    EXPECT_EQ (takeFired(), juce::StringArray ({ "cell 0,1", "cell 0,1" }));

    // The same note on channel 9 finds no mapping here, since this preset's keys name channel 10
    // and not 0.
    a.resetToPreset ("mpd218"); // channel 10 only
    clockMs += 100;
    noteOn (a, 36, 9);
    noteOn (a, 36, 10);
    EXPECT_EQ (takeFired(), juce::StringArray ({ "cell 0,0" }));
}

TEST_F (MidiInputAdapterTest, EncoderStepsAreRateLimitedPerAction)
{
    MidiInputAdapter a (hooks());
    useMappings (a, R"({"kind":"cc_direction","noteOrCc":30,"channel":1,"direction":"up","action":"random_file"},
                       {"kind":"cc_direction","noteOrCc":31,"channel":1,"direction":"up","action":"play_stop"},
                       {"kind":"cc_direction","noteOrCc":32,"channel":1,"direction":"up","action":"next_file"})");
    for (int number : { 30, 31, 32 })
    {
        // Every controller starts at the same time, which makes the counts comparable: it is
        // primed at 100000 and its 20 steps fall on 100050 to 101000.
        clockMs = 100000;
        cc (a, number, 1, 1, 0); // primes
        for (int i = 0; i < 20; ++i)
            cc (a, number, 1, 1, 50); // one step every 50 ms for a second
    }
    const auto got = takeFired();
    int random = 0, play = 0, next = 0;
    for (const auto& line : got)
        (line == "action 8" ? random : line == "action 9" ? play : next) += 1;
    // Runs at 100050, 100250, 100450, 100650 and 100850; the next one would be due at 101050,
    // after the last step.
    EXPECT_EQ (random, 5) << "every 200 ms";
    // Runs at 100050 and 100750; the next one would be due at 101450.
    EXPECT_EQ (play, 2) << "every 700 ms";
    EXPECT_EQ (next, 20) << "no limit";
}

class MidiLearnTest : public MidiInputAdapterTest
{
protected:
    // Learns the next note for the target and lets the result reach the message thread.
    void learnNote (MidiInputAdapter& a, Action type, int row, int col, int note, int channel)
    {
        a.startLearning (type, row, col);
        // Takes the note past the debounce, as the conflict test learns note 36 twice.
        clockMs += 100;
        noteOn (a, note, channel);
        quillo::test::drainQueuedMessages();
    }
    // A missing key gives false here, so a test can ask for a mapping that may be gone.
    static bool holds (const MidiInputAdapter& a, const Key& key, Action type, int row, int col)
    {
        const auto m = a.copyMappings();
        const auto found = m.find (key);
        return found != m.end() && found->second.sameTarget (type, row, col);
    }
};

TEST_F (MidiLearnTest, AConflictWithTheAnyChannelPresetKeyIsAskedAndReplacingItRemovesBoth)
{
    MidiInputAdapter a (hooks());
    a.resetToPreset ("generic");
    int completes = 0;
    a.addLearnListener (this, [&completes] { ++completes; }, {});
    std::vector<std::pair<Key, MidiInputAdapter::Mapping>> asked;
    MidiInputAdapter::ConflictDecision decide;
    // The handler only stores the question and the decision, and returns. The learn stays open
    // until the test calls decide, the way a dialog would answer later.
    a.onLearnConflict = [&] (const Key&, const MidiInputAdapter::Mapping&, const Key& k, const MidiInputAdapter::Mapping& m,
                             MidiInputAdapter::ConflictDecision d) {
        asked.emplace_back (k, m);
        decide = std::move (d);
    };

    // The learned key would be note 36 on channel 1, a different key from the preset's 36 on
    // channel 0. It still conflicts, because the any-channel key answers channel 1 too.
    learnNote (a, Action::cell, 0, 1, 36, 1);
    ASSERT_EQ (asked.size(), 1u);
    EXPECT_EQ (asked[0].first, (Key { Key::note, 36, 0, 0 }));
    EXPECT_TRUE (asked[0].second.sameTarget (Action::cell, 0, 0));

    decide (false); // declined: nothing changes, learning still completes
    EXPECT_EQ (completes, 1);
    EXPECT_TRUE (holds (a, { Key::note, 36, 0, 0 }, Action::cell, 0, 0));
    EXPECT_EQ (a.copyMappings().size(), 20u);

    asked.clear();
    learnNote (a, Action::cell, 0, 1, 36, 1);
    ASSERT_EQ (asked.size(), 1u);
    decide (true);
    EXPECT_EQ (completes, 2);
    const auto m = a.copyMappings();
    EXPECT_TRUE (holds (a, { Key::note, 36, 1, 0 }, Action::cell, 0, 1));
    EXPECT_EQ (m.count ({ Key::note, 36, 0, 0 }), 0u) << "the any-channel key went";
    EXPECT_EQ (m.count ({ Key::note, 37, 0, 0 }), 0u) << "the old key of cell 0,1 went";
    // Two keys went, 36 and 37 on any channel, and one came, 36 on channel 1: 20 - 2 + 1 = 19.
    EXPECT_EQ (m.size(), 19u);
    EXPECT_TRUE (a.modified) << "a built-in preset stays modified";
    // The test never calls saveToFile, so accepting the learn has written the file by itself.
    EXPECT_TRUE (a.getMappingsFile().loadFileAsString().contains ("\"channel\": 1"));
    // The callbacks refer to locals that end before the adapter does, so the listener is taken off
    // first.
    a.removeLearnListener (this);
}

TEST_F (MidiLearnTest, TheSameTargetTwiceLeavesOneMappingAndStaleResultsAreDropped)
{
    MidiInputAdapter a (hooks());
    a.resetToPreset ("generic");
    learnNote (a, Action::nextFile, -1, -1, 70, 2);
    learnNote (a, Action::nextFile, -1, -1, 71, 2);
    int bound = 0;
    // Learning note 71 has to remove the mapping to note 70. Without that, both would trigger the
    // same action and the badge could show only one of them.
    for (const auto& [key, mapping] : a.copyMappings())
        bound += mapping.sameTarget (Action::nextFile, -1, -1) ? 1 : 0;
    EXPECT_EQ (bound, 1);
    // Note 71 is B3 when middle C, note 60, is counted as C3.
    EXPECT_EQ (a.getBadgeForTarget (Action::nextFile, -1, -1), "B3 ch2");

    // The capture is posted; cancelling before it arrives leaves everything as it was.
    a.startLearning (Action::prevFile, -1, -1);
    clockMs += 100;
    noteOn (a, 72, 2);
    a.cancelLearning();
    quillo::test::drainQueuedMessages();
    EXPECT_EQ (a.getBadgeForTarget (Action::prevFile, -1, -1), "");
    EXPECT_TRUE (takeFired().isEmpty()) << "a captured control runs no action";
}

TEST_F (MidiLearnTest, LearningUnderAUserPresetRewritesItsFile)
{
    MidiInputAdapter a (hooks());
    useMappings (a, R"({"kind":"note","noteOrCc":40,"channel":0,"action":"stop"})");
    a.startLearning (Action::rowMute, 2, -1);
    clockMs += 100;
    // One controller value gives no direction, so learning needs a second: 11 after 10 is a step
    // up, which the badge words as "left".
    a.handleIncomingMidiMessage (nullptr, juce::MidiMessage::controllerEvent (3, 21, 10));
    a.handleIncomingMidiMessage (nullptr, juce::MidiMessage::controllerEvent (3, 21, 11));
    quillo::test::drainQueuedMessages();
    // The learn went into the preset's own file, so nothing differs from it. Under a built-in
    // preset, which has no such file, the flag stays set.
    EXPECT_FALSE (a.modified);
    EXPECT_EQ (a.getBadgeForTarget (Action::rowMute, 2, -1), "CC21 left ch3");
    const auto presetText = a.getUserPresetFile ("T").loadFileAsString();
    EXPECT_TRUE (presetText.contains ("\"cc_direction\"") && presetText.contains ("\"up\"")) << presetText;
    EXPECT_TRUE (a.getMappingsFile().loadFileAsString().contains ("\"row_mute\""));
}

// The grid's badge reads in the chosen language: the direction and the channel are whole templates.
TEST_F (MidiLearnTest, TheBadgeIsTranslatedWithItsNumberAndChannel)
{
    MidiInputAdapter a (hooks());
    useMappings (a, R"({"kind":"cc_direction","noteOrCc":21,"channel":3,"direction":"down","action":"row_mute","row":2,"col":-1})");
    // The control's text is made first and then put into the channel's template: 21 gives "CC21
    // rechts", and with channel 3 that becomes "CC21 rechts Kanal 3". The table has to live until
    // the badge is read.
    const quillo::test::ScopedTranslation table ("language: Test\n"
                                                 "\"CC{number} right\" = \"CC{number} rechts\"\n"
                                                 "\"{control} ch{channel}\" = \"{control} Kanal {channel}\"\n");
    EXPECT_EQ (a.getBadgeForTarget (Action::rowMute, 2, -1), "CC21 rechts Kanal 3");
}

TEST_F (MidiLearnTest, LearnModeOffCancelsAnArmedLearnAndTellsListeners)
{
    MidiInputAdapter a (hooks());
    int completes = 0, modes = 0;
    a.addLearnListener (this, [&] { ++completes; }, [&] { ++modes; });
    a.setLearnMode (true);
    a.startLearning (Action::playStop, -1, -1);
    a.setLearnMode (false);
    // Cancelling counts as completing, so a listener waiting for the learn is told even though
    // nothing was learned.
    EXPECT_EQ (completes, 1);
    // Once for switching on and once for switching off.
    EXPECT_EQ (modes, 2);
    EXPECT_FALSE (a.getLearnState().learningArmed);
    // Removal goes by the pointer given when adding. Switching the mode on afterwards leaves the
    // count at 2.
    a.removeLearnListener (this);
    a.setLearnMode (true);
    EXPECT_EQ (modes, 2);
}

// Two Doruvus on one registry file: only the token holder claims the controller.
TEST_F (MidiInputAdapterTest, OnlyOneDoruvuClaimsTheControllerAndAFreeClaimIsTakenOnTheNextTick)
{
    quillo::master::MidiServiceBootstrap::registerInstance();
    ASSERT_TRUE (quillo::test::pumpMessagesUntil ([] { return quillo::master::MidiServiceBootstrap::isReady(); },
                                                  std::chrono::seconds (5)));
    const auto file = dataFolder.getChildFile ("registry.dat");
    // Two mappings of one file in one process stand in for two instances. Both are declared before
    // the adapters, whose hooks refer to them.
    SessionRegistry first (file, {}), second (file, {});
    ASSERT_TRUE (first.isMapped() && second.isMapped());
    ASSERT_GE (first.registerMaster ("session-a", "token-a").slot, 0);

    const auto adapterFor = [this] (SessionRegistry& registry, const char* token) {
        auto o = hooks();
        o.ownerToken = token;
        o.registry = [&registry] { return &registry; };
        o.ownsMidiInput = [&registry, token] { return registry.ownsMidiInput (token); };
        o.releaseMidiInput = [&registry, token] { registry.releaseMidiInput (token); };
        return std::make_unique<MidiInputAdapter> (o);
    };
    // Reads through the first mapping whoever wrote last, so it also shows that writes made
    // through the second one arrive there.
    const auto holder = [&] { return SessionRegistry::readStr (first.layout()->tail.midiInputOwnerToken); };

    auto a = adapterFor (first, "token-a");
    auto b = adapterFor (second, "token-b");
    a->selectDevice ({});
    // This selection finds the claim taken. It is remembered all the same, so a later tick can
    // claim without a new selection.
    b->selectDevice ({});
    EXPECT_EQ (holder(), "token-a");
    b->timerCallback();
    EXPECT_EQ (holder(), "token-a") << "a live Doruvu keeps it";

    a->disableInput();
    EXPECT_EQ (holder(), "");
    b->timerCallback();
    EXPECT_EQ (holder(), "token-b");

    // A token left by a Doruvu that is gone is taken over.
    quillo::registry::writeText (first.layout()->tail.midiInputOwnerToken, "token-of-a-dead-doruvu");
    b->timerCallback();
    EXPECT_EQ (holder(), "token-b");
    // Has to come before the MIDI service is unregistered and while the second registry still
    // exists, as giving up the claim goes through it.
    b.reset();
    EXPECT_EQ (holder(), "") << "destruction gives it up";
    quillo::master::MidiServiceBootstrap::unregisterInstance();
}
} // namespace
