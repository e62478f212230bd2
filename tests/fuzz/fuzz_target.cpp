// A libFuzzer target for one format of the list, or for the whole list through
// the front end. The build names the format (PIXMORA_FUZZ_FORMAT); the
// environment variable of the same name overrides it with an index or a name.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "fuzz_one.h"
#include "imaging/gfxfile.h"

namespace {
rasteron::GFXFile* g_format = nullptr;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  std::string selection = PIXMORA_FUZZ_FORMAT;
  if (const char* env = std::getenv("PIXMORA_FUZZ_FORMAT"); env && *env) selection = env;
  bool all = false;
  g_format = fuzz::SelectFormat(selection, &all);
  if (!g_format && !all) {
    std::fprintf(stderr, "no format \"%s\" in the list\n", selection.c_str());
    std::exit(2);
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string fault = fuzz::RunOne(g_format, data, size);
  if (!fault.empty()) {
    std::fprintf(stderr, "broken contract: %s\n", fault.c_str());
    std::abort();
  }
  return 0;
}
