#include "imaging/zlib/inflate.h"

#include <algorithm>
#include <cstring>
#include <exception>

#include "imaging/base/exception.h"
#include "imaging/base/stream.h"
#include "imaging/detail/refuse.h"
#include "imaging/zlib/crc32.h"
#include "imaging/zlib/deflate_tables.h"

namespace rasteron {

using namespace deflate;

namespace {

constexpr int kMaxBits = 15;
constexpr int64_t kInputBlock = 16384;
// Output is decoded up to kFillLimit; once past kSlideAt the last 32 KB move
// to the front. The tail leaves room for a match that overshoots the limit and
// for the eight-byte copies.
constexpr int64_t kFillLimit = 2 * kWindowSize;
constexpr int64_t kSlideAt = kFillLimit - 16384;
constexpr int64_t kWindowBytes = kFillLimit + kMaxMatch + 16;

// Direct-table entry: symbol in the low 16 bits and code length in bits 16-23;
// or, with kLong set, the first kFastBits code bits (read most significant
// first) of a longer code in the low 16 bits.
constexpr uint32_t kLong = 0x80000000u;

[[noreturn]] void Truncated() { throw EReadError("Stream read error", "compressed data ends early"); }

}  // namespace

struct Inflater::HuffTable {
  int fast_bits = 0;
  int32_t first[kMaxBits + 1] = {};
  int32_t limit[kMaxBits + 1] = {};
  int32_t offset[kMaxBits + 1] = {};
  uint16_t symbols[288] = {};
  uint32_t fast[1 << 10] = {};

