#include "ui/session/ProcessorLibraryPort.h"

#include "master/libraryops/LibraryJobContext.h"
#include "master/libraryops/LibraryOperations.h"
#include "master/processor/MasterProcessor.h"
#include "ui/session/WindowSession.h"

#include "core/midi/NotePatternExtractor.h"
#include "tests/library/browse/BrowseTestLibrary.h"
#include "tests/support/MessagePump.h"
#include "tests/support/MidiFileBuilder.h"
#include "tests/support/TestHome.h"

#include <gtest/gtest.h>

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
        const auto data = rig.session.library().buildChordDataForFile (c.file);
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
    quillo::ui::WindowWorkers::Lane lane;
    const auto alive = std::make_shared<std::atomic<bool>> (false);
    std::optional<quillo::ui::SimilarSearchResult> answer;
    rig.session.library().findSimilar (lane, source, 0, 0, std::make_shared<std::atomic<bool>> (false), { alive },
                                       [&] (quillo::ui::SimilarSearchResult found) { answer = std::move (found); });
    ASSERT_TRUE (quillo::test::pumpMessagesUntil ([&] { return answer.has_value(); }, quillo::test::failureDeadline));
    ASSERT_EQ (answer->duplicates.size(), 2u);
    EXPECT_EQ (answer->duplicates[0].id, copies[0]);
    EXPECT_EQ (answer->duplicates[1].id, copies[1]);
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
