// A SANE library for the tests, loaded by the program in place of the
// system's (PIXMORA_SANE_LIBRARY names it). It answers the device query as
// PIXMORA_STANDIN_DEVICES says:
//   "hang"  never (until sane_standin_release is next called in the process),
//   "MS"    after MS milliseconds, with one device "standin:0",
//   "none"  at once, with no device.
// Every call is appended as a line to the file PIXMORA_STANDIN_LOG names
// ("get_devices" when it starts, "get_devices done" when it returns), so a
// test sees what the program asked and what it never asked. A scan of
// "standin:0" is one 2 x 2 colour frame: red, green / blue, white.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

namespace {

struct Device {
  const char* name;
  const char* vendor;
  const char* model;
  const char* type;
};
struct Parameters {
  int format, last_frame, bytes_per_line, pixels_per_line, lines, depth;
};
constexpr int Good = 0, Inval = 4, Eof = 5;

std::atomic<int> releases{0};
const Device device{"standin:0", "Pixmora", "Stand-in", "flatbed scanner"};
const Device* devices[] = {&device, nullptr};
const Device* noDevices[] = {nullptr};
const unsigned char frame[] = {255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255};
std::size_t sent = 0;

void Log(const char* line) {
  const char* file = std::getenv("PIXMORA_STANDIN_LOG");
  if (!file || !*file) return;
  if (FILE* f = std::fopen(file, "a")) {
    std::fprintf(f, "%s\n", line);
    std::fclose(f);
  }
}

std::string Mode() {
  const char* mode = std::getenv("PIXMORA_STANDIN_DEVICES");
  return mode ? mode : "0";
}

}  // namespace

extern "C" {

__attribute__((visibility("default"))) void sane_standin_release() { ++releases; }

__attribute__((visibility("default"))) int sane_init(int* version, void*) {
  Log("init");
  if (version) *version = 1 << 24;
  return Good;
}

__attribute__((visibility("default"))) void sane_exit() { Log("exit"); }

__attribute__((visibility("default"))) int sane_get_devices(const Device*** list, int) {
  Log("get_devices");
  const std::string mode = Mode();
  if (mode == "hang") {
    const int at = releases;
    while (releases == at) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  } else if (mode != "none") {
    std::this_thread::sleep_for(std::chrono::milliseconds(std::atoi(mode.c_str())));
  }
  *list = mode == "none" ? noDevices : devices;
  Log("get_devices done");
  return Good;
}

__attribute__((visibility("default"))) int sane_open(const char* name, void** handle) {
  Log("open");
  if (std::strcmp(name, device.name) != 0) return Inval;
  *handle = const_cast<Device*>(&device);
  return Good;
}

__attribute__((visibility("default"))) void sane_close(void*) { Log("close"); }

__attribute__((visibility("default"))) int sane_start(void*) {
  sent = 0;
  return Good;
}

__attribute__((visibility("default"))) int sane_get_parameters(void*, Parameters* p) {
  *p = {1, 1, 6, 2, 2, 8};
  return Good;
}

__attribute__((visibility("default"))) int sane_read(void*, unsigned char* data, int max, int* got) {
  const std::size_t n = std::min<std::size_t>(std::size_t(max), sizeof frame - sent);
  *got = int(n);
  if (n == 0) return Eof;
  std::memcpy(data, frame + sent, n);
  sent += n;
  return Good;
}

__attribute__((visibility("default"))) void sane_cancel(void*) {}

}  // extern "C"
