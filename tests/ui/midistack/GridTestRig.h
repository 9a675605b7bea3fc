#pragma once

#include "core/midi/NotePatternExtractor.h"
#include "master/processor/MasterProcessor.h"
#include "tests/support/MessagePump.h"
#include "ui/midistack/MidiStackGridComponent.h"
#include "ui/notes/NotePatternCache.h"
#include "ui/session/WindowSession.h"

#include <memory>

namespace quillo::test
{
// A real processor, pattern cache and an 800 x 400 grid over them; the grid goes
// first, and the loop is pumped so late hand-backs find it gone. Named apart from the
// playback tests' GridRig: two types of one name break the one-definition rule.
struct GridComponentRig
{
    GridComponentRig()
    {
        processor->prepareToPlay (48000.0, 512);
        grid->setSize (800, 400);
    }
    ~GridComponentRig()
    {
        grid.reset();
        cache.reset();
        session.reset();
        processor.reset();
        drainQueuedMessages();
    }

    std::unique_ptr<QuilloMasterProcessor> processor = std::make_unique<QuilloMasterProcessor>();
    std::unique_ptr<quillo::ui::WindowSession> session = std::make_unique<quillo::ui::WindowSession> (*processor);
    std::unique_ptr<NotePatternCache> cache =
        std::make_unique<NotePatternCache> (session->workers(), [] (const juce::File& file) { return NotePatternExtractor::extract (file); });
    std::shared_ptr<std::atomic<bool>> windowLifetime = std::make_shared<std::atomic<bool>> (false);
    std::unique_ptr<MidiStackGridComponent> grid = std::make_unique<MidiStackGridComponent> (session->grid(), session->toolSettings(), session->library(),
                                                                                             session->output(), session->controllerInput(), *cache, session->workers(), windowLifetime);
};
} // namespace quillo::test
