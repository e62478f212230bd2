// Leak-checker suppressions built into every program of a sanitized build (read by
// the leak checker when the process ends).
//
// The shared context of system-font text lives until the process ends, as
// intended, and the checker cannot follow what fontconfig's parsed
// configuration holds. FontDC tests free their own contexts, which releases
// all of it. Under an X server the platform plugin's session-bus connection
// (libdbus) keeps a buffer to the end as well.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\nleak:libdbus-1.so\n"; }
