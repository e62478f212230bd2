// What the undo suites share: a fresh undo folder, budgets and free memory set
// by the test, recording hooks, a hand-moved tick and a scripted random source,
// and the checks that counters and spill files agree with the steps.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/document/udbuffer.h"
#include "app/document/undo.h"
#include "app/document/undo_hooks.h"
#include "app/document/undo_settings.h"
#include "app/document/undo_spill.h"
#include "platform/ticks.h"
#include "tests/support/temp_dir.h"

namespace undo_test {

using pixmora::UDBuffer;
using pixmora::UndoEntry;

// An image whose pixel (x, y) is seed + y * 65536 + x, top byte clear.
inline void Fill(UDBuffer& b, int w, int h, unsigned seed) {
  b.Alloc({w, h});
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) *b.PixelAt(x, y) = (seed + unsigned(y) * 65536u + unsigned(x)) & 0xFFFFFF;
}

inline std::vector<unsigned> Pixels(const rasteron::Buffer& b) {
  std::vector<unsigned> v;
  if (!b.pixels) return v;
  for (int y = b.clip.top; y <= b.clip.bottom; ++y)
    for (int x = b.clip.left; x <= b.clip.right; ++x) v.push_back(*b.PixelAt(x, y));
  return v;
}

inline std::int32_t Kb(std::int64_t w, std::int64_t h) { return std::int32_t((w * h * 4 + 1023) / 1024); }

class UndoFixture : public testing::Test {
protected:
  test_support::TempDir dir;
  platform::TManualTickSource ticks{1000};
  platform::TScopedTickSource scopedTicks{&ticks};
  std::vector<std::string> messages;
  std::deque<std::uint32_t> script;  // random numbers to hand out first
  std::uint32_t lcg = 12345;
  std::int32_t undoMem = 1 << 30, undoDisk = 1 << 30;
  std::int64_t availableMemory = std::int64_t(1) << 40;
  std::string undoDir;
  std::vector<UDBuffer*> documents;  // the image windows, in order
  UDBuffer* curImage = nullptr;
  std::vector<std::string> followUps;

  void SetUp() override {
    undoDir = dir.path() + "/";
    pixmora::UndoSettings& s = pixmora::CurrentUndoSettings();
    s.UndoDir = [this] { return undoDir; };
    s.UndoMem = [this] { return undoMem; };
    s.UndoDisk = [this] { return undoDisk; };
    s.AvailableMemory = [this] { return availableMemory; };
    pixmora::UndoHooks& h = pixmora::CurrentUndoHooks();
    h.ImageDocuments = [this] { return documents; };
    h.CurImage = [this] { return curImage; };
    h.CurImageRestored = [this](UDBuffer&) { followUps.push_back("image"); };
    h.Message = [this](const std::string& key) { messages.push_back(key); };
    h.UndoHint = [this] { followUps.push_back("undoHint"); };
    h.RedoHint = [this] { followUps.push_back("redoHint"); };
    h.Random = [this] {
      if (!script.empty()) {
        const std::uint32_t r = script.front();
        script.pop_front();
        return r;
      }
      lcg = lcg * 1103515245u + 12345u;
      return lcg >> 8;
    };
  }

  void TearDown() override {
    pixmora::UserBrush.FreeUndoLists();
    pixmora::UserBrush.Free();
    pixmora::ResetUndoHooks();
    pixmora::ResetUndoSettings();
  }

  // Every private folder's files, as full paths.
  static std::set<std::string> SpillFilesOnDisk() {
    std::set<std::string> files;
    for (const std::string& folder : pixmora::SpillFolders())
      for (const auto& entry : std::filesystem::directory_iterator(folder)) files.insert(entry.path().string());
    return files;
  }

  // Counters equal the sizes of the steps, and the spill files are exactly
  // the steps on disk.
  static void ExpectConsistent(const std::vector<UDBuffer*>& buffers) {
    std::int64_t undoMem = 0, undoDisk = 0, redoMem = 0, redoDisk = 0;
    std::set<std::string> expected;
    for (UDBuffer* b : buffers) {
      std::int64_t um = 0, ud = 0, rm = 0, rd = 0;
      for (int redo = 0; redo < 2; ++redo) {
        const UndoEntry* prev = nullptr;
        for (const UndoEntry* e = redo ? b->RedoSteps : b->UndoSteps; e; prev = e, e = e->next) {
          ASSERT_EQ(e->prev, prev);
          const std::int32_t kb = pixmora::UndoEntrySize(*e);
          if (e->onDisk) {
            EXPECT_TRUE(expected.insert(e->spillFile).second) << e->spillFile;
            EXPECT_EQ(e->saved.pixels, nullptr);
          } else {
            ASSERT_NE(e->saved.pixels, nullptr);
            EXPECT_EQ(e->saved.Width(), e->right - e->left + 1);
            EXPECT_EQ(e->saved.Height(), e->bottom - e->top + 1);
          }
          (redo ? (e->onDisk ? rd : rm) : (e->onDisk ? ud : um)) += kb;
        }
      }
      EXPECT_EQ(b->UndoMemKB, um);
      EXPECT_EQ(b->UndoDiskKB, ud);
      EXPECT_EQ(b->RedoMemKB, rm);
      EXPECT_EQ(b->RedoDiskKB, rd);
      undoMem += um;
      undoDisk += ud;
      redoMem += rm;
      redoDisk += rd;
    }
    EXPECT_EQ(pixmora::UndoMemUsed, undoMem);
    EXPECT_EQ(pixmora::UndoDiskUsed, undoDisk);
    EXPECT_EQ(pixmora::RedoMemUsed, redoMem);
    EXPECT_EQ(pixmora::RedoDiskUsed, redoDisk);
    EXPECT_EQ(SpillFilesOnDisk(), expected);
  }
};

}  // namespace undo_test
