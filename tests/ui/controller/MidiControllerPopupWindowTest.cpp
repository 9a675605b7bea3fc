// The controller popup's preset management through its real dialogs, on a real controller
// input and on the fake port.
#include "ui/controller/MidiControllerPopup.h"

#include "app/threads/ThreadRole.h"
#include "master/controller/MidiInputAdapter.h"
#include "tests/support/ComponentTree.h"
#include "tests/support/FakeControllerInputPort.h"
#include "tests/support/MessagePump.h"
#include "tests/support/ScopedTranslation.h"
#include "tests/support/TestHome.h"
#include "tests/support/TestWindow.h"
#include "ui/session/ProcessorControllerInputPort.h"
#include "ui/toolkit/QuilloMessageDialog.h"

#include <gtest/gtest.h>

namespace
{
using quillo::master::MidiInputAdapter;
using quillo::test::FakeControllerInputPort;
using quillo::test::TestWindow;
using quillo::ui::MidiControllerPopup;
using quillo::ui::QuilloMessageDialog;

using quillo::test::childrenOf;

// The popup in a window over whichever input the fixture gives, and its dialogs.
class PopupDialogs : public ::testing::Test
{
protected:
    // Puts a new popup into the editor component and opens a window over it. The editor only
    // refers to the popup as its child; the fixture's pointer owns it.
    void show (quillo::ui::ControllerInputPort& input)
    {
        popup = std::make_unique<MidiControllerPopup> (input, windowClosing);
        editor.addAndMakeVisible (*popup);
        popup->setTopLeftPosition (10, 10);
        window = std::make_unique<TestWindow> (editor, 800, 600);
    }
    // Deletes dialogs a test left open, one per pass: each delete takes the dialog out of the
    // editor's tree, so dialog() finally returns null and the loop ends. The window goes before
    // the popup it displays, and the last pump delivers what is still queued. It also has to cope
    // with a skipped SetUp(), where popup and window are null.
    void TearDown() override
    {
        while (auto* d = dialog())
            delete d;
        window.reset();
        popup.reset();
        TestWindow::pump();
    }

    // Takes the last dialog in the tree, or null when none is open. A message that follows a
    // question is thus the one found.
    QuilloMessageDialog* dialog()
    {
        const auto all = childrenOf<QuilloMessageDialog> (editor);
        return all.empty() ? nullptr : all.back();
    }
    // Pumps first, so a dialog opened by the previous step has had its messages handled, then
    // looks for a label with exactly this text. "New Preset" therefore does not match a dialog
    // titled "Copy to New Preset". With no dialog open it returns false.
    bool dialogShows (const juce::String& text)
    {
        TestWindow::pump();
        auto* d = dialog();
        if (d == nullptr)
            return false;
        for (auto* label : childrenOf<juce::Label> (*d))
            if (label->getText() == text)
                return true;
        return false;
    }
    juce::String dialogInput()
    {
        auto editors = childrenOf<juce::TextEditor> (*dialog());
        return editors.empty() ? juce::String ("<none>") : editors.front()->getText();
    }
    // Types the text (when given) and presses the dialog's button with that text.
    void answer (const juce::String& buttonText, const juce::String* typed = nullptr)
    {
        auto* d = dialog();
        // A failed ASSERT leaves only this helper; the calling test carries on with its next line.
        ASSERT_NE (d, nullptr);
        if (typed != nullptr)
            childrenOf<juce::TextEditor> (*d).front()->setText (*typed);
        for (auto* b : childrenOf<quillo::ui::StyledButton> (*d))
            if (b->getButtonText() == buttonText)
            {
                // triggerClick() posts the click as a message, so nothing happens until the pump.
                // The click may delete the dialog together with the buttons being looped over,
                // hence the return straight after it.
                b->triggerClick();
                TestWindow::pump();
                return;
            }
        FAIL() << "no button " << buttonText;
    }
    // Runs the whole path of a new preset, from opening the dialog to pressing Create. Whether the
    // name was accepted is left to the caller, who checks the state or dismisses the refusal.
    void create (const juce::String& name)
    {
        popup->showNewPresetDialog();
        ASSERT_TRUE (dialogShows ("New Preset"));
        answer ("Create", &name);
    }
    void dismissMessage (const juce::String& title)
    {
        // EXPECT rather than ASSERT: with a wrong title, OK is still pressed, so that the message
        // does not stand in the way of later steps.
        EXPECT_TRUE (dialogShows (title)) << title;
        answer ("OK");
    }

