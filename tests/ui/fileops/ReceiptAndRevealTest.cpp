/*
 * Checks how long a receipt message lives and how a file is shown in the desktop's file manager.
 * The receipt tests use a hand-stepped clock, first on a bare receipt and then in an editor
 * window, where the message has to reach the footer and leave it again. One reveal test swaps the
 * desktop opener for a recording lambda and listens to the activity events; the other runs a stub
 * program found through PATH.
 */
#include "ui/fileops/Receipt.h"
#include "ui/fileops/Reveal.h"

#include "app/activity/QuilloActivity.h"
#include "app/platform/DesktopOpen.h"
#include "tests/support/MessagePump.h"
#include "tests/ui/fileops/EditorWindowFixture.h"
#include "ui/shell/footer/StatusPanel.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace
{
struct SteppedClock
{
    juce::uint32 now = 0;
    // The lambda holds a pointer to this clock, so the clock must stay in place for as long as the
    // receipt may ask for the time.
    std::function<juce::uint32()> function()
    {
        return [this] { return now; };
    }
};
} // namespace

TEST (Receipt, LastsEightSecondsAndRestartsWhenReplaced)
{
    // From the second start the clock passes zero: 0xffffffff - 3000 + 7999 wraps to 4998. The
    // elapsed time has to come from an unsigned difference, which still gives 7999 there.
    for (const juce::uint32 start : { 1000u, 0xffffffffu - 3000u }) // the counter may wrap meanwhile
    {
        SteppedClock clock { start };
        quillo::ui::Receipt receipt;
        receipt.clock = clock.function();
        receipt.show ("Copied 3 files", false);
        clock.now = start + 7999;
        EXPECT_FALSE (receipt.expireIfDue());
        receipt.show ("Renamed 1 file", true);
        // The second show came at start + 7999, so this is 7999 ms into its own eight seconds,
        // though 15998 ms after the first.
        clock.now = start + 7999 + 7999;
        EXPECT_FALSE (receipt.expireIfDue());
        EXPECT_EQ (receipt.getText(), "Renamed 1 file");
        EXPECT_TRUE (receipt.isWide());
        clock.now = start + 7999 + 8000;
        EXPECT_TRUE (receipt.expireIfDue());
        EXPECT_EQ (receipt.getText(), "");
        EXPECT_FALSE (receipt.expireIfDue());
    }
}

namespace
{
class ReceiptWindow : public quillo::test::EditorWindowFixture
{
};
} // namespace

TEST_F (ReceiptWindow, TheBannerShowsTheReceiptUntilThePollClearsIt)
{
    SteppedClock clock { 500 };
    editor->getReceipt().clock = clock.function();
    editor->showReceipt ("Copied 12 files to Drums", true);
    auto& footer = editor->getFooter();
    EXPECT_EQ (footer.rightText, "Copied 12 files to Drums");
    EXPECT_TRUE (footer.rightTextFullWidth);

    clock.now += 7999;
    quillo::test::drainQueuedMessages();
    EXPECT_EQ (footer.rightText, "Copied 12 files to Drums");
    clock.now += 1;
    // Moving the clock clears nothing by itself; the expiry is seen when the window's poll next
    // runs, so messages are pumped until it has.
    quillo::test::pumpMessagesUntil ([&] { return footer.rightText.isEmpty(); }, quillo::test::failureDeadline);
    EXPECT_EQ (footer.rightText, "");
}

namespace
{
struct RecordingSink : QuilloActivity::Sink
{
    RecordingSink() { QuilloActivity::addSink (this); }
    ~RecordingSink() override { QuilloActivity::removeSink (this); }
    void onEvent (const ActivityEvent& event, juce::int64) override
    {
        const juce::ScopedLock hold (lock);
        events.push_back (event);
    }
    juce::CriticalSection lock;
    std::vector<ActivityEvent> events;
};
} // namespace

TEST (Reveal, RecordsTheActionEvenForAMissingFile)
{
    const juce::TemporaryFile temp;
    const auto root = temp.getFile();
    ASSERT_TRUE (root.createDirectory());
    std::vector<juce::String> opened;
    quillo::platform::setDesktopOpenerForTesting ([&] (const juce::String& target) {
        opened.push_back (target);
        return true;
    });
    RecordingSink sink;
    const auto file = root.getChildFile ("Bass 120.mid");
    ASSERT_TRUE (file.replaceWithText ("x"));
    quillo::ui::revealInFinder (file);
    quillo::ui::revealInFinder (root.getChildFile ("gone").getChildFile ("gone.mid"));
    // The lambda refers to the local list, so it is taken out before the test ends and before an
    // ASSERT below can leave early.
    quillo::platform::setDesktopOpenerForTesting (nullptr);
    root.deleteRecursively();

    ASSERT_EQ (sink.events.size(), 2u);
    EXPECT_EQ (sink.events[0].name, "file.reveal");
    EXPECT_EQ (sink.events[0].category, ActivityCategory::Browse);
    EXPECT_EQ (sink.events[0].message, "Revealed in file browser");
    EXPECT_EQ (sink.events[0].details["name"], "Bass 120.mid");
    EXPECT_EQ (sink.events[1].details["name"], "gone.mid");
    EXPECT_EQ (opened, std::vector<juce::String> { root.getFullPathName() }); // the missing file's folder is not there
}

TEST (Reveal, APathReachesTheFileManagerAsOneArgumentWithoutAShell)
{
    const juce::TemporaryFile temp;
    const auto root = temp.getFile();
    const auto bin = root.getChildFile ("bin");
    const auto folder = root.getChildFile ("$(touch x) `touch y`; touch z");
    const auto record = root.getChildFile ("args.txt");
    ASSERT_TRUE (bin.createDirectory() && folder.createDirectory());
    const auto stub = bin.getChildFile ("xdg-open");
    // The stub writes its argument count and first argument to a side file and then renames it, so
    // the record appears only when complete. The line ending is given because JUCE would otherwise
    // write CR LF, which breaks the #! line.
    ASSERT_TRUE (stub.replaceWithText ("#!/bin/sh\nprintf '%s\\n' \"$#\" \"$1\" > \"" + record.getFullPathName() + ".part\"\nmv \""
                                       + record.getFullPathName() + ".part\" \"" + record.getFullPathName() + "\"\n",
                                       false, false, "\n"));
    ASSERT_TRUE (stub.setExecutePermission (true));

    const juce::String oldPath (std::getenv ("PATH"));
    const auto oldCwd = juce::File::getCurrentWorkingDirectory();
    ::setenv ("PATH", (bin.getFullPathName() + ":" + oldPath).toRawUTF8(), 1);
    // If a shell ran the touch commands in the folder's name, their relative names would resolve
    // here, which is where the test looks for x, y and z.
    root.setAsCurrentWorkingDirectory();
    quillo::ui::revealInFinder (folder);
    const bool arrived = quillo::test::pumpMessagesUntil ([&] { return record.existsAsFile(); }, std::chrono::milliseconds (10000));
    // Directory and PATH belong to the whole process, so both are restored before the next ASSERT,
    // which could return.
    oldCwd.setAsCurrentWorkingDirectory();
    ::setenv ("PATH", oldPath.toRawUTF8(), 1);

    ASSERT_TRUE (arrived);
    juce::StringArray lines;
    lines.addLines (record.loadFileAsString());
    EXPECT_EQ (lines[0], "1");
    EXPECT_EQ (lines[1], folder.getFullPathName());
    for (const char* name : { "x", "y", "z" })
        EXPECT_FALSE (root.getChildFile (name).exists()) << name;
    root.deleteRecursively();
}
