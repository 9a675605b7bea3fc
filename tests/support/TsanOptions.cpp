// ThreadSanitizer's options for the test program and every child process it starts
// of itself: stop at the first report, with the suppressions of tests/sanitizers/.
#if defined(__SANITIZE_THREAD__)
extern "C" __attribute__ ((visibility ("default"))) const char* __tsan_default_options()
{
    return "halt_on_error=1:second_deadlock_stack=1:suppressions=" QUILLO_TEST_SOURCE_DIR "/tests/sanitizers/tsan.supp";
}
#endif
