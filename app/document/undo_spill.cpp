/*
 * Stores the pixels of undo steps in files, one step per file: a fixed-size header, then the rows
 * of 4-byte pixels without gaps. The files lie in private folders made on demand inside the undo
 * folder, and a shared list counts the files in each so that an emptied folder can be removed. A
 * caller gets a name from NewSpillFileName, then writes or trims to it, reads it through
 * TSpillReader and ends with RemoveSpillFile. Creation and removal go through CreateSpill and
 * RemoveSpillFile to keep the counts right; a plain rename in MoveSpillFile adjusts them itself.
 */
#include "app/document/undo_spill.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "app/document/udbuffer.h"
#include "app/document/undo_entry.h"
#include "app/document/undo_hooks.h"
#include "app/document/undo_settings.h"
#include "app/services/system_info.h"
#include "app/shell.h"
#include "platform/fd_copy.h"
#include "platform/ticks.h"

namespace pixmora {

namespace {

// A private folder and how many spill files it holds.
struct TFolder {
  // Stays the folder that was asked for even when path lies in the temporary folder, so that
  // PrivateFolder finds the entry again.
  std::string parent;  // the undo folder it was made in
  std::string path;    // ends with '/'
  int files = 0;
};

// Never destroyed: documents that live to the program's exit (the user
// brush) give their spill files back from their destructors after this
// file's statics would be gone.
std::vector<TFolder>& Folders() {
  static auto* folders = new std::vector<TFolder>;
  return *folders;
}

TRenameFn& RenameFn() {
  static TRenameFn fn = [](const char* from, const char* to) { return ::rename(from, to); };
  return fn;
}

// Keeps the final slash, as TFolder::path does: "/tmp/a/PX12" gives "/tmp/a/".
std::string DirOf(const std::string& path) { return path.substr(0, path.rfind('/') + 1); }

// The pointer goes into the vector, so it holds only until a folder is added or erased.
TFolder* FolderOf(const std::string& file) {
  const std::string dir = DirOf(file);
  for (TFolder& f : Folders())
    if (f.path == dir) return &f;
  return nullptr;
}

// Also called after a failed write, so that a folder made just for that file does not stay behind.
void DropFolderIfEmpty(const std::string& dir) {
  auto& folders = Folders();
  for (auto it = folders.begin(); it != folders.end(); ++it)
    if (it->path == dir) {
      if (it->files <= 0) {
        ::rmdir(it->path.c_str());
        // Nothing may touch the iterator or dir after this: dir can be the erased entry's own
        // path, as in RemoveSpillFile.
        folders.erase(it);
      }
      return;
    }
}

// A new private folder in parent, or empty when parent cannot be written.
std::string MakePrivateIn(const std::string& parent) {
  // mkdtemp replaces the X's in place and makes the folder accessible to its owner only.
  std::string templ = parent + "pixmora-undo-XXXXXX";
  return ::mkdtemp(templ.data()) ? templ + "/" : std::string();
}

// Says once per run that an undo folder cannot be written, naming it.
void TellUnwritable(const std::string& folder) {
  static auto* told = new std::vector<std::string>;
  if (std::find(told->begin(), told->end(), folder) != told->end()) return;
  told->push_back(folder);
  CurrentUndoHooks().Message(Shell().LangText("UndoDirBad") + "\n" + folder);
}

// The private folder of the current undo folder; made when create is set.
// An undo folder that cannot be written (gone with a removed drive, deleted,
// not the user's) is said once and the system's temporary folder stands in
// for it; without either, steps stay in memory (NewEntry).
std::string PrivateFolder(bool create) {
  const std::string parent = UndoFolder();
  for (const TFolder& f : Folders())
    if (f.parent == parent) return f.path;
  if (!create) return {};
  std::string path = MakePrivateIn(parent);
  if (path.empty()) {
    TellUnwritable(parent);
    std::string temp = SystemInfo().TempFolder();
    if (temp.empty() || temp.back() != '/') temp += '/';
    // When the temporary folder is the one that just failed, a second attempt would be pointless.
    if (temp != parent) path = MakePrivateIn(temp);
    if (path.empty()) return {};
  }
  Folders().push_back({parent, path, 0});
  return path;
}

bool Exists(const std::string& path) {
  struct stat st {};
  // lstat does not follow links, so a dangling link counts as a taken name too.
  return ::lstat(path.c_str(), &st) == 0;
}

// Lengthens a taken name by random letters up to 20 characters, then changes letters at random
// behind the leading P; empty after 100000 changes. The name is not reserved: CreateSpill's
// exclusive open decides.
std::string UniqueName(const std::string& folder) {
  std::string name = "PX" + std::to_string(platform::GetTickCount());
  const auto& random = CurrentUndoHooks().Random;
  for (int tries = 0; Exists(folder + name); ++tries) {
    if (tries == 100000) return {};
    const char letter = char('A' + random() % 26);
    if (name.size() < 20) name += letter;
    else name[1 + random() % 19] = letter;  // positions 2 to 20, counted from 1
  }
  return folder + name;
}

// Creates a spill file exclusively and counts it in its folder.
int CreateSpill(const std::string& path) {
  // O_EXCL makes the open fail on an existing file or link rather than write through it.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd >= 0)
    if (TFolder* f = FolderOf(path)) ++f->files;
  return fd;
}

// Fixes the byte order whatever the machine's: 300 is stored as 2C 01 00 00 in hexadecimal, and
// Get32 reverses it.
void Put32(std::uint8_t* p, std::int32_t v) {
  const auto u = std::uint32_t(v);
  p[0] = std::uint8_t(u);
  p[1] = std::uint8_t(u >> 8);
  p[2] = std::uint8_t(u >> 16);
  p[3] = std::uint8_t(u >> 24);
}

std::int32_t Get32(const std::uint8_t* p) {
  return std::int32_t(std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
                      std::uint32_t(p[3]) << 24);
}

void MakeHeader(std::uint8_t* h, int width, int height, const UDBuffer& s) {
  std::memset(h, 0, SpillHeaderSize);
  Put32(h + 0, width);
  Put32(h + 4, height);
  h[8] = s.NeedsSaveAs;
  Put32(h + 12, s.Modified);
  // At most 259 bytes are copied to offset 16, so byte 275 stays zero and ends the name before the
  // next field at 276.
  std::memcpy(h + 16, s.FileName.data(), std::min<size_t>(s.FileName.size(), 259));
  Put32(h + 276, s.ImageIndex);
  Put32(h + 280, s.SelLeft);
  Put32(h + 284, s.SelRight);
  Put32(h + 288, s.SelTop);
  Put32(h + 292, s.SelBottom);
}

// On success the header is filled in and the file stands at the first pixel; the caller closes it.
// The size is taken from the open descriptor, so it belongs to the very file that is read.
std::FILE* OpenForReading(const std::string& path, int width, int height, std::uint8_t* header) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return nullptr;
  struct stat st {};
  std::FILE* f = ::fstat(fd, &st) == 0 ? ::fdopen(fd, "rb") : nullptr;
  if (!f) {
    ::close(fd);
    return nullptr;
  }
  // A file that is not exactly this step's would put pixels in the wrong place.
  const std::int64_t expected = SpillHeaderSize + std::int64_t(width) * height * 4;
  if (width <= 0 || height <= 0 || st.st_size != expected ||
      std::fread(header, 1, SpillHeaderSize, f) != size_t(SpillHeaderSize) || Get32(header) != width ||
      Get32(header + 4) != height) {
    std::fclose(f);
    return nullptr;
  }
  return f;
}

bool SeekPixel(std::FILE* f, int width, int x, int y) {
  // At a width of 100, pixel (3, 2) lies (2 * 100 + 3) * 4 = 812 bytes behind the header.
  return ::fseeko(f, off_t(SpillHeaderSize + (std::int64_t(y) * width + x) * 4), SEEK_SET) == 0;
}

bool CopyFileData(const std::string& from, const std::string& to) {
  const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (in < 0) return false;
  const int out = CreateSpill(to);
  if (out < 0) {
    ::close(in);
    return false;
  }
  bool ok = platform::CopyDescriptor(in, out, 1 << 20) == platform::TCopyResult::Done;
  // The old file goes as soon as this returns: the copy must be on the disk.
  ok = ok && ::fsync(out) == 0;
  // The close comes first in the expression so that it runs even after a failure, and its own
  // error spoils the copy too.
  ok = ::close(out) == 0 && ok;
  ::close(in);
  if (!ok) RemoveSpillFile(to);
  return ok;
}

}  // namespace

