/*
 * Passes a block count to a worker thread and waits until it is back at 0, with one mutex and one
 * condition variable serving both directions.
 */
#include "tests/support/AudioThreadStandIn.h"

namespace quillo::test
{
AudioThreadStandIn::AudioThreadStandIn (std::function<void()> renderBlock) : render (std::move (renderBlock))
{
    thread = std::thread ([this] { run(); });
}

AudioThreadStandIn::~AudioThreadStandIn()
{
    {
        const std::lock_guard<std::mutex> held (mutex);
        quit = true;
    }
    wake.notify_all();
    thread.join();
}

void AudioThreadStandIn::renderBlocks (int count)
{
    std::unique_lock<std::mutex> held (mutex);
    blocksToRender = count;
    wake.notify_all();
    wake.wait (held, [this] { return blocksToRender == 0; });
}

void AudioThreadStandIn::run()
{
    std::unique_lock<std::mutex> held (mutex);
    for (;;)
    {
        wake.wait (held, [this] { return quit || blocksToRender > 0; });
        if (quit)
            return;
        while (blocksToRender > 0)
        {
            // Runs with the mutex held, so a callback that calls renderBlocks() on the same object
            // would deadlock.
            render();
            --blocksToRender;
        }
        wake.notify_all();
    }
}
} // namespace quillo::test
