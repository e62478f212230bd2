/*
 * Implements the transfer loops shared by the streams, and the file and memory streams they run
 * on. Read and Write may move fewer bytes than asked, so ReadBuffer, WriteBuffer and ReadUpTo
 * repeat them; copying, loading and saving build on the exact transfers. Position and the base
 * Size work through Seek and so need a stream that can seek. In memory streams SetPointer changes
 * block and size but not position_, so code that shrinks the data has to pull the position back
 * itself.
 */
#include "imaging/base/stream.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "imaging/base/exception.h"

namespace rasteron {

namespace {

// A file error with the system's cause, in the text and as its number.
template <class E>
[[noreturn]] void FileFailed(const std::string& what, const std::string& file_name, int err) {
  E e(what + " \"" + file_name + "\". " + std::strerror(err));
  e.SetSystemError(err);
  throw e;
}

}  // namespace

// ---- TStream ------------------------------------------------------------------

TStream::~TStream() = default;

// Seeks to the end and back, which leaves the position as it was.
int64_t TStream::Size() {
  const int64_t pos = Seek(0, soCurrent);
  const int64_t size = Seek(0, soEnd);
  Seek(pos, soBeginning);
  return size;
}

void TStream::SetSize(int64_t) { throw EStreamError("Stream size cannot be changed"); }

int64_t TStream::ReadUpTo(void* buffer, int64_t count) {
  auto* dst = static_cast<unsigned char*>(buffer);
  int64_t got = 0;
  while (got < count) {
    const int64_t n = Read(dst + got, count - got);
    if (n <= 0) break;
    got += n;
  }
  return got;
}

void TStream::ReadBuffer(void* buffer, int64_t count) {
  auto* dst = static_cast<unsigned char*>(buffer);
  while (count > 0) {
    const int64_t got = Read(dst, count);
    // No progress is an error here, whether the data ended or the read failed; bytes that came
    // before it stay in the buffer and the position stays advanced.
    if (got <= 0) throw EReadError("Stream read error");
    dst += got;
    count -= got;
  }
}

void TStream::WriteBuffer(const void* buffer, int64_t count) {
  const auto* src = static_cast<const unsigned char*>(buffer);
  while (count > 0) {
    const int64_t put = Write(src, count);
    if (put <= 0) throw EWriteError("Stream write error");
    src += put;
    count -= put;
  }
}

int64_t TStream::CopyFrom(TStream& source, int64_t count) {
  // Zero asks for the whole source and rewinds it, so a caller with a computed count must handle 0
  // itself.
  if (count == 0) {
    source.SetPosition(0);
    count = source.Size();
  }
  const int64_t total = count;
  // A block holds at most 65536 bytes: copying 150000 moves 65536, 65536 and then 18928.
  std::vector<unsigned char> block(static_cast<size_t>(std::min<int64_t>(count, 1 << 16)));
  while (count > 0) {
    const int64_t n = std::min<int64_t>(count, static_cast<int64_t>(block.size()));
    source.ReadBuffer(block.data(), n);
    WriteBuffer(block.data(), n);
    count -= n;
  }
  return total;
}

// ---- TFileStream --------------------------------------------------------------

TFileStream::TFileStream(const std::string& file_name, unsigned mode) : file_name_(file_name) {
  // Compared as a whole before any masking, because fmCreate & 3 is 0 and would pass for
  // fmOpenRead.
  if (mode == fmCreate) {
    fd_ = ::open(file_name.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd_ < 0) FileFailed<EFCreateError>("Cannot create file", file_name, errno);
    return;
  }
  int flags = O_RDONLY;
  if ((mode & 3) == fmOpenWrite) flags = O_WRONLY;
  if ((mode & 3) == fmOpenReadWrite) flags = O_RDWR;
  fd_ = ::open(file_name.c_str(), flags | O_CLOEXEC);
  if (fd_ < 0) FileFailed<EFOpenError>("Cannot open file", file_name, errno);
  struct stat st {};
  // A folder can be opened for reading without an error, so it is refused here. The descriptor is
  // closed by hand because the destructor does not run when the constructor throws.
  if (::fstat(fd_, &st) == 0 && S_ISDIR(st.st_mode)) {
    ::close(fd_);
    fd_ = -1;
    FileFailed<EFOpenError>("Cannot open file", file_name, EISDIR);
  }
}

TFileStream::TFileStream(int fd, const std::string& file_name) : file_name_(file_name), fd_(fd) {}

TFileStream::~TFileStream() {
  if (fd_ >= 0) ::close(fd_);
}

int64_t TFileStream::Read(void* buffer, int64_t count) {
  if (count <= 0) return 0;
  for (;;) {
    const ssize_t n = ::read(fd_, buffer, static_cast<size_t>(std::min<int64_t>(count, 1 << 30)));
    if (n >= 0) return n;
    // A call interrupted by a signal is repeated; other errors return 0, which ReadBuffer turns
    // into EReadError.
    if (errno != EINTR) return 0;
  }
}

int64_t TFileStream::Write(const void* buffer, int64_t count) {
  if (count <= 0) return 0;
  for (;;) {
    const ssize_t n = ::write(fd_, buffer, static_cast<size_t>(std::min<int64_t>(count, 1 << 30)));
    if (n >= 0) return n;
    // A full disk or a file size limit: the cause goes with the error.
    if (errno != EINTR) FileFailed<EWriteError>("Cannot write file", file_name_, errno);
  }
}

int64_t TFileStream::Seek(int64_t offset, TSeekOrigin origin) {
  const int whence = origin == soBeginning ? SEEK_SET : origin == soCurrent ? SEEK_CUR : SEEK_END;
  const off_t pos = ::lseek(fd_, offset, whence);
  if (pos < 0) throw EStreamError("Stream seek error");
  return pos;
}

void TFileStream::SetSize(int64_t size) {
  if (size < 0 || ::ftruncate(fd_, size) != 0) throw EStreamError("Stream size error");
  // Truncating does not move the file position, and a later write past the new end would leave a
  // gap.
  if (Position() > size) Seek(size, soBeginning);
}

void TFileStream::Flush() {
  // EINVAL means the descriptor does not support syncing, as with a pipe, and is not a failed
  // write.
  if (::fsync(fd_) != 0 && errno != EINVAL) FileFailed<EWriteError>("Cannot write file", file_name_, errno);
}

// ---- TCustomMemoryStream ------------------------------------------------------

TCustomMemoryStream::TCustomMemoryStream(const void* memory, int64_t size) {
  // Dropping const is harmless in this class, whose Write stores nothing and returns 0, so
  // WriteBuffer on it raises EWriteError.
  SetPointer(const_cast<void*>(memory), size);
}

void TCustomMemoryStream::SetPointer(void* memory, int64_t size) {
  memory_ = memory;
  size_ = size;
}

int64_t TCustomMemoryStream::Read(void* buffer, int64_t count) {
  if (count <= 0 || position_ >= size_) return 0;
  const int64_t n = std::min(count, size_ - position_);
  std::memcpy(buffer, static_cast<const unsigned char*>(memory_) + position_, static_cast<size_t>(n));
  position_ += n;
  return n;
}

int64_t TCustomMemoryStream::Write(const void*, int64_t) { return 0; }

int64_t TCustomMemoryStream::Seek(int64_t offset, TSeekOrigin origin) {
  int64_t base = origin == soBeginning ? 0 : origin == soCurrent ? position_ : size_;
  if (offset < 0 && base + offset < 0) throw EStreamError("Stream seek error");
  position_ = base + offset;  // may lie past the end; reads there return 0
  return position_;
}

void TCustomMemoryStream::SaveToStream(TStream& stream) {
  if (size_ > 0) stream.WriteBuffer(memory_, size_);
}

void TCustomMemoryStream::SaveToFile(const std::string& file_name) {
  TFileStream file(file_name, fmCreate);
  SaveToStream(file);
}

// ---- TMemoryStream ------------------------------------------------------------

TMemoryStream::~TMemoryStream() { std::free(Memory()); }

// Makes room for at least capacity bytes without changing the size. Growing by half keeps repeated
// small writes from reallocating each time, and the result is rounded up to a multiple of 4096:
// with 4096 held and 5000 needed, half more gives 6144, which becomes 8192.
void TMemoryStream::Reserve(int64_t capacity) {
  if (capacity <= capacity_) return;
  int64_t grow = capacity_ + capacity_ / 2;
  if (grow < capacity) grow = capacity;
  grow = (grow + 0xFFF) & ~int64_t{0xFFF};
  void* block = std::realloc(Memory(), static_cast<size_t>(grow));
  // On failure realloc leaves the old block alone, and the fields still describe it, so the stream
  // keeps its data.
  if (!block) throw EStreamError("Out of memory while expanding memory stream");
  SetPointer(block, Size());
  capacity_ = grow;
}

int64_t TMemoryStream::Write(const void* buffer, int64_t count) {
  if (count <= 0 || position_ < 0) return 0;
  // Tested by subtraction, since position_ + count could itself overflow.
  if (count > INT64_MAX - position_) throw EStreamError("Out of memory while expanding memory stream");
  const int64_t end = position_ + count;
  // Writing inside the data leaves the size alone. With size 10 and position 15, writing 5 bytes
  // gives end 20: bytes 10 to 14 are zeroed and 15 to 19 written.
  if (end > Size()) {
    Reserve(end);
    const int64_t old = Size();
    if (position_ > old)  // a write after a seek past the end fills the gap with zeros
      std::memset(static_cast<unsigned char*>(Memory()) + old, 0, static_cast<size_t>(position_ - old));
    SetPointer(Memory(), end);
  }
  std::memcpy(static_cast<unsigned char*>(Memory()) + position_, buffer, static_cast<size_t>(count));
  position_ = end;
  return count;
}

void TMemoryStream::SetSize(int64_t size) {
  if (size < 0) throw EStreamError("Stream size error");
  const int64_t old = Size();
  Reserve(size);
  // Shrinking keeps the block, so bytes cut off earlier may still be there and must be cleared
  // when the size grows again.
  if (size > old) std::memset(static_cast<unsigned char*>(Memory()) + old, 0, static_cast<size_t>(size - old));
  SetPointer(Memory(), size);
  if (position_ > size) position_ = size;
}

void TMemoryStream::Clear() {
  std::free(Memory());
  SetPointer(nullptr, 0);
  capacity_ = 0;
  position_ = 0;
}

// Replaces the contents with the whole source, whatever its position was, and leaves this stream
// at its start, ready for reading.
void TMemoryStream::LoadFromStream(TStream& stream) {
  stream.SetPosition(0);
  const int64_t size = stream.Size();
  SetSize(size);
  if (size > 0) stream.ReadBuffer(Memory(), size);
  position_ = 0;
}

void TMemoryStream::LoadFromFile(const std::string& file_name) {
  TFileStream file(file_name, fmOpenRead);
  LoadFromStream(file);
}

}  // namespace rasteron