// Only picks a name and creates no file, though its folder may be new and still count none;
// WriteSpillFile and TrimSpillFile drop such a folder when they cannot create the file.
std::string NewSpillFileName(UDBuffer&) {
  const std::string folder = PrivateFolder(true);
  if (folder.empty()) return {};
  std::string path = UniqueName(folder);
  if (path.empty()) DropFolderIfEmpty(folder);
  return path;
}

bool WriteSpillFile(const UDBuffer& source, const std::string& path, rasteron::Rect r) {
  const int width = r.right - r.left + 1, height = r.bottom - r.top + 1;
  if (path.empty()) return false;
  if (width <= 0 || height <= 0 || !source.pixels || r.left < source.clip.left || r.top < source.clip.top ||
      r.right > source.clip.right || r.bottom > source.clip.bottom) {
    DropFolderIfEmpty(DirOf(path));
    return false;
  }
  const int fd = CreateSpill(path);
  if (fd < 0) {
    DropFolderIfEmpty(DirOf(path));
    return false;
  }
  std::FILE* f = ::fdopen(fd, "wb");
  if (!f) {
    ::close(fd);
    // CreateSpill has already counted the file, so from here on a failure must go through
    // RemoveSpillFile.
    RemoveSpillFile(path);
    return false;
  }
  std::uint8_t header[SpillHeaderSize];
  MakeHeader(header, width, height, source);
  bool ok = std::fwrite(header, 1, sizeof header, f) == sizeof header;
  const size_t row = size_t(width) * 4;
  // Rows as wide as the stride lie back to back in memory, so one write takes them all.
  if (width == source.stride) {
    ok = ok && std::fwrite(source.PixelAt(r.left, r.top), row, size_t(height), f) == size_t(height);
  } else {
    for (int y = r.top; ok && y <= r.bottom; ++y) ok = std::fwrite(source.PixelAt(r.left, y), 1, row, f) == row;
  }
  // Buffered data may reach the disk only in fclose, so a full disk can show up here first.
  ok = std::fclose(f) == 0 && ok;
  if (!ok) RemoveSpillFile(path);
  return ok;
}

