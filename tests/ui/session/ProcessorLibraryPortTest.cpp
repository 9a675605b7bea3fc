#include "ui/session/ProcessorLibraryPort.h"

#include "master/libraryops/LibraryJobContext.h"
#include "master/libraryops/LibraryOperations.h"
#include "master/processor/MasterProcessor.h"
#include "ui/session/WindowSession.h"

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
