// Mesa's software driver keeps some memory per GL context that it never frees, even in a program
// that only opens and closes a window. It is the driver's, so the leak checker skips it.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:swrast_dri.so\n";
}

// The sanitizer runtime's bookkeeping of thread-local blocks that libraries loaded at run time
// allocate on first use (the GL driver's) can record a bogus block on this glibc, and the leak
// check at exit then crashes reading it, depending only on how the process memory happens to be
// laid out. Without that bookkeeping the check still scans every thread's stack and static
// thread-local storage; only those run-time blocks are no longer treated as roots.
extern "C" const char* __asan_default_options() {
    return "intercept_tls_get_addr=0";
}