void RemoveSpillFile(const std::string& path) {
  ::unlink(path.c_str());
  if (TFolder* f = FolderOf(path)) {
    --f->files;
    DropFolderIfEmpty(f->path);
  }
}

// Copies the part r of the old file row by row and leaves the old file in place, so a failure
// loses nothing; TrimUndo removes it after success.
bool TrimSpillFile(const std::string& oldPath, int width, int height, const std::string& newPath, rasteron::Rect r) {
  std::uint8_t header[SpillHeaderSize];
  std::FILE* in = OpenForReading(oldPath, width, height, header);
  if (!in) return false;
  const int fd = newPath.empty() ? -1 : CreateSpill(newPath);
  std::FILE* out = fd >= 0 ? ::fdopen(fd, "wb") : nullptr;
  if (!out) {
    if (fd >= 0) {
      ::close(fd);
      RemoveSpillFile(newPath);
    } else if (!newPath.empty()) {
      DropFolderIfEmpty(DirOf(newPath));
    }
    std::fclose(in);
    return false;
  }
  const int w = r.right - r.left + 1, h = r.bottom - r.top + 1;
  // Only the two sizes change; the document state in the rest of the header is carried over.
  Put32(header, w);
  Put32(header + 4, h);
  bool ok = std::fwrite(header, 1, sizeof header, out) == sizeof header;
  std::unique_ptr<std::uint8_t[]> row(new std::uint8_t[size_t(w) * 4]);
  for (int y = r.top; ok && y <= r.bottom; ++y)
    ok = SeekPixel(in, width, r.left, y) && std::fread(row.get(), 4, size_t(w), in) == size_t(w) &&
         std::fwrite(row.get(), 4, size_t(w), out) == size_t(w);
  std::fclose(in);
  ok = std::fclose(out) == 0 && ok;
  if (!ok) RemoveSpillFile(newPath);
  return ok;
}

