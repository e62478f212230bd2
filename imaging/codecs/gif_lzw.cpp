#include "imaging/codecs/gif_lzw.h"

#include <algorithm>
#include <cstring>

#include "imaging/base/exception.h"

namespace rasteron {

namespace {
constexpr unsigned kMaxCodes = 4096;
constexpr int kMaxWidth = 12;
}  // namespace

// ---- decoder ----------------------------------------------------------------

void LZWDecoder::Start(int root_bits) {
  root_bits_ = root_bits;
  clear_ = 1u << root_bits;
  // Roots above 255 (minimum code sizes 9 to 11) stand for their low byte.
  for (unsigned i = 0; i < clear_; ++i) {
    prefix_[i] = 0;
    suffix_[i] = first_[i] = static_cast<uint8_t>(i);
    length_[i] = 1;
  }
  bits_ = 0;
  nbits_ = 0;
  block_left_ = 0;
  in_data_ = true;
  depth_ = 0;
  prev_ = 0;
  Clear();
}

void LZWDecoder::Clear() {
  next_ = clear_ + 2;
  width_ = root_bits_ + 1;
  limit_ = 1u << width_;
  fresh_ = true;
}

void LZWDecoder::NextBlock() {
  const int len = in_.Get();
  if (len == 0) {
    in_data_ = false;
    throw EInvalidImage("100");  // the data ends while pixels are still needed
  }
  in_.Read(block_buf_, len);
  block_ = block_buf_;
  block_left_ = len;
}

unsigned LZWDecoder::Code() {
  while (nbits_ < width_) {
    if (block_left_ == 0) NextBlock();
    // Top up as far as the buffer holds, so most codes take no refill.
    const int take = std::min(block_left_, (64 - nbits_) >> 3);
    for (int i = 0; i < take; ++i, nbits_ += 8) bits_ |= uint64_t{block_[i]} << nbits_;
    block_ += take;
    block_left_ -= take;
  }
  const unsigned code = static_cast<unsigned>(bits_) & (limit_ - 1);
  bits_ >>= width_;
  nbits_ -= width_;
  return code;
}

void LZWDecoder::Spell(unsigned code, unsigned char* end, int len) const {
  for (int i = 0; i < len; ++i) {
    *--end = suffix_[code];
    code = prefix_[code];
  }
}

void LZWDecoder::Read(unsigned char* dst, int64_t n) {
  while (n > 0) {
    if (depth_) {
      // The rest of a string cut short by the last call.
      const int take = static_cast<int>(std::min<int64_t>(depth_, n));
      const unsigned char* from = stack_ + sizeof(stack_) - depth_;
      if (dst) {
        std::memcpy(dst, from, static_cast<size_t>(take));
        dst += take;
      }
      depth_ -= take;
      n -= take;
      continue;
    }
    const unsigned code = Code();
    if (code == clear_) {
      Clear();
      continue;
    }
    if (fresh_) {
      // After a clear code only a root can follow: the dictionary is empty.
      if (code > clear_) throw EInvalidImage("100");
      fresh_ = false;
      prev_ = code;
      if (dst) *dst++ = suffix_[code];
      --n;
      continue;
    }
    if (code == clear_ + 1 || code > next_) throw EInvalidImage("100");
    // The new entry is the previous string plus the first byte of this one;
    // a code equal to the next free code is that very entry.
    if (next_ < kMaxCodes) {
      const uint8_t k = code < next_ ? first_[code] : first_[prev_];
      prefix_[next_] = static_cast<uint16_t>(prev_);
      suffix_[next_] = k;
      first_[next_] = first_[prev_];
      length_[next_] = static_cast<uint16_t>(length_[prev_] + 1);
      if (++next_ == limit_ && width_ < kMaxWidth) {
        ++width_;
        limit_ <<= 1;
      }
    }
    prev_ = code;
    const int len = length_[code];
    if (len <= n) {
      if (dst) {
        Spell(code, dst + len, len);
        dst += len;
      }
      n -= len;
    } else {
      // Longer than asked for: the string waits at the stack's top end.
      Spell(code, stack_ + sizeof(stack_), len);
      depth_ = len;
    }
  }
}

void LZWDecoder::Finish() {
  block_left_ = 0;
  depth_ = 0;
  while (in_data_) {
    const int len = in_.Get();
    if (len == 0)
      in_data_ = false;
    else
      in_.Skip(len);
  }
}

// ---- encoder ----------------------------------------------------------------

void LZWEncoder::Start(int root_bits) {
  root_bits_ = root_bits;
  clear_ = 1u << root_bits;
  for (unsigned i = 0; i < clear_; ++i) suffix_[i] = static_cast<uint8_t>(i);
  prefix_ = -1;
  bits_ = 0;
  nbits_ = 0;
  out_len_ = 0;
  block_len_ = 0;
  width_ = root_bits + 1;
  limit_ = 1u << width_;
  Reset();
}

void LZWEncoder::Reset() {
  Emit(clear_);
  ++clears;
  next_ = clear_ + 2;
  width_ = root_bits_ + 1;
  limit_ = 1u << width_;
  std::memset(child_, 0, sizeof(child_));
  std::memset(sibling_, 0, sizeof(sibling_));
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

void LZWEncoder::Emit(unsigned code) {
  bits_ |= uint64_t{code} << nbits_;
  nbits_ += width_;
  ++codes;
  if (nbits_ >= 32) {
    if (block_len_ + 4 < 255) {
      unsigned char* p = out_buf_ + out_len_ + 1 + block_len_;
      p[0] = static_cast<unsigned char>(bits_);
      p[1] = static_cast<unsigned char>(bits_ >> 8);
      p[2] = static_cast<unsigned char>(bits_ >> 16);
      p[3] = static_cast<unsigned char>(bits_ >> 24);
      block_len_ += 4;
    } else {
      for (int i = 0; i < 4; ++i) PutByte(static_cast<unsigned char>(bits_ >> (8 * i)));
    }
    bits_ >>= 32;
    nbits_ -= 32;
  }
}

void LZWEncoder::Add(const unsigned char* src, int64_t n) {
  int64_t i = 0;
  if (prefix_ < 0 && n > 0) prefix_ = src[i++];
  for (; i < n; ++i) {
    const unsigned k = src[i];
    // Look for the string prefix + k among the prefix's children.
    unsigned c = child_[prefix_];
    while (c && suffix_[c] != k) c = sibling_[c];
    if (c) {
      prefix_ = static_cast<int>(c);
      continue;
    }
    Emit(static_cast<unsigned>(prefix_));
    if (next_ == limit_) {
      if (width_ < kMaxWidth) {
        ++width_;
        limit_ <<= 1;
      } else {
        // Dictionary full: start again rather than keep a stale one.
        Reset();
        prefix_ = static_cast<int>(k);
        continue;
      }
    }
    suffix_[next_] = static_cast<uint8_t>(k);
    sibling_[next_] = child_[prefix_];
    child_[prefix_] = static_cast<uint16_t>(next_);
    ++next_;
    prefix_ = static_cast<int>(k);
  }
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
