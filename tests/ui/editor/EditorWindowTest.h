#pragma once

#include "app/settings/QuilloSettings.h"
#include "library/browse/BrowseQueryEngine.h"
#include "master/processor/MasterProcessor.h"
#include "tests/library/LibraryTestSupport.h"
#include "tests/support/MessagePump.h"
#include "tests/support/MidiFileBuilder.h"
#include "tests/support/TestWindow.h"
#include "ui/browse/FileTableModel.h"
#include "ui/editor/BrowseEditor.h"
#include "ui/session/WindowCommands.h"
#include "ui/session/WindowSession.h"
#include "ui/shell/browse/BrowseController.h"

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <memory>

namespace quillo::test
{
// A browse window over a fresh processor on empty settings; no update check leaves the
// machine. A suite fills the library in its SetUp (after `EditorWindowTest::SetUp` and
// a check of `ready()`), then opens the window.
class EditorWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QUILLO_SKIP_WITHOUT_DISPLAY();
        settings.writeObject (juce::var (new juce::DynamicObject()));
        settings.setValue ("updateCheckUrl", "http://127.0.0.1:9/none");
        // The window suites are laid out for the smallest comfortable size; a suite about
        // the first window's own size removes these.
        settings.setValue ("browseWindowW", 880);
        settings.setValue ("browseWindowH", 620);
        processor = std::make_unique<QuilloMasterProcessor>();
    }

    void TearDown() override
    {
        juce::PopupMenu::dismissAllActiveMenus();
        // Every verb an area asked of another, once the window was built, reached the area that does it.
        if (editor != nullptr)
            for (const auto& verb : editor->getWindowCommands().unansweredVerbs())
                ADD_FAILURE() << "a window verb went unanswered: " << verb;
        window.reset();
        editor.reset();
        if (processor != nullptr)
            processor->setPlayHead (nullptr);
        pageSession.reset();
        processor.reset();
        drainQueuedMessages();
    }

    // False once the base set-up skipped or failed: the suite's set-up stops there.
    bool ready() const { return ! IsSkipped() && ! HasFatalFailure(); }

    // The window on screen, once it has been shown.
    QuilloBrowseEditor& openWindow()
    {
        editor = std::make_unique<QuilloBrowseEditor> (*processor);
        window = std::make_unique<TestWindow> (*editor, editor->getWidth(), editor->getHeight());
        EXPECT_TRUE (pumpMessagesUntil ([this] { return editor->wasShownOnce(); }, quillo::test::failureDeadline)) << "the window shows";
        return *editor;
    }

    // The ports for a page or panel a test builds beside the window.
    quillo::ui::WindowSession& session()
    {
        if (pageSession == nullptr)
            pageSession = std::make_unique<quillo::ui::WindowSession> (*processor);
        return *pageSession;
    }

    // Until the live list has gone idle with its first page shown.
    bool settleList()
    {
        return pumpMessagesUntil ([this] { return ! editor->getBrowse().getLiveEngine()->isRunning() && editor->getBrowse().getLiveModel()->rows().hasPage (0); },
                                  std::chrono::milliseconds (180000));
    }

    // Short real MIDI files (16 notes) under the folder, added to the library; ids and
    // paths kept in order. A numerator of 0 writes no time signature.
    void addMidiFiles (QuilloDatabase& db, const juce::File& folder, std::int64_t folderId, std::initializer_list<const char*> names,
                       int numerator = 4, int denominator = 4)
    {
        for (const auto* name : names)
        {
            std::vector<TestNote> notes;
            for (int i = 0; i < 16; ++i)
                notes.push_back ({ 60 + i % 5, i * 480, 400, 100 });
            MidiFileBuilder builder;
            builder.tempo (120);
            if (numerator > 0)
                builder.timeSignature (numerator, denominator);
            const auto file = builder.notes (0, notes).writeTo (folder.getChildFile (name));
            ids.push_back (addFile (db, folderId, file.getFullPathName()));
            paths.add (file.getFullPathName());
        }
    }

    // A watched folder "midi" beside the library holding short real MIDI files of these
    // names (see addMidiFiles); its id.
    std::int64_t addMidiFolder (std::initializer_list<const char*> names)
    {
        QuilloDatabase db;
        EXPECT_TRUE (db.open (processor->getDatabaseFile()));
        const auto folder = processor->getDatabaseFile().getParentDirectory().getChildFile ("midi");
        EXPECT_TRUE (folder.createDirectory());
        const auto folderId = addFolder (db, folder.getFullPathName());
        addMidiFiles (db, folder, folderId, names);
        return folderId;
    }

    // How many pixels of the window's area, as painted now, the predicate accepts.
    int countPixels (juce::Rectangle<int> area, const std::function<bool (juce::Colour)>& accept) const
    {
        const auto shot = window->snapshot();
        int count = 0;
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                count += accept (shot.getPixelAt (x, y)) ? 1 : 0;
        return count;
    }

    // A point of a child in the window's coordinates.
    juce::Point<int> centreOf (juce::Component& c) const { return editor->getLocalPoint (&c, c.getLocalBounds().getCentre()); }

    QuilloSettings settings;
    std::unique_ptr<QuilloMasterProcessor> processor;
    std::unique_ptr<quillo::ui::WindowSession> pageSession;
    std::unique_ptr<QuilloBrowseEditor> editor;
    std::unique_ptr<TestWindow> window;
    std::vector<std::int64_t> ids;
    juce::StringArray paths;
};
} // namespace quillo::test
