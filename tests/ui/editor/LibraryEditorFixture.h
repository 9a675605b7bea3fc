#pragma once

#include "core/audition/AuditionClip.h"
#include "master/audition/AuditionController.h"
#include "tests/ui/editor/EditorWindowTest.h"

namespace quillo::test
{
// A browse window on screen over a processor whose library holds three short files
// (ids and paths kept), playing to the host track; render() runs audio blocks.
class LibraryEditorFixture : public EditorWindowTest
{
protected:
    void SetUp() override
    {
        EditorWindowTest::SetUp();
        if (! ready())
            return;
        QuilloDatabase db;
        ASSERT_TRUE (db.open (processor->getDatabaseFile()));
        const auto folder = processor->getDatabaseFile().getParentDirectory().getChildFile ("window-files");
        addMidiFiles (db, folder, addFolder (db, folder.getFullPathName()), { "a.mid", "b.mid", "c.mid" });
        processor->prepareToPlay (44100.0, 512);
        processor->applyUnifiedOutputMode (QuilloMasterProcessor::UnifiedOutputMode::direct, false);
        openWindow();
    }

    void render (int blocks)
    {
        juce::AudioBuffer<float> audio (2, 512);
        juce::MidiBuffer midi;
        for (int i = 0; i < blocks; ++i)
        {
            midi.clear();
            processor->processBlock (audio, midi);
        }
    }

    // The library file the audition plays; -1 when none.
    juce::int64 sounding() const
    {
        const auto state = processor->getAuditionState();
        return state.playing && state.dbId > 0 ? state.dbId : -1;
    }

    const QuilloMasterProcessor::AuditionLoopRegion& auditionLoop() const
    {
        return processor->getAuditionController().browserLoopRegion;
    }
};
} // namespace quillo::test
