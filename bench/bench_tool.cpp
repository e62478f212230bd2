// Whole-process conversions of a 12-megapixel photograph: rasteron-tool beside
// libjpeg-turbo's djpeg and cjpeg on the same files in the same run. Each
// figure is the wall time of the whole command (start-up, file reading and
// writing, page faults included), best of a few runs. The reference is set up
// for the same work: chroma repeated on decoding (-nosmooth), 1x1 sampling and
// the same quality on encoding.
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/bench_util.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

constexpr int kW = 4000, kH = 3000;
constexpr int kQuality = 90;
constexpr int kRuns = 7;

// Gradients, soft shapes, edges and grain: roughly the detail of a camera
// picture, as binary PPM.
void WritePicture(const fs::path& path) {
  std::vector<uint8_t> rgb(size_t{kW} * kH * 3);
  uint32_t seed = 42;
  auto next = [&] { return seed = seed * 1664525u + 1013904223u; };
  const int cw = kW / 16 + 2;
  std::vector<float> coarse(static_cast<size_t>(cw) * (kH / 16 + 2));
  for (float& v : coarse) v = static_cast<float>(next() >> 24) - 128.f;
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      const float fx = x / 16.f, fy = y / 16.f;
      const int ix = static_cast<int>(fx), iy = static_cast<int>(fy);
      const float ax = fx - ix, ay = fy - iy;
      const float n = (coarse[iy * cw + ix] * (1 - ax) + coarse[iy * cw + ix + 1] * ax) * (1 - ay) +
                      (coarse[(iy + 1) * cw + ix] * (1 - ax) + coarse[(iy + 1) * cw + ix + 1] * ax) * ay;
      const float grain = static_cast<float>(next() >> 28) - 7.5f;
      const float tex = 10.f * std::sin(x * 0.21f) * std::sin(y * 0.17f);
      const bool edge = ((x / 250) + (y / 190)) % 5 == 0;
      float r = 90 + 100.f * x / kW + 0.35f * n + grain + tex;
      float g = 70 + 120.f * y / kH + 0.3f * n + grain;
      float b = 150 - 80.f * x / kW + 0.25f * n + grain - tex;
      if (edge) r = 255 - r, g = 255 - g;
      uint8_t* p = &rgb[(static_cast<size_t>(y) * kW + x) * 3];
      p[0] = static_cast<uint8_t>(std::clamp(r, 0.f, 255.f));
      p[1] = static_cast<uint8_t>(std::clamp(g, 0.f, 255.f));
      p[2] = static_cast<uint8_t>(std::clamp(b, 0.f, 255.f));
    }
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) throw std::runtime_error("cannot write " + path.string());
  std::fprintf(f, "P6\n%d %d\n255\n", kW, kH);
  const bool ok = std::fwrite(rgb.data(), 1, rgb.size(), f) == rgb.size();
  if (std::fclose(f) != 0 || !ok) throw std::runtime_error("cannot write " + path.string());
}

struct Usage {
  double wall = 0, user = 0, system = 0;
  long minor_faults = 0;
};

// Runs the command with standard output discarded; fails unless it exits 0.
Usage Run(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  const auto t0 = std::chrono::steady_clock::now();
  pid_t pid;
  const int err = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (err != 0) throw std::runtime_error("cannot start " + args[0]);
  int status = 0;
  rusage ru{};
  if (wait4(pid, &status, 0, &ru) != pid) throw std::runtime_error("wait failed");
  Usage u;
  u.wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) throw std::runtime_error(args[0] + " failed");
  u.user = ru.ru_utime.tv_sec + ru.ru_utime.tv_usec * 1e-6;
  u.system = ru.ru_stime.tv_sec + ru.ru_stime.tv_usec * 1e-6;
  u.minor_faults = ru.ru_minflt;
  return u;
}

// The run of least wall time of several.
Usage Best(const std::vector<std::string>& args) {
  Usage best;
  best.wall = 1e30;
  for (int i = 0; i < kRuns; ++i) {
    const Usage u = Run(args);
    if (u.wall < best.wall) best = u;
  }
  return best;
}

void Compare(const char* name, const std::vector<std::string>& ours, const std::vector<std::string>& reference) {
  const Usage a = Best(ours), b = Best(reference);
  bench::Row(name, a.wall, b.wall);
  std::printf("  ours:      user %.3f s, system %.3f s, %ld minor faults\n", a.user, a.system, a.minor_faults);
  std::printf("  reference: user %.3f s, system %.3f s, %ld minor faults\n", b.user, b.system, b.minor_faults);
}

}  // namespace

int main() {
  char pattern[] = "/tmp/bench_tool.XXXXXX";
  const char* made = mkdtemp(pattern);
  if (!made) {
    std::perror("mkdtemp");
    return 1;
  }
  const fs::path dir = made;
  int status = 0;
  try {
    const std::string picture = dir / "photo.ppm", photo = dir / "photo.jpg";
    WritePicture(picture);
    // The photograph as a camera writes it: 4:2:0 sampling.
    Run({"cjpeg", "-quality", std::to_string(kQuality), "-outfile", photo, picture});
    const std::string q = std::to_string(kQuality);
    const std::string tool = RASTERON_TOOL;

    bench::Header("djpeg (ms)");
    Compare("convert 12 MP JPEG to PPM, whole process", {tool, "decode", photo, dir / "ours.ppm"},
            {"djpeg", "-nosmooth", "-outfile", dir / "theirs.ppm", photo});
    bench::Header("cjpeg (ms)");
    Compare("PPM to JPEG, whole process", {tool, "encode", picture, dir / "ours.jpg", "quality=" + q},
            {"cjpeg", "-quality", q, "-sample", "1x1", "-outfile", dir / "theirs.jpg", picture});
  } catch (const std::exception& e) {
    std::fprintf(stderr, "bench_tool: %s\n", e.what());
    status = 1;
  }
  std::error_code ignored;
  fs::remove_all(dir, ignored);
  return status;
}
