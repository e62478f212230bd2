// The image browser's thumbnail cache "browser.px", one per browsed folder.
//
// The file is a run of segments of 4183556 bytes: an index block of 128
// entries of 284 bytes, a continuation word (1 when another segment
// follows), then the 128 thumbnail slots of 120 x 90 RGB bytes. Entry n
// lives in segment n / 128; its slot begins at (n / 128 + 1) * 36356 +
// n * 32400. In memory the index is the list of the blocks in the file's
// own layout, written back whole when the folder is left.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace rasteron {
class Buffer;
}

namespace filters {

constexpr int ThumbMaxWidth = 120;
constexpr int ThumbMaxHeight = 90;
constexpr int ThumbEntrySize = 284;
constexpr int ThumbEntriesPerBlock = 128;
constexpr int ThumbContinuationAt = ThumbEntriesPerBlock * ThumbEntrySize;  // 36352
constexpr int ThumbIndexBlockSize = ThumbContinuationAt + 4;                // 36356
constexpr int ThumbSlotSize = ThumbMaxWidth * ThumbMaxHeight * 3;           // 32400
constexpr std::int64_t ThumbSegmentSize =
    ThumbIndexBlockSize + std::int64_t(ThumbEntriesPerBlock) * ThumbSlotSize;  // 4183556
constexpr int ThumbNameSize = 259;
constexpr const char* ThumbCacheFileName = "browser.px";

// Field offsets of an entry.
enum : int {
  teFlags = 0,
  teName = 1,
  teTime = 260,
  teSize = 264,
  teThumbWidth = 268,
  teThumbHeight = 272,
  teImageWidth = 276,
  teImageHeight = 280,
};
constexpr std::uint8_t ThumbValid = 1;

// One entry as the file holds it. Times and sizes are the low 32 bits of
// the file's.
struct ThumbEntry {
  bool Valid = false;
  std::string Name;
  std::uint32_t Time = 0, Size = 0;
  std::int32_t ThumbWidth = 0, ThumbHeight = 0;
  std::int32_t ImageWidth = 0, ImageHeight = 0;
};

// Where a segment's index block and an entry's slot begin in the file.
constexpr std::int64_t ThumbBlockOffset(int block) { return block * ThumbSegmentSize; }
constexpr std::int64_t ThumbSlotOffset(int n) {
  return std::int64_t(n / ThumbEntriesPerBlock + 1) * ThumbIndexBlockSize + std::int64_t(n) * ThumbSlotSize;
}

class TThumbCache {
public:
  TThumbCache() = default;
  ~TThumbCache();
  TThumbCache(const TThumbCache&) = delete;
  TThumbCache& operator=(const TThumbCache&) = delete;

  // Starts a fresh index for folder (ending in "/", or empty). With enabled
  // the folder's "browser.px" is opened, or created when missing, and its
  // blocks read; a file that cannot be opened or created leaves the cache
  // without a file. The file is opened only when it is a regular file, never
  // through a symbolic link, and created exclusively. A file of that name
  // whose size and index blocks are not what the cache writes is someone
  // else's: it is closed again untouched and the cache has no file.
  void Open(const std::string& folder, bool enabled);
  // Writes the blocks back and closes the file, deleting it when no entry is
  // valid (and the name still names that file); the index is emptied in
  // every case.
  void Close();
  bool HasFile() const { return fd_ >= 0; }
  const std::string& Path() const { return path_; }

  // With a name, the global number of the first valid entry of exactly that
  // name; with an empty name, the first entry that is not valid. -1 for none.
  int Find(const std::string& name) const;
  int EntryCount() const { return int(blocks_.size()) * ThumbEntriesPerBlock; }
  ThumbEntry Entry(int n) const;
  void Invalidate(int n);

  // The entry's pixels into thumb at its thumbnail size, flag bytes 0;
  // false when the slot cannot be read whole (then thumb is left empty).
  bool ReadThumb(int n, rasteron::Buffer& thumb) const;
  // Keeps a built thumbnail in the first free entry, adding a segment when
  // every entry is taken. The entry is filled only after its slot was
  // written; false when nothing was kept.
  bool Store(const std::string& name, std::uint32_t time, std::uint32_t size, int imageWidth, int imageHeight,
             const rasteron::Buffer& thumb);
  // Every valid entry whose file is no longer in the cache's folder loses
  // its valid flag.
  void DropVanished();

private:
  using Block = std::array<std::uint8_t, ThumbIndexBlockSize>;
  std::uint8_t* EntryBytes(int n) {
    return blocks_[std::size_t(n / ThumbEntriesPerBlock)].data() + (n % ThumbEntriesPerBlock) * ThumbEntrySize;
  }
  const std::uint8_t* EntryBytes(int n) const {
    return blocks_[std::size_t(n / ThumbEntriesPerBlock)].data() + (n % ThumbEntriesPerBlock) * ThumbEntrySize;
  }
  bool OpenFile();
  // False when the file is not one the cache wrote.
  bool ReadBlocks();
  bool WriteOrUndo(const void* data, std::size_t size, std::int64_t at);
  bool AppendBlock();

  std::vector<Block> blocks_;
  std::string folder_;
  std::string path_;
  int fd_ = -1;
};

}  // namespace filters