  // Canonical decoding by first code and limit per length. The set of lengths
  // is taken as it comes: an incomplete set leaves some bit patterns without a
  // symbol (they fail when met), an over-subscribed one decodes by the same
  // comparisons. The direct table holds exactly what that bit-by-bit walk
  // gives for every pattern of fast_bits bits.
  void Build(const uint8_t* lengths, int count, int table_bits) {
    fast_bits = table_bits;
    int n[kMaxBits + 1] = {};
    for (int i = 0; i < count; ++i) ++n[lengths[i]];
    int32_t code = 0, index = 0;
    for (int len = 1; len <= kMaxBits; ++len) {
      first[len] = code;
      offset[len] = index;
      limit[len] = code + n[len];
      index += n[len];
      code = (code + n[len]) * 2;
    }
    int32_t next[kMaxBits + 1];
    std::copy(offset, offset + kMaxBits + 1, next);
    for (int i = 0; i < count; ++i)
      if (lengths[i]) symbols[next[lengths[i]]++] = static_cast<uint16_t>(i);

    // A pattern reaches length len with code c exactly when c >= first[len];
    // it ends there when c < limit[len].
    const int size = 1 << table_bits;
    for (int len = 1; len <= table_bits; ++len) {
      const int32_t hi = std::min<int32_t>(limit[len], 1 << len);
      for (int32_t c = first[len]; c < hi; ++c) {
        const uint32_t entry = symbols[offset[len] + c - first[len]] | (uint32_t(len) << 16);
        for (int i = int(Reverse(c, len)); i < size; i += 1 << len) fast[i] = entry;
      }
    }
    for (int32_t c = limit[table_bits]; c < size; ++c) fast[Reverse(c, table_bits)] = kLong | c;
  }
};

// ---- construction and input ------------------------------------------------------

Inflater::Inflater() : window_(new uint8_t[kWindowBytes]), lit_(new HuffTable), dist_(new HuffTable) {}

Inflater::Inflater(const void* data, int64_t size) : Inflater() { SetInput(static_cast<const uint8_t*>(data), size); }

Inflater::Inflater(TStream* stream) : Inflater() {
  stream_ = stream;
  in_buf_.reset(new uint8_t[kInputBlock]);
}

Inflater::~Inflater() = default;

void Inflater::SetInput(const uint8_t* data, int64_t size) {
  in_pos_ = data;
  in_end_ = data + std::max<int64_t>(size, 0);
}

bool Inflater::Refill() {
  if (!stream_) return false;
  const int64_t got = stream_->Read(in_buf_.get(), kInputBlock);
  if (got <= 0) return false;
  SetInput(in_buf_.get(), got);
  return true;
}

// Tops the bit buffer up to at least 56 bits. Past the end of the input it
// appends zero bits and counts them, so that a decoder that uses them is
// caught by CheckOverrun.
void Inflater::FillBits() {
  if (in_end_ - in_pos_ >= 8) {
    uint64_t w;
    std::memcpy(&w, in_pos_, 8);
    bits_ |= w << nbits_;
    in_pos_ += (63 - nbits_) >> 3;
    nbits_ |= 56;
    return;
  }
  while (nbits_ <= 56) {
    uint64_t b = 0;
    if (in_pos_ < in_end_) {
      b = *in_pos_++;
    } else if (!in_eof_ && Refill()) {
      continue;
    } else {
      in_eof_ = true;
      pad_bits_ += 8;
    }
    bits_ |= b << nbits_;
    nbits_ += 8;
  }
}

void Inflater::CheckOverrun() const {
  if (nbits_ < pad_bits_) Truncated();
}

uint32_t Inflater::GetBits(int n) {
  if (nbits_ < n) FillBits();
  const uint32_t v = uint32_t(bits_) & ((1u << n) - 1);
  bits_ >>= n;
  nbits_ -= n;
  CheckOverrun();
  return v;
}

// The next whole byte of input: from the bit buffer while it holds one, else
// straight from the input.
uint8_t Inflater::RawByte() {
  if (nbits_ >= 8) {
    if (nbits_ - 8 < pad_bits_) Truncated();
    const uint8_t b = uint8_t(bits_);
    bits_ >>= 8;
    nbits_ -= 8;
    return b;
  }
  bits_ = 0;  // drops read-ahead bits of bytes about to be taken directly
  nbits_ = 0;
  while (in_pos_ == in_end_)
    if (in_eof_ || !Refill()) {
      in_eof_ = true;
      Truncated();
    }
  return *in_pos_++;
}

uint8_t Inflater::NextInputByte() {
  if (state_ == kFailed) std::rethrow_exception(error_);
  bits_ >>= nbits_ & 7;
  nbits_ &= ~7;
  return RawByte();
}

int Inflater::DecodeLong(const HuffTable& t, uint32_t entry) {
  int32_t code = int32_t(entry & 0xFFFF);
  int len = t.fast_bits;
  do {
    if (len == kMaxBits) Refuse("invalid Huffman code");  // no code of 15 bits or less matches
    code = code * 2 + int32_t((bits_ >> len) & 1);
    ++len;
  } while (code >= t.limit[len]);
  bits_ >>= len;
  nbits_ -= len;
  CheckOverrun();
  return t.symbols[t.offset[len] + code - t.first[len]];
}

int Inflater::DecodeSymbol(const HuffTable& t) {
  if (nbits_ < kMaxBits) FillBits();
  const uint32_t e = t.fast[bits_ & ((1u << t.fast_bits) - 1)];
  if (e & kLong) return DecodeLong(t, e);
  const int len = int(e >> 16);
  bits_ >>= len;
  nbits_ -= len;
  CheckOverrun();
  return int(e & 0xFFFF);
}

// ---- zlib wrapper --------------------------------------------------------------

void Inflater::ReadZlibHeader() {
  const unsigned cmf = RawByte();
  const unsigned flg = RawByte();
  if ((cmf & 0x0F) != 8) Refuse("zlib method %u", cmf & 0x0F);
  if ((cmf >> 4) > 7) Refuse("zlib window of 2^%u bytes", (cmf >> 4) + 8);
  if (flg & 0x20) Refuse("zlib preset dictionary");
  if ((cmf * 256 + flg) % 31 != 0) Refuse("bad zlib header check");
}

void Inflater::Finish() {
  while (state_ != kDone) {
    out_pos_ = out_end_;
    Decode(kFillLimit);
  }
  out_pos_ = out_end_;
  uint32_t stored = 0;
  for (int i = 0; i < 4; ++i) stored = (stored << 8) | NextInputByte();
  if (stored != Adler()) Refuse("bad Adler-32");
}

uint32_t Inflater::Adler() {
  UpdateAdler();
  return adler_;
}

void Inflater::UpdateAdler() {
  adler_ = Adler32(adler_, window_.get() + adler_pos_, out_pos_ - adler_pos_);
  adler_pos_ = out_pos_;
}

// ---- output ----------------------------------------------------------------------

uint8_t Inflater::NextByteSlow() {
  // A byte asked for after the final block.
  if (state_ == kDone) Refuse("deflate data ends after %lld bytes", static_cast<long long>(TotalOut()));
  Decode(kFillLimit);
  if (out_pos_ == out_end_) Refuse("deflate data ends after %lld bytes", static_cast<long long>(TotalOut()));
  return window_[out_pos_++];
}

int64_t Inflater::ReadSome(void* dst, int64_t count) {
  auto* out = static_cast<uint8_t*>(dst);
  int64_t done = 0;
  count = std::max<int64_t>(count, 0);
  while (done < count) {
    if (out_pos_ == out_end_) {
      if (state_ == kDone) break;
      Decode(count - done);
      continue;
    }
    const int64_t n = std::min(count - done, out_end_ - out_pos_);
    std::memcpy(out + done, window_.get() + out_pos_, size_t(n));
    out_pos_ += n;
    done += n;
  }
  return done;
}

void Inflater::Read(void* dst, int64_t count) {
  if (count > 0 && ReadSome(dst, count) != count)
    Refuse("deflate data ends after %lld bytes", static_cast<long long>(TotalOut()));
}

bool Inflater::AtEnd() {
  while (out_pos_ == out_end_ && state_ != kDone) Decode(1);
  return out_pos_ == out_end_;
}

void Inflater::Slide() {
  UpdateAdler();
  const int64_t keep_from = out_end_ - kWindowSize;
  std::memmove(window_.get(), window_.get() + keep_from, kWindowSize);
  out_base_ += keep_from;
  out_pos_ = out_end_ = adler_pos_ = kWindowSize;
}

// Decodes at least want bytes (fewer at the end of the data) when every byte
// decoded so far has been handed out. A failure after some bytes were decoded
// is held back until the caller asks for the byte that could not be made.
void Inflater::Decode(int64_t want) {
  if (state_ == kFailed) std::rethrow_exception(error_);
  if (out_end_ > kSlideAt) Slide();
  const int64_t target = out_end_ + std::min(std::max<int64_t>(want, 1), kFillLimit - out_end_);
  try {
    while (out_end_ < target && state_ != kDone) {
      switch (state_) {
        case kHeader: ReadBlockHeader(); break;
        case kStored: CopyStored(target); break;
        default: DecodeHuffman(target); break;
      }
    }
  } catch (...) {
    error_ = std::current_exception();
    state_ = kFailed;
    if (out_pos_ == out_end_) throw;
  }
}

void Inflater::ReadBlockHeader() {
  final_ = GetBits(1) != 0;
  switch (GetBits(2)) {
    case 0: {
      bits_ >>= nbits_ & 7;
      nbits_ &= ~7;
      unsigned len = RawByte();
      len |= unsigned(RawByte()) << 8;
      unsigned nlen = RawByte();
      nlen |= unsigned(RawByte()) << 8;
      if ((len ^ nlen) != 0xFFFF) Refuse("stored length %u with check %u", len, nlen);
      stored_left_ = len;
      state_ = len ? kStored : final_ ? kDone : kHeader;
      return;
    }
    case 1: {
      if (!fixed_tables_) {
        uint8_t lens[288];
        std::fill(lens, lens + 144, 8);
        std::fill(lens + 144, lens + 256, 9);
        std::fill(lens + 256, lens + 280, 7);
        std::fill(lens + 280, lens + 288, 8);
        lit_->Build(lens, 288, 10);
        std::fill(lens, lens + 32, 5);
        dist_->Build(lens, 32, 8);
        fixed_tables_ = true;
      }
      state_ = kHuffman;
      return;
    }
    case 2: ReadDynamicTables(); return;
    default: Refuse("block type 3");
  }
}

void Inflater::ReadDynamicTables() {
  const int hlit = int(GetBits(5)) + 257;
  const int hdist = int(GetBits(5)) + 1;
  const int hclen = int(GetBits(4)) + 4;
  if (hlit > 286) Refuse("%d literal/length codes", hlit);
  uint8_t cl[19] = {};
  for (int i = 0; i < hclen; ++i) cl[kCodeLengthOrder[i]] = uint8_t(GetBits(3));
  HuffTable cl_table;
  cl_table.Build(cl, 19, 7);

  uint8_t lens[286 + 32];
  const int n = hlit + hdist;
  for (int i = 0; i < n;) {
    const int sym = DecodeSymbol(cl_table);
    if (sym < 16) {
      lens[i++] = uint8_t(sym);
      continue;
    }
    uint8_t value = 0;
    int repeat;
    if (sym == 16) {
      if (i == 0) Refuse("code length repeat before the first");
      value = lens[i - 1];
      repeat = 3 + int(GetBits(2));
    } else if (sym == 17) {
      repeat = 3 + int(GetBits(3));
    } else {
      repeat = 11 + int(GetBits(7));
    }
    if (i + repeat > n) Refuse("code lengths past the %d declared", n);
    std::fill(lens + i, lens + i + repeat, value);
    i += repeat;
  }
  fixed_tables_ = false;
  lit_->Build(lens, hlit, 10);
  dist_->Build(lens + hlit, hdist, 8);
  state_ = kHuffman;
}

void Inflater::CopyStored(int64_t target) {
  uint8_t* w = window_.get();
  while (stored_left_ > 0 && out_end_ < target) {
    if (nbits_ >= 8) {
      w[out_end_++] = RawByte();
      --stored_left_;
      continue;
    }
    if (in_pos_ == in_end_) {
      w[out_end_++] = RawByte();  // refills, or raises at the end of the input
      --stored_left_;
      continue;
    }
    bits_ = 0;
    nbits_ = 0;
    const int64_t n = std::min({int64_t(stored_left_), target - out_end_, int64_t(in_end_ - in_pos_)});
    std::memcpy(w + out_end_, in_pos_, size_t(n));
    in_pos_ += n;
    out_end_ += n;
    stored_left_ -= uint32_t(n);
  }
  if (stored_left_ == 0) state_ = final_ ? kDone : kHeader;
}

// The hot loop: literal/length and distance codes through the direct tables.
// The bit buffer, input and output positions live in locals (window stores
// could alias the members) and go back to the members around the slow paths.
void Inflater::DecodeHuffman(int64_t target) {
  uint8_t* const w = window_.get();
  const HuffTable& lt = *lit_;
  const HuffTable& dt = *dist_;
  const uint32_t lmask = (1u << lt.fast_bits) - 1;
  const uint32_t dmask = (1u << dt.fast_bits) - 1;
  int64_t op = out_end_;
  uint64_t bits = bits_;
  int nbits = nbits_;
  const uint8_t* ip = in_pos_;
  int pad = pad_bits_;
  auto save = [&] {
    bits_ = bits;
    nbits_ = nbits;
    in_pos_ = ip;
  };
  auto load = [&] {
    bits = bits_;
    nbits = nbits_;
    ip = in_pos_;
    pad = pad_bits_;
  };
  auto consume = [&](int n) {
    bits >>= n;
    nbits -= n;
  };
  try {
    while (op < target) {
      // One literal/length code with its extra bits and one distance code with
      // its extra bits take at most 48 bits.
      if (nbits < 48) {
        if (in_end_ - ip >= 8) {
          uint64_t v;
          std::memcpy(&v, ip, 8);
          bits |= v << nbits;
          ip += (63 - nbits) >> 3;
          nbits |= 56;
        } else {
          save();
          FillBits();
          load();
        }
      }
      int sym;
      uint32_t e = lt.fast[bits & lmask];
      if (e & kLong) {
        save();
        sym = DecodeLong(lt, e);
        load();
      } else {
        consume(int(e >> 16));
        sym = int(e & 0xFFFF);
      }
      if (nbits < pad) Truncated();
      if (sym < 256) {
        w[op++] = uint8_t(sym);
        continue;
      }
      if (sym == 256) {
        state_ = final_ ? kDone : kHeader;
        break;
      }
      if (sym > 285) Refuse("length code %d", sym);
      const int li = sym - 257;
      int len = kLengthBase[li];
      if (const int eb = kLengthExtra[li]) {
        len += int(bits & ((1u << eb) - 1));
        consume(eb);
      }
      e = dt.fast[bits & dmask];
      int dsym;
      if (e & kLong) {
        save();
        dsym = DecodeLong(dt, e);
        load();
      } else {
        consume(int(e >> 16));
        dsym = int(e & 0xFFFF);
      }
      if (dsym > 29) Refuse("distance code %d", dsym);
      int64_t dist = kDistBase[dsym];
      if (const int eb = kDistExtra[dsym]) {
        dist += int64_t(bits & ((1u << eb) - 1));
        consume(eb);
      }
      if (nbits < pad) Truncated();
      if (dist > op) Refuse("distance %lld after %lld bytes", static_cast<long long>(dist), static_cast<long long>(op));
      uint8_t* dst = w + op;
      const uint8_t* src = dst - dist;
      if (dist >= 8) {
        // Whole eight-byte steps; the last may write past the match into the
        // slack, which later bytes overwrite.
        for (int i = 0; i < len; i += 8) std::memcpy(dst + i, src + i, 8);
      } else if (dist == 1) {
        std::memset(dst, *src, size_t(len));
      } else {
        for (int i = 0; i < len; ++i) dst[i] = src[i];
      }
      op += len;
    }
  } catch (...) {
    out_end_ = op;
    throw;
  }
  save();
  out_end_ = op;
}

}  // namespace rasteron
