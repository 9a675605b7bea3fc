// The galaxy area built alone on fake ports: showing it asks the library port for the
// layout, the points it answers are drawn, a failed read says so, and a click on a point
// picks its file or opens its menu through the window's commands.
#include "tests/support/FakeWindowRig.h"
#include "tests/support/MessagePump.h"
#include "tests/support/TestWindow.h"

#include "app/settings/QuilloSettings.h"
#include "core/galaxy/GalaxyVectorWeights.h"
#include "ui/galaxy/GalaxyRenderer.h"
#include "ui/galaxy/GalaxyStackChooser.h"
#include "ui/session/BrowseSource.h"
#include "ui/session/AuditionCommands.h"
#include "ui/session/BrowseCommands.h"
#include "ui/session/GalaxyCommands.h"
#include "ui/session/WindowCommands.h"
#include "ui/shell/galaxy/GalaxyCentre.h"
#include "ui/shell/galaxy/GalaxyController.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace
{
using quillo::test::TestWindow;
namespace command = quillo::ui::command;

constexpr int galaxyWidth = 640, galaxyHeight = 480;

struct Placed
{
    juce::int64 id;
    float x, y;
    const char* name;
    const char* classification;
};
const Placed placed[] = { { 11, 0.2f, 0.3f, "Low Bass.mid", "bass" },
                          { 12, 0.7f, 0.25f, "Warm Pad.mid", "pad" },
                          { 13, 0.5f, 0.75f, "Lead Line.mid", "melody" } };

class GalaxyControllerWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QUILLO_SKIP_WITHOUT_DISPLAY();
        for (const auto& p : placed)
        {
            LibraryBrowse::FileRecord record;
            record.found = true;
            record.id = p.id;
            record.filePath = "/library/" + juce::String (p.name);
            record.fileName = p.name;
            record.tempo = 120;
            record.genre = "House";
            rig.library.files[p.id] = record;
        }
        handlers.push_back (rig.commands.handle<command::PickFromGalaxy> ([this] (const command::PickFromGalaxy& v)
        { asked.push_back ("pick " + std::to_string (v.fileId)); }));
        handlers.push_back (rig.commands.handle<command::ShowFileMenu> ([this] (const command::ShowFileMenu& v)
        {
            for (const auto& item : v.items)
                asked.push_back ("menu " + std::to_string (item.dbId) + " " + item.path.toStdString() + (v.fromGalaxy ? " from galaxy" : ""));
        }));

        rig.editor.setSize (galaxyWidth, galaxyHeight);
        rig.editor.addAndMakeVisible (content);
        content.setBounds (rig.editor.getLocalBounds());
        galaxy = std::make_unique<quillo::ui::GalaxyController> (rig.context, content, "galaxy",
                                                                 quillo::ui::GalaxyController::Window { [] { return false; } });
        view().setBounds (content.getLocalBounds());
        window = std::make_unique<TestWindow> (rig.editor, galaxyWidth, galaxyHeight);
        TestWindow::pump();
    }

    void TearDown() override
    {
        window.reset();
        galaxy.reset();
        handlers.clear();
        TestWindow::pump();
    }

    GalaxyRenderer& view() const { return galaxy->getView(); }

    // The browse area switches the centre to the galaxy, as the window does.
    void showGalaxy()
    {
        rig.model.browseSource().showCentreTab (1);
        view().setVisible (true);
        rig.commands.perform (command::GalaxyCentreShown { true, true });
        TestWindow::pump();
    }

    static quillo::master::GalaxyLayoutRows layout()
    {
        quillo::master::GalaxyLayoutRows read;
        read.opened = true;
        read.layoutVersion = 4;
        read.gridSize = 8;
        read.startMs = juce::Time::getMillisecondCounterHiRes();
        for (const auto& p : placed)
        {
            LibraryBrowse::GalaxyLayoutPoint row;
            row.fileId = p.id;
            row.x = p.x;
            row.y = p.y;
            row.earthX = p.x; // stored grid positions: no grid build follows the load
            row.earthY = p.y;
            row.layoutVersion = read.layoutVersion;
            row.classification = p.classification;
            row.filePath = "/library/" + juce::String (p.name);
            row.tempo = 120;
            row.genre = "House";
            read.rows.push_back (row);
        }
        return read;
    }

    // The library port's answer arrives: the points are built and posted back.
    bool answer (const quillo::master::GalaxyLayoutRows& read, std::function<bool()> done)
    {
        if (! rig.library.galaxyLayoutBuild)
            return false;
        rig.library.galaxyLayoutBuild (read);
        return quillo::test::pumpMessagesUntil (done, quillo::test::failureDeadline);
    }

    juce::Point<int> pointInWindow (juce::int64 fileId) const
    {
        const auto* point = view().model().findPoint (fileId);
        if (point == nullptr)
            return {};
        const auto at = view().worldToScreen (view().model().pointPosition (*point));
        return rig.editor.getLocalPoint (&view(), at.roundToInt());
    }

    static int differingAround (const juce::Image& a, const juce::Image& b, juce::Point<int> centre)
    {
        return quillo::test::differingPixels (a, b, juce::Rectangle<int> (9, 9).withCentre (centre));
    }

    QuilloSettings settings;
    quillo::test::FakeWindowRig rig { settings };
    juce::Component content;
    std::vector<std::string> asked;
    std::vector<quillo::ui::WindowEventSubscription> handlers;
    std::unique_ptr<quillo::ui::GalaxyController> galaxy;
    std::unique_ptr<TestWindow> window;
};

