/*
 * Alternates reads and writes over one buffer of chunk bytes until read returns 0; since a read of
 * zero bytes also returns 0, chunk must be positive.
 */
#include "platform/fd_copy.h"

#include <unistd.h>

#include <cerrno>
#include <memory>

namespace platform {

TCopyResult CopyDescriptor(int in, int out, std::size_t chunk, const std::function<void(std::int64_t)>& progress) {
  std::unique_ptr<char[]> buf(new char[chunk]);
  std::int64_t done = 0;
  for (;;) {
    const ssize_t n = ::read(in, buf.get(), chunk);
    if (n == 0) return TCopyResult::Done;
    if (n < 0) {
      if (errno == EINTR) continue;
      return TCopyResult::ReadFailed;
    }
    // Of 100 bytes with 60 taken, the next write starts at 60 with 40 left.
    for (ssize_t off = 0; off < n;) {
      const ssize_t w = ::write(out, buf.get() + off, std::size_t(n - off));
      if (w < 0 && errno == EINTR) continue;
      if (w <= 0) return TCopyResult::WriteFailed;
      off += w;
    }
    done += n;
    if (progress) progress(done);
  }
}

}  // namespace platform
