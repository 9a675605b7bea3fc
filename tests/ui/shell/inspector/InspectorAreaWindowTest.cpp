// The inspector area built alone on fake ports: it shows the selected file as the library
// port answers it, and a click on its stars, pills or collapse toggle asks the window's
// commands what the editor's other areas then do.
#include "tests/support/FakeWindowRig.h"
#include "tests/support/MidiFileBuilder.h"
#include "tests/support/TestWindow.h"

#include "app/settings/QuilloSettings.h"
#include "ui/inspector/InspectorPanel.h"
#include "ui/session/BrowseSource.h"
#include "ui/session/BrowseCommands.h"
#include "ui/session/DrawerCommands.h"
#include "ui/session/WindowCommands.h"
#include "ui/shell/inspector/InspectorArea.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
using quillo::test::TestWindow;
namespace command = quillo::ui::command;

constexpr juce::int64 fileId = 7;
constexpr int storedRating = 2;

class InspectorAreaWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QUILLO_SKIP_WITHOUT_DISPLAY();
        const auto home = juce::File::getSpecialLocation (juce::File::userHomeDirectory);
        const auto midi = quillo::test::MidiFileBuilder().notes (0, { { 45, 0, 480 }, { 48, 480, 480 }, { 52, 960, 960 } })
                              .writeTo (home.getChildFile ("Night Bass.mid"));
        LibraryBrowse::FileRecord record;
        record.found = true;
        record.id = fileId;
        record.filePath = midi.getFullPathName();
        record.fileName = "Night Bass";
        record.key = "A minor";
        record.tempo = 96;
        record.duration = 4.0;
        record.noteCount = 3;
        record.timeSignature = "4/4";
        rig.library.files[fileId] = record;
        rig.library.ratings[fileId] = storedRating;

        const auto record_ = [this] (std::string what) { return [this, what] (const auto&) { asked.push_back (what); }; };
        handlers.push_back (rig.events.layoutChanged.subscribe (record_ ("layout")));
        handlers.push_back (rig.commands.handle<command::RateFile> ([this] (const command::RateFile& v)
        { asked.push_back ("rate " + std::to_string (v.fileId) + " " + std::to_string (v.stars)); }));
        handlers.push_back (rig.commands.handle<command::SetKeyShiftEnabled> ([this] (const auto& v) { asked.push_back (on ("key shift", v.on)); }));
        handlers.push_back (rig.commands.handle<command::SetChordFitEnabled> ([this] (const auto& v) { asked.push_back (on ("chord fit", v.on)); }));
        handlers.push_back (rig.commands.handle<command::SetGrooveEnabled> ([this] (const auto& v) { asked.push_back (on ("groove", v.on)); }));
        handlers.push_back (rig.commands.handle<command::SetDrumMapEnabled> ([this] (const auto& v) { asked.push_back (on ("drum map", v.on)); }));

        rig.editor.setSize (640, 260);
        rig.editor.addAndMakeVisible (content);
        content.setBounds (rig.editor.getLocalBounds());
        area = std::make_unique<quillo::ui::InspectorArea> (settings, home.getChildFile ("loop-regions.json"));
        area->build (rig.context, content, false);
        area->joinSelectedFile();
        layout();
        window = std::make_unique<TestWindow> (rig.editor, 640, 260);
        TestWindow::pump();
    }

    void TearDown() override
    {
        window.reset();
        area.reset();
        handlers.clear();
        TestWindow::pump();
    }

    static std::string on (const char* tool, bool isOn) { return std::string (tool) + (isOn ? " on" : " off"); }

    void layout()
    {
        area->layout (0, 0, content.getWidth(), content.getHeight());
        area->layoutToggle();
    }

    // The browse area selects the file and tells the inspector, as the window does.
    void selectFile()
    {
        rig.model.browseSource().setSelectedFile (fileId, false);
        rig.model.selection().rowChanged();
        TestWindow::pump();
    }

    juce::Point<int> inWindow (juce::Rectangle<int> panelArea) const
    {
        return rig.editor.getLocalPoint (&area->getInspector(), panelArea.getCentre());
    }

    int differingInPanel (const juce::Image& before, const juce::Image& after, juce::Rectangle<int> panelArea) const
    {
        return quillo::test::differingPixels (before, after, rig.editor.getLocalArea (&area->getInspector(), panelArea));
    }

    QuilloSettings settings;
    quillo::test::FakeWindowRig rig { settings };
    juce::Component content;
    std::vector<std::string> asked;
    std::vector<quillo::ui::WindowEventSubscription> handlers;
    std::unique_ptr<quillo::ui::InspectorArea> area;
    std::unique_ptr<TestWindow> window;
};

