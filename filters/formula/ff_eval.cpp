#include "filters/formula/ff_eval.h"

#include <climits>
#include <cmath>

namespace filters {

namespace {

using u32 = std::uint32_t;
using i32 = std::int32_t;
using i64 = std::int64_t;

constexpr int MaxDepth = FFCapacity / 3 + 2;  // the smallest operand template is 3 bytes

i32 Wrap(i64 v) { return static_cast<i32>(static_cast<u32>(static_cast<std::uint64_t>(v))); }
i32 Add(i32 a, i32 b) { return static_cast<i32>(u32(a) + u32(b)); }
i32 Sub(i32 a, i32 b) { return static_cast<i32>(u32(a) - u32(b)); }
i32 Mul(i32 a, i32 b) { return static_cast<i32>(u32(a) * u32(b)); }
// Arithmetic shift right (defined for negatives in C++20).
i32 Sar(i32 a, int n) { return a >> n; }
i32 Abs(i32 a) { return a < 0 ? Sub(0, a) : a; }

// Quotients beyond 32 bits keep the low 32 bits of the exact 64-bit quotient.
i32 Quotient(i64 a, i64 b) { return Wrap(a / b); }

// Byte of a pixel for channel 0 (red), 1 (green), 2 (blue).
i32 ChannelOf(u32 pixel, int ch) { return static_cast<i32>((pixel >> (16 - 8 * ch)) & 0xFF); }

i32 Clamp(i32 v, i32 size) {
  if (v < 0) v = 0;
  const i32 last = Sub(size, 1);
  if (v > last) v = last;
  return v;
}

// Channel ch & 3 of the source pixel at (x, y), clamped into the picture; the
// fourth channel does not exist and reads as 0.
i32 Source(const FFContext& c, i32 x, i32 y, i32 ch) {
  ch &= 3;
  if (ch == 3) return 0;
  const i64 offset = i64(Clamp(y, c.Y)) * c.stride + Clamp(x, c.X);
  return ChannelOf(c.source[offset], ch);
}

i32 Cnv(const FFContext& c, const i32* w, i32 d, i32 ch) {
  const std::uint32_t* p = c.pixel;
  const std::ptrdiff_t left = (c.edges & FFEdgeFirstColumn) ? 0 : -1;
  const std::ptrdiff_t right = (c.edges & FFEdgeLastColumn) ? 0 : 1;
  const std::ptrdiff_t up = (c.edges & FFEdgeFirstRow) ? 0 : -std::ptrdiff_t(c.stride);
  const std::ptrdiff_t down = (c.edges & FFEdgeLastRow) ? 0 : std::ptrdiff_t(c.stride);
  const std::ptrdiff_t rows[3] = {0, up, down}, columns[3] = {left, 0, right};
  i32 sum = 0;
  for (int r = 0; r < 3; ++r)
    for (int k = 0; k < 3; ++k) sum = Add(sum, Mul(w[r * 3 + k], ChannelOf(p[rows[r] + columns[k]], ch)));
  return d == 0 ? sum : Quotient(sum, d);
}

i32 Angle(const FFContext& c, i32 x, i32 y) {
  return FFRound(atan2l(static_cast<long double>(y), static_cast<long double>(x)) * static_cast<long double>(c.scale));
}

i32 Distance(i32 x, i32 y) {
  const long double lx = x, ly = y;
  return FFRound(sqrtl(lx * lx + ly * ly));
}

i32 Ctl(const FFContext& c, i32 i) { return c.ctl[i & 7]; }

i32 Map(const FFContext& c, i32 v, i32 k) {
  const int k2 = static_cast<int>((u32(k) * 2u) & 7u);
  const i32 high = c.ctl[k2], low = c.ctl[k2 + 1];
  if (v <= low) return 0;
  if (v >= high) return 255;
  return static_cast<i32>(u32(Mul(Sub(v, low), 255)) / u32(Sub(high, low)));
}

i32 Rnd(FFContext& c, i32 a, i32 b) {
  c.random = Add(Mul(c.random, 1103515245), 12345);
  const i32 r = static_cast<i32>((u32(c.random) >> 16) & 32767);
  return Add(a, Sar(Mul(Add(Sub(b, a), 1), r), 15));
}

i32 Mix(i32 a, i32 b, i32 n, i32 d) {
  const i64 product = i64(Sub(a, b)) * n;
  if (d == 0) return Wrap(product);
  return Add(Quotient(product + Sar(d, 1), d), b);
}

i32 Scl(i32 a, i32 il, i32 ih, i32 ol, i32 oh) {
  const i32 span = Sub(ih, il), out = Sub(oh, ol);
  if (span == 0) return out;
  return Add(ol, Quotient(i64(Sub(a, il)) * out + Sar(span, 1), span));
}

i32 Val(const FFContext& c, i32 i, i32 a, i32 b) { return Add(a, Quotient(i64(Sub(b, a)) * Ctl(c, i) + 127, 255)); }

i32 Rad(const FFContext& c, i32 d, i32 m, i32 z) {
  if ((z & 3) == 3) return 0;
  const int k = d & 1023;
  const i32 x = Sar(Add(c.X, Sar(Mul(m, c.sine[k + 256]), 8)), 1);
  const i32 y = Sar(Add(c.Y, Sar(Mul(m, c.sine[k]), 8)), 1);
  return Source(c, x, y, z);
}

i32 Variable(const FFContext& c, FFFn fn) {
  switch (fn) {
    case FFFn::r: return c.r;
    case FFFn::g: return c.g;
    case FFFn::b: return c.b;
    case FFFn::x: return c.x;
    case FFFn::y: return c.y;
    case FFFn::X: return c.X;
    case FFFn::Y: return c.Y;
    case FFFn::i: return c.i;
    case FFFn::u: return c.u;
    case FFFn::v: return c.v;
    case FFFn::Z: return 3;
    case FFFn::d: return c.d;
    case FFFn::D: return 1024;
    case FFFn::m: return c.m;
    case FFFn::M: return c.M;
    default: return 0;  // a, dmin, mmin
  }
}

i32 Binary(int op, i32 l, i32 r) {
  switch (op) {
    case FFOr: return l | r;
    case FFLogOr: return (l | r) != 0;
    case FFXor: return l ^ r;
    case FFAnd: return l & r;
    case FFLogAnd: return (l & r) != 0;
    case FFEq: return l == r;
    case FFNe: return l != r;
    case FFLt: return l < r;
    case FFShl: return static_cast<i32>(u32(l) << (r & 31));
    case FFLe: return l <= r;
    case FFGt: return l > r;
    case FFShr: return static_cast<i32>(u32(l) >> (r & 31));
    case FFGe: return l >= r;
    case FFAdd: return Add(l, r);
    case FFSub: return Sub(l, r);
    case FFMul: return Mul(l, r);
    case FFDiv: return r == 0 ? 0 : Quotient(l, r);
    case FFMod: return r == 0 ? 0 : Wrap(i64(l) % r);
    default: return 0;
  }
}

}  // namespace

std::int32_t FFRound(long double v) {
  if (std::isnan(v)) return INT_MIN;
  const long double r = nearbyintl(v);
  if (r < -2147483648.0L || r > 2147483647.0L) return INT_MIN;
  return static_cast<i32>(r);
}

std::int32_t FFEvalChannel(const FFStream& stream, FFContext& c) {
  i32 stack[MaxDepth];
  int depth = 0;
  i32 top = 0;  // the entry value the first operand pushes and the end drops
  const int count = static_cast<int>(stream.size());
  // Takes n values from below the top; w[0] is the deepest.
  auto take = [&](int n) -> const i32* {
    depth -= n;
    return stack + depth;
  };
  for (int pc = 0; pc < count; ++pc) {
    const FFOp& op = stream[std::size_t(pc)];
    if (op.code == FFConstCode) {
      stack[depth++] = top;
      top = op.operand;
      continue;
    }
    if (op.code <= FFTwoOperandCount) {
      top = Binary(op.code, stack[--depth], top);
      continue;
    }
    if (!FFIsFunction(op)) {
      switch (op.code) {
        case FFNot: top = top == 0; break;
        case FFCompl: top = ~top; break;
        case FFNeg: top = Sub(0, top); break;
        case FFTestJump: {
          const i32 test = top;
          top = stack[--depth];
          if (test == 0) pc = op.operand - 1;
          break;
        }
        case FFJump: pc = op.operand - 1; break;
        case FFDrop: top = stack[--depth]; break;
        default: break;  // the landing
      }
      continue;
    }
    const FFFn fn = FFFunctionOf(op);
    const int args = FFFunctions[int(fn)].args;
    if (args == 0) {
      stack[depth++] = top;
      top = Variable(c, fn);
      continue;
    }
    // cnv has its channel number as an eleventh operand.
    const i32* a = take(args - 1 + (fn == FFFn::cnv ? 1 : 0));
    const i32 t = top;
    switch (fn) {
      case FFFn::abs: top = Abs(t); break;
      case FFFn::add: top = std::min(Add(a[0], a[1]), t); break;
      case FFFn::cnv: top = Cnv(c, a, a[9], t); break;
      case FFFn::ctl: top = Ctl(c, t); break;
      case FFFn::dif: top = Abs(Sub(a[0], t)); break;
      case FFFn::put:
        c.cells[t & 1023] = a[0];
        top = a[0];
        break;
      case FFFn::get: top = c.cells[t & 1023]; break;
      case FFFn::map: top = Map(c, a[0], t); break;
      case FFFn::max: top = std::max(a[0], t); break;
      case FFFn::min: top = std::min(a[0], t); break;
      case FFFn::mix: top = Mix(a[0], a[1], a[2], t); break;
      case FFFn::rnd: top = Rnd(c, a[0], t); break;
      case FFFn::scl: top = Scl(a[0], a[1], a[2], a[3], t); break;
      case FFFn::sqr: top = t < 0 ? INT_MIN : FFRound(sqrtl(static_cast<long double>(t))); break;
      case FFFn::src: top = Source(c, a[0], a[1], t); break;
      case FFFn::sub: top = std::max(Sub(a[0], a[1]), t); break;
      case FFFn::val: top = Val(c, a[0], a[1], t); break;
      case FFFn::c2d: top = Angle(c, a[0], t); break;
      case FFFn::c2m: top = Distance(a[0], t); break;
      case FFFn::cos: top = c.sine[(t & 1023) + 256]; break;
      case FFFn::r2x: top = Sar(Add(Mul(t, c.sine[(a[0] & 1023) + 256]), 256), 9); break;
      case FFFn::r2y: top = Sar(Add(Mul(t, c.sine[a[0] & 1023]), 256), 9); break;
      case FFFn::rad: top = Rad(c, a[0], a[1], t); break;
      case FFFn::sin: top = c.sine[t & 1023]; break;
      case FFFn::tan: top = c.tangent[t & 1023]; break;
      default: break;
    }
  }
  return top;
}

void FFEvalSetup(unsigned used, const std::uint32_t* pixel, FFContext& c) {
  c.pixel = pixel;
  const u32 p = *pixel;
  const int r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
  if (used & FFUsesR) c.r = r;
  if (used & FFUsesG) c.g = g;
  if (used & FFUsesB) c.b = b;
  const auto& w = c.weights;
  // Sums of three entries in 16 bits, keeping the high byte.
  if (used & FFUsesI) c.i = std::uint16_t(w[0][r] + w[1][g] + w[2][b]) >> 8;
  if (used & FFUsesU) c.u = std::int16_t(std::uint16_t(w[5][b] - w[4][g] - w[3][r])) >> 8;
  if (used & FFUsesV) c.v = std::int16_t(std::uint16_t(w[6][r] - w[7][g] - w[8][b])) >> 8;
  if (used & (FFUsesD | FFUsesM)) {
    const i32 dx = Sub(Add(c.x, c.x), c.X), dy = Sub(Add(c.y, c.y), c.Y);
    if (used & FFUsesD) c.d = Angle(c, dx, dy);
    if (used & FFUsesM) c.m = Sar(Distance(dx, dy), 1);
  }
  if (used & FFUsesCnv)
    c.edges = (c.x == 0 ? FFEdgeFirstColumn : 0) | (c.x == Sub(c.X, 1) ? FFEdgeLastColumn : 0) |
              (c.y == 0 ? FFEdgeFirstRow : 0) | (c.y == Sub(c.Y, 1) ? FFEdgeLastRow : 0);
}

}  // namespace filters
