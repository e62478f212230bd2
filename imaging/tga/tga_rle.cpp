/*
 * Decodes and encodes the pixel data of Targa files. The decoder keeps the state of the current
 * packet in count_ and value_, which Skip, Read and ReadBack share, so a packet may be split
 * between calls of different kinds. The encoder keeps no state between rows, so its packets end
 * with the row.
 */
#include "imaging/tga/tga_rle.h"

#include <algorithm>
#include <cstring>

namespace rasteron {

TGAStream::TGAStream(TStream* stream, int bytes_per_pixel, bool rle)
    : buf_(stream, 2048), bpp_(std::clamp(bytes_per_pixel, 1, 4)), rle_(rle) {}

// Call only when count_ is 0, or the rest of the current packet is lost. Count byte 0x82 is a run
// of 3: its pixel is read once into value_ and count_ becomes -3. Count byte 0x02 sets count_ to 3
// and leaves the pixels in the stream.
void TGAStream::NextPacket() {
  const unsigned h = buf_.Get();
  if (h & 0x80) {
    for (int k = 0; k < bpp_ && k < 4; ++k) value_[k] = buf_.Get();
    count_ = -static_cast<int>((h & 0x7F) + 1);
  } else {
    count_ = static_cast<int>(h + 1);
  }
}

void TGAStream::Skip(int64_t n) {
  if (!rle_) {
    int64_t bytes = n * bpp_;
    while (bytes > 0) {
      // Taken in pieces of at most 2^30 bytes, so that each count fits an int.
      const int take = static_cast<int>(std::min<int64_t>(bytes, 1 << 30));
      buf_.Skip(take);
      bytes -= take;
    }
    return;
  }
  while (n > 0) {
    if (count_ == 0) NextPacket();
    if (count_ > 0) {
      const int take = static_cast<int>(std::min<int64_t>(n, count_));
      buf_.Skip(take * bpp_);
      count_ -= take;
      n -= take;
    } else {
      // Repeats take no bytes from the stream; only the counter moves towards 0.
      const int take = static_cast<int>(std::min<int64_t>(n, -count_));
      count_ += take;
      n -= take;
    }
  }
}

void TGAStream::Read(unsigned char* dst, int n) {
  if (!rle_) {
    buf_.Read(dst, n * bpp_);
    return;
  }
  while (n > 0) {
    if (count_ == 0) NextPacket();
    if (count_ > 0) {
      const int take = std::min(n, count_);
      buf_.Read(dst, take * bpp_);
      dst += take * bpp_;
      count_ -= take;
      n -= take;
    } else {
      const int take = std::min(n, -count_);
      for (int k = 0; k < take; ++k, dst += bpp_) std::memcpy(dst, value_, static_cast<size_t>(bpp_));
      count_ += take;
      n -= take;
    }
  }
}

void TGAStream::ReadBack(unsigned char* dst_end, int n) {
  unsigned char* p = dst_end;
  while (n > 0) {
    if (rle_ && count_ == 0) NextPacket();
    if (!rle_ || count_ > 0) {
      const int take = rle_ ? std::min(n, count_) : n;
      for (int k = 0; k < take; ++k) {
        // The position steps down by whole pixels, so the bytes within a pixel keep their order.
        p -= bpp_;
        buf_.Read(p, bpp_);
      }
      if (rle_) count_ -= take;
      n -= take;
    } else {
      const int take = std::min(n, -count_);
      for (int k = 0; k < take; ++k) {
        p -= bpp_;
        std::memcpy(p, value_, static_cast<size_t>(bpp_));
      }
      count_ += take;
      n -= take;
    }
  }
}

namespace {

// Only 3 or more equal pixels start a run. A B B C C C C gives 0x02 A B B, then 0x83 C: the pair B
// B joins the literals.
template <class T>
void EncodeRow(const T* p, int n, int bpp, std::vector<unsigned char>& out) {
  auto put = [&](T v) {
    out.push_back(static_cast<unsigned char>(v));
    if (bpp == 3) {
      out.push_back(static_cast<unsigned char>(v >> 8));
      out.push_back(static_cast<unsigned char>(v >> 16));
    }
  };
  auto literals = [&](int start, int count) {
    for (; count > 0;) {
      const int take = std::min(count, 128);
      out.push_back(static_cast<unsigned char>(take - 1));
      for (int k = 0; k < take; ++k) put(p[start + k]);
      start += take;
      count -= take;
    }
  };
  int lit = 0;  // pending literals are p[lit .. i)
  int i = 0;
  while (i < n) {
    int j = i + 1;
    while (j < n && p[j] == p[i]) ++j;
    int len = j - i;
    const bool last = j == n;
    if (len < 3) {  // too short for a run: it joins the literals
      if (last) literals(lit, n - lit);
      i = j;
      continue;
    }
    literals(lit, i - lit);
    // A run of 130 gives one packet of 128 and a rest of 2. At the row's end that rest becomes
    // packet 0x81; elsewhere it waits for the next literals.
    for (; len > 128; len -= 128) {
      out.push_back(0xFF);
      put(p[i]);
    }
    if (len >= 3 || last) {
      out.push_back(static_cast<unsigned char>(0x80 + len - 1));
      put(p[i]);
      lit = j;
    } else {
      lit = j - len;  // a rest of 1 or 2 starts the next literals
    }
    i = j;
  }
}

}  // namespace

void EncodeTGARow(const void* src, int n, int bytes_per_pixel, std::vector<unsigned char>& out) {
  if (bytes_per_pixel == 1) EncodeRow(static_cast<const unsigned char*>(src), n, 1, out);
  else EncodeRow(static_cast<const unsigned*>(src), n, 3, out);
}

}  // namespace rasteron
