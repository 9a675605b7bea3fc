#include "tests/support/SanitizerOptions.h"

#include <cstdlib>

namespace
{
#define QUILLO_SUPPRESSIONS QUILLO_TEST_SOURCE_DIR "/tests/sanitizers/"

// intercept_tls_get_addr=0: the sanitizer's own record of dynamic TLS blocks goes stale when
// a library that used thread-local storage is unloaded (GCC 12's runtime with glibc 2.36), and
// the leak check at exit then crashes walking it ("Tracer caught signal 11", DTLS at a bogus
// address) after a test that hosted the plug-ins had passed.
constexpr const char* asanOptions = "detect_leaks=1:abort_on_error=0:halt_on_error=1:detect_stack_use_after_return=0:"
                                    "intercept_tls_get_addr=0:suppressions=" QUILLO_SUPPRESSIONS "asan.supp";
constexpr const char* ubsanOptions = "print_stacktrace=1:halt_on_error=1:suppressions=" QUILLO_SUPPRESSIONS "ubsan.supp";
constexpr const char* lsanOptions = "suppressions=" QUILLO_SUPPRESSIONS "lsan.supp:print_suppressions=0";
} // namespace

#if defined(__SANITIZE_ADDRESS__)
extern "C" __attribute__ ((visibility ("default"))) const char* __asan_default_options() { return asanOptions; }
extern "C" __attribute__ ((visibility ("default"))) const char* __ubsan_default_options() { return ubsanOptions; }
extern "C" __attribute__ ((visibility ("default"))) const char* __lsan_default_options() { return lsanOptions; }
#endif

namespace quillo::test
{
void exportTestEnvironment()
{
    // A value the caller set holds.
    setenv ("ASAN_OPTIONS", asanOptions, 0);
    setenv ("UBSAN_OPTIONS", ubsanOptions, 0);
    setenv ("LSAN_OPTIONS", lsanOptions, 0);
    setenv ("QUILLO_GM_SOUNDFONT", "/usr/share/sounds/sf2/TimGM6mb.sf2", 0);
}
} // namespace quillo::test