// Shown, the galaxy asks the library port for the layout and says it is loading; the
// points it answers are drawn where the layout places them.
TEST_F (GalaxyControllerWindow, TheLayoutTheLibraryPortAnswersIsDrawn)
{
    EXPECT_FALSE (rig.library.calls.contains ("readGalaxyLayout")) << "hidden, nothing is read";
    showGalaxy();
    EXPECT_EQ (rig.library.calls.joinIntoString (","), "readGalaxyLayout");
    EXPECT_EQ (view().model().emptyState().emptyMessage, "Loading Galaxy...");
    const auto empty = window->snapshot();

    ASSERT_TRUE (answer (layout(), [this] { return view().model().points().size() == 3; }));
    TestWindow::pump();
    const auto drawn = window->snapshot();
    for (const auto& p : placed)
    {
        const auto at = pointInWindow (p.id);
        ASSERT_TRUE (rig.editor.getLocalBounds().contains (at)) << p.name;
        EXPECT_GT (differingAround (empty, drawn, at), 4) << p.name << " is drawn at its place";
    }
    EXPECT_EQ (galaxy->getGalaxyCentre().galaxyLayoutVersion, 4);

    // Shown again once loaded, nothing is read again.
    rig.commands.perform (command::GalaxyCentreShown { true, false });
    EXPECT_EQ (rig.library.calls.size(), 1);
}

// A library that did not open leaves no points and says the load failed.
TEST_F (GalaxyControllerWindow, AFailedReadSaysTheLoadFailed)
{
    rig.library.galaxyLayoutBuild = nullptr;
    showGalaxy();
    auto read = layout();
    read.opened = false;
    ASSERT_TRUE (answer (read, [this] { return view().model().emptyState().emptyMessage == "Galaxy load failed"; }));
    EXPECT_TRUE (view().model().points().empty());
    // Not loaded: showing it again reads again.
    rig.commands.perform (command::GalaxyCentreShown { true, false });
    EXPECT_TRUE (rig.library.galaxyLayoutBuild != nullptr);
}

// Find Similar reads the vectors off the message thread: the highlight shows once they
// are back, and a library change while they are read drops that read and asks again.
TEST_F (GalaxyControllerWindow, FindSimilarShowsOnceTheVectorsAreBackAndReadsAgainAfterALibraryChange)
{
    showGalaxy();
    ASSERT_TRUE (answer (layout(), [this] { return view().model().points().size() == 3; }));
    const auto vector = [] (float first) { std::vector<float> v ((size_t) GalaxyVectorWeights::vectorSize, 0.0f); v[0] = first; return v; };
    rig.library.galaxyVectors = { { 11, vector (0.0f) }, { 12, vector (1.0f) }, { 13, vector (2.0f) } };
    const auto& sets = view().model().sets();
    galaxy->findSimilarInGalaxy (11);
    EXPECT_FALSE (sets.similarActive) << "nothing shows before the vectors are back";
    galaxy->libraryChanged (true);
    ASSERT_TRUE (quillo::test::pumpMessagesUntil ([&] { return sets.similarActive; }, quillo::test::failureDeadline));
    EXPECT_EQ (sets.similarSourceId, 11);
    EXPECT_EQ (sets.similarIds, (std::set<juce::int64> { 12, 13 }));
    EXPECT_EQ (rig.library.calls.joinIntoString (","), "readGalaxyLayout,getAllGalaxyVectors,getAllGalaxyVectors")
        << "the read the library change made stale is asked again";
    EXPECT_NE (galaxy->getGalaxySimilarityIndex(), nullptr);
}

