/*
 * Finds the folder the library was loaded from and fills the global defaults for image size,
 * configuration file and fonts folder. The call without an argument passes LibraryFolder's result
 * to the other one, which resets the four globals, follows win.ini to a second INI file and takes
 * the size and fonts folder from there. The library's folder counts only when the fonts path is
 * still empty after that.
 */
#include "imaging/config.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cstring>

#include "imaging/base/configdir.h"
#include "imaging/base/inifile.h"
#include "imaging/base/strings.h"
#include "imaging/buffer.h"
#include "imaging/text/rfont.h"

namespace rasteron {

namespace {

// A path that does not fit is left out rather than cut: a cut path names
// another file or folder.
void Store(char (&dst)[260], const std::string& value) {
  // The strict comparison leaves room for the terminating zero: 259 characters fit, while 260
  // leave dst as it was.
  if (value.size() < sizeof dst) std::memcpy(dst, value.c_str(), value.size() + 1);
}

}  // namespace

std::string LibraryFolder() {
  Dl_info info{};
  if (!::dladdr(reinterpret_cast<void*>(&LibraryFolder), &info) || !info.dli_fname) return std::string();
  std::string file = info.dli_fname;
  // The loader may report a relative name, which is completed with the working directory of this
  // moment, so a changed directory would give another result.
  if (file.empty() || file[0] != '/') {
    char cwd[4096];
    if (!::getcwd(cwd, sizeof cwd)) return std::string();
    file = std::string(cwd) + "/" + file;
  }
  return file.substr(0, file.rfind('/') + 1);
}

void ReadConfiguration() { ReadConfiguration(LibraryFolder()); }

void ReadConfiguration(const std::string& library_folder) {
  // The reset comes first because later steps may leave a value untouched; without it a second
  // call would keep results of the previous one.
  Buffer::default_x = 256;
  Buffer::default_y = 192;
  Buffer::config_file[0] = 0;
  RFont::path[0] = 0;
  try {
    const TMemIniFile win(ConfigFolder() + "/win.ini");
    Store(Buffer::config_file, win.ReadString("QMX", "config", ""));
    if (Buffer::config_file[0]) {
      const TMemIniFile config(Buffer::config_file);
      std::string setup = config.ReadString("config", "setup", "");
      if (setup.size() > 127) setup.resize(127);
      if (!setup.empty()) {
        // The current value is passed as the default, so a missing key keeps 256 or 192.
        Buffer::default_x = config.ReadInteger(setup + ".setup", "width", Buffer::default_x);
        Buffer::default_y = config.ReadInteger(setup + ".setup", "height", Buffer::default_y);
      }
      std::string fonts = config.ReadString("dirs", "fonts", "");
      // The slash is added before Store, so that its length check counts it too.
      if (!fonts.empty() && fonts.back() != '/') fonts += '/';
      Store(RFont::path, fonts);
    }
  } catch (...) {
    // An unreadable configuration leaves the initial values.
  }
  // This also catches a configured fonts path that was too long for Store.
  if (!RFont::path[0] && !library_folder.empty()) {
    std::string dir = library_folder;
    if (dir.back() != '/') dir += '/';
    // A library in ".../bin/" finds its fonts in ".../FONTS/".
    if (dir.size() >= 5 && SameText(std::string_view(dir).substr(dir.size() - 5), "/bin/"))
      dir = dir.substr(0, dir.size() - 4) + "FONTS/";
    Store(RFont::path, dir);
  }
}

}  // namespace rasteron
