// The session's controller input over a real adapter, and once the adapter is gone.
#include "ui/session/ProcessorControllerInputPort.h"

#include "app/threads/ThreadRole.h"
#include "master/controller/MidiInputAdapter.h"
#include "tests/support/MessagePump.h"
#include "tests/support/TestHome.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
using quillo::master::MidiInputAdapter;
using quillo::ui::ControllerInputPort;
using Action = ControllerInputPort::ActionType;

// The fixture holds a real adapter and the port under test side by side. Tests change the adapter
// directly and read the result through the port, or the other way round, and can destroy the
// adapter while the port lives on.
class ProcessorControllerInputPortTest : public ::testing::Test
{
protected:
    ProcessorControllerInputPortTest()
    {
        // Each test gets a folder name that is not taken yet, and the folder is created at once so
        // that the next fixture cannot pick the same one. Mappings and presets saved by one test
        // therefore never turn up in another.
        MidiInputAdapter::Owner o;
        o.dataFolder = quillo::test::TestHome::folder().getNonexistentChildFile ("controller-port", "");
        o.dataFolder.createDirectory();
        adapter = std::make_unique<MidiInputAdapter> (o);
    }

    // Declaration order matters: input is built from messageThread, so it must come after it, and
    // members are destroyed in reverse, so the port goes before the role and the adapter.
    std::unique_ptr<MidiInputAdapter> adapter;
    quillo::ThreadRole messageThread { "controller port test message thread" };
    // The lambda reads the unique_ptr at every call instead of keeping a pointer, so after
    // adapter.reset() the port is handed null, not a dangling address.
    quillo::ui::ProcessorControllerInputPort input { [this] { return adapter.get(); }, messageThread };
};

TEST_F (ProcessorControllerInputPortTest, AnswersWithCopiesOfTheAdaptersState)
{
    adapter->setLearnMode (true);
    // The last argument is the column, read back below as learn.column; a column action leaves the
    // place before it at -1, and a stop leaves both at -1.
    input.startLearning (Action::column, -1, 2);
    const auto learn = input.getLearnState();
    EXPECT_TRUE (learn.learnMode);
    EXPECT_TRUE (learn.learning);
    EXPECT_EQ (learn.actionType, (int) Action::column);
    EXPECT_EQ (learn.column, 2);

    // A learned note comes back as the grid's note mapping and as the target's badge.
    adapter->handleIncomingMidiMessage (nullptr, juce::MidiMessage::noteOn (1, 36, (juce::uint8) 100));
    // Learning ends inside the MIDI call, before any message is pumped, while the badge is waited
    // for with the message loop running.
    EXPECT_FALSE (input.getLearnState().learning) << "the control was taken at once";
    ASSERT_TRUE (quillo::test::pumpMessagesUntil ([&] { return input.getBadgeForTarget (Action::column, -1, 2).isNotEmpty(); },
                                                  quillo::test::failureDeadline));
    // This has to be an ASSERT: with an empty list the [0] reads below would be out of bounds.
    ASSERT_EQ (input.copyNoteMappings().size(), 1u);
    EXPECT_EQ (input.copyNoteMappings()[0].note, 36);
    EXPECT_EQ (input.copyNoteMappings()[0].column, 2);
    // Note 36 is C1 where middle C, note 60, is C3: two octaves, or 24 semitones, lower. Only the
    // start of the badge is compared.
    EXPECT_TRUE (input.getBadgeForTarget (Action::column, -1, 2).startsWith ("C1")) << input.getBadgeForTarget (Action::column, -1, 2);
    EXPECT_TRUE (input.getPreset().modified);

    EXPECT_TRUE (input.endControllerLearn());
    EXPECT_FALSE (adapter->learnMode.load());
    EXPECT_FALSE (input.endControllerLearn()) << "learn mode was already off";

    // The file is deleted first so that its presence afterwards can only come from the removal's
    // own save.
    adapter->getMappingsFile().deleteFile();
    input.removeMappingForTarget (Action::column, -1, 2);
    EXPECT_TRUE (input.copyNoteMappings().empty());
    EXPECT_TRUE (adapter->getMappingsFile().existsAsFile()) << "the removal is saved at once";

    input.disableInput();
    EXPECT_TRUE (input.getDeviceChoice().disabled);
    EXPECT_FALSE (input.padsKeepWhatWasSent());
    input.sendPadMessage (0x96, 0, 1); // no pad output: nothing is sent and nothing kept
    EXPECT_FALSE (input.padsKeepWhatWasSent());
}

