// ThreadSanitizer suppressions built into every program of the tsan build.
//
// Qt is not instrumented: the work it hands its own pool threads (the raster
// engine's, images scaled, the X connection's reader, the session bus) is
// synchronised inside Qt, the GLib event loop of its threads, XCB and D-Bus,
// where the sanitizer does not see it, and every buffer that
// work touches then reads as a race. What those libraries do through the
// intercepted calls (memcpy, malloc, free, new, delete) is left unchecked; the
// accesses of the program's own code, and of the plug-ins', still are.
extern "C" const char* __tsan_default_suppressions() {
  return "called_from_lib:libQt6Core.so.6\ncalled_from_lib:libQt6Gui.so.6\ncalled_from_lib:libQt6Widgets.so.6\n"
         "called_from_lib:libglib-2.0.so.0\ncalled_from_lib:libQt6XcbQpa.so.6\ncalled_from_lib:libxcb.so.1\n"
         "called_from_lib:libQt6DBus.so.6\ncalled_from_lib:libdbus-1.so.3\n";
}
