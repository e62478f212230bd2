// A libFuzzer target for one of the program's own files read back: the
// program's name names it ("fuzz_thumbcache" reads thumbnail caches), so
// every target is this one file linked under another name.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "own_files.h"

namespace {
fuzz::OwnFileReader g_reader = nullptr;
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  std::string name = *argc > 0 ? (*argv)[0] : "";
  name.erase(0, name.rfind('/') + 1);
  if (name.rfind("fuzz_", 0) == 0) name.erase(0, 5);
  g_reader = fuzz::OwnFileReaderOf(name);
  if (!g_reader) {
    std::fprintf(stderr, "no reader \"%s\"\n", name.c_str());
    std::exit(2);
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string fault = g_reader(data, size);
  if (!fault.empty()) {
    std::fprintf(stderr, "broken contract: %s\n", fault.c_str());
    std::abort();
  }
  return 0;
}
