#pragma once

#include <functional>

namespace quillo::ui
{
// A slice of message-thread work that keeps within its time: after the first step,
// which always runs so that a slow step cannot stall the work, a step starts only when
// one as slow as the slowest of this slice and the one before would still end in time.
// The caller keeps the slowest step of the last slice between slices; the slice writes
// it back when it ends, so it must outlive the slice.
class TimeSlice
{
public:
    using Clock = std::function<double()>; // milliseconds

    TimeSlice (double budgetMs, double& slowestStepOfLastSlice, Clock clock = defaultClock());
    ~TimeSlice();

    TimeSlice (const TimeSlice&) = delete;
    TimeSlice& operator= (const TimeSlice&) = delete;

    // Ends the timing of the step before; true when the next step fits.
    bool nextStepFits();

    static Clock defaultClock();

private:
    void endStep (double now);

    Clock clock;
    double& slowestOfLastSlice;
    const double previousSlowest;
    double deadline;
    double stepStart = -1.0;
    double slowest = 0.0;
    bool anyStep = false;
};
} // namespace quillo::ui
