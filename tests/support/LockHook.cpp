/*
 * Counts lock calls and kernel-entering calls per thread by standing between the program and the C
 * library. The linker's --wrap option sends each listed call to its __wrap_ function, which adds
 * to a counter and passes the arguments on to the __real_ one. The counters move only while the
 * thread's hooking flag is set; ScopedLockHook sets that flag and reports how far the counters
 * have moved since it was built. All of this state is thread-local, so a hook must be read and
 * destroyed on the thread that created it.
 */
#include "tests/support/LockHook.h"

#include <cstdarg>
#include <ctime>
#include <fcntl.h>
#include <pthread.h>
#include <sched.h>
#include <semaphore.h>
#include <unistd.h>

namespace
{
// Constant-initialised thread-locals: safe to touch from inside any wrapped call.
thread_local bool hooking = false;
// Running totals that are never reset. Each hook subtracts the values it saw at its start, so
// nested hooks do not disturb each other.
thread_local int64_t lockCount = 0;
thread_local int64_t callCount = 0;

inline void countLock() noexcept
{
    if (hooking)
        ++lockCount;
}

inline void countCall() noexcept
{
    if (hooking)
        ++callCount;
}
} // namespace

namespace quillo::test
{
// The old flag is saved before the new one is set, so the end of an inner hook leaves counting on
// for the outer one. If the outer hook starts at 0 and 2 locks follow, then an inner one starts at
// 2 and 3 more follow, locks() gives 5 outside and 3 inside.
ScopedLockHook::ScopedLockHook() noexcept
    : locksAtStart (lockCount), callsAtStart (callCount), wasHooking (hooking)
{
    hooking = true;
}

ScopedLockHook::~ScopedLockHook()
{
    hooking = wasHooking;
}

int64_t ScopedLockHook::locks() const noexcept
{
    return lockCount - locksAtStart;
}

// Counts calls to the wrapped functions, whether or not the kernel was really entered: a signal
// with no waiter still adds one. Mutex and rwlock calls are kept out of this number and appear in
// locks() only.
int64_t ScopedLockHook::systemCalls() const noexcept
{
    return callCount - callsAtStart;
}
} // namespace quillo::test

// C linkage keeps these names unmangled, as --wrap matches plain symbol names.
extern "C"
{
int __real_pthread_mutex_lock (pthread_mutex_t*);
int __real_pthread_mutex_trylock (pthread_mutex_t*);
int __real_pthread_mutex_timedlock (pthread_mutex_t*, const struct timespec*);
int __real_pthread_rwlock_rdlock (pthread_rwlock_t*);
int __real_pthread_rwlock_wrlock (pthread_rwlock_t*);
int __real_pthread_cond_wait (pthread_cond_t*, pthread_mutex_t*);
int __real_pthread_cond_timedwait (pthread_cond_t*, pthread_mutex_t*, const struct timespec*);
int __real_pthread_cond_signal (pthread_cond_t*);
int __real_pthread_cond_broadcast (pthread_cond_t*);
int __real_sem_wait (sem_t*);
int __real_sem_timedwait (sem_t*, const struct timespec*);
int __real_sem_post (sem_t*);
int __real_nanosleep (const struct timespec*, struct timespec*);
int __real_clock_nanosleep (clockid_t, int, const struct timespec*, struct timespec*);
int __real_usleep (useconds_t);
int __real_sched_yield();
ssize_t __real_read (int, void*, size_t);
ssize_t __real_write (int, const void*, size_t);
int __real_open (const char*, int, ...);
int __real_close (int);
long __real_syscall (long, ...);

// Counting comes before the real call, so a trylock or timed lock that fails is counted as well.
int __wrap_pthread_mutex_lock (pthread_mutex_t* m) { countLock(); return __real_pthread_mutex_lock (m); }
int __wrap_pthread_mutex_trylock (pthread_mutex_t* m) { countLock(); return __real_pthread_mutex_trylock (m); }
int __wrap_pthread_mutex_timedlock (pthread_mutex_t* m, const struct timespec* t) { countLock(); return __real_pthread_mutex_timedlock (m, t); }
int __wrap_pthread_rwlock_rdlock (pthread_rwlock_t* l) { countLock(); return __real_pthread_rwlock_rdlock (l); }
int __wrap_pthread_rwlock_wrlock (pthread_rwlock_t* l) { countLock(); return __real_pthread_rwlock_wrlock (l); }
// A condition wait adds one call and no lock, although it takes the mutex again on waking.
int __wrap_pthread_cond_wait (pthread_cond_t* c, pthread_mutex_t* m) { countCall(); return __real_pthread_cond_wait (c, m); }
int __wrap_pthread_cond_timedwait (pthread_cond_t* c, pthread_mutex_t* m, const struct timespec* t) { countCall(); return __real_pthread_cond_timedwait (c, m, t); }
int __wrap_pthread_cond_signal (pthread_cond_t* c) { countCall(); return __real_pthread_cond_signal (c); }
int __wrap_pthread_cond_broadcast (pthread_cond_t* c) { countCall(); return __real_pthread_cond_broadcast (c); }
int __wrap_sem_wait (sem_t* s) { countCall(); return __real_sem_wait (s); }
int __wrap_sem_timedwait (sem_t* s, const struct timespec* t) { countCall(); return __real_sem_timedwait (s, t); }
int __wrap_sem_post (sem_t* s) { countCall(); return __real_sem_post (s); }
int __wrap_nanosleep (const struct timespec* a, struct timespec* b) { countCall(); return __real_nanosleep (a, b); }
int __wrap_clock_nanosleep (clockid_t c, int f, const struct timespec* a, struct timespec* b) { countCall(); return __real_clock_nanosleep (c, f, a, b); }
int __wrap_usleep (useconds_t u) { countCall(); return __real_usleep (u); }
int __wrap_sched_yield() { countCall(); return __real_sched_yield(); }
ssize_t __wrap_read (int fd, void* b, size_t n) { countCall(); return __real_read (fd, b, n); }
ssize_t __wrap_write (int fd, const void* b, size_t n) { countCall(); return __real_write (fd, b, n); }
int __wrap_open (const char* path, int flags, ...)
{
    countCall();
    mode_t mode = 0;
    // Reading a variadic argument that was not passed is undefined, so the mode is fetched only
    // when O_CREAT says there is one; otherwise 0 is passed on.
    if ((flags & O_CREAT) != 0)
    {
        va_list args;
        va_start (args, flags);
        mode = (mode_t) va_arg (args, int);
        va_end (args);
    }
    return __real_open (path, flags, mode);
}
int __wrap_close (int fd) { countCall(); return __real_close (fd); }
// Catches code that enters the kernel by number, such as a futex wait, which the named wrappers
// would not see.
long __wrap_syscall (long number, ...)
{
    countCall();
    va_list args;
    va_start (args, number);
    long a[6];
    for (auto& value : a)
        value = va_arg (args, long);
    va_end (args);
    return __real_syscall (number, a[0], a[1], a[2], a[3], a[4], a[5]);
}
}
