#include "filters/browser/thumb_cache.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "imaging/buffer.h"

namespace filters {

namespace {

// A folder of the 16-bit list holds at most 32768 entries: a crafted chain
// of continuation words cannot make the index grow past that.
constexpr int MaxBlocks = 256;

std::uint32_t Get32(const std::uint8_t* p) {
  return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}

void Put32(std::uint8_t* p, std::uint32_t v) {
  p[0] = std::uint8_t(v);
  p[1] = std::uint8_t(v >> 8);
  p[2] = std::uint8_t(v >> 16);
  p[3] = std::uint8_t(v >> 24);
}

bool ReadAll(int fd, void* data, std::size_t size, std::int64_t at) {
  auto* p = static_cast<std::uint8_t*>(data);
  while (size > 0) {
    const ssize_t got = ::pread(fd, p, size, off_t(at));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    p += got;
    size -= std::size_t(got);
    at += got;
  }
  return true;
}

bool WriteAll(int fd, const void* data, std::size_t size, std::int64_t at) {
  const auto* p = static_cast<const std::uint8_t*>(data);
  while (size > 0) {
    const ssize_t put = ::pwrite(fd, p, size, off_t(at));
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return false;
    p += put;
    size -= std::size_t(put);
    at += put;
  }
  return true;
}

// The file has no mark of its own, so a "browser.px" is taken for a cache
// only when it is what a store writes: a first index block, whole thumbnail
// slots after it, and as many segments as the continuation words chain.
// The number of index blocks its size holds (0 when the size is none the
// program writes).
int BlocksForSize(std::int64_t size) {
  if (size < ThumbIndexBlockSize) return 0;
  const std::int64_t k = (size - ThumbIndexBlockSize) / ThumbSegmentSize;
  const std::int64_t rest = size - ThumbIndexBlockSize - k * ThumbSegmentSize;
  if (rest % ThumbSlotSize != 0 || k + 1 > MaxBlocks) return 0;
  return int(k + 1);
}

// An entry a store wrote (valid, or dropped since) or one never used (all
// zero); a written one's slot lies inside the file.
bool EntryAsWritten(const std::uint8_t* e, int n, std::int64_t size) {
  if (std::all_of(e, e + ThumbEntrySize, [](std::uint8_t b) { return b == 0; })) return true;
  if ((e[teFlags] & ~ThumbValid) != 0) return false;
  const auto* name = reinterpret_cast<const char*>(e + teName);
  const std::size_t length = strnlen(name, ThumbNameSize);
  const auto w = std::int32_t(Get32(e + teThumbWidth)), h = std::int32_t(Get32(e + teThumbHeight));
  return length > 0 && length < std::size_t(ThumbNameSize) && std::memchr(name, '/', length) == nullptr && w >= 1 &&
         w <= ThumbMaxWidth && h >= 1 && h <= ThumbMaxHeight && std::int32_t(Get32(e + teImageWidth)) >= 1 &&
         std::int32_t(Get32(e + teImageHeight)) >= 1 && ThumbSlotOffset(n) + ThumbSlotSize <= size;
}

}  // namespace

TThumbCache::~TThumbCache() { Close(); }

void TThumbCache::Open(const std::string& folder, bool enabled) {
  Close();
  blocks_.assign(1, Block{});
  folder_ = folder;
  path_ = folder + ThumbCacheFileName;
  if (!enabled || folder.empty()) return;
  if (!OpenFile()) return;
  if (!ReadBlocks()) {
    // Some other file of that name: it is left as it is, and the folder is
    // browsed without a cache.
    ::close(fd_);
    fd_ = -1;
    blocks_.assign(1, Block{});
  }
}

bool TThumbCache::OpenFile() {
  // No link is followed and nothing but a regular file is taken: in a shared
  // folder a planted link would send the writes elsewhere.
  int fd = ::open(path_.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0 && errno == ENOENT) {
    fd = ::open(path_.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) return false;
    const Block empty{};
    if (!WriteAll(fd, empty.data(), empty.size(), 0)) {
      ::close(fd);
      ::unlink(path_.c_str());
      return false;
    }
  }
  if (fd < 0) return false;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return false;
  }
  fd_ = fd;
  return true;
}

