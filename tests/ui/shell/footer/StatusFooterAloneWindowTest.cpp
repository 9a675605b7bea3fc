// The status footer built alone on fake ports, beside a header on the same ports, in a
// window of its own: on each slow tick it says what the library, the audition, the grid
// and the output answer, at the panel a person reads; its Cancel button asks the window
// to cancel the library's scan.
#include "tests/support/FakeWindowRig.h"

#include "app/settings/QuilloSettings.h"
#include "master/playback/MidiStackGridSnapshot.h"
#include "tests/support/MessagePump.h"
#include "tests/support/TestWindow.h"
#include "tests/ui/toolkit/UiLanguageScope.h"
#include "ui/fileops/Receipt.h"
#include "ui/header/HeaderOutputBar.h"
#include "ui/shell/audition/LibraryAudition.h"
#include "ui/shell/footer/StatusFooter.h"
#include "ui/shell/footer/StatusPanel.h"
#include "ui/shell/header/HeaderController.h"
#include "ui/session/BrowseCommands.h"
#include "ui/session/SidebarCommands.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

using namespace quillo::test;
namespace command = quillo::ui::command;
using Mode = quillo::ui::OutputPort::Mode;

namespace
{
const juce::String footerDot (juce::CharPointer_UTF8 (" \xc2\xb7 "));
const juce::Colour footerProgressOrange (0xffff8c00);

class StatusFooterAloneWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QUILLO_SKIP_WITHOUT_DISPLAY();
        settings.writeObject (juce::var (new juce::DynamicObject()));
        rig = std::make_unique<FakeWindowRig> (settings);
        rig->editor.setSize (1000, 700);
        rig->editor.addAndMakeVisible (content);
        content.setBounds (rig->editor.getLocalBounds());

        // What the grid and the list show, as their areas answer it.
        auto& commands = rig->commands;
        handlers.push_back (commands.handle<command::ShownGridSnapshot> ([this] (const auto&) { return &grid; }));
        handlers.push_back (commands.handle<command::ListFooterState> ([this] (const auto&) { return list; }));
        handlers.push_back (commands.handle<command::CancelLibraryScan> ([this] (const auto&) { ++cancels; }));

        header = std::make_unique<quillo::ui::HeaderController> (content, rig->context, quillo::ui::HeaderController::Window { [] (float) {} });
        header->getOutputBar().hostDescription = [] { return juce::String(); };
        // The window's audition: it names what plays, from the library's record.
        audition = std::make_unique<quillo::ui::LibraryAudition> (rig->context, rig->model.selection(), rig->model.audition());
        footer = std::make_unique<quillo::ui::StatusFooter> (rig->context, *header, receipt, *audition);
        footer->buildPanel (content);
        header->layout (content.getWidth(), 50);
        footer->layout (content.getWidth(), content.getHeight(), 22, 0);
        window = std::make_unique<TestWindow> (rig->editor, 1000, 700);
        TestWindow::pump();
    }

    void TearDown() override
    {
        window.reset();
        footer.reset();
        audition.reset();
        header.reset();
        handlers.clear();
        rig.reset();
        drainQueuedMessages();
    }

    quillo::ui::StatusPanel& panel() const { return *footer->getPanel(); }

    // One slow tick of the window's poll, after the tick that moved the audition's
    // playheads: the header's output texts first, as the window subscribes them before
    // the footer, then the footer composes.
    void slowTick()
    {
        audition->updatePlayhead();
        header->refreshOutputChoices();
        rig->events.slowTick.raise (quillo::ui::PollTick {});
        TestWindow::pump();
    }

    // The panel's pixels as the window shows them, in the panel's coordinates.
    juce::Colour panelPixel (int x, int y) const
    {
        return window->colourAt (rig->editor.getLocalPoint (&panel(), juce::Point<int> (x, y)));
    }

    QuilloSettings settings;
    std::unique_ptr<FakeWindowRig> rig;
    juce::Component content;
    quillo::master::MidiStackGridSnapshot grid;
    command::ListFooterState::Shown list;
    int cancels = 0;
    quillo::ui::Receipt receipt;
    std::vector<quillo::ui::WindowEventSubscription> handlers;
    std::unique_ptr<quillo::ui::HeaderController> header;
    std::unique_ptr<quillo::ui::LibraryAudition> audition;
    std::unique_ptr<quillo::ui::StatusFooter> footer;
    std::unique_ptr<TestWindow> window;
};
} // namespace

