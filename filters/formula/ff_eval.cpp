/*
 * Interprets compiled formula streams on a small stack machine. FFEvalPrepare turns a stream into
 * steps once, merging an operand with the operator behind it and renumbering the jumps. FFEvalRow
 * then, for each pixel it handles, lets FFEvalSetup derive the record's fields from the pixel and
 * position, runs the three channels' steps and packs their clamped results. The channels share one
 * context record, so stored cells and the random state pass from channel to channel and from pixel
 * to pixel. Arithmetic wraps at 32 bits, and division by zero has a defined result.
 */
#include "filters/formula/ff_eval.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <utility>

namespace filters {

namespace {

using u32 = std::uint32_t;
using i32 = std::int32_t;
using i64 = std::int64_t;

// Bounds the evaluation stack by what a routine can hold: even a stream of nothing but the
// smallest operands cannot push more values than this. The pushes themselves check nothing, so a
// stream must respect the capacity.
constexpr int MaxDepth = FFCapacity / 3 + 2;  // the smallest operand template is 3 bytes

// Keeps the low 32 bits, so 4294967301 becomes 5.
i32 Wrap(i64 v) { return static_cast<i32>(static_cast<u32>(static_cast<std::uint64_t>(v))); }
// Add, Sub and Mul go through unsigned values because signed overflow is undefined in C++; here
// 2147483647 + 1 gives -2147483648.
i32 Add(i32 a, i32 b) { return static_cast<i32>(u32(a) + u32(b)); }
i32 Sub(i32 a, i32 b) { return static_cast<i32>(u32(a) - u32(b)); }
i32 Mul(i32 a, i32 b) { return static_cast<i32>(u32(a) * u32(b)); }
// Arithmetic shift right (defined for negatives in C++20).
i32 Sar(i32 a, int n) { return a >> n; }
// The lowest 32-bit value has no positive counterpart and comes back unchanged.
i32 Abs(i32 a) { return a < 0 ? Sub(0, a) : a; }

// Quotients beyond 32 bits keep the low 32 bits of the exact 64-bit quotient.
i32 Quotient(i64 a, i64 b) { return Wrap(a / b); }

// Byte of a pixel for channel 0 (red), 1 (green), 2 (blue).
i32 ChannelOf(u32 pixel, int ch) { return static_cast<i32>((pixel >> (16 - 8 * ch)) & 0xFF); }

// The size must be at least 1 for the result to be an index. With size 640, -5 gives 0 and 700
// gives 639.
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
  // The offset is formed in 64 bits, so row times stride cannot overflow for a large picture.
  const i64 offset = i64(Clamp(y, c.Y)) * c.stride + Clamp(x, c.X);
  return ChannelOf(c.source[offset], ch);
}

// Weighted sum over the 3 by 3 neighbourhood of c.pixel, divided by d unless d is 0. Both the
// pixel address and the edge flags must come from FFEvalSetup for this pixel. At a border the
// offset becomes 0, so the border row or column stands in for its missing neighbour and nothing
// outside the picture is read.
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

// Angle of the vector (x, y) with 1024 units to the full circle: (1, 1) gives 128, (0, 1) gives
// 256 and (0, -1) gives -256. The scale is read from the record, so FFFillWeights must have run
// before.
i32 Angle(const FFContext& c, i32 x, i32 y) {
  return FFRound(atan2l(static_cast<long double>(y), static_cast<long double>(x)) * static_cast<long double>(c.scale));
}

// The squares are taken in long double, where they cannot overflow as 32-bit products would.
i32 Distance(i32 x, i32 y) {
  const long double lx = x, ly = y;
  return FFRound(sqrtl(lx * lx + ly * ly));
}

// The index wraps around the eight controls: 9 reads control 1 and -1 reads control 7.
i32 Ctl(const FFContext& c, i32 i) { return c.ctl[i & 7]; }

// Uses the control pair 2k (high) and 2k + 1 (low), with k taken modulo 4. With high 200 and low
// 100, v = 150 gives 50 * 255 / 100 = 127. The two early returns leave only low < v < high, so the
// divisor is never 0; if high is not above low, the result is a plain step from 0 to 255.
i32 Map(const FFContext& c, i32 v, i32 k) {
  const int k2 = static_cast<int>((u32(k) * 2u) & 7u);
  const i32 high = c.ctl[k2], low = c.ctl[k2 + 1];
  if (v <= low) return 0;
  if (v >= high) return 255;
  return static_cast<i32>(u32(Mul(Sub(v, low), 255)) / u32(Sub(high, low)));
}

// Advances the shared random state, so the result depends on how many calls came before, across
// channels and pixels. Bits 16 to 30 of the state scale the span: for a = 0 and b = 255 the
// largest draw, 32767, gives 256 * 32767 >> 15 = 255, so b is reachable but not exceeded.
i32 Rnd(FFContext& c, i32 a, i32 b) {
  c.random = Add(Mul(c.random, 1103515245), 12345);
  const i32 r = static_cast<i32>((u32(c.random) >> 16) & 32767);
  return Add(a, Sar(Mul(Add(Sub(b, a), 1), r), 15));
}

// Blends a and b in the ratio n / d, adding half of d before the division to round. For a = 10, b
// = 20, n = 1, d = 3 it computes (-10 + 1) / 3 = -3 and returns 17. The product is kept in 64
// bits; with d = 0 it is returned alone, without b.
i32 Mix(i32 a, i32 b, i32 n, i32 d) {
  const i64 product = i64(Sub(a, b)) * n;
  if (d == 0) return Wrap(product);
  return Add(Quotient(product + Sar(d, 1), d), b);
}

// Maps a from the range il..ih to ol..oh without clamping. Scaling 5 from 0..10 to 0..255 gives
// (1275 + 5) / 10 = 128. An empty input range returns the width of the output range instead of
// dividing by 0.
i32 Scl(i32 a, i32 il, i32 ih, i32 ol, i32 oh) {
  const i32 span = Sub(ih, il), out = Sub(oh, ol);
  if (span == 0) return out;
  return Add(ol, Quotient(i64(Sub(a, il)) * out + Sar(span, 1), span));
}

// Places control i between a and b, 127 being the rounding term for 255. From 10 to 20, a control
// at 128 gives 10 + (1280 + 127) / 255 = 15.
i32 Val(const FFContext& c, i32 i, i32 a, i32 b) { return Add(a, Quotient(i64(Sub(b, a)) * Ctl(c, i) + 127, 255)); }

// Reads the source at angle d and distance m from the picture's centre. Size and displacement are
// added before the halving, so their odd halves count together: a width of 101 and a displacement
// of 3 give 52, where halving each first would give 51. Source clamps positions outside the
// picture.
i32 Rad(const FFContext& c, i32 d, i32 m, i32 z) {
  if ((z & 3) == 3) return 0;
  const int k = d & 1023;
  const i32 x = Sar(Add(c.X, Sar(Mul(m, c.sine[k + 256]), 8)), 1);
  const i32 y = Sar(Add(c.Y, Sar(Mul(m, c.sine[k]), 8)), 1);
  return Source(c, x, y, z);
}

// The code of a name or function in a stream.
constexpr std::uint8_t Fn(FFFn fn) { return std::uint8_t(FFFunctionCode + int(fn)); }

// The two-operand templates; inlined where op is a constant.
[[gnu::always_inline]] inline i32 Binary(int op, i32 l, i32 r) {
  // Both operands are already evaluated here, so the logical operators do not short-circuit. Shift
  // counts use their low five bits, and the right shift fills with zeros: -1 shifted by 28 gives
  // 15. Division and remainder work in 64 bits because the lowest 32-bit value divided by -1 would
  // overflow in 32.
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

// Steps of a two-operand template that takes its right operand at once: a
// constant (the step's operand), or a field of the record (its byte offset).
constexpr std::uint8_t ConstRight = 96, FieldRight = 128;
// Keeps the plain codes and the two merged ranges apart, since all of them are cases of one
// switch.
static_assert(FFFunctionCode + FFFunctionCount <= ConstRight && ConstRight + FFTwoOperandCount < FieldRight);

// The record fields of the names that read one.
constexpr std::pair<FFFn, std::size_t> Fields[] = {
    {FFFn::r, offsetof(FFContext, r)}, {FFFn::g, offsetof(FFContext, g)}, {FFFn::b, offsetof(FFContext, b)},
    {FFFn::x, offsetof(FFContext, x)}, {FFFn::y, offsetof(FFContext, y)}, {FFFn::X, offsetof(FFContext, X)},
    {FFFn::Y, offsetof(FFContext, Y)}, {FFFn::i, offsetof(FFContext, i)}, {FFFn::u, offsetof(FFContext, u)},
    {FFFn::v, offsetof(FFContext, v)}, {FFFn::d, offsetof(FFContext, d)}, {FFFn::m, offsetof(FFContext, m)},
    {FFFn::M, offsetof(FFContext, M)}};

// The offset counts from the start of the record, not from the origin the routines use: r is at 28
// here but at 12 in ffoff.
i32 Field(const FFContext& c, std::int32_t offset) {
  i32 v;
  std::memcpy(&v, reinterpret_cast<const char*>(&c) + offset, sizeof v);
  return v;
}

// Whether the name is a constant (Z, D, a, dmin, mmin), and its value.
bool ConstantName(FFFn fn, i32& value) {
  // These values must agree with the cases in EvalSteps that push the same names, or a merged step
  // would compute something else than the separate ones. On false, value is left as it was.
  switch (fn) {
    case FFFn::Z: value = 3; return true;
    case FFFn::D: value = 1024; return true;
    case FFFn::a:
    case FFFn::dmin:
    case FFFn::mmin: value = 0; return true;
    default: return false;
  }
}

}  // namespace

// Rounds in the current mode, by default to nearest with ties to even: 2.5 gives 2 and 3.5 gives
// 4. NaN and results outside 32 bits give INT_MIN. NaN needs its own test because it would pass
// both range comparisons and reach the cast.
std::int32_t FFRound(long double v) {
  if (std::isnan(v)) return INT_MIN;
  const long double r = nearbyintl(v);
  if (r < -2147483648.0L || r > 2147483647.0L) return INT_MIN;
  return static_cast<i32>(r);
}

// Jump operands are template indices on input and step indices on output. The stream for x + 1,
// with the templates x, 1 and +, becomes two steps: push x, then add the constant 1.
FFEvalCode FFEvalPrepare(const FFStream& stream) {
  const int count = static_cast<int>(stream.size());
  // One entry more than there are templates, because a jump may lead to the end of the stream.
  // Targets are collected before any merging, which has to respect them.
  std::vector<bool> target(std::size_t(count) + 1);
  for (const FFOp& op : stream)
    if (op.code == FFTestJump || op.code == FFJump) target[std::size_t(op.operand)] = true;
  FFEvalCode code;
  code.reserve(stream.size());
  std::vector<int> at(std::size_t(count) + 1);  // a template's step
  for (int k = 0; k < count; ++k) {
    at[std::size_t(k)] = static_cast<int>(code.size());
    const FFOp& op = stream[std::size_t(k)];
    // An operator that a jump lands on stays a step of its own: a path arriving there brings its
    // right operand on the stack, not the operand that stands just before the operator.
    const bool folds = k + 1 < count && !target[std::size_t(k) + 1] && stream[std::size_t(k) + 1].code >= 1 &&
                       stream[std::size_t(k) + 1].code <= FFTwoOperandCount;
    if (folds) {
      const std::uint8_t two = stream[std::size_t(k) + 1].code;
      i32 value = op.operand;
      if (op.code == FFConstCode || (FFIsFunction(op) && ConstantName(FFFunctionOf(op), value))) {
        code.push_back({std::uint8_t(ConstRight + two), value});
        // Also maps the merged operator to this step, and moves k past it so that it is not
        // emitted again.
        at[std::size_t(++k)] = static_cast<int>(code.size()) - 1;
        continue;
      }
      if (FFIsFunction(op)) {
        const auto field = std::find_if(std::begin(Fields), std::end(Fields),
                                        [&](const auto& f) { return f.first == FFFunctionOf(op); });
        if (field != std::end(Fields)) {
          code.push_back({std::uint8_t(FieldRight + two), static_cast<i32>(field->second)});
          at[std::size_t(++k)] = static_cast<int>(code.size()) - 1;
          continue;
        }
      }
    }
    code.push_back({op.code, op.operand});
  }
  // A jump to the end gets the step count, which ends the evaluation loop.
  at[std::size_t(count)] = static_cast<int>(code.size());
  // Jumps are renumbered last, since a forward jump's destination has no step number until the
  // whole stream has been translated.
  for (FFEvalStep& step : code)
    if (step.code == FFTestJump || step.code == FFJump) step.operand = at[std::size_t(step.operand)];
  return code;
}

namespace {

// One dispatch per step: the steps' codes are the cases of one switch. The
// stack holds MaxDepth values.
[[gnu::always_inline]] inline i32 EvalSteps(const FFEvalCode& code, FFContext& c, i32* stack) {
  // The top of the stack lives in a variable and the array holds what lies below it, so
  // one-operand and merged steps leave the array alone. The first push puts the entry value 0 into
  // stack[0]. Neither end of the stack is checked: the steps must be balanced.
  int depth = 0;
  i32 top = 0;  // the entry value the first operand pushes and the end drops
  const FFEvalStep* const ops = code.data();
  const int count = static_cast<int>(code.size());
  // An operand: the top goes below it.
  auto push = [&](i32 v) {
    stack[depth++] = top;
    top = v;
  };
  // The value below the top, taken off the stack.
  auto left = [&]() { return stack[--depth]; };
  // Takes n values from below the top; a[0] is the deepest.
  auto take = [&](int n) -> const i32* {
    // The values stay in the array after being taken, so the pointer is good until the next push
    // overwrites them.
    depth -= n;
    return stack + depth;
  };
  for (int pc = 0; pc < count; ++pc) {
    const FFEvalStep& op = ops[pc];
    switch (op.code) {
      case FFConstCode: push(op.operand); break;
      case FFOr: top = Binary(FFOr, left(), top); break;
      case FFLogOr: top = Binary(FFLogOr, left(), top); break;
      case FFXor: top = Binary(FFXor, left(), top); break;
      case FFAnd: top = Binary(FFAnd, left(), top); break;
      case FFLogAnd: top = Binary(FFLogAnd, left(), top); break;
      case FFEq: top = Binary(FFEq, left(), top); break;
      case FFNe: top = Binary(FFNe, left(), top); break;
      case FFLt: top = Binary(FFLt, left(), top); break;
      case FFShl: top = Binary(FFShl, left(), top); break;
      case FFLe: top = Binary(FFLe, left(), top); break;
      case FFGt: top = Binary(FFGt, left(), top); break;
      case FFShr: top = Binary(FFShr, left(), top); break;
      case FFGe: top = Binary(FFGe, left(), top); break;
      case FFAdd: top = Binary(FFAdd, left(), top); break;
      case FFSub: top = Binary(FFSub, left(), top); break;
      case FFMul: top = Binary(FFMul, left(), top); break;
      case FFDiv: top = Binary(FFDiv, left(), top); break;
      case FFMod: top = Binary(FFMod, left(), top); break;
      // The merged steps find their left operand in top and change no depth, which saves the push
      // and pop of the right operand.
      case ConstRight + FFOr: top = Binary(FFOr, top, op.operand); break;
      case ConstRight + FFLogOr: top = Binary(FFLogOr, top, op.operand); break;
      case ConstRight + FFXor: top = Binary(FFXor, top, op.operand); break;
      case ConstRight + FFAnd: top = Binary(FFAnd, top, op.operand); break;
      case ConstRight + FFLogAnd: top = Binary(FFLogAnd, top, op.operand); break;
      case ConstRight + FFEq: top = Binary(FFEq, top, op.operand); break;
      case ConstRight + FFNe: top = Binary(FFNe, top, op.operand); break;
      case ConstRight + FFLt: top = Binary(FFLt, top, op.operand); break;
      case ConstRight + FFShl: top = Binary(FFShl, top, op.operand); break;
      case ConstRight + FFLe: top = Binary(FFLe, top, op.operand); break;
      case ConstRight + FFGt: top = Binary(FFGt, top, op.operand); break;
      case ConstRight + FFShr: top = Binary(FFShr, top, op.operand); break;
      case ConstRight + FFGe: top = Binary(FFGe, top, op.operand); break;
      case ConstRight + FFAdd: top = Binary(FFAdd, top, op.operand); break;
      case ConstRight + FFSub: top = Binary(FFSub, top, op.operand); break;
      case ConstRight + FFMul: top = Binary(FFMul, top, op.operand); break;
      case ConstRight + FFDiv: top = Binary(FFDiv, top, op.operand); break;
      case ConstRight + FFMod: top = Binary(FFMod, top, op.operand); break;
      case FieldRight + FFOr: top = Binary(FFOr, top, Field(c, op.operand)); break;
      case FieldRight + FFLogOr: top = Binary(FFLogOr, top, Field(c, op.operand)); break;
      case FieldRight + FFXor: top = Binary(FFXor, top, Field(c, op.operand)); break;
      case FieldRight + FFAnd: top = Binary(FFAnd, top, Field(c, op.operand)); break;
      case FieldRight + FFLogAnd: top = Binary(FFLogAnd, top, Field(c, op.operand)); break;
      case FieldRight + FFEq: top = Binary(FFEq, top, Field(c, op.operand)); break;
      case FieldRight + FFNe: top = Binary(FFNe, top, Field(c, op.operand)); break;
      case FieldRight + FFLt: top = Binary(FFLt, top, Field(c, op.operand)); break;
      case FieldRight + FFShl: top = Binary(FFShl, top, Field(c, op.operand)); break;
      case FieldRight + FFLe: top = Binary(FFLe, top, Field(c, op.operand)); break;
      case FieldRight + FFGt: top = Binary(FFGt, top, Field(c, op.operand)); break;
      case FieldRight + FFShr: top = Binary(FFShr, top, Field(c, op.operand)); break;
      case FieldRight + FFGe: top = Binary(FFGe, top, Field(c, op.operand)); break;
      case FieldRight + FFAdd: top = Binary(FFAdd, top, Field(c, op.operand)); break;
      case FieldRight + FFSub: top = Binary(FFSub, top, Field(c, op.operand)); break;
      case FieldRight + FFMul: top = Binary(FFMul, top, Field(c, op.operand)); break;
      case FieldRight + FFDiv: top = Binary(FFDiv, top, Field(c, op.operand)); break;
      case FieldRight + FFMod: top = Binary(FFMod, top, Field(c, op.operand)); break;
      case FFNot: top = top == 0; break;
      case FFCompl: top = ~top; break;
      case FFNeg: top = Sub(0, top); break;
      // Removes the tested value on both paths, and jumps when it is 0. The target is reduced by 1
      // because the loop increments pc before the next step.
      case FFTestJump: {
        const i32 test = top;
        top = left();
        if (test == 0) pc = op.operand - 1;
        break;
      }
      case FFJump: pc = op.operand - 1; break;
      case FFLanding: break;
      case FFDrop: top = left(); break;

      case Fn(FFFn::r): push(c.r); break;
      case Fn(FFFn::g): push(c.g); break;
      case Fn(FFFn::b): push(c.b); break;
      case Fn(FFFn::x): push(c.x); break;
      case Fn(FFFn::y): push(c.y); break;
      case Fn(FFFn::X): push(c.X); break;
      case Fn(FFFn::Y): push(c.Y); break;
      case Fn(FFFn::i): push(c.i); break;
      case Fn(FFFn::u): push(c.u); break;
      case Fn(FFFn::v): push(c.v); break;
      case Fn(FFFn::Z): push(3); break;
      case Fn(FFFn::d): push(c.d); break;
      case Fn(FFFn::D): push(1024); break;
      case Fn(FFFn::m): push(c.m); break;
      case Fn(FFFn::M): push(c.M); break;
      case Fn(FFFn::a):
      case Fn(FFFn::dmin):
      case Fn(FFFn::mmin): push(0); break;

      case Fn(FFFn::abs): top = Abs(top); break;
      // The third operand is an upper limit: 200, 100 and 255 give 255.
      case Fn(FFFn::add): {
        const i32* a = take(2);
        top = std::min(Add(a[0], a[1]), top);
        break;
      }
      case Fn(FFFn::cnv): {
        // The channel number is an eleventh operand.
        const i32* a = take(10);
        top = Cnv(c, a, a[9], top);
        break;
      }
      case Fn(FFFn::ctl): top = Ctl(c, top); break;
      case Fn(FFFn::dif): top = Abs(Sub(left(), top)); break;
      // The stored value is also the result, so the call can stand inside an expression. Cell
      // numbers wrap at 1024, and a cell keeps its value for later channels and pixels.
      case Fn(FFFn::put): {
        const i32 v = left();
        c.cells[top & 1023] = v;
        top = v;
        break;
      }
      case Fn(FFFn::get): top = c.cells[top & 1023]; break;
      case Fn(FFFn::map): top = Map(c, left(), top); break;
      case Fn(FFFn::max): top = std::max(left(), top); break;
      case Fn(FFFn::min): top = std::min(left(), top); break;
      case Fn(FFFn::mix): {
        const i32* a = take(3);
        top = Mix(a[0], a[1], a[2], top);
        break;
      }
      case Fn(FFFn::rnd): top = Rnd(c, left(), top); break;
      case Fn(FFFn::scl): {
        const i32* a = take(4);
        top = Scl(a[0], a[1], a[2], a[3], top);
        break;
      }
      // A negative operand gives INT_MIN, which FFEvalRow clamps to 0 if it becomes the channel's
      // result.
      case Fn(FFFn::sqr): top = top < 0 ? INT_MIN : FFRound(sqrtl(static_cast<long double>(top))); break;
      case Fn(FFFn::src): {
        const i32* a = take(2);
        top = Source(c, a[0], a[1], top);
        break;
      }
      // The third operand is a lower limit: 50, 80 and 0 give 0.
      case Fn(FFFn::sub): {
        const i32* a = take(2);
        top = std::max(Sub(a[0], a[1]), top);
        break;
      }
      case Fn(FFFn::val): {
        const i32* a = take(2);
        top = Val(c, a[0], a[1], top);
        break;
      }
      case Fn(FFFn::c2d): top = Angle(c, left(), top); break;
      case Fn(FFFn::c2m): top = Distance(left(), top); break;
      // The cosine is the sine table read 256 entries, a quarter turn, further on. The mask wraps
      // negative angles too: -1 reads as 1023.
      case Fn(FFFn::cos): top = c.sine[(top & 1023) + 256]; break;
      // The angle lies below the distance on the stack. Adding 256 before the shift by 9 rounds
      // the division by 512 to nearest: a product of 300 gives 1, one of 255 gives 0.
      case Fn(FFFn::r2x): top = Sar(Add(Mul(top, c.sine[(left() & 1023) + 256]), 256), 9); break;
      case Fn(FFFn::r2y): top = Sar(Add(Mul(top, c.sine[left() & 1023]), 256), 9); break;
      case Fn(FFFn::rad): {
        const i32* a = take(2);
        top = Rad(c, a[0], a[1], top);
        break;
      }
      case Fn(FFFn::sin): top = c.sine[top & 1023]; break;
      case Fn(FFFn::tan): top = c.tangent[top & 1023]; break;
      default: break;  // c and z never reach a stream
    }
  }
  return top;
}

}  // namespace

// Runs one channel on the record as it stands and returns the unclamped result. Fields the formula
// reads must have been set before, by FFEvalSetup or the caller.
std::int32_t FFEvalChannel(const FFEvalCode& code, FFContext& c) {
  i32 stack[MaxDepth];
  return EvalSteps(code, c, stack);
}

// The caller sets c.y and the picture beforehand; used must combine the flags of all three
// channels, because the setup runs once per pixel for them together.
void FFEvalRow(const std::array<const FFEvalCode*, 3>& channels, unsigned used, FFContext& c,
               const std::uint32_t* source, std::uint32_t* target, int width, bool selectedOnly) {
  i32 stack[MaxDepth];
  for (int x = 0; x < width; ++x) {
    // With selectedOnly, a pixel whose top byte is 0 is skipped: its target keeps its content, and
    // neither the cells nor the random state change.
    if (selectedOnly && (source[x] >> 24) == 0) continue;
    // Must precede the setup, which derives the angle, the distance and the edge flags from x.
    c.x = x;
    FFEvalSetup(used, source + x, c);
    std::uint32_t out = 0;
    // The first channel ends up in bits 16 to 23 and the top byte stays 0. Results of 300, -5 and
    // 16 are packed as 255, 0 and 16.
    for (const FFEvalCode* channel : channels)
      out = out << 8 | std::uint32_t(std::clamp(EvalSteps(*channel, c, stack), 0, 255));
    target[x] = out;
  }
}

// Refreshes only the fields whose flags are set; the others keep values from earlier pixels, so a
// missing flag means stale input to a formula.
void FFEvalSetup(unsigned used, const std::uint32_t* pixel, FFContext& c) {
  c.pixel = pixel;
  const u32 p = *pixel;
  const int r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
  if (used & FFUsesR) c.r = r;
  if (used & FFUsesG) c.g = g;
  if (used & FFUsesB) c.b = b;
  // The factors for i add up to 255, so white gives 255 * 255 = 65025, which still fits 16 bits,
  // and i = 254.
  const auto& w = c.weights;
  // Sums of three entries in 16 bits, keeping the high byte.
  if (used & FFUsesI) c.i = std::uint16_t(w[0][r] + w[1][g] + w[2][b]) >> 8;
  // The difference is reinterpreted as signed before the shift, which rounds down: pure blue gives
  // 14280 >> 8 = 55, and full red with full green gives -56.
  if (used & FFUsesU) c.u = std::int16_t(std::uint16_t(w[5][b] - w[4][g] - w[3][r])) >> 8;
  if (used & FFUsesV) c.v = std::int16_t(std::uint16_t(w[6][r] - w[7][g] - w[8][b])) >> 8;
  if (used & (FFUsesD | FFUsesM)) {
    // Twice the offset from the centre, which keeps the half pixel of an odd size in whole
    // numbers. The angle does not change with the doubling; the distance is halved again. The
    // corner (0, 0) of a 640 by 480 picture gives (-640, -480), distance 800 and m = 400.
    const i32 dx = Sub(Add(c.x, c.x), c.X), dy = Sub(Add(c.y, c.y), c.Y);
    if (used & FFUsesD) c.d = Angle(c, dx, dy);
    if (used & FFUsesM) c.m = Sar(Distance(dx, dy), 1);
  }
  // Tells Cnv which neighbours are missing. A picture one pixel wide sets both column flags.
  if (used & FFUsesCnv)
    c.edges = (c.x == 0 ? FFEdgeFirstColumn : 0) | (c.x == Sub(c.X, 1) ? FFEdgeLastColumn : 0) |
              (c.y == 0 ? FFEdgeFirstRow : 0) | (c.y == Sub(c.Y, 1) ? FFEdgeLastRow : 0);
}

}  // namespace filters
