// Whole-process conversions of a 12-megapixel photograph: rasteron-tool beside
// libjpeg-turbo's djpeg and cjpeg on the same files in the same run. Each
// figure is the wall time of the whole command (start-up, file reading and
// writing, page faults included), best of a few runs. The reference is set up
// for the same work: chroma repeated on decoding (-nosmooth), 1x1 sampling and
// the same quality on encoding; a file of 1x1 sampling is decoded too.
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
#include "bench/photo.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

constexpr int kW = 4000, kH = 3000;
constexpr int kQuality = 90;
constexpr int kEncodeQuality = 85;  // the encode row's, as users compare it
constexpr int kRuns = 7;

// The picture, as binary PPM.
void WritePicture(const fs::path& path) {
  const std::vector<uint8_t> rgb = bench::SyntheticPhoto(kW, kH, true);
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
    const std::string picture = dir / "photo.ppm", photo = dir / "photo.jpg", full = dir / "photo444.jpg";
    WritePicture(picture);
    const std::string q = std::to_string(kQuality);
    // The photograph as a camera writes it (4:2:0 sampling), and with the
    // sampling the encode rows write (1x1).
    Run({"cjpeg", "-quality", q, "-outfile", photo, picture});
    Run({"cjpeg", "-quality", q, "-sample", "1x1", "-outfile", full, picture});
    const std::string tool = RASTERON_TOOL;

    bench::Header("djpeg (ms)");
    Compare("convert 12 MP JPEG to PPM, whole process", {tool, "decode", photo, dir / "ours.ppm"},
            {"djpeg", "-nosmooth", "-outfile", dir / "theirs.ppm", photo});
    Compare("12 MP JPEG 1x1 to PPM, whole process", {tool, "decode", full, dir / "ours.ppm"},
            {"djpeg", "-outfile", dir / "theirs.ppm", full});
    bench::Header("cjpeg (ms)");
    const std::string eq = std::to_string(kEncodeQuality);
    Compare("PPM to JPEG q85, whole process", {tool, "encode", picture, dir / "ours.jpg", "quality=" + eq},
            {"cjpeg", "-quality", eq, "-sample", "1x1", "-outfile", dir / "theirs.jpg", picture});
  } catch (const std::exception& e) {
    std::fprintf(stderr, "bench_tool: %s\n", e.what());
    status = 1;
  }
  std::error_code ignored;
  fs::remove_all(dir, ignored);
  return status;
}