// As the window found it while the processor was being destroyed: no input, so every
// verb is a no-op and every answer empty, and no file changes.
TEST_F (ProcessorControllerInputPortTest, OnceTheAdapterIsGoneNothingIsTouchedAndEveryAnswerIsEmpty)
{
    ASSERT_TRUE (input.copyToUserPreset ("Kept"));
    // The file and folder are copied out as values now, because the adapter cannot be asked for
    // them after the reset.
    const auto kept = adapter->getUserPresetFile ("Kept");
    const auto presets = adapter->getPresetsFolder();
    // Learn mode is left on so that the "learn state" answer below is empty because the adapter is
    // gone, not because it was off anyway.
    adapter->setLearnMode (true);
    adapter.reset();

    EXPECT_FALSE (input.hasControllerInput());
    const std::function<void()> verbs[] = {
        [&] { input.setLearnMode (true); },
        [&] { input.startLearning (Action::stop, -1, -1); },
        [&] { input.cancelLearning(); },
        [&] { input.removeMappingForTarget (Action::stop, -1, -1); },
        [&] { input.addLearnListener (this, [] {}, [] {}); },
        [&] { input.removeLearnListener (this); },
        [&] { input.setLearnConflictHandler ({}); },
        [&] { input.sendPadMessage (0x96, 1, 1); },
        [&] { input.chooseDevice ("any"); },
        [&] { input.disableInput(); },
        [&] { input.resetToPreset ("generic"); },
        [&] { input.deleteUserPreset ("Kept"); },
        [&] { input.saveMappings(); },
        [&] { input.setMonitorEnabled (true); },
    };
    // The verbs run before the answers are read, so the answers also show that none of them, such
    // as setLearnMode (true), left anything behind in the port.
    for (const auto& verb : verbs)
        verb();
    EXPECT_TRUE (kept.existsAsFile()) << "the delete did nothing";

    // Each check returns true when its answer is empty; the name beside it tells which one failed.
    const std::pair<const char*, std::function<bool()>> emptyAnswers[] = {
        { "learn state", [&] { return ! input.getLearnState().learnMode && ! input.getLearnState().learning; } },
        { "end learn", [&] { return ! input.endControllerLearn(); } },
        { "badge", [&] { return input.getBadgeForTarget (Action::stop, -1, -1).isEmpty(); } },
        { "note mappings", [&] { return input.copyNoteMappings().empty(); } },
        { "pad output", [&] { return ! input.isPadOutputOpen() && ! input.padsKeepWhatWasSent(); } },
        { "devices", [&] { return input.getAvailableInputDevices().empty(); } },
        { "device choice", [&] { return ! input.getDeviceChoice().disabled && input.getDeviceChoice().identifier.isEmpty(); } },
        { "preset", [&] { return input.getPreset().id.isEmpty() && ! input.getPreset().modified; } },
        { "user presets", [&] { return input.getUserPresetNames().isEmpty(); } },
        { "load", [&] { return ! input.loadUserPreset ("Kept"); } },
        { "create", [&] { return ! input.createEmptyUserPreset ("New"); } },
        { "copy", [&] { return ! input.copyToUserPreset ("Copy"); } },
        { "rename", [&] { return ! input.renameUserPreset ("Kept", "Moved"); } },
        { "presets folder", [&] { return input.getPresetsFolder() == juce::File(); } },
        { "monitor log", [&] { return input.getMonitorLog().empty(); } },
    };
    for (const auto& [what, isEmpty] : emptyAnswers)
        EXPECT_TRUE (isEmpty()) << what;
    EXPECT_TRUE (kept.existsAsFile());
    // A create or copy that got through would make this 2. A rename would leave it at 1, but then
    // the check on the kept file fails.
    EXPECT_EQ (presets.findChildFiles (juce::File::findFiles, false, "*.json").size(), 1);
}
// What the grid's learn presses and menu ask: a cancelled target leaves learn mode on, a
// learned stop removed is gone from the rewritten mappings file, and learn mode ends.
TEST_F (ProcessorControllerInputPortTest, ACancelKeepsLearnModeAndARemovedStopIsGoneFromTheFile)
{
    input.setLearnMode (true);
    input.startLearning (Action::cell, 0, 0);
    EXPECT_TRUE (input.getLearnState().learning);
    // Only the target is dropped, so the stop below can be learned without switching learn mode on
    // again.
    input.cancelLearning();
    EXPECT_FALSE (input.getLearnState().learning);
    EXPECT_TRUE (input.getLearnState().learnMode);

    input.startLearning (Action::stop, -1, -1);
    adapter->handleIncomingMidiMessage (nullptr, juce::MidiMessage::noteOn (1, 40, (juce::uint8) 100));
    ASSERT_TRUE (quillo::test::pumpMessagesUntil ([&] { return input.getBadgeForTarget (Action::stop, -1, -1).isNotEmpty(); },
                                                  quillo::test::failureDeadline));
    const auto file = adapter->getMappingsFile();
    file.deleteFile();
    input.removeMappingForTarget (Action::stop, -1, -1);
    EXPECT_TRUE (input.getBadgeForTarget (Action::stop, -1, -1).isEmpty());
    // Existence is checked as well because a missing file loads as an empty string, which would
    // pass the next check without any save.
    EXPECT_TRUE (file.existsAsFile());
    EXPECT_FALSE (file.loadFileAsString().contains ("\"stop\""));

    input.setLearnMode (false);
    EXPECT_FALSE (input.getLearnState().learnMode);
    // The adapter's own flag is read too, to show that the port changed the adapter and not just
    // its own answer.
    EXPECT_FALSE (adapter->learnMode.load());
}
} // namespace
