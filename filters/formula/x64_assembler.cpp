/*
 * Appends encoded instructions to code, register operands through RR and memory operands through
 * RM, both led by Rex. Jumps are written with a zero distance and completed later: short ones by
 * Bind through their Label, near ones by Patch32 at the position that Jcc32 or Jmp32 returned. A
 * jump left uncompleted would just fall through to the next instruction.
 */
#include "filters/formula/x64_assembler.h"

#include <stdexcept>

namespace filters::x64 {

namespace {
bool FitsByte(std::int32_t v) { return v >= -128 && v <= 127; }
}  // namespace

void Assembler::Imm32(std::int32_t v) {
  const auto u = static_cast<std::uint32_t>(v);
  Bytes({std::uint8_t(u), std::uint8_t(u >> 8), std::uint8_t(u >> 16), std::uint8_t(u >> 24)});
}

// Carries the fourth bit of each register number; the low three go in the later bytes. A 64-bit
// operation with r9 as reg and rax as base gives 0x4C.
void Assembler::Rex(bool w, int reg, int index, int base, bool force) {
  const int rex = 0x40 | (w ? 8 : 0) | ((reg >> 3) & 1) << 2 | ((index >> 3) & 1) << 1 | ((base >> 3) & 1);
  if (rex != 0x40 || force) code.push_back(std::uint8_t(rex));
}

// The reg argument may also be an opcode extension, as in OpImm. Mov(rax, rcx) becomes 89 C8.
void Assembler::RR(std::initializer_list<std::uint8_t> opcode, int reg, int rm, bool w) {
  Rex(w, reg, 0, rm);
  code.insert(code.end(), opcode);
  code.push_back(std::uint8_t(0xC0 | (reg & 7) << 3 | (rm & 7)));
}

void Assembler::RM(std::initializer_list<std::uint8_t> opcode, int reg, Mem m, bool w) {
  // Shifting -1 would set the index bit in the prefix, so no index counts as 0 there.
  const int index = m.index < 0 ? 0 : m.index;
  Rex(w, reg, index, m.base);
  code.insert(code.end(), opcode);
  // A low part of 4 in the base field announces a SIB byte, so rsp and r12 need one even without
  // an index.
  const bool sib = m.index >= 0 || (m.base & 7) == rsp;
  int mod = 2;
  // Base rbp or r13 without displacement would mean another address form, so a zero byte is
  // written instead.
  if (m.disp == 0 && (m.base & 7) != rbp) mod = 0;
  else if (FitsByte(m.disp)) mod = 1;
  code.push_back(std::uint8_t(mod << 6 | (reg & 7) << 3 | (sib ? 4 : (m.base & 7))));
  if (sib) {
    if (m.index == rsp) throw std::logic_error("rsp is no index");
    const int scale = m.scale == 8 ? 3 : m.scale == 4 ? 2 : m.scale == 2 ? 1 : 0;
    const int idx = m.index < 0 ? 4 : (m.index & 7);
    code.push_back(std::uint8_t(scale << 6 | idx << 3 | (m.base & 7)));
  }
  if (mod == 1) code.push_back(std::uint8_t(m.disp));
  if (mod == 2) Imm32(m.disp);
}

void Assembler::Push(Reg r) {
  Rex(false, 0, 0, r);
  code.push_back(std::uint8_t(0x50 + (r & 7)));
}

void Assembler::Pop(Reg r) {
  Rex(false, 0, 0, r);
  code.push_back(std::uint8_t(0x58 + (r & 7)));
}

// Clears the upper half of the register, so -1 reads as 0xFFFFFFFF in 64 bits; MovImm64 keeps the
// sign.
void Assembler::MovImm(Reg dst, std::int32_t v) {
  Rex(false, 0, 0, dst);
  code.push_back(std::uint8_t(0xB8 + (dst & 7)));
  Imm32(v);
}

void Assembler::MovImm64(Reg dst, std::int32_t v) {
  RR({0xC7}, 0, dst, true);
  Imm32(v);
}

void Assembler::OpImm(Alu op, Reg dst, std::int32_t v, bool w) {
  // The processor sign-extends the byte form: 127 fits, 128 takes four bytes.
  if (FitsByte(v)) {
    RR({0x83}, op, dst, w);
    code.push_back(std::uint8_t(v));
  } else {
    RR({0x81}, op, dst, w);
    Imm32(v);
  }
}

void Assembler::OpImm(Alu op, Mem m, std::int32_t v) {
  if (FitsByte(v)) {
    RM({0x83}, op, m, false);
    code.push_back(std::uint8_t(v));
  } else {
    RM({0x81}, op, m, false);
    Imm32(v);
  }
}

void Assembler::ShiftImm(Shift op, Reg r, int n, bool w) {
  RR({0xC1}, op, r, w);
  code.push_back(std::uint8_t(n));
}

void Assembler::ShiftImm(Shift op, Mem m, int n) {
  RM({0xC1}, op, m, false);
  code.push_back(std::uint8_t(n));
}

void Assembler::Jcc(Cond cc, Label& l) {
  Bytes({std::uint8_t(0x70 + cc), 0});
  l.fixups.push_back(Size() - 1);
}

void Assembler::Jmp(Label& l) {
  Bytes({0xEB, 0});
  l.fixups.push_back(Size() - 1);
}

// Fills in the jumps recorded so far, so bind after the jumps. A field at 10 with the label at 20
// gets 9, counted from the byte after the field.
void Assembler::Bind(Label& l) {
  l.at = Size();
  for (const int f : l.fixups) {
    const int rel = l.at - (f + 1);
    if (!FitsByte(rel)) throw std::logic_error("short jump out of reach");
    code[std::size_t(f)] = std::uint8_t(rel);
  }
  l.fixups.clear();
}

int Assembler::Jcc32(Cond cc) {
  Bytes({0x0F, std::uint8_t(0x80 + cc)});
  Imm32(0);
  return Size() - 4;
}

int Assembler::Jmp32() {
  Bytes({0xE9});
  Imm32(0);
  return Size() - 4;
}

void Assembler::Patch32(int field, int target) {
  // Counted from the end of the four-byte field: field 100 and target 200 give 96.
  const auto rel = static_cast<std::uint32_t>(target - (field + 4));
  for (int k = 0; k < 4; ++k) code[std::size_t(field + k)] = std::uint8_t(rel >> (8 * k));
}

}  // namespace filters::x64
