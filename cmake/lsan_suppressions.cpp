// Leak-checker suppressions built into every program of a sanitized build (read by
// the leak checker when the process ends).
//
// The shared context of system-font text lives until the process ends, as
// intended, and the checker cannot follow what fontconfig's parsed
// configuration holds. FontDC tests free their own contexts, which releases
// all of it. Under a real X server Qt connects to the session bus, whose
// library keeps a buffer of its own to the end. The scanner library and its
// backends keep small allocations of their own past their exit.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\nleak:libdbus-1.so\nleak:libsane.so\nleak:libsane-\n";
}
