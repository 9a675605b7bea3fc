/*
 * Checks how an activity file written by another program becomes a state, a frame count and the
 * look of the about button. ActivityFile plays the writer through a shared mapping, and the
 * indicator reads the same path. The McpActivity tests call timerCallback by hand and move the
 * fixture's clock, so stamp ages are exact to the millisecond; file and clock must be set before
 * each call. The painter test samples pixels of a drawn eye, and the window test lets the editor's
 * own timer run against real time.
 */
#include "ui/fileops/McpActivityIndicator.h"

#include "app/paths/PathProvider.h"
#include "tests/library/LibraryTestSupport.h"
#include "tests/support/TestHome.h"
#include "tests/ui/fileops/EditorWindowFixture.h"
#include "ui/shell/header/HeaderController.h"
#include "ui/shell/header/IconPlateButton.h"

#include <gtest/gtest.h>

#include <cstring>

using quillo::ui::McpActivityIndicator;
using State = quillo::ui::McpActivityState::State;

namespace
{
constexpr std::int64_t epoch = 1'760'000'000'000;

// The tool program's side: a 64-byte activity file written through a shared mapping.
struct ActivityFile
{
    // The file starts as zeros, like one that its writer has not initialised yet. It is mapped
    // from 24 bytes on, because write fills bytes 0 to 23; a smaller file has no mapping and must
    // not be written to.
    explicit ActivityFile (juce::File where, std::int64_t size = 64) : file (std::move (where))
    {
        file.getParentDirectory().createDirectory();
        juce::MemoryBlock zeros ((size_t) size, true);
        EXPECT_TRUE (file.replaceWithData (zeros.getData(), zeros.getSize()));
        if (size >= 24)
            mapping = std::make_unique<juce::MemoryMappedFile> (file, juce::MemoryMappedFile::readWrite, false);
    }

    // The layout is magic at 0, version at 4, activity time at 8 and change time at 16, in the
    // machine's byte order. The reader relies on the same offsets.
    void write (std::uint32_t magic, std::uint32_t version, std::int64_t activity, std::int64_t changeEnd)
    {
        auto* data = static_cast<char*> (mapping->getData());
        std::memcpy (data, &magic, 4);
        std::memcpy (data + 4, &version, 4);
        std::memcpy (data + 8, &activity, 8);
        std::memcpy (data + 16, &changeEnd, 8);
    }
    // Writes a valid header along with the times, so it also initialises a zeroed file. A change
    // time of 0 means that there is no change stamp.
    void stamp (std::int64_t activity, std::int64_t changeEnd = 0) { write (0x4d43504b, 1, activity, changeEnd); }

    juce::File file;
    std::unique_ptr<juce::MemoryMappedFile> mapping;
};

class McpActivity : public ::testing::Test
{
protected:
    juce::File activityPath() const { return folder.getChildFile ("mcp_activity.dat"); }

    // The clock reads the fixture's now at each call, so a test moves time by assigning to it. It
    // captures the fixture, which the indicator must not outlive.
    std::unique_ptr<McpActivityIndicator> indicator()
    {
        auto made = std::make_unique<McpActivityIndicator> (activityPath());
        made->clock = [this] { return now; };
        return made;
    }

    // The name is unused and the folder is not created here, so a test starts with the file
    // missing until it makes an ActivityFile.
    const juce::File folder = quillo::test::TestHome::folder().getNonexistentChildFile ("activity", "");
    std::int64_t now = epoch;
};
} // namespace

TEST_F (McpActivity, StampAgesDecideTheState)
{
    ActivityFile file (activityPath());
    struct Case
    {
        std::int64_t activityAge, changeAge; // changeAge 0: no change stamp
        State state;
    };
    // Activity below 3000 ms old is work, below 15000 doze, then idle. A change below 1000 ms old
    // gives done even when the activity is 20000 old. Stamps up to 5000 ms in the future still
    // count, and -5001 is ignored. An age of epoch writes the stamp 0, which reads as idle.
    const Case cases[] = {
        { 2999, 0, State::work },    { 3000, 0, State::doze },    { 14999, 0, State::doze },  { 15000, 0, State::idle },
        { 100, 999, State::done },   { 100, 1000, State::work },  { 20000, 500, State::done }, { -5000, 0, State::work },
        { -5001, 0, State::idle },   { 100, -5001, State::work }, { 100, -5000, State::done }, { epoch, 0, State::idle },
    };
    for (const auto& c : cases)
    {
        file.stamp (now - c.activityAge, c.changeAge == 0 ? 0 : now - c.changeAge);
        // A new indicator for each case keeps the state of the previous one out of the result.
        auto watcher = indicator();
        watcher->timerCallback();
        EXPECT_EQ (watcher->getState(), c.state) << c.activityAge << " / " << c.changeAge;
    }
}

