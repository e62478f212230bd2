// A libFuzzer target for one of the filters' readers of outside input
// (filter_inputs.h). The program's name names it ("fuzz_afs" runs "afs"),
// so every target is this one file linked under another name.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "filter_inputs.h"

namespace {
fuzz::TInputRun g_run = nullptr;
}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  std::string name = *argc > 0 ? (*argv)[0] : "";
  name.erase(0, name.rfind('/') + 1);
  if (name.rfind("fuzz_", 0) == 0) name.erase(0, 5);
  g_run = fuzz::FilterInputRun(name);
  if (!g_run) {
    std::fprintf(stderr, "no reader \"%s\" among the filters' inputs\n", name.c_str());
    std::exit(2);
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string fault = g_run(data, size);
  if (!fault.empty()) {
    std::fprintf(stderr, "broken contract: %s\n", fault.c_str());
    std::abort();
  }
  return 0;
}