// The selected file comes from the library port: its record fills the panel and its tempo
// is what the audition is told the selected file plays at; the title row is drawn anew.
TEST_F (InspectorAreaWindow, TheSelectedFileIsShownAsTheLibraryPortAnswersIt)
{
    ASSERT_FALSE (area->getInspector().model().hasFile());
    const auto before = window->snapshot();
    selectFile();

    auto& panel = area->getInspector();
    ASSERT_TRUE (panel.model().hasFile());
    EXPECT_EQ (panel.model().getRecord().fileName, "Night Bass");
    EXPECT_EQ (panel.model().getRecord().key, "A minor");
    EXPECT_EQ (panel.model().getRating(), storedRating);
    EXPECT_EQ (rig.audition.selectedFileTempo, 96.0);
    EXPECT_GT (differingInPanel (before, window->snapshot(), panel.computeExpandedLayout().title), 40)
        << "the file's name replaced the empty panel's text in the title row";

    // A file the library no longer knows clears the tempo the audition follows.
    rig.library.files.erase (fileId);
    rig.model.selection().rowChanged();
    EXPECT_EQ (rig.audition.selectedFileTempo, 0.0);
}

// A click on a star asks the browse area to rate the file; the stored rating's own star
// clears it.
TEST_F (InspectorAreaWindow, AClickOnAStarAsksForTheFilesRating)
{
    selectFile();
    struct Case
    {
        int star; // 0..4, left to right
        const char* asked;
    };
    for (const auto& c : { Case { 0, "rate 7 1" }, Case { storedRating - 1, "rate 7 0" }, Case { 4, "rate 7 5" } })
    {
        asked.clear();
        const auto stars = area->getInspector().computeExpandedLayout().stars;
        ASSERT_FALSE (stars.isEmpty());
        const int inner = stars.getWidth() - 4;
        const juce::Point<int> at (stars.getX() + 2 + (2 * c.star + 1) * inner / 10, stars.getCentreY());
        window->click (rig.editor.getLocalPoint (&area->getInspector(), at));
        EXPECT_EQ (asked, (std::vector<std::string> { c.asked })) << "star " << c.star;
    }
}

// Each transform pill switches its tool through the window's commands, on and then off.
TEST_F (InspectorAreaWindow, ThePillsSwitchTheirToolsThroughTheWindowsCommands)
{
    selectFile();
    const char* tools[] = { "key shift", "chord fit", "groove", "drum map" }; // the pills' order
    for (int pill = 0; pill < 4; ++pill)
        for (const bool expectOn : { true, false })
        {
            asked.clear();
            const auto pills = area->getInspector().computeExpandedLayout().pills;
            ASSERT_FALSE (pills[(size_t) pill].isEmpty()) << tools[pill];
            window->click (inWindow (pills[(size_t) pill]));
            EXPECT_EQ (asked, (std::vector<std::string> { on (tools[pill], expectOn) })) << tools[pill];
        }
}

// The chevron collapses the panel, stores it and asks the window for a layout, which
// gives the panel its collapsed height; a second click opens it again.
TEST_F (InspectorAreaWindow, TheToggleCollapsesThePanelStoresItAndAsksForALayout)
{
    selectFile();
    for (const bool collapsed : { true, false })
    {
        asked.clear();
        window->click (rig.editor.getLocalPoint (&content, area->getToggle().getBounds().getCentre()));
        EXPECT_EQ (area->isCollapsed(), collapsed);
        EXPECT_EQ ((bool) settings.getValue ("browseInspectorCollapsed", ! collapsed), collapsed);
        EXPECT_EQ (asked, (std::vector<std::string> { "layout" }));
        layout();
        EXPECT_EQ (area->getInspector().getHeight(), collapsed ? 30 : 186);
    }
}
} // namespace