    // Declared before popup and window, so it is still alive when either of them is destroyed.
    juce::Component editor;
    // Shared with every popup built here. A test sets it to play the part of a window that has
    // begun to close.
    std::shared_ptr<std::atomic<bool>> windowClosing = std::make_shared<std::atomic<bool>> (false);
    std::unique_ptr<MidiControllerPopup> popup;
    std::unique_ptr<TestWindow> window;
};

// The popup on a real adapter, so results can be read from preset files and adapter state rather
// than from recorded calls.
class MidiControllerPopupWindow : public PopupDialogs
{
protected:
    void SetUp() override
    {
        // gtest still calls TearDown() after a skip, with adapter, popup and window all null.
        QUILLO_SKIP_WITHOUT_DISPLAY();
        MidiInputAdapter::Owner o;
        o.dataFolder = quillo::test::TestHome::folder().getNonexistentChildFile ("popup", "");
        o.dataFolder.createDirectory();
        adapter = std::make_unique<MidiInputAdapter> (o);
        show (input);
    }
    void TearDown() override
    {
        // The popup must go first: its port still looks up the adapter, which is released only
        // afterwards.
        PopupDialogs::TearDown();
        adapter.reset();
        TestWindow::pump();
    }

    std::unique_ptr<MidiInputAdapter> adapter;
    quillo::ThreadRole messageThread { "popup test message thread" };
    // The lambda yields null once adapter is reset, which is how a test makes the input disappear
    // beneath an open dialog.
    quillo::ui::ProcessorControllerInputPort input { [this] { return adapter.get(); }, messageThread };
};

TEST_F (MidiControllerPopupWindow, NewCopyRenameAndDeleteThroughTheirDialogs)
{
    create ("My Set");
    EXPECT_EQ (adapter->preset, "user:My Set");
    EXPECT_TRUE (adapter->copyMappings().empty());
    EXPECT_TRUE (adapter->learnMode.load()) << "ready to learn";
    // 342 is the popup's height while learning; monitoring makes it 312, and with both off it is
    // 112.
    EXPECT_EQ (popup->getHeight(), 342);
    EXPECT_TRUE (adapter->getUserPresetFile ("My Set").existsAsFile());
    EXPECT_EQ (popup->getPresetBox().getText(), "My Set");

    // Three refusals in a row, each with its own message: a name that differs from an existing one
    // only in case, the name of a built-in preset, and a name of nothing but punctuation.
    create ("my set");
    dismissMessage ("Name Exists");
    create ("Generic (C1)");
    dismissMessage ("Reserved Name");
    create ("?!");
    dismissMessage ("Invalid Name");

    // Without a user preset name the menu still lists all its entries, but there is nothing that
    // could be renamed or deleted, so those two are disabled.
    const auto builtIn = popup->buildPresetMenu ({});
    juce::PopupMenu::MenuItemIterator it (builtIn);
    juce::StringArray disabled;
    while (it.next())
        if (! it.getItem().isEnabled)
            disabled.add (it.getItem().text);
    EXPECT_EQ (disabled, juce::StringArray ({ "Rename...", "Delete" }));

    // The menu results used below are 1 for rename, 2 for copy and 3 for delete; the second
    // argument is the preset they apply to.
    popup->handlePresetMenuResult (2, "My Set");
    ASSERT_TRUE (dialogShows ("Copy to New Preset"));
    EXPECT_EQ (dialogInput(), "My Set Copy");
    answer ("Copy");
    EXPECT_TRUE (adapter->getUserPresetFile ("My Set Copy").existsAsFile());
    EXPECT_EQ (adapter->preset, "user:My Set Copy");

    popup->handlePresetMenuResult (1, "My Set");
    ASSERT_TRUE (dialogShows ("Rename Preset"));
    // A change of case alone counts as a name already taken, so the rename is refused and "My Set"
    // stays for the next step.
    const juce::String sameInOtherCase ("MY SET");
    answer ("Rename", &sameInOtherCase);
    dismissMessage ("Rename Failed");
    // Stored in another case than the preset's name on purpose: the rename must find the device's
    // entry without regard to case and move it to the new name.
    adapter->devicePresets["hw:1"] = "user:my set";
    popup->handlePresetMenuResult (1, "My Set");
    const juce::String renamed ("Live Pads");
    answer ("Rename", &renamed);
    EXPECT_FALSE (adapter->getUserPresetFile ("My Set").exists());
    EXPECT_TRUE (adapter->getUserPresetFile ("Live Pads").loadFileAsString().contains ("\"Live Pads\""));
    EXPECT_EQ (adapter->devicePresets["hw:1"], "user:Live Pads");
    // The current preset was "My Set Copy" until now; renaming another one makes that one current.
    EXPECT_EQ (adapter->preset, "user:Live Pads");

    popup->handlePresetMenuResult (3, "Live Pads");
    ASSERT_TRUE (dialogShows ("Delete Preset?"));
    answer ("Delete");
    EXPECT_FALSE (adapter->getUserPresetFile ("Live Pads").exists());
    // Deleting the current preset falls back to "generic", and the device entry that pointed to it
    // is erased rather than left dangling.
    EXPECT_EQ (adapter->preset, "generic");
    EXPECT_EQ (adapter->devicePresets.count ("hw:1"), 0u);
}

TEST_F (MidiControllerPopupWindow, TheDeleteQuestionNamesThePresetInsideItsTranslatedSentence)
{
    create ("My Set");
    // The key is the whole sentence with {name} still in it, so the lookup has to come before the
    // name is put in; the other way round, "My Set" would be part of the key and nothing would
    // match. Texts not in the table stay as they are, so the Cancel button is still found by its
    // English text.
    const quillo::test::ScopedTranslation table (
        "language: Test\n\"Delete MIDI preset \\\"{name}\\\"?\" = \"Vorlage \\\"{name}\\\" entfernen?\"\n");
    popup->handlePresetMenuResult (3, "My Set");
    EXPECT_TRUE (dialogShows ("Vorlage \"My Set\" entfernen?"));
    answer ("Cancel");
    EXPECT_TRUE (adapter->getUserPresetFile ("My Set").existsAsFile());
}

TEST_F (MidiControllerPopupWindow, MonitorAndLearnExcludeEachOtherAndDialogsOutliveTheAdapter)
{
    popup->toggleLearnMode();
    EXPECT_TRUE (adapter->learnMode.load());
    popup->toggleMonitorMode();
    EXPECT_FALSE (adapter->learnMode.load()) << "monitor ends learning";
    EXPECT_TRUE (adapter->monitorEnabled.load());
    EXPECT_EQ (popup->getHeight(), 312);
    // Channel 2, note 60 and velocity 99 become "Ch2", "C3" and "vel=99". The timer callback is
    // called by hand so the test need not wait for it, and contains() is used because the line
    // begins with the current time.
    adapter->handleIncomingMidiMessage (nullptr, juce::MidiMessage::noteOn (2, 60, (juce::uint8) 99));
    popup->timerCallback();
    EXPECT_TRUE (popup->getMonitorView().getText().contains ("  NoteOn  Ch2  C3  vel=99\n"));
    popup->toggleMonitorMode();
    EXPECT_EQ (popup->getHeight(), 112);

    popup->showNewPresetDialog();
    ASSERT_TRUE (dialogShows ("New Preset"));
    // The dialog hangs in the editor's tree and not in the popup's, so it outlives the popup. Its
    // Create button is then pressed with both popup and adapter gone.
    popup.reset();
    adapter.reset();
    const juce::String name ("Late");
    answer ("Create", &name); // the adapter is gone: nothing happens
    EXPECT_EQ (dialog(), nullptr);
}
// The popup with the processor gone: what it shows is what the port answers, what it
// does is what the port is asked.
class MidiControllerPopupOnFakePort : public PopupDialogs
{
protected:
    // Everything the popup reads has to be in the fake before show(), since the popup fills its
    // boxes when it is built. The true in preset marks the mappings as differing from the saved
    // preset.
    void SetUp() override
    {
        QUILLO_SKIP_WITHOUT_DISPLAY();
        input.controllerInput = true;
        input.inputDevices = { { "Pad A", "id-a" }, { "Pad B", "id-b" } };
        input.userPresetNames = { "Live", "Studio" };
        input.preset = { "user:Studio", "generic", true };
        show (input);
    }
    // Starts over with a new popup on the same fake. windowClosing is cleared before show()
    // because the new popup shares the flag an earlier round may have set.
    void reopen()
    {
        while (auto* d = dialog())
            delete d;
        popup.reset();
        window.reset();
        windowClosing->store (false);
        show (input);
    }

