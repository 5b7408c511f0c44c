// Mesa's software driver keeps some memory per GL context that it never frees, even in a program
// that only opens and closes a window. It is the driver's, so the leak checker skips it.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:swrast_dri.so\n";
}
