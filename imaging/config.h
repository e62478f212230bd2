// The library's own configuration, read once when it loads: win.ini in the
// settings folder (ConfigFolder) names, in section "QMX" key "config", an INI
// file that gives the default image size (section "<setup>.setup", where
// <setup> is key "setup" of section "config") and the fonts folder (section
// "dirs", key "fonts"). Without one, the fonts folder is the library's own
// folder, or its sibling "FONTS" when that folder is called "bin".
#pragma once

#include <string>

#include "imaging/base/export.h"

namespace rasteron {

// Sets Buffer::default_x, default_y, config_file and RFont::path, starting
// from their initial values (256, 192, empty, empty). Never raises. Runs at
// start-up; calling it again reads the files again (tests do).
RASTERON_API void ReadConfiguration();
// The same with the library's folder given (ending with '/').
RASTERON_API void ReadConfiguration(const std::string& library_folder);
// The folder of the library's own file, ending with '/'.
RASTERON_API std::string LibraryFolder();

}  // namespace rasteron
