// The controller popup's preset management through its real dialogs.
#include "ui/controller/MidiControllerPopup.h"

#include "app/threads/ThreadRole.h"
#include "master/controller/MidiInputAdapter.h"
#include "ui/session/ProcessorControllerInputPort.h"

#include "tests/support/MessagePump.h"
#include "tests/support/TestHome.h"
#include "tests/support/ComponentTree.h"
#include "tests/support/TestWindow.h"
#include "ui/toolkit/QuilloMessageDialog.h"

#include <gtest/gtest.h>

namespace
{
using quillo::master::MidiInputAdapter;
using quillo::test::TestWindow;
using quillo::ui::MidiControllerPopup;
using quillo::ui::QuilloMessageDialog;

using quillo::test::childrenOf;

class MidiControllerPopupWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QUILLO_SKIP_WITHOUT_DISPLAY();
        MidiInputAdapter::Owner o;
        o.dataFolder = quillo::test::TestHome::folder().getNonexistentChildFile ("popup", "");
        o.dataFolder.createDirectory();
        adapter = std::make_unique<MidiInputAdapter> (o);
        popup = std::make_unique<MidiControllerPopup> (input, windowClosing);
        editor.addAndMakeVisible (*popup);
        popup->setTopLeftPosition (10, 10);
        window = std::make_unique<TestWindow> (editor, 800, 600);
    }
    void TearDown() override
    {
        while (auto* d = dialog())
            delete d;
        window.reset();
        popup.reset();
        adapter.reset();
        TestWindow::pump();
    }

    QuilloMessageDialog* dialog()
    {
        const auto all = childrenOf<QuilloMessageDialog> (editor);
        return all.empty() ? nullptr : all.back();
    }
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
        ASSERT_NE (d, nullptr);
        if (typed != nullptr)
            childrenOf<juce::TextEditor> (*d).front()->setText (*typed);
        for (auto* b : childrenOf<quillo::ui::StyledButton> (*d))
            if (b->getButtonText() == buttonText)
            {
                b->triggerClick();
                TestWindow::pump();
                return;
            }
        FAIL() << "no button " << buttonText;
    }
    void create (const juce::String& name)
    {
        popup->showNewPresetDialog();
        ASSERT_TRUE (dialogShows ("New Preset"));
        answer ("Create", &name);
    }
    void dismissMessage (const juce::String& title)
    {
        EXPECT_TRUE (dialogShows (title)) << title;
        answer ("OK");
    }

    juce::Component editor;
    std::unique_ptr<MidiInputAdapter> adapter;
    quillo::ThreadRole messageThread { "popup test message thread" };
    quillo::ui::ProcessorControllerInputPort input { [this] { return adapter.get(); }, messageThread };
    std::shared_ptr<std::atomic<bool>> windowClosing = std::make_shared<std::atomic<bool>> (false);
    std::unique_ptr<MidiControllerPopup> popup;
    std::unique_ptr<TestWindow> window;
};

TEST_F (MidiControllerPopupWindow, NewCopyRenameAndDeleteThroughTheirDialogs)
{
    create ("My Set");
    EXPECT_EQ (adapter->preset, "user:My Set");
    EXPECT_TRUE (adapter->copyMappings().empty());
    EXPECT_TRUE (adapter->learnMode.load()) << "ready to learn";
    EXPECT_EQ (popup->getHeight(), 342);
    EXPECT_TRUE (adapter->getUserPresetFile ("My Set").existsAsFile());
    EXPECT_EQ (popup->getPresetBox().getText(), "My Set");

    create ("my set");
    dismissMessage ("Name Exists");
    create ("Generic (C1)");
    dismissMessage ("Reserved Name");
    create ("?!");
    dismissMessage ("Invalid Name");

    const auto builtIn = popup->buildPresetMenu ({});
    juce::PopupMenu::MenuItemIterator it (builtIn);
    juce::StringArray disabled;
    while (it.next())
        if (! it.getItem().isEnabled)
            disabled.add (it.getItem().text);
    EXPECT_EQ (disabled, juce::StringArray ({ "Rename...", "Delete" }));

    popup->handlePresetMenuResult (2, "My Set");
    ASSERT_TRUE (dialogShows ("Copy to New Preset"));
    EXPECT_EQ (dialogInput(), "My Set Copy");
    answer ("Copy");
    EXPECT_TRUE (adapter->getUserPresetFile ("My Set Copy").existsAsFile());
    EXPECT_EQ (adapter->preset, "user:My Set Copy");

    popup->handlePresetMenuResult (1, "My Set");
    ASSERT_TRUE (dialogShows ("Rename Preset"));
    const juce::String sameInOtherCase ("MY SET");
    answer ("Rename", &sameInOtherCase);
    dismissMessage ("Rename Failed");
    adapter->devicePresets["hw:1"] = "user:my set";
    popup->handlePresetMenuResult (1, "My Set");
    const juce::String renamed ("Live Pads");
    answer ("Rename", &renamed);
    EXPECT_FALSE (adapter->getUserPresetFile ("My Set").exists());
    EXPECT_TRUE (adapter->getUserPresetFile ("Live Pads").loadFileAsString().contains ("\"Live Pads\""));
    EXPECT_EQ (adapter->devicePresets["hw:1"], "user:Live Pads");
    EXPECT_EQ (adapter->preset, "user:Live Pads");

    popup->handlePresetMenuResult (3, "Live Pads");
    ASSERT_TRUE (dialogShows ("Delete Preset?"));
    answer ("Delete");
    EXPECT_FALSE (adapter->getUserPresetFile ("Live Pads").exists());
    EXPECT_EQ (adapter->preset, "generic");
    EXPECT_EQ (adapter->devicePresets.count ("hw:1"), 0u);
}

TEST_F (MidiControllerPopupWindow, MonitorAndLearnExcludeEachOtherAndDialogsOutliveTheAdapter)
{
    popup->toggleLearnMode();
    EXPECT_TRUE (adapter->learnMode.load());
    popup->toggleMonitorMode();
    EXPECT_FALSE (adapter->learnMode.load()) << "monitor ends learning";
    EXPECT_TRUE (adapter->monitorEnabled.load());
    EXPECT_EQ (popup->getHeight(), 312);
    adapter->handleIncomingMidiMessage (nullptr, juce::MidiMessage::noteOn (2, 60, (juce::uint8) 99));
    popup->timerCallback();
    EXPECT_TRUE (popup->getMonitorView().getText().contains ("  NoteOn  Ch2  C3  vel=99\n"));
    popup->toggleMonitorMode();
    EXPECT_EQ (popup->getHeight(), 112);

    popup->showNewPresetDialog();
    ASSERT_TRUE (dialogShows ("New Preset"));
    popup.reset();
    adapter.reset();
    const juce::String name ("Late");
    answer ("Create", &name); // the adapter is gone: nothing happens
    EXPECT_EQ (dialog(), nullptr);
}
} // namespace
