// What the file-command tests share: the shell fixture with the file
// preferences pinned, small pictures of few colours, file bytes, and the
// library's progress hooks put back after each test.
#pragma once

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "app/document/udbuffer.h"
#include "app/services/lang.h"
#include "app/services/preferences.h"
#include "imaging/gfxfile.h"
#include "tests/app/file_dialog_fakes.h"
#include "tests/app/shell_fixture.h"
#include "tests/support/temp_dir.h"

namespace shell_test {

// A file that cannot be opened gives "<missing>", so a comparison tells it from an empty file,
// which gives "". Binary mode keeps line endings as they are stored.
inline std::string Bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return "<missing>";
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The stream is a temporary, so the file is flushed and closed when the statement ends and can be
// read back at once. An existing file is replaced.
inline void WriteText(const std::string& path, const std::string& text) { std::ofstream(path) << text; }

// A w x h picture of eight colours, different for each seed.
inline void Pattern(rasteron::Buffer& b, int w, int h, int seed) {
  static const unsigned colours[8] = {0x000000, 0xFFFFFF, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00, 0x00FFFF, 0x808080};
  b.Alloc({w, h});
  // Columns go in pairs and each row shifts by one colour: x = 5, y = 1, seed 3 gives 2 + 1 + 3 =
  // 6, which is 0x00FFFF. Seeds that are a multiple of eight apart draw the same picture, and the
  // sum must not be negative.
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) *b.PixelAt(x, y) = colours[(x / 2 + y + seed) % 8];
}

inline bool SamePixels(const rasteron::Buffer& a, const rasteron::Buffer& b, int tolerance = 0) {
  // Two buffers without pixels do not count as the same, so a load that produced nothing cannot
  // pass.
  if (a.Width() != b.Width() || a.Height() != b.Height() || !a.pixels || !b.pixels) return false;
  for (int y = 0; y < a.Height(); ++y)
    for (int x = 0; x < a.Width(); ++x) {
      const unsigned p = *a.PixelAt(x, y), q = *b.PixelAt(x, y);
      for (int shift = 0; shift < 32; shift += 8) {
        const int d = int(p >> shift & 0xFF) - int(q >> shift & 0xFF);
        // The tolerance covers the three low bytes only; the top byte must match exactly. With
        // tolerance 2, 0x10 against 0x13 gives -3 and fails.
        if ((shift == 24 ? d != 0 : d > tolerance || d < -tolerance)) return false;
      }
    }
  return true;
}

// The mean difference of the colour channels, for lossy formats.
inline double MeanDifference(const rasteron::Buffer& a, const rasteron::Buffer& b) {
  // The huge value makes a check of the form "less than some limit" fail when there is nothing to
  // compare.
  if (a.Width() != b.Width() || a.Height() != b.Height() || !a.pixels || !b.pixels) return 1e9;
  double sum = 0;
  for (int y = 0; y < a.Height(); ++y)
    for (int x = 0; x < a.Width(); ++x)
      for (int shift = 0; shift < 24; shift += 8)
        sum += std::abs(int(*a.PixelAt(x, y) >> shift & 0xFF) - int(*b.PixelAt(x, y) >> shift & 0xFF));
  // The average runs over three channels per pixel: one channel off by 30 in a picture of ten
  // pixels gives 30 / 30 = 1.
  return sum / (3.0 * a.Width() * a.Height());
}

class FileTest : public ShellTest {
protected:
  void SetUp() override {
    ShellTest::SetUp();
    backupFiles_ = pixmora::BackupFiles;
    autoReload_ = pixmora::AutoReload;
    autoPalette_ = pixmora::AutoLoadPalette;
    // The image folder and default extension are saved but not pinned; a test may change them and
    // TearDown puts them back.
    imageDir_ = pixmora::ImageDir;
    defFileExt_ = pixmora::DefFileExt;
    pixmora::BackupFiles = true;
    pixmora::AutoReload = false;
    pixmora::AutoLoadPalette = false;
    start_ = rasteron::GFXFile::PrStart;
    step_ = rasteron::GFXFile::PrStep;
    end_ = rasteron::GFXFile::PrEnd;
  }
  void TearDown() override {
    rasteron::GFXFile::SetProgFunc(start_, step_, end_);
    pixmora::BackupFiles = backupFiles_;
    pixmora::AutoReload = autoReload_;
    pixmora::AutoLoadPalette = autoPalette_;
    pixmora::ImageDir = imageDir_;
    pixmora::DefFileExt = defFileExt_;
    ShellTest::TearDown();
  }

  // Writes a picture straight through the library, as another program would.
  void WriteImage(const std::string& path, int seed, int w = 12, int h = 8) {
    rasteron::Buffer b;
    Pattern(b, w, h, seed);
    rasteron::GFXSaveParams p;
    // A failed ASSERT leaves only this function, so the calling test goes on without the picture.
    ASSERT_TRUE(rasteron::GFXFile::Save(b, path, nullptr, &p));
  }
  static void Flush() {
    QCoreApplication::processEvents();
    // processEvents leaves objects queued by deleteLater alone, so their deletion has to be sent
    // for explicitly.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  // A box that was never shown reads as an empty string instead of an access past the end.
  QString BoxText(std::size_t i) const { return i < boxes.shown.size() ? boxes.shown[i].text : QString(); }
  // A message naming the file, then the key's text.
  static QString FileMessageText(const std::string& path, const char* key) {
    return QString::fromStdString(path) + QStringLiteral("\n\n") + QString::fromStdString(pixmora::LangText(key));
  }

  test_support::TempDir dir;

private:
  bool backupFiles_ = false, autoReload_ = false, autoPalette_ = false;
  std::string imageDir_;
  int defFileExt_ = 0;
  void (*start_)() = nullptr;
  bool (*step_)(int) = nullptr;
  void (*end_)() = nullptr;
};

}  // namespace shell_test