// Each case sets what the ports and the other areas answer; one slow tick later the
// footer's line and bar say it.
TEST_F (StatusFooterAloneWindow, EachSlowTickSaysWhatThePortsAnswer)
{
    struct Case
    {
        const char* name;
        std::function<void()> answer;
        juce::String left;
        double progress;
    };
    using Part = quillo::ui::LibraryPort::WorkProgress::Part;
    const std::vector<Case> cases {
        { "nothing runs", [] {}, "Ready", -1.0 },
        { "the scan's first step", [this] { rig->library.workProgress.scan = Part { true, 50, 200, 0 }; },
          "Step 1/2: Scanning" + footerDot + "50/200 (25%)" + footerDot + "00:00 elapsed", 0.25 },
        { "the backfill", [this] { rig->library.workProgress.backfill = Part { true, 3, 4, 0 }; },
          "Updating time signatures" + footerDot + "3/4 (75%)", 0.75 },
        { "a library file auditioned", [this]
          {
              rig->audition.state.playing = true;
              rig->audition.state.dbId = 7;
          },
          "Playing: Groove One.mid", -1.0 },
        { "a grid cell and a file", [this]
          {
              rig->audition.state.playing = true;
              rig->audition.state.dbId = 7;
              grid.rows[1].label = "Bass";
              grid.rows[1].playing = true;
              grid.rows[1].liveColumn = 2;
          },
          "Playing: Bass, slot 3 + preview", -1.0 },
        { "Receiver output with none connected", [this] { rig->output.mode = Mode::receiver; }, "No Receiver plugins connected", -1.0 },
        { "the chosen Receiver offline while a file plays", [this]
          {
              rig->output.mode = Mode::receiver;
              rig->output.auditionReceiverUuid = "r-1";
              rig->grid.receivers.add ({ "r-1", "Keys", 1 });
              rig->audition.state.playing = true;
              rig->audition.state.dbId = 8;
              rig->audition.state.receiverMissing = 1;
          },
          "Receiver is offline" + footerDot + "Playing: Pad.mid", -1.0 },
        { "an empty list under a search", [this]
          {
              list = { true, 0, false, {} };
              rig->model.browseSource().setSearch ("zzz");
          },
          "No matches - a filter is active", -1.0 },
        { "the list's hint", [this] { list = { true, 12, false, "12 files" }; }, "12 files", -1.0 },
    };
    for (const auto& [id, name] : { std::pair<juce::int64, const char*> { 7, "Groove One.mid" }, { 8, "Pad.mid" } })
    {
        auto& record = rig->library.files[id];
        record.id = id;
        record.fileName = name;
        record.filePath = juce::String ("/music/") + name;
    }
    for (const auto& c : cases)
    {
        rig->library.workProgress = {};
        rig->audition.state = {};
        rig->output.mode = Mode::systemSynth;
        rig->output.auditionReceiverUuid = {};
        rig->grid.receivers.clear();
        grid = {};
        list = {};
        rig->model.browseSource().setSearch ({});
        c.answer();
        slowTick();
        EXPECT_EQ (panel().leftText, c.left) << c.name;
        EXPECT_NEAR (panel().progress, c.progress, 1e-9) << c.name;
        // The bar is drawn along the panel's foot, as far as the work has come.
        const int w = panel().getWidth(), foot = panel().getHeight() - 3;
        EXPECT_EQ (panelPixel (3, foot) == footerProgressOrange, c.progress > 0.0) << c.name;
        if (c.progress > 0.0)
        {
            EXPECT_NE (panelPixel (1 + juce::roundToInt (c.progress * (w - 2)) + 4, foot), footerProgressOrange) << c.name;
        }
    }
}

