/*
 * Compresses or inflates a whole buffer in a single zlib call, with no streaming loop, so the
 * output must have its full room beforehand.
 */
#include "tests/support/reference/zlib.h"

#include <zlib.h>

namespace reference {

std::vector<uint8_t> ZlibCompress(const std::vector<uint8_t>& in, int level, int strategy) {
  z_stream z{};
  if (deflateInit2(&z, level, Z_DEFLATED, 15, 8, strategy) != Z_OK) return {};
  // Room for the worst case lets one Z_FINISH call reach Z_STREAM_END.
  std::vector<uint8_t> out(deflateBound(&z, uLong(in.size())));
  z.next_in = const_cast<Bytef*>(in.data());
  z.avail_in = uInt(in.size());
  z.next_out = out.data();
  z.avail_out = uInt(out.size());
  const bool ok = deflate(&z, Z_FINISH) == Z_STREAM_END;
  out.resize(z.total_out);
  deflateEnd(&z);
  return ok ? out : std::vector<uint8_t>();
}

bool ZlibUncompress(const std::vector<uint8_t>& z, size_t capacity, std::vector<uint8_t>& out) {
  out.resize(capacity);
  uLongf n = uLongf(capacity);
  // n goes in as the room and comes back as the bytes written.
  const bool ok = uncompress(out.data(), &n, z.data(), uLong(z.size())) == Z_OK;
  out.resize(ok ? n : 0);
  return ok;
}

}  // namespace reference
