// The remembered Receiver names and their file.
#include "receiver/ReceiverNamePresets.h"

#include "app/locks/NamedLock.h"
#include "tests/receiver/SavedPresetNames.h"
#include "tests/support/ChildTestProcess.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;
using quillo::test::ChildTestProcess;
using quillo::test::presetsFile;
using quillo::test::savedPresetNames;
using Outcome = ReceiverNamePresets::SaveOutcome;

namespace
{
// Another process holding the name list's lock.
struct LockHolder
{
    ChildTestProcess child;

    // True only once the child has answered "holding", which it sends after it has entered the
    // lock.
    bool start()
    {
        return child.start ("ReceiverPresetsLockHolder.Run", "holder") && child.nextReply (30s) == "holding";
    }

    // Lets go now, or once the log says `busyLines` more times that the lock was found held.
    bool release (int busyLines = 0)
    {
        child.send (busyLines > 0 ? "release-after-busy " + std::to_string (busyLines) : "release");
        // With a count, this waits until the child has taken its starting count of busy lines.
        // Attempts made after the return are therefore sure to be counted.
        return busyLines == 0 || child.nextReply (30s) == "watching";
    }

    // Ends the child in step with its own last lines: it reports "released", then blocks in a read
    // until the empty message arrives. The exit is awaited first, so a wrong reply does not leave
    // the child running unattended.
    bool finish()
    {
        const bool released = child.nextReply (60s) == "released";
        child.send ("");
        return child.waitForExit (10s).has_value() && released;
    }
};
} // namespace

TEST (ReceiverNamePresets, LoadsTheFirstNineOrTheDefaults)
{
    EXPECT_EQ (presetsFile().getFileName(), "receiver-presets.json");
    struct Case
    {
        const char* what;
        const char* text; // nullptr: no file
        int expected;     // -1: the defaults
    };
    // A list of more than nine names is cut: twelve give the first nine. A file that is missing,
    // malformed, of another shape or empty falls back to the defaults.
    const Case cases[] = {
        { "no file", nullptr, -1 },
        { "twelve names", R"({"presets":["a","b","c","d","e","f","g","h","i","j","k","l"]})", 9 },
        { "top-level array", R"(["a","b"])", -1 },
        { "presets not an array", R"({"presets":"a"})", -1 },
        { "empty array", R"({"presets":[]})", -1 },
        { "malformed", R"({"presets":["a",)", -1 },
        { "two names", R"({"presets":[" x ","y"]})", 2 },
    };
    for (const auto& c : cases)
    {
        // Each case starts without a file, so the nullptr case really finds none and the others
        // see only their own text.
        presetsFile().deleteFile();
        presetsFile().getParentDirectory().createDirectory();
        if (c.text != nullptr)
            presetsFile().replaceWithText (c.text);
        const ReceiverNamePresets presets;
        if (c.expected < 0)
            EXPECT_EQ (presets.names(), ReceiverNamePresets::defaultPresets()) << c.what;
        else
            EXPECT_EQ (presets.names().size(), c.expected) << c.what;
    }
    presetsFile().deleteFile();
    EXPECT_EQ (ReceiverNamePresets().names()[0], "Arp");
    // Opening writes nothing.
    EXPECT_FALSE (presetsFile().exists());
}

TEST (ReceiverNamePresets, RecordingMovesToTheFrontKeepsNineAndSaves)
{
    presetsFile().deleteFile();
    ReceiverNamePresets presets;
    presets.record ("Bass line");
    // The new name goes in front and the defaults follow in their order, all of it written to the
    // file at once.
    juce::StringArray expected { "Bass line" };
    expected.addArray (ReceiverNamePresets::defaultPresets());
    EXPECT_EQ (savedPresetNames(), expected);
    EXPECT_TRUE (presetsFile().loadFileAsString().contains ("\r\n"));

    presets.record ("Keys");
    EXPECT_EQ (presets.names()[0], "Keys");
    EXPECT_EQ (presets.names().size(), 9);
    // The search starts at index 1, behind the entry just recorded, so it would find a second copy
    // of the name.
    EXPECT_EQ (presets.names().indexOf ("Keys", false, 1), -1);

    presets.record ("keys");
    // Names are compared with their case: "keys" is a new entry and pushes "Keys" to index 1,
    // while the list stays at nine.
    EXPECT_EQ (presets.names()[0], "keys");
    EXPECT_EQ (presets.names()[1], "Keys");
    EXPECT_EQ (presets.names().size(), 9);
    EXPECT_FALSE (presets.names().contains ("Synth", false) && presets.names()[8] == "Synth");

    // An index past the end removes nothing.
    presets.remove (42);
    EXPECT_EQ (savedPresetNames().size(), 9);
    while (! presets.names().isEmpty())
        presets.remove (0);
    // The emptied list is saved as an empty one and the file stays, yet the next object to open it
    // offers the defaults again.
    EXPECT_TRUE (savedPresetNames().isEmpty());
    EXPECT_TRUE (presetsFile().existsAsFile());
    EXPECT_EQ (ReceiverNamePresets().names(), ReceiverNamePresets::defaultPresets());
}

