#include "imaging/bmp/bmp_rle.h"

#include <algorithm>
#include <cstring>

namespace rasteron {

namespace {

using Bytes = std::vector<unsigned char>;

void Push(Bytes& out, unsigned a, unsigned b) {
  out.push_back(static_cast<unsigned char>(a));
  out.push_back(static_cast<unsigned char>(b));
}

// Writes the pending literal indices of an RLE8 row.
void FlushLiterals8(const unsigned char* lit, int count, Bytes& out) {
  if (count >= 3) {
    Push(out, 0, count);
    out.insert(out.end(), lit, lit + count);
    if (count & 1) out.push_back(0);
  } else {
    for (int k = 0; k < count; ++k) Push(out, 1, lit[k]);
  }
}

// Writes the pending literal indices of an RLE4 row, two per byte.
void FlushLiterals4(const unsigned char* lit, int count, Bytes& out) {
  if (count >= 3) {
    Push(out, 0, count);
    const int bytes = (count + 1) / 2;
    for (int k = 0; k < count; k += 2)
      out.push_back(static_cast<unsigned char>((lit[k] << 4) | (k + 1 < count ? lit[k + 1] & 15 : 0)));
    if (bytes & 1) out.push_back(0);
  } else if (count == 2) {
    Push(out, 2, (lit[0] << 4) | (lit[1] & 15));
  } else if (count == 1) {
    Push(out, 1, lit[0] << 4);
  }
}

}  // namespace

void EncodeRLE8Row(const unsigned char* idx, int n, Bytes& out) {
  int pending = 0;  // literals end at i
  int i = 0;
  while (i < n) {
    int j = 1;
    while (j < 255 && i + j < n && idx[i + j] == idx[i]) ++j;
    if (j >= 2) {
      FlushLiterals8(idx + i - pending, pending, out);
      pending = 0;
      Push(out, j, idx[i]);
    } else if (++pending == 255) {
      FlushLiterals8(idx + i + 1 - pending, pending, out);
      pending = 0;
    }
    i += j;
  }
  FlushLiterals8(idx + n - pending, pending, out);
  Push(out, 0, 0);
}

void EncodeRLE4Row(const unsigned char* idx, int n, Bytes& out) {
  int pending = 0;
  int i = 0;
  while (i < n) {
    // Pixels that repeat the first two indices alternately.
    int j = std::min(2, n - i);
    while (j < 255 && i + j < n && idx[i + j] == idx[i + (j & 1)]) ++j;
    if (j >= 4) {
      FlushLiterals4(idx + i - pending, pending, out);
      pending = 0;
      Push(out, j, (idx[i] << 4) | (idx[i + 1] & 15));
    } else {
      // An absolute group holds at most 255 indices; a longer count would
      // wrap into an escape code.
      if (pending + j > 255) {
        FlushLiterals4(idx + i - pending, pending, out);
        pending = 0;
      }
      pending += j;
      if (pending == 255) {
        FlushLiterals4(idx + i + j - pending, pending, out);
        pending = 0;
      }
    }
    i += j;
  }
  FlushLiterals4(idx + n - pending, pending, out);
  Push(out, 0, 0);
}

namespace {

// The decoder's position and the row being assembled.
class RleState {
public:
  explicit RleState(const BmpRleRows& r) : rows_(r), row_(static_cast<size_t>(std::max(r.last - r.first, 0)), 0) {}

  bool Done() const { return r_ >= rows_.rows; }
  bool Stopped() const { return stopped_; }
  // A pixel operation completed the row before and no end of line came since.
  bool AfterFullRow() const { return after_full_; }

  // n pixels alternating a and b (a == b for RLE8), phase giving which comes first.
  void Put(int64_t n, unsigned a, unsigned b) {
    int phase = 0;
    while (n > 0 && !Done() && !stopped_) {
      const int take = static_cast<int>(std::min<int64_t>(n, rows_.width - x_));
      const int lo = std::max(x_, rows_.first), hi = std::min(x_ + take, rows_.last);
      if (a == b) {
        if (lo < hi) std::memset(row_.data() + (lo - rows_.first), static_cast<int>(a), hi - lo);
      } else {
        for (int k = lo; k < hi; ++k)
          row_[k - rows_.first] = static_cast<unsigned char>(((k - x_ + phase) & 1) ? b : a);
      }
      phase = (phase + take) & 1;
      x_ += take;
      n -= take;
      if (x_ == rows_.width) {
        FinishRow();
        after_full_ = true;
      }
    }
  }

  // An end of line that follows a row completed by its pixel count ends that
  // row: what was placed since was its overflow (writers that encode the
  // padded row leave a few pixels past the end) and is dropped.
  void DropOverflow() {
    std::fill(row_.begin(), row_.end(), 0);
    x_ = 0;
    after_full_ = false;
  }
  void ForgetFullRow() { after_full_ = false; }

  // Index 0 up to the end of the row; the next pixel starts the row above.
  void EndRow() {
    if (!Done() && !stopped_) FinishRow();
  }

  // Moves n pixels on; the pixels passed over take index 0.
  void Skip(int64_t n) {
    while (n > 0 && !Done() && !stopped_) {
      const int take = static_cast<int>(std::min<int64_t>(n, rows_.width - x_));
      x_ += take;
      n -= take;
      if (x_ == rows_.width) FinishRow();
    }
  }

  void EndBitmap() {
    while (!Done() && !stopped_) FinishRow();
  }

private:
  void FinishRow() {
    after_full_ = false;
    if (!rows_.row_done(r_, row_.data())) stopped_ = true;
    std::fill(row_.begin(), row_.end(), 0);
    x_ = 0;
    ++r_;
  }

  const BmpRleRows& rows_;
  std::vector<unsigned char> row_;
  int x_ = 0;
  int r_ = 0;
  bool stopped_ = false;
  bool after_full_ = false;
};

}  // namespace

bool DecodeBmpRle(StreamBuf& in, bool rle4, const BmpRleRows& rows) {
  if (rows.width <= 0) return true;
  RleState st(rows);
  while (!st.Done() && !st.Stopped()) {
    const unsigned n = in.Get();
    const unsigned c = in.Get();
    if (n > 0) {
      if (rle4) st.Put(n, c >> 4, c & 15);
      else st.Put(n, c, c);
      continue;
    }
    switch (c) {
      case 0:
        if (st.AfterFullRow()) st.DropOverflow();
        else st.EndRow();
        break;
      case 1: st.EndBitmap(); break;
      case 2: {
        const unsigned dx = in.Get();
        const unsigned dy = in.Get();
        st.ForgetFullRow();
        st.Skip(int64_t{dy} * rows.width + dx);
        break;
      }
      default: {
        // Literal indices; once the last row needed is complete nothing more is read.
        const unsigned bytes = rle4 ? (c + 1) / 2 : c;
        unsigned k = 0;
        for (; k < bytes && !st.Done() && !st.Stopped(); ++k) {
          const unsigned v = in.Get();
          if (!rle4) {
            st.Put(1, v, v);
          } else {
            st.Put(1, v >> 4, v >> 4);
            if (2 * k + 1 < c) st.Put(1, v & 15, v & 15);
          }
        }
        if (k == bytes && (bytes & 1) && !st.Done() && !st.Stopped()) in.Get();  // pad to a word
        break;
      }
    }
  }
  return !st.Stopped();
}

}  // namespace rasteron
