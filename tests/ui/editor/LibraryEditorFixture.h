#pragma once

#include "app/settings/QuilloSettings.h"
#include "core/audition/AuditionClip.h"
#include "master/audition/AuditionController.h"
#include "master/processor/MasterProcessor.h"
#include "tests/library/LibraryTestSupport.h"
#include "tests/support/MessagePump.h"
#include "tests/support/MidiFileBuilder.h"
#include "tests/support/TestWindow.h"
#include "ui/editor/BrowseEditor.h"

#include <gtest/gtest.h>

#include <memory>

namespace quillo::test
{
// A browse window on screen over a processor whose library holds three short files
// (ids and paths kept), playing to the host track; render() runs audio blocks.
class LibraryEditorFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QUILLO_SKIP_WITHOUT_DISPLAY();
        QuilloSettings settings;
        settings.writeObject (juce::var (new juce::DynamicObject()));
        settings.setValue ("updateCheckUrl", "http://127.0.0.1:9/none");
        processor = std::make_unique<QuilloMasterProcessor>();
        QuilloDatabase db;
        ASSERT_TRUE (db.open (processor->getDatabaseFile()));
        const auto folder = processor->getDatabaseFile().getParentDirectory().getChildFile ("window-files");
        const auto folderId = addFolder (db, folder.getFullPathName());
        for (const auto* name : { "a.mid", "b.mid", "c.mid" })
        {
            std::vector<TestNote> notes;
            for (int i = 0; i < 16; ++i)
                notes.push_back ({ 60 + i % 5, i * 480, 400, 100 });
            const auto file = MidiFileBuilder().tempo (120).timeSignature (4, 4).notes (0, notes).writeTo (folder.getChildFile (name));
            ids.push_back (addFile (db, folderId, file.getFullPathName()));
            paths.add (file.getFullPathName());
        }
        processor->prepareToPlay (44100.0, 512);
        processor->applyUnifiedOutputMode (QuilloMasterProcessor::UnifiedOutputMode::direct, false);
        editor = std::make_unique<QuilloBrowseEditor> (*processor);
        window = std::make_unique<TestWindow> (*editor, editor->getWidth(), editor->getHeight());
        pumpMessagesUntil ([this] { return editor->wasShownOnce(); }, std::chrono::milliseconds (3000));
    }

    void TearDown() override
    {
        window.reset();
        editor.reset();
        processor.reset();
        pumpMessagesFor (std::chrono::milliseconds (20));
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

    std::unique_ptr<QuilloMasterProcessor> processor;
    std::unique_ptr<QuilloBrowseEditor> editor;
    std::unique_ptr<TestWindow> window;
    std::vector<std::int64_t> ids;
    juce::StringArray paths;
};
} // namespace quillo::test