TEST (ReceiverNamePresets, AChangeToAnEmptiedListStartsFromTheDefaultsItOffers)
{
    presetsFile().getParentDirectory().createDirectory();
    ASSERT_TRUE (presetsFile().replaceWithText (R"({"presets":[]})"));
    ReceiverNamePresets opened;
    ASSERT_EQ (opened.names(), ReceiverNamePresets::defaultPresets());
    // The file holds no names, but the change is applied to the defaults on show, so recording one
    // name does not lose the others.
    EXPECT_EQ (opened.record ("Bass line"), Outcome::saved);
    juce::StringArray expected { "Bass line" };
    expected.addArray (ReceiverNamePresets::defaultPresets());
    EXPECT_EQ (savedPresetNames(), expected);

    // Another window emptied the list while this one offered the defaults.
    ReceiverNamePresets other;
    ASSERT_TRUE (presetsFile().replaceWithText (R"({"presets":[]})"));
    // `other` opened on "Bass line" followed by the defaults, so "Arp" is at index 1 here but at
    // index 0 of the defaults. The saved list lacks just "Arp", so the name is removed and not
    // whatever stands at that index. "Bass line" is gone too: the change builds on the file's
    // present state, not on this object's older list.
    EXPECT_EQ (other.remove (other.names().indexOf ("Arp")), Outcome::saved);
    expected = ReceiverNamePresets::defaultPresets();
    expected.removeString ("Arp");
    EXPECT_EQ (savedPresetNames(), expected);
    presetsFile().deleteFile();
}

TEST (ReceiverNamePresets, AHeldListIsNeverWrittenTriedAgainAndReportedWhenItStaysHeld)
{
    presetsFile().deleteFile();
    {
        LockHolder holder;
        ASSERT_TRUE (holder.start());
        // Taken before the attempts, since the log may already hold busy lines; only the
        // difference counts.
        const int before = quillo::test::presetsBusyLines();
        ReceiverNamePresets presets;
        EXPECT_EQ (presets.record ("Lead line"), Outcome::lockBusy);
        // One call tries three times and logs a busy line for each try before it gives up.
        EXPECT_EQ (quillo::test::presetsBusyLines() - before, 3);
        EXPECT_FALSE (presetsFile().exists());
        // This window keeps the change; the shared file does not get it.
        EXPECT_EQ (presets.names()[0], "Lead line");
        // "Lead line" went in front of the defaults, so index 1 is "Arp".
        EXPECT_EQ (presets.remove (1), Outcome::lockBusy);
        EXPECT_FALSE (presetsFile().exists());
        EXPECT_FALSE (presets.names().contains ("Arp"));
        ASSERT_TRUE (holder.release());
        ASSERT_TRUE (holder.finish());
    }
    {
        // Let go after the first attempt: the next one writes.
        LockHolder holder;
        ASSERT_TRUE (holder.start());
        // The child lets go after one busy line, so the first try fails and a later try of the
        // same call gets the lock.
        ASSERT_TRUE (holder.release (1));
        ReceiverNamePresets presets;
        EXPECT_EQ (presets.record ("Bass line"), Outcome::saved);
        EXPECT_EQ (savedPresetNames()[0], "Bass line");
        EXPECT_TRUE (holder.finish());
    }
}

TEST (ReceiverNamePresets, AFileThatCannotBeWrittenIsReported)
{
    presetsFile().deleteFile();
    // A folder with something in it stands where the file goes.
    ASSERT_TRUE (presetsFile().getChildFile ("keep").create().wasOk());
    ReceiverNamePresets presets;
    EXPECT_EQ (presets.record ("Lead line"), Outcome::writeFailed);
    EXPECT_EQ (presets.names()[0], "Lead line");
    // Nothing changes for an index out of range, so the outcome is not a write failure even with
    // the path blocked.
    EXPECT_EQ (presets.remove (42), Outcome::unchanged);
    EXPECT_TRUE (presetsFile().isDirectory());
    // The folder has content, so it needs the recursive delete; left behind, it would block the
    // file for later tests.
    presetsFile().deleteRecursively();
}

// The child side: holds the name list's lock until the parent says when to let go.
TEST (ReceiverPresetsLockHolder, Run)
{
    // In an ordinary run of the suite this test has no parent to talk to and would wait for
    // commands in vain.
    if (! ChildTestProcess::isChild())
        GTEST_SKIP() << "runs only as a child process of another test";
    ChildTestProcess::adoptParentHome();
    auto& lock = quillo::NamedLock::forName ("QuilloReceiverPresets");
    ASSERT_TRUE (lock.enter (30000));
    ChildTestProcess::reply ("holding");
    const juce::String command (ChildTestProcess::readCommand());
    if (command.startsWith ("release-after-busy "))
    {
        // Counted before "watching" is sent. With 3 busy lines already logged, "release-after-busy
        // 1" waits for a total of 4.
        const int wanted = quillo::test::presetsBusyLines() + command.fromLastOccurrenceOf (" ", false, false).getIntValue();
        ChildTestProcess::reply ("watching");
        // An EXPECT, not an ASSERT: after a timeout the test goes on and still releases the lock.
        EXPECT_TRUE (quillo::test::waitForPresetsBusyLines (wanted, 60s));
    }
    lock.exit();
    ChildTestProcess::reply ("released");
    // Keeps the process alive until the parent's finish() has read "released" and sends its last
    // message.
    ChildTestProcess::readCommand();
}
