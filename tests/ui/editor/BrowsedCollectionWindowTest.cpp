// The smart collection the window's list browses reaches the processor: a one-channel
// file auditioned from "bass" gets the bass program, and a drag render takes the collection.
#include "tests/ui/editor/LibraryEditorFixture.h"

#include "tests/library/LibraryTestSupport.h"
#include "ui/notes/MidiDragExport.h"
#include "ui/shell/browse/BrowseController.h"
#include "ui/shell/files/ChangedCopies.h"

using namespace quillo::test;
using namespace std::chrono_literals;
using Kind = quillo::ui::ActiveCollection::Kind;

namespace
{
class BrowsedCollectionWindow : public LibraryEditorFixture
{
protected:
    void browse (std::vector<quillo::ui::ActiveCollection> sources)
    {
        editor->getBrowse().getSource().setCollections (std::move (sources));
        editor->getBrowse().refreshFiles();
        ASSERT_TRUE (pumpMessagesUntil ([this] { return ! editor->getBrowse().getLiveEngine()->isRunning(); }, 180000ms));
    }

    juce::String dragCollection()
    {
        const auto spec = editor->getBrowse().changedCopies().resolveDragRenderSpec (ids[0], paths[0], 0, 0, std::nullopt);
        return spec.autoInstrument ? spec.autoInstrument->collection : juce::String ("(none)");
    }
};
} // namespace

TEST_F (BrowsedCollectionWindow, TheAuditionAndTheDragRenderTakeTheBrowsedSmartCollection)
{
    processor->applyUnifiedOutputMode (QuilloMasterProcessor::UnifiedOutputMode::systemSynth, false);
    processor->setAuditionDrumsOnChannel10 (true);
    browse ({ { Kind::Flexible, "bass", 0 } });
    {
        ScopedLogCapture log;
        processor->publishLibraryAudition (ids[0], TransformChain {}, 0.0, false, AuditionLaunchMode::Immediate, true, false, false);
        EXPECT_TRUE (log.anyContains ("set to GM program 33: a.mid")) << "the collection rung of the ladder";
        EXPECT_TRUE (log.anyContains ("collection=bass"));
    }
    EXPECT_EQ (dragCollection(), "bass");

    // Two sources, or none of them a smart collection: no collection is browsed.
    for (const auto& sources : { std::vector<quillo::ui::ActiveCollection> { { Kind::Flexible, "bass", 0 }, { Kind::Recent, {}, 0 } },
                                 std::vector<quillo::ui::ActiveCollection> { { Kind::Favorites, {}, 0 } } })
    {
        browse (sources);
        EXPECT_EQ (dragCollection(), "") << sources.size();
    }
}
