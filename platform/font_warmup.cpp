#include "platform/font_warmup.h"

#include <fontconfig/fontconfig.h>

#include <system_error>
#include <thread>

namespace platform {

namespace {
std::thread& Loader() {
  static std::thread loader;
  return loader;
}
bool begun = false;
}  // namespace

void BeginFontConfigLoad() {
  if (begun) return;
  begun = true;
  try {
    // fontconfig keeps one current configuration, set atomically; the load
    // is waited for before Qt first asks for it (TApplication).
    Loader() = std::thread([] { FcInit(); });
  } catch (const std::system_error&) {
    // No thread: Qt loads it when it first needs it, as without this.
  }
}

void EndFontConfigLoad() {
  if (Loader().joinable()) Loader().join();
}

}  // namespace platform
