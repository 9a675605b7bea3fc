#include "ui/session/ProcessorLibraryPort.h"

#include "app/paths/PathProvider.h"
#include "app/settings/QuilloSettings.h"
#include "core/genres/FolderClusterEngine.h"
#include "core/genres/GenreManager.h"
#include "master/libraryops/GenreRedetectWorker.h"
#include "library/scan/LibraryScanner.h"
#include "master/libraryops/LibraryJobContext.h"
#include "master/libraryops/LibraryOpen.h"
#include "master/libraryops/LibraryOperations.h"
#include "master/processor/MasterProcessor.h"
#include "ui/session/WindowSession.h"

#include "core/midi/NotePatternExtractor.h"
#include "tests/library/LibraryTestSupport.h"
#include "tests/master/libraryops/LibraryOpsTestSupport.h"
#include "tests/core/genres/GenreTestSupport.h"
#include "tests/library/browse/BrowseTestLibrary.h"
#include "tests/support/MessagePump.h"
#include "tests/support/MidiFileBuilder.h"
#include "tests/support/TestHome.h"
#include "tests/ui/session/FourShortFiles.h"

#include "library/browse/CollectionCountPass.h"
#include "library/browse/CollectionMembership.h"
#include "library/db/WatchedFolderRows.h"
#include "library/galaxy/GalaxyRows.h"
#include "master/libraryops/LibraryWorkers.h"
#include "master/libraryops/GenreFolderScan.h"
#include "master/libraryops/GenreTestRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <map>
#include <optional>
#include <set>
#include <thread>

// The window's library handlers as the port hands them to the processor's library jobs.
namespace
{
struct HandlerRig
{
    QuilloMasterProcessor processor;
    quillo::ui::WindowSession session { processor };
    quillo::master::LibraryCallbacks& jobs() { return processor.getLibraryOperations().callbacks(); }
    juce::StringArray heard;
};
} // namespace

TEST (ProcessorLibraryPort, EachOffsetAnswerReachesTheWindowNamingItsOffset)
{
    HandlerRig rig;
    quillo::ui::LibraryPort::FileEditHandlers handlers;
    handlers.onFileOffsetSaved = [&] (int64_t id, bool octave) { rig.heard.add ("saved " + juce::String (id) + (octave ? " octave" : " semitone")); };
    handlers.onFileOffsetWriteFailed = [&] (int64_t id, bool octave) { rig.heard.add ("failed " + juce::String (id) + (octave ? " octave" : " semitone")); };
    rig.session.library().setFileEditHandlers (std::move (handlers));

    const struct
    {
        std::function<void (std::int64_t)>& libraryAnswer;
        const char* heard;
    } cases[] = {
        { rig.jobs().onFileOctaveSaved, "saved 3 octave" },
        { rig.jobs().onFileSemitoneSaved, "saved 3 semitone" },
        { rig.jobs().onFileOctaveWriteFailed, "failed 3 octave" },
        { rig.jobs().onFileSemitoneWriteFailed, "failed 3 semitone" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.heard);
        rig.heard.clear();
        ASSERT_TRUE (c.libraryAnswer != nullptr);
        c.libraryAnswer (3);
        EXPECT_EQ (rig.heard, juce::StringArray (c.heard));
    }
}

TEST (ProcessorLibraryPort, AHandlerTheWindowLeavesOutStaysUnsetAndClearingEmptiesThemAll)
{
    // The library calls each answer only when it is set: an offset handler left out must
    // not become a wrapper around nothing.
    HandlerRig rig;
    auto& library = rig.session.library();
    quillo::ui::LibraryPort::FileEditHandlers handlers;
    handlers.onFileRatingSaved = [&] (int64_t id, int rating) { rig.heard.add ("rating " + juce::String (id) + " " + juce::String (rating)); };
    library.setFileEditHandlers (std::move (handlers));
    library.setFolderScanFinishedHandler ([&] (int64_t id, bool ok, bool changed)
                                         { rig.heard.add ("scan " + juce::String (id) + " " + juce::String ((int) ok) + juce::String ((int) changed)); });
    library.setLibraryNotificationHandlers ([&] { rig.heard.add ("galaxy"); }, [&] { rig.heard.add ("recent"); });

    auto& jobs = rig.jobs();
    EXPECT_FALSE (jobs.onFileOctaveSaved || jobs.onFileSemitoneSaved || jobs.onFileOctaveWriteFailed || jobs.onFileSemitoneWriteFailed
                  || jobs.onFileRatingWriteFailed || jobs.onFileDescriptionSaved || jobs.onFileTypesChanged);
    jobs.onFileRatingSaved (4, 5);
    jobs.onFolderScanFinished (9, true, false);
    jobs.onGalaxyDataChanged();
    jobs.onRecentChanged();
    EXPECT_EQ (rig.heard, juce::StringArray ({ "rating 4 5", "scan 9 10", "galaxy", "recent" }));

    library.clearHandlers();
    EXPECT_FALSE (jobs.onFileRatingSaved || jobs.onFolderScanFinished || jobs.onGalaxyDataChanged || jobs.onRecentChanged);
}

