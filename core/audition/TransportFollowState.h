#pragma once

// Turns the host's raw playing flag, sampled every 100 ms, into clean start
// and stop transitions and a decision what the Doruvu should do about them. A
// stop is believed only after the flag stayed off for a quarter of a second,
// so short drop-outs while the host relocates or loops do not stop the music.
// A small value; message thread only.
struct TransportFollowState
{
    struct Decision
    {
        int action = 0;     // 0 none, 1 start, 2 stop
        int transition = 0; // 0 none, 1 started, 2 stopped
        int reason = 0;     // 0 none, 1 auto-follow off, 2 "Sync to DAW" off, 3 something already plays
        bool playing = false;
    };

    static constexpr double stopDebounceSeconds = 0.25;

    bool lastRaw = false;
    bool debouncedPlaying = false;
    bool latchedPlaying = false;
    bool lastSyncAndFollow = false;
    double lastChangeSeconds = 0.0;

    Decision update (bool rawPlaying, double nowSeconds, bool syncToDaw, bool autoFollow, bool somethingPlays);
    bool updateDebouncedPlaying (bool rawPlaying, double nowSeconds);
    void reset();
};
