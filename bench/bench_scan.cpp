// The tree scanner beside std::filesystem: a generated tree of 20 000 files in
// 400 folders, scanned recursively with "*.*". The reference walks the same
// tree with recursive_directory_iterator, reads each file's size and sorts
// each folder's names ignoring case, as the scanner reports them.
#include <stdlib.h>
#include <strings.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "bench/bench_util.h"
#include "components/docking/tree_scanner.h"
#include "platform/application.h"

namespace fs = std::filesystem;

namespace {

// Names of mixed case and length, so that sorting has work to do.
std::string RandomName(std::mt19937& rng) {
  // 63 characters; the terminating zero is left out of the draw below.
  static const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_";
  std::string s;
  // 4 to 15 characters, before the caller adds its number.
  const int n = 4 + int(rng() % 12);
  for (int i = 0; i < n; ++i) s += letters[rng() % (sizeof letters - 1)];
  return s;
}

// 20 folders of 19 sub-folders each (400 folders), 50 files in each.
void MakeTree(const std::string& root) {
  // A fixed seed gives the same names in every run, so timings can be compared.
  std::mt19937 rng(27);
  int folder = 0;
  // Files in one folder share a size, the folder's running number modulo 97: folder 100 gets files
  // of 3 bytes, folders 0 and 97 empty ones. Byte totals thus depend on which folders were
  // visited, not only on how many files.
  auto fill = [&](const std::string& dir) {
    for (int i = 0; i < 50; ++i)
      std::ofstream(dir + "/" + RandomName(rng) + std::to_string(i) + ".dat") << std::string(folder % 97, 'x');
    ++folder;
  };
  for (int a = 0; a < 20; ++a) {
    const std::string top = root + "/" + RandomName(rng) + std::to_string(a);
    // Made before fill runs, because opening an output stream does not create folders.
    fs::create_directory(top);
    fill(top);
    for (int b = 0; b < 19; ++b) {
      const std::string sub = top + "/" + RandomName(rng) + std::to_string(b);
      fs::create_directory(sub);
      fill(sub);
    }
  }
}

// What the reference keeps of a file until its folder is sorted.
struct Entry {
  std::string name;
  std::uintmax_t size;
};

}  // namespace

int main(int argc, char** argv) {
  // Set before the application object is built, which is when Qt chooses its platform. A value
  // from the environment wins.
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  platform::TApplication app(argc, argv);

  std::string root = (fs::temp_directory_path() / "pixmora-bench-scan.XXXXXX").string();
  // mkdtemp writes the unique name over the X's in place, so root names the real folder from here
  // on.
  if (!mkdtemp(root.data())) {
    std::perror("mkdtemp");
    return 1;
  }
  MakeTree(root);

  long oursFiles = 0, theirsFiles = 0;
  std::uintmax_t oursBytes = 0, theirsBytes = 0;

  docking::TTreeScanner scanner(nullptr);
  scanner.FileMask = "*.*";
  scanner.Recursive = true;
  // The callback ignores its argument and reads the current file from the scanner itself.
  scanner.OnFileFound = [&](platform::TComponent*) {
    ++oursFiles;
    oursBytes += unsigned(scanner.FileSize());
    bench::Consume(scanner.FileFound().constData());
  };
  const double ours = bench::BestSeconds([&] {
    // The timed body may run many times, so the totals start again and end up describing the last
    // run alone.
    oursFiles = 0;
    oursBytes = 0;
    scanner.InitialDirectory = QString::fromStdString(root);
    scanner.ScanTree();
  });

  const double theirs = bench::BestSeconds([&] {
    // The directory iterator promises no order, so files are first grouped by parent folder and
    // then sorted within each group. Building and freeing the map is part of the measured time.
    std::map<std::string, std::vector<Entry>> folders;
    for (const fs::directory_entry& e : fs::recursive_directory_iterator(root)) {
      if (e.is_directory()) continue;
      folders[e.path().parent_path().native()].push_back({e.path().filename().native(), e.file_size()});
    }
    theirsFiles = 0;
    theirsBytes = 0;
    for (auto& [folder, entries] : folders) {
      std::sort(entries.begin(), entries.end(),
                [](const Entry& a, const Entry& b) { return strcasecmp(a.name.c_str(), b.name.c_str()) < 0; });
      for (const Entry& e : entries) {
        ++theirsFiles;
        theirsBytes += e.size;
        bench::Consume(e.name.data());
      }
    }
  });

  std::printf("Recursive scan of 20 000 files in 400 folders, \"*.*\"\n");
  bench::Header("filesystem (ms)");
  bench::Row("tree scan, 20 000 files", ours, theirs);
  // A timing means little if the two walks saw different files, so a mismatch in count or bytes is
  // printed and also makes the exit code 1.
  if (oursFiles != theirsFiles || oursBytes != theirsBytes)
    std::printf("files differ: ours %ld (%ju bytes), reference %ld (%ju bytes)\n", oursFiles, oursBytes, theirsFiles,
                theirsBytes);
  // The tree is removed before returning, whether or not the totals agree.
  fs::remove_all(root);
  return oursFiles == theirsFiles && oursBytes == theirsBytes ? 0 : 1;
}