TEST_F (McpActivity, UnusableFilesReadAsIdleAndOnlyAFreshOneStaysMapped)
{
    const auto path = activityPath();
    struct Case
    {
        const char* what;
        std::function<void()> make;
        bool mapped;
    };
    std::unique_ptr<ActivityFile> file;
    const Case cases[] = {
        { "missing", [&] { path.deleteRecursively(); }, false },
        { "63 bytes", [&] { file = std::make_unique<ActivityFile> (path, 63); }, false },
        { "a folder", [&] { path.deleteRecursively(); path.createDirectory(); }, false },
        { "wrong magic", [&] { file = std::make_unique<ActivityFile> (path); file->write (0x12345678, 1, now, 0); }, false },
        { "wrong version", [&] { file = std::make_unique<ActivityFile> (path); file->write (0x4d43504b, 2, now, 0); }, false },
        { "fresh", [&] { file = std::make_unique<ActivityFile> (path); file->write (0, 0, now, 0); }, true },
    };
    for (const auto& c : cases)
    {
        // The mapping is released before the file is deleted, since Windows refuses to delete a
        // mapped file.
        file.reset();
        path.deleteRecursively();
        c.make();
        auto watcher = indicator();
        watcher->startTimer (250);
        watcher->timerCallback();
        EXPECT_EQ (watcher->getState(), State::idle) << c.what;
        EXPECT_EQ (watcher->isMapped(), c.mapped) << c.what;
        EXPECT_EQ (watcher->getTimerInterval(), 250) << c.what;
    }

    // The fresh file, once the tool program initialises it, is read without reopening.
    file = std::make_unique<ActivityFile> (path);
    auto watcher = indicator();
    watcher->timerCallback();
    ASSERT_TRUE (watcher->isMapped());
    file->stamp (now);
    watcher->timerCallback();
    EXPECT_EQ (watcher->getState(), State::work);
}

// The first look at epoch finds nothing. At epoch + 1999 the file exists but is not looked for
// yet, and at epoch + 2000 it is opened. Its stamp is then 1 ms old, which gives work.
TEST_F (McpActivity, AMissingFileIsLookedForEveryTwoSeconds)
{
    quillo::test::ScopedLogCapture log;
    auto watcher = indicator();
    watcher->timerCallback();
    ActivityFile file (activityPath());
    file.stamp (epoch + 1999);
    now = epoch + 1999;
    watcher->timerCallback();
    EXPECT_FALSE (watcher->isMapped());
    EXPECT_EQ (watcher->getState(), State::idle);
    EXPECT_EQ (log.countStartingWith ("[McpFace]"), 0);
    now = epoch + 2000;
    watcher->timerCallback();
    EXPECT_TRUE (watcher->isMapped());
    EXPECT_EQ (watcher->getState(), State::work);
}

TEST_F (McpActivity, TransitionsLogSwitchTheRateAndReachTheHooksInOrder)
{
    quillo::test::ScopedLogCapture log;
    ActivityFile file (activityPath());
    auto watcher = indicator();
    juce::StringArray calls;
    watcher->onActiveChanged = [&] (bool active) { calls.add (active ? "active" : "inactive"); };
    watcher->onFrame = [&] (State state, int frame) { calls.add ("frame " + juce::String ((int) state) + " " + juce::String (frame)); };
    watcher->startTimer (250);

    watcher->timerCallback();
    EXPECT_TRUE (calls.isEmpty()) << "idle while the file is fresh";

    file.stamp (now);
    watcher->timerCallback();
    EXPECT_TRUE (log.contains ("[McpFace] state idle -> work"));
    EXPECT_EQ (watcher->getTimerInterval(), 125);
    now += 3000;
    watcher->timerCallback(); // work -> doze: no change of activity
    EXPECT_TRUE (log.contains ("[McpFace] state work -> doze"));
    // 3000 + 12000 makes the stamp 15000 ms old, the first age that counts as idle.
    now += 12000;
    watcher->timerCallback();
    EXPECT_TRUE (log.contains ("[McpFace] state doze -> idle"));
    EXPECT_EQ (watcher->getTimerInterval(), 250);
    watcher->timerCallback();
    // Work and doze are both active, so "active" comes once. The frames count 1 and 2 across them,
    // idle reports frame 0 while the counter stays at 2, and the last idle tick adds no call.
    EXPECT_EQ (calls, juce::StringArray ({ "active", "frame 1 1", "frame 2 2", "inactive", "frame 0 0" }));
    EXPECT_EQ (watcher->getFrameCounter(), 2);

    // The destructor clears the hooks before anything else can call them.
    watcher.reset();
    EXPECT_EQ (calls.size(), 5);
}