// A click on a point picks its file; a right-click opens the file's menu with the record
// the library port answers.
TEST_F (GalaxyControllerWindow, AClickOnAPointPicksItsFileAndARightClickOpensItsMenu)
{
    showGalaxy();
    ASSERT_TRUE (answer (layout(), [this] { return view().model().points().size() == 3; }));
    TestWindow::pump();
    for (const auto& p : placed)
    {
        // The neighbour stack a pick opens beside its point goes first, as a key press closes it.
        window->press (juce::KeyPress (juce::KeyPress::escapeKey));
        ASSERT_FALSE (view().model().neighborWalk().isOpen());
        asked.clear();
        window->click (pointInWindow (p.id));
        EXPECT_EQ (asked, (std::vector<std::string> { "pick " + std::to_string (p.id) })) << p.name;

        asked.clear();
        window->click (pointInWindow (p.id), juce::ModifierKeys::rightButtonModifier);
        EXPECT_EQ (asked, (std::vector<std::string> { "menu " + std::to_string (p.id) + " /library/" + p.name + " from galaxy" })) << p.name;
    }
}

// Two files at one place: a click on them lists both beside the point; a click on a row
// picks that file and closes the list, a popup click asks for its menu, Escape closes it.
TEST_F (GalaxyControllerWindow, AClickOnAStackListsItsFilesAndARowPicksOne)
{
    showGalaxy();
    auto read = layout();
    read.rows[1].x = read.rows[0].x;
    read.rows[1].y = read.rows[0].y;
    ASSERT_TRUE (answer (read, [this] { return view().model().points().size() == 3; }));
    TestWindow::pump();

    const auto stack = pointInWindow (11);
    window->click (stack);
    ASSERT_NE (galaxy->getGalaxyCentre().stackChooser, nullptr);
    auto& chooser = *galaxy->getGalaxyCentre().stackChooser;
    ASSERT_TRUE (chooser.isShowing());
    ASSERT_EQ (chooser.rows.size(), 2u);
    EXPECT_EQ (chooser.rows[0].title, "Low Bass.mid");
    EXPECT_EQ (chooser.rows[1].title, "Warm Pad.mid");
    EXPECT_EQ (chooser.rows[1].detail, "120 BPM | House");
    EXPECT_TRUE (asked.empty()) << "a stack picks nothing by itself";
    const auto row = [this, &chooser] (int i) { return rig.editor.getLocalPoint (&chooser, juce::Point<int> (60, 26 + 34 * i + 17)); };

    window->click (row (1), juce::ModifierKeys::rightButtonModifier);
    EXPECT_EQ (asked, (std::vector<std::string> { "menu 12 /library/Warm Pad.mid from galaxy" }));
    EXPECT_FALSE (chooser.isVisible());

    asked.clear();
    window->click (stack);
    ASSERT_TRUE (chooser.isShowing());
    window->click (row (1));
    EXPECT_EQ (asked, (std::vector<std::string> { "pick 12" }));
    EXPECT_FALSE (chooser.isVisible());
    EXPECT_EQ (view().model().selectedFileId(), 12);

    window->press (juce::KeyPress (juce::KeyPress::escapeKey)); // the neighbour stack the pick opened
    window->click (stack);
    ASSERT_TRUE (chooser.isShowing());
    EXPECT_TRUE (window->press (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_FALSE (chooser.isVisible());
}

// A drag on a row asks for the file's drag out once it passes 5 pixels; the list closes
// only when a drag really starts, so a file that cannot be dragged leaves it open, and
// the release after the drag picks nothing.
TEST_F (GalaxyControllerWindow, ADragOnAStackRowThatStartsNoDragKeepsTheList)
{
    handlers.push_back (rig.commands.handle<command::StartLibraryFileDrag> ([this] (const command::StartLibraryFileDrag& v)
    { asked.push_back ("drag " + std::to_string (v.fileId) + " " + v.path.toStdString()); }));
    showGalaxy();
    auto read = layout();
    read.rows[1].x = read.rows[0].x;
    read.rows[1].y = read.rows[0].y;
    ASSERT_TRUE (answer (read, [this] { return view().model().points().size() == 3; }));
    TestWindow::pump();

    window->click (pointInWindow (11));
    ASSERT_NE (galaxy->getGalaxyCentre().stackChooser, nullptr);
    auto& chooser = *galaxy->getGalaxyCentre().stackChooser;
    ASSERT_TRUE (chooser.isShowing());
    const auto row = rig.editor.getLocalPoint (&chooser, juce::Point<int> (60, 26 + 34 + 17));

    window->mouseDown (row);
    window->mouseDrag (row + juce::Point<int> (3, 3));
    EXPECT_TRUE (asked.empty()) << "no drag within 5 pixels";
    EXPECT_TRUE (chooser.isVisible());
    window->mouseDrag (row + juce::Point<int> (12, 0));
    window->mouseDrag (row + juce::Point<int> (20, 0));
    EXPECT_EQ (asked, (std::vector<std::string> { "drag 12 /library/Warm Pad.mid" }));
    EXPECT_TRUE (chooser.isVisible()) << "no drag started, so the list stays";
    window->mouseUp (row + juce::Point<int> (20, 0));
    EXPECT_EQ (asked.size(), 1u) << "the release after a drag picks nothing";
    EXPECT_TRUE (chooser.isVisible());
}
} // namespace
