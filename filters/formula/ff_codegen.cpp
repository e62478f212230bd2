#include "filters/formula/ff_codegen.h"

#include <stdexcept>
#include <utility>

#include "filters/formula/ff_context.h"
#include "filters/formula/x64_assembler.h"

namespace filters {

using namespace x64;

namespace {

// The n-th value below the top (n = 0: the one just below it).
Mem Slot(int n) { return Ptr(rsp, 8 * n); }

void DropSlots(Assembler& a, int n) {
  if (n == 1) a.Pop(rcx);
  else if (n > 1) a.OpImm(Add, rsp, 8 * n, true);
}

// Left operand in EAX, right in ECX.
void TwoOperands(Assembler& a) {
  a.Mov(rcx, rax);
  a.Pop(rax);
}

// Left operand in EAX, right in ECX (so for all two-operand templates below).
void Compare(Assembler& a, Cond cc) {
  a.Op(Cmp, rax, rcx);
  a.Setcc(cc, rax);
  a.Movzx8(rax, rax);
}

void Truth(Assembler& a) {
  a.Setcc(NE, rax);
  a.Movzx8(rax, rax);
}

// EAX = EAX / ECX (or the remainder) on sign-extended 64-bit operands: no
// quotient traps; a divisor of 0 gives 0.
void Divide(Assembler& a, bool remainder) {
  Label zero, done;
  a.Test(rcx, rcx);
  a.Jcc(E, zero);
  a.Cdqe();
  a.Movsxd(rcx, rcx);
  a.Cqo();
  a.Idiv(rcx);
  if (remainder) a.Mov(rax, rdx);
  a.Jmp(done);
  a.Bind(zero);
  a.Op(Xor, rax, rax);
  a.Bind(done);
}

// EAX = |EAX|, the smallest integer unchanged.
void Absolute(Assembler& a) {
  a.Cdq();
  a.Op(Xor, rax, rdx);
  a.Op(SubOp, rax, rdx);
}

// Clamps v into 0 .. size - 1 (size at the record offset), below 0 first.
void ClampInto(Assembler& a, Reg v, std::int32_t sizeOffset) {
  a.Op(Xor, r9, r9);
  a.Test(v, v);
  a.Cmov(S, v, r9);
  a.Mov(r10, Ptr(rbx, sizeOffset));
  a.OpImm(SubOp, r10, 1);
  a.Op(Cmp, v, r10);
  a.Cmov(G, v, r10);
}

// EAX = channel R8D (0 red, 1 green, 2 blue) of the source pixel at column
// ECX, row EDX, both inside the picture.
void ReadSource(Assembler& a) {
  a.Movsxd(rdx, rdx);
  a.Movsxd(r9, Ptr(rbx, ffoff::Stride));
  a.Imul(rdx, r9, true);
  a.Movsxd(rcx, rcx);
  a.Op(Add, rdx, rcx, true);
  a.Mov(r9, Ptr(rbx, ffoff::Source), true);
  a.Mov(rax, Ptr(r9, rdx, 4));
  a.Mov(rcx, r8);
  a.ShiftImm(Shl, rcx, 3);
  a.Neg(rcx);
  a.OpImm(Add, rcx, 16);
  a.ShiftCl(Shr, rax);
  a.Movzx8(rax, rax);
}

// Wraps a source read: channel z & 3 in EAX, 3 reads as 0; `coordinates`
// puts the column in ECX and the row in EDX.
template <class F>
void SourceRead(Assembler& a, F coordinates) {
  Label done;
  a.OpImm(And, rax, 3);
  a.OpImm(Cmp, rax, 3);
  const int none = a.Jcc32(E);  // the read is beyond a short jump's reach
  a.Mov(r8, rax);
  coordinates();
  ClampInto(a, rcx, ffoff::W);
  ClampInto(a, rdx, ffoff::H);
  ReadSource(a);
  a.Jmp(done);
  a.Patch32(none, a.Size());
  a.Op(Xor, rax, rax);
  a.Bind(done);
  DropSlots(a, 2);
}

void TableEntry(Assembler& a, std::int32_t offset) {
  a.OpImm(And, rax, 1023);
  a.Mov(rax, Ptr(rbx, rax, 4, offset));
}

// (m * table[d & 1023] + 256) >> 9: d below the top, m on top.
void Polar(Assembler& a, std::int32_t table) {
  a.Pop(rcx);
  a.OpImm(And, rcx, 1023);
  a.Imul(rax, Ptr(rbx, rcx, 4, table));
  a.OpImm(Add, rax, 256);
  a.ShiftImm(Sar, rax, 9);
}

// RAX = RAX / RCX (64-bit, RCX not 0), then + the 32-bit value at `plus`.
void DivideWide(Assembler& a, Mem plus) {
  a.Cqo();
  a.Idiv(rcx);
  a.Op(Add, rax, plus);
}

void Cnv(Assembler& a) {
  // Slots 9 .. 1: the weights m11 .. m33; slot 0: the divisor; EAX: the channel.
  a.MovImm(r8, 2);
  a.Op(SubOp, r8, rax);
  a.Mov(rsi, Ptr(rbx, ffoff::Pixel), true);
  a.Op(Add, rsi, r8, true);  // the channel's byte of the pixel
  a.Movsxd(r9, Ptr(rbx, ffoff::Stride));
  a.ShiftImm(Shl, r9, 2, true);
  a.Mov(r10, Ptr(rbx, ffoff::Edges));
  a.Op(Xor, r8, r8);
  a.Mov(rdi, r9, true);
  a.Neg(rdi, true);
  a.TestImm(r10, FFEdgeFirstRow);
  a.Cmov(NE, rdi, r8, true);
  a.Mov(r11, r9, true);
  a.TestImm(r10, FFEdgeLastRow);
  a.Cmov(NE, r11, r8, true);
  a.MovImm64(rcx, -4);
  a.TestImm(r10, FFEdgeFirstColumn);
  a.Cmov(NE, rcx, r8, true);
  a.MovImm(rdx, 4);
  a.TestImm(r10, FFEdgeLastColumn);
  a.Cmov(NE, rdx, r8, true);
  a.Op(Add, rdi, rsi, true);
  a.Op(Add, r11, rsi, true);
  a.Op(Xor, rax, rax);
  const Reg rows[3] = {rsi, rdi, r11};
  int slot = 9;
  for (const Reg row : rows) {
    a.Movzx8(r8, Ptr(row, rcx, 1));
    a.Imul(r8, Slot(slot--));
    a.Op(Add, rax, r8);
    a.Movzx8(r8, Ptr(row));
    a.Imul(r8, Slot(slot--));
    a.Op(Add, rax, r8);
    a.Movzx8(r8, Ptr(row, rdx, 1));
    a.Imul(r8, Slot(slot--));
    a.Op(Add, rax, r8);
  }
  Label done;
  a.Mov(rcx, Slot(0));
  a.Test(rcx, rcx);
  a.Jcc(E, done);
  a.Cdqe();
  a.Movsxd(rcx, rcx);
  a.Cqo();
  a.Idiv(rcx);
  a.Bind(done);
  DropSlots(a, 10);
}

void Map(Assembler& a) {
  Label done;
  a.Pop(rcx);  // v
  a.Op(Add, rax, rax);
  a.OpImm(And, rax, 7);
  a.Mov(rdx, Ptr(rbx, rax, 4, ffoff::Ctl));      // high
  a.Mov(rsi, Ptr(rbx, rax, 4, ffoff::Ctl + 4));  // low
  a.Op(Xor, rax, rax);
  a.Op(Cmp, rcx, rsi);
  a.Jcc(LE, done);
  a.MovImm(rax, 255);
  a.Op(Cmp, rcx, rdx);
  a.Jcc(GE, done);
  a.Op(SubOp, rcx, rsi);
  a.ImulImm(rax, rcx, 255);
  a.Op(SubOp, rdx, rsi);
  a.Mov(rcx, rdx);
  a.Op(Xor, rdx, rdx);
  a.Div(rcx);
  a.Bind(done);
}

void Mix(Assembler& a) {
  // a: slot 2, b: slot 1, n: slot 0, d: EAX.
  Label done;
  a.Mov(rcx, rax);
  a.Mov(rax, Slot(2));
  a.Op(SubOp, rax, Slot(1));
  a.Cdqe();
  a.Movsxd(rdx, Slot(0));
  a.Imul(rax, rdx, true);
  a.Test(rcx, rcx);
  a.Jcc(E, done);
  a.Mov(rdx, rcx);
  a.ShiftImm(Sar, rdx, 1);
  a.Movsxd(rdx, rdx);
  a.Op(Add, rax, rdx, true);
  a.Movsxd(rcx, rcx);
  DivideWide(a, Slot(1));
  a.Bind(done);
  DropSlots(a, 3);
}

void Scl(Assembler& a) {
  // a: slot 3, il: 2, ih: 1, ol: 0, oh: EAX.
  Label done;
  a.Op(SubOp, rax, Slot(0));
  a.Mov(rcx, Slot(1));
  a.Op(SubOp, rcx, Slot(2));
  a.Jcc(E, done);
  a.Mov(rdx, Slot(3));
  a.Op(SubOp, rdx, Slot(2));
  a.Movsxd(rax, rax);
  a.Movsxd(rdx, rdx);
  a.Imul(rax, rdx, true);
  a.Mov(rdx, rcx);
  a.ShiftImm(Sar, rdx, 1);
  a.Movsxd(rdx, rdx);
  a.Op(Add, rax, rdx, true);
  a.Movsxd(rcx, rcx);
  DivideWide(a, Slot(0));
  a.Bind(done);
  DropSlots(a, 4);
}

void Val(Assembler& a) {
  // i: slot 1, a: slot 0, b: EAX.
  a.Op(SubOp, rax, Slot(0));
  a.Mov(rcx, Slot(1));
  a.OpImm(And, rcx, 7);
  a.Movsxd(rcx, Ptr(rbx, rcx, 4, ffoff::Ctl));
  a.Cdqe();
  a.Imul(rax, rcx, true);
  a.OpImm(Add, rax, 127, true);
  a.MovImm(rcx, 255);
  DivideWide(a, Slot(0));
  DropSlots(a, 2);
}

void Rnd(Assembler& a) {
  a.Mov(rcx, Ptr(rbx, ffoff::Random));
  a.ImulImm(rcx, rcx, 1103515245);
  a.OpImm(Add, rcx, 12345);
  a.Mov(Ptr(rbx, ffoff::Random), rcx);
  a.ShiftImm(Shr, rcx, 16);
  a.OpImm(And, rcx, 32767);
  a.Op(SubOp, rax, Slot(0));
  a.OpImm(Add, rax, 1);
  a.Imul(rax, rcx);
  a.ShiftImm(Sar, rax, 15);
  a.Op(Add, rax, Slot(0));
  DropSlots(a, 1);
}

// Both use the x87 under the runner's control word: round to nearest.
void C2d(Assembler& a) {
  a.Push(rax);
  a.Fild(Slot(0));  // y
  a.Fild(Slot(1));  // x
  a.Fpatan();
  a.Fmul(Ptr(rbx, ffoff::Scale));
  a.Fistp(Slot(0));
  a.Pop(rax);
  DropSlots(a, 1);
}

void C2m(Assembler& a) {
  a.Push(rax);
  a.Fild(Slot(1));
  a.FmulSelf();
  a.Fild(Slot(0));
  a.FmulSelf();
  a.Faddp();
  a.Fsqrt();
  a.Fistp(Slot(0));
  a.Pop(rax);
  DropSlots(a, 1);
}

// The names that read a field of the record.
constexpr std::pair<FFFn, std::int32_t> OperandFields[] = {
    {FFFn::r, ffoff::R}, {FFFn::g, ffoff::G}, {FFFn::b, ffoff::B},   {FFFn::x, ffoff::X}, {FFFn::y, ffoff::Y},
    {FFFn::X, ffoff::W}, {FFFn::Y, ffoff::H}, {FFFn::i, ffoff::I},   {FFFn::u, ffoff::U}, {FFFn::v, ffoff::V},
    {FFFn::d, ffoff::D}, {FFFn::m, ffoff::M}, {FFFn::M, ffoff::MaxM}};

// A constant or a name without arguments: a template that only loads a value.
bool IsOperand(const FFOp& op) {
  return op.code == FFConstCode || (FFIsFunction(op) && FFFunctions[int(FFFunctionOf(op))].args == 0);
}

// The pixel's bytes: 0 blue, 1 green, 2 red.
constexpr std::pair<FFFn, int> PixelBytes[] = {{FFFn::r, 2}, {FFFn::g, 1}, {FFFn::b, 0}};

// Loads an operand's value into a register (what its template does after
// pushing the top). In the row (`inRow`) r, g and b come straight from the
// source pixel at R12 + 4 * R14, which the loop keeps.
void LoadOperand(Assembler& a, const FFOp& op, Reg into, bool inRow = false) {
  if (op.code == FFConstCode) return a.MovImm(into, op.operand);
  const FFFn fn = FFFunctionOf(op);
  if (inRow)
    for (const auto& [name, byte] : PixelBytes)
      if (fn == name) return a.Movzx8(into, Ptr(r12, r14, 4, byte));
  for (const auto& [name, offset] : OperandFields)
    if (fn == name) return a.Mov(into, Ptr(rbx, offset));
  switch (fn) {
    case FFFn::a:
    case FFFn::dmin:
    case FFFn::mmin: return a.Op(Xor, into, into);
    case FFFn::Z:
    case FFFn::D: return a.MovImm(into, fn == FFFn::Z ? 3 : 1024);
    default: throw std::logic_error("no operand");
  }
}

void Function(Assembler& a, FFFn fn) {
  switch (fn) {
    case FFFn::abs: Absolute(a); return;
    case FFFn::add:
    case FFFn::sub:
      a.Mov(rcx, Slot(1));
      a.Op(fn == FFFn::add ? Add : SubOp, rcx, Slot(0));
      a.Op(Cmp, rcx, rax);
      a.Cmov(fn == FFFn::add ? L : G, rax, rcx);
      DropSlots(a, 2);
      return;
    case FFFn::cnv: Cnv(a); return;
    case FFFn::ctl:
      a.OpImm(And, rax, 7);
      a.Mov(rax, Ptr(rbx, rax, 4, ffoff::Ctl));
      return;
    case FFFn::dif:
      a.Pop(rcx);
      a.Op(SubOp, rcx, rax);
      a.Mov(rax, rcx);
      Absolute(a);
      return;
    case FFFn::put:
      a.OpImm(And, rax, 1023);
      a.Pop(rcx);
      a.Mov(Ptr(rbx, rax, 4, ffoff::Cells), rcx);
      a.Mov(rax, rcx);
      return;
    case FFFn::get: TableEntry(a, ffoff::Cells); return;
    case FFFn::map: Map(a); return;
    case FFFn::max:
    case FFFn::min:
      a.Pop(rcx);
      a.Op(Cmp, rcx, rax);
      a.Cmov(fn == FFFn::max ? G : L, rax, rcx);
      return;
    case FFFn::mix: Mix(a); return;
    case FFFn::rnd: Rnd(a); return;
    case FFFn::scl: Scl(a); return;
    case FFFn::sqr:
      a.Push(rax);
      a.Fild(Slot(0));
      a.Fsqrt();
      a.Fistp(Slot(0));
      a.Pop(rax);
      return;
    case FFFn::src:
      SourceRead(a, [&] {
        a.Mov(rcx, Slot(1));
        a.Mov(rdx, Slot(0));
      });
      return;
    case FFFn::val: Val(a); return;
    case FFFn::c2d: C2d(a); return;
    case FFFn::c2m: C2m(a); return;
    case FFFn::cos: TableEntry(a, ffoff::Cos); return;
    case FFFn::r2x: Polar(a, ffoff::Cos); return;
    case FFFn::r2y: Polar(a, ffoff::Sin); return;
    case FFFn::rad:
      SourceRead(a, [&] {
        a.Mov(rcx, Slot(1));
        a.OpImm(And, rcx, 1023);
        a.Mov(rax, Slot(0));
        a.Imul(rax, Ptr(rbx, rcx, 4, ffoff::Cos));
        a.ShiftImm(Sar, rax, 8);
        a.Op(Add, rax, Ptr(rbx, ffoff::W));
        a.ShiftImm(Sar, rax, 1);
        a.Mov(rdx, Slot(0));
        a.Imul(rdx, Ptr(rbx, rcx, 4, ffoff::Sin));
        a.ShiftImm(Sar, rdx, 8);
        a.Op(Add, rdx, Ptr(rbx, ffoff::H));
        a.ShiftImm(Sar, rdx, 1);
        a.Mov(rcx, rax);
      });
      return;
    case FFFn::sin: TableEntry(a, ffoff::Sin); return;
    case FFFn::tan: TableEntry(a, ffoff::Tan); return;
    default: throw std::logic_error("no template");
  }
}

// A two-operand template after its operands are in EAX (left) and ECX (right).
void TwoOperandCore(Assembler& a, int code) {
  switch (code) {
    case FFOr: a.Op(Or, rax, rcx); return;
    case FFLogOr: a.Op(Or, rax, rcx), Truth(a); return;
    case FFXor: a.Op(Xor, rax, rcx); return;
    case FFAnd: a.Op(And, rax, rcx); return;
    case FFLogAnd: a.Op(And, rax, rcx), Truth(a); return;
    case FFEq: Compare(a, E); return;
    case FFNe: Compare(a, NE); return;
    case FFLt: Compare(a, L); return;
    case FFLe: Compare(a, LE); return;
    case FFGt: Compare(a, G); return;
    case FFGe: Compare(a, GE); return;
    case FFShl: a.ShiftCl(Shl, rax); return;
    case FFShr: a.ShiftCl(Shr, rax); return;
    case FFAdd: a.Op(Add, rax, rcx); return;
    case FFSub: a.Op(SubOp, rax, rcx); return;
    case FFMul: a.Imul(rax, rcx); return;
    case FFDiv: Divide(a, false); return;
    case FFMod: Divide(a, true); return;
    default: throw std::logic_error("no two-operand template");
  }
}

bool IsTwoOperand(const FFOp& op) { return op.code >= 1 && op.code <= FFTwoOperandCount; }

// One template; a jump's 32-bit field position goes to `field`.
void Template(Assembler& a, const FFOp& op, int* field) {
  if (IsOperand(op)) {
    a.Push(rax);
    LoadOperand(a, op, rax);
    return;
  }
  if (FFIsFunction(op)) return Function(a, FFFunctionOf(op));
  if (IsTwoOperand(op)) {
    TwoOperands(a);
    TwoOperandCore(a, op.code);
    return;
  }
  switch (op.code) {
    case FFNot:
      a.Test(rax, rax);
      a.Setcc(E, rax);
      a.Movzx8(rax, rax);
      return;
    case FFCompl: a.Not(rax); return;
    case FFNeg: a.Neg(rax); return;
    case FFTestJump:
      a.Test(rax, rax);
      a.Pop(rax);
      *field = a.Jcc32(E);
      return;
    case FFJump: *field = a.Jmp32(); return;
    case FFLanding: return;
    case FFDrop: a.Pop(rax); return;
    default: throw std::logic_error("no template");
  }
}

void ChannelPrologue(Assembler& a) {
  a.Endbr64();
  a.Push(rbx);
  a.Mov(rbx, rdi, true);
}

void ChannelEpilogue(Assembler& a) {
  a.Pop(rcx);  // the entry value below the result
  a.Pop(rbx);
  a.Ret();
}

// The weighted sum of three channels of the pixel at RDI in 16 bits:
// first plus, then minus the other two, as (byte, table) pairs.
void Weighted(Assembler& a, const std::pair<int, int> (&parts)[3], bool sum) {
  auto entry = [&](Reg r, const std::pair<int, int>& p) {
    a.Movzx8(r, Ptr(rdi, p.first));
    a.Movzx16(r, Ptr(rbx, r, 2, ffoff::Weights + 512 * p.second));
  };
  entry(rax, parts[0]);
  for (int k = 1; k < 3; ++k) {
    entry(rcx, parts[k]);
    a.Op(sum ? Add : SubOp, rax, rcx);
  }
}

void EdgeFlag(Assembler& a, bool test, int shift) {
  a.Op(Xor, rdx, rdx);
  if (test) a.Test(rax, rax);
  else a.Op(Cmp, rax, rsi);
  a.Setcc(E, rdx);
  if (shift) a.ShiftImm(Shl, rdx, shift);
  a.Op(Or, rcx, rdx);
}

}  // namespace

namespace {

// A channel's templates: from the first operand, which pushes the entry value,
// to the result in EAX; true when that value is still below it. In the row
// (`inRow`), an operand whose value a two-operand template takes at once goes
// straight into ECX, and where no template reaches the entry value (no
// conditional, no comma pops it) the first operand pushes none.
bool ChannelBody(Assembler& a, const FFStream& stream, bool inRow = false) {
  const int count = static_cast<int>(stream.size());
  std::vector<std::vector<int>> landing(std::size_t(count) + 1);  // jump fields by target
  std::vector<bool> target(std::size_t(count) + 1);
  bool reached = false;
  for (const FFOp& op : stream) {
    if (op.code == FFTestJump || op.code == FFJump) target[std::size_t(op.operand)] = true;
    if (op.code == FFTestJump || op.code == FFDrop) reached = true;
  }
  const bool entry = !inRow || reached;
  for (int k = 0; k <= count; ++k) {
    for (const int field : landing[std::size_t(k)]) a.Patch32(field, a.Size());
    if (k == count) break;
    const FFOp& op = stream[std::size_t(k)];
    if (inRow && IsOperand(op)) {
      if (k == 0 && !entry) {
        LoadOperand(a, op, rax, true);
        continue;
      }
      if (k + 1 < count && IsTwoOperand(stream[std::size_t(k) + 1]) && !target[std::size_t(k) + 1]) {
        LoadOperand(a, op, rcx, true);
        TwoOperandCore(a, stream[std::size_t(++k)].code);
        continue;
      }
      a.Push(rax);
      LoadOperand(a, op, rax, true);
      continue;
    }
    int field = -1;
    Template(a, op, &field);
    if (field >= 0) {
      if (op.operand <= k || op.operand > count) throw std::logic_error("jump not forward");
      landing[std::size_t(op.operand)].push_back(field);
    }
  }
  return entry;
}

// The setup's pieces for the pixel at RDI, the record's origin in RBX. The
// row reads r, g and b from the pixel itself and leaves the record's copies
// alone (`bytesInRecord` false): no template but the operands reads them.
void SetupBody(Assembler& a, unsigned used, bool bytesInRecord = true) {
  a.Mov(Ptr(rbx, ffoff::Pixel), rdi, true);
  // Pixel bytes: 0 blue, 1 green, 2 red.
  const std::pair<unsigned, std::pair<int, std::int32_t>> bytes[] = {
      {FFUsesR, {2, ffoff::R}}, {FFUsesG, {1, ffoff::G}}, {FFUsesB, {0, ffoff::B}}};
  for (const auto& [flag, part] : bytes)
    if (bytesInRecord && (used & flag)) {
      a.Movzx8(rax, Ptr(rdi, part.first));
      a.Mov(Ptr(rbx, part.second), rax);
    }
  if (used & FFUsesI) {
    Weighted(a, {{2, 0}, {1, 1}, {0, 2}}, true);
    a.Movzx16(rax, rax);
    a.ShiftImm(Shr, rax, 8);
    a.Mov(Ptr(rbx, ffoff::I), rax);
  }
  if (used & FFUsesU) {
    Weighted(a, {{0, 5}, {1, 4}, {2, 3}}, false);
    a.Movsx16(rax, rax);
    a.ShiftImm(Sar, rax, 8);
    a.Mov(Ptr(rbx, ffoff::U), rax);
  }
  if (used & FFUsesV) {
    Weighted(a, {{2, 6}, {1, 7}, {0, 8}}, false);
    a.Movsx16(rax, rax);
    a.ShiftImm(Sar, rax, 8);
    a.Mov(Ptr(rbx, ffoff::V), rax);
  }
  if (used & (FFUsesD | FFUsesM)) {
    // 2y - Y in slot 1, 2x - X in slot 0.
    for (const auto& [pos, size] : {std::pair{ffoff::Y, ffoff::H}, std::pair{ffoff::X, ffoff::W}}) {
      a.Mov(rax, Ptr(rbx, pos));
      a.Op(Add, rax, rax);
      a.Op(SubOp, rax, Ptr(rbx, size));
      a.Push(rax);
    }
    if (used & FFUsesD) {
      a.Fild(Slot(1));
      a.Fild(Slot(0));
      a.Fpatan();
      a.Fmul(Ptr(rbx, ffoff::Scale));
      a.Fistp(Ptr(rbx, ffoff::D));
    }
    if (used & FFUsesM) {
      a.Fild(Slot(0));
      a.FmulSelf();
      a.Fild(Slot(1));
      a.FmulSelf();
      a.Faddp();
      a.Fsqrt();
      a.Fistp(Ptr(rbx, ffoff::M));
      a.ShiftImm(Sar, Ptr(rbx, ffoff::M), 1);
    }
    DropSlots(a, 2);
  }
  if (used & FFUsesCnv) {
    a.Op(Xor, rcx, rcx);
    a.Mov(rax, Ptr(rbx, ffoff::X));
    EdgeFlag(a, true, 3);
    a.Mov(rsi, Ptr(rbx, ffoff::W));
    a.OpImm(SubOp, rsi, 1);
    EdgeFlag(a, false, 2);
    a.Mov(rax, Ptr(rbx, ffoff::Y));
    EdgeFlag(a, true, 1);
    a.Mov(rsi, Ptr(rbx, ffoff::H));
    a.OpImm(SubOp, rsi, 1);
    EdgeFlag(a, false, 0);
    a.Mov(Ptr(rbx, ffoff::Edges), rcx);
  }
}

Assembler SetupCode(unsigned used) {
  Assembler a;
  a.Endbr64();
  a.Push(rbx);
  a.Mov(rbx, rsi, true);
  SetupBody(a, used);
  a.Pop(rbx);
  a.Ret();
  return a;
}

// EAX clamped into 0 .. 255.
void ClampToByte(Assembler& a) {
  a.Op(Xor, rcx, rcx);
  a.Test(rax, rax);
  a.Cmov(S, rax, rcx);
  a.MovImm(rcx, 255);
  a.Op(Cmp, rax, rcx);
  a.Cmov(G, rax, rcx);
}

}  // namespace

std::vector<std::uint8_t> FFGenerateChannel(const FFStream& stream) {
  Assembler a;
  ChannelPrologue(a);
  ChannelBody(a, stream);
  ChannelEpilogue(a);
  if (a.Size() > FFChannelBlockBytes()) throw std::logic_error("routine beyond its block");
  return std::move(a.code);
}

std::vector<std::uint8_t> FFGenerateRow(const std::array<const FFStream*, 3>& channels, unsigned used) {
  // The loop's state lives in callee-saved registers the templates leave
  // alone: RBP the width, R12 the source row, R13 the target row, R14 x,
  // R15 whether only selected pixels are filtered.
  Assembler a;
  a.Endbr64();
  for (const Reg r : {rbx, rbp, r12, r13, r14, r15}) a.Push(r);
  a.Mov(rbx, rdi, true);
  a.Mov(r12, rsi, true);
  a.Mov(r13, rdx, true);
  a.Mov(rbp, rcx, true);
  a.Mov(r15, r8, true);
  a.Op(Xor, r14, r14);
  a.Test(rbp, rbp, true);
  const int empty = a.Jcc32(LE);
  const int loop = a.Size();
  Label go;
  a.Test(r15, r15, true);
  a.Jcc(E, go);
  a.Movzx8(rax, Ptr(r12, r14, 4, 3));  // the flag byte
  a.Test(rax, rax);
  const int unselected = a.Jcc32(E);
  a.Bind(go);
  a.Mov(Ptr(rbx, ffoff::X), r14);
  a.Lea(rdi, Ptr(r12, r14, 4));
  SetupBody(a, used, false);
  // Red and green wait on the stack below the next channel's values.
  for (int ch = 0; ch < 3; ++ch) {
    if (ChannelBody(a, *channels[std::size_t(ch)], true)) a.Pop(rcx);  // the entry value
    ClampToByte(a);
    if (ch < 2) a.Push(rax);
  }
  a.Pop(rcx);
  a.Pop(rdx);
  a.ShiftImm(Shl, rdx, 16);
  a.ShiftImm(Shl, rcx, 8);
  a.Op(Or, rax, rcx);
  a.Op(Or, rax, rdx);
  a.Mov(Ptr(r13, r14, 4), rax);
  a.Patch32(unselected, a.Size());
  a.OpImm(Add, r14, 1, true);
  a.Op(Cmp, r14, rbp, true);
  a.Patch32(a.Jcc32(L), loop);
  a.Patch32(empty, a.Size());
  for (const Reg r : {r15, r14, r13, r12, rbp, rbx}) a.Pop(r);
  a.Ret();
  return std::move(a.code);
}

std::vector<std::uint8_t> FFGenerateSetup(unsigned used) {
  Assembler a = SetupCode(used);
  if (a.Size() > FFSetupBlockBytes()) throw std::logic_error("setup beyond its block");
  return std::move(a.code);
}

int FFTemplateRealBytes(std::uint8_t code) {
  Assembler a;
  int field = -1;
  Template(a, FFOp{code, 1}, &field);
  return a.Size();
}

namespace {

int ChannelBlockBytes() {
  // The worst real / nominal ratio, as a fraction.
  int worstReal = 0, worstNominal = 1;
  auto consider = [&](std::uint8_t code, int nominal) {
    if (nominal == 0) return;
    const int real = FFTemplateRealBytes(code);
    if (real * worstNominal > worstReal * nominal) worstReal = real, worstNominal = nominal;
  };
  for (int n = 0; n <= FFDrop; ++n) consider(std::uint8_t(n), FFTemplateBytes[n]);
  // z is pasted as a constant, never as a template of its own.
  for (int n = 0; n < FFFunctionCount; ++n)
    if (FFFn(n) != FFFn::z) consider(std::uint8_t(FFFunctionCode + n), FFFunctions[n].bytes);
  Assembler ends;
  ChannelPrologue(ends);
  ChannelEpilogue(ends);
  return ends.Size() + (FFCapacity * worstReal + worstNominal - 1) / worstNominal;
}

}  // namespace

// Both are constants of the templates, worked out once.
int FFChannelBlockBytes() {
  static const int bytes = ChannelBlockBytes();
  return bytes;
}

int FFSetupBlockBytes() {
  // Every piece: an exact bound.
  static const int bytes =
      SetupCode(FFUsesR | FFUsesG | FFUsesB | FFUsesI | FFUsesU | FFUsesV | FFUsesD | FFUsesM | FFUsesCnv).Size();
  return bytes;
}

}  // namespace filters