TEST (McpFacePainter, EyesBlinkLookAboutAndSmile)
{
    EXPECT_EQ (quillo::ui::lookOffset (0), 0);
    EXPECT_EQ (quillo::ui::lookOffset (4), 1);
    EXPECT_EQ (quillo::ui::lookOffset (12), -1);
    EXPECT_EQ (quillo::ui::lookOffset (16), 0);

    // One eye on x 15 at ten times the design size.
    const auto eye = [] (State state, int frame) {
        // The image starts transparent, and scaling by ten makes 300 pixels cover 30 design units:
        // pixel (150, 115) is the point (15, 11.5). An alpha of 0 shows that nothing was painted
        // there.
        juce::Image image (juce::Image::ARGB, 300, 300, true);
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (10.0f));
        quillo::ui::paintEye (g, 15.0f, state, frame);
        return image;
    };
    const auto orange = juce::Colour (0xffff8c00), dark = juce::Colour (0xff141414);
    // In both blink frames the eye is a narrow band, orange at 11.5 and empty at 9.5.
    for (const int frame : { 26, 27 })
    {
        const auto blink = eye (State::work, frame);
        EXPECT_EQ (blink.getPixelAt (150, 115), orange) << frame;
        EXPECT_EQ (blink.getPixelAt (150, 95).getAlpha(), 0) << frame;
    }
    // Frame 4 has a look offset of 1, so the dark part moves right: pixel 138 is dark when looking
    // ahead and orange when looking right, where 168 is dark instead.
    const auto ahead = eye (State::idle, 2), right = eye (State::work, 4);
    EXPECT_EQ (ahead.getPixelAt (138, 118), dark);
    EXPECT_EQ (right.getPixelAt (138, 118), orange);
    EXPECT_EQ (right.getPixelAt (168, 118), dark);
    const auto smile = eye (State::done, 3);
    EXPECT_EQ (smile.getPixelAt (150, 112), orange);
    EXPECT_EQ (smile.getPixelAt (150, 140).getAlpha(), 0);
}

//==============================================================================
namespace
{
class McpFaceWindow : public quillo::test::EditorWindowFixture
{
};
} // namespace

TEST_F (McpFaceWindow, TheAboutPlateShowsTheToolProgramAtWork)
{
    auto& about = editor->getHeader().getAboutButton();
    EXPECT_EQ (about.getTooltip(), "About Quillo");
    EXPECT_EQ (editor->getHeader().getMcpActivity().getTimerInterval(), 250);

    ActivityFile file (PathProvider::defaultDataFolder().getChildFile ("mcp_activity.dat"));
    // A stamp 4 seconds ahead is within the 5 seconds allowed and reads as work until it is 3
    // seconds old, which gives the real timer about 7 seconds to pick it up.
    file.stamp (juce::Time::currentTimeMillis() + 4000);
    EXPECT_TRUE (quillo::test::pumpMessagesUntil ([&] { return about.activityState == 1 && about.frame > 1; }, quillo::test::failureDeadline));
    EXPECT_EQ (about.getTooltip(), "An AI is working with Quillo via MCP.");

    // A zero stamp reads as idle at the next tick, so the test need not wait for the activity to
    // age.
    file.stamp (0);
    EXPECT_TRUE (quillo::test::pumpMessagesUntil ([&] { return about.activityState == 0; }, quillo::test::failureDeadline));
    EXPECT_EQ (about.frame, 0);
    EXPECT_EQ (about.getTooltip(), "About Quillo");
}