    FakeControllerInputPort input;
};

TEST_F (MidiControllerPopupOnFakePort, ShowsTheDeviceAndPresetAndAsksThePortForChanges)
{
    // Each row is a stored choice and the text it must give. Disabled gives "Off", an empty
    // identifier "All Devices", and an identifier that matches no listed device leaves the box
    // blank.
    const struct
    {
        FakeControllerInputPort::DeviceChoice choice;
        const char* shown;
    } devices[] = {
        { { true, {} }, "Off" },
        { { false, "id-b" }, "Pad B" },
        { { false, {} }, "All Devices" },
        { { false, "id-unplugged" }, "" },
    };
    for (const auto& d : devices)
    {
        input.deviceChoice = d.choice;
        // Built anew for each choice, as the box is read right after construction; the fixture's
        // own popup stays open beside it.
        MidiControllerPopup shownAlone (input, windowClosing);
        EXPECT_EQ (shownAlone.getDeviceBox().getText(), d.shown) << d.shown;
    }

    EXPECT_EQ (popup->getPresetBox().getText(), "Studio");
    EXPECT_TRUE (popup->getPresetActionsButton().selected) << "the mappings differ from the saved preset";
    EXPECT_EQ (popup->getPresetActionsButton().getTooltip(), "Preset actions - mappings differ from saved preset");

    const int saves = input.mappingSaves;
    // Item 3 is Pad B, the second device, and 1000 is Off. The synchronous notification runs the
    // popup's handler before the call returns, so the port can be checked at once.
    popup->getDeviceBox().setSelectedId (3, juce::sendNotificationSync);
    EXPECT_FALSE (input.deviceChoice.disabled);
    EXPECT_EQ (input.deviceChoice.identifier, "id-b");
    popup->getDeviceBox().setSelectedId (1000, juce::sendNotificationSync);
    EXPECT_TRUE (input.deviceChoice.disabled);
    EXPECT_EQ (input.mappingSaves, saves + 2) << "each device choice rewrites the mappings file";

    // Item 101 is Live, the first user preset, while 2 is a built-in one. Choosing a preset also
    // clears the mark for differing mappings.
    popup->getPresetBox().setSelectedId (101, juce::sendNotificationSync);
    EXPECT_EQ (input.preset.id, "user:Live");
    EXPECT_FALSE (popup->getPresetActionsButton().selected);
    popup->getPresetBox().setSelectedId (2, juce::sendNotificationSync);
    EXPECT_EQ (input.preset.id, "apc_mini_mk2");
    EXPECT_EQ (popup->getPresetBox().getText(), "APC mini mk2");

    // juce::Time counts months from 0, so 11 is December. The time is built as local time and
    // shown as local time, so the expected text holds in any time zone; 1000 ms later turns
    // 21:05:09 into 21:05:10.
    const auto at = juce::Time (2026, 11, 30, 21, 5, 9).toMilliseconds();
    input.monitorLog = { { at, "NoteOn  Ch2  C3  vel=99" }, { at + 1000, "CC 21  Ch1  val=5" } };
    popup->toggleMonitorMode();
    EXPECT_TRUE (input.monitorEnabled);
    popup->timerCallback();
    EXPECT_EQ (popup->getMonitorView().getText(), "21:05:09  NoteOn  Ch2  C3  vel=99\n21:05:10  CC 21  Ch1  val=5\n");
    popup->toggleMonitorMode();
    EXPECT_FALSE (input.monitorEnabled);
}

TEST_F (MidiControllerPopupOnFakePort, PresetVerbsReachThePortAndItsRefusalsShowTheirMessages)
{
    // "live" differs from the fake's "Live" only in case, so the popup itself turns it down.
    create ("live");
    dismissMessage ("Name Exists");
    EXPECT_TRUE (input.createdPresets.empty()) << "a name is checked before the port is asked";

    create ("Fresh Set");
    EXPECT_EQ (input.createdPresets, std::vector<juce::String> { "Fresh Set" });
    EXPECT_TRUE (input.learn.learnMode) << "ready to learn";
    EXPECT_EQ (popup->getHeight(), 342);
    EXPECT_EQ (popup->getPresetBox().getText(), "Fresh Set");

    popup->handlePresetMenuResult (1, "Live");
    const juce::String renamed ("Stage");
    answer ("Rename", &renamed);
    ASSERT_EQ (input.renamedPresets.size(), 1u);
    EXPECT_EQ (input.renamedPresets[0].name, "Live");
    EXPECT_EQ (input.renamedPresets[0].newName, "Stage");

    popup->handlePresetMenuResult (3, "Stage");
    answer ("Delete");
    EXPECT_EQ (input.deletedPresets, std::vector<juce::String> { "Stage" });
    EXPECT_EQ (input.preset.id, "generic");

    // From here the port refuses every write. The new name is valid and unused, so it passes the
    // popup's own checks and the failure can only come from the port.
    input.presetWritesSucceed = false;
    const juce::String name ("Unwritable");
    const struct
    {
        // 0 is not passed on as a menu result; the loop takes it to mean the New Preset dialog,
        // which has its own call.
        int menuResult;
        const char* title;
        const char* button;
        const char* failure;
    } refused[] = {
        { 0, "New Preset", "Create", "Create Failed" },
        { 2, "Copy to New Preset", "Copy", "Copy Failed" },
        { 1, "Rename Preset", "Rename", "Rename Failed" },
    };
    for (const auto& r : refused)
    {
        if (r.menuResult == 0)
            popup->showNewPresetDialog();
        else
            popup->handlePresetMenuResult (r.menuResult, "Studio");
        ASSERT_TRUE (dialogShows (r.title)) << r.title;
        answer (r.button, &name);
        dismissMessage (r.failure);
    }
    // The counts are those of the successful steps above, "Fresh Set" and the rename of "Live":
    // the refused attempts add nothing.
    EXPECT_EQ (input.createdPresets.size(), 1u);
    EXPECT_TRUE (input.copiedPresets.empty());
    EXPECT_EQ (input.renamedPresets.size(), 1u);
}

// A late answer or click reaches nothing; the window closing with the popup open still
// ends the monitor the popup started while the input is there, and the popup going
// later asks nothing.
TEST_F (MidiControllerPopupOnFakePort, NothingReachesTheInputOnceItIsGoneOrTheWindowCloses)
{
    const struct
    {
        const char* what;
        // goingEndsMonitor says whether closeWithWindow() still switches the monitor off. It does
        // while the input is there, even with the window closing, but not once the input is gone.
        bool inputGone, windowClosing, goingEndsMonitor;
    } ways[] = {
        { "the input gone", true, false, false },
        { "the window closing", false, true, true },
    };
    for (const auto& way : ways)
    {
        SCOPED_TRACE (way.what);
        // The first round leaves the input gone, so it has to be back before the next popup is
        // opened.
        input.controllerInput = true;
        reopen();
        popup->showNewPresetDialog();
        ASSERT_TRUE (dialogShows ("New Preset"));
        // The change comes while the question is open, between asking and answering, so the popup
        // must check again when the answer arrives.
        input.controllerInput = ! way.inputGone;
        windowClosing->store (way.windowClosing);
        const juce::String name ("Late");
        answer ("Create", &name);
        EXPECT_EQ (dialog(), nullptr) << "no message either";
        EXPECT_TRUE (input.createdPresets.empty());

        popup->toggleMonitorMode();
        popup->toggleLearnMode();
        EXPECT_FALSE (input.monitorEnabled);
        EXPECT_FALSE (input.learn.learnMode);
        // The toggles were just ignored, so both modes are set by hand, as if the popup had
        // started them earlier.
        input.learn.learnMode = true;
        input.monitorEnabled = true;
        popup->closeWithWindow(); // as the window does when it closes with the popup open
        popup.reset();
        EXPECT_EQ (input.monitorEnabled, ! way.goingEndsMonitor);
        if (way.inputGone)
        {
            EXPECT_TRUE (input.learn.learnMode) << "the popup going leaves a gone input alone";
        }
        // Clears what was set by hand, or the next round would start with both modes on.
        input.learn.learnMode = input.monitorEnabled = false;
    }
}
} // namespace