TSpillReader::~TSpillReader() {
  if (file_) std::fclose(file_);
}

bool TSpillReader::Open(const std::string& path, int width, int height) {
  std::uint8_t header[SpillHeaderSize];
  file_ = OpenForReading(path, width, height, header);
  width_ = width;
  // OpenForReading has consumed exactly the header, so the first SeekTo for pixel (0, 0) needs no
  // seek.
  pos_ = SpillHeaderSize;
  return file_ != nullptr;
}

bool TSpillReader::SeekTo(int x, int y) {
  const std::int64_t pos = SpillHeaderSize + (std::int64_t(y) * width_ + x) * 4;
  // A seek drops what stdio has read ahead; most reads follow on.
  if (pos != pos_ && ::fseeko(file_, off_t(pos), SEEK_SET) != 0) return false;
  pos_ = pos;
  return true;
}

bool TSpillReader::ReadRect(rasteron::Rect r, rasteron::Buffer& target, int x, int y) {
  if (!file_) return false;
  const int w = r.right - r.left + 1;
  // Full rows going to a target of the same stride are contiguous on both sides, so a single read
  // does.
  if (r.left == 0 && w == width_ && target.stride == w) {
    const size_t n = size_t(w) * size_t(r.bottom - r.top + 1);
    if (!SeekTo(0, r.top) || std::fread(target.PixelAt(x, y), 4, n, file_) != n) return false;
    pos_ += std::int64_t(n) * 4;
    return true;
  }
  for (int row = r.top; row <= r.bottom; ++row) {
    if (!SeekTo(r.left, row) || std::fread(target.PixelAt(x, y + row - r.top), 4, size_t(w), file_) != size_t(w))
      return false;
    pos_ += std::int64_t(w) * 4;
  }
  return true;
}

std::vector<std::string> SpillFolders() {
  std::vector<std::string> paths;
  for (const TFolder& f : Folders()) paths.push_back(f.path);
  return paths;
}

// Returns the function in force before, so that a caller can put it back; an empty one brings back
// the system's rename.
TRenameFn SetSpillRename(TRenameFn rename) {
  TRenameFn old = RenameFn();
  RenameFn() = rename ? std::move(rename) : [](const char* from, const char* to) { return ::rename(from, to); };
  return old;
}

bool UndoEntry::MoveSpillFile() {
  if (!onDisk) return true;
  const std::string folder = PrivateFolder(true);
  if (folder.empty()) return false;
  const std::string oldDir = DirOf(spillFile);
  if (oldDir == folder) return true;
  // oldDir includes its slash, so what follows it is the bare file name, kept unless the new
  // folder already has it.
  std::string target = folder + spillFile.substr(oldDir.size());
  if (Exists(target)) target = UniqueName(folder);
  if (target.empty()) {
    DropFolderIfEmpty(folder);
    return false;
  }
  if (RenameFn()(spillFile.c_str(), target.c_str()) == 0) {
    // A rename bypasses CreateSpill and RemoveSpillFile, so both folders' counts are adjusted by
    // hand, before spillFile loses the old path.
    if (TFolder* f = FolderOf(target)) ++f->files;
    if (TFolder* f = FolderOf(spillFile)) {
      --f->files;
      DropFolderIfEmpty(f->path);
    }
    spillFile = target;
    return true;
  }
  // rename does not cross file systems; a copy does.
  if (errno == EXDEV && CopyFileData(spillFile, target)) {
    // CopyFileData has counted the new file already; this takes the old one off its folder.
    RemoveSpillFile(spillFile);
    spillFile = target;
    return true;
  }
  // Does nothing if the failed copy's cleanup has already dropped the folder.
  DropFolderIfEmpty(folder);
  return false;
}

}  // namespace pixmora
