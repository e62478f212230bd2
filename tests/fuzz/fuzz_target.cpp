// A libFuzzer target for one format of the list, or for the whole list through
// the front end. The program's name names the format ("fuzz_png"; "fuzz_gfxfile"
// takes the whole list), so every target is this one file linked under another
// name; the environment variable PIXMORA_FUZZ_FORMAT overrides it with an index
// or a name.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "fuzz_one.h"
#include "imaging/gfxfile.h"

namespace {
rasteron::GFXFile* g_format = nullptr;

// "fuzz_png" -> "png"; "fuzz_gfxfile" -> "all".
std::string SelectionFromName(const char* program) {
  std::string name = program ? program : "";
  name.erase(0, name.rfind('/') + 1);
  if (name.rfind("fuzz_", 0) == 0) name.erase(0, 5);
  return name == "gfxfile" ? "all" : name;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  std::string selection = SelectionFromName(*argc > 0 ? (*argv)[0] : nullptr);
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