TEST (ProcessorLibraryPort, AChordReferenceHasDataOnlyWhenChordsAreDetected)
{
    // The chord-fit panel refuses a reference the port answers without chords.
    HandlerRig rig;
    const auto folder = quillo::test::TestHome::folder().getChildFile ("chord-refs-" + juce::Uuid().toString());
    ASSERT_TRUE (folder.createDirectory());
    std::vector<quillo::test::TestNote> triads;
    const int chords[3][3] = { { 60, 64, 67 }, { 65, 69, 72 }, { 67, 71, 74 } };
    for (int bar = 0; bar < 3; ++bar)
        for (const int pitch : chords[bar])
            triads.push_back ({ pitch, bar * 1920, 1920 });

    const struct
    {
        const char* what;
        juce::File file;
        bool chords;
    } cases[] = {
        { "triads", quillo::test::MidiFileBuilder().notes (0, triads).writeTo (folder.getChildFile ("triads.mid")), true },
        { "one note", quillo::test::MidiFileBuilder().notes (0, { { 60, 0, 480 } }).writeTo (folder.getChildFile ("one.mid")), false },
        { "missing", folder.getChildFile ("gone.mid"), false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        std::optional<std::shared_ptr<const MidiAlgorithms::ChordFitData>> answered;
        rig.session.library().buildChordDataForFile (c.file, {}, [&answered] (auto data) { answered = std::move (data); });
        ASSERT_TRUE (quillo::test::pumpMessagesUntil ([&answered] { return answered.has_value(); }, quillo::test::failureDeadline));
        const auto data = *answered;
        if (c.chords)
        {
            ASSERT_NE (data, nullptr);
            EXPECT_FALSE (data->chords.empty());
        }
        else
            EXPECT_EQ (data, nullptr);
    }
    folder.deleteRecursively();
}

TEST (ProcessorLibraryPort, TheSidebarsJobsRunOnTheCallersLaneOverTheProcessorsLibrary)
{
    HandlerRig rig;
    QuilloDatabase db;
    ASSERT_TRUE (db.open (rig.processor.getDatabaseFile()));
    const auto base = quillo::test::TestHome::folder().getChildFile ("sidebar-jobs-" + juce::Uuid().toString());
    const auto folderId = quillo::test::addFolder (db, base.getFullPathName());
    for (const char* file : { "a/kick one.mid", "a/kick two.mid", "b/snare.mid" })
        quillo::test::addFile (db, folderId, base.getChildFile (file).getFullPathName());
    const auto a = base.getChildFile ("a").getFullPathName(), b = base.getChildFile ("b").getFullPathName();

    quillo::ui::WindowWorkers::Lane lane { rig.session.workers(), 1 };
    auto cancel = std::make_shared<std::atomic<bool>> (false);
    auto gone = std::make_shared<std::atomic<bool>> (false);
    std::optional<quillo::master::FolderFileCounts> counted;
    rig.session.library().countFolderFiles (lane, { a, b, base.getChildFile ("c").getFullPathName() }, cancel, { gone },
                                            [&] (quillo::master::FolderFileCounts found) { counted = std::move (found); });
    ASSERT_TRUE (quillo::test::pumpMessagesUntil ([&] { return counted.has_value(); }, quillo::test::failureDeadline));
    EXPECT_EQ (counted->counts[a], 2);
    EXPECT_EQ (counted->counts[b], 1);

    const FlexibleCollection kicks ("kicks", "kicks", {}, { "kick" });
    const auto ref = CollectionMembership::internCollectionKey (db, kicks.id);
    std::optional<bool> built;
    rig.session.library().buildCollectionMembership (lane, ref, kicks, "t1", cancel, { gone }, [&] (bool ok) { built = ok; });
    ASSERT_TRUE (quillo::test::pumpMessagesUntil ([&] { return built.has_value(); }, quillo::test::failureDeadline));
    EXPECT_TRUE (*built);
    EXPECT_EQ (CollectionMembership::getCollectionMembershipToken (db, ref), "t1");
}

// A folder's Transpose asks for the library files under the folder: those below it, not
// its namesake siblings; an empty path has none.
TEST (ProcessorLibraryPort, FilesUnderAPathLeaveOutItsNamesakes)
{
    HandlerRig rig;
    QuilloDatabase db;
    ASSERT_TRUE (db.open (rig.processor.getDatabaseFile()));
    const auto root = quillo::test::TestHome::folder().getChildFile ("files-under-" + juce::Uuid().toString());
    const auto folderId = quillo::test::addFolder (db, root.getFullPathName());
    const auto add = [&] (const char* file) { return quillo::test::addFile (db, folderId, root.getChildFile (file).getFullPathName()); };
    const auto inside = add ("Beats/a.mid");
    const auto deeper = add ("Beats/Sub/b.mid");
    add ("Beats2/c.mid");
    add ("Beats-old/d.mid");

    const auto idsUnder = [&] (const juce::String& path)
    {
        std::optional<std::vector<int64_t>> found;
        rig.session.library().getFileIdsUnderPath (path, {}, [&] (std::vector<int64_t> ids) { found = std::move (ids); });
        EXPECT_TRUE (quillo::test::pumpMessagesUntil ([&] { return found.has_value(); }, quillo::test::failureDeadline));
        auto ids = found.value_or (std::vector<int64_t> { -1 });
        std::sort (ids.begin(), ids.end());
        return ids;
    };
    EXPECT_EQ (idsUnder (root.getChildFile ("Beats").getFullPathName()), (std::vector<std::int64_t> { inside, deeper }));
    EXPECT_TRUE (idsUnder ({}).empty());
}

// The similar search runs on the caller's lane over the processor's library file and
// answers on the message thread: the file's copies first, then its nearest by fingerprint.
TEST (ProcessorLibraryPort, TheSimilarSearchFindsTheFilesCopiesInTheLibraryFile)
{
    HandlerRig rig;
    const auto dbFile = rig.processor.getDatabaseFile();
    dbFile.getParentDirectory().createDirectory();
    std::int64_t source = 0;
    std::vector<std::int64_t> copies;
    {
        QuilloDatabase db;
        ASSERT_TRUE (db.open (dbFile));
        source = quillo::test::addFileRow (db, { .path = "/lib/source.mid", .key = "C major", .duration = 2.0, .tempo = 120,
                                                 .noteCount = 2, .fileSize = 99 });
        for (const char* name : { "/lib/copy 1.mid", "/lib/copy 2.mid" })
            copies.push_back (quillo::test::addFileRow (db, { .path = name, .key = "C major", .duration = 2.0, .tempo = 120,
                                                              .noteCount = 2, .fileSize = 99 }));
    }
    quillo::ui::WindowWorkers::Lane lane { rig.session.workers(), 1 };
    const auto alive = std::make_shared<std::atomic<bool>> (false);
    std::optional<quillo::master::SimilarSearchResult> answer;
    rig.session.library().findSimilar (lane, source, 0, 0, std::make_shared<std::atomic<bool>> (false), { alive },
                                       [&] (quillo::master::SimilarSearchResult found) { answer = std::move (found); });
    ASSERT_TRUE (quillo::test::pumpMessagesUntil ([&] { return answer.has_value(); }, quillo::test::failureDeadline));
    ASSERT_EQ (answer->duplicates.size(), 2u);
    EXPECT_EQ (answer->duplicates[0].id, copies[0]);
    EXPECT_EQ (answer->duplicates[1].id, copies[1]);
}

// The list's Find Similar and random set run on the caller's lane over one connection
// the port keeps from read to read: a file written after a search is found by the next
// one, and a source gone from the library is not found and draws no set.
TEST (ProcessorLibraryPort, TheListsReadsKeepTheirConnectionAndFollowWrites)
{
    HandlerRig rig;
    const auto dbFile = rig.processor.getDatabaseFile();
    dbFile.getParentDirectory().createDirectory();
    QuilloDatabase db;
    ASSERT_TRUE (db.open (dbFile));
    // Each of its own size: the search leaves out a source's copies.
    const auto add = [&] (const char* path, int tempo)
    {
        return quillo::test::addFileRow (db, { .path = path, .key = "C major", .duration = 2.0, .tempo = tempo, .classification = "bass",
                                               .noteCount = 2, .fileSize = tempo });
    };
    const auto source = add ("/lib/source.mid", 120);
    const auto near = add ("/lib/near.mid", 124);

    auto& library = rig.session.library();
    quillo::ui::WindowWorkers::Lane lane { rig.session.workers(), 1 };
    const auto similar = [&] (std::int64_t id)
    {
        std::optional<quillo::ui::SimilarFilesFound> found;
        library.findSimilarFiles (lane, id, 10, LibraryBrowse::SimilarityMode::Combined, {},
                                  [&] (quillo::ui::SimilarFilesFound answer) { found = std::move (answer); });
        EXPECT_FALSE (found.has_value()) << "answered from the worker";
        EXPECT_TRUE (quillo::test::pumpMessagesUntil ([&] { return found.has_value(); }, quillo::test::failureDeadline));
        return found.value_or (quillo::ui::SimilarFilesFound {});
    };
    const auto idsOf = [] (const quillo::ui::SimilarFilesFound& found)
    {
        std::set<std::int64_t> ids;
        for (const auto& record : found.records)
            ids.insert (record.id);
        return ids;
    };
    const auto draw = [&] (std::int64_t id)
    {
        std::optional<quillo::ui::RandomSetDraw> drawn;
        library.drawRandomSet (lane, id, {}, [&] (quillo::ui::RandomSetDraw set) { drawn = std::move (set); });
        EXPECT_TRUE (quillo::test::pumpMessagesUntil ([&] { return drawn.has_value(); }, quillo::test::failureDeadline));
        return drawn.value_or (quillo::ui::RandomSetDraw {});
    };

    auto found = similar (source);
    EXPECT_TRUE (found.sourceFound);
    EXPECT_EQ (idsOf (found), (std::set<std::int64_t> { near }));

    const auto later = add ("/lib/later.mid", 117);
    found = similar (source);
    EXPECT_EQ (idsOf (found), (std::set<std::int64_t> { near, later })) << "the kept columns follow a write";

    const auto set = draw (near);
    ASSERT_EQ (set.ids.size(), 3u);
    EXPECT_EQ (set.ids.front(), near);
    EXPECT_EQ (set.referenceName, "near.mid");
    EXPECT_EQ (set.key, "C major");
    EXPECT_EQ (set.bass, 2);

    LibraryStatement erase (db.connection(), "DELETE FROM midi_files WHERE id = ?1");
    erase.bind (1, source);
    ASSERT_TRUE (erase.stepDone());
    EXPECT_FALSE (similar (source).sourceFound);
    EXPECT_TRUE (draw (source).ids.empty());
}

// The variations a panel asks are made from the source by the library's algorithms, as
// files with notes; a method whose model is not installed makes none.
TEST (ProcessorLibraryPort, VariationsAreMadeFromTheSourceAndAMethodWithoutItsModelMakesNone)
{
    HandlerRig rig;
    const auto folder = quillo::test::TestHome::folder().getChildFile ("variations-" + juce::Uuid().toString());
    ASSERT_TRUE (folder.createDirectory());
    std::vector<quillo::test::TestNote> notes;
    for (int bar = 0; bar < 4; ++bar)
        for (int step : { 0, 4, 7 })
            notes.push_back ({ 60 + step + (bar % 2) * 5, bar * 1920, 1800, 90 });
    const auto source = quillo::test::MidiFileBuilder().tempo (120).timeSignature (4, 4).notes (0, notes).writeTo (folder.getChildFile ("Pads.mid"));

    const auto made = rig.session.library().generateVariationsToTransforms (source.getFullPathName(), { "bassfromchord" }, 2, "", "", 1.0,
                                                                            {}, {}, [] { return false; });
    ASSERT_EQ (made.size(), 2u);
    for (const auto& variation : made)
    {
        EXPECT_EQ (variation.algorithmId, "bassfromchord");
        ASSERT_TRUE (variation.file.existsAsFile());
        EXPECT_FALSE (NotePatternExtractor::extract (variation.file).notes.empty());
    }
    EXPECT_TRUE (rig.session.library().generateVariationsToTransforms (source.getFullPathName(), { "drums_ai" }, 2, "", "", 1.0, {}, {},
                                                                       [] { return false; })
                     .empty());
    folder.deleteRecursively();
}

namespace
{
// A processor over a library of real files, each with a fingerprint so similarity finds
// it, for the grid's cell queries.
struct CellQueryRig
{
    CellQueryRig() { EXPECT_TRUE (db.open (processor->getDatabaseFile())); }

    std::int64_t libraryFile (const juce::String& name, const char* type, int tempo = 120, const char* key = "C major")
    {
        const auto file = quillo::test::MidiFileBuilder().ticksPerQuarter (480).tempo (120.0)
            .notes (0, { { 60, 0, 240, 100 }, { 64, 480, 240, 100 } })
            .writeTo (quillo::test::TestHome::folder().getChildFile ("cell-queries").getChildFile (name));
        static std::int64_t size = 100;
        const auto id = quillo::test::addFileRow (db, { .path = file.getFullPathName(), .key = key, .duration = 4, .tempo = tempo,
                                                        .classification = type, .noteCount = 2, .fileSize = ++size });
        EXPECT_GT (id, 0);
        EXPECT_TRUE (GalaxyRows::storeFingerprint (db, { id, 2, { 2, 2, -4, 1 }, { 1, 2, 1, 2 }, {}, 0, 128 }));
        return id;
    }

    using Lists = std::optional<std::vector<std::vector<LibraryBrowse::SuggestionRecord>>>;

    // The port's answer to the queries, once it is back on the message thread.
    std::optional<Lists> ask (std::vector<quillo::master::CellSuggestionQuery> queries,
                              quillo::ui::WindowWorkers::Flag stopped = std::make_shared<std::atomic<bool>> (false))
    {
        std::optional<Lists> answer;
        session->library().findCellSuggestions (std::move (queries), stopped, [&] (Lists lists) { answer = std::move (lists); });
        EXPECT_TRUE (quillo::master::LibraryWorkers::waitForAll (20000)); // the job has posted what it answers
        quillo::test::drainQueuedMessages();
        return answer;
    }

    static std::set<std::int64_t> idsOf (const std::vector<LibraryBrowse::SuggestionRecord>& list)
    {
        std::set<std::int64_t> ids;
        for (const auto& r : list)
            ids.insert (r.id);
        return ids;
    }

    std::unique_ptr<QuilloMasterProcessor> processor = std::make_unique<QuilloMasterProcessor>();
    std::unique_ptr<quillo::ui::WindowSession> session = std::make_unique<quillo::ui::WindowSession> (*processor);
    QuilloDatabase db;
};
} // namespace

// A column fill's queries: each row's class in the library, without the files the grid
// holds; the similar step's query without the source and the files in the grid; a cell
// with only a tempo finds the class by tempo.
TEST (ProcessorLibraryPort, CellQueriesFindTheRowsClassWithoutTheFilesInTheGrid)
{
    CellQueryRig rig;
    const auto d1 = rig.libraryFile ("d1.mid", "drums");
    const auto d2 = rig.libraryFile ("d2.mid", "drums");
    const auto b1 = rig.libraryFile ("b1.mid", "bass");
    const auto m1 = rig.libraryFile ("m1.mid", "melody");
    const auto hand = rig.libraryFile ("hand.mid", "melody");
    const auto fill = rig.ask ({ { "drums", 120, "C major", -1, { hand }, true, nullptr },
                                 { "bass", 120, "C major", -1, { hand }, true, nullptr },
                                 { "chord", 120, "C major", -1, { hand }, true, nullptr },
                                 { "melody", 120, "C major", -1, { hand }, true, nullptr } });
    ASSERT_TRUE (fill.has_value() && fill->has_value());
    const auto& lists = **fill;
    ASSERT_EQ (lists.size(), 4u);
    EXPECT_EQ (CellQueryRig::idsOf (lists[0]), (std::set<std::int64_t> { d1, d2 }));
    EXPECT_EQ (CellQueryRig::idsOf (lists[1]), (std::set<std::int64_t> { b1 }));
    EXPECT_TRUE (lists[2].empty()) << "no chord candidates";
    EXPECT_EQ (CellQueryRig::idsOf (lists[3]), (std::set<std::int64_t> { m1 })) << "the file in the grid is left out";

    const auto source = rig.libraryFile ("source.mid", "bass");
    std::vector<std::int64_t> others;
    for (const auto* name : { "s1.mid", "s2.mid", "s3.mid", "s4.mid" })
        others.push_back (rig.libraryFile (name, "bass"));
    const auto similar = rig.ask ({ { "bass", 120, "C major", source, { source, others[3] }, false, nullptr } });
    ASSERT_TRUE (similar.has_value() && similar->has_value());
    const auto found = CellQueryRig::idsOf ((**similar)[0]);
    EXPECT_EQ (found.count (source), 0u);
    EXPECT_EQ (found.count (others[3]), 0u) << "a file in the grid is never a candidate";
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ (found.count (others[(size_t) i]), 1u) << i;

    rig.libraryFile ("near.mid", "chord", 118);
    rig.libraryFile ("far.mid", "chord", 90);
    const auto byTempo = rig.ask ({ { "chord", 120, "C major", -1, {}, false, nullptr } });
    ASSERT_TRUE (byTempo.has_value() && byTempo->has_value());
    EXPECT_EQ ((**byTempo)[0].size(), 2u);
}

// A library file that does not open answers none; a stop raised before the answer keeps it.
TEST (ProcessorLibraryPort, CellQueriesAnswerNoneWithoutALibraryAndNothingOnceStopped)
{
    CellQueryRig rig;
    rig.libraryFile ("d1.mid", "drums");
    const auto stopped = std::make_shared<std::atomic<bool>> (true);
    EXPECT_FALSE (rig.ask ({ { "drums", 120, "C major", -1, {}, true, nullptr } }, stopped).has_value()) << "a stopped query answers nothing";

    rig.db.close();
    const auto file = rig.processor->getDatabaseFile();
    ASSERT_TRUE (file.deleteFile());
    ASSERT_TRUE (file.createDirectory());
    const auto none = rig.ask ({ { "drums", 120, "C major", -1, {}, true, nullptr } });
    ASSERT_TRUE (none.has_value()) << "the query ends";
    EXPECT_FALSE (none->has_value());
}

// A host that closes the plug-in while a grid fill runs unloads the code only after the
// Doruvu's teardown, which waits for the window's library jobs too.
TEST (ProcessorLibraryPort, ClosingThePlugInWaitsForACellQueryThatOutlivesTheWindow)
{
    CellQueryRig rig;
    rig.libraryFile ("d1.mid", "drums");
    rig.libraryFile ("d2.mid", "drums");
    auto picking = std::make_shared<std::atomic<bool>> (false);
    auto release = std::make_shared<juce::WaitableEvent> (true);
    auto sentinel = std::make_shared<int> (0);
    const std::weak_ptr<int> job = sentinel; // alive while the job's copy of the arrangement lives
    quillo::master::CellSuggestionQuery query { "drums", 120, "C major", -1, {}, true, nullptr };
    query.arrange = [picking, release, sentinel] (std::vector<LibraryBrowse::SuggestionRecord>&)
    {
        *picking = true;
        release->wait (30000);
    };
    sentinel.reset();
    // The window is gone: its flag is raised, so no answer is posted.
    const auto windowGone = std::make_shared<std::atomic<bool>> (false);
    rig.session->library().findCellSuggestions ({ std::move (query) }, windowGone, [] (auto) { ADD_FAILURE() << "answered a window that is gone"; });
    ASSERT_TRUE (quillo::test::pumpMessagesUntil ([&] { return picking->load(); }, quillo::test::failureDeadline));
    windowGone->store (true);

    juce::WaitableEvent unloaded;
    bool unloadedWhileHeld = false;
    // Holds the job longer than an unwaited teardown takes, well inside the unload wait's bound.
    std::thread releaser ([&]
    {
        unloadedWhileHeld = unloaded.wait (1500);
        release->signal();
    });
    rig.session.reset();
    rig.db.close();
    rig.processor.reset();
    const bool jobEnded = job.expired();
    unloaded.signal();
    releaser.join();
    EXPECT_FALSE (unloadedWhileHeld);
    EXPECT_TRUE (jobEnded) << "the teardown returned while the query still ran";
}

//==============================================================================
// The genre editor's side of the port on a real library: Music/MIDI with House/Deep (12
// files tagged House), 14 more House folders of one file each, and Techno (3 files); the
// genres House, Techno (disabled), Ambient.
namespace
{
class GenreEditorLibrary
{
public:
    GenreEditorLibrary()
    {
        library = quillo::test::TestHome::folder().getChildFile ("Music").getChildFile ("MIDI");
        QuilloDatabase db;
        EXPECT_TRUE (db.open (PathProvider::forUser().getDatabaseFile()));
        folderId = quillo::test::addFolder (db, library.getFullPathName());
        for (int i = 0; i < 12; ++i)
            quillo::test::addFile (db, folderId, path ("House/Deep/deep" + juce::String (i) + ".mid"), "House");
        for (int i = 0; i < 14; ++i)
            quillo::test::addFile (db, folderId, path ("House/Sub" + juce::String (i) + "/a.mid"), "House");
        for (int i = 0; i < 3; ++i)
            quillo::test::addFile (db, folderId, path ("Techno/t" + juce::String (i) + ".mid"), "Techno");
    }

    // The processor over that library with its genres, once its library is open.
    void open()
    {
        processor = std::make_unique<QuilloMasterProcessor>();
        juce::Array<juce::var> stored;
        for (const auto& g : { quillo::test::makeGenre ("House", { "house" }), quillo::test::makeGenre ("Techno", { "techno" }, {}, false),
                               quillo::test::makeGenre ("Ambient", {}) })
            stored.add (g.toVar());
        processor->getGenreManager().loadFromConfiguration (stored);
        session = std::make_unique<quillo::ui::WindowSession> (*processor);
        EXPECT_TRUE (quillo::test::pumpMessagesUntil ([this] { return port().isLibraryOpen(); }, quillo::test::failureDeadline));
    }

    ~GenreEditorLibrary()
    {
        session.reset();
        processor.reset();
        quillo::test::drainQueuedMessages();
    }

    quillo::ui::LibraryPort& port() { return session->library(); }
    juce::String path (const juce::String& relative) const { return library.getChildFile (relative).getFullPathName(); }

    // Waits for the port's jobs to end and delivers what they posted.
    static void settle()
    {
        EXPECT_TRUE (quillo::master::LibraryWorkers::waitForAll (20000));
        quillo::test::drainQueuedMessages();
    }

    juce::File library;
    std::int64_t folderId = 0;
    std::unique_ptr<QuilloMasterProcessor> processor;
    std::unique_ptr<quillo::ui::WindowSession> session;
};

// What the port answers when asked, once its answer is back; an empty one when it never is.
template <typename Answer, typename Ask>
Answer answerOf (Ask&& ask)
{
    std::optional<Answer> answered;
    ask ([&answered] (Answer answer) { answered = std::move (answer); });
    EXPECT_TRUE (quillo::test::pumpMessagesUntil ([&answered] { return answered.has_value(); }, quillo::test::failureDeadline));
    return answered.value_or (Answer {});
}

using FolderCounts = std::vector<std::pair<juce::String, int>>;

FolderCounts genreCountsOf (quillo::ui::LibraryPort& port)
{
    return answerOf<FolderCounts> ([&port] (auto answer) { port.getGenreCounts ({}, answer); });
}
} // namespace

// What the editor reads as it opens, selects a genre and pins a folder: the open editors,
// the files per genre, the busiest folders (at most as many as asked), the files under a
// pin and the library folders that are switched on.
TEST (ProcessorLibraryPort, TheGenreEditorsReadsAnswerTheLibrarysCountsFoldersAndOpenEditors)
{
    GenreEditorLibrary rig;
    rig.open();
    auto& port = rig.port();
    port.definitionEditorOpened();
    EXPECT_EQ (rig.processor->openDefinitionEditorCount, 1);
    port.definitionEditorClosed();
    EXPECT_EQ (rig.processor->openDefinitionEditorCount, 0);

    const auto counts = genreCountsOf (port);
    const std::map<juce::String, int> byName (counts.begin(), counts.end());
    EXPECT_EQ (byName, (std::map<juce::String, int> { { "House", 26 }, { "Techno", 3 } })) << "Ambient has no files";

    const auto breakdown = answerOf<FolderCounts> ([&port] (auto answer) { port.getGenreFolderBreakdown ("House", 12, {}, answer); });
    ASSERT_EQ (breakdown.size(), 12u) << "at most the 12 asked";
    EXPECT_EQ (breakdown[0], std::make_pair (rig.path ("House/Deep"), 12));
    const auto filesUnder = [&port] (const juce::String& folder)
    { return answerOf<int> ([&port, folder] (auto answer) { port.countFilesUnderPath (folder, {}, answer); }); };
    EXPECT_EQ (filesUnder (rig.path ("House/Deep")), 12);
    EXPECT_EQ (filesUnder (rig.path ("House")), 26);

    const auto enabledFolders = [&] {
        juce::StringArray paths;
        for (const auto& folder : port.getWatchedFolders())
            if (folder.enabled)
                paths.add (folder.folderPath);
        return paths;
    };
    EXPECT_EQ (enabledFolders(), juce::StringArray (rig.library.getFullPathName()));
    {
        QuilloDatabase db;
        ASSERT_TRUE (db.open (rig.processor->getDatabaseFile()));
        ASSERT_TRUE (db.execute ("UPDATE watched_folders SET enabled = 0"));
    }
    EXPECT_TRUE (enabledFolders().isEmpty()) << "a switched-off library folder is no pin's library";
}

// A save hands the list to the genre manager and the settings through the journal, and
// its re-detection's completion arrives once the files carry the new names; a journal
// that cannot be written refuses the save and changes nothing.
TEST (ProcessorLibraryPort, AGenreSaveTakesTheListJournalledAndAJournalThatCannotBeWrittenRefusesIt)
{
    GenreEditorLibrary rig;
    rig.open();
    auto& port = rig.port();
    const auto previous = port.getAllGenres();
    ASSERT_EQ (previous.size(), 3u);
    const auto named = [] (std::vector<GenreDefinition> genres, const juce::String& name) {
        return *std::find_if (genres.begin(), genres.end(), [&] (const auto& g) { return g.name == name; });
    };

    // House renamed, Ambient deleted, Dub added; the refused save first.
    auto house = named (previous, "House");
    house.name = "Deep House";
    const std::vector<GenreDefinition> saved { house, named (previous, "Techno"), quillo::test::makeGenre ("Dub", { "dub" }) };
    const auto journal = quillo::master::GenreRedetectWorker::journalFile().getFile();
    ASSERT_TRUE (journal.createDirectory() && journal.getChildFile ("keep").create()) << "a journal that cannot be written";
    bool completed = false;
    EXPECT_FALSE (port.saveGenresFromEditor (saved, previous, { "Ambient" }, [&] { completed = true; }));
    EXPECT_EQ (rig.processor->getGenreManager().getGenreNames(), juce::StringArray ({ "Ambient", "House", "Techno" }));
    ASSERT_TRUE (journal.deleteRecursively());

    ASSERT_TRUE (port.saveGenresFromEditor (saved, previous, { "Ambient" }, [&] { completed = true; }));
    EXPECT_EQ (rig.processor->getGenreManager().getGenreNames(), juce::StringArray ({ "Deep House", "Dub", "Techno" }));
    const auto stored = QuilloSettings().getGenres();
    ASSERT_TRUE (stored.isArray());
    EXPECT_EQ (stored.getArray()->size(), 3);
    ASSERT_TRUE (quillo::test::pumpMessagesUntil ([&] { return completed; }, quillo::test::failureDeadline)) << "the re-detection completion";
    const auto counts = genreCountsOf (port);
    const std::map<juce::String, int> byName (counts.begin(), counts.end());
    EXPECT_EQ (byName.count ("Deep House") == 1 ? byName.at ("Deep House") : 0, 26) << "the renamed genre keeps its files";
    EXPECT_EQ (byName.count ("House"), 0u);
}

// The editor's scans run on the session's workers over the library file: the Test count of
// a genre, the files per folder name for the wizard, the folder names no genre covers; an
// answer for an editor that has gone is never delivered.
TEST (ProcessorLibraryPort, TheGenreScansCountTheLibraryOnAWorkerAndAnEditorGoneGetsNoAnswer)
{
    GenreEditorLibrary rig;
    {
        QuilloDatabase db;
        ASSERT_TRUE (db.open (PathProvider::forUser().getDatabaseFile()));
        for (int i = 0; i < 25; ++i)
            quillo::test::addFile (db, rig.folderId, rig.path ("Glorbax/g" + juce::String (i) + ".mid"), {});
        for (int i = 0; i < 22; ++i)
            quillo::test::addFile (db, rig.folderId, rig.path ("Wumpcore/w" + juce::String (i) + ".mid"), {});
    }
    rig.open();
    auto& port = rig.port();
    const auto genres = port.getAllGenres();
    const auto house = (int) (std::find_if (genres.begin(), genres.end(), [] (const auto& g) { return g.name == "House"; }) - genres.begin());
    const auto alive = std::make_shared<std::atomic<bool>> (false);
    // A run as the editor asks it: its own generation, the editor's flag.
    const auto testInput = [&] {
        auto input = quillo::master::GenreTestRun::makeInput (genres, house);
        input.generation = std::make_shared<std::atomic<int>> (1);
        input.runGeneration = 1;
        input.destroyed = alive;
        return input;
    };

    std::optional<quillo::master::GenreTestRun::Totals> totals;
    port.countGenreTest (testInput(), { alive }, [&] (auto found) { totals = found; },
                         [] { ADD_FAILURE() << "the library opens"; });
    std::optional<quillo::master::GenreFolderScan::Result> folders;
    port.countLibraryFolderNames ({ alive }, [&] (auto found) { folders = std::move (found); });
    std::optional<std::pair<std::vector<FolderClusterEngine::Cluster>, std::map<juce::String, int>>> suggested;
    port.suggestGenresFromFolderNames (genres, 20, [] { return false; }, { alive },
                                       [&] (auto clusters, auto counts) { suggested.emplace (std::move (clusters), std::move (counts)); });
    ASSERT_TRUE (quillo::test::pumpMessagesUntil ([&] { return totals && folders && suggested; }, quillo::test::failureDeadline));

    EXPECT_EQ (quillo::master::GenreTestRun::resultMessage ("House", *totals), "26 files would be assigned to \"House\".");
    EXPECT_EQ (folders->counts.at ("Deep"), 12);
    EXPECT_EQ (folders->counts.at ("Techno"), 3);
    EXPECT_EQ (folders->totalFiles, 29 + 25 + 22);
    const auto& [clusters, counts] = *suggested;
    ASSERT_EQ (clusters.size(), 2u);
    EXPECT_EQ (clusters[0].name, "Glorbax");
    EXPECT_EQ (clusters[0].fileCount, 25);
    EXPECT_EQ (clusters[1].name, "Wumpcore");
    EXPECT_FALSE (clusters[0].matched || clusters[1].matched);
    EXPECT_EQ (counts.at ("Wumpcore"), 22);

    // The editor goes while they run.
    const auto gone = std::make_shared<std::atomic<bool>> (true);
    port.countGenreTest (testInput(), { alive, gone }, [] (auto) { ADD_FAILURE() << "a test result"; },
                         [] { ADD_FAILURE() << "a test failure"; });
    port.countLibraryFolderNames ({ alive, gone }, [] (auto) { ADD_FAILURE() << "the wizard's counts"; });
    port.suggestGenresFromFolderNames (genres, 20, [] { return false; }, { alive, gone }, [] (auto, auto) { ADD_FAILURE() << "suggestions"; });
    GenreEditorLibrary::settle();
}

//==== What the browse list's edits ask (the list's action tests) ==================
namespace
{
// A processor whose library holds four short real files; the window's edit answers as
// the port hands them back, one line each.
struct ListEditRig
{
    ListEditRig()
    {
        ids = quillo::test::addFourShortFiles (processor.getDatabaseFile(), "list-edits-", false).ids;
        quillo::ui::LibraryPort::FileEditHandlers handlers;
        const auto line = [this] (const juce::String& what, int64_t id, const juce::String& value) { heard.add (what + " " + juce::String (id) + " " + value); };
        handlers.onFileDescriptionSaved = [line] (int64_t id, juce::String text) { line ("description saved", id, text); };
        handlers.onFileDescriptionWriteFailed = [line] (int64_t id, juce::String text) { line ("description failed", id, text); };
        handlers.onFileRatingSaved = [line] (int64_t id, int rating) { line ("rating saved", id, juce::String (rating)); };
        handlers.onFileRatingWriteFailed = [line] (int64_t id, int rating) { line ("rating failed", id, juce::String (rating)); };
        handlers.onFileOffsetSaved = [line] (int64_t id, bool octave) { line ("offset saved", id, octave ? "octave" : "semitone"); };
        handlers.onFileOffsetWriteFailed = [line] (int64_t id, bool octave) { line ("offset failed", id, octave ? "octave" : "semitone"); };
        handlers.onFileTypesChanged = [this] (const std::vector<std::pair<int64_t, juce::String>>& stored)
        {
            for (const auto& [id, types] : stored)
                heard.add ("types " + juce::String (id) + " " + types);
        };
        library.setFileEditHandlers (std::move (handlers));
    }

    bool hears (const juce::String& answer)
    {
        return quillo::test::pumpMessagesUntil ([&] { return heard.contains (answer); }, quillo::test::failureDeadline);
    }

    QuilloMasterProcessor processor;
    quillo::ui::WindowSession session { processor };
    quillo::ui::LibraryPort& library = session.library();
    std::vector<juce::int64> ids;
    juce::StringArray heard;
};
} // namespace

// The comments, ratings, offsets and types the list asks are stored in the library file
// and answered: of two comments or two ratings asked at once the newer is the one
// stored, whichever write runs first; a rating out of range or of no file is refused at once.
TEST (ProcessorLibraryPort, TheListsEditsAreStoredAndTheNewerOfTwoIsKept)
{
    ListEditRig rig;
    auto& library = rig.library;
    const auto id = [&] (size_t i) { return rig.ids[i]; };
    const auto idText = [&] (size_t i) { return juce::String (id (i)); };

    library.updateFileDescription (id (0), "first");
    library.updateFileDescription (id (0), "second, longer");
    ASSERT_TRUE (rig.hears ("description saved " + idText (0) + " second, longer"));
    EXPECT_TRUE (rig.hears ("description saved " + idText (0) + " first"));
    EXPECT_EQ (library.getLibraryFileById (id (0)).description, "second, longer");
    library.updateFileDescription (id (0), "");
    ASSERT_TRUE (rig.hears ("description saved " + idText (0) + " "));
    EXPECT_EQ (library.getLibraryFileById (id (0)).description, "");

    EXPECT_TRUE (library.setFileRating (id (1), 2));
    EXPECT_TRUE (library.setFileRating (id (1), 4));
    ASSERT_TRUE (rig.hears ("rating saved " + idText (1) + " 4"));
    EXPECT_TRUE (rig.hears ("rating saved " + idText (1) + " 2"));
    EXPECT_EQ (library.getLibraryFileRating (id (1)), 4);
    EXPECT_TRUE (library.setFilesRating ({ id (2), id (3) }, 3));
    ASSERT_TRUE (rig.hears ("rating saved " + idText (3) + " 3"));
    EXPECT_EQ (library.getLibraryFileRating (id (2)), 3);
    EXPECT_EQ (library.getLibraryFileRating (id (3)), 3);
    EXPECT_FALSE (library.setFileRating (id (0), 9));
    EXPECT_FALSE (library.setFileRating (0, 2));
    EXPECT_EQ (library.getLibraryFileRating (id (0)), 0);

    library.updateFileOctave (id (2), 4);
    ASSERT_TRUE (rig.hears ("offset saved " + idText (2) + " octave"));
    EXPECT_EQ (library.getLibraryFileById (id (2)).octaveOffset, 4);

    EXPECT_TRUE (library.updateFileTypes ({ { id (0), "bass" }, { id (1), "bass" } }, [] (bool, juce::String) {}));
    ASSERT_TRUE (rig.hears ("types " + idText (1) + " bass"));
    EXPECT_EQ (library.getLibraryFileById (id (1)).midiClassification, "bass");
    EXPECT_TRUE (library.updateFileTypes ({ { id (1), {} } }, [] (bool, juce::String) {}));
    ASSERT_TRUE (rig.hears ("types " + idText (1) + " "));
    EXPECT_TRUE (library.getLibraryFileById (id (1)).midiClassification.isEmpty());
}

// The list's writes resolve the library file anew: where it now lies is a folder, and each
// write answers its failure, naming the value that was not stored.
TEST (ProcessorLibraryPort, TheListsWritesAnswerTheirFailureWhileTheLibraryFileDoesNotOpen)
{
    ListEditRig rig;
    const juce::String savedHome = std::getenv ("XDG_DATA_HOME") != nullptr ? std::getenv ("XDG_DATA_HOME") : "";
    const auto home = quillo::test::TestHome::folder().getNonexistentChildFile ("unopenable-data", "");
    ::setenv ("XDG_DATA_HOME", home.getFullPathName().toRawUTF8(), 1);
    const struct Restore
    {
        juce::String value;
        ~Restore()
        {
            if (value.isEmpty())
                ::unsetenv ("XDG_DATA_HOME");
            else
                ::setenv ("XDG_DATA_HOME", value.toRawUTF8(), 1);
        }
    } restore { savedHome };
    ASSERT_TRUE (PathProvider::forUser().getDatabaseFile().createDirectory());

    const auto id = rig.ids[3];
    rig.library.updateFileDescription (id, "never stored");
    rig.library.updateFileSemitone (id, 5);
    EXPECT_TRUE (rig.hears ("description failed " + juce::String (id) + " never stored"));
    EXPECT_TRUE (rig.hears ("offset failed " + juce::String (id) + " semitone"));
}

// The Maintenance page's requests: the galaxy rebuild, the recent files' clearing and the
// database shrink each dispatch their activity; the scans start without one. Each runs
// to its end before the next, so no completion is taken for the next request's.
TEST (ProcessorLibraryPort, TheMaintenanceRequestsReachTheLibrary)
{
    QuilloMasterProcessor processor;
    quillo::ui::WindowSession session { processor };
    auto& library = session.library();
    const struct
    {
        std::function<void()> request;
        const char* event; // an activity it dispatches, or empty
    } cases[] = {
        { [&] { library.requestLibraryRescan (false); }, "" },
        { [&] { library.requestLibraryRescan (true); }, "" },
        { [&] { library.requestGalaxyRebuild(); }, "galaxy.rebuild" },
        { [&] { library.clearRecentCollection(); }, "db.clearRecent" },
        { [&] { library.shrinkDatabase(); }, "db.vacuum" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.event);
        quillo::test::ActivityCapture activity;
        c.request();
        quillo::test::drainQueuedMessages();
        if (*c.event != 0)
        {
            EXPECT_TRUE (activity.lines().contains (c.event)) << activity.lines().joinIntoString (",");
        }
        auto* scanner = processor.getLibraryOperations().libraryOpen().getScanner();
        ASSERT_TRUE (quillo::test::pumpMessagesUntil ([scanner] { return scanner == nullptr || ! scanner->isThreadRunning(); },
                                                      quillo::test::failureDeadline));
        quillo::test::drainQueuedMessages();
    }
}

// The sidebar's pins read the watched folders and smart collections through the port:
// a folder the library stores is answered by its id and name until it is removed, and
// the smart collections are the processor's as they stand.
TEST (ProcessorLibraryPort, ThePinsSourcesAreTheLibrarysFoldersAndSmartCollections)
{
    QuilloMasterProcessor processor;
    quillo::ui::WindowSession session { processor };
    auto& library = session.library();
    QuilloDatabase db;
    ASSERT_TRUE (db.open (processor.getDatabaseFile()));
    const auto drumsPath = processor.getDatabaseFile().getParentDirectory().getChildFile ("Drums").getFullPathName();
    const auto drums = quillo::test::addFolder (db, drumsPath, "Drums");
    const auto folders = library.getWatchedFolders();
    ASSERT_EQ (folders.size(), 1u);
    EXPECT_EQ (folders[0].id, drums);
    EXPECT_EQ (folders[0].folderPath, drumsPath);
    EXPECT_EQ (folders[0].displayName, "Drums");

    EXPECT_EQ (library.smartCollections().getAllCollections().size(), processor.getFlexibleCollectionManager().getAllCollections().size());
    processor.getFlexibleCollectionManager().setCollections ({});
    EXPECT_TRUE (library.smartCollections().getEnabledCollections().empty());
    ASSERT_TRUE (WatchedFolderRows::removeWatchedFolder (db, drums));
    EXPECT_TRUE (library.getWatchedFolders().empty());
}

// A library file reads back by its id with its path and name; an id the library lacks
// reads as not found (the window's grid actions tests give their fake such records).
TEST (ProcessorLibraryPort, AFileReadsBackByItsIdAndAnUnknownIdIsNotFound)
{
    ListEditRig rig;
    const auto record = rig.library.getLibraryFileById (rig.ids[0]);
    EXPECT_TRUE (record.found);
    EXPECT_EQ (record.id, rig.ids[0]);
    EXPECT_TRUE (record.filePath.endsWith ("a-bass.mid")) << record.filePath;
    EXPECT_EQ (record.fileName, "a-bass.mid");
    EXPECT_FALSE (rig.library.getLibraryFileById (987654).found);
}

// A file's record carries the key, tempo, metre and pitch offsets the library stores
// (the records the changed-copies tests give their fake).
TEST (ProcessorLibraryPort, AFileRecordCarriesItsStoredKeyTempoMetreAndOffsets)
{
    ListEditRig rig;
    {
        QuilloDatabase db;
        ASSERT_TRUE (db.open (rig.processor.getDatabaseFile()));
        LibraryStatement update (db.connection(), "UPDATE midi_files SET key = ?1, tempo = ?2, time_signature = ?3,"
                                                           " octave_offset = ?4, semitone_offset = ?5 WHERE id = ?6");
        ASSERT_TRUE (update);
        update.bind (1, juce::String ("B"));
        update.bind (2, (std::int64_t) 96);
        update.bind (3, juce::String ("6/8"));
        update.bind (4, (std::int64_t) 1);
        update.bind (5, (std::int64_t) 2);
        update.bind (6, rig.ids[0]);
        ASSERT_TRUE (update.stepDone());
    }
    const auto record = rig.library.getLibraryFileById (rig.ids[0]);
    ASSERT_TRUE (record.found);
    EXPECT_EQ (record.key, "B");
    EXPECT_EQ (record.tempo, 96);
    EXPECT_EQ (record.timeSignature, "6/8");
    EXPECT_EQ (record.octaveOffset, 1);
    EXPECT_EQ (record.semitoneOffset, 2);
    const auto plain = rig.library.getLibraryFileById (rig.ids[1]);
    EXPECT_EQ (plain.tempo, 0) << "no stored tempo";
    EXPECT_EQ (plain.octaveOffset, 0);
    EXPECT_EQ (plain.semitoneOffset, 0);
}

// The sidebar's count pass runs over the processor's library: the files it holds, and
// one more after another writer added it (the sidebar's tests run the same pass for
// their fake).
TEST (ProcessorLibraryPort, ACollectionCountPassCountsTheLibrarysFilesAndFollowsAWrite)
{
    ListEditRig rig;
    const auto countAll = [&rig]
    {
        CollectionCountPass::Input input;
        input.generation = 1;
        input.databaseFile = rig.library.getDatabaseFile();
        input.needs.needStatic = true;
        input.cancel = std::make_shared<std::atomic<bool>> (false);
        int total = -1;
        bool done = false;
        CollectionCountPass::Sink sink;
        sink.staticKeyGenre = [&total] (CollectionCountPass::StaticKeyGenreResult r)
        {
            if (r.staticCountsOk)
                total = r.counts.total;
        };
        sink.done = [&done] { done = true; };
        rig.library.countCollections (input, sink);
        EXPECT_TRUE (done);
        return total;
    };
    EXPECT_EQ (countAll(), 4);
    {
        QuilloDatabase db;
        ASSERT_TRUE (db.open (rig.processor.getDatabaseFile()));
        ASSERT_GT (quillo::test::addFile (db, 0, rig.processor.getDatabaseFile().getSiblingFile ("e-more.mid").getFullPathName()), 0);
    }
    EXPECT_EQ (countAll(), 5);
}

// The files under a folder come with their paths, names and stored pitch offsets, the
// subfolders' files too (the items the files-in-out tests give their fake).
TEST (ProcessorLibraryPort, TheFileItemsUnderAFolderCarryTheirStoredOffsets)
{
    HandlerRig rig;
    QuilloDatabase db;
    ASSERT_TRUE (db.open (rig.processor.getDatabaseFile()));
    const auto root = quillo::test::TestHome::folder().getChildFile ("items-under-" + juce::Uuid().toString());
    const auto folderId = quillo::test::addFolder (db, root.getFullPathName());
    const auto groove = quillo::test::addFile (db, folderId, root.getChildFile ("Groove 07.mid").getFullPathName());
    const auto plain = quillo::test::addFile (db, folderId, root.getChildFile ("sub/Plain.mid").getFullPathName());
    quillo::test::addFile (db, folderId, root.getSiblingFile (root.getFileName() + "-other").getChildFile ("x.mid").getFullPathName());
    LibraryStatement update (db.connection(), "UPDATE midi_files SET octave_offset = 1, semitone_offset = 2 WHERE id = ?1");
    ASSERT_TRUE (update);
    update.bind (1, groove);
    ASSERT_TRUE (update.stepDone());

    auto items = rig.session.library().getFileItemsUnderPath (root.getFullPathName());
    std::sort (items.begin(), items.end(), [] (const auto& a, const auto& b) { return a.id < b.id; });
    ASSERT_EQ (items.size(), 2u);
    EXPECT_EQ (items[0].id, groove);
    EXPECT_EQ (items[0].filePath, root.getChildFile ("Groove 07.mid").getFullPathName());
    EXPECT_EQ (items[0].fileName, "Groove 07.mid");
    EXPECT_EQ (items[0].octaveOffset, 1);
    EXPECT_EQ (items[0].semitoneOffset, 2);
    EXPECT_EQ (items[1].id, plain);
    EXPECT_EQ (items[1].octaveOffset, 0);
    EXPECT_EQ (items[1].semitoneOffset, 0);
    EXPECT_EQ (rig.session.library().getFileItemsUnderPath (root.getChildFile ("sub").getFullPathName()).size(), 1u);
}
