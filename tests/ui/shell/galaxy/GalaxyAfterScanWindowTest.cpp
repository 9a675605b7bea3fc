// The galaxy in view takes a scan's new files in once the library has settled: the
// scan's own library change finds the library busy, and the window's poll reloads the
// layout when the busy time is over.
#include "tests/ui/editor/EditorWindowTest.h"

#include "master/libraryops/LibraryOperations.h"
#include "master/libraryops/WatchedFolders.h"
#include "ui/galaxy/GalaxyRenderer.h"
#include "ui/shell/browse/BrowseController.h"
#include "ui/shell/galaxy/GalaxyCentre.h"
#include "ui/shell/galaxy/GalaxyController.h"

using namespace quillo::test;
using namespace std::chrono_literals;

namespace
{
class GalaxyAfterScanWindow : public EditorWindowTest
{
protected:
    juce::File midiFolder() const { return processor->getDatabaseFile().getParentDirectory().getChildFile ("midi"); }

    // Sixteen notes of a pitch pattern and tempo of its own, so the files differ as music.
    void writeMidiFile (int index)
    {
        std::vector<TestNote> notes;
        for (int i = 0; i < 16; ++i)
            notes.push_back ({ 36 + index % 24 + (i * (1 + index % 11)) % 12, i * (120 + 40 * (index % 5)), 100 + 20 * (i % 4), 60 + (i * index) % 60 });
        MidiFileBuilder().tempo (80 + index).timeSignature (4, 4).notes (0, notes).writeTo (
            midiFolder().getChildFile ("file " + juce::String (index) + ".mid"));
    }

    // Counts the library changes the scans announce, after whoever listens now (the window,
    // once open) has taken each. An announcement can hold the library unsettled until the
    // test lets it settle, so no wall-clock time between it and a check matters.
    void followLibraryChanges (bool holdUnsettled)
    {
        auto& library = processor->getLibraryOperations();
        auto& callbacks = library.callbacks();
        callbacks.onLibraryChanged = [this, &library, holdUnsettled, listener = callbacks.onLibraryChanged]
        {
            if (listener)
                listener();
            if (holdUnsettled)
                library.libraryOpen().lastScanActivityMs.store (juce::Time::currentTimeMillis() + 3600000);
            ++libraryChanges;
        };
    }

    // A rescan, done and announced: the scanner goes idle before its report is handled.
    bool scanAndAnnounce()
    {
        auto& library = processor->getLibraryOperations();
        const auto changesBefore = libraryChanges;
        library.watchedFolders().requestLibraryRescan (false);
        return pumpMessagesUntil ([&] { return libraryChanges > changesBefore && ! library.libraryOpen().isLibraryScanning(); }, 300s);
    }

    int layoutRows()
    {
        QuilloDatabase db;
        EXPECT_TRUE (db.open (processor->getDatabaseFile()));
        return queryColumn (db, "SELECT COUNT(*) FROM galaxy_layout")[0].getIntValue();
    }

    int libraryChanges = 0;
};

TEST_F (GalaxyAfterScanWindow, AScanThatAddsFilesGrowsTheShownGalaxyOnceTheLibrarySettled)
{
    // A layout needs fifty files; two more are few enough to be placed into it.
    ASSERT_TRUE (midiFolder().createDirectory());
    for (int i = 0; i < 52; ++i)
        writeMidiFile (i);
    {
        QuilloDatabase db;
        ASSERT_TRUE (db.open (processor->getDatabaseFile()));
        addFolder (db, midiFolder().getFullPathName());
    }
    followLibraryChanges (false);
    ASSERT_TRUE (scanAndAnnounce());
    ASSERT_EQ (layoutRows(), 52) << "the first scan lays the galaxy out";

    openWindow();
    auto& galaxy = editor->getGalaxy();
    editor->getBrowse().setActiveCenterTab (1);
    ASSERT_TRUE (pumpMessagesUntil ([&] { return galaxy.getGalaxyCentre().galaxyLoaded && galaxy.getView().model().points().size() == 52; },
                                    failureDeadline));

    writeMidiFile (52);
    writeMidiFile (53);
    followLibraryChanges (true);
    ASSERT_TRUE (scanAndAnnounce());
    ASSERT_EQ (layoutRows(), 54) << "the scan places the new files";
    ASSERT_TRUE (pumpMessagesUntil ([&] { return galaxy.isReloadPending(); }, failureDeadline))
        << "the scan's change waits for the library to settle";
    EXPECT_EQ (galaxy.getView().model().points().size(), 52u);

    // The settle time is over: the scan's last activity was 13 s ago.
    processor->getLibraryOperations().libraryOpen().lastScanActivityMs.store (juce::Time::currentTimeMillis() - 13000);
    ASSERT_TRUE (pumpMessagesUntil ([&] { return galaxy.getView().model().points().size() == 54; }, failureDeadline))
        << galaxy.getView().model().points().size() << " points";
    EXPECT_FALSE (galaxy.isReloadPending());
}
} // namespace