// With German shown, a step's name and its count are one sentence of the table, so the
// language writes its own "67 %".
TEST_F (StatusFooterAloneWindow, AStepAndItsCountReadAsOneGermanText)
{
    const UiLanguageScope german ("de", true);
    using Part = quillo::ui::LibraryPort::WorkProgress::Part;
    const struct
    {
        const char* name;
        quillo::ui::LibraryPort::WorkProgress progress;
        const char* left;
    } cases[] = {
        { "the scan's first step", { Part { true, 50, 200, 0 }, {}, {} }, "Schritt 1/2: Scannen | 50/200 (25 %) | 00:00 vergangen" },
        { "the galaxy step", { Part { true, 1, 4, 1 }, {}, {} }, "Schritt 2/2: Galaxy-Layout wird aufgebaut | 1/4 (25 %) | 00:00 vergangen" },
        { "the backfill", { {}, Part { true, 2, 3, 0 }, {} }, "Taktarten werden aktualisiert | 2/3 (67 %)" },
        { "the genre pass", { {}, {}, Part { true, 1, 4, 0 } }, "Genres werden neu zugeordnet | 25 %" },
    };
    for (const auto& c : cases)
    {
        rig->library.workProgress = c.progress;
        slowTick();
        EXPECT_EQ (panel().leftText, juce::String::fromUTF8 (c.left).replace (" | ", footerDot)) << c.name;
    }
}

// The notices on the right, drawn: a file's receipt, and a grid cell cut to its note
// limit, which outranks the receipt.
TEST_F (StatusFooterAloneWindow, TheNoticesOnTheRightAreDrawnAndACutCellOutranksTheReceipt)
{
    const int rightHalf = panel().getWidth() / 2;
    const auto drawnOnTheRight = [&]
    {
        const auto shot = window->snapshot();
        const auto at = [&] (int x, int y)
        {
            const auto p = rig->editor.getLocalPoint (&panel(), juce::Point<int> (x, y));
            return shot.getPixelAt (p.x, p.y);
        };
        int drawn = 0;
        const auto background = at (panel().getWidth() - 3, 2);
        for (int y = 2; y < panel().getHeight() - 2; ++y)
            for (int x = rightHalf; x < panel().getWidth() - 3; ++x)
                drawn += at (x, y) != background ? 1 : 0;
        return drawn;
    };
    slowTick();
    EXPECT_EQ (panel().rightText, "");
    const int blank = drawnOnTheRight();

    receipt.show ("Copied 3 files", false);
    slowTick();
    EXPECT_EQ (panel().rightText, "Copied 3 files");
    const int withReceipt = drawnOnTheRight();
    EXPECT_GT (withReceipt, blank + 50);

    rig->events.cellTruncated.raise (quillo::ui::CellTruncation { 1, 5000 });
    slowTick();
    EXPECT_EQ (panel().rightText, "Cell shortened: it has 5000 notes, only the first 4096 play.");
    EXPECT_GT (drawnOnTheRight(), withReceipt + 50);
}

// The Cancel button shows while the library works; clicked in the window it asks the
// window to cancel the scan, and it goes once the work ends.
TEST_F (StatusFooterAloneWindow, CancelShowsWhileTheLibraryWorksAndAsksForTheScansEnd)
{
    auto& cancel = footer->getCancelButton();
    EXPECT_FALSE (cancel.isVisible());
    footer->showBusy (true);
    footer->layout (content.getWidth(), content.getHeight(), 22, 0);
    TestWindow::pump();
    ASSERT_TRUE (cancel.isShowing());
    EXPECT_EQ (cancel.getButtonText(), "Cancel");
    window->click (rig->editor.getLocalPoint (&cancel, cancel.getLocalBounds().getCentre()));
    TestWindow::pump();
    EXPECT_EQ (cancels, 1);

    footer->showBusy (false);
    EXPECT_FALSE (cancel.isVisible());
    EXPECT_EQ (panel().reservedRightWidth, 0);
}
