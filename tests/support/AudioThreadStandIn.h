#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace quillo::test
{
// One thread that stands in for a host's audio callback for its whole life: it
// renders blocks when asked, and the asking thread waits until they are done,
// so what the blocks wrote is then the asker's to read.
class AudioThreadStandIn
{
public:
    // `renderBlock` runs on the stand-in's thread, once per block.
    explicit AudioThreadStandIn (std::function<void()> renderBlock);
    ~AudioThreadStandIn();

    AudioThreadStandIn (const AudioThreadStandIn&) = delete;
    AudioThreadStandIn& operator= (const AudioThreadStandIn&) = delete;

    // Renders `count` blocks on the stand-in's thread and waits for them.
    void renderBlocks (int count);

private:
    void run();

    std::function<void()> render;
    std::mutex mutex;
    std::condition_variable wake;
    int blocksToRender = 0;
    bool quit = false;
    std::thread thread;
};
} // namespace quillo::test
