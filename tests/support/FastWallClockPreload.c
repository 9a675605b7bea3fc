/* Preloaded into a child program (LD_PRELOAD): its wall clock runs QUILLO_TEST_WALL_CLOCK_RATE
   times as fast as real time from the first time it is read, as if the system clock were
   stepped forward again and again. The steady clock is left alone. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <pthread.h>
#include <stdlib.h>
#include <sys/time.h>
#include <time.h>

/* The build hides symbols by default; these must replace the C library's. */
#define VISIBLE __attribute__ ((visibility ("default")))

typedef int (*ClockGetTime) (clockid_t, struct timespec*);

static ClockGetTime realClockGetTime = NULL;
static long double wallStart = 0, steadyStart = 0, rate = 1;
static pthread_once_t started = PTHREAD_ONCE_INIT;

static long double secondsOf (const struct timespec* t)
{
    return (long double) t->tv_sec + (long double) t->tv_nsec / 1e9L;
}

static void start (void)
{
    realClockGetTime = (ClockGetTime) dlsym (RTLD_NEXT, "clock_gettime");
    struct timespec wall, steady;
    realClockGetTime (CLOCK_REALTIME, &wall);
    realClockGetTime (CLOCK_MONOTONIC, &steady);
    wallStart = secondsOf (&wall);
    steadyStart = secondsOf (&steady);
    const char* text = getenv ("QUILLO_TEST_WALL_CLOCK_RATE");
    rate = text != NULL ? strtold (text, NULL) : 1;
}

/* Real wall time at the first read plus the steady time since then, times the rate. */
static long double fastWallSeconds (void)
{
    pthread_once (&started, start);
    struct timespec steady;
    realClockGetTime (CLOCK_MONOTONIC, &steady);
    return wallStart + (secondsOf (&steady) - steadyStart) * rate;
}

VISIBLE int clock_gettime (clockid_t clock, struct timespec* out)
{
    if (clock != CLOCK_REALTIME && clock != CLOCK_REALTIME_COARSE)
    {
        pthread_once (&started, start);
        return realClockGetTime (clock, out);
    }
    const long double now = fastWallSeconds();
    out->tv_sec = (time_t) now;
    out->tv_nsec = (long) ((now - (long double) out->tv_sec) * 1e9L);
    return 0;
}

VISIBLE int gettimeofday (struct timeval* out, void* zone)
{
    (void) zone;
    const long double now = fastWallSeconds();
    out->tv_sec = (time_t) now;
    out->tv_usec = (suseconds_t) ((now - (long double) out->tv_sec) * 1e6L);
    return 0;
}

VISIBLE time_t time (time_t* out)
{
    const time_t now = (time_t) fastWallSeconds();
    if (out != NULL)
        *out = now;
    return now;
}
