// Undo steps beside plain memory and file copies of the same bytes, in the
// same run: a whole-image step of a 4000 x 3000 document shrunk to a 200 x 200
// rectangle (as every tool stroke does) beside memcpy of the 48 MB, and a
// 16 MB step written to its spill file and read back beside fwrite and fread
// of the same bytes. Both sides copy into a new image block from the same
// allocator, as a step and a restored image must.
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>

#include "app/document/udbuffer.h"
#include "app/document/undo.h"
#include "app/document/undo_settings.h"
#include "bench/bench_util.h"

using namespace pixmora;

namespace {

bool FillImage(UDBuffer& doc, int w, int h) {
  doc.Alloc({w, h});
  if (!doc.pixels) return false;
  for (int y = 0; y < h; ++y) {
    unsigned* row = doc.PixelAt(0, y);
    for (int x = 0; x < w; ++x) row[x] = unsigned(x * 7 + y * 13) & 0xFFFFFF;
  }
  return true;
}

// Best times of ours and theirs, taken in turns so that both see the same
// load on a shared machine.
template <class Ours, class Theirs>
std::pair<double, double> BestInTurns(Ours ours, Theirs theirs, int rounds = 15) {
  double a = 1e30, b = 1e30;
  for (int i = 0; i < rounds; ++i) {
    a = std::min(a, bench::BestSeconds(ours, 1));
    b = std::min(b, bench::BestSeconds(theirs, 1));
  }
  return {a, b};
}

}  // namespace

int main() {
  char folder[] = "/tmp/bench-undo-XXXXXX";
  if (!::mkdtemp(folder)) {
    std::perror("mkdtemp");
    return 1;
  }
  std::int32_t undoMem = 1 << 30;
  UndoSettings& settings = CurrentUndoSettings();
  settings.UndoDir = [&] { return std::string(folder) + "/"; };
  settings.UndoMem = [&] { return undoMem; };
  settings.UndoDisk = [] { return std::int32_t(1) << 30; };
  settings.AvailableMemory = [] { return std::int64_t(1) << 40; };

  bench::Header("memcpy (ms)");
  UDBuffer doc;
  if (!FillImage(doc, 4000, 3000)) return 1;
  const size_t bytes = size_t(4000) * 3000 * 4;
  const auto [ours, theirs] = BestInTurns(
      [&] {
        PushUndo(&doc, "Brush", nullptr, -1, 0, 0, 0);
        TrimUndo(&doc, 1000, 1000, 1199, 1199);
        bench::Consume(doc.UndoSteps);
        DropUndo(&doc);
      },
      [&] {
        rasteron::Buffer copy;
        copy.Alloc({4000, 3000});
        std::memcpy(copy.pixels, doc.pixels, bytes);
        bench::Consume(copy.pixels);
      });
  bench::Row("PushUndo+TrimUndo 4000x3000 -> 200x200", ours, theirs);
  doc.Free();

  bench::Header("fwrite/fread (ms)");
  UDBuffer big;
  if (!FillImage(big, 2048, 2048)) return 1;  // 16 MB
  const size_t bigBytes = size_t(2048) * 2048 * 4;
  undoMem = 0;  // the step goes to its spill file
  // A step of another document keeps the private folder, as in a session.
  UDBuffer other;
  if (!FillImage(other, 1, 1) || !PushUndo(&other, "Keep", nullptr, -1, 0, 0, 0)) return 1;
  const std::string plain = std::string(folder) + "/plain";
  const auto [spill, stdio] = BestInTurns(
      [&] {
        PushUndo(&big, "Filter", nullptr, -1, 0, 0, 0);
        UndoStep(&big, false);
        bench::Consume(big.pixels);
      },
      [&] {
        std::FILE* f = std::fopen(plain.c_str(), "wb");
        std::fwrite(big.pixels, 1, bigBytes, f);
        std::fclose(f);
        rasteron::Buffer back;
        back.Alloc({2048, 2048});
        f = std::fopen(plain.c_str(), "rb");
        if (std::fread(back.pixels, 1, bigBytes, f) != bigBytes) std::abort();
        std::fclose(f);
        bench::Consume(back.pixels);
        std::remove(plain.c_str());
      });
  bench::Row("16 MB step to spill file and back", spill, stdio);
  big.Free();
  other.FreeUndoLists();
  ::rmdir(folder);
  return 0;
}
