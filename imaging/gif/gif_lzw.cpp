#include "imaging/gif/gif_lzw.h"

#include <algorithm>
#include <cstring>

#include "imaging/detail/refuse.h"

namespace rasteron {

namespace {

constexpr unsigned kMaxCodes = 4096;
constexpr int kMaxWidth = 12;

// Writes the len bytes of code's string so that the last one lands before end.
inline void Spell(const uint32_t* entry, unsigned code, unsigned char* end, int len) {
  for (int i = 0; i < len; ++i) {
    const uint32_t e = entry[code];
    *--end = static_cast<unsigned char>(e >> 16);
    code = e & 0xFFFF;
  }
}

}  // namespace

// ---- decoder ----------------------------------------------------------------

void LZWDecoder::Start(int root_bits) {
  if (root_bits < 2 || root_bits > 11) Refuse("minimum code size %d", root_bits);
  root_bits_ = root_bits;
  clear_ = 1u << root_bits;
  // Roots above 255 (minimum code sizes 9 to 11) stand for their low byte.
  for (unsigned i = 0; i < clear_; ++i) {
    const uint32_t b = i & 0xFF;
    entry_[i] = b << 16 | b << 24;
    length_[i] = 1;
  }
  bits_ = 0;
  nbits_ = 0;
  block_left_ = 0;
  in_data_ = true;
  depth_ = 0;
  prev_ = 0;
  next_ = clear_ + 2;
  width_ = root_bits + 1;
  limit_ = 1u << width_;
  fresh_ = true;
}

void LZWDecoder::NextBlock() {
  const int len = in_.Get();
  if (len == 0) {
    in_data_ = false;
    Refuse("pixel data ends early");  // its terminator comes while pixels are still needed
  }
  in_.Read(block_buf_, len);
  block_ = block_buf_;
  block_left_ = len;
}

void LZWDecoder::Refill(int width) {
  while (nbits_ < width) {
    if (block_left_ == 0) NextBlock();
    // Take as much as the buffer holds, so most codes need no refill.
    const int take = std::min(block_left_, (64 - nbits_) >> 3);
    for (int i = 0; i < take; ++i, nbits_ += 8) bits_ |= uint64_t{block_[i]} << nbits_;
    block_ += take;
    block_left_ -= take;
  }
}

void LZWDecoder::Read(unsigned char* dst, int64_t n) {
  if (depth_ && n > 0) {
    // The rest of a string cut short by the last call.
    const int take = static_cast<int>(std::min<int64_t>(depth_, n));
    if (dst) {
      std::memcpy(dst, stack_ + sizeof(stack_) - depth_, static_cast<size_t>(take));
      dst += take;
    }
    depth_ -= take;
    n -= take;
  }
  if (n <= 0) return;
  // The state lives in locals: stores through dst could alias the members.
  const unsigned clear = clear_;
  uint64_t bits = bits_;
  int nbits = nbits_, width = width_;
  unsigned next = next_, limit = limit_, prev = prev_;
  bool fresh = fresh_;
  uint32_t* const entry = entry_;
  uint16_t* const length = length_;
  while (n > 0) {
    if (nbits < width) {
      bits_ = bits;
      nbits_ = nbits;
      Refill(width);
      bits = bits_;
      nbits = nbits_;
    }
    const unsigned code = static_cast<unsigned>(bits) & (limit - 1);
    bits >>= width;
    nbits -= width;
    if (code == clear) {
      next = clear + 2;
      width = root_bits_ + 1;
      limit = 1u << width;
      fresh = true;
      continue;
    }
    if (fresh) {
      // After a clear code only a root can follow: the dictionary is empty.
      if (code == clear + 1) Refuse("end code before the last pixel");
      if (code > clear) Refuse("code %u with the table empty", code);
      fresh = false;
      prev = code;
      if (dst) *dst++ = static_cast<unsigned char>(entry[code] >> 16);
      --n;
      continue;
    }
    if (code == clear + 1) Refuse("end code before the last pixel");
    if (code > next) Refuse("code %u beyond the table's %u", code, next);
    // The new entry is the previous string plus the first byte of this one;
    // a code equal to the next free code is that very entry.
    if (next < kMaxCodes) {
      const uint32_t first = entry[code < next ? code : prev] >> 24;
      entry[next] = prev | first << 16 | (entry[prev] & 0xFF000000u);
      length[next] = static_cast<uint16_t>(length[prev] + 1);
      if (++next == limit && width < kMaxWidth) {
        ++width;
        limit <<= 1;
      }
    }
    prev = code;
    const int len = length[code];
    if (len <= n) {
      if (dst) {
        if (len == 1) *dst = static_cast<unsigned char>(entry[code] >> 16);
        else Spell(entry, code, dst + len, len);
        dst += len;
      }
      n -= len;
    } else {
      // Longer than asked for: the string waits at the stack's top end.
      unsigned char* top = stack_ + sizeof(stack_) - len;
      Spell(entry, code, stack_ + sizeof(stack_), len);
      if (dst) std::memcpy(dst, top, static_cast<size_t>(n));
      depth_ = len - static_cast<int>(n);
      n = 0;
    }
  }
  bits_ = bits;
  nbits_ = nbits;
  width_ = width;
  next_ = next;
  limit_ = limit;
  prev_ = prev;
  fresh_ = fresh;
}

void LZWDecoder::Finish() {
  block_left_ = 0;
  depth_ = 0;
  while (in_data_) {
    const int len = in_.Get();
    if (len == 0) in_data_ = false;
    else in_.Skip(len);
  }
}

// ---- encoder ----------------------------------------------------------------

void LZWEncoder::Start(int root_bits) {
  if (root_bits < 2 || root_bits > 8) Refuse("minimum code size %d", root_bits);
  root_bits_ = root_bits;
  clear_ = 1u << root_bits;
  prefix_ = -1;
  bits_ = 0;
  nbits_ = 0;
  out_len_ = 0;
  block_len_ = 0;
  width_ = root_bits + 1;
  limit_ = 1u << width_;
  std::memset(root_, 0, sizeof(root_));
  Reset();
}

void LZWEncoder::Reset() {
  Emit(clear_);
  ++clears;
  next_ = clear_ + 2;
  width_ = root_bits_ + 1;
  limit_ = 1u << width_;
  // Entries are written before they are linked, so only the children need
  // clearing; a root's pair counts only for a code in use (see root_).
  std::memset(child_, 0, sizeof(child_));
}

void LZWEncoder::WriteOut() {
  out_.WriteBuffer(out_buf_, out_len_);
  out_len_ = 0;
}

void LZWEncoder::PutByte(unsigned char b) {
  out_buf_[out_len_ + 1 + block_len_] = b;
  if (++block_len_ == 255) {
    // Full sub-blocks are always 255 bytes.
    out_buf_[out_len_] = 255;
    out_len_ += 256;
    block_len_ = 0;
    if (out_len_ + 256 > static_cast<int>(sizeof(out_buf_)) - 1) WriteOut();
  }
}

inline void LZWEncoder::Put32(uint32_t v) {
  if (block_len_ + 4 < 255) {
    unsigned char* p = out_buf_ + out_len_ + 1 + block_len_;
    p[0] = static_cast<unsigned char>(v);
    p[1] = static_cast<unsigned char>(v >> 8);
    p[2] = static_cast<unsigned char>(v >> 16);
    p[3] = static_cast<unsigned char>(v >> 24);
    block_len_ += 4;
  } else {
    for (int i = 0; i < 4; ++i) PutByte(static_cast<unsigned char>(v >> (8 * i)));
  }
}

void LZWEncoder::Emit(unsigned code) {
  bits_ |= uint64_t{code} << nbits_;
  nbits_ += width_;
  ++codes;
  if (nbits_ >= 32) {
    Put32(static_cast<uint32_t>(bits_));
    bits_ >>= 32;
    nbits_ -= 32;
  }
}

void LZWEncoder::Add(const unsigned char* src, int64_t n) {
  if (n <= 0) return;
  int64_t i = 0;
  if (prefix_ < 0) prefix_ = src[i++];
  unsigned prefix = static_cast<unsigned>(prefix_);
  const unsigned clear = clear_;
  unsigned next = next_, limit = limit_;
  int width = width_;
  uint64_t bits = bits_;
  int nbits = nbits_;
  int64_t emitted = 0;
  for (; i < n; ++i) {
    const unsigned k = src[i];
    // Look for the string prefix + k among the prefix's children.
    unsigned c;
    if (prefix < clear) {
      c = root_[prefix << 8 | k];
      if (!(c > clear + 1 && c < next && parent_[c] == prefix && (node_[c] & 0xFF) == k)) c = 0;
    } else {
      c = child_[prefix];
      while (c) {
        const uint32_t node = node_[c];
        if ((node & 0xFF) == k) break;
        c = node >> 8;
      }
    }
    if (c) {
      prefix = c;
      continue;
    }
    bits |= uint64_t{prefix} << nbits;
    nbits += width;
    ++emitted;
    if (nbits >= 32) {
      Put32(static_cast<uint32_t>(bits));
      bits >>= 32;
      nbits -= 32;
    }
    if (next == limit) {
      if (width < kMaxWidth) {
        ++width;
        limit <<= 1;
      } else {
        // Dictionary full: start again rather than keep a stale one.
        bits_ = bits;
        nbits_ = nbits;
        width_ = width;
        Reset();
        bits = bits_;
        nbits = nbits_;
        next = next_;
        limit = limit_;
        width = width_;
        prefix = k;
        continue;
      }
    }
    parent_[next] = static_cast<uint16_t>(prefix);
    if (prefix < clear) {
      root_[prefix << 8 | k] = static_cast<uint16_t>(next);
      node_[next] = k;
    } else {
      node_[next] = k | uint32_t{child_[prefix]} << 8;
      child_[prefix] = static_cast<uint16_t>(next);
    }
    ++next;
    prefix = k;
  }
  prefix_ = static_cast<int>(prefix);
  next_ = next;
  limit_ = limit;
  width_ = width;
  bits_ = bits;
  nbits_ = nbits;
  codes += emitted;
}

void LZWEncoder::Flush() {
  if (prefix_ < 0) return;
  Emit(static_cast<unsigned>(prefix_));
  prefix_ = -1;
  // The decoder adds an entry for this code too and widens when that reaches
  // the limit; the end code must follow at that width.
  if (next_ == limit_ && width_ < kMaxWidth) {
    ++width_;
    limit_ <<= 1;
  }
}

void LZWEncoder::Finish() {
  Emit(clear_ + 1);
  for (; nbits_ > 0; nbits_ -= 8, bits_ >>= 8) PutByte(static_cast<unsigned char>(bits_));
  nbits_ = 0;
  bits_ = 0;
  if (block_len_) {
    out_buf_[out_len_] = static_cast<unsigned char>(block_len_);
    out_len_ += block_len_ + 1;
    block_len_ = 0;
  }
  out_buf_[out_len_++] = 0;
  WriteOut();
}

}  // namespace rasteron
