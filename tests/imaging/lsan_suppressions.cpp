// Leak-checker suppressions built into the test program (read by the leak
// checker of sanitized builds; unused otherwise).
//
// The shared context of system-font text lives until the process ends, as
// intended, and the checker cannot follow what fontconfig's parsed
// configuration holds. FontDC tests free their own contexts, which releases
// all of it.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
