// Concurrent writers of the settings file and the shared log, in threads of one
// process and in several processes at once: no change and no line is lost.
#include "app/log/QuilloLog.h"
#include "app/settings/QuilloSettings.h"

#include "tests/app/AppTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <thread>

namespace
{
constexpr int writesPerWriter = 25;

// Each write is a key of its own plus one entry appended to a shared list, the
// way two instances add genres at the same time.
void runWriter (const juce::String& writerId)
{
    // An instance per writer, all on the default settings file, so agreement between them has to
    // come from the file and not from a shared object.
    QuilloSettings settings;
    for (int i = 0; i < writesPerWriter; ++i)
    {
        const auto tag = writerId + "-" + juce::String (i);
        settings.setValue ("w_" + writerId + "_" + juce::String (i), i);
        // Reading the list and storing it again must happen inside one update. With a separate
        // load and set, two writers could append to the same old list and the later one would
        // erase the other's entry.
        settings.updateObject ([&] (juce::DynamicObject& object)
        {
            auto list = object.getProperty ("genres");
            if (! list.isArray())
                list = juce::Array<juce::var>();
            list.append (tag);
            object.setProperty ("genres", list);
        });
        QuilloLog::write ("[ConcurrencyTest] line " + tag + ".");
    }
}

// Writer ids must not contain "-", because the part before the first one is taken as the id:
// "t0-3" belongs to "t0". Entries of writers not in the list are skipped.
void expectEveryWriteKept (const juce::StringArray& writers)
{
    const auto object = QuilloSettings().loadObject();
    // A multiset keeps duplicates, so an entry stored twice fails the count of one.
    std::multiset<juce::String> listed;
    if (const auto* list = object["genres"].getArray())
        for (const auto& entry : *list)
            if (writers.contains (entry.toString().upToFirstOccurrenceOf ("-", false, false)))
                listed.insert (entry.toString());

    for (const auto& writer : writers)
        for (int i = 0; i < writesPerWriter; ++i)
        {
            const auto tag = writer + "-" + juce::String (i);
            EXPECT_TRUE (object.getDynamicObject()->hasProperty ("w_" + writer + "_" + juce::String (i))) << tag;
            EXPECT_EQ (listed.count (tag), 1u) << tag;
            // The closing full stop keeps "t0-1." from also matching the line of "t0-12.".
            const auto lines = quillo::test::logLinesContaining ("[ConcurrencyTest] line " + tag + ".");
            ASSERT_EQ (lines.size(), 1) << tag;
            EXPECT_EQ (quillo::test::maskLogText (lines[0]), ("T [ConcurrencyTest] line " + tag + ".").toStdString());
        }
    // With four writers this is 4 * 25 = 100, which rules out extra entries under unexpected
    // numbers.
    EXPECT_EQ (listed.size(), (size_t) (writers.size() * writesPerWriter));
}
} // namespace

TEST (SettingsConcurrency, ThreadsLoseNoChange)
{
    const juce::StringArray writers { "t0", "t1", "t2", "t3" };
    std::vector<std::thread> threads;
    for (const auto& writer : writers)
        threads.emplace_back ([writer] { runWriter (writer); });
    for (auto& thread : threads)
        thread.join();

    expectEveryWriteKept (writers);
}

// Child side of the test below.
TEST (AppChildProcess, SettingsAndLogWriter)
{
    // In an ordinary run the role is not set and the test skips itself.
    if (quillo::test::childRole() != "settings-writer")
        GTEST_SKIP() << "runs only as the child of a cross-process test";
    runWriter (std::getenv ("QUILLO_TEST_WRITER_ID"));
}

TEST (SettingsConcurrency, ProcessesLoseNoKeyAndNoLogLine)
{
    const juce::StringArray writers { "parent", "childA", "childB" };
    std::vector<std::thread> children;
    // Sized in advance so that each thread fills its own element without the vector moving. An
    // empty optional does not equal 0 and fails the check below.
    std::vector<std::optional<int>> exitCodes (2);
    for (int i = 0; i < 2; ++i)
        children.emplace_back ([&, i]
        {
            exitCodes[(size_t) i] = quillo::test::runChildTest ("AppChildProcess.SettingsAndLogWriter",
                                                                { "QUILLO_TEST_CHILD_ROLE=settings-writer",
                                                                  "QUILLO_TEST_WRITER_ID=" + writers[i + 1].toStdString() });
        });
    // Runs on this thread while the two children write, so three processes compete for the file
    // and the log.
    runWriter (writers[0]);
    for (auto& child : children)
        child.join();

    for (const auto& code : exitCodes)
        EXPECT_EQ (code, 0);
    expectEveryWriteKept (writers);
}