bool TThumbCache::ReadBlocks() {
  struct stat st {};
  if (::fstat(fd_, &st) != 0) return false;
  const std::int64_t size = st.st_size;
  const int count = BlocksForSize(size);
  if (count == 0) return false;
  blocks_.assign(std::size_t(count), Block{});
  for (int k = 0; k < count; ++k) {
    Block& block = blocks_[std::size_t(k)];
    if (!ReadAll(fd_, block.data(), block.size(), ThumbBlockOffset(k))) return false;
    // Every segment but the last says that another follows.
    if ((Get32(block.data() + ThumbContinuationAt) != 0) != (k + 1 < count)) return false;
    for (int i = 0; i < ThumbEntriesPerBlock; ++i)
      if (!EntryAsWritten(block.data() + i * ThumbEntrySize, k * ThumbEntriesPerBlock + i, size)) return false;
  }
  return true;
}

void TThumbCache::Close() {
  if (fd_ >= 0) {
    bool anyValid = false;
    for (std::size_t k = 0; k < blocks_.size(); ++k) {
      Block& block = blocks_[k];
      Put32(block.data() + ThumbContinuationAt, k + 1 < blocks_.size() ? 1 : 0);
      for (int i = 0; i < ThumbEntriesPerBlock; ++i)
        anyValid |= (block[std::size_t(i * ThumbEntrySize)] & ThumbValid) != 0;
      WriteAll(fd_, block.data(), block.size(), ThumbBlockOffset(int(k)));
    }
    // Only the file that was read goes, not one put in its place since.
    struct stat open {
    }, named{};
    const bool same = ::fstat(fd_, &open) == 0 && ::lstat(path_.c_str(), &named) == 0 && open.st_dev == named.st_dev &&
                      open.st_ino == named.st_ino;
    ::close(fd_);
    fd_ = -1;
    if (!anyValid && same) ::unlink(path_.c_str());
  }
  blocks_.clear();
}

int TThumbCache::Find(const std::string& name) const {
  for (int n = 0; n < EntryCount(); ++n) {
    const std::uint8_t* e = EntryBytes(n);
    const bool valid = e[teFlags] & ThumbValid;
    if (name.empty()) {
      if (!valid) return n;
    } else if (valid && std::strncmp(reinterpret_cast<const char*>(e + teName), name.c_str(), ThumbNameSize) == 0 &&
               name.size() < std::size_t(ThumbNameSize)) {
      return n;
    }
  }
  return -1;
}

ThumbEntry TThumbCache::Entry(int n) const {
  ThumbEntry entry;
  if (n < 0 || n >= EntryCount()) return entry;
  const std::uint8_t* e = EntryBytes(n);
  entry.Valid = e[teFlags] & ThumbValid;
  const auto* name = reinterpret_cast<const char*>(e + teName);
  entry.Name.assign(name, strnlen(name, ThumbNameSize));
  entry.Time = Get32(e + teTime);
  entry.Size = Get32(e + teSize);
  entry.ThumbWidth = std::int32_t(Get32(e + teThumbWidth));
  entry.ThumbHeight = std::int32_t(Get32(e + teThumbHeight));
  entry.ImageWidth = std::int32_t(Get32(e + teImageWidth));
  entry.ImageHeight = std::int32_t(Get32(e + teImageHeight));
  return entry;
}

void TThumbCache::Invalidate(int n) {
  if (n >= 0 && n < EntryCount()) EntryBytes(n)[teFlags] &= std::uint8_t(~ThumbValid);
}

bool TThumbCache::ReadThumb(int n, rasteron::Buffer& thumb) const {
  thumb.Free();
  if (fd_ < 0 || n < 0 || n >= EntryCount()) return false;
  const ThumbEntry entry = Entry(n);
  if (!entry.Valid) return false;
  std::vector<std::uint8_t> slot(ThumbSlotSize);
  // A slot past the file's end is a miss.
  if (!ReadAll(fd_, slot.data(), slot.size(), ThumbSlotOffset(n))) return false;
  thumb.Alloc({entry.ThumbWidth, entry.ThumbHeight});
  if (!thumb.pixels) return false;
  for (int y = 0; y < entry.ThumbHeight; ++y) {
    const std::uint8_t* row = slot.data() + y * ThumbMaxWidth * 3;
    unsigned* to = thumb.PixelAt(thumb.clip.left, thumb.clip.top + y);
    for (int x = 0; x < entry.ThumbWidth; ++x, row += 3)
      to[x] = unsigned(row[0]) << 16 | unsigned(row[1]) << 8 | row[2];
  }
  return true;
}

