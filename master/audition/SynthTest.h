#pragma once

#include <atomic>
#include <functional>

class AuditionEngine;

namespace quillo::master
{
class AuditionController;

// The settings page's test of the built-in synthesiser: a C major chord on channel 1
// played through the synthesiser whatever the output, and the previous output and
// loop flag put back when it stops. Message thread only.
class SynthTest
{
public:
    struct Owner
    {
        AuditionController& audition;
        AuditionEngine& engine;
        std::atomic<int>& unifiedOutputMode;
        std::atomic<bool>& active; // read by the audio thread
        // Applies a unified output mode (0 synthesiser, 1 Receiver, 2 direct) without storing it.
        std::function<void (int)> applyOutputMode;
    };

    explicit SynthTest (Owner owner);

    void playSynthTest();
    void stopSynthTest();

private:
    Owner owner;
    int savedRoute = 2; // the audition route: 0 host, 1 Receiver, 2 preview
    bool savedLoop = true;
};
} // namespace quillo::master
