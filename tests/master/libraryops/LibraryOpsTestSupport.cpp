/*
 * Builds the surroundings that the library operation tests share, and takes them down again.
 * Set-up creates the music folder, the library with its watched folder, the registry and then the
 * operations object, but does not open the library through that object. Tests write rows through
 * `setup`, a second connection to the same file. Background work reports back through the message
 * queue, so tests settle before they check results, and tear-down settles before the object goes.
 * The activity capture stands apart and collects events under its own lock.
 */
#include "tests/master/libraryops/LibraryOpsTestSupport.h"

#include "app/paths/PathProvider.h"
#include "master/libraryops/LibraryWorkers.h"
#include "tests/support/MessagePump.h"
#include "tests/support/MidiFileBuilder.h"
#include "tests/support/TestHome.h"

#include <cstdlib>
#include <thread>

namespace quillo::test
{
ActivityCapture::ActivityCapture()
{
    QuilloActivity::addSink (this);
}

ActivityCapture::~ActivityCapture()
{
    // Unregistered before the lock and the list are destroyed, so no later event is sent to a dead
    // sink.
    QuilloActivity::removeSink (this);
}

std::vector<ActivityEvent> ActivityCapture::events() const
{
    // Returns a copy made under the lock, since another thread may be appending at the same time.
    const juce::ScopedLock held (lock);
    return captured;
}

juce::StringArray ActivityCapture::lines() const
{
    juce::StringArray result;
    // Works on the copy from events(), so the lock is not held while the text is built.
    for (const auto& event : events())
    {
        auto line = event.name;
        for (int i = 0; i < event.details.size(); ++i)
            line << " " << event.details.getAllKeys()[i] << "=" << event.details.getAllValues()[i];
        result.add (line);
    }
    return result;
}

void ActivityCapture::onEvent (const ActivityEvent& event, juce::int64)
{
    const juce::ScopedLock held (lock);
    captured.push_back (event);
}

void LibraryOpsTest::SetUp()
{
    root = TestHome::folder().getChildFile ("Music").getChildFile ("Lib");
    ASSERT_TRUE (root.createDirectory());
    ASSERT_TRUE (setup.open (libraryFile()));
    folderId = addFolder (setup, root.getFullPathName());
    registry = std::make_unique<SessionRegistry>();
    ASSERT_TRUE (registry->isMapped());
    // The callbacks read and change the fixture's members when called, so a test can set
    // `auditedId` at any time and count stops in `auditionStops`.
    ops = std::make_unique<quillo::master::LibraryOperations> (quillo::master::LibraryOperations::Owner {
        registry, [this] { return auditedId; }, [this] { ++auditionStops; } });
}

void LibraryOpsTest::TearDown()
{
    // Completions still queued may refer to `ops`, so they are delivered before it is destroyed.
    settle();
    ops.reset();
    if (dataHomeChanged)
    {
        // An empty saved value means that the variable was unset or empty before, and it is then
        // removed rather than set to an empty text.
        if (savedDataHome.isEmpty())
            ::unsetenv ("XDG_DATA_HOME");
        else
            ::setenv ("XDG_DATA_HOME", savedDataHome.toRawUTF8(), 1);
    }
}

juce::File LibraryOpsTest::libraryFile()
{
    return PathProvider::forUser().getDatabaseFile();
}

std::int64_t LibraryOpsTest::addLibraryFile (const juce::String& relativePath, bool onDisk)
{
    const auto file = fileIn (relativePath);
    if (onDisk)
        MidiFileBuilder().tempo (100.0).notes (0, { { 60, 0, 240, 100 }, { 64, 480, 240, 100 } }).writeTo (file);
    return addFile (setup, folderId, file.getFullPathName());
}

juce::String LibraryOpsTest::queryText (const juce::String& sql)
{
    LibraryStatement query (setup.connection(), sql.toRawUTF8());
    // A NULL column and a missing row give different marks, so a test can tell them apart from
    // each other and from an empty text.
    return query.stepRow() ? (query.isNull (0) ? juce::String ("<null>") : query.columnText (0)) : "<no row>";
}

void LibraryOpsTest::prepareOpen()
{
    ops->libraryOpen().owner.genreSnapshot = [] { return GenreManager::MatchSnapshot {}; };
    ops->libraryOpen().owner.ownerToken = "token-A";
}

void LibraryOpsTest::settle()
{
    // Workers first, messages second: a worker may queue its completion just before it ends. A
    // wait of over 30 seconds fails the test but does not stop it.
    EXPECT_TRUE (quillo::master::LibraryWorkers::waitForAll (30000));
    drainQueuedMessages();
}

bool LibraryOpsTest::pumpUntil (const std::function<bool()>& condition, std::chrono::milliseconds timeout)
{
    return pumpMessagesUntil (condition, timeout);
}

void LibraryOpsTest::offThread (const std::function<void()>& call)
{
    std::thread worker (call);
    worker.join();
}

juce::File LibraryOpsTest::makeLibraryUnopenable()
{
    // Only the first call saves the old value; a second would otherwise save the unopenable folder
    // as the original.
    if (! dataHomeChanged)
    {
        if (const char* current = std::getenv ("XDG_DATA_HOME"))
            savedDataHome = current;
        dataHomeChanged = true;
    }
    const auto home = TestHome::folder().getChildFile ("unopenable-data");
    ::setenv ("XDG_DATA_HOME", home.getFullPathName().toRawUTF8(), 1);
    // Resolved after the variable is changed, so the path lies in the new data folder and not in
    // the library that `setup` has open.
    const auto file = libraryFile();
    file.createDirectory(); // a folder where the library file should be
    return file;
}
} // namespace quillo::test