// A write that fails part way is cut back, so the file keeps a size the
// program writes and is still taken for its cache.
bool TThumbCache::WriteOrUndo(const void* data, std::size_t size, std::int64_t at) {
  struct stat st {};
  if (::fstat(fd_, &st) != 0) return false;
  if (WriteAll(fd_, data, size, at)) return true;
  struct stat now {};
  if (::fstat(fd_, &now) == 0 && now.st_size > st.st_size && ::ftruncate(fd_, st.st_size) != 0) {
    // Nothing more can be done; the next visit leaves the file alone.
  }
  return false;
}

bool TThumbCache::AppendBlock() {
  if (int(blocks_.size()) >= MaxBlocks) return false;
  const Block empty{};
  if (!WriteOrUndo(empty.data(), empty.size(), ThumbBlockOffset(int(blocks_.size())))) return false;
  // The chain on disk follows at once: a run that ends before the index is
  // written back leaves a file that still reads as a cache.
  std::uint8_t more[4];
  Put32(more, 1);
  WriteAll(fd_, more, sizeof more, ThumbBlockOffset(int(blocks_.size()) - 1) + ThumbContinuationAt);
  Put32(blocks_.back().data() + ThumbContinuationAt, 1);
  blocks_.push_back(empty);
  return true;
}

bool TThumbCache::Store(const std::string& name, std::uint32_t time, std::uint32_t size, int imageWidth,
                        int imageHeight, const rasteron::Buffer& thumb) {
  if (fd_ < 0 || name.empty() || name.size() >= std::size_t(ThumbNameSize) || !thumb.pixels) return false;
  const int w = thumb.Width(), h = thumb.Height();
  if (w < 1 || w > ThumbMaxWidth || h < 1 || h > ThumbMaxHeight) return false;
  int n = Find({});
  if (n < 0) {
    if (!AppendBlock()) return false;
    n = EntryCount() - ThumbEntriesPerBlock;
  }
  // The bytes beyond the thumbnail carry no meaning; zeros keep the file
  // the same from run to run.
  std::vector<std::uint8_t> slot(ThumbSlotSize, 0);
  for (int y = 0; y < h; ++y) {
    std::uint8_t* row = slot.data() + y * ThumbMaxWidth * 3;
    const unsigned* from = thumb.PixelAt(thumb.clip.left, thumb.clip.top + y);
    for (int x = 0; x < w; ++x, row += 3) {
      row[0] = std::uint8_t(from[x] >> 16);
      row[1] = std::uint8_t(from[x] >> 8);
      row[2] = std::uint8_t(from[x]);
    }
  }
  if (!WriteOrUndo(slot.data(), slot.size(), ThumbSlotOffset(n))) return false;
  std::uint8_t* e = EntryBytes(n);
  std::memset(e, 0, ThumbEntrySize);
  Put32(e + teThumbWidth, std::uint32_t(w));
  Put32(e + teThumbHeight, std::uint32_t(h));
  Put32(e + teImageWidth, std::uint32_t(imageWidth));
  Put32(e + teImageHeight, std::uint32_t(imageHeight));
  std::memcpy(e + teName, name.data(), name.size());
  Put32(e + teTime, time);
  Put32(e + teSize, size);
  e[teFlags] = ThumbValid;
  return true;
}

void TThumbCache::DropVanished() {
  for (int n = 0; n < EntryCount(); ++n) {
    const ThumbEntry entry = Entry(n);
    if (!entry.Valid) continue;
    struct stat st {};
    if (::lstat((folder_ + entry.Name).c_str(), &st) != 0) Invalidate(n);
  }
}

}  // namespace filters
